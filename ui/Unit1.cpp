#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "instruments.h"

#include "errors.h"
#include "recalculation.h"

using toolkit::Application;

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    // Armed while the layout loads; the first tick comes once the loop runs.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, Application->Handler(this, &TForm1::Timer1Timer));
    toolkit::StartTimer(Timer1);

    connect(N2, &QAction::triggered, this, Application->Handler(this, &TForm1::N2Click));
    connect(N4, &QAction::triggered, this, Application->Handler(this, &TForm1::N4Click));
    connect(N5, &QAction::triggered, this, Application->Handler(this, &TForm1::N5Click));
    LoadLayout({433, 87}, {445, 384}, Border::Sizeable);
}

void TForm1::FormCreate() { Precision = 4; }

void TForm1::Timer1Timer()
{
    toolkit::instruments::TickTimer measure;
    Inputs inputs{ComboBox1->currentIndex(), Edit1->text(), Edit2->text(), Precision, Application->DecimalSeparator()};
    if (handled_ && *handled_ == inputs)
        return;
    handled_ = inputs;

    wilks::Recalculation r;
    try {
        r = wilks::Recalculate(inputs.sex, bodyWeightUtf8_.Of(inputs.bodyWeight), totalUtf8_.Of(inputs.total),
                               inputs.precision, inputs.separator);
    } catch (const wilks::EOverflow& e) {
        // These inputs have no score: the display says so ("Floating point overflow.", as
        // the batch scorer does) rather than keep a score that is not theirs, and the
        // failure still goes on to the error box.
        ShowResult(QString(), QString::fromStdString(wilks::WithClosingFullStop(e.Message())));
        throw;
    }
    ShowResult(QString::fromStdString(r.scoreText),
               QString::fromUtf8(r.statusText.data(), static_cast<qsizetype>(r.statusText.size())));
}

void TForm1::ShowResult(const QString& score, const QString& status)
{
    // Written only when it changes, so that a selection in the field survives the ticks;
    // a new score is shown from its start, not scrolled to its last digits.
    if (Edit3->text() != score) {
        Edit3->setText(score);
        Edit3->setCursorPosition(0);
    }
    StatusBar1->SetSimpleText(status);
}

bool TForm1::Inputs::operator==(const Inputs& o) const
{
    // A field's unchanged text shares its data with the copy kept here.
    const auto same = [](const QString& a, const QString& b) {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    };
    return sex == o.sex && precision == o.precision && separator == o.separator && same(bodyWeight, o.bodyWeight) &&
           same(total, o.total);
}

std::string_view TForm1::Utf8Text::Of(const QString& now)
{
    if (now.constData() != text.constData() || now.size() != text.size()) {
        text = now;
        utf8 = now.toUtf8();
    }
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

void TForm1::N2Click() { close(); }

void TForm1::N4Click() { toolkit::ShowInFront(Form2); }

void TForm1::N5Click() { toolkit::ShowInFront(Form3); }
