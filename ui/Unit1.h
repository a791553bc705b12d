// The main window: sex, body weight and total in, the score and a status out, every 10 ms.
#pragma once

#include "form.h"
// The controls of the layout, named here as well as by uic's header, so that moc reads the
// same headers whether or not uic has written its header yet (a parallel build races).
#include "controls.h"
#include "ui_Unit1.h"

#include <QString>
#include <QTimer>

#include <optional>
#include <string_view>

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
    void ShowResult(const QString& score, const QString& status);

    // A field's text in UTF-8, converted again only when the text changed: the field's
    // string is shared with the copy kept here until it changes, so the same data means
    // the same text (a megabyte is not converted a hundred times a second).
    struct Utf8Text {
        QString text;
        QByteArray utf8;
        std::string_view Of(const QString& now);
    };
    Utf8Text bodyWeightUtf8_, totalUtf8_;

    // What the last tick saw. The recalculation is a function of these alone, so the same
    // inputs leave the display as it is: a tick then costs a few comparisons. An overflow
    // is reported once this way too, and again only after an input changes.
    struct Inputs {
        int sex;
        QString bodyWeight, total;
        int precision;
        char separator;
        bool operator==(const Inputs& o) const;
    };
    std::optional<Inputs> handled_;
};

extern TForm1* Form1;
