#include "Unit3.h"

#include "application.h"
#include "pictures.h"

using toolkit::Application;

TForm3* Form3 = nullptr;

TForm3::TForm3()
{
    setupUi(this);
    setObjectName(QStringLiteral("Form3"));
    Label5->setText(QStringLiteral("Версия " WILKS_VERSION)); // the project's version
    secondary_ = true;
    connect(Button1, &QPushButton::clicked, this, Application->Handler(this, &TForm3::Button1Click));
    Button1->setFocus();
    LoadLayout({494, 231}, {360, 450}, Border::SystemMenuOnly);
}

// The picture is a drawing, so it is drawn at the window's scale rather than clipped.
void TForm3::FormCreate() { Image1->SetPicture(LifterPicture(FormScaling()(230))); }

// "Закрыть" is the only control that takes the focus: it has it whenever the window is active.
void TForm3::FormActivate() { Button1->setFocus(Qt::ActiveWindowFocusReason); }

void TForm3::Button1Click() { close(); }
