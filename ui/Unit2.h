// The precision window: how many digits after the separator the score shows.
#pragma once

#include "form.h"

class TForm2 : public toolkit::TForm {
    Q_OBJECT
public:
    TForm2();
};

extern TForm2* Form2;
