// The window hints Qt does not set on X11.
#pragma once

class QMargins;
class QPoint;
class QRect;
class QSize;
class QWidget;
class QString;

namespace toolkit::x11 {

// _NET_WM_STATE_SKIP_TASKBAR on a window that is about to be shown (openbox drops it on
// hide, so it goes on before every show). Nothing off X11.
void SkipTaskbar(QWidget* window);

// The title bar's boxes and the window manager's actions: move, close, and minimise and
// maximise only when asked (Qt's own hints leave openbox showing every box). Before a show.
void SetTitleBarBoxes(QWidget* window, bool minimize, bool maximize);

// Asks for a new size of the window's client area, in logical pixels, leaving its place
// alone (Qt's resize() also sends a position, which moves a window placed by its frame by
// the frame's width). False off X11.
bool ResizeInPlace(QWidget* window, QSize size);

// Whether the window manager has the window maximised or full-screen, in either
// direction (_NET_WM_STATE): Qt's own window state can miss it. False off X11.
bool MaximisedByWindowManager(QWidget* window);

// The widths of the frame the window manager has put round the window (_NET_FRAME_EXTENTS),
// in device pixels; null before it is framed, and off X11.
QMargins FrameExtents(QWidget* window);

// The window's frame as the window manager has put it round the window, in device pixels
// on the root window (no rounding through Qt's logical pixels); empty before it is framed,
// and off X11.
QRect FrameGeometry(QWidget* window);

// Moves a framed window so that its frame's top-left corner is at `frame`, in device
// pixels, whichever reference point its size hints name. False off X11.
bool MoveFrame(QWidget* window, QPoint frame);

// The name taskbars and minimised windows show (WM_ICON_NAME, _NET_WM_ICON_NAME).
void SetIconName(QWidget* window, const QString& name);

} // namespace toolkit::x11
