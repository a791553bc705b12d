// A failure while the windows are created: "Application Error", no window, exit code 1.
// A binary of its own, since a failed start leaves its application object failed.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"

#include <gtest/gtest.h>

#include <QMessageBox>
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
