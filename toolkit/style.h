// The program's look on top of the platform style: focus marks a keyboard user always sees.
#pragma once

#include <QProxyStyle>

namespace toolkit {

// The platform style (Fusion on Linux) with these changes: the focus rectangle is dotted, one
// pixel on, one off, and it is drawn however the focus came (Fusion draws it only after
// the keyboard moved the focus), push buttons included (Fusion marks those by their outline
// only); the menu bar's selected item is marked when no drop-down is open too; a message
// box's buttons carry their caption alone, no picture under the focus frame.
class TStyle : public QProxyStyle {
    Q_OBJECT
public:
    TStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace toolkit
