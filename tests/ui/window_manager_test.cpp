// The windows as a window manager treats them: minimised and brought back, placed, and
// maximised. Some of this needs a real X server with a window manager (scripts/test.sh runs
// these tests again under Xvfb and openbox); elsewhere those tests skip.
#include "fixture.h"

#include "spin_edit.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using toolkit::Application;

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

class WindowManagerTest : public WindowTest {
protected:
    // Minimises a window as its title bar's box would (on X11 the window manager does it).
    static bool Minimise(QWidget* window)
    {
        window->showMinimized();
        return WaitFor([window] { return window->isMinimized(); }, 3000);
    }

    static bool ShownInFront(QWidget* window)
    {
        return WaitFor([window] {
            return window->isVisible() && !window->isMinimized() && window->isActiveWindow() &&
                   QGuiApplication::focusWindow() == window->windowHandle();
        }, 3000);
    }
};

TEST_F(WindowManagerTest, TheMenuBringsAMinimisedWindowBackInFront)
{
    const struct {
        QAction* command;
        QWidget* window;
    } rows[] = {{Form1->N5, Form3}, {Form1->N4, Form2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window->objectName().toStdString());
        ChooseInMainWindow(row.command, row.window);
        if (!Minimise(row.window))
            GTEST_SKIP() << "this platform does not minimise windows";
        ChooseInMainWindow(row.command, row.window);
        EXPECT_TRUE(ShownInFront(row.window));
        // And once more: the same window, not a second one.
        if (!Minimise(row.window))
            continue;
        ChooseInMainWindow(row.command, row.window);
        EXPECT_TRUE(ShownInFront(row.window));
    }
}

TEST_F(WindowManagerTest, TheRestoredPrecisionWindowIsRefilled)
{
    ChooseInMainWindow(Form1->N4, Form2);
    Form2->SpinEdit1->setFocus(Qt::MouseFocusReason);
    Form2->SpinEdit1->selectAll();
    QTest::keyClicks(Form2->SpinEdit1, QStringLiteral("7"));
    ASSERT_EQ(Form2->SpinEdit1->text(), QStringLiteral("7"));
    if (!Minimise(Form2))
        GTEST_SKIP() << "this platform does not minimise windows";
    Form1->Precision = 6;
    ChooseInMainWindow(Form1->N4, Form2);
    EXPECT_TRUE(ShownInFront(Form2));
    EXPECT_TRUE(WaitFor([] { return Form2->SpinEdit1->text() == QStringLiteral("6"); }))
        << Form2->SpinEdit1->text().toStdString();
}

TEST_F(WindowManagerTest, TheErrorBoxNeverStaysMinimised)
{
    Form1->Edit1->setText(QStringLiteral("100"));
    Form1->Edit2->setText(QStringLiteral("3E4929"));
    ASSERT_TRUE(WaitFor([] { return ErrorBox() != nullptr && ErrorBox()->isVisible(); }));
    QPointer<QMessageBox> box = ErrorBox();
    box->showMinimized();
    Wait(300);
    EXPECT_TRUE(WaitFor([&] { return box && box->isVisible() && !box->isMinimized(); }, 3000));
    if (OnX11())
        EXPECT_TRUE(WaitFor([&] { return box && box->isActiveWindow(); }, 3000));
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(WaitFor([] { return ErrorBox() == nullptr; }));
}

} // namespace
