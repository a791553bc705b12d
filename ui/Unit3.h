// The About window.
#pragma once

#include "form.h"

class TForm3 : public toolkit::TForm {
    Q_OBJECT
public:
    TForm3();
};

extern TForm3* Form3;
