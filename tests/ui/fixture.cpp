#include "fixture.h"

#include <QApplication>
#include <QTest>

using toolkit::Application;

void WindowTest::SetUp()
{
    qputenv("LC_ALL", "C");
    QCoreApplication::sendEvent(Application, new QEvent(QEvent::LocaleChange));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    ASSERT_NE(Form1, nullptr);
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    // A modal box still open after 5 s fails the test instead of hanging it.
    watchdog_.setInterval(100);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        modalTicks_ = modal ? modalTicks_ + 1 : 0;
        if (modalTicks_ > 50) {
            ADD_FAILURE() << "a modal box stayed open: " << modal->objectName().toStdString();
            modal->close();
        }
    });
    watchdog_.start();
}

void WindowTest::TearDown()
{
    watchdog_.stop();
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}

void WindowTest::Wait(int milliseconds) { QTest::qWait(milliseconds); }

QMessageBox* WindowTest::ErrorBox() { return Application->ErrorBox(); }

void WindowTest::CloseErrorBoxSoon(int afterMilliseconds)
{
    QTimer::singleShot(afterMilliseconds, [] {
        if (QMessageBox* box = Application->ErrorBox())
            box->button(QMessageBox::Ok)->click();
    });
}

void WindowTest::ChooseInMainWindow(QAction* command, QWidget* window)
{
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    command->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}
