// The About window: shown and hidden, the focus on "Закрыть", the picture and the texts.
#include "fixture.h"

#include <QApplication>
#include <QTest>

using toolkit::Application;

namespace {

class AboutWindowTest : public WindowTest {
protected:
    void Open() { ChooseInMainWindow(Form1->N5, Form3); }
};

TEST_F(AboutWindowTest, ShowsItsTextsInDeclarationOrder)
{
    Open();
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("О программе"));
    const struct {
        QLabel* label;
        QString text;
    } rows[] = {
        {Form3->Label8, QStringLiteral("Самый точный ")},
        {Form3->Label1, QStringLiteral("КАЛЬКУЛЯТОР")},
        {Form3->Label2, QStringLiteral("ВИЛКСА")},
        {Form3->Label5, QStringLiteral("Версия ") + QStringLiteral(WILKS_VERSION)},
        {Form3->Label6, QStringLiteral("Пожелания и замечания просьба")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.label->text(), row.text) << row.label->objectName().toStdString();
    EXPECT_TRUE(Form3->Label3->text().startsWith(QStringLiteral("© ")));
    EXPECT_TRUE(Form3->Label4->text().startsWith(QStringLiteral("© ")));
    EXPECT_TRUE(Form3->Label7->text().startsWith(QStringLiteral("направлять на e-mail: ")));
    EXPECT_TRUE(Form3->Label7->text().contains(QLatin1Char('@')));
    EXPECT_EQ(Form3->Button1->text(), QStringLiteral("Закрыть"));
    // The heading grows: the second line larger than the first, the third the largest.
    EXPECT_GT(Form3->Label1->font().pixelSize(), Form3->Label8->font().pixelSize());
    EXPECT_GT(Form3->Label2->font().pixelSize(), Form3->Label1->font().pixelSize());
    // Every text fits in the window.
    for (QLabel* label : Form3->centralWidget()->findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), Form3->centralWidget()->width())
            << label->objectName().toStdString();
    // Where two labels overlap, the later one covers the earlier.
    const QList<QObject*> stack = Form3->centralWidget()->children();
    EXPECT_LT(stack.indexOf(Form3->Label1), stack.indexOf(Form3->Label2));
    EXPECT_LT(stack.indexOf(Form3->Label2), stack.indexOf(Form3->Label5));
}

TEST_F(AboutWindowTest, ThePictureIsTheTwoColourLifterAtTheTopLeft)
{
    Open();
    const QImage& picture = Form3->Image1->Picture();
    const int size = Form3->FormScaling()(230);
    EXPECT_EQ(picture.size(), QSize(size, size));
    EXPECT_EQ(Form3->Image1->pos(), QPoint(0, 0));
    EXPECT_EQ(picture.colorCount(), 2);
    int black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255));
            black += pixel == qRgb(0, 0, 0);
        }
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0)) << "the thin black frame";
    EXPECT_EQ(picture.pixel(size / 2, size - 20), qRgb(255, 255, 255)) << "white between the legs";
    EXPECT_GT(black, size * size / 10);
    EXPECT_LT(black, size * size / 2);
    // The same drawing, exactly 230 x 230, at the design scale.
    EXPECT_EQ(LifterPicture(230).size(), QSize(230, 230));
}

TEST_F(AboutWindowTest, TheFocusIsOnCloseAndEnterOrSpaceCloses)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        Open();
        EXPECT_EQ(QApplication::focusWidget(), Form3->Button1);
        QTest::keyClick(Form3->Button1, Qt::Key_Escape);
        EXPECT_TRUE(Form3->isVisible()) << "Esc does nothing";
        QTest::keyClick(Form3->Button1, key);
        EXPECT_FALSE(Form3->isVisible()) << key;
    }
}

TEST_F(AboutWindowTest, ClosingHidesTheSameWindowAtTheSamePlace)
{
    Open();
    TForm3* window = Form3;
    ExpectPlacedAt(Form3, QPoint(360, 450));
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    EXPECT_FALSE(Form3->isVisible());
    Open();
    EXPECT_EQ(Form3, window);
    // Shown again, the frame is where it was: at its designed place, or moved just enough to
    // be on the screen.
    ExpectPlacedAt(Form3, QPoint(360, 450));
    Form3->close(); // the close box, Alt+F4
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(Form3->size(), QSize(Form3->FormScaling()(494), Form3->FormScaling()(231)));
    EXPECT_EQ(Form3->Button1->geometry().bottomRight(), Form3->centralWidget()->rect().bottomRight() -
                                                             QPoint(Form3->FormScaling()(5), 0));
}

TEST_F(AboutWindowTest, TheMainWindowKeepsRecalculatingWhileItIsOpen)
{
    Open();
    Form1->Edit1->setText(QStringLiteral("100"));
    Form1->Edit2->setText(QStringLiteral("700"));
    EXPECT_TRUE(WaitFor([] { return Form1->Edit3->text() == QStringLiteral("426.0124"); }));
    EXPECT_TRUE(Form3->isVisible());
}

} // namespace
