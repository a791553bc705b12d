// Pastes far longer than any number, and an overflow under a held-down key.
#include "fixture.h"

#include "controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <functional>

using toolkit::Application;

namespace {

const QString kNotANumber = QStringLiteral("Данные введены не полностью или неверно");

void Paste(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(WindowTest, APasteLongerThanAFieldTakesIsRefusedAndTheTextStays)
{
    const int max = toolkit::kMaxFieldLength;
    const QString zeros(max - 3, QLatin1Char('0'));
    const struct {
        const char* name;
        QLineEdit* field;
        QString pasted;
        bool taken;
        QString score;
    } rows[] = {
        {"ten million digits in the total", Form1->Edit2, QString(10 << 20, QLatin1Char('7')), false,
         QStringLiteral("426.0124")},
        {"a megabyte that is no number in the body weight", Form1->Edit1,
         QString(1 << 20, QLatin1Char('7')) + QStringLiteral("x"), false, QStringLiteral("426.0124")},
        {"one character too many", Form1->Edit2, zeros + QStringLiteral("7000"), false, QStringLiteral("426.0124")},
        // Leading zeros are free: the longest text a field takes is still exactly 700.
        {"the longest text a field takes", Form1->Edit2, zeros + QStringLiteral("700"), true,
         QStringLiteral("426.0124")},
        {"the same in the body weight", Form1->Edit1, zeros + QStringLiteral("1e2"), true, QStringLiteral("426.0124")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Form1->Edit1->setText(QStringLiteral("100"));
        Form1->Edit2->setText(QStringLiteral("700"));
        const QString before = row.field->text();
        Paste(row.field, row.pasted);
        EXPECT_EQ(row.field->text().size(), row.taken ? row.pasted.size() : before.size());
        if (!row.taken)
            EXPECT_EQ(row.field->text(), before) << "the text as it was";
        EXPECT_TRUE(WaitFor([&] { return Form1->Edit3->text() == row.score; }));
        // Typing still works and the ticks follow it.
        QTest::keyClick(row.field, Qt::Key_End);
        QTest::keyClick(row.field, Qt::Key_Backspace);
        QTest::keyClicks(row.field, QStringLiteral("x"));
        EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kNotANumber; }));
    }
    QApplication::clipboard()->clear();
}

TEST_F(WindowTest, AFullFieldRefusesOneKeyMoreWithABeep)
{
    ChooseInMainWindow(Form1->N4, Form2);
    const int max = toolkit::kMaxFieldLength;
    // The precision box took keys past the limit, silently, while it refused pastes.
    for (QLineEdit* field : {static_cast<QLineEdit*>(Form1->Edit1), static_cast<QLineEdit*>(Form1->Edit2),
                             static_cast<QLineEdit*>(Form2->SpinEdit1)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        Paste(field, QString(max - 1, QLatin1Char('0')));
        ASSERT_EQ(field->text().size(), max - 1);
        field->end(false);
        const int beepsBefore = toolkit::testing::beeps;
        QTest::keyClicks(field, QStringLiteral("78"));
        EXPECT_EQ(field->text().size(), max);
        EXPECT_TRUE(field->text().endsWith(QStringLiteral("07")));
        EXPECT_EQ(toolkit::testing::beeps - beepsBefore, 1);
        // Nor does a committed text from an input method go past it.
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(QStringLiteral("5"));
        QCoreApplication::sendEvent(field, &commit);
        EXPECT_EQ(field->text().size(), max);
        EXPECT_EQ(toolkit::testing::beeps - beepsBefore, 2);
        // Making room lets a key in again.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("9"));
        EXPECT_TRUE(field->text().endsWith(QStringLiteral("09")));
        EXPECT_EQ(toolkit::testing::beeps - beepsBefore, 2);
        field->clear();
    }
    QApplication::clipboard()->clear();
}

TEST_F(WindowTest, TheContextMenusPasteIsLimitedAlike)
{
    Form1->Edit2->setText(QStringLiteral("700"));
    Form1->Edit2->selectAll();
    const QString huge(1 << 20, QLatin1Char('7'));
    for (const auto& [pasted, expected] : {std::pair{huge, QStringLiteral("700")}, {QStringLiteral("650"), QStringLiteral("650")}}) {
        QApplication::clipboard()->setText(pasted);
        bool triggered = false;
        QTimer::singleShot(100, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The menu's paste carries the paste keys, whatever the language.
                const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
                for (QAction* action : menu->actions())
                    if (action->text().endsWith(keys) && action->isEnabled()) {
                        triggered = true;
                        action->trigger();
                    }
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Form1->Edit2->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Form1->Edit2, &event);
        EXPECT_TRUE(triggered);
        EXPECT_EQ(Form1->Edit2->text(), expected);
        Form1->Edit2->selectAll();
    }
    QApplication::clipboard()->clear();
}

TEST_F(WindowTest, ThePrecisionBoxRefusesAMegabyteButTakesANumber)
{
    ChooseInMainWindow(Form1->N4, Form2);
    const QString before = Form2->SpinEdit1->text();
    Paste(Form2->SpinEdit1, QString(1 << 20, QLatin1Char('7')));
    EXPECT_EQ(Form2->SpinEdit1->text(), before);
    Paste(Form2->SpinEdit1, QStringLiteral("8"));
    EXPECT_EQ(Form2->SpinEdit1->text(), QStringLiteral("8"));
    Form2->BitBtn1->click();
    EXPECT_EQ(Form1->Precision, 8);
    QApplication::clipboard()->clear();
}

TEST_F(WindowTest, AnOverflowUnderAHeldDownKeyNeverStacksASecondBox)
{
    Form1->Edit1->setText(QStringLiteral("100"));
    int boxesSeen = 0;
    int mostOpenAtOnce = 0;
    QTimer inspector;
    inspector.setInterval(5);
    QPointer<QMessageBox> lastBox;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += w->isVisible() && qobject_cast<QMessageBox*>(w) != nullptr;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        QMessageBox* box = ErrorBox();
        if (box == nullptr || !box->isVisible())
            return; // the box opens from the loop, a moment after the failure
        if (box != lastBox) {
            ++boxesSeen;
            lastBox = box;
            // The key keeps repeating while the box is open: window-system input is refused.
            for (int i = 0; i < 30; ++i)
                QTest::keyClick(Form1->windowHandle(), Qt::Key_9);
            Wait(50);
            box->button(QMessageBox::Ok)->click();
        }
    });
    inspector.start();
    // Auto-repeat typing a huge total: each key makes a new text.
    Form1->Edit2->setFocus();
    QTest::keyClicks(Form1->Edit2, QStringLiteral("3E4929"));
    EXPECT_TRUE(WaitFor([&] { return boxesSeen == 1 && ErrorBox() == nullptr; }));
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(Form1->Edit2, Qt::Key_9);
        Wait(3);
    }
    Wait(200);
    inspector.stop();
    EXPECT_EQ(mostOpenAtOnce, 1);
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), kNotANumber) << "an exponent of 5000 or more is no number";
    EXPECT_EQ(boxesSeen, 1);
}

} // namespace

namespace {

// What a field's cursor does over a while: the ticks of its blink timer (timer events that
// reach the field's line control, which owns it) and the field's repaints.
struct CursorActivity {
    int blinks = 0;
    int repaints = 0;
};

class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == type_;
        return false;
    }

private:
    QEvent::Type type_;
};

CursorActivity WatchCursor(QLineEdit* field, int milliseconds)
{
    QObject* control = nullptr;
    for (QObject* child : field->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            control = child;
    EXPECT_NE(control, nullptr) << "Qt's line control, which blinks the cursor";
    if (control == nullptr)
        return {};
    EventCounter blinks(control, QEvent::Timer);
    EventCounter repaints(field, QEvent::Paint);
    QTest::qWait(milliseconds);
    return {blinks.count, repaints.count};
}

// The field where its cursor is, as the screen shows it.
QImage Caret(QLineEdit* field) { return field->grab(field->inputMethodQuery(Qt::ImCursorRectangle).toRect()).toImage(); }

// A long text is drawn again on every blink of the cursor; while such a field has the focus
// the cursor stays lit, and the blink comes back when the focus leaves or the text shortens.
TEST_F(WindowTest, ALongTextInTheFocusedFieldStopsTheCursorBlinking)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int blinking = hints->cursorFlashTime();
    ASSERT_GT(blinking, 0);
    Form1->activateWindow();
    Form1->Edit2->setFocus();
    ASSERT_TRUE(WaitFor([] { return Form1->Edit2->hasFocus(); }));
    const QString longText(toolkit::kSteadyCursorLength + 1, QChar(0x0628)); // Arabic letters
    Form1->Edit2->setText(longText);
    EXPECT_EQ(hints->cursorFlashTime(), 0);
    Form1->Edit1->setText(QStringLiteral("100"));
    EXPECT_EQ(hints->cursorFlashTime(), 0) << "another field's text, set meanwhile, leaves it";
    Form1->Edit1->clear();
    Form1->Edit1->setFocus();
    ASSERT_TRUE(WaitFor([] { return Form1->Edit1->hasFocus(); }));
    EXPECT_EQ(hints->cursorFlashTime(), blinking) << "another field, another blink";
    Form1->Edit2->setFocus();
    ASSERT_TRUE(WaitFor([] { return Form1->Edit2->hasFocus(); }));
    EXPECT_EQ(hints->cursorFlashTime(), 0);
    Form1->Edit2->setText(QStringLiteral("700"));
    EXPECT_EQ(hints->cursorFlashTime(), blinking) << "a short text blinks again";
    Form1->Edit2->clear();
}

// The field that has the focus when a long text arrives stops its blink at once, however the
// text came, and keeps its cursor lit while the score is written into its own field: over one
// and a half blinks no tick of its blink timer reaches it and it is not repainted. A short
// text in it blinks, watched the same way. (The score's field, rewritten after the paste, gave
// the blink back to the pasted field.)
TEST_F(WindowTest, APastedLongTextStopsTheBlinkOfTheFieldThatHasTheFocus)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int systemBlink = hints->cursorFlashTime();
    hints->setCursorFlashTime(400); // a shorter watch; ticks every 200 ms
    const int watch = 600;
    const QString longText = QStringLiteral("1") + QString(toolkit::kSteadyCursorLength, QLatin1Char('0'));
    QLineEdit* field = Form1->Edit2;
    const auto contextMenuPaste = [field] {
        QTimer::singleShot(100, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
                for (QAction* action : menu->actions())
                    if (action->text().endsWith(keys))
                        action->trigger();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &event);
    };
    const struct {
        const char* name;
        std::function<void()> paste;
    } rows[] = {
        {"the paste keys", [field] { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
        {"the context menu", contextMenuPaste},
        {"an input method's text", [field, longText] {
             QInputMethodEvent event;
             event.setCommitString(longText);
             QApplication::sendEvent(field, &event);
         }},
        {"a drop (the field's own insert)", [field, longText] { field->insert(longText); }},
    };
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->Edit1->setText(QStringLiteral("100"));
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([field] { return field->hasFocus(); }));
    QTest::keyClicks(field, "700");
    const CursorActivity shortText = WatchCursor(field, watch);
    EXPECT_GE(shortText.blinks, 2) << "a short text's cursor blinks";
    EXPECT_GE(shortText.repaints, 2);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->setText(QStringLiteral("700"));
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([field] { return field->hasFocus(); }));
        ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("426.0124"); }));
        field->clear();
        QApplication::clipboard()->setText(longText);
        row.paste();
        ASSERT_EQ(field->text(), longText);
        ASSERT_TRUE(field->hasFocus());
        ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() != QStringLiteral("426.0124"); })) << "the score is written";
        Wait(50);
        const QImage lit = Caret(field);
        const CursorActivity steady = WatchCursor(field, watch);
        EXPECT_EQ(steady.blinks, 0);
        EXPECT_EQ(steady.repaints, 0);
        EXPECT_EQ(Caret(field), lit);
        // Lit, not steadily dark: the same field without the focus shows no cursor.
        Form1->Edit1->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([] { return Form1->Edit1->hasFocus(); }));
        EXPECT_NE(Caret(field), lit) << "the cursor is shown";
    }
    field->clear();
    QApplication::clipboard()->clear();
    hints->setCursorFlashTime(systemBlink);
}

} // namespace
