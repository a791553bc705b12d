#include "fixture.h"

#include "scaling.h"

#include <QApplication>
#include <QScreen>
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

void WindowTest::ExpectPlacedAt(QWidget* window, QPoint designed)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    const auto device = [ratio](QRect r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                     qRound(r.height() * ratio));
    };
    // The window manager frames the window a moment after it is shown.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        WaitFor([window] { return window->frameGeometry() != window->geometry(); }, 1000);
        Wait(50);
    }
    const QRect frame = device(window->frameGeometry());
    const QRect available = device(screen->availableGeometry());
    const QPoint expected = toolkit::FitOnScreen(QRect(designed, frame.size()), available);
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_LE(std::abs(frame.x() - expected.x()), 1) << frame.x() << " " << expected.x();
    EXPECT_LE(std::abs(frame.y() - expected.y()), 1) << frame.y() << " " << expected.y();
    EXPECT_TRUE(available.adjusted(-1, -1, 1, 1).contains(frame)) << "wholly on the screen";
}
