#include "form.h"

#include "application.h"
#include "controls.h"
#include "x11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace toolkit {

QFont FormFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    return font;
}

void ShowInFront(QWidget* window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized); // maps it again
    window->show();
    window->raise();
    window->activateWindow(); // on an unmapped window Qt defers this until it is mapped
}

TForm::TForm(QWidget* parent) : QMainWindow(parent) { setAttribute(Qt::WA_DeleteOnClose, false); }

void TForm::LoadLayout(QSize designedClient, QPoint position, Border border)
{
    designedClient_ = designedClient;
    border_ = border;
    position_ = position;
    layoutPending_ = true;
    if (!secondary_)
        ApplyLayout();
}

const Scaling& TForm::FormScaling()
{
    if (layoutPending_)
        ApplyLayout();
    return scaling_;
}

void TForm::ApplyLayout()
{
    layoutPending_ = false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    // Text heights to the nearest pixel (QFontMetrics::height() rounds ascent and descent
    // apart, which makes DejaVu Sans 11 high at 10 px where it is 11.64). A scalable font's
    // height grows in proportion, so the one size the window uses is measured, no other.
    const int fontPixels = FontPixelsFor(dpi);
    const double heightPerPixel = QFontMetricsF(FormFont(fontPixels)).height() / fontPixels;
    scaling_ = ScalingFor(dpi, [heightPerPixel](int pixels) { return qRound(pixels * heightPerPixel); });

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border_ == Border::Sizeable)
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setFont(FormFont(scaling_.fontPixels));
    // The menu bar is in the system's menu font, like its drop-downs (windows of their own,
    // which the window font does not reach), not in the window font.
    if (QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget()))
        bar->setFont(QApplication::font("QMenu"));
    setPalette(QGuiApplication::palette()); // button face behind, window text in front
    ScaleChildren();
    if (auto* bar = findChild<TStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->setFont(QApplication::font("QStatusBar")); // the system's status-bar font
        // The designed height, or the font's line where the system's font is taller.
        bar->setFixedHeight(std::max(scaling_(TStatusBar::kDesignedHeight), QFontMetrics(bar->font()).height()));
    }
    FixSize();
    PlaceOnScreen();
    FormCreate();
}

void TForm::ScaleChildren()
{
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->parentWidget() != centralWidget() || child->isWindow())
            continue; // only the designed controls: the client area's own children
        // Edges are scaled, not sizes, so that controls flush with each other or with the
        // client area's edges stay flush after rounding.
        child->setGeometry(scaling_(child->geometry()));
        // A control with a font of its own has it in design points (at 120 ppi): its pixel
        // height there, scaled like everything else.
        if (child->testAttribute(Qt::WA_SetFont) && child->font().pointSizeF() > 0) {
            QFont font = child->font();
            font.setFamilies(FormFont(1).families());
            font.setPixelSize(scaling_(qRound(font.pointSizeF() * kDesignDpi / 72.0)));
            child->setFont(font);
        }
        if (auto* label = qobject_cast<TLabel*>(child))
            label->AutoSize(); // labels size themselves to their text in their final font
        if (auto* box = qobject_cast<TComboBox*>(child))
            box->setItemHeight(scaling_(box->ItemHeight())); // a designed size like any other
    }
    // Labels are drawn on the window itself, under every other control; among themselves
    // the later covers the earlier.
    const QList<TLabel*> labels = centralWidget()->findChildren<TLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // A control laid over the start of a label would hide its first letter (DejaVu's have
    // no left bearing): the label keeps its place and its text starts one pixel clear of it.
    for (TLabel* label : labels) {
        int indent = 0;
        for (QWidget* control : centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (qobject_cast<TLabel*>(control) == nullptr && control->x() <= label->x() &&
                control->geometry().intersects(label->geometry()))
                indent = qMax(indent, control->geometry().right() + 2 - label->x());
        if (indent > 0) {
            label->setContentsMargins(indent, 0, 0, 0);
            label->AutoSize();
        }
    }
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        (*it)->lower();
}

QSize TForm::DesignedSize() const
{
    int height = scaling_(designedClient_.height());
    if (QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget()))
        height += bar->sizeHint().height();
    return {scaling_(designedClient_.width()), height};
}

void TForm::FixSize()
{
    const QSize size = DesignedSize();
    if (border_ == Border::SystemMenuOnly) {
        setFixedSize(size);
        return;
    }
    // The main window keeps its designed size, yet window managers maximise only a window
    // they may resize (openbox among them): so it may be made larger, and outside the
    // maximised state any other size springs back (resizeEvent).
    setMinimumSize(size);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    QueueSpringBack();
}

void TForm::QueueSpringBack()
{
    if (border_ != Border::Sizeable || designedClient_.isEmpty())
        return;
    // After the sizes and states have settled: while a window manager maximises or
    // restores the window, its new size may come before its new state, and a size asked
    // for in between would undo the maximising. Only the size is asked for: the place
    // stays where the user put it.
    if (springBack_ == nullptr) {
        springBack_ = new QTimer(this);
        springBack_->setSingleShot(true);
        springBack_->setInterval(300);
        connect(springBack_, &QTimer::timeout, this, [this] {
            // Qt's state can miss a maximising by the window manager: its own word counts too.
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
                !x11::MaximisedByWindowManager(this) && size() != DesignedSize() &&
                !x11::ResizeInPlace(this, DesignedSize()))
                resize(DesignedSize());
        });
    }
    springBack_->start();
}

namespace {

// Qt's logical pixels and the screen's device pixels (1.25 of them each at 120 dpi): Qt
// keeps a screen's top-left corner in device pixels and scales everything else from there.
QPoint ScreenOrigin(const QScreen* screen) { return screen != nullptr ? screen->geometry().topLeft() : QPoint(); }

QRect ToDevice(const QRect& logical, const QScreen* screen)
{
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = ScreenOrigin(screen);
    const auto x = [&](int v) { return origin.x() + qRound((v - origin.x()) * ratio); };
    const auto y = [&](int v) { return origin.y() + qRound((v - origin.y()) * ratio); };
    const int left = x(logical.x()), top = y(logical.y());
    return {left, top, x(logical.x() + logical.width()) - left, y(logical.y() + logical.height()) - top};
}

// The logical point Qt turns into this device point: at 1.25 one device pixel in five has
// none, and then the nearest (the window manager's frame, once there, is placed exactly).
QPoint ToLogical(QPoint device, const QScreen* screen)
{
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = ScreenOrigin(screen);
    const auto one = [ratio](int value, int from) {
        const int guess = from + qRound((value - from) / ratio);
        for (int candidate : {guess, guess - 1, guess + 1})
            if (from + qRound((candidate - from) * ratio) == value)
                return candidate;
        return guess;
    };
    return {one(device.x(), origin.x()), one(device.y(), origin.y())};
}

// A screen to place windows on. With every monitor off, Qt on X11 keeps a stand-in screen
// of no size: a window fitted to it would go to 0,0.
const QScreen* UsableScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && !screen->geometry().isEmpty() ? screen : nullptr;
}

// The frame's widths in device pixels: as the window manager gives them, or Qt's.
QMargins DeviceFrameMargins(QWidget* window, const QScreen* screen)
{
    const QMargins extents = x11::FrameExtents(window);
    if (!extents.isNull())
        return extents;
    const QRect frame = ToDevice(window->frameGeometry(), screen), client = ToDevice(window->geometry(), screen);
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

// The designed position is in screen pixels and is not scaled; every sum here is in device
// pixels too, and the one rounding is the last step to Qt's logical pixels (none at all
// on X11 once the window is framed).
void TForm::PlaceOnScreen()
{
    const QScreen* screen = UsableScreen();
    placedWithoutScreen_ = screen == nullptr;
    if (screen == nullptr) { // at its designed place for now, and again once a screen appears
        move(ToLogical(position_, QGuiApplication::primaryScreen()));
        return;
    }
    // The frame's size: this window's own once it has been framed, until then the main
    // window's borders, which the window manager draws alike.
    QMargins margins = DeviceFrameMargins(this, screen);
    if (margins.isNull() && Application != nullptr && Application->MainForm() != nullptr)
        margins = DeviceFrameMargins(Application->MainForm(), screen);
    const QRect frame(position_, ToDevice(QRect(QPoint(), size()), screen).size().grownBy(margins));
    move(ToLogical(FitOnScreen(frame, ToDevice(screen->availableGeometry(), screen)), screen));
}

void TForm::KeepOnScreen()
{
    const QScreen* screen = UsableScreen();
    if (screen == nullptr)
        return;
    // From the designed place with the frame as it now is: the fewest pixels off that place.
    QRect frame = x11::FrameGeometry(this);
    if (frame.isEmpty()) {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return; // not framed yet: moveEvent comes back here
        frame = ToDevice(frameGeometry(), screen);
    }
    const QPoint fit = FitOnScreen(QRect(position_, frame.size()), ToDevice(screen->availableGeometry(), screen));
    if (fit != frame.topLeft() && !x11::MoveFrame(this, fit))
        move(ToLogical(fit, screen));
}

void TForm::ScreenAppeared()
{
    if (!placedWithoutScreen_ || UsableScreen() == nullptr)
        return;
    placedWithoutScreen_ = false;
    if (isVisible() && !x11::FrameGeometry(this).isEmpty())
        KeepOnScreen(); // framed where the window manager could put it: 0,0, say
    else
        PlaceOnScreen();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A screen too small for the window at its designed place: once the window manager has
    // put its frame round it, the whole frame is brought onto the screen.
    if (placing_ && frameGeometry() != geometry()) {
        placing_ = false; // framed: from now on the place is the user's
        KeepOnScreen();
    }
}

void TForm::setVisible(bool visible)
{
    if (visible && layoutPending_)
        ApplyLayout();
    if (visible && !isVisible()) {
        winId(); // the native window must exist to carry the hints
        // The close box only, for a secondary window, through the Motif hints. Its type stays
        // "normal": a dialog without a parent window is kept above the whole program by
        // window managers (openbox among them), so the main window could no longer cover it.
        const bool sizeable = border_ == Border::Sizeable;
        x11::SetTitleBarBoxes(this, sizeable, sizeable);
        if (Application != nullptr && this != Application->MainForm())
            x11::SkipTaskbar(this);
    }
    const bool firstShow = visible && !isVisible() && !shownBefore_;
    QMainWindow::setVisible(visible);
    if (firstShow) {
        shownBefore_ = true;
        placing_ = true;
        KeepOnScreen();
        QTimer::singleShot(1500, this, [this] { placing_ = false; });
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (secondary_) {
        hide();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closing the main form by any means ends the loop at once, whatever else is open.
    if (event->isAccepted() && Application != nullptr && this == Application->MainForm())
        QCoreApplication::exit(0);
}

void TForm::changeEvent(QEvent* event)
{
    // Maximised, the window fills the screen and the status bar follows the bottom edge,
    // every other control keeping its place; restored, it has its designed size again.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        QueueSpringBack();
}

} // namespace toolkit
