#include "application.h"

#include "form.h"
#include "instruments.h"
#include "style.h"
#include "x11.h"

#include "errors.h"
#include "separator.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWindow>
#include <QMessageBox>
#include <QSpacerItem>
#include <QGridLayout>
#include <QScreen>
#include <QTimer>

namespace toolkit {

TApplication* Application = nullptr;

bool testing::refuseTimers = false;
int testing::beeps = 0;

void Beep()
{
    ++testing::beeps;
    QApplication::beep();
}

void StartTimer(QTimer* timer)
{
    if (!testing::refuseTimers)
        timer->start();
    if (!timer->isActive())
        throw wilks::Exception("Not enough timers available");
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    setApplicationName(QStringLiteral("wilks-calculator"));
    setDesktopFileName(QStringLiteral("wilks-calculator"));
    // The drop-down's type-ahead: a prefix starts afresh after 500 ms.
    setKeyboardInputInterval(500);
    // Qt's own texts (the edit fields' context menus) are Russian like ours, whatever the locale.
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    connect(this, &QGuiApplication::focusWindowChanged, this, &TApplication::OnFocusWindowChanged);
    // A monitor switched on (or the first one after a start with none): Qt announces the new
    // screen before it drops its stand-in for none, so the windows are seen to once that is done.
    connect(this, &QGuiApplication::screenAdded, this,
            [this] { QTimer::singleShot(0, this, &TApplication::OnScreensChanged); });
    connect(this, &QGuiApplication::primaryScreenChanged, this,
            [this] { QTimer::singleShot(0, this, &TApplication::OnScreensChanged); });
    // Where the focus is stays visible whether it came by Tab, a click or the program:
    // styles draw their focus marks only in windows where the keyboard moved it.
    setStyle(new TStyle);
    connect(this, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
        if (now != nullptr)
            now->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    });
}

void TApplication::OnFocusWindowChanged(QWindow* window)
{
    // The focus moves straight from one of our windows to another, and passes through
    // null only when another program takes it: that tells the two kinds of activation apart.
    QWindow* previous = focusWindow_;
    focusWindow_ = window;
    if (window == nullptr || previous == nullptr || previous == window)
        return;
    for (auto& form : forms_)
        if (form->windowHandle() == window)
            Guarded([&] { form->FormActivate(); });
}

namespace {

bool ScreenExists()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && !screen->geometry().isEmpty();
}

} // namespace

void TApplication::OnScreensChanged()
{
    if (!ScreenExists())
        return;
    for (auto& form : forms_)
        form->ScreenAppeared();
    // The window manager could not map a box while no screen existed, and will not do it
    // by itself now: it is shown afresh.
    if (errorBox_ != nullptr && errorBoxWithoutScreen_ && errorBox_->isVisible()) {
        errorBoxWithoutScreen_ = false;
        errorBox_->hide();
        x11::SetTitleBarBoxes(errorBox_, false, false);
        ShowInFront(errorBox_);
    }
}

TApplication::~TApplication()
{
    DestroyForms();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() { RefreshDecimalSeparator(); }

void TApplication::RefreshDecimalSeparator() { decimalSeparator_ = wilks::DecimalSeparatorAfterSettingsChange(); }

bool TApplication::event(QEvent* event)
{
    // Linux sends no notice of a changed setting; where the platform does, Qt turns it
    // into this event (and tests send it the same way).
    if (event->type() == QEvent::LocaleChange)
        RefreshDecimalSeparator();
    return QApplication::event(event);
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    if (mainForm_ == nullptr)
        mainForm_ = form.get();
    else
        form->setAttribute(Qt::WA_QuitOnClose, false); // only the main form ends the program
    forms_.push_back(std::move(form));
}

void TApplication::DestroyForms()
{
    for (auto& form : forms_)
        form->hide();
    while (!forms_.empty())
        forms_.pop_back(); // the last created first
    mainForm_ = nullptr;
}

int TApplication::Run()
{
    if (failed_ || mainForm_ == nullptr)
        return 1;
    // The program's single taskbar entry reads the application title, not the caption.
    mainForm_->winId();
    x11::SetIconName(mainForm_, Title);
    mainForm_->show();
    const int code = exec();
    instruments::ReportTickStatistics();
    DestroyForms();
    return failed_ ? 1 : code;
}

namespace {

// A failure's message as a box shows it, with its closing full stop.
QString ShownMessage(const std::exception& e) { return QString::fromUtf8(wilks::WithClosingFullStop(e.what())); }

} // namespace

namespace {

// The application-wide error box. It blocks the program's windows, so it never stays
// minimised: a window manager that minimises it gets it back at once.
class ErrorMessageBox : public QMessageBox {
public:
    ErrorMessageBox(const QString& caption, const QString& text)
        : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok)
    {
        setObjectName(QStringLiteral("ErrorBox"));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        // As wide as its caption needs, as system message boxes are: a window manager cuts a
        // caption short in a narrow box ("Wilks c… v.1.0"). Title-bar fonts are bold in most
        // themes; the allowance is for the title bar's icon and buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            QFont titleFont = font();
            titleFont.setBold(true);
            const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarAllowance;
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                          1, grid->columnCount());
        }
    }

    static constexpr int kTitleBarAllowance = 120;

protected:
    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, [this] { ShowInFront(this); });
    }
};

} // namespace

void TApplication::ShowException(const std::exception& e)
{
    if (errorBox_ != nullptr) {
        if (!errorBoxWithoutScreen_)
            return; // one box at a time
        // The open box never reached a screen: this failure's box takes its place.
        QMessageBox* unseen = errorBox_;
        errorBox_ = nullptr;
        unseen->hide();
        unseen->deleteLater();
    }
    auto* box = new ErrorMessageBox(Title, ShownMessage(e));
    errorBox_ = box;
    connect(box, &QDialog::finished, this, [this, box] {
        if (errorBox_ == box) {
            errorBox_ = nullptr;
            errorBoxWithoutScreen_ = false;
        }
        box->deleteLater();
    });
    // Opened from the loop, with no loop of its own: the failing handler (a tick, say)
    // returns at once, and the ticks go on whether or not the box ever reaches a screen.
    // Only one box is open; later failures are dropped until it is closed.
    QTimer::singleShot(0, box, [this, box] {
        if (errorBox_ != box)
            return; // closed before it was shown
        box->winId();
        x11::SetTitleBarBoxes(box, false, false);
        errorBoxWithoutScreen_ = !ScreenExists();
        box->show();
    });
}

void TApplication::Failed(const std::exception* e, bool creating)
{
    const wilks::Exception unknown("Unknown failure");
    if (e == nullptr)
        e = &unknown;
    if (!creating) {
        ShowException(*e);
        return;
    }
    // A failed start: no window is shown, the process ends with 1.
    failed_ = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), ShownMessage(*e), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ApplicationErrorBox"));
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    if (!instruments::kFirstPaintReport || firstPaintReported_) {
        bool result = false;
        Guarded([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
    // The main window's first paint ends with the outermost event during which it painted.
    if (event->type() == QEvent::Paint && mainForm_ != nullptr && receiver->isWidgetType() &&
        (receiver == mainForm_ || mainForm_->isAncestorOf(static_cast<QWidget*>(receiver))))
        firstPaintSeen_ = true;
    ++notifyDepth_;
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    if (--notifyDepth_ == 0 && firstPaintSeen_) {
        firstPaintReported_ = true;
        instruments::ReportFirstPaint();
    }
    return result;
}

} // namespace toolkit
