#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Задайде точность вычислений"));
    setCentralWidget(new QWidget(this));
    secondary_ = true;
    LoadLayout({289, 88}, {399, 406}, Border::SystemMenuOnly);
}
