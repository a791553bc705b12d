// The precision window: how many digits after the separator the score shows.
#pragma once

#include "form.h"
// The controls of the layout, named here as well as by uic's header, so that moc reads the
// same headers whether or not uic has written its header yet (a parallel build races).
#include "bit_btn.h"
#include "controls.h"
#include "spin_edit.h"
#include "ui_Unit2.h"

class TForm2 : public toolkit::TForm, public Ui::TForm2 {
    Q_OBJECT
public:
    TForm2();

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormActivate() override;
    void showEvent(QShowEvent* event) override;

private:
    bool activatedBefore_ = false;
};

extern TForm2* Form2;
