// The main window: sex, body weight and total in, the score and a status out, every 10 ms.
#pragma once

#include "form.h"
#include "ui_Unit1.h"

#include <QString>
#include <QTimer>

#include <optional>

class TForm1 : public toolkit::TForm, public Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();

    QTimer* Timer1;
    int Precision = 0; // digits after the separator in the score: 0 to 10

    void N2Click();
    void Timer1Timer();
    void N4Click();
    void N5Click();

protected:
    void FormCreate() override;

private:
    // The inputs whose total overflowed, reported once; reported again only after an input
    // (or the separator) changes, so that the box does not come back every 10 ms.
    struct Inputs {
        int sex;
        QString bodyWeight, total;
        char separator;
        bool operator==(const Inputs& o) const
        {
            return sex == o.sex && separator == o.separator && bodyWeight == o.bodyWeight && total == o.total;
        }
    };
    std::optional<Inputs> reportedOverflow_;
};

extern TForm1* Form1;
