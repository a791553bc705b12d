// The About window: the lifter, the heading, the version, the credits, an address.
#pragma once

#include "form.h"
#include "ui_Unit3.h"

class TForm3 : public toolkit::TForm, public Ui::TForm3 {
    Q_OBJECT
public:
    TForm3();

    void Button1Click();

protected:
    void FormCreate() override;
    void FormActivate() override;
};

extern TForm3* Form3;
