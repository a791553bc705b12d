// A failure while the windows are created: "Application Error", no window, exit code 1;
// and the program started with no display at all.
// A binary of its own, since a failed start leaves its application object failed.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using toolkit::Application;

TEST(StartFailure, ARefusedTimerEndsTheStartWithApplicationErrorAndCode1)
{
    QString caption, text;
    bool anyFormVisible = true;
    // The box runs its own loop: read it and close it from inside.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            anyFormVisible = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                anyFormVisible |= w != box && w->isVisible();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();

    toolkit::testing::refuseTimers = true;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    toolkit::testing::refuseTimers = false;

    EXPECT_EQ(caption, QStringLiteral("Application Error"));
    EXPECT_EQ(text, QStringLiteral("Not enough timers available."));
    EXPECT_FALSE(anyFormVisible);
    EXPECT_EQ(Form2, nullptr) << "nothing more is created after the failure";
    EXPECT_EQ(Application->Run(), 1);
}

TEST(StartFailure, WithoutADisplayOneLineSaysHowToRunItAndTheCodeIs1)
{
    const struct {
        const char* name;
        const char* platform; // QT_QPA_PLATFORM, or none
        const char* display;  // DISPLAY, or none
        const char* wayland;  // WAYLAND_DISPLAY, or none
    } rows[] = {
        {"no DISPLAY", nullptr, nullptr, nullptr},
        {"a DISPLAY nobody serves", nullptr, ":4077", nullptr},
        {"xcb named, no DISPLAY", "xcb", nullptr, nullptr},
        {"xcb named, an empty DISPLAY", "xcb", "", nullptr},
        // A stale Wayland name made Qt try Wayland, then X11, then abort with code 134.
        {"a WAYLAND_DISPLAY nobody serves, no DISPLAY", nullptr, nullptr, "wayland-9"},
        {"a DISPLAY and a WAYLAND_DISPLAY nobody serves", nullptr, ":4077", "wayland-0"},
        {"wayland named, nobody serves it", "wayland", nullptr, "wayland-9"},
        {"wayland then xcb named, neither served", "wayland;xcb", ":4077", "wayland-9"},
        // A platform that fails inside Qt ends the same way.
        {"a platform Qt does not have", "no-such-platform", nullptr, nullptr},
    };
    // An empty runtime folder: no compositor of the machine's own session is found there.
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        if (row.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(row.platform));
        if (row.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(row.display));
        if (row.wayland)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(row.wayland));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(WILKS_CALCULATOR), {});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not an abort";
        EXPECT_EQ(program.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("display")) && err.contains(QStringLiteral("xvfb-run")))
            << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    toolkit::TApplication app(argc, argv);
    app.Initialize();
    app.Title = QStringLiteral("Wilks calculator v.1.0");
    return RUN_ALL_TESTS();
}
