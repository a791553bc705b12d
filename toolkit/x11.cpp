#include "x11.h"

#include <QGuiApplication>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace toolkit::x11 {

namespace {

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

void SkipTaskbar(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
}

void SetTitleBarBoxes(QWidget* window, bool minimize, bool maximize)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return;
    enum : uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : uint32_t { kResize = 2, kMove = 4, kMinimizeFunction = 8, kMaximizeFunction = 16, kClose = 32 };
    enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16, kMinimizeBox = 32, kMaximizeBox = 64 };
    const uint32_t hints[5] = {
        kFunctions | kDecorations,
        // Maximising needs resizing; the border shows no resize handles all the same.
        kMove | kClose | (minimize ? kMinimizeFunction : 0u) | (maximize ? kMaximizeFunction | kResize : 0u),
        kBorder | kTitle | kMenu | (minimize ? kMinimizeBox : 0u) | (maximize ? kMaximizeBox : 0u),
        0, 0};
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), motif, motif, 32, 5,
                        hints);
    xcb_flush(c);
}

bool ResizeInPlace(QWidget* window, QSize size)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window->windowHandle() == nullptr)
        return false;
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    const uint32_t values[2] = {static_cast<uint32_t>(qRound(size.width() * ratio)),
                                static_cast<uint32_t>(qRound(size.height() * ratio))};
    xcb_configure_window(c, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
    return true;
}

bool MaximisedByWindowManager(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    const xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                 Atom(c, "_NET_WM_STATE_FULLSCREEN")};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr);
    bool maximised = false;
    if (reply != nullptr && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            for (xcb_atom_t atom : wanted)
                maximised |= atoms[i] == atom;
    }
    free(reply);
    return maximised;
}

void SetIconName(QWidget* window, const QString& name)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const QByteArray utf8 = name.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_ICON_NAME"), Atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
    xcb_flush(c);
}

} // namespace toolkit::x11
