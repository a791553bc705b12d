#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "instruments.h"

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

    // An overflow leaves as EOverflow, to the error box: "Floating point overflow.". The
    // display keeps what the previous tick wrote.
    const wilks::Recalculation r = wilks::Recalculate(inputs.sex, bodyWeightUtf8_.Of(inputs.bodyWeight),
                                                      totalUtf8_.Of(inputs.total), inputs.precision,
                                                      inputs.separator);
    const QString score = QString::fromStdString(r.scoreText);
    if (Edit3->text() != score)
        Edit3->setText(score);
    StatusBar1->SetSimpleText(QString::fromUtf8(r.statusText.data(), static_cast<qsizetype>(r.statusText.size())));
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

namespace {

void ShowWindow(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void TForm1::N4Click() { ShowWindow(Form2); }

void TForm1::N5Click() { ShowWindow(Form3); }
