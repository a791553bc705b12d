#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The drawing on a 230 x 230 grid, scaled to the target.
void DrawLifter(QPainter& p, int size, bool antialias)
{
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.fillRect(0, 0, size, size, Qt::white);
    p.scale(size / 230.0, size / 230.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);

    // Frame: two units wide, along the edges.
    p.drawRect(0, 0, 230, 2);
    p.drawRect(0, 228, 230, 2);
    p.drawRect(0, 0, 2, 230);
    p.drawRect(228, 0, 2, 230);

    // The barbell: a bar and two plates at each end, the inner one taller.
    p.drawRect(QRectF(14, 43, 202, 6));
    p.drawRoundedRect(QRectF(34, 16, 13, 60), 3, 3);
    p.drawRoundedRect(QRectF(20, 24, 11, 44), 3, 3);
    p.drawRoundedRect(QRectF(183, 16, 13, 60), 3, 3);
    p.drawRoundedRect(QRectF(199, 24, 11, 44), 3, 3);

    // Head.
    p.drawEllipse(QPointF(115, 88), 15, 15);

    // Arms, raised from the shoulders to the hands on the bar.
    QPen limb(Qt::black, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(limb);
    p.drawPolyline(QPolygonF({QPointF(97, 118), QPointF(80, 84), QPointF(76, 48)}));
    p.drawPolyline(QPolygonF({QPointF(133, 118), QPointF(150, 84), QPointF(154, 48)}));
    // Hands round the bar.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(76, 46), 8, 8);
    p.drawEllipse(QPointF(154, 46), 8, 8);

    // Neck and torso, narrowing to the hips.
    p.drawRect(QRectF(109, 98, 12, 16));
    QPainterPath torso;
    torso.moveTo(92, 112);
    torso.lineTo(138, 112);
    torso.lineTo(132, 168);
    torso.lineTo(98, 168);
    torso.closeSubpath();
    p.drawPath(torso);

    // Legs, apart, with the feet turned out.
    limb.setWidth(16);
    p.setPen(limb);
    p.drawPolyline(QPolygonF({QPointF(104, 164), QPointF(90, 192), QPointF(84, 214)}));
    p.drawPolyline(QPolygonF({QPointF(126, 164), QPointF(140, 192), QPointF(146, 214)}));
    limb.setWidth(9);
    p.setPen(limb);
    p.drawLine(QPointF(84, 216), QPointF(68, 218));
    p.drawLine(QPointF(146, 216), QPointF(162, 218));
}

} // namespace

QImage LifterPicture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    {
        QPainter p(&image);
        DrawLifter(p, size, false);
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage LifterIconImage(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    DrawLifter(p, size, size >= 32);
    return image;
}

QIcon LifterIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) // title bars and taskbars; the desktop entry has its own
        icon.addPixmap(QPixmap::fromImage(LifterIconImage(size)));
    return icon;
}
