#include "Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("О программе"));
    setCentralWidget(new QWidget(this));
    secondary_ = true;
    LoadLayout({494, 231}, {360, 450}, Border::SystemMenuOnly);
}
