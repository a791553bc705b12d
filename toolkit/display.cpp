#include "display.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace toolkit {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool XServerAnswers()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

// Where libwayland-client looks: WAYLAND_DISPLAY as a path, or a name (wayland-0 when
// unset) in XDG_RUNTIME_DIR.
std::string WaylandSocket()
{
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    if (name[0] == '/')
        return name;
    const std::string dir = Environment("XDG_RUNTIME_DIR");
    return dir.empty() ? std::string() : dir + "/" + name;
}

bool WaylandAnswers()
{
    if (!Environment("WAYLAND_SOCKET").empty())
        return true; // a connection handed over by the compositor: nothing to look for
    const std::string path = WaylandSocket();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// Why no display could be opened, as one line: each display tried, and what became of it.
void ReportNoDisplay(bool x11, bool wayland, bool other)
{
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    if (x11) {
        const std::string display = Environment("DISPLAY");
        if (display.empty())
            add("DISPLAY is not set");
        else
            add("the display \"" + display + "\" " + (XServerAnswers() ? "cannot be used" : "cannot be opened"));
    }
    if (wayland) {
        const std::string name = Environment("WAYLAND_DISPLAY").empty() ? "wayland-0" : Environment("WAYLAND_DISPLAY");
        add("the Wayland display \"" + name + "\" " + (WaylandAnswers() ? "cannot be used" : "does not answer"));
    }
    if (other)
        add("the platform \"" + Environment("QT_QPA_PLATFORM") + "\" cannot start");
    std::fprintf(stderr,
                 "wilks-calculator: no display can be opened (%s); run it on a desktop, or without one as: "
                 "xvfb-run wilks-calculator\n",
                 reasons.c_str());
    std::fflush(stderr);
}

// Which of the two display servers Qt would try: as QT_QPA_PLATFORM names them ("wayland;xcb"
// tries both in turn), or, unnamed, Wayland in a Wayland session and X11 always.
struct Candidates {
    bool x11 = false, wayland = false, other = false;
};

Candidates PlatformsQtTries()
{
    Candidates c;
    const QString named = QString::fromLocal8Bit(Environment("QT_QPA_PLATFORM").c_str());
    if (named.isEmpty()) {
        c.x11 = true;
        c.wayland = !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
        return c;
    }
    for (const QString& entry : named.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed(); // "xcb:option=..."
        if (name == QLatin1String("xcb"))
            c.x11 = true;
        else if (name.startsWith(QLatin1String("wayland")))
            c.wayland = true;
        else
            c.other = true;
    }
    return c;
}

QtMessageHandler previousHandler = nullptr;

struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category; // the names Qt hands over live as long as the program
    QString text;
};
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const Candidates c = PlatformsQtTries();
        ReportNoDisplay(c.x11, c.wayland, c.other);
        std::_Exit(1); // in the midst of Qt's start: nothing else to end

    }
    heldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

bool CheckDisplay()
{
    const Candidates c = PlatformsQtTries();
    if (c.other || (c.x11 && XServerAnswers()) || (c.wayland && WaylandAnswers()))
        return true;
    ReportNoDisplay(c.x11, c.wayland, false);
    return false;
}

PlatformStart::PlatformStart() { previousHandler = qInstallMessageHandler(HoldMessage); }

PlatformStart::~PlatformStart() { Succeeded(); }

void PlatformStart::Succeeded()
{
    if (!holding_)
        return;
    holding_ = false;
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> held;
    held.swap(heldMessages);
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}

} // namespace toolkit
