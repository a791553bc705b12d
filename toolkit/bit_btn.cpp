#include "bit_btn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace toolkit {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) { setFocusPolicy(Qt::StrongFocus); }

void TBitBtn::setKind(const QString& kind)
{
    kind_ = kind;
    update();
}

QPixmap TBitBtn::Glyph(const QString& kind, bool enabled, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 18.0, size / 18.0);
    const bool ok = kind == QLatin1String("OK");
    const QColor colour = !enabled ? QColor(128, 128, 128) : ok ? QColor(0, 128, 0) : QColor(192, 0, 0);
    QPen pen(colour, ok ? 3.0 : 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!enabled) { // greyed: an embossed white copy under the grey one
        QPen light = pen;
        light.setColor(Qt::white);
        p.setPen(light);
        p.translate(1, 1);
        ok ? p.drawPolyline(QPolygonF({QPointF(3, 9.5), QPointF(7, 13.5), QPointF(15, 4)}))
           : (p.drawLine(QPointF(4, 4), QPointF(14, 14)), p.drawLine(QPointF(14, 4), QPointF(4, 14)));
        p.translate(-1, -1);
    }
    p.setPen(pen);
    if (ok)
        p.drawPolyline(QPolygonF({QPointF(3, 9.5), QPointF(7, 13.5), QPointF(15, 4)}));
    else {
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    return pixmap;
}

bool TBitBtn::LooksDefault() const
{
    if (hasFocus())
        return true;
    if (!IsDefault())
        return false;
    const QWidget* focus = window()->focusWidget();
    return qobject_cast<const TBitBtn*>(focus) == nullptr;
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    if (LooksDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    if (LooksDefault()) { // the extra one-pixel dark frame
        p.setPen(palette().color(QPalette::Shadow));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    // Picture and caption centred together, 4 design pixels apart.
    const qreal scale = font().pixelSize() > 0 ? font().pixelSize() / 13.0 : 1.0;
    const int glyph = qRound(18 * scale), gap = qRound(4 * scale);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int total = glyph + gap + textWidth;
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    const int left = (width() - total) / 2 + shift.x();
    const int top = (height() - glyph) / 2 + shift.y();
    p.drawPixmap(left, top, Glyph(kind_, isEnabled(), glyph));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect textRect(left + glyph + gap, shift.y(), textWidth + 1, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(left - 2, top - 1, total + 4, glyph + 2).intersected(rect().adjusted(3, 3, -3, -3));
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click(); // Enter clicks the focused button, as Space does
        return;
    case Qt::Key_Escape:
        // Esc on a button clicks the window's cancel button.
        for (TBitBtn* button : window()->findChildren<TBitBtn*>())
            if (button->IsCancel()) {
                button->click();
                return;
            }
        break;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::RepaintSiblings()
{
    for (TBitBtn* button : window()->findChildren<TBitBtn*>())
        button->update();
}

void TBitBtn::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    RepaintSiblings();
}

void TBitBtn::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    RepaintSiblings();
}

} // namespace toolkit
