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
    Timer1->start();
    if (!Timer1->isActive())
        throw wilks::Exception("Not enough timers available");

    connect(N2, &QAction::triggered, this, Application->Handler(this, &TForm1::N2Click));
    connect(N4, &QAction::triggered, this, Application->Handler(this, &TForm1::N4Click));
    connect(N5, &QAction::triggered, this, Application->Handler(this, &TForm1::N5Click));
    LoadLayout({433, 87}, {445, 384}, Border::Sizeable);
}

void TForm1::FormCreate() { Precision = 4; }

void TForm1::Timer1Timer()
{
    toolkit::instruments::TickTimer measure;
    Inputs inputs{ComboBox1->currentIndex(), Edit1->text(), Edit2->text(), Application->DecimalSeparator()};
    if (reportedOverflow_ && *reportedOverflow_ == inputs)
        return; // already reported; the display keeps what it showed
    reportedOverflow_.reset();

    const QByteArray bodyWeight = inputs.bodyWeight.toUtf8(), total = inputs.total.toUtf8();
    wilks::Recalculation r;
    try {
        r = wilks::Recalculate(inputs.sex, {bodyWeight.constData(), static_cast<std::size_t>(bodyWeight.size())},
                               {total.constData(), static_cast<std::size_t>(total.size())}, Precision,
                               inputs.separator);
    } catch (const wilks::EOverflow&) {
        reportedOverflow_ = std::move(inputs);
        throw; // to the error box: "Floating point overflow."
    }
    const QString score = QString::fromStdString(r.scoreText);
    if (Edit3->text() != score)
        Edit3->setText(score);
    StatusBar1->SetSimpleText(QString::fromUtf8(r.statusText.data(), static_cast<qsizetype>(r.statusText.size())));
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
