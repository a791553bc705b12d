// A megabyte pasted into a field, and an overflow under a held-down key.
#include "fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <algorithm>

using toolkit::Application;

namespace {

const QString kNotANumber = QStringLiteral("Данные введены не полностью или неверно");

void Paste(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(WindowTest, AMegabytePastedIntoAFieldLeavesTheProgramResponsive)
{
    const QString digits(1 << 20, QLatin1Char('7'));
    const struct {
        QLineEdit* field;
        QString pasted;
        QString score;
        QString status;
    } rows[] = {
        // A million digits overflow as one whole number: not a number.
        {Form1->Edit2, digits, QString(), kNotANumber},
        {Form1->Edit2, digits + QStringLiteral("x"), QString(), kNotANumber},
        // Leading zeros are free: this million-digit total is exactly 700.
        {Form1->Edit2, QString(1 << 20, QLatin1Char('0')) + QStringLiteral("700"), QStringLiteral("426.0124"),
         QStringLiteral("ОК")},
        {Form1->Edit1, digits, QString(), kNotANumber},
        {Form1->Edit1, QString(1 << 20, QLatin1Char('0')) + QStringLiteral("1e2"), QStringLiteral("426.0124"),
         QStringLiteral("ОК")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field->objectName().toStdString() + " " + std::to_string(row.pasted.size()));
        Form1->Edit1->setText(QStringLiteral("100"));
        Form1->Edit2->setText(QStringLiteral("700"));
        Paste(row.field, row.pasted);
        EXPECT_EQ(row.field->text().size(), row.pasted.size()) << "nothing cut";
        EXPECT_TRUE(WaitFor(
            [&] { return Form1->Edit3->text() == row.score && Form1->StatusBar1->SimpleText() == row.status; },
            10000));
        // Typing still works, and the ticks follow it.
        QTest::keyClick(row.field, Qt::Key_End);
        QTest::keyClick(row.field, Qt::Key_Backspace);
        EXPECT_EQ(row.field->text().size(), row.pasted.size() - 1);
        QTest::keyClicks(Form1->Edit2 == row.field ? Form1->Edit1 : Form1->Edit2, QStringLiteral("x"));
        EXPECT_TRUE(WaitFor([] { return Form1->StatusBar1->SimpleText() == kNotANumber; }, 10000));
    }
    // The menus still open their windows.
    Form1->N4->trigger();
    EXPECT_TRUE(Form2->isVisible());
    // A megabyte pasted into the precision box is just text that is not an integer.
    Paste(Form2->SpinEdit1, digits);
    EXPECT_EQ(Form2->SpinEdit1->text().size(), digits.size());
    Form2->BitBtn1->click();
    EXPECT_EQ(Form1->Precision, 0);
    QApplication::clipboard()->clear();
}

TEST_F(WindowTest, AnOverflowUnderAHeldDownKeyNeverStacksASecondBox)
{
    Form1->Edit1->setText(QStringLiteral("100"));
    int boxesSeen = 0;
    int mostOpenAtOnce = 0;
    QTimer inspector;
    inspector.setInterval(5);
    QPointer<QMessageBox> lastBox;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += w->isVisible() && qobject_cast<QMessageBox*>(w) != nullptr;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        QMessageBox* box = ErrorBox();
        if (box == nullptr || !box->isVisible())
            return; // the box opens from the loop, a moment after the failure
        if (box != lastBox) {
            ++boxesSeen;
            lastBox = box;
            // The key keeps repeating while the box is open: window-system input is refused.
            for (int i = 0; i < 30; ++i)
                QTest::keyClick(Form1->windowHandle(), Qt::Key_9);
            Wait(50);
            box->button(QMessageBox::Ok)->click();
        }
    });
    inspector.start();
    // Auto-repeat typing a huge total: each key makes a new text.
    Form1->Edit2->setFocus();
    QTest::keyClicks(Form1->Edit2, QStringLiteral("3E4929"));
    EXPECT_TRUE(WaitFor([&] { return boxesSeen == 1 && ErrorBox() == nullptr; }));
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(Form1->Edit2, Qt::Key_9);
        Wait(3);
    }
    Wait(200);
    inspector.stop();
    EXPECT_EQ(mostOpenAtOnce, 1);
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), kNotANumber) << "an exponent of 5000 or more is no number";
    EXPECT_EQ(boxesSeen, 1);
}

} // namespace
