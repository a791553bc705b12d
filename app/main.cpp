// Start-up: the application, its title, the three windows in order, the loop.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "display.h"
#include "pictures.h"

using toolkit::Application;

int main(int argc, char** argv)
{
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
