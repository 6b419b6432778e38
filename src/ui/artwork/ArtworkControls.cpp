/*
 * Draws the small windows' control pictures with QPainter and keeps each one once it is made. A
 * name is looked up in a fixed table that gives a kind (what to draw) and a look (rest, hover or
 * pressed). Picture turns that pair, a size and a device pixel ratio into a pixmap through Render,
 * and caches it under a key built from all three. Icon gathers several of those pixmaps into one
 * icon. Row buttons are drawn straight in their own 20-point coordinates, while the toolbar kinds
 * are drawn on a 32-unit grid that Render scales to the size asked for.
 */
#include "ui/artwork/ArtworkControls.h"

#include "platform/Exceptions.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quobra::ArtworkControls {

namespace {

// Every row-button picture is this many points square, whatever size the caller passes; the round
// face fills 2 to 18 of it.
constexpr int kRowButtonSize = 20;
// Toolbar icons are drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr qreal kIconGrid = 32.0;

enum class Kind { RowAdd, RowRemove, ClearLog, Reset, Flag };
enum class Look { Normal, Hover, Pressed };

struct Design
{
    Kind kind;
    Look look;
};

// Built on first use and shared for the rest of the run. The toolbar names all map to
// Look::Normal; only the row buttons come in hover and pressed looks.
const QHash<QString, Design>& Designs()
{
    static const QHash<QString, Design> designs {
        {QStringLiteral("Icon_Add_Deactivated"), {Kind::RowAdd, Look::Normal}},
        {QStringLiteral("Icon_Add_Activated"), {Kind::RowAdd, Look::Hover}},
        {QStringLiteral("Icon_Add_Pressed"), {Kind::RowAdd, Look::Pressed}},
        {QStringLiteral("Icon_Remove_Deactivated"), {Kind::RowRemove, Look::Normal}},
        {QStringLiteral("Icon_Remove_Activated"), {Kind::RowRemove, Look::Hover}},
        {QStringLiteral("Icon_Remove_Pressed"), {Kind::RowRemove, Look::Pressed}},
        {QStringLiteral("Btn_ClearLog_Orange"), {Kind::ClearLog, Look::Normal}},
        {QStringLiteral("Btn_Reset_Blue"), {Kind::Reset, Look::Normal}},
        {QStringLiteral("Btn_MarkAsFlagged_Red"), {Kind::Flag, Look::Normal}},
    };
    return designs;
}

// An unknown name throws instead of yielding an empty picture, so both Picture and Icon throw for
// a misspelt name; Has tests a name without throwing.
Design DesignOf(const QString& name)
{
    const auto it = Designs().constFind(name);
    if (it == Designs().constEnd())
        throw NilObjectException(QStringLiteral("picture ") + name);
    return it.value();
}

bool IsRowButton(Kind kind)
{
    return kind == Kind::RowAdd || kind == Kind::RowRemove;
}

// A round button with a plus or a minus: grey at rest, green (add) or red (remove) under the
// pointer, a darker shade while pressed.
void DrawRowButton(QPainter& p, Kind kind, Look look)
{
    const bool add = kind == Kind::RowAdd;
    QColor fill(0xE9, 0xE9, 0xEB), border(0xA0, 0xA0, 0xA5), glyph(0x5A, 0x5A, 0x5F);
    if (look == Look::Hover) {
        fill = add ? QColor(0x34, 0xA8, 0x53) : QColor(0xE5, 0x48, 0x3D);
        border = add ? QColor(0x2A, 0x8A, 0x44) : QColor(0xC2, 0x3A, 0x30);
        glyph = Qt::white;
    } else if (look == Look::Pressed) {
        fill = add ? QColor(0x1E, 0x7A, 0x38) : QColor(0xA9, 0x2B, 0x22);
        border = fill.darker(125);
        glyph = QColor(0xF0, 0xF0, 0xF0);
    }
    const QPointF centre(10.0, 10.0);
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    // A radius of 7.5 around (10, 10), plus half of the 1-point pen, spans 2 to 18, the area the
    // header promises.
    p.drawEllipse(centre, 7.5, 7.5);
    p.setPen(QPen(glyph, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 10.0), QPointF(13.5, 10.0));
    if (add)
        p.drawLine(QPointF(10.0, 6.5), QPointF(10.0, 13.5));
}

// A written page with an orange clearing badge.
void DrawClearLog(QPainter& p)
{
    p.setPen(QPen(QColor(0x8E, 0x8E, 0x93), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4.5, 2.5, 18.0, 24.0), 2.0, 2.0);
    p.setPen(QPen(QColor(0xA8, 0xA8, 0xAD), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {8.5, 12.5, 16.5, 20.5})
        p.drawLine(QPointF(8.5, y), QPointF(18.5, y));
    p.setPen(QPen(QColor(0xD6, 0x7A, 0x00), 1.2));
    p.setBrush(QColor(0xFF, 0x95, 0x00));
    const QPointF badge(22.5, 22.5);
    // The badge reaches 30.5 units plus half its pen, so it still fits the 32-unit grid while
    // overlapping the page's lower right corner.
    p.drawEllipse(badge, 8.0, 8.0);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(badge + QPointF(-3.3, -3.3), badge + QPointF(3.3, 3.3));
    p.drawLine(badge + QPointF(-3.3, 3.3), badge + QPointF(3.3, -3.3));
}

// A blue circular arrow.
void DrawReset(QPainter& p)
{
    const QColor blue(0x1E, 0x7C, 0xF2);
    const QPointF centre(16.0, 16.5);
    const qreal radius = 10.0;
    const qreal startDeg = 110.0, spanDeg = 300.0;
    p.setPen(QPen(blue, 3.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // QPainter takes angles in sixteenths of a degree, and a positive span turns
    // counter-clockwise. So this arc starts at 110 degrees and ends at 410, which is 50 degrees.
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), int(startDeg * 16),
              int(spanDeg * 16));
    // The head at the arc's end, pointing the way the arc runs (counter-clockwise on screen).
    const qreal end = qDegreesToRadians(startDeg + spanDeg);
    // Screen y grows downwards, hence the minus on the sine. With the end at 50 degrees, at is
    // about (16 + 6.43, 16.5 - 7.66) = (22.43, 8.84).
    const QPointF at(centre.x() + radius * qCos(end), centre.y() - radius * qSin(end));
    // along is the derivative of the arc's point by angle, the tangent in the direction the arc
    // was drawn, and out is the radial direction. The tip lies 5.5 ahead along the tangent, and
    // the two back corners lie 5 to either side of the arc, 2 behind its end.
    const QPointF along(-qSin(end), -qCos(end));
    const QPointF out(qCos(end), -qSin(end));
    QPainterPath head;
    head.moveTo(at + along * 5.5);
    head.lineTo(at + out * 5.0 - along * 2.0);
    head.lineTo(at - out * 5.0 - along * 2.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(head);
}

// A red flag on a grey pole.
void DrawFlag(QPainter& p)
{
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5F), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 4.0), QPointF(8.5, 29.0));
    QPainterPath flag;
    flag.moveTo(9.5, 5.0);
    flag.cubicTo(14.0, 2.5, 19.0, 8.0, 26.0, 5.0);
    flag.lineTo(26.0, 18.0);
    flag.cubicTo(19.0, 21.0, 14.0, 15.5, 9.5, 18.0);
    flag.closeSubpath();
    p.setPen(QPen(QColor(0xC6, 0x2D, 0x24), 1.0));
    p.setBrush(QColor(0xFF, 0x3B, 0x30));
    p.drawPath(flag);
}

QPixmap Render(const Design& design, int size, qreal scale)
{
    // QSize times a real rounds each side, so size 24 at scale 1.5 gives 36 device pixels. The
    // painter still works in 24 points because of the device pixel ratio.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (design.kind) {
    case Kind::RowAdd:
    case Kind::RowRemove:
        DrawRowButton(p, design.kind, design.look);
        break;
    case Kind::ClearLog:
        // Scales the 32-unit drawing to the size asked for; size 16 halves every coordinate and
        // pen width.
        p.scale(size / kIconGrid, size / kIconGrid);
        DrawClearLog(p);
        break;
    case Kind::Reset:
        p.scale(size / kIconGrid, size / kIconGrid);
        DrawReset(p);
        break;
    case Kind::Flag:
        p.scale(size / kIconGrid, size / kIconGrid);
        DrawFlag(p);
        break;
    }
    return pixmap;
}

} // namespace

bool Has(const QString& name)
{
    return Designs().contains(name);
}

QPixmap Picture(const QString& name, int size, qreal scale)
{
    const Design design = DesignOf(name);
    // Row buttons ignore size. A size of zero or less (the default) also falls back to 20, which
    // for a toolbar kind means a 20-point picture.
    if (IsRowButton(design.kind) || size <= 0)
        size = kRowButtonSize;
    // Lives for the whole run and is never pruned; each distinct name, size and scale adds one
    // pixmap. For example, size 24 at scale 2 gives the key "Btn_Reset_Blue@24x2", because
    // QString::number writes 2.0 as 2.
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('@') + QString::number(size) + QLatin1Char('x') + QString::number(scale);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const QPixmap pixmap = Render(design, size, scale);
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon Icon(const QString& name)
{
    QIcon icon;
    // Row buttons get one size at two device pixel ratios, for high-resolution screens. Toolbar
    // kinds get four point sizes at ratio 1, and QIcon picks among them by the size a widget asks
    // for.
    if (IsRowButton(DesignOf(name).kind)) {
        icon.addPixmap(Picture(name, kRowButtonSize, 1.0));
        icon.addPixmap(Picture(name, kRowButtonSize, 2.0));
        return icon;
    }
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Picture(name, size, 1.0));
    return icon;
}

} // namespace quobra::ArtworkControls
