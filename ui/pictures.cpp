#include "pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPainterPath>

namespace {

// The title-bar sizes, pixel by pixel ('#' black, '.' white, ' ' transparent: the rounded
// corners). Scaled down from the large drawing, the thin frame, the bar and the gaps between
// the plates fall between pixels and vanish; here each keeps at least one pixel of its own.
const char* const kLifter16[] = {
    " ############## ",
    "#..............#",
    "#..#........#..#",
    "#.##........##.#",
    "#.############.#",
    "#.##.#.##.#.##.#",
    "#..#.#.##.#.#..#",
    "#.....####.....#",
    "#......##......#",
    "#......##......#",
    "#.....####.....#",
    "#.....#..#.....#",
    "#....#....#....#",
    "#...##....##...#",
    "#..............#",
    " ############## ",
};
const char* const kLifter20[] = {
    " ################## ",
    "#..................#",
    "#...##........##...#",
    "#...##........##...#",
    "#.#.##........##.#.#",
    "#.#.##........##.#.#",
    "#.################.#",
    "#.#.##.#....#.##.#.#",
    "#.#.##.#.##.#.##.#.#",
    "#...##.#.##.#.##...#",
    "#......######......#",
    "#.......####.......#",
    "#.......####.......#",
    "#.......####.......#",
    "#.......#..#.......#",
    "#......##..##......#",
    "#......#....#......#",
    "#.....##....##.....#",
    "#..................#",
    " ################## ",
};
const char* const kLifter24[] = {
    " ###################### ",
    "#......................#",
    "#...##............##...#",
    "#...##............##...#",
    "#.#.##............##.#.#",
    "#.#.##............##.#.#",
    "#.####################.#",
    "#.#.##.#........#.##.#.#",
    "#.#.##.#...##...#.##.#.#",
    "#...##..#.####.#..##...#",
    "#...##..#.####.#..##...#",
    "#........#.##.#........#",
    "#........######........#",
    "#........######........#",
    "#.........####.........#",
    "#.........####.........#",
    "#.........####.........#",
    "#........##..##........#",
    "#........##..##........#",
    "#.......##....##.......#",
    "#.......##....##.......#",
    "#.....####....####.....#",
    "#......................#",
    " ###################### ",
};
const char* const kLifter32[] = {
    "  ############################  ",
    " #............................# ",
    "#..............................#",
    "#.....##................##.....#",
    "#.....##................##.....#",
    "#..##.##................##.##..#",
    "#..##.##................##.##..#",
    "#..##.##................##.##..#",
    "#.############################.#",
    "#.############################.#",
    "#..##.##.##..........##.##.##..#",
    "#..##.##.##...####...##.##.##..#",
    "#..##.##..##.######.##..##.##..#",
    "#.....##..##.######.##..##.....#",
    "#.....##..##.######.##..##.....#",
    "#.........##.######.##.........#",
    "#..........##.####.##..........#",
    "#..........##########..........#",
    "#..........##########..........#",
    "#...........########...........#",
    "#...........########...........#",
    "#...........########...........#",
    "#............######............#",
    "#............######............#",
    "#...........########...........#",
    "#...........##....##...........#",
    "#..........##......##..........#",
    "#..........##......##..........#",
    "#.........##........##.........#",
    "#......#####........#####......#",
    " #............................# ",
    "  ############################  ",
};

enum class Corners { Square, Round };

// The drawing on a 230 x 230 grid, scaled to the target. Below the natural size the frame
// stays at least one pixel wide and the bar one and a half, so that neither fades out.
// Round corners (the icon's) are transparent outside the frame: 5 % of the side, and at
// least 4 pixels, so that even smoothed the corner pixel itself stays clear.
void DrawLifter(QPainter& p, int size, bool antialias, Corners corners)
{
    p.setRenderHint(QPainter::Antialiasing, antialias);
    const double unitsPerPixel = 230.0 / size;
    p.scale(size / 230.0, size / 230.0);
    p.setPen(Qt::NoPen);

    // Frame: two units wide, along the edges, round the white ground.
    const double frame = qMax(2.0, unitsPerPixel);
    const double radius = corners == Corners::Round ? qMax(11.5, 4 * unitsPerPixel) : 0.0;
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(0, 0, 230, 230), radius, radius);
    p.setBrush(Qt::white);
    const double inner = qMax(0.0, radius - frame);
    p.drawRoundedRect(QRectF(frame, frame, 230 - 2 * frame, 230 - 2 * frame), inner, inner);
    p.setBrush(Qt::black);

    // The barbell: a bar and two plates at each end, the inner one taller.
    const double bar = qMax(6.0, 1.5 * unitsPerPixel);
    p.drawRect(QRectF(14, 46 - bar / 2, 202, bar));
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
        DrawLifter(p, size, false, Corners::Square);
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

static QImage FromPattern(const char* const* rows, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const char pixel = rows[y][x];
            image.setPixel(x, y, pixel == '#' ? qRgb(0, 0, 0) : pixel == '.' ? qRgb(255, 255, 255) : qRgba(0, 0, 0, 0));
        }
    return image;
}

QImage LifterIconImage(int size)
{
    switch (size) {
    case 16:
        return FromPattern(kLifter16, 16);
    case 20:
        return FromPattern(kLifter20, 20);
    case 24:
        return FromPattern(kLifter24, 24);
    case 32:
        return FromPattern(kLifter32, 32);
    default:
        break;
    }
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        DrawLifter(p, size, size >= 32, Corners::Round);
    }
    return image;
}

namespace {

// The icon drawn at whatever size it is asked for, in device pixels: Qt's own icon would
// resample the nearest of a few drawn sizes (16 to 20 px at 1.25 times, say), which blurs
// the thin frame and the bar.
class LifterIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        QPixmap pixmap = QPixmap::fromImage(LifterIconImage(side));
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)), mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}}; // title bars and taskbars
    }

    QIconEngine* clone() const override { return new LifterIconEngine; }
    QString key() const override { return QStringLiteral("lifter"); }
};

} // namespace

QIcon LifterIcon() { return QIcon(new LifterIconEngine); }
