/*
 * Draws the navigation bar's pictures in code instead of loading them. A table built once maps
 * each picture name to a Design: its kind, its size in points, and the look of one area (or two,
 * for chevrons). Picture looks the name up, then renders it through ArtworkCanvas under a key made
 * from the name, scale and palette. Paint sends each kind to a drawing helper. Bar pieces share a
 * top-to-bottom gradient over the full 21-point height and a border one device pixel thick, while
 * icons are flat glyphs in a single colour. An unknown name throws before anything is drawn.
 */
#include "ui/navbar/cNavBarArtwork.h"

#include "platform/Exceptions.h"
#include "ui/artwork/ArtworkCanvas.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace quobra {

namespace {

// Every bar piece and the Fill gradient span this height; icons are 9 high instead.
constexpr int kBarHeight = 21;

enum class Kind {
    LeftCap, RightCap, Slice, Chevron, Divider, Home, Favorites, ActionIcon, Back, Forward
};

enum class Look { Enabled, Pressed, Disabled };

// One table entry: what Paint draws and the size Size reports. Paint reads leftLook only for
// Chevron; for every other kind it equals look.
struct Design
{
    Kind kind;
    QSize size;
    Look look;       // the look of the picture, or of the area right of a chevron
    Look leftLook;   // chevrons: the look of the area left of the line
};

const QHash<QString, Design>& Designs()
{
    // Built on the first call and kept for the rest of the run: the state loop adds 18 names, the
    // separators 8 and the icons 10, 36 in all.
    static const QHash<QString, Design> designs = [] {
        QHash<QString, Design> s;
        const struct { const char* suffix; Look look; } states[] = {
            {"enabled", Look::Enabled}, {"pressed", Look::Pressed}, {"disabled", Look::Disabled}};
        for (const auto& st : states) {
            const QString sfx = QString::fromLatin1(st.suffix);
            s.insert(QStringLiteral("navbar_left_") + sfx, {Kind::LeftCap, {5, kBarHeight}, st.look, st.look});
            s.insert(QStringLiteral("navbar_right_") + sfx, {Kind::RightCap, {5, kBarHeight}, st.look, st.look});
            s.insert(QStringLiteral("navbar_background_") + sfx, {Kind::Slice, {5, kBarHeight}, st.look, st.look});
            s.insert(QStringLiteral("navbtn_border_left_") + sfx, {Kind::LeftCap, {5, kBarHeight}, st.look, st.look});
            s.insert(QStringLiteral("navbtn_border_right_") + sfx, {Kind::RightCap, {5, kBarHeight}, st.look, st.look});
            s.insert(QStringLiteral("navbtn_background_") + sfx, {Kind::Slice, {5, kBarHeight}, st.look, st.look});
        }
        s.insert(QStringLiteral("navbar_separator_enabled"), {Kind::Chevron, {10, kBarHeight}, Look::Enabled, Look::Enabled});
        s.insert(QStringLiteral("navbar_separator_disabled"), {Kind::Chevron, {10, kBarHeight}, Look::Disabled, Look::Disabled});
        // pressed_left means the area left of the chevron line is pressed and the right area is
        // enabled; pressed_right is the reverse.
        s.insert(QStringLiteral("navbar_separator_pressed_left"), {Kind::Chevron, {10, kBarHeight}, Look::Enabled, Look::Pressed});
        s.insert(QStringLiteral("navbar_separator_pressed_right"), {Kind::Chevron, {10, kBarHeight}, Look::Pressed, Look::Enabled});
        s.insert(QStringLiteral("navbtn_separator_enabled"), {Kind::Divider, {1, kBarHeight}, Look::Enabled, Look::Enabled});
        s.insert(QStringLiteral("navbtn_separator_disabled"), {Kind::Divider, {1, kBarHeight}, Look::Disabled, Look::Disabled});
        // Both pressed dividers draw the same pressed border, so the layout may pick either name
        // for a pressed half.
        s.insert(QStringLiteral("navbtn_separator_pressed_left"), {Kind::Divider, {1, kBarHeight}, Look::Pressed, Look::Pressed});
        s.insert(QStringLiteral("navbtn_separator_pressed_right"), {Kind::Divider, {1, kBarHeight}, Look::Pressed, Look::Pressed});
        const struct { const char* name; Kind kind; int width; } icons[] = {
            {"navbar_home_icon_", Kind::Home, 11},
            {"navbar_favorites_icon_", Kind::Favorites, 16},
            {"navbar_action_icon_", Kind::ActionIcon, 16},
            {"navbtn_back_", Kind::Back, 11},
            {"navbtn_forward_", Kind::Forward, 11},
        };
        for (const auto& icon : icons) {
            const QString base = QString::fromLatin1(icon.name);
            // Icons have no pressed entry; a pressed button must ask for the enabled icon.
            s.insert(base + QStringLiteral("enabled"), {icon.kind, {icon.width, 9}, Look::Enabled, Look::Enabled});
            s.insert(base + QStringLiteral("disabled"), {icon.kind, {icon.width, 9}, Look::Disabled, Look::Disabled});
        }
        return s;
    }();
    return designs;
}

// Size and Picture both go through this lookup, so an unknown name throws NilObjectException
// before any rendering or caching.
const Design& DesignOf(const QString& name)
{
    const auto& designs = Designs();
    const auto it = designs.constFind(name);
    if (it == designs.constEnd())
        throw NilObjectException(QStringLiteral("navigation bar picture ") + name);
    return it.value();
}

struct Colors
{
    QColor top, bottom, border;
};

// Gradient top and bottom plus border colour for each look and palette. The dark branch returns
// from every case, so the light table is reached only when dark is false.
Colors ColorsOf(Look look, bool dark)
{
    if (dark) {
        switch (look) {
        case Look::Enabled: return {QColor(0x5A, 0x5A, 0x5A), QColor(0x4A, 0x4A, 0x4A), QColor(0x26, 0x26, 0x26)};
        case Look::Pressed: return {QColor(0x33, 0x33, 0x33), QColor(0x2B, 0x2B, 0x2B), QColor(0x1A, 0x1A, 0x1A)};
        case Look::Disabled: return {QColor(0x42, 0x42, 0x42), QColor(0x3D, 0x3D, 0x3D), QColor(0x30, 0x30, 0x30)};
        }
    }
    switch (look) {
    case Look::Enabled: return {QColor(0xFD, 0xFD, 0xFD), QColor(0xE6, 0xE6, 0xE6), QColor(0xA8, 0xA8, 0xA8)};
    case Look::Pressed: return {QColor(0xD2, 0xD2, 0xD2), QColor(0xC4, 0xC4, 0xC4), QColor(0x8A, 0x8A, 0x8A)};
    case Look::Disabled: return {QColor(0xF8, 0xF8, 0xF8), QColor(0xF1, 0xF1, 0xF1), QColor(0xCF, 0xCF, 0xCF)};
    }
    return {};
}

// Pressed shares the enabled glyph colour; only disabled greys the glyph out.
QColor GlyphColor(Look look, bool dark)
{
    if (look == Look::Disabled)
        return dark ? QColor(0x80, 0x80, 0x80) : QColor(0xB0, 0xB0, 0xB0);
    return dark ? QColor(0xE4, 0xE4, 0xE4) : QColor(0x4A, 0x4A, 0x4A);
}

// The gradient runs in points from y 0 to the bar height, so pieces painted side by side match row
// for row.
QLinearGradient Fill(const Colors& c)
{
    QLinearGradient g(0, 0, 0, kBarHeight);
    g.setColorAt(0, c.top);
    g.setColorAt(1, c.bottom);
    return g;
}

// A rounded body, of which the picture shows the left (or right) end. Outline and fill
// are two filled shapes one device pixel apart, so straight edges stay crisp.
void PaintCap(QPainter& p, const QSize& size, const Colors& c, bool left, qreal px)
{
    const qreal w = size.width();
    const qreal extra = 10;
    // The rounded rect runs 10 points past the picture's open side. Only the corners on the outer
    // side fall inside the 5-wide picture, and the other end reads as a straight join into the
    // slices.
    const QRectF outer = left ? QRectF(0, 0, w + extra, kBarHeight) : QRectF(-extra, 0, w + extra, kBarHeight);
    const qreal radius = 4;
    p.setPen(Qt::NoPen);
    p.setBrush(c.border);
    p.drawRoundedRect(outer, radius, radius);
    p.setBrush(Fill(c));
    // Inset by px, one device pixel in points. At scale 2, px is 0.5: the border is one pixel
    // thick and the inner radius is 3.5.
    p.drawRoundedRect(outer.adjusted(px, px, -px, -px), radius - px, radius - px);
}

void PaintSlice(QPainter& p, const QSize& size, const Colors& c, qreal px)
{
    const QRectF r(0, 0, size.width(), kBarHeight);
    // The border colour covers the whole rect, then the gradient is inset only at top and bottom.
    // That leaves a one-device-pixel line above and below and no side edges, so repeated slices
    // join without seams.
    p.fillRect(r, c.border);
    p.fillRect(r.adjusted(0, px, 0, -px), Fill(c));
}

// The chevron between two tabs: left of the line the previous tab (or the home segment),
// right of it the tab that starts here.
void PaintChevron(QPainter& p, const QSize& size, const Colors& right, const Colors& left, qreal px)
{
    // For the 10-wide chevron the tip is at x 9, and the point lies at (9, 10.5).
    const qreal tip = size.width() - 1;
    // The right look fills the whole picture first; the clipped second slice then repaints the
    // triangle left of the line in the left look.
    PaintSlice(p, size, right, px);
    QPainterPath wedge;
    wedge.moveTo(0, 0);
    wedge.lineTo(tip, kBarHeight / 2.0);
    wedge.lineTo(0, kBarHeight);
    wedge.closeSubpath();
    // save and restore keep the clip from limiting the line drawn after it.
    p.save();
    p.setClipPath(wedge);
    PaintSlice(p, size, left, px);
    p.restore();
    // The line is one point wide, in a slightly darker border colour of the left area. Flat caps
    // keep its ends from reaching past the top and bottom edges.
    QPen pen(left.border.darker(105), 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(0, 0), QPointF(tip, kBarHeight / 2.0), QPointF(0, kBarHeight)}));
}

void PaintHome(QPainter& p, const QColor& color)
{
    QPainterPath house;
    house.moveTo(0.2, 4.8);
    house.lineTo(5.5, 0.2);
    house.lineTo(10.8, 4.8);
    house.closeSubpath();
    // The roof and body overlap. Winding fill plus simplified merges them into one outline, so
    // subtracting the door leaves a hole rather than an odd fill.
    house.addRect(QRectF(2, 4, 7, 5));
    house.setFillRule(Qt::WindingFill);
    QPainterPath door;
    door.addRect(QRectF(4.5, 6, 2, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(house.simplified().subtracted(door));
}

void PaintStar(QPainter& p, const QColor& color)
{
    QPolygonF star;
    const QPointF centre(8, 4.8);
    // Ten points alternate between outer radius 4.8 and inner radius 2.0, 36 degrees apart and
    // starting straight up. This gives a five-pointed star centred on x 8 of the 16-wide picture.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 4.8 : 2.0;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(star);
}

void PaintDots(QPainter& p, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Three dots 4.5 points apart, centred on x 8 of the 16-wide picture and near the middle of
    // its 9-point height.
    for (qreal x : {3.5, 8.0, 12.5})
        p.drawEllipse(QPointF(x, 4.5), 1.4, 1.4);
}

void PaintArrow(QPainter& p, const QColor& color, bool back)
{
    QPen pen(color, 1.7);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // near and far mirror around x 5.5, the middle of the 11-wide picture. Back puts the point at
    // 3.6 so it points left; forward puts it at 7.4.
    const qreal near = back ? 3.6 : 7.4;
    const qreal far = back ? 7.4 : 3.6;
    p.drawPolyline(QPolygonF({QPointF(far, 0.9), QPointF(near, 4.5), QPointF(far, 8.1)}));
}

void Paint(QPainter& p, const Design& design, qreal scale, bool dark)
{
    // One device pixel in points, e.g. 0.5 at scale 2; the bar pieces use it for their border
    // thickness.
    const qreal px = 1.0 / scale;
    const Colors colors = ColorsOf(design.look, dark);
    switch (design.kind) {
    case Kind::LeftCap: PaintCap(p, design.size, colors, true, px); break;
    case Kind::RightCap: PaintCap(p, design.size, colors, false, px); break;
    case Kind::Slice: PaintSlice(p, design.size, colors, px); break;
    // look gives the area right of the line, leftLook the area left of it.
    case Kind::Chevron: PaintChevron(p, design.size, colors, ColorsOf(design.leftLook, dark), px); break;
    // A divider is a full-height column of border colour with no gradient.
    case Kind::Divider: p.fillRect(QRectF(0, 0, design.size.width(), kBarHeight), colors.border); break;
    case Kind::Home: PaintHome(p, GlyphColor(design.look, dark)); break;
    case Kind::Favorites: PaintStar(p, GlyphColor(design.look, dark)); break;
    case Kind::ActionIcon: PaintDots(p, GlyphColor(design.look, dark)); break;
    case Kind::Back: PaintArrow(p, GlyphColor(design.look, dark), true); break;
    case Kind::Forward: PaintArrow(p, GlyphColor(design.look, dark), false); break;
    }
}

} // namespace

// Reads the table only; nothing is rendered.
QSize cNavBarArtwork::Size(const QString& name)
{
    return DesignOf(name).size;
}

QImage cNavBarArtwork::Picture(const QString& name, qreal scale, bool dark)
{
    const Design& design = DesignOf(name);
    // Joins name, scale and palette, e.g. navbar_left_enabled at scale 2 in the dark look gives
    // navbar_left_enabled@2d, so each combination has its own entry.
    const QString key = name + QLatin1Char('@') + QString::number(scale) + (dark ? QStringLiteral("d") : QStringLiteral("l"));
    return ArtworkCanvas::Cached(key, [&] {
        // Render gets the size in points and the scale; Paint draws in points, with px derived
        // from the same scale.
        return ArtworkCanvas::Render(design.size, scale, [&](QPainter& p) { Paint(p, design, scale, dark); });
    });
}

QColor cNavBarArtwork::TextColor(const QColor& lightColor, bool dark)
{
    // The light look returns the colour unchanged. In the dark look only the lightness is read,
    // and 70 lies between the two label colours the layout uses.
    if (!dark)
        return lightColor;
    // 45 -> 232, 100 -> 150: same order of contrast against the dark pictures.
    return lightColor.lightness() < 70 ? QColor(0xE8, 0xE8, 0xE8) : QColor(0x96, 0x96, 0x96);
}

} // namespace quobra
