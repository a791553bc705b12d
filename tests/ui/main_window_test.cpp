// The main window as a user meets it: start state, typing, the tick, the menu, the box.
#include "fixture.h"

#include "locale.h"
#include "x11.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

using toolkit::Application;

namespace {

// Status text shown while a field is empty or does not parse; it is also the first complaint at
// start, before any input.
const QString kNotANumber = QStringLiteral("Данные введены не полностью или неверно");
// Status text after a score is computed; compared as this exact string, so the status bar must
// carry these very characters.
const QString kOk = QStringLiteral("ОК");
// Status text after an overflow, the same words the error box carries (checked against the box
// text further down).
const QString kOverflow = QStringLiteral("Floating point overflow.");

// Probes for the locale by opening a numeric-only locale object: newlocale returns null when the
// locale is not installed, so only the null test decides the answer.
bool RussianLocaleInstalled()
{
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "ru_RU.UTF-8", nullptr);
    // Freed at once when it opened; the return below uses the pointer's value only, never what it
    // pointed to.
    if (locale != nullptr)
        freelocale(locale);
    return locale != nullptr;
}

// Sets both fields directly, with no keystrokes; the score and status follow on a later tick, so
// callers wait with WaitFor rather than checking at once.
void EnterInputs(const QString& bodyWeight, const QString& total)
{
    Form1->Edit1->setText(bodyWeight);
    Form1->Edit2->setText(total);
}

// QStatusBar's own layout keeps three pixels above its widgets: in a bar of the designed
// height that cut the feet off the status text.
TEST_F(WindowTest, TheStatusTextIsWhollyVisible)
{
    // Looked up by object name; ASSERT ends the test here rather than dereferencing a null label
    // below.
    auto* part = Form1->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPart"));
    ASSERT_NE(part, nullptr);
    // The label is measured only once it holds the start complaint, the text whose width and
    // height it must fit.
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kNotANumber; }));
    const QRect inBar = part->geometry();
    const QFontMetrics metrics(part->font());
    // The label's geometry is in the bar's coordinates, so it must lie within rows 0 to height - 1
    // of the bar.
    EXPECT_GE(inBar.top(), 0);
    EXPECT_LE(inBar.bottom(), Form1->StatusBar1->height() - 1);
    // The contents rectangle, inside any margins, must be at least one font line tall; a shorter
    // one cuts the lower part of the glyphs.
    EXPECT_GE(part->contentsRect().height(), metrics.height()) << "bar " << Form1->StatusBar1->height();
    EXPECT_GE(part->contentsRect().width(), metrics.horizontalAdvance(kNotANumber));
    // bottom() is y + height - 1, so it equals the window height - 1 only when the bar sits flush
    // with the bottom edge.
    EXPECT_EQ(Form1->StatusBar1->geometry().bottom(), Form1->height() - 1) << "on the bottom edge";
}

TEST_F(WindowTest, StartsWithMenSelectedEmptyFieldsAndTheFirstComplaint)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Самый точный калькулятор Вилкса"));
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("МУЖ"));
    EXPECT_EQ(Form1->ComboBox1->count(), 2);
    EXPECT_EQ(Form1->ComboBox1->itemText(1), QStringLiteral("ЖЕН"));
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_TRUE(Form1->Edit2->text().isEmpty());
    EXPECT_TRUE(Form1->Edit3->text().isEmpty());
    // Four decimal places by default, the form seen in 426.0124 across these tests.
    EXPECT_EQ(Form1->Precision, 4);
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kNotANumber; }));
    // The recalculation timer runs from the start, every 10 ms, as a precise timer.
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(Form1->Timer1->interval(), 10);
    EXPECT_EQ(Form1->Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form3->isVisible());
}

TEST_F(WindowTest, TheSexSelectorHasTheFocusAtStart)
{
    // Focus is only reported once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(QApplication::focusWidget(), Form1->ComboBox1);
}

TEST_F(WindowTest, TypingShowsTheScoreOnTheNextTick)
{
    Form1->Edit1->setFocus();
    // Typed lower case; the field must hold it upper case.
    QTest::keyClicks(Form1->Edit1, QStringLiteral("1e2"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("1E2")); // upper case as typed
    Form1->Edit2->setFocus();
    QTest::keyClicks(Form1->Edit2, QStringLiteral("700"));
    // 100 kg body weight and 700 total give 426.0124 at four places; the same pair recurs in later
    // tests as a known good state.
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("426.0124"); }));
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), kOk);
    // Backspace turns 700 into 70, and the score falls to a tenth: 426.0124 / 10 = 42.60124, shown
    // as 42.6012.
    QTest::keyClick(Form1->Edit2, Qt::Key_Backspace);
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("42.6012"); }));
}

TEST_F(WindowTest, PastedLettersBecomeUpperCaseAndNothingIsCut)
{
    Form1->Edit1->setFocus();
    // Pasting takes a different path from typing and must upper-case too.
    QApplication::clipboard()->setText(QStringLiteral("8.25e1"));
    Form1->Edit1->paste();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("8.25E1"));
    // 100000 characters, well past a 32767-character cap.
    const QString longText(100000, QLatin1Char('7'));
    Form1->Edit2->setText(longText);
    EXPECT_EQ(Form1->Edit2->text().size(), longText.size()); // no 32767 limit
}

TEST_F(WindowTest, TheComplaintsFollowTheInputs)
{
    // sex is the selector's index (0 for the first item, 1 for the second); score is empty
    // wherever the status is a complaint.
    const struct {
        int sex;
        const char* bodyWeight;
        const char* total;
        const char* score;
        QString status;
    } rows[] = {
        {0, "100", "", "", kNotANumber},
        {0, "34.99", "500", "", QStringLiteral("Для мужчин вес может быть от 35 до 205 кг.")},
        {0, "35", "750", "1204.8570", kOk},
        {1, "180", "500", "", QStringLiteral("Для женщин вес может быть от 30 до 150 кг.")},
        {1, "150", "500", "384.7410", kOk},
        {0, "205.01", "500", "", QStringLiteral("Для мужчин вес может быть от 35 до 205 кг.")},
    };
    // Rows run in order on one form without a reset, so each row's wait must see the change from
    // the row before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bodyWeight);
        Form1->ComboBox1->setCurrentIndex(row.sex);
        EnterInputs(QString::fromUtf8(row.bodyWeight), QString::fromUtf8(row.total));
        // Score and status are awaited together, since one tick sets both and a check of one alone
        // could pass on the previous row's state.
        EXPECT_TRUE(WaitFor([&] {
            return Form1->Edit3->text() == QString::fromUtf8(row.score) && Form1->StatusBar1->SimpleText() == row.status;
        })) << Form1->Edit3->text().toStdString() << " / " << Form1->StatusBar1->SimpleText().toStdString();
    }
}

TEST_F(WindowTest, TypingZheSelectsWomenAndTheNextTickUsesTheirRange)
{
    // 180 kg lies within the first item's 35 to 205 range, so the status is the success text
    // before the switch.
    EnterInputs(QStringLiteral("180"), QStringLiteral("500"));
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kOk; }));
    Form1->ComboBox1->setFocus();
    // A key carrying a letter makes the selector's type-ahead pick the item beginning with it:
    // index 1, whose range of 30 to 150 rejects 180.
    QTest::sendKeyEvent(QTest::Click, Form1->ComboBox1, Qt::Key(0x416), QStringLiteral("Ж"), Qt::NoModifier);
    EXPECT_EQ(Form1->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(WaitFor([] {
        return Form1->StatusBar1->SimpleText() == QStringLiteral("Для женщин вес может быть от 30 до 150 кг.") &&
               Form1->Edit3->text().isEmpty();
    }));
    // Longer than the interval after which Qt's keyboard search starts a new prefix; sooner, the
    // next letter would be added to the previous one.
    Wait(600); // the type-ahead prefix starts afresh
    // A lower-case letter picks item 0: the search ignores case.
    QTest::sendKeyEvent(QTest::Click, Form1->ComboBox1, Qt::Key(0x41C), QStringLiteral("м"), Qt::NoModifier);
    EXPECT_EQ(Form1->ComboBox1->currentIndex(), 0);
}

TEST_F(WindowTest, TheScoreFieldIsReadOnlyButCopyable)
{
    EnterInputs(QStringLiteral("100"), QStringLiteral("700"));
    // ASSERT, so the read-only checks below start from a known score.
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("426.0124"); }));
    Form1->Edit3->setFocus();
    QTest::keyClicks(Form1->Edit3, QStringLiteral("99"));
    QTest::keyClick(Form1->Edit3, Qt::Key_Backspace);
    // Neither typing nor Backspace changed the text.
    EXPECT_EQ(Form1->Edit3->text(), QStringLiteral("426.0124"));
    Form1->Edit3->selectAll();
    QTest::keyClick(Form1->Edit3, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("426.0124"));
    // Several 10 ms ticks pass; a tick that wrote the same text again would clear the selection.
    Wait(50); // an unchanged score is not rewritten: the selection stays
    EXPECT_EQ(Form1->Edit3->selectedText(), QStringLiteral("426.0124"));
}

TEST_F(WindowTest, TabGoesRoundTheFieldsAndSelectsTheirText)
{
    EnterInputs(QStringLiteral("100"), QStringLiteral("700"));
    ASSERT_TRUE(WaitFor([] { return !Form1->Edit3->text().isEmpty(); }));
    Form1->ComboBox1->setFocus(Qt::OtherFocusReason);
    // Expected focus after each Tab, starting from the selector and wrapping back to it.
    QWidget* expected[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->ComboBox1};
    for (QWidget* next : expected) {
        // The key goes to whichever widget holds focus now, so each step follows from the one
        // before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        // Only the line edits are checked for a selection; the selector has none.
        if (auto* edit = qobject_cast<QLineEdit*>(next)) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << next->objectName().toStdString();
        }
    }
    // A mouse click into a field does not select.
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
    // A click at (5, 5) puts the cursor there and leaves nothing selected.
    EXPECT_TRUE(Form1->Edit1->selectedText().isEmpty());
}

TEST_F(WindowTest, PrecisionIsReadOnEveryTick)
{
    EnterInputs(QStringLiteral("100"), QStringLiteral("700"));
    // Three precisions in turn, ending back at the default of 4; init-capture copies score because
    // a structured binding cannot be captured by a C++17 lambda.
    for (const auto& [precision, score] : {std::pair{0, "426"}, {10, "426.0123503347"}, {4, "426.0124"}}) {
        Form1->Precision = precision;
        // Precision is a plain field with no notification; only the next tick can pick up the
        // change.
        EXPECT_TRUE(WaitFor([score = score] { return Form1->Edit3->text() == QLatin1String(score); })) << precision;
    }
    Form1->ComboBox1->setCurrentIndex(0);
    EnterInputs(QStringLiteral("35"), QStringLiteral("750"));
    Form1->Precision = 0;
    // At four places this pair gives 1204.8570 (see the table above); at zero places it is shown
    // as 1.2E3, whereas 426.0124 became plain 426.
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("1.2E3"); }));
}

TEST_F(WindowTest, AnOverflowIsReportedOnceAndTheUserCanMendIt)
{
    EnterInputs(QStringLiteral("100"), QStringLiteral("700"));
    // A known score first, so the overflow below is a change away from a good result.
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("426.0124"); }));

    QString text, caption;
    bool modal = false, plainOk = false;
    int boxes = 0, boxWidth = 0, captionWidth = 0;
    // Inspect and close the box from a timer once it is on screen.
    QTimer inspector;
    // Polled every 20 ms; the inspection runs inside the box's own event loop.
    inspector.setInterval(20);
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        // ErrorBox may hand back a box before it is shown, so visibility is tested too.
        if (QMessageBox* box = ErrorBox(); box && box->isVisible()) {
            ++boxes;
            text = box->text();
            caption = box->windowTitle();
            // A bold copy of the box font stands in for the title bar's caption font when
            // measuring the caption.
            QFont titleFont = box->font();
            titleFont.setBold(true);
            boxWidth = box->width();
            captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption);
            modal = box->windowModality() == Qt::ApplicationModal && box->icon() == QMessageBox::Critical;
            // "OK" alone on its button: the style's green tick sat under the focus frame.
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            // grab() renders the button; RGB32 makes pixel() return plain QRgb values.
            const QImage button = ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int green = 0;
            for (int y = 0; y < button.height(); ++y)
                for (int x = 0; x < button.width(); ++x) {
                    const QRgb p = button.pixel(x, y);
                    // A pixel counts as green when its green exceeds both red and blue by more
                    // than 40.
                    green += qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
                }
            // Plain means no icon set on the button and not one green pixel in its rendering.
            plainOk = ok->icon().isNull() && green == 0;
            // The nested wait lets ticks run while the box is open, so a second box would show up
            // in the count below.
            Wait(100); // ticks keep coming meanwhile: no second box may open
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += w->isVisible() && qobject_cast<QMessageBox*>(w) != nullptr;
            // Exactly one visible message box among all top-level widgets.
            EXPECT_EQ(open, 1);
            box->button(QMessageBox::Ok)->click();
        }
    });
    inspector.start();
    // 3E4929 overflows, whereas 3E4928 below still gives a score: the boundary lies between them.
    Form1->Edit2->setText(QStringLiteral("3E4929"));
    EXPECT_TRUE(WaitFor([&] { return boxes == 1; }));
    // About thirty ticks with unchanged inputs must open no second box.
    Wait(300); // the same inputs are not reported again
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(caption, QStringLiteral("Wilks calculator v.1.0"));
    // Room beside the caption for the title bar's icon and buttons, or a window manager cuts it.
    EXPECT_GE(boxWidth, captionWidth + 100) << "caption " << captionWidth;
    EXPECT_TRUE(modal);
    EXPECT_TRUE(plainOk);
    // No score is shown for inputs that have none, and "ОК" is not claimed.
    EXPECT_EQ(Form1->Edit3->text(), QString());
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), kOverflow);

    Form1->Edit2->setText(QStringLiteral("3E4928"));
    // Just under the boundary the score is shown in exponent form.
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("1.825767E4928"); }));
    Form1->Edit2->setText(QStringLiteral("3E4929"));
    // Returning to the overflowing value after a change counts as a new failure and opens a new
    // box.
    EXPECT_TRUE(WaitFor([&] { return boxes == 2; })) << "reported again after a change";
    // Stopped before the captured locals leave scope.
    inspector.stop();
}

TEST_F(WindowTest, TheTicksGoOnWhileTheErrorBoxIsOpenOrNeverShown)
{
    // The box is left alone, as on a display where it never reaches the screen: nothing
    // may wait for it. The inputs change the way only the program can while it is open.
    Form1->Edit1->setText(QStringLiteral("82.5"));
    Form1->Edit2->setText(QStringLiteral("600"));
    // 82.5 and 600 give 401.9439; the later changes are measured against it.
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401.9439"); }));
    Form1->Edit2->setText(QStringLiteral("1e4930"));
    // The box is deliberately left open; setText below is program input, which modality does not
    // block.
    ASSERT_TRUE(WaitFor([] { return ErrorBox() != nullptr; }));
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kOverflow; }));
    EXPECT_TRUE(Form1->Edit3->text().isEmpty());
    // 600.0 is the same value as 600, so the same score returns and the status goes back to
    // success with the box still open.
    Form1->Edit2->setText(QStringLiteral("600.0"));
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401.9439"); }));
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), kOk);
    // QPointer turns null if the box is deleted, so the comparison below cannot touch a dead
    // object.
    QPointer<QMessageBox> first = ErrorBox();
    Form1->Edit2->setText(QStringLiteral("2e4930"));
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kOverflow; }));
    // A failure while a box is open updates the status but reuses that box.
    EXPECT_EQ(ErrorBox(), first) << "one box at a time";
    first->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(WaitFor([] { return ErrorBox() == nullptr; }));
    Form1->Edit2->setText(QStringLiteral("3e4930"));
    // Only after the first box closes does a failure open a box of its own.
    EXPECT_TRUE(WaitFor([] { return ErrorBox() != nullptr; })) << "the next failure has a box of its own";
    // Closed here, else the fixture's watchdog would fail the test after 5 s.
    ErrorBox()->button(QMessageBox::Ok)->click();
}

TEST_F(WindowTest, ALongScoreIsShownFromItsStart)
{
    Form1->Precision = 10;
    EnterInputs(QStringLiteral("100"), QStringLiteral("1E10"));
    // Ten places on a large total give a 21-character score, longer than the field shows at once.
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("6085890719.0670000000"); }));
    // The cursor at 0 keeps the view scrolled to the start.
    EXPECT_EQ(Form1->Edit3->cursorPosition(), 0);
    // The first digit is where the field's text begins, not scrolled out on the left.
    EXPECT_LT(Form1->Edit3->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), Form1->Edit3->width() / 4);
}

TEST_F(WindowTest, TheErrorBoxBlocksInputToTheWindows)
{
    Form1->Edit1->setText(QStringLiteral("100"));
    bool seen = false;
    // Look at the box from a timer once it is on screen.
    QTimer inspector;
    inspector.setInterval(20);
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        QMessageBox* box = ErrorBox();
        // The seen flag limits the inspection to one pass.
        if (box == nullptr || !box->isVisible() || seen)
            return;
        seen = true;
        // A key sent to the QWindow goes through the window-system path, which the modal box
        // blocks; a key sent straight to the widget would bypass it.
        QTest::keyClick(Form1->windowHandle(), Qt::Key_5); // window-system input is refused
        EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("100"));
        box->button(QMessageBox::Ok)->click();
    });
    inspector.start();
    Form1->Edit2->setText(QStringLiteral("3E4929"));
    // Waits for both the inspection and the box's closing.
    EXPECT_TRUE(WaitFor([&] { return seen && ErrorBox() == nullptr; }));
}

TEST_F(WindowTest, ExitEndsTheLoopWithZeroEvenWithTheOtherWindowsOpen)
{
    Form1->N4->trigger();
    Form1->N5->trigger();
    // Both secondary windows open, to show that they do not hold the loop.
    ASSERT_TRUE(Form2->isVisible() && Form3->isVisible());
    // Triggered after 50 ms, once exec's loop below is running.
    QTimer::singleShot(50, [] { Form1->N2->trigger(); });
    // A safety net only, and gone with this test: a stray exit() would end whatever loop
    // runs later (an error box's, say).
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QApplication::exit(99); });
    // After 5 s the loop ends with 99 instead of hanging, and the check below fails.
    safetyNet.start(5000);
    // exec returns the code its loop was ended with.
    EXPECT_EQ(Application->exec(), 0);
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(WindowTest, TheMenuHoldsItsCommands)
{
    const QList<QAction*> bar = Form1->MainMenu1->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Файл"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("Настройки"));
    // The third item is the command itself, with no submenu.
    EXPECT_EQ(bar[2], Form1->N5);
    EXPECT_EQ(Form1->N5->text(), QStringLiteral("О программе"));
    // Each submenu holds exactly one command.
    EXPECT_EQ(Form1->N1->actions(), QList<QAction*>{Form1->N2});
    EXPECT_EQ(Form1->N2->text(), QStringLiteral("Выход"));
    EXPECT_EQ(Form1->N3->actions(), QList<QAction*>{Form1->N4});
    EXPECT_EQ(Form1->N4->text(), QStringLiteral("Точность"));
    // None of the three commands has a keyboard shortcut.
    for (QAction* action : {Form1->N2, Form1->N4, Form1->N5})
        EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(WindowTest, SecondaryWindowsShowHideAndKeepTheirPlace)
{
    Form1->N5->trigger();
    ASSERT_TRUE(Form3->isVisible());
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("О программе"));
    const QPoint place = Form3->pos();
    TForm3* same = Form3;
    Form3->close();
    EXPECT_FALSE(Form3->isVisible());
    Form1->N5->trigger();
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(Form3, same);
    // Reopened, it is the same object at the same position, not a new window.
    EXPECT_EQ(Form3->pos(), place);
    Form1->N4->trigger();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Задайде точность вычислений"));
    // Neither secondary window ends the application when it closes.
    EXPECT_FALSE(Form2->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(Form3->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(WindowTest, TheWindowHasItsDesignedPlaceAndAFixedSize)
{
    // s maps designed pixel values to the form's current scale, both single lengths and
    // rectangles.
    const toolkit::Scaling& s = Form1->FormScaling();
    ExpectPlacedAt(Form1, QPoint(445, 384));
    EXPECT_EQ(Form1->centralWidget()->width(), s(433));
    // Central widget plus status bar make up the designed client height of 87.
    EXPECT_EQ(Form1->centralWidget()->height() + Form1->StatusBar1->height(), s(87));
    EXPECT_EQ(Form1->StatusBar1->height(), s(19));
    const QSize designed = Form1->size();
    // The minimum size equals the current size, so the window cannot be shrunk below it.
    EXPECT_EQ(Form1->minimumSize(), designed);
    EXPECT_EQ(Form1->Edit1->geometry(), s(QRect(88, 32, 89, 24)));
    EXPECT_FALSE(Form1->StatusBar1->isSizeGripEnabled());
    // A border dragged outside the maximised state springs back.
    if (!toolkit::x11::ResizeInPlace(Form1, designed + QSize(120, 80)))
        Form1->resize(designed + QSize(120, 80));
    // The result is ignored: this only gives the new size up to 500 ms to land before the spring
    // back is awaited.
    WaitFor([&] { return Form1->size() != designed; }, 500); // the new size lands first
    EXPECT_TRUE(WaitFor([&] { return Form1->size() == designed; }));
    Wait(300);
    // After a further 300 ms the size is still the designed one, not just briefly.
    EXPECT_EQ(Form1->size(), designed);
}

TEST_F(WindowTest, MaximisedTheStatusBarFollowsTheBottomEdge)
{
    const QRect edit = Form1->Edit1->geometry();
    const QSize size = Form1->size();
    Form1->showMaximized();
    // Skips when the height never passes 300 within 3 s.
    if (!WaitFor([] { return Form1->height() > 300; }, 3000))
        GTEST_SKIP() << "this platform does not maximise windows";
    EXPECT_EQ(Form1->StatusBar1->geometry().bottom(), Form1->rect().bottom());
    EXPECT_EQ(Form1->StatusBar1->width(), Form1->width());
    // Maximised, the fields keep their place and size; only the status bar follows the edges.
    EXPECT_EQ(Form1->Edit1->geometry(), edit);
    const QSize maximised = Form1->size();
    // Qt on X11 may miss the window manager's word that the window is maximised; then its
    // showNormal() does not ask to restore the place (a user's restore box does).
    const bool stateTracked = Form1->isMaximized();
    Wait(100);
    // A short wait, then the maximised size must still hold.
    EXPECT_EQ(Form1->size(), maximised) << "maximised, the window keeps the size it was given";
    Form1->showNormal();
    EXPECT_TRUE(WaitFor([&] { return !Form1->isMaximized() && Form1->size() == size; }));
    EXPECT_EQ(Form1->size(), size);
    // The place is checked only where the window manager restores it and Qt tracked the maximised
    // state.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && stateTracked) { // the window manager puts it back
        EXPECT_TRUE(WaitFor([] { return Form1->frameGeometry().top() > 100; }));
        ExpectPlacedAt(Form1, QPoint(445, 384));
    }
}

TEST_F(WindowTest, FieldsCarryTheirLabelsAsAccessibleNames)
{
    EXPECT_EQ(Form1->ComboBox1->accessibleName(), QStringLiteral("Пол"));
    EXPECT_EQ(Form1->Edit1->accessibleName(), QStringLiteral("Вес (кг)"));
    EXPECT_EQ(Form1->Edit2->accessibleName(), QStringLiteral("Сумма (кг)"));
    EXPECT_EQ(Form1->Edit3->accessibleName(), QStringLiteral("Вилкс"));
}

TEST_F(WindowTest, ASeparatorChangeTakesEffectOnTheNextTick)
{
    // Skips rather than fails where the locale cannot be opened.
    if (!RussianLocaleInstalled())
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed (the test script generates it)";
    EnterInputs(QStringLiteral("82.5"), QStringLiteral("600"));
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401.9439"); }));
    // The same mechanism as the fixture's SetUp, which sets LC_ALL back to C for the next test.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QCoreApplication::sendEvent(Application, new QEvent(QEvent::LocaleChange));
    EXPECT_EQ(Application->DecimalSeparator(), ',');
    // The "82.5" already entered no longer parses under a comma separator, so the complaint
    // returns and the score is emptied.
    EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kNotANumber && Form1->Edit3->text().isEmpty(); }));
    Form1->Edit1->setText(QStringLiteral("82,5"));
    // A comma in the input gives a comma in the score.
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401,9439"); }));
}

} // namespace
