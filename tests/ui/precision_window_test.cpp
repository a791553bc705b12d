// The precision window: the spin box, confirming and discarding, activation refills.
#include "fixture.h"

#include "spin_edit.h"

#include <QApplication>
#include <QTest>

using toolkit::Application;
using toolkit::TSpinEdit;

namespace {

// Fixture for the precision window: each test opens Form2 through the main window's command N4,
// then checks the box, the buttons and Form1->Precision.
class PrecisionWindowTest : public WindowTest {
protected:
    // Chooses the command, then waits until some widget has the focus, because the tests type
    // straight after this and the focus arrives only once the window is active.
    void Open()
    {
        ChooseInMainWindow(Form1->N4, Form2);
        ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }));
    }
    // Clicks the main window, then the precision window again: activation from the program.
    void Reactivate()
    {
        // Each window is waited for before the next step, so the focus goes straight from one of
        // our windows to the other and never through null. OnFocusWindowChanged calls
        // FormActivate, which refills the box, only on such direct switches.
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        Form2->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    }
    // Clicks into the box (the focus may be on a button since the last visit) and types.
    static void TypeIntoBox(const QString& text)
    {
        // Select all, then Backspace, empties the box through the key path. Typing "" therefore
        // leaves it empty, as the "" rows expect.
        Form2->SpinEdit1->setFocus(Qt::MouseFocusReason);
        Form2->SpinEdit1->selectAll();
        QTest::keyClick(Form2->SpinEdit1, Qt::Key_Backspace);
        QTest::keyClicks(Form2->SpinEdit1, text);
    }
    static void MouseClick(QWidget* widget)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
    }
};

// Whole 32-bit integers only: leading spaces are allowed but trailing ones are not; a sign comes
// first, then an optional $, x, X, 0x or 0X prefix for hexadecimal. For example "-$10" gives -16,
// and "2147483648" is one past INT_MAX, so it gives nullopt.
TEST(SpinEditReadInteger, ReadsDecimalAndHexadecimalWithinThirtyTwoBits)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } rows[] = {
        {"4", 4}, {"  12", 12}, {"+5", 5}, {"-3", -3}, {"007", 7}, {"$A", 10}, {"x1f", 31}, {"X1F", 31},
        {"0x10", 16}, {"0X10", 16}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt},
        {"12 ", std::nullopt}, {"1.5", std::nullopt}, {"2,5", std::nullopt}, {"$", std::nullopt},
        {"0x", std::nullopt}, {"1e2", std::nullopt}, {"- 3", std::nullopt}, {"$G", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TSpinEdit::ReadInteger(QString::fromLatin1(row.text)), row.value) << row.text;
}

// Before the first activation the box holds the 0 it was created with. Activation fills it from
// Precision (4) and selects it all, so the first key typed replaces it.
TEST_F(PrecisionWindowTest, FirstOpeningShowsPrecisionSelectedInTheFocusedBox)
{
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("0")) << "before the first activation";
    Open();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("4"));
    EXPECT_EQ(QApplication::focusWidget(), Form2->SpinEdit1);
    EXPECT_EQ(Form2->SpinEdit1->selectedText(), QStringLiteral("4"));
    EXPECT_EQ(Form2->Label1->text(), QStringLiteral("Точность"));
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("знаков после запятой"));
    EXPECT_EQ(Form2->BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_EQ(Form2->BitBtn2->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(Form2->BitBtn1->LooksDefault()) << "the default button while the focus is in the box";
    EXPECT_FALSE(Form2->BitBtn2->LooksDefault());
}

// Out-of-range integers are clamped when confirmed, and the box shows the clamped value: "15"
// gives 10, "-3" gives 0. Text that is not an integer ("", "2.5", "+", or more than 32 bits) stays
// in the box as typed, and Precision becomes 0.
TEST_F(PrecisionWindowTest, ConfirmingSetsPrecisionWithinItsBounds)
{
    enum class Confirm { ClickOk, TabThenEnter, TabThenSpace };
    const struct {
        const char* typed;
        Confirm confirm;
        const char* boxAtConfirm;
        int precision;
    } rows[] = {
        {"7", Confirm::ClickOk, "7", 7},
        {"15", Confirm::ClickOk, "10", 10},
        {"-3", Confirm::ClickOk, "0", 0},
        {"", Confirm::ClickOk, "", 0},
        {"2.5", Confirm::ClickOk, "2.5", 0},
        {"+", Confirm::ClickOk, "+", 0},
        {"0", Confirm::TabThenEnter, "0", 0},
        {"99999999999", Confirm::TabThenEnter, "99999999999", 0}, // beyond 32 bits: not an integer
        {"11", Confirm::TabThenSpace, "10", 10},
        {"3", Confirm::TabThenSpace, "3", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Reset on every row because the previous row changed Precision, and Open refills the box
        // from it.
        Form1->Precision = 4;
        Open();
        TypeIntoBox(QString::fromLatin1(row.typed));
        switch (row.confirm) {
        case Confirm::ClickOk:
            MouseClick(Form2->BitBtn1);
            break;
        case Confirm::TabThenEnter:
            QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), Form2->BitBtn1);
            QTest::keyClick(Form2->BitBtn1, Qt::Key_Return);
            break;
        case Confirm::TabThenSpace:
            QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
            // Space on the focused OK confirms too; "11" reaches it already clamped to 10.
            QTest::keyClick(Form2->BitBtn1, Qt::Key_Space);
            break;
        }
        EXPECT_EQ(Form2->SpinEdit1->text(), QString::fromLatin1(row.boxAtConfirm));
        EXPECT_EQ(Form1->Precision, row.precision);
        // Every way of confirming closes the window.
        EXPECT_FALSE(Form2->isVisible());
    }
}

// Enter in the box neither confirms nor clamps: "15" stays and Precision keeps 4. Only leaving the
// box by Tab clamps it. Backtab returns from OK to the box before each new text.
TEST_F(PrecisionWindowTest, EnterInTheBoxIsRefusedAndTabAppliesTheBounds)
{
    Open();
    TypeIntoBox(QStringLiteral("15"));
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Return);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("15"));
    EXPECT_EQ(Form1->Precision, 4);
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    TypeIntoBox(QStringLiteral("-3"));
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("0"));
    // A text that is not an integer stays as it is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    TypeIntoBox(QStringLiteral("2.5"));
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("2.5"));
}

// The key filter looks at single characters, not at the shape of the number: letters, a space,
// "$", "x", ",", "/" and a Cyrillic letter are refused, while "+-.9" is accepted even though
// "5+-.9" is not an integer.
TEST_F(PrecisionWindowTest, OnlyDigitsSignsAndTheSeparatorAreTyped)
{
    Open();
    TypeIntoBox(QStringLiteral("5"));
    for (const char* refused : {"a", " ", "E", "x", "$", ",", "/"})
        QTest::keyClicks(Form2->SpinEdit1, QString::fromLatin1(refused));
    QTest::sendKeyEvent(QTest::Click, Form2->SpinEdit1, Qt::Key(0x416), QStringLiteral("Ж"), Qt::NoModifier);
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("5"));
    QTest::keyClicks(Form2->SpinEdit1, QStringLiteral("+-.9"));
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("5+-.9"));
    // Esc in the box: nothing happens.
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Escape);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form1->Precision, 4);
    // Pasting is not filtered.
    Form2->SpinEdit1->selectAll();
    Form2->SpinEdit1->insert(QStringLiteral("abc"));
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("abc"));
}

TEST_F(PrecisionWindowTest, DeadKeysAndComposedCharactersAreFilteredLikeKeys)
{
    Open();
    // An input-method event with an empty preedit and a commit string, which is what an input
    // method sends when it finishes a character.
    const auto commit = [](const QString& text) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(Form2->SpinEdit1, &event);
    };
    Form2->SpinEdit1->setText(QStringLiteral("5"));
    // Puts the cursor at the end without selecting, so each accepted commit appends. The rows
    // build on one another: "7" makes "57", then "-" makes "57-".
    Form2->SpinEdit1->end(false);
    const struct {
        const char* committed; // UTF-8
        const char* after;
    } rows[] = {
        {"\u00e9", "5"},  // é from a dead key
        {"\u00f1", "5"},  // ñ from a compose sequence
        {"a", "5"},        {" ", "5"}, {"\u0416", "5"}, {"1a", "5"}, // one refused character refuses all
        {"7", "57"},       {"-", "57-"}, {"+", "57-+"},
    };
    for (const auto& row : rows) {
        commit(QString::fromUtf8(row.committed));
        EXPECT_EQ(Form2->SpinEdit1->text(), QString::fromUtf8(row.after)) << row.committed;
    }
    // A composition still in progress is shown, and the refused commit that ends it leaves
    // nothing behind.
    QInputMethodEvent preedit(QStringLiteral("\u00b4"), {});
    QCoreApplication::sendEvent(Form2->SpinEdit1, &preedit);
    commit(QStringLiteral("\u00e1"));
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("57-+"));
    EXPECT_TRUE(Form2->SpinEdit1->displayText() == QStringLiteral("57-+"));
}

TEST_F(PrecisionWindowTest, TheBoxNeverShowsAStaleTextOnScreen)
{
    // Every frame the box paints on an opening by the command already holds Precision:
    // the 0 from creation and a value left from an earlier visit are never seen. (On an X
    // server the window paints before it is activated; offscreen, the other way round.)
    struct PaintedTexts : QObject {
        QStringList texts;
        // Records the text at every Paint and returns false, so painting goes on as usual.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                texts << static_cast<QLineEdit*>(watched)->text();
            return false;
        }
    } painted;
    Form2->SpinEdit1->installEventFilter(&painted);
    // Two values, so the second opening starts with the 4 left from the first visit and must never
    // paint it either.
    for (int precision : {4, 9}) {
        SCOPED_TRACE(precision);
        Form1->Precision = precision;
        painted.texts.clear();
        Open();
        // Lets the paints still pending after activation happen before the texts are checked.
        Wait(50);
        // With no paint recorded, the loop below would prove nothing.
        ASSERT_FALSE(painted.texts.isEmpty());
        for (const QString& text : painted.texts)
            EXPECT_EQ(text, QString::number(precision));
        Form2->close();
    }
    // The filter is a local object, while Form2 outlives the test.
    Form2->SpinEdit1->removeEventFilter(&painted);
}

// An out-of-range start is brought into range instead of being stepped: "15" up gives 10 and "-7"
// up gives 0. "abc" down gives 0, and an empty box steps up to 1.
TEST_F(PrecisionWindowTest, ArrowsStepWithinTheBounds)
{
    Open();
    const struct {
        const char* start;
        Qt::Key key;
        const char* after;
    } rows[] = {
        {"10", Qt::Key_Up, "10"}, {"0", Qt::Key_Down, "0"}, {"15", Qt::Key_Up, "10"}, {"", Qt::Key_Up, "1"},
        {"5", Qt::Key_Down, "4"}, {"-7", Qt::Key_Up, "0"},  {"abc", Qt::Key_Down, "0"}, {"3", Qt::Key_Up, "4"},
    };
    for (const auto& row : rows) {
        Form2->SpinEdit1->setText(QString::fromLatin1(row.start));
        QTest::keyClick(Form2->SpinEdit1, row.key);
        EXPECT_EQ(Form2->SpinEdit1->text(), QString::fromLatin1(row.after)) << row.start;
    }
    Form2->SpinEdit1->setText(QStringLiteral("3"));
    // The focus is put on Cancel first, to show that clicking an arrow moves it to the box.
    Form2->BitBtn2->setFocus();
    MouseClick(Form2->SpinEdit1->UpButton());
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("4"));
    EXPECT_EQ(QApplication::focusWidget(), Form2->SpinEdit1) << "pressing an arrow focuses the box";
    MouseClick(Form2->SpinEdit1->DownButton());
    MouseClick(Form2->SpinEdit1->DownButton());
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("2"));
}

TEST_F(PrecisionWindowTest, HoldingAnArrowRepeatsAfter400Ms)
{
    Open();
    Form2->SpinEdit1->setText(QStringLiteral("0"));
    QWidget* up = Form2->SpinEdit1->UpButton();
    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    // After 250 ms the press alone has not stepped; steps come from repeating and from the
    // release.
    Wait(250);
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("0")) << "nothing before 400 ms";
    Wait(500); // 400 ms, then about every 100 ms
    const int held = Form2->SpinEdit1->text().toInt();
    // From 400 ms, with steps about every 100 ms, by 750 ms about 3 or 4 steps are expected; the
    // range 2..5 allows for timer slack.
    EXPECT_GE(held, 2);
    EXPECT_LE(held, 5);
    QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
    EXPECT_EQ(Form2->SpinEdit1->text().toInt(), held + 1) << "one more step on release over the button";
}

TEST_F(PrecisionWindowTest, ActivationFromTheProgramRefillsTheBox)
{
    Open();
    TypeIntoBox(QStringLiteral("7"));
    // Switching back from the main window refills the box from Precision and drops the unconfirmed
    // 7.
    Reactivate();
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("4")) << "the unconfirmed 7 is gone";
    Form1->Precision = 9;
    Form1->N4->trigger(); // "Точность" on the open window: to the front, refilled
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // Form2 is already the focus window, so OnFocusWindowChanged sees previous == window and
    // nothing calls FormActivate; the box still shows 4 although Precision is 9.
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("4")) << "already active: nothing to refill";
    Reactivate();
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("9"));
}

TEST_F(PrecisionWindowTest, TheFocusComesBackWhereItWas)
{
    Open();
    // Box, then OK, then Cancel; the default look moves to Cancel with the focus.
    QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
    QTest::keyClick(Form2->BitBtn1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Form2->BitBtn2);
    EXPECT_TRUE(Form2->BitBtn2->LooksDefault());
    EXPECT_FALSE(Form2->BitBtn1->LooksDefault());
    Reactivate();
    EXPECT_EQ(QApplication::focusWidget(), Form2->BitBtn2);
    // After "OK" the next opening finds the focus on "OK".
    QTest::keyClick(Form2->BitBtn2, Qt::Key_Backtab);
    QTest::keyClick(Form2->BitBtn1, Qt::Key_Return);
    EXPECT_FALSE(Form2->isVisible());
    Open();
    // After OK the next opening restores the focus to OK and does not put it back in the box.
    EXPECT_EQ(QApplication::focusWidget(), Form2->BitBtn1);
}

// Each of the five ways closes the window with Precision still 4, and the next opening shows 4,
// not the typed 8.
TEST_F(PrecisionWindowTest, DiscardingLeavesPrecisionAlone)
{
    enum class Discard { ClickCancel, EscOnOk, EscOnCancel, EnterOnCancel, CloseBox };
    for (Discard discard : {Discard::ClickCancel, Discard::EscOnOk, Discard::EscOnCancel, Discard::EnterOnCancel,
                            Discard::CloseBox}) {
        // The enum's number in the trace tells which way failed.
        SCOPED_TRACE(static_cast<int>(discard));
        Open();
        TypeIntoBox(QStringLiteral("8"));
        switch (discard) {
        case Discard::ClickCancel:
            MouseClick(Form2->BitBtn2);
            break;
        case Discard::EscOnOk:
            QTest::keyClick(Form2->SpinEdit1, Qt::Key_Tab);
            QTest::keyClick(Form2->BitBtn1, Qt::Key_Escape);
            break;
        case Discard::EscOnCancel:
        case Discard::EnterOnCancel:
            // Return on the focused Cancel presses Cancel, not the default OK.
            Form2->BitBtn2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Form2->BitBtn2, discard == Discard::EscOnCancel ? Qt::Key_Escape : Qt::Key_Return);
            break;
        case Discard::CloseBox:
            Form2->close();
            break;
        }
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_EQ(Form1->Precision, 4);
        Open();
        EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("4"));
        // Closed so the next round's Open starts from a closed window.
        Form2->close();
    }
}

TEST_F(PrecisionWindowTest, TheMainWindowKeepsRecalculatingWhileItIsOpen)
{
    Form1->Edit1->setText(QStringLiteral("100"));
    Form1->Edit2->setText(QStringLiteral("700"));
    Open();
    TypeIntoBox(QStringLiteral("1"));
    // Changing Edit2 recalculates Edit3 at once with the precision still in effect; the
    // unconfirmed 1 is not used, so four decimals are shown.
    Form1->Edit2->setText(QStringLiteral("600"));
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("365.1534"); })) << "the old precision";
    MouseClick(Form2->BitBtn1);
    // After OK, the same result is shown with one decimal.
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("365.2"); }));
}

TEST_F(PrecisionWindowTest, TheWindowHasItsDesignedPlaceAndSize)
{
    Open();
    const toolkit::Scaling& s = Form2->FormScaling();
    ExpectPlacedAt(Form2, QPoint(399, 406));
    EXPECT_EQ(Form2->size(), QSize(s(289), s(88)));
    EXPECT_EQ(Form2->SpinEdit1->geometry(), s(QRect(88, 16, 49, 26)));
    EXPECT_EQ(Form2->SpinEdit1->UpButton()->width(), s(15));
    // The two arrow buttons together fill the box's scaled height less s(5).
    EXPECT_EQ(Form2->SpinEdit1->UpButton()->height() + Form2->SpinEdit1->DownButton()->height(), s(26) - s(5));
}

} // namespace
