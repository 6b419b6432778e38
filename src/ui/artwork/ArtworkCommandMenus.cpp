/*
 * Draws the command menus' 16 x 16-point pictures in code. A static table maps each name to a
 * painting function; Picture renders one at a scale through ArtworkCanvas's store, and Icon
 * bundles the 1x and 2x images. Icon hands any name not in the table to ArtworkMenus::Icon, so one
 * call serves every menu picture, while Picture returns a null image for such a name.
 */
#include "ui/artwork/ArtworkCommandMenus.h"

#include "ui/artwork/ArtworkCanvas.h"
#include "ui/artwork/ArtworkMenus.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace quobra::ArtworkCommandMenus {

namespace {

const QSize kSize(16, 16);
// The same mid grey and blue the other menu pictures use, so the menus read as one set.
const QColor kLine(0x6E, 0x6E, 0x6E);
const QColor kBlue(0x3F, 0x7F, 0xC4);
const QColor kGreen(0x2E, 0xA4, 0x5A);
const QColor kRed(0xD0, 0x3B, 0x2F);

// Sets a round-capped, round-joined pen and clears the brush, so what follows only strokes unless
// a brush is set again.
void Pen(QPainter& p, const QColor& colour, qreal width = 1.2)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// An open box with an arrow coming down into it.
void PaintImport(QPainter& p)
{
    Pen(p, kLine);
    // The polyline leaves the box's top open for the arrow.
    p.drawPolyline(QPolygonF({QPointF(2, 9.5), QPointF(2, 14), QPointF(14, 14), QPointF(14, 9.5)}));
    Pen(p, kGreen, 1.6);
    // Shaft from 1.5 down to 11, then two strokes of 3.2 back up and out from its tip make the
    // head.
    p.drawLine(QPointF(8, 1.5), QPointF(8, 11));
    p.drawLine(QPointF(8, 11), QPointF(4.8, 7.8));
    p.drawLine(QPointF(8, 11), QPointF(11.2, 7.8));
}

// A blue disc with a white "i".
void PaintGetInfo(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    // The dot at 4.9 and the stem from 7.5 to 11.6 make the "i".
    p.drawEllipse(QPointF(8, 4.9), 1.1, 1.1);
    Pen(p, Qt::white, 1.8);
    p.drawLine(QPointF(8, 7.5), QPointF(8, 11.6));
}

// A clipboard with its clip and two lines of text.
void PaintClipboard(QPainter& p)
{
    Pen(p, kLine);
    p.setBrush(QColor(0xF4, 0xE9, 0xC8));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12), 1, 1);
    // The clip is filled with the line colour and straddles the board's top edge at 2.5.
    p.setBrush(kLine);
    p.drawRoundedRect(QRectF(5.5, 1.2, 5, 2.6), 0.8, 0.8);
    Pen(p, kLine, 1.0);
    p.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
    p.drawLine(QPointF(5, 10.5), QPointF(10, 10.5));
}

// A globe: a circle with its equator and a meridian.
void PaintGlobe(QPainter& p)
{
    Pen(p, kBlue, 1.2);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The meridian is 6 wide, centred on x 8 (5 + 3), and as tall as the circle.
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.8, 8), QPointF(14.2, 8));
    // The two other latitude lines are shorter than the equator, as the circle narrows away from
    // it.
    p.drawLine(QPointF(3, 4.8), QPointF(13, 4.8));
    p.drawLine(QPointF(3, 11.2), QPointF(13, 11.2));
}

// Two stacked server boxes with their lights.
void PaintServer(QPainter& p)
{
    // Boxes start at 2 and 8.5 and are 5.5 tall, leaving a 1-point gap; light and slot sit at
    // their middle, top + 2.75.
    for (const qreal top : {2.0, 8.5}) {
        // Pen is set again on each pass because the light's NoPen would otherwise stroke the
        // second box with nothing.
        Pen(p, kLine);
        p.setBrush(QColor(0xE6, 0xE6, 0xE6));
        p.drawRoundedRect(QRectF(1.5, top, 13, 5.5), 1, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(12, top + 2.75), 0.9, 0.9);
        Pen(p, kLine, 1.0);
        p.drawLine(QPointF(3.8, top + 2.75), QPointF(8, top + 2.75));
    }
}

// A gear: a toothed ring around a hole.
void PaintPrefs(QPainter& p)
{
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen vertices, 22.5 degrees apart, alternating radius 7 and 5.3, give the eight teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal radius = i % 2 == 0 ? 7.0 : 5.3;
        const QPointF point(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(8, 8), 2.2, 2.2);
    // Odd-even filling leaves the inner circle as a hole rather than filling it with the ring.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kLine.darker(115), 0.8));
    p.setBrush(QColor(0x9A, 0x9A, 0x9A));
    p.drawPath(gear);
}

// A red disc with a white cross.
void PaintClear(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    Pen(p, Qt::white, 1.8);
    p.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
    p.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
}

using Painter = void (*)(QPainter&);

const QHash<QString, Painter>& Painters()
{
    static const QHash<QString, Painter> painters = {
        {QStringLiteral("Icon_Menu_Import_2"), PaintImport},
        {QStringLiteral("Icon_Menu_GetInfo"), PaintGetInfo},
        {QStringLiteral("Icon_Menu_Clipboard"), PaintClipboard},
        {QStringLiteral("Icon_Menu_OpenInBrowser"), PaintGlobe},
        {QStringLiteral("Icon_Menu_Server"), PaintServer},
        {QStringLiteral("Icon_Menu_Prefs"), PaintPrefs},
        {QStringLiteral("Icon_Menu_Clear"), PaintClear},
    };
    return painters;
}

} // namespace

QImage Picture(const QString& name, qreal scale)
{
    // value() gives a null pointer for a name not in the table.
    const Painter paint = Painters().value(name);
    if (!paint)
        return {};
    // The prefix keeps these keys apart from other pictures in the shared store, e.g.
    // "command-menu:Icon_Menu_Prefs@1".
    return ArtworkCanvas::Cached(QStringLiteral("command-menu:") + name + QLatin1Char('@') + QString::number(scale),
                                 [&] { return ArtworkCanvas::Render(kSize, scale, paint); });
}

QIcon Icon(const QString& name)
{
    // Names this file does not draw fall through to the general menu pictures.
    if (!Painters().contains(name))
        return ArtworkMenus::Icon(name);
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(Picture(name, scale)));
    return icon;
}

} // namespace quobra::ArtworkCommandMenus
