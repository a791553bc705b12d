#include "scaling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace toolkit {
namespace {

// A font whose text height is 16/13 of its pixel height, as the design font's.
int DesignLikeTextHeight(int pixels) { return static_cast<int>(std::lround(pixels * 16.0 / 13.0)); }

TEST(Scaling, FollowsTheFontsTextHeight)
{
    const struct {
        int dpi;
        int fontPixels;
        int width433;
        int height87;
    } rows[] = {
        {120, 13, 433, 87}, // as designed
        {96, 10, 325, 65},  // 10 px text is 12 high: x 12/16
        {144, 16, 541, 109},  // 16 px text is 20 high: x 20/16
        {192, 21, 704, 141},  // 21 px text is 26 high: x 26/16
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        const Scaling s = ScalingFor(row.dpi, DesignLikeTextHeight);
        EXPECT_EQ(s.fontPixels, row.fontPixels);
        EXPECT_EQ(s(433), row.width433);
        EXPECT_EQ(s(87), row.height87);
        EXPECT_EQ(s.IsIdentity(), row.dpi == 120);
    }
}

TEST(Scaling, MeasuresAgainstThePlatformFontAtTheDesignSize)
{
    // A font 15 pixels high at 13 px (not 16): 120 ppi still means the designed sizes.
    const auto measure = [](int pixels) { return pixels + 2; };
    EXPECT_TRUE(ScalingFor(120, measure).IsIdentity());
    const Scaling s = ScalingFor(96, measure); // 10 px -> 12 high, against 15
    EXPECT_EQ(s(100), 80);
    EXPECT_EQ(s(-3), -2);
}

TEST(Scaling, ScalesEdgesSoThatTouchingBoxesStillTouch)
{
    const Scaling s = ScalingFor(96, DesignLikeTextHeight); // x 3/4
    // A button flush with the bottom right corner of a 494 x 231 client area.
    const QRect button = s(QRect(408, 198, 81, 33));
    EXPECT_EQ(button.y() + button.height(), s(231));
    EXPECT_EQ(button.x() + button.width(), s(489));
    EXPECT_EQ(s(QRect(0, 0, 10, 10)), QRect(0, 0, 8, 8));
}

TEST(Scaling, UnchangedTextHeightMeansNoScaling)
{
    EXPECT_TRUE(ScalingFor(124, [](int) { return 16; }).IsIdentity());
}

TEST(FitOnScreen, MovesAFrameJustEnoughToBeWhollyVisible)
{
    const QRect screen(0, 0, 800, 600);
    const struct {
        const char* name;
        QRect frame;
        QPoint expected;
    } rows[] = {
        {"fits at its place", {445, 384, 300, 100}, {445, 384}},
        {"touches the right and bottom edges", {500, 500, 300, 100}, {500, 500}},
        {"one pixel over the right edge", {501, 100, 300, 100}, {500, 100}},
        {"the About window at 120 dpi", {360, 450, 619, 313}, {181, 287}},
        {"over the top left", {-20, -5, 100, 100}, {0, 0}},
        {"larger than the screen: its top left corner shows", {100, 100, 900, 700}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FitOnScreen(row.frame, screen), row.expected);
    }
    // An area that does not start at the origin (a panel on the left, say).
    EXPECT_EQ(FitOnScreen(QRect(10, 10, 50, 50), QRect(30, 0, 770, 600)), QPoint(30, 10));
}

} // namespace
} // namespace toolkit
