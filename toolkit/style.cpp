#include "style.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionMenuItem>

namespace toolkit {

TStyle::TStyle() = default;

void TStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Every other pixel of a one-pixel frame, in the text colour, or white on a dark
    // background such as a highlighted item.
    QColor colour = option->palette.color(QPalette::WindowText);
    if (const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option))
        if (focus->backgroundColor.isValid() && qGray(focus->backgroundColor.rgb()) < 128)
            colour = Qt::white;
    const QRect r = option->rect;
    if (r.width() < 1 || r.height() < 1)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(colour, Qt::Dense4Pattern));
    painter->setBrushOrigin(r.topLeft());
    painter->drawRect(QRect(r.left(), r.top(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.bottom(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.top(), 1, r.height()));
    painter->drawRect(QRect(r.right(), r.top(), 1, r.height()));
    painter->restore();
}

void TStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const
{
    // The menu bar's selected item (walked to with the keyboard after Alt, or under the
    // mouse) is drawn as an open one: Fusion marks an item only while its drop-down is open.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken))
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem selected = *item;
            selected.state |= State_Sunken;
            QProxyStyle::drawControl(element, &selected, painter, widget);
            return;
        }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.rect = option->rect.adjusted(3, 3, -3, -3); // clear of the button's own edge
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

int TStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace toolkit
