/*
 * Turns designed pixels into screen pixels by a whole-number ratio, rounded with halves away from
 * zero. ScalingFor takes the font size from the dpi and the ratio from the text heights the caller
 * measures at the design and target font sizes. FitOnScreen clamps a frame into an area.
 */
#include "scaling.h"

#include <algorithm>

namespace toolkit {

namespace {

int MulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // With value 3 and 5/2: product 15, half 1, (15 + 1) / 2 = 8 (7.5 rounds to 8); with -3, -8.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

} // namespace

int Scaling::operator()(int designed) const { return MulDivRounded(designed, numerator, denominator); }

QRect Scaling::operator()(const QRect& designed) const
{
    const int left = (*this)(designed.x()), top = (*this)(designed.y());
    // At 3/2, x 1 and width 1 give left 2 and right 3 (4.5 rounds to 5, minus 2), so the width is
    // 1.
    return {left, top, (*this)(designed.x() + designed.width()) - left, (*this)(designed.y() + designed.height()) - top};
}

// At 96 dpi: 13 × 96 = 1248, and (1248 + 60) / 120 = 10.
int FontPixelsFor(int logicalDpi) { return MulDivRounded(kDesignFontPixels, logicalDpi, kDesignDpi); }

Scaling ScalingFor(int logicalDpi, const std::function<int(int pixelHeight)>& textHeight)
{
    Scaling s;
    s.fontPixels = FontPixelsFor(logicalDpi);
    const int designHeight = textHeight(kDesignFontPixels);
    const int height = textHeight(s.fontPixels);
    // Equal heights, or a design height of 0 or less, keep the ratio 1/1.
    if (height != designHeight && designHeight > 0) {
        s.numerator = height;
        s.denominator = designHeight;
    }
    return s;
}

QPoint FitOnScreen(const QRect& frame, const QRect& available)
{
    const auto fit = [](int start, int length, int areaStart, int areaLength) {
        // The min comes first, so a frame larger than the area still starts at the area's start.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {fit(frame.x(), frame.width(), available.x(), available.width()),
            fit(frame.y(), frame.height(), available.y(), available.height())};
}

} // namespace toolkit
