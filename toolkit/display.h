// Before the application object exists: whether the program has a display to open, and a
// platform that fails to start ends it with one line instead of Qt's abort.
#pragma once

namespace toolkit {

// When every display Qt would try is unusable (no X server answers at DISPLAY, no Wayland
// compositor at WAYLAND_DISPLAY, as QT_QPA_PLATFORM names them or, unnamed, as Qt picks
// them), one line on stderr says so and how to run the program without a desktop; false
// then. A platform other than those two is left to Qt (and to PlatformStart).
bool CheckDisplay();

// While it lives, Qt's messages are held back, and a fatal one (a platform that cannot
// start: a Wayland socket that answers with no Wayland plugin installed, eglfs without a
// screen, a misspelt QT_QPA_PLATFORM) ends the program with the same one line and code 1
// instead of Qt's text and an abort. Succeeded() passes the held messages on as Qt would
// have printed them.
class PlatformStart {
public:
    PlatformStart();
    ~PlatformStart();
    void Succeeded();

    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

private:
    bool holding_ = true;
};

} // namespace toolkit
