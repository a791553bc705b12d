// A start with every monitor off: an error box that cannot reach a screen must not silence
// the boxes after it, and the windows go to their places once a monitor is switched on.
// A binary of its own: the monitor is switched off before the application starts (Qt then
// has a stand-in screen of no size). Only on an X server with RandR outputs (scripts/test.sh
// runs it under Xvfb); elsewhere it skips.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "scaling.h"
#include "x11.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

using toolkit::Application;

namespace {

// The first connected RandR output ("screen" on Xvfb), or none.
std::string ConnectedOutput()
{
    std::string output;
    if (FILE* query = popen("xrandr --query 2>/dev/null", "r")) {
        char line[512];
        while (output.empty() && std::fgets(line, sizeof line, query) != nullptr) {
            const std::string text = line;
            const auto space = text.find(' ');
            if (space != std::string::npos && text.compare(space, 11, " connected ") == 0)
                output = text.substr(0, space);
        }
        pclose(query);
    }
    return output;
}

std::string output; // switched off for the whole run, on again at its end

void SwitchOutput(bool on)
{
    const std::string command = "xrandr --output " + output + (on ? " --auto" : " --off") + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
}

template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds && !condition(); waited += 10)
        QTest::qWait(10);
    return condition();
}

bool Exposed(QWidget* window) { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); }

TEST(NoScreen, TheErrorBoxAndTheWindowsReachTheScreenOnceAMonitorIsOn)
{
    if (output.empty())
        GTEST_SKIP() << "needs an X server with a RandR output to switch off";
    ASSERT_TRUE(QGuiApplication::primaryScreen() == nullptr || QGuiApplication::primaryScreen()->geometry().isEmpty())
        << "started with the monitor off";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Form1->show();
    QTest::qWait(300);

    Form1->Edit1->setText(QStringLiteral("82.5"));
    Form1->Edit2->setText(QStringLiteral("600"));
    ASSERT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401.9439"); }));
    Form1->Edit2->setText(QStringLiteral("1e4930"));
    ASSERT_TRUE(WaitFor([] { return Application->ErrorBox() != nullptr && Application->ErrorBox()->isVisible(); }));
    QPointer<QMessageBox> first = Application->ErrorBox();
    QTest::qWait(300);
    // The recalculation goes on meanwhile.
    Form1->Edit2->setText(QStringLiteral("600.0"));
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("401.9439"); }));
    // A box that never reached a screen gives way to the next failure's.
    Form1->Edit2->setText(QStringLiteral("2e4930"));
    EXPECT_TRUE(WaitFor([&] { return Application->ErrorBox() != nullptr && Application->ErrorBox() != first; }))
        << "the second failure's box was dropped";
    EXPECT_TRUE(WaitFor([&] { return first == nullptr; })) << "the unseen box is gone";

    SwitchOutput(true);
    ASSERT_TRUE(WaitFor([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr && !screen->geometry().isEmpty();
    }));
    EXPECT_TRUE(WaitFor([] { return Application->ErrorBox() != nullptr && Exposed(Application->ErrorBox()); }, 5000))
        << "the box is shown once there is a screen";
    // The main window at its designed place, or as near as the screen allows.
    const auto placed = [] {
        const QRect frame = toolkit::x11::FrameGeometry(Form1);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect logical = screen->availableGeometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect available(qRound(logical.x() * ratio), qRound(logical.y() * ratio),
                              qRound(logical.width() * ratio), qRound(logical.height() * ratio));
        return !frame.isEmpty() &&
               frame.topLeft() == toolkit::FitOnScreen(QRect(QPoint(445, 384), frame.size()), available);
    };
    EXPECT_TRUE(WaitFor(placed)) << toolkit::x11::FrameGeometry(Form1).x() << ","
                                 << toolkit::x11::FrameGeometry(Form1).y();

    // Closed, and the next failure has a box of its own, on the screen.
    if (QMessageBox* box = Application->ErrorBox())
        box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(WaitFor([] { return Application->ErrorBox() == nullptr; }));
    Form1->Edit2->setText(QStringLiteral("3e4930"));
    EXPECT_TRUE(WaitFor([] { return Application->ErrorBox() != nullptr && Exposed(Application->ErrorBox()); }));
    if (QMessageBox* box = Application->ErrorBox())
        box->button(QMessageBox::Ok)->click();
    Application->DestroyForms();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        output = ConnectedOutput();
    if (!output.empty())
        SwitchOutput(false);
    int code = 0;
    {
        toolkit::TApplication app(argc, argv);
        app.Initialize();
        app.Title = QStringLiteral("Wilks calculator v.1.0");
        code = RUN_ALL_TESTS();
    }
    if (!output.empty())
        SwitchOutput(true);
    return code;
}
