/*
 * Draws the main window's toolbar buttons, its connection indicator and one remove button with
 * QPainter; nothing is cached here, so each call paints anew. A toolbar button is a disc in a
 * colour taken from a name table, overlaid by a white glyph. The table's drawing function scales
 * the glyph from the button's box, so one design serves every size. Canvas gives each pixmap its
 * device pixel ratio, so the drawing code works in points while the pixels follow the scale. The
 * plug indicator draws two halves of a cable, together or apart, in a fixed 22 x 11 box.
 */
#include "ui/artwork/ArtworkMain.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace quobra::ArtworkMain {

namespace {

using Glyph = std::function<void(QPainter&, const QRectF&)>;

QPixmap Canvas(QSizeF points, qreal scale)
{
    QPixmap pixmap((points * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A round button face: a vertical gradient of the colour, a darker rim and a soft highlight.
void Disc(QPainter& painter, const QRectF& box, const QColor& colour)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, colour.lighter(135));
    fill.setColorAt(1.0, colour.darker(112));
    painter.setPen(QPen(colour.darker(140), 1.0));
    painter.setBrush(fill);
    // The 0.5 inset keeps the 1-point rim's stroke inside box instead of half outside it.
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

QPen GlyphPen(qreal width)
{
    QPen pen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The shaft runs from 24% to 76% of the box's height. The head's wings reach 20% of its width to
// each side and back from the tip, which is the bottom end when down is true.
void Arrow(QPainter& p, const QRectF& b, bool down)
{
    const qreal cx = b.center().x();
    const qreal top = b.top() + b.height() * 0.24;
    const qreal bottom = b.bottom() - b.height() * 0.24;
    const qreal wing = b.width() * 0.2;
    p.setPen(GlyphPen(b.width() * 0.1));
    p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
    const qreal tip = down ? bottom : top;
    const qreal back = down ? tip - wing : tip + wing;
    p.drawLine(QPointF(cx, tip), QPointF(cx - wing, back));
    p.drawLine(QPointF(cx, tip), QPointF(cx + wing, back));
}

void Cog(QPainter& p, const QRectF& b)
{
    const QPointF c = b.center();
    const qreal outer = b.width() * 0.3;
    const qreal inner = b.width() * 0.22;
    QPainterPath path;
    // Sixteen points alternate between the outer and inner radius, 22.5 degrees apart, giving
    // eight teeth. For a 30-point box (size 32), the radii are 9 and 6.6 and the hole's radius is
    // 2.7.
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = M_PI * i / teeth;
        const qreal r = (i % 2 == 0) ? outer : inner;
        const QPointF point(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    path.addEllipse(c, b.width() * 0.09, b.width() * 0.09);
    // With odd-even filling, the centre circle inside the teeth is left unpainted, so the disc
    // shows through as a hole.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void Letter(QPainter& p, const QRectF& b, const QString& text)
{
    QFont font = p.font();
    font.setBold(true);
    // The font is 60% of the box height, so a 30-point box gives letters 18 units high.
    font.setPixelSize(int(b.height() * 0.6));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(b, Qt::AlignCenter, text);
}

struct Design
{
    // The disc colour. Draw then paints the glyph on top in white, given the disc's box.
    QColor Colour;
    Glyph Draw;
};

const QHash<QString, Design>& Designs()
{
    // Built on first use. Each glyph function takes its sizes as fractions of the box, so the same
    // design draws at 24 and 32 points.
    static const QHash<QString, Design> designs {
        {QStringLiteral("Btn_Run_Blue"),
         {QColor(0x2E, 0x8A, 0xF7),
          [](QPainter& p, const QRectF& b) {
              QPolygonF play;
              play << QPointF(b.left() + b.width() * 0.4, b.top() + b.height() * 0.28)
                   << QPointF(b.left() + b.width() * 0.74, b.center().y())
                   << QPointF(b.left() + b.width() * 0.4, b.bottom() - b.height() * 0.28);
              p.setPen(Qt::NoPen);
              p.setBrush(Qt::white);
              p.drawPolygon(play);
          }}},
        {QStringLiteral("Btn_Stop_Red"),
         {QColor(0xE0, 0x3C, 0x31),
          [](QPainter& p, const QRectF& b) {
              p.setPen(Qt::NoPen);
              p.setBrush(Qt::white);
              const qreal side = b.width() * 0.34;
              p.drawRoundedRect(QRectF(b.center().x() - side / 2, b.center().y() - side / 2, side, side), 2, 2);
          }}},
        {QStringLiteral("Btn_Import_Green"),
         {QColor(0x34, 0xA8, 0x53), [](QPainter& p, const QRectF& b) { Arrow(p, b, true); }}},
        {QStringLiteral("Btn_Export_Green"),
         {QColor(0x34, 0xA8, 0x53), [](QPainter& p, const QRectF& b) { Arrow(p, b, false); }}},
        {QStringLiteral("Btn_Abort_Orange"),
         {QColor(0xF2, 0x8C, 0x28),
          [](QPainter& p, const QRectF& b) {
              p.setPen(GlyphPen(b.width() * 0.1));
              const qreal d = b.width() * 0.17;
              p.drawLine(b.center() + QPointF(-d, -d), b.center() + QPointF(d, d));
              p.drawLine(b.center() + QPointF(-d, d), b.center() + QPointF(d, -d));
          }}},
        {QStringLiteral("Btn_Composing_lightblue"),
         {QColor(0x5B, 0xB8, 0xF0),
          [](QPainter& p, const QRectF& b) {
              // A pencil lying from bottom left to top right.
              const QPointF tip(b.left() + b.width() * 0.3, b.bottom() - b.height() * 0.3);
              // tip and end lie 30% in from opposite corners. The shaft starts a little above and
              // to the right of tip, so the nib polygon covers the pointed end.
              const QPointF end(b.right() - b.width() * 0.3, b.top() + b.height() * 0.3);
              p.setPen(GlyphPen(b.width() * 0.13));
              p.drawLine(tip + QPointF(b.width() * 0.06, -b.height() * 0.06), end);
              p.setPen(Qt::NoPen);
              p.setBrush(Qt::white);
              QPolygonF nib;
              nib << tip << tip + QPointF(b.width() * 0.12, -b.height() * 0.02)
                  << tip + QPointF(b.width() * 0.02, -b.height() * 0.12);
              p.drawPolygon(nib);
          }}},
        {QStringLiteral("Btn_Delete_Red"),
         {QColor(0xE0, 0x3C, 0x31),
          [](QPainter& p, const QRectF& b) {
              // A bin: lid and a tapered body.
              p.setPen(GlyphPen(b.width() * 0.07));
              // The body's top corners start 32% in from each side and taper 3% inwards towards
              // the bottom; the lid overhangs them by 4%.
              const qreal l = b.left() + b.width() * 0.32, r = b.right() - b.width() * 0.32;
              const qreal lid = b.top() + b.height() * 0.32;
              p.drawLine(QPointF(l - b.width() * 0.04, lid), QPointF(r + b.width() * 0.04, lid));
              p.drawLine(QPointF(b.center().x() - b.width() * 0.06, lid - b.height() * 0.06),
                         QPointF(b.center().x() + b.width() * 0.06, lid - b.height() * 0.06));
              QPolygonF body;
              body << QPointF(l, lid + b.height() * 0.06) << QPointF(r, lid + b.height() * 0.06)
                   << QPointF(r - b.width() * 0.03, b.bottom() - b.height() * 0.26)
                   << QPointF(l + b.width() * 0.03, b.bottom() - b.height() * 0.26);
              p.setBrush(Qt::NoBrush);
              p.drawPolygon(body);
          }}},
        {QStringLiteral("Btn_GetInfo_Blue"),
         {QColor(0x2E, 0x8A, 0xF7), [](QPainter& p, const QRectF& b) { Letter(p, b, QStringLiteral("i")); }}},
        {QStringLiteral("Btn_Duplicate"),
         {QColor(0x8A, 0x90, 0x98),
          [](QPainter& p, const QRectF& b) {
              // Two pages, one behind the other.
              const QSizeF page(b.width() * 0.3, b.height() * 0.38);
              p.setPen(GlyphPen(b.width() * 0.06));
              p.setBrush(Qt::NoBrush);
              // The back page is only outlined, and the front page is filled white and offset 16%
              // right and 14% down, so it hides the back one where they overlap.
              p.drawRoundedRect(QRectF(QPointF(b.left() + b.width() * 0.27, b.top() + b.height() * 0.24), page), 1, 1);
              p.setBrush(Qt::white);
              p.drawRoundedRect(QRectF(QPointF(b.left() + b.width() * 0.43, b.top() + b.height() * 0.38), page), 1, 1);
          }}},
        {QStringLiteral("Btn_ShowLog_LightGreen"),
         {QColor(0x7C, 0xC5, 0x76),
          [](QPainter& p, const QRectF& b) {
              p.setPen(GlyphPen(b.width() * 0.07));
              for (int i = 0; i < 3; ++i) {
                  const qreal y = b.top() + b.height() * (0.36 + 0.14 * i);
                  // The last of the three lines is shorter, ending 42% from the right instead of
                  // 30%.
                  const qreal right = b.right() - b.width() * (i == 2 ? 0.42 : 0.3);
                  p.drawLine(QPointF(b.left() + b.width() * 0.3, y), QPointF(right, y));
              }
          }}},
        {QStringLiteral("Btn_Support_Blue"),
         {QColor(0x2E, 0x8A, 0xF7), [](QPainter& p, const QRectF& b) { Letter(p, b, QStringLiteral("?")); }}},
        {QStringLiteral("Btn_Prefs"), {QColor(0x8A, 0x90, 0x98), &Cog}},
    };
    return designs;
}

QPixmap ToolbarPixmap(const QString& name, int size, qreal scale)
{
    QPixmap pixmap = Canvas(QSizeF(size, size), scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // One point of margin on every side, so a 32-point button has a 30-point disc.
    const QRectF box(1, 1, size - 2, size - 2);
    const auto found = Designs().constFind(name);
    if (found == Designs().constEnd()) {
        // An unknown name still gives a plain grey disc with no glyph instead of an empty picture.
        Disc(painter, box, QColor(0x8A, 0x90, 0x98));
        return pixmap;
    }
    Disc(painter, box, found->Colour);
    found->Draw(painter, box);
    return pixmap;
}

void Plug(QPainter& p, bool plugged)
{
    // Two halves of a cable meeting in the middle of a 22 x 11 box.
    const QColor colour = plugged ? QColor(0x34, 0xA8, 0x53) : QColor(0x9A, 0x9A, 0x9A);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Unplugged, each half moves 3 points outwards: the bodies sit at 3 to 7 and 15 to 19, and the
    // prongs reach from 7 to 11.1, short of the right body. Plugged, the bodies sit at 6 to 10 and
    // 12 to 16, and the prongs bridge 10 to 12.
    const qreal gap = plugged ? 0.0 : 3.0;
    p.drawLine(QPointF(1, 5.5), QPointF(7 - gap, 5.5));
    p.drawLine(QPointF(15 + gap, 5.5), QPointF(21, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(6 - gap, 2.5, 4, 6), 1, 1);
    p.drawRoundedRect(QRectF(12 + gap, 2.5, 4, 6), 1, 1);
    p.setPen(QPen(colour, 1.2));
    p.drawLine(QPointF(10 - gap, 4), QPointF(12 - gap * 0.3, 4));
    p.drawLine(QPointF(10 - gap, 7), QPointF(12 - gap * 0.3, 7));
}

QPixmap PlugPicture(bool plugged, qreal scale)
{
    QPixmap pixmap = Canvas(QSizeF(22, 11), scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Plug(painter, plugged);
    return pixmap;
}

} // namespace

QIcon ToolbarIcon(const QString& name)
{
    QIcon icon;
    // Four pixmaps, at 32 and 24 points and device pixel ratios 1 and 2. QIcon picks one by the
    // requested size and the screen's ratio, and each call draws them all again.
    for (qreal scale : {1.0, 2.0}) {
        icon.addPixmap(ToolbarPixmap(name, 32, scale));
        icon.addPixmap(ToolbarPixmap(name, 24, scale));
    }
    return icon;
}

QPixmap Icon_Plugged(qreal scale)
{
    return PlugPicture(true, scale);
}

QPixmap Icon_Unplugged(qreal scale)
{
    return PlugPicture(false, scale);
}

QPixmap Icon_Remove_Pressed(qreal scale)
{
    // An 18-point picture: a grey disc filling 1 to 17 and a white cross running from 6 to 12 each
    // way.
    QPixmap pixmap = Canvas(QSizeF(18, 18), scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6E, 0x6E, 0x6E));
    painter.drawEllipse(QRectF(1, 1, 16, 16));
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(12, 12));
    painter.drawLine(QPointF(6, 12), QPointF(12, 6));
    return pixmap;
}

} // namespace quobra::ArtworkMain
