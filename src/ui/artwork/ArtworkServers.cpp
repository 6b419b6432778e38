/*
 * Draws the server list's small pictures in code. Designs maps each name to a Kind and a size in
 * points. DesignOf throws NilObjectException for any other name, so both Size and Picture throw
 * for an unknown name. Picture builds a key from the name, the scale and the look, and hands
 * ArtworkCanvas::Cached that key with a function that renders the design through
 * ArtworkCanvas::Render and Paint. Paint picks one painter per Kind. Only the double arrow and the
 * plug take their colour from the selection look.
 */
#include "ui/artwork/ArtworkServers.h"

#include "platform/Exceptions.h"
#include "ui/artwork/ArtworkCanvas.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quobra {

namespace {

// Three Stop kinds share one painter and differ only in fill.
enum class Kind { Server, DoubleArrow, Plugged, Stop, StopRollover, StopPressed };

struct Design
{
    Kind kind;
    QSize size;
};

const QHash<QString, Design>& Designs()
{
    static const QHash<QString, Design> designs {
        {QStringLiteral("Icon_Server"), {Kind::Server, {16, 16}}},
        {QStringLiteral("Icon_DoubleArrow"), {Kind::DoubleArrow, {15, 14}}},
        {QStringLiteral("Icon_Plugged"), {Kind::Plugged, {20, 10}}},
        {QStringLiteral("Icon_ProcessStopSmall"), {Kind::Stop, {12, 12}}},
        {QStringLiteral("Icon_ProcessStopSmallRollover"), {Kind::StopRollover, {12, 12}}},
        {QStringLiteral("Icon_ProcessStopSmallPressed"), {Kind::StopPressed, {12, 12}}},
    };
    return designs;
}

const Design& DesignOf(const QString& name)
{
    const auto& designs = Designs();
    const auto it = designs.constFind(name);
    if (it == designs.constEnd())
        throw NilObjectException(QStringLiteral("server list picture ") + name);
    return it.value();
}

// Light glyph on a selected row, darker glyph elsewhere.
QColor GlyphColor(bool onSelection)
{
    return onSelection ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x55, 0x55, 0x55);
}

// Two stacked rack units with a status light each.
void PaintServer(QPainter& p)
{
    const QColor border(0x4E, 0x55, 0x5E);
    for (int unit = 0; unit < 2; ++unit) {
        // Each unit is 6 units tall, at y 1.5 and 8.5. The slot line and the light sit at each
        // unit's centre, y 4.5 and 11.5.
        const QRectF body(1.5, 1.5 + unit * 7, 13, 6);
        // The gradient is vertical, spanning one unit's own height, so both units shade alike.
        QLinearGradient fill(body.topLeft(), body.bottomLeft());
        fill.setColorAt(0, QColor(0xF2, 0xF4, 0xF7));
        fill.setColorAt(1, QColor(0xB9, 0xC0, 0xC9));
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(body, 1.5, 1.5);
        // Drive slots and the light.
        p.setPen(QPen(QColor(0x7A, 0x82, 0x8C), 1));
        p.drawLine(QPointF(3.5, body.center().y()), QPointF(8.5, body.center().y()));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2F, 0xC2, 0x4E));
        p.drawEllipse(QPointF(11.8, body.center().y()), 1.2, 1.2);
    }
}

// The pop-up arrow: a small chevron up over a chevron down.
void PaintDoubleArrow(QPainter& p, const QColor& color)
{
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(4.5, 5.5), QPointF(7.5, 2.5), QPointF(10.5, 5.5)}));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7.5, 11.5), QPointF(10.5, 8.5)}));
}

// A plug seen from the side: cable on the left, body, two prongs on the right.
void PaintPlug(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The cable ends at x 6, past the body's left edge at 5.5, so no gap shows between them. The
    // prongs end at x 19, inside the 20-point width.
    p.drawLine(QPointF(0.8, 5), QPointF(6, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.addRoundedRect(QRectF(5.5, 1, 8, 8), 2, 2);
    p.drawPath(body);
    p.drawRect(QRectF(13.5, 2.2, 5.5, 1.6));
    p.drawRect(QRectF(13.5, 6.2, 5.5, 1.6));
}

// A round button with a white cross, darker as the pointer rolls over and presses it.
void PaintStop(QPainter& p, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The disc fills the 12 x 12 picture with half a unit of margin. The cross spans 4 to 8,
    // around the centre at 6.
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    QPen cross(Qt::white, 1.6);
    cross.setCapStyle(Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(4, 4), QPointF(8, 8));
    p.drawLine(QPointF(8, 4), QPointF(4, 8));
}

void Paint(QPainter& p, Kind kind, bool onSelection)
{
    switch (kind) {
    case Kind::Server: PaintServer(p); break;
    case Kind::DoubleArrow: PaintDoubleArrow(p, GlyphColor(onSelection)); break;
    case Kind::Plugged: PaintPlug(p, GlyphColor(onSelection)); break;
    case Kind::Stop: PaintStop(p, QColor(0x9A, 0x9A, 0x9A)); break;
    case Kind::StopRollover: PaintStop(p, QColor(0x73, 0x73, 0x73)); break;
    case Kind::StopPressed: PaintStop(p, QColor(0x4A, 0x4A, 0x4A)); break;
    }
}

} // namespace

QSize ArtworkServers::Size(const QString& name)
{
    return DesignOf(name).size;
}

QImage ArtworkServers::Picture(const QString& name, qreal scale, bool onSelection)
{
    const Design& design = DesignOf(name);
    // Kinds with colours of their own ignore onSelection, so they share one cache entry per scale.
    const bool selectedLook = onSelection && (design.kind == Kind::DoubleArrow || design.kind == Kind::Plugged);
    const QString key = name + QLatin1Char('@') + QString::number(scale) + (selectedLook ? u's' : u'n');
    return ArtworkCanvas::Cached(key, [&] {
        return ArtworkCanvas::Render(design.size, scale, [&](QPainter& p) { Paint(p, design.kind, selectedLook); });
    });
}

} // namespace quobra
