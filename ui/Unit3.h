// The About window: the lifter, the heading, the version, the credits, an address.
#pragma once

#include "form.h"
// The controls of the layout, named here as well as by uic's header, so that moc reads the
// same headers whether or not uic has written its header yet (a parallel build races).
#include "controls.h"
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
