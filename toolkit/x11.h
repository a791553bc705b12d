// The window hints Qt does not set on X11.
#pragma once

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

// The name taskbars and minimised windows show (WM_ICON_NAME, _NET_WM_ICON_NAME).
void SetIconName(QWidget* window, const QString& name);

} // namespace toolkit::x11
