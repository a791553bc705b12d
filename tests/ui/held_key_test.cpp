// An overflow under a held-down key, in a binary of its own: it wants a fresh application
// object (after forty other window tests on Xvfb, its first box went unseen).
#include "fixture.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using toolkit::Application;

namespace {

const QString kNotANumber = QStringLiteral("Данные введены не полностью или неверно");

class HeldKeyTest : public WindowTest {};

TEST_F(HeldKeyTest, AnOverflowUnderAHeldDownKeyNeverStacksASecondBox)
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
        if (box == nullptr)
            return;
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
