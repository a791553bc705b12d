#include "fixture.h"

#include "scaling.h"
#include "x11.h"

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
        const int left = qRound(r.x() * ratio), top = qRound(r.y() * ratio);
        return QRect(left, top, qRound((r.x() + r.width()) * ratio) - left, qRound((r.y() + r.height()) * ratio) - top);
    };
    const QRect available = device(screen->availableGeometry());
    // On X11 the frame as the window manager has placed it, read in device pixels: Qt's
    // logical coordinates name only four device pixels in five at 1.25 times.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto frame = [&] { return x11 ? toolkit::x11::FrameGeometry(window) : device(window->frameGeometry()); };
    const auto expected = [&] { return toolkit::FitOnScreen(QRect(designed, frame().size()), available); };
    // The window manager frames the window a moment after it is shown, and the program
    // places the frame then.
    if (x11)
        WaitFor([&] { return !frame().isEmpty() && frame().topLeft() == expected(); }, 2000);
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_FALSE(frame().isEmpty());
    const QPoint at = frame().topLeft(), wanted = expected();
    EXPECT_EQ(at, wanted) << "at " << at.x() << "," << at.y() << ", not " << wanted.x() << "," << wanted.y()
                          << ": the designed place, or the nearest where the frame fits";
    EXPECT_TRUE(available.contains(frame())) << "wholly on the screen";
}
