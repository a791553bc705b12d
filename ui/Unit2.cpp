#include "Unit2.h"

#include "Unit1.h"
#include "application.h"
#include "controls.h"

#include <QShowEvent>

using toolkit::Application;

TForm2* Form2 = nullptr;

TForm2::TForm2()
{
    setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    secondary_ = true;
    toolkit::LimitPastes(SpinEdit1); // a pasted megabyte would slow every repaint of the box
    toolkit::SteadyCursorForLongText(SpinEdit1);
    connect(BitBtn1, &QPushButton::clicked, this, Application->Handler(this, &TForm2::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application->Handler(this, &TForm2::BitBtn2Click));
    LoadLayout({289, 88}, {399, 406}, Border::SystemMenuOnly);
}

// Each time the window comes to the front from another window of the program: the box
// shows Precision again, and an edit that was not confirmed is gone.
void TForm2::FormActivate()
{
    SpinEdit1->SetValue(Form1->Precision);
    if (!activatedBefore_) {
        activatedBefore_ = true;
        SpinEdit1->setFocus(Qt::ActiveWindowFocusReason);
        SpinEdit1->selectAll();
    }
}

// Shown by the program's own command (the window manager's restore is spontaneous): the
// window is activated next, but its first frame already shows what the activation fills in.
void TForm2::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormActivate();
    TForm::showEvent(event);
}

void TForm2::BitBtn1Click()
{
    // Pressing the button took the focus and the box applied its bounds; a click that
    // came some other way with the focus still in the box applies them here.
    SpinEdit1->ApplyBounds();
    Form1->Precision = qBound(0, SpinEdit1->Value(), 10);
    close();
}

void TForm2::BitBtn2Click() { close(); }
