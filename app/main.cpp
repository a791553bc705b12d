// Start-up: the application, its title, the three windows in order, the loop.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "display.h"
#include "pictures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using toolkit::Application;

namespace {

const char kHelp[] =
    "Usage: wilks-calculator [--help] [--version]\n"
    "\n"
    "The most precise Wilks score calculator (Самый точный калькулятор Вилкса), a desktop\n"
    "window: pick the lifter's sex, type the body weight and the total in kilograms, and\n"
    "read the score. It needs a display (the environment's DISPLAY).\n"
    "\n"
    "Options:\n"
    "  --help, -h      show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when the main window was closed (or for --help and --version); 1 when\n"
    "no display could be used or the windows could not be created.\n";

// --help and --version are answered on standard output without a window or a display.
// Returns the exit status, or -1 when the window is to be opened.
int AnswerOptions(int argc, char** argv)
{
    const char* text = nullptr;
    for (int i = 1; i < argc && text == nullptr; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            text = kHelp;
        else if (std::strcmp(argv[i], "--version") == 0)
            text = "wilks-calculator " WILKS_VERSION "\n";
    }
    if (text == nullptr)
        return -1;
    const bool written = std::fputs(text, stdout) >= 0;
    if (std::fclose(stdout) == 0 && written)
        return 0;
    std::fprintf(stderr, "wilks-calculator: standard output: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = AnswerOptions(argc, argv); status >= 0)
        return status;
    if (!toolkit::CheckDisplay())
        return 1;
    toolkit::PlatformStart start;
    toolkit::TApplication app(argc, argv);
    start.Succeeded();
    Application->Initialize();
    Application->Title = QStringLiteral("Wilks calculator v.1.0");
    Application->setWindowIcon(LifterIcon());
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    return Application->Run();
}
