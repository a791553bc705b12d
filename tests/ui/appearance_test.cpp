// What a careful user sees: focus marks without a Tab first, Russian texts from Qt itself,
// one menu font, the spin box's arrows, labels not hidden by controls, the small icons.
#include "fixture.h"

#include "controls.h"
#include "spin_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using toolkit::Application;

namespace {

int Distance(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
           std::abs(qBlue(pixel) - colour.blue());
}

// Whether a row or a column of the image holds a dotted stretch in `colour`: five of its
// pixels one pixel apart, with pixels clearly of another colour between them.
bool HasDottedRun(const QImage& image, const QColor& colour)
{
    const auto on = [&](int x, int y) { return Distance(image.pixel(x, y), colour) < 60; };
    const auto off = [&](int x, int y) { return Distance(image.pixel(x, y), colour) > 150; };
    const int run = 9; // on, off, on, ... on
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x + run <= image.width(); ++x) {
            bool dotted = true;
            for (int i = 0; i < run && dotted; ++i)
                dotted = i % 2 == 0 ? on(x + i, y) : off(x + i, y);
            if (dotted)
                return true;
        }
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y + run <= image.height(); ++y) {
            bool dotted = true;
            for (int i = 0; i < run && dotted; ++i)
                dotted = i % 2 == 0 ? on(x, y + i) : off(x, y + i);
            if (dotted)
                return true;
        }
    return false;
}

QImage Picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool IsDark(QRgb pixel) { return qGray(pixel) < 128; }

void MouseClick(QWidget* widget)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
}

class AppearanceTest : public WindowTest {};

TEST_F(AppearanceTest, TheSelectorShowsItsFocusAtStartWithoutATab)
{
    ASSERT_TRUE(WaitFor([] { return Form1->ComboBox1->hasFocus(); }));
    const QPalette& palette = Form1->ComboBox1->palette();
    QImage focused = Picture(Form1->ComboBox1);
    int highlighted = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            highlighted += Distance(focused.pixel(x, y), palette.highlight().color()) < 30;
    EXPECT_GT(highlighted, focused.width() * focused.height() / 10) << "the selection field drawn highlighted";
    EXPECT_TRUE(HasDottedRun(focused, palette.highlightedText().color())) << "a dotted focus rectangle";

    Form1->Edit1->setFocus(Qt::MouseFocusReason);
    const QImage unfocused = Picture(Form1->ComboBox1);
    EXPECT_FALSE(HasDottedRun(unfocused, palette.highlightedText().color()));
    int stillHighlighted = 0;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x)
            stillHighlighted += Distance(unfocused.pixel(x, y), palette.highlight().color()) < 30;
    EXPECT_LT(stillHighlighted, unfocused.width() * unfocused.height() / 50);
}

TEST_F(AppearanceTest, TheSelectorsHighlightLeavesRoomAroundEachItem)
{
    // The highlight reaches from inside the frame to the arrow, and the dotted rectangle at its
    // edge keeps a pixel of highlight between itself and the letters. (It was as wide as
    // "МУЖ", the dots over the letters.)
    ASSERT_TRUE(WaitFor([] { return Form1->ComboBox1->hasFocus(); }));
    const QColor highlight = Form1->ComboBox1->palette().highlight().color();
    for (int index : {0, 1}) {
        Form1->ComboBox1->setCurrentIndex(index);
        SCOPED_TRACE(Form1->ComboBox1->currentText().toStdString());
        const QImage image = Picture(Form1->ComboBox1);
        QRect filled; // the highlight and the dotted rectangle on it
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Distance(image.pixel(x, y), highlight) < 30)
                    filled |= QRect(x, y, 1, 1);
        ASSERT_FALSE(filled.isEmpty());
        // The dotted rectangle is a design pixel wide: one or two device pixels at 1.25.
        const int band = int(std::ceil(image.devicePixelRatio()));
        const auto clear = [&](int x, int y) { return Distance(image.pixel(x, y), highlight) < 30; };
        QRect text; // anything else inside the dotted rectangle
        for (int y = filled.top() + band; y <= filled.bottom() - band; ++y)
            for (int x = filled.left() + band; x <= filled.right() - band; ++x)
                if (!clear(x, y))
                    text |= QRect(x, y, 1, 1);
        ASSERT_FALSE(text.isEmpty()) << "the item's text";
        // On each side, a line of bare highlight between the dots and the letters.
        const auto clearRow = [&](int y) {
            for (int x = text.left(); x <= text.right(); ++x)
                if (!clear(x, y))
                    return false;
            return true;
        };
        const auto clearColumn = [&](int x) {
            for (int y = text.top(); y <= text.bottom(); ++y)
                if (!clear(x, y))
                    return false;
            return true;
        };
        bool above = false, below = false, left = false, right = false;
        for (int y = filled.top() + 1; y < text.top(); ++y)
            above |= clearRow(y);
        for (int y = text.bottom() + 1; y < filled.bottom(); ++y)
            below |= clearRow(y);
        for (int x = filled.left() + 1; x < text.left(); ++x)
            left |= clearColumn(x);
        for (int x = text.right() + 1; x < filled.right(); ++x)
            right |= clearColumn(x);
        EXPECT_TRUE(above && below && left && right) << above << below << left << right;
        // The highlight reaches well past the text, towards the arrow.
        EXPECT_GE(filled.right() - text.right(), 3 * band);
    }
    Form1->ComboBox1->setCurrentIndex(0);
}

TEST_F(AppearanceTest, TheSelectorsListItemsHaveTheDesignedHeightAtThisScale)
{
    const toolkit::Scaling& s = Form1->FormScaling();
    QAbstractItemView* list = Form1->ComboBox1->view();
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        const QModelIndex index = Form1->ComboBox1->model()->index(row, 0);
        EXPECT_EQ(list->sizeHintForIndex(index).height(), s(16));
    }
    Form1->ComboBox1->showPopup();
    ASSERT_TRUE(WaitFor([list] { return list->isVisible(); }));
    EXPECT_EQ(list->visualRect(Form1->ComboBox1->model()->index(1, 0)).height(), s(16));
    Form1->ComboBox1->hidePopup();
}

TEST_F(AppearanceTest, TheCloseButtonShowsItsFocusWhenTheAboutWindowOpens)
{
    ChooseInMainWindow(Form1->N5, Form3);
    ASSERT_TRUE(WaitFor([] { return Form3->Button1->hasFocus(); }));
    EXPECT_TRUE(HasDottedRun(Picture(Form3->Button1), Form3->Button1->palette().color(QPalette::WindowText)));
}

TEST_F(AppearanceTest, AReopenedPrecisionWindowShowsWhichButtonHasTheFocus)
{
    // Each button clicked with the mouse, then the window opened again by its command: the
    // focus is back on that button, and it shows.
    for (toolkit::TBitBtn* button : {Form2->BitBtn1, Form2->BitBtn2}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ChooseInMainWindow(Form1->N4, Form2);
        MouseClick(button);
        ASSERT_FALSE(Form2->isVisible());
        ChooseInMainWindow(Form1->N4, Form2);
        ASSERT_TRUE(WaitFor([button] { return button->hasFocus(); }));
        EXPECT_TRUE(HasDottedRun(Picture(button), button->palette().color(QPalette::WindowText)));
    }
}

TEST_F(AppearanceTest, QtsOwnContextMenusAreRussian)
{
    ChooseInMainWindow(Form1->N4, Form2);
    for (QLineEdit* field : {static_cast<QLineEdit*>(Form1->Edit1), static_cast<QLineEdit*>(Form1->Edit2),
                             static_cast<QLineEdit*>(Form1->Edit3), static_cast<QLineEdit*>(Form2->SpinEdit1)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        int texts = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            ++texts;
            const QString text = action->text();
            const bool cyrillic = std::any_of(text.begin(), text.end(),
                                              [](QChar c) { return c.unicode() >= 0x400 && c.unicode() <= 0x4FF; });
            EXPECT_TRUE(cyrillic) << text.toStdString();
        }
        EXPECT_GE(texts, 2);
    }
}

TEST_F(AppearanceTest, TheMenuBarShowsTheItemTheKeyboardSelects)
{
    // Alt, then Right, Right: each item in turn is drawn selected, on the highlight colour,
    // and only that one. (Fusion marked an item only while its drop-down was open.)
    QMenuBar* bar = Form1->MainMenu1;
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    const auto highlighted = [&](QAction* action) {
        const QImage image = Picture(bar);
        const double ratio = image.devicePixelRatio();
        const QRect r = bar->actionGeometry(action);
        int count = 0;
        for (int y = qRound(r.top() * ratio); y < qRound((r.bottom() + 1) * ratio); ++y)
            for (int x = qRound(r.left() * ratio); x < qRound((r.right() + 1) * ratio); ++x)
                count += Distance(image.pixel(x, y), highlight) < 30;
        return count * 3 > r.width() * r.height() * ratio * ratio; // most of the item
    };
    const QList<QAction*> items = bar->actions();
    for (QAction* item : items)
        EXPECT_FALSE(highlighted(item)) << item->text().toStdString();
    QTest::keyPress(Form1->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(Form1->windowHandle(), Qt::Key_Alt);
    for (int selected = 0; selected < items.size(); ++selected) {
        SCOPED_TRACE(items[selected]->text().toStdString());
        if (selected > 0)
            QTest::keyClick(Form1->windowHandle(), Qt::Key_Right);
        ASSERT_EQ(bar->activeAction(), items[selected]) << "the keyboard walks the menu bar";
        for (QAction* item : items)
            EXPECT_EQ(highlighted(item), item == items[selected]) << item->text().toStdString();
    }
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    for (QAction* item : items)
        EXPECT_FALSE(highlighted(item)) << item->text().toStdString();
}

TEST_F(AppearanceTest, TheMenuBarAndItsDropDownsShareOneFont)
{
    const QFontInfo bar(Form1->MainMenu1->font());
    for (QMenu* menu : {Form1->N1, Form1->N3}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        const QFontInfo dropDown(menu->font());
        EXPECT_EQ(dropDown.family(), bar.family());
        EXPECT_EQ(dropDown.pixelSize(), bar.pixelSize());
        EXPECT_EQ(dropDown.weight(), bar.weight());
    }
}

TEST_F(AppearanceTest, TheSpinArrowsAreNineBySixDesignPixels)
{
    ChooseInMainWindow(Form1->N4, Form2);
    const toolkit::Scaling& s = Form2->FormScaling();
    for (QWidget* button : {Form2->SpinEdit1->UpButton(), Form2->SpinEdit1->DownButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage image = Picture(button);
        QRect ink;
        for (int y = 2; y < image.height() - 2; ++y) // inside the button's own border
            for (int x = 2; x < image.width() - 2; ++x)
                if (IsDark(image.pixel(x, y)))
                    ink |= QRect(x, y, 1, 1);
        const double ratio = image.devicePixelRatio(); // the image is in device pixels
        EXPECT_NEAR(ink.width() / ratio, s(9), 1);
        EXPECT_NEAR(ink.height() / ratio, s(6), 1);
    }
}

TEST_F(AppearanceTest, NoControlHidesTheStartOfALabel)
{
    ChooseInMainWindow(Form1->N4, Form2);
    ChooseInMainWindow(Form1->N5, Form3);
    for (toolkit::TForm* form : {static_cast<toolkit::TForm*>(Form1), static_cast<toolkit::TForm*>(Form2),
                                 static_cast<toolkit::TForm*>(Form3)})
        for (toolkit::TLabel* label : form->findChildren<toolkit::TLabel*>()) {
            SCOPED_TRACE(label->objectName().toStdString() + " of " + form->objectName().toStdString());
            const QImage image = Picture(label);
            int firstInk = -1;
            for (int x = 0; x < image.width() && firstInk < 0; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (IsDark(image.pixel(x, y))) {
                        firstInk = label->x() + x;
                        break;
                    }
            ASSERT_GE(firstInk, 0) << "the label shows its text";
            for (QWidget* control : label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (qobject_cast<toolkit::TLabel*>(control) == nullptr && control->geometry().intersects(label->geometry()))
                    EXPECT_GT(firstInk, control->geometry().right()) << control->objectName().toStdString();
        }
    // The label itself stays at its designed place.
    EXPECT_EQ(Form2->Label2->pos(), Form2->FormScaling()(QRect(135, 21, 146, 16)).topLeft());
}

TEST(LifterIcon, IsDrawnAtTheSizeAskedForNotResampled)
{
    // At 1.25 times a 16 px icon is 20 device pixels: drawn at 20, not the 16 px art
    // stretched (which left grey, blurred edges on the title bar).
    const QIcon icon = LifterIcon();
    for (const qreal ratio : {1.0, 1.25, 2.0})
        for (int logical : {16, 24, 32, 48}) {
            const int device = qRound(logical * ratio);
            SCOPED_TRACE(std::to_string(logical) + " at " + std::to_string(ratio));
            const QImage image =
                icon.pixmap(QSize(logical, logical), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(image.size(), QSize(device, device));
            EXPECT_EQ(image, LifterIconImage(device).convertToFormat(QImage::Format_ARGB32_Premultiplied));
            if (device < 32) { // the small sizes are two colours and clear, pixel for pixel
                int other = 0;
                for (int y = 0; y < device; ++y)
                    for (int x = 0; x < device; ++x) {
                        const QRgb pixel = image.pixel(x, y);
                        other += pixel != qRgba(0, 0, 0, 0) && pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255);
                    }
                EXPECT_EQ(other, 0);
            }
        }
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
}

TEST(LifterIcon, HasTransparentCornersAtEverySize)
{
    // The package's sizes, the title bar's at 1 and 1.25 times, the web page's: an alpha
    // channel, the four corner pixels clear (the frame's corners are round, as desktop icons'
    // are) and everything inside the frame opaque.
    for (int size : {16, 20, 24, 30, 32, 40, 48, 60, 64, 128, 192, 256, 512}) {
        SCOPED_TRACE(size);
        const QImage icon = LifterIconImage(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(LifterIconImage(size).hasAlphaChannel());
        const int last = size - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
        int translucent = 0;
        for (int y = size / 8; y < size - size / 8; ++y)
            for (int x = 0; x < size; ++x)
                translucent += qAlpha(icon.pixel(x, y)) != 255 || qAlpha(icon.pixel(y, x)) != 255;
        EXPECT_EQ(translucent, 0);
    }
}

TEST(LifterIcon, SmallSizesKeepTheFrameTheBarAndThePlates)
{
    // Every size a title bar or taskbar asks for at 1 and at 1.25 times.
    for (int size : {16, 20, 24, 30, 32, 40, 48, 60}) {
        SCOPED_TRACE(size);
        const QImage icon = LifterIconImage(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        const auto dark = [&](int x, int y) { return qAlpha(icon.pixel(x, y)) == 255 && IsDark(icon.pixel(x, y)); };
        // A thin frame: every edge pixel dark, the ring inside it light, away from the round
        // corners.
        for (int i = size / 8; i < size - size / 8; ++i) {
            EXPECT_TRUE(dark(i, 0) && dark(i, size - 1) && dark(0, i) && dark(size - 1, i)) << i;
            EXPECT_FALSE(dark(i, 1)) << i;
        }
        // The bar: a row in the upper half dark over at least 70 % of the width.
        int barRow = -1;
        for (int y = 2; y < size / 2 && barRow < 0; ++y) {
            int longest = 0, current = 0;
            for (int x = 1; x < size - 1; ++x) {
                current = dark(x, y) ? current + 1 : 0;
                longest = std::max(longest, current);
            }
            if (longest >= size * 7 / 10)
                barRow = y;
        }
        ASSERT_GE(barRow, 0) << "no bar";
        // Plates: at each end, at least two columns that stand out above and below the bar
        // (as thick as its thinnest stretch in the middle half), the inner one the taller.
        const auto plateHeight = [&](int x) {
            if (!dark(x, barRow))
                return 0;
            int top = barRow, bottom = barRow;
            while (top > 1 && dark(x, top - 1))
                --top;
            while (bottom < size - 2 && dark(x, bottom + 1))
                ++bottom;
            return bottom - top + 1;
        };
        int bar = size;
        for (int x = size / 4; x < size * 3 / 4; ++x)
            bar = std::min(bar, plateHeight(x));
        ASSERT_GE(bar, 1);
        for (bool left : {true, false}) {
            SCOPED_TRACE(left ? "left end" : "right end");
            int plates = 0, outer = 0, inner = 0;
            for (int i = 1; i <= size / 4; ++i) {
                const int height = plateHeight(left ? i : size - 1 - i);
                if (height >= bar + 2) {
                    ++plates;
                    (outer == 0 ? outer : inner) = height;
                }
            }
            EXPECT_GE(plates, 2);
            EXPECT_GT(inner, outer) << "the inner plate is the taller";
        }
    }
}

} // namespace
