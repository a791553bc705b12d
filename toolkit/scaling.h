// Fitting a window designed at 120 pixels per inch to the screen.
#pragma once

#include <QRect>

#include <functional>

namespace toolkit {

inline constexpr int kDesignDpi = 120;
inline constexpr int kDesignFontPixels = 13; // "MS Sans Serif" 8 pt at 120 ppi
inline constexpr int kDesignTextHeight = 16; // the height of "0" in that font

// The font's pixel height is multiplied by dpi / 120 and rounded; when the text height of
// that font differs from the design's, every position, size and own font of the window's
// controls is multiplied by (new text height) / (design text height), rounded.
//
// `textHeight` measures a font of the given pixel height on this platform. The design's
// 16 pixels are those of the design font; here the same font at 13 pixels stands for
// them, so 120 ppi always means the designed sizes.
struct Scaling {
    int fontPixels = kDesignFontPixels;
    int numerator = 1, denominator = 1; // the factor: new text height / design text height

    int operator()(int designed) const;   // rounded to the nearest integer, halves away from zero
    // A designed box: its edges scaled, so that touching boxes still touch.
    QRect operator()(const QRect& designed) const;
    bool IsIdentity() const { return numerator == denominator; }
};

// The window font's pixel height on a screen of this resolution: 13 x dpi / 120, rounded.
int FontPixelsFor(int logicalDpi);

Scaling ScalingFor(int logicalDpi, const std::function<int(int pixelHeight)>& textHeight);

// Where a window's frame goes: at its designed place when it fits there wholly within the
// screen's available area, otherwise moved just enough to fit (to the area's top left
// corner when it is larger than the area).
QPoint FitOnScreen(const QRect& frame, const QRect& available);

} // namespace toolkit
