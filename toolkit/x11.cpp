#include "x11.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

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

namespace {

// A window property of 32-bit items, or nothing.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                uint32_t count)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

} // namespace

QMargins FrameExtents(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return {};
    const std::vector<uint32_t> extents = Cardinals(c, static_cast<xcb_window_t>(window->winId()),
                                                    Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (extents.size() != 4)
        return {}; // not framed (yet)
    return {int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])}; // given as left, right, top, bottom
}

QRect FrameGeometry(QWidget* window)
{
    const QMargins extents = FrameExtents(window);
    if (extents.isNull())
        return {};
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (geometry == nullptr)
        return {};
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr);
    QRect frame;
    if (place != nullptr)
        frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height).marginsAdded(extents);
    free(place);
    free(geometry);
    return frame;
}

bool MoveFrame(QWidget* window, QPoint frame)
{
    xcb_connection_t* c = Connection();
    const QRect now = FrameGeometry(window);
    if (c == nullptr || now.isEmpty())
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // WM_NORMAL_HINTS: flags first, the window gravity last (ICCCM 4.1.2.3). North-west
    // gravity places the frame's corner at the position asked for; static gravity, the
    // window's own corner (Qt uses either).
    enum : uint32_t { kWinGravityFlag = 1u << 9, kStaticGravity = 10 };
    const std::vector<uint32_t> hints = Cardinals(c, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
    const bool isStatic = hints.size() == 18 && (hints[0] & kWinGravityFlag) && hints[17] == kStaticGravity;
    QPoint position = frame;
    if (isStatic)
        position += QPoint(FrameExtents(window).left(), FrameExtents(window).top());
    const uint32_t values[2] = {static_cast<uint32_t>(position.x()), static_cast<uint32_t>(position.y())};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return true;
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
