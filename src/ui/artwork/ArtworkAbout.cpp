/*
 * Draws the About, review and licence pictures in code. A static table maps each picture name to
 * its size in points and a drawing function; DesignOf looks a name up and throws for any other,
 * and Picture renders the design at a device pixel ratio through ArtworkCanvas, keeping each name
 * and scale once made. MenuIcon bundles the 1x and 2x renderings, and PaintAppIcon prefers the
 * icon in Main::Prefs_AppIcon over the drawn default.
 */
#include "ui/artwork/ArtworkAbout.h"

#include "app/Main.h"
#include "platform/Exceptions.h"
#include "ui/artwork/ArtworkCanvas.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace quobra::ArtworkAbout {

namespace {

using Drawing = std::function<void(QPainter&)>;

// A picture's size in points and its drawing, which paints in those points; Render scales it to
// pixels.
struct Design
{
    QSize Points;
    Drawing Draw;
};

// Ten vertices, 36 degrees apart, alternating between the outer and inner radius, starting
// straight up at -π/2: i = 0 lands at (centre.x, centre.y - outer), the top point.
QPainterPath StarPath(const QPointF& centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A five-pointed star filling the 23-point square: gold when lit, blue in the pointer's
// preview, a grey outline when off.
Drawing Star(const QColor& fill, const QColor& line)
{
    return [fill, line](QPainter& p) {
        // The top point sits at 12.2 - 10.8 = 1.4, inside the 23-point square.
        const QPainterPath star = StarPath(QPointF(11.5, 12.2), 10.8, 4.4);
        p.setPen(QPen(line, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // An invalid colour, as the off star passes, leaves the star unfilled, so only its outline
        // shows.
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawPath(star);
    };
}

// A rounded tile with a globe and two arrows: the application's own picture.
void AppIcon(QPainter& p)
{
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x3D, 0x8B, 0xE0));
    tile.setColorAt(1, QColor(0x1C, 0x4F, 0x9C));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    // The tile is inset 4 points on each side: 4 + 56 = 60 of the 64.
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 13, 13);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 17, 17);
    // The meridian is 14 wide and centred on x 32 (25 + 7); it and the equator span y or x 15 to
    // 49, the circle's edges at 32 ± 17.
    p.drawEllipse(QRectF(25, 15, 14, 34));
    p.drawLine(QPointF(15, 32), QPointF(49, 32));
    QPen arrow(QColor(0xFF, 0xC8, 0x3D), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    // Two arrows: the lower one points right at (24, 50), the upper one left at (40, 14).
    p.drawLine(QPointF(12, 50), QPointF(24, 50));
    p.drawPolyline(QPolygonF({QPointF(20, 46), QPointF(24, 50), QPointF(20, 54)}));
    p.drawLine(QPointF(52, 14), QPointF(40, 14));
    p.drawPolyline(QPolygonF({QPointF(44, 10), QPointF(40, 14), QPointF(44, 18)}));
}

// The maker's word mark: a small mark and the name, dark on light or light on dark.
Drawing Logo(const QColor& ink, const QColor& accent)
{
    return [ink, accent](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(8, 4), QPointF(11, 12), QPointF(14, 4), QPointF(20, 4),
                                 QPointF(13.5, 17), QPointF(8.5, 17)}));
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        // The name starts at x 23, right of the mark that ends at 20, and its 67-point box ends at
        // 90, the design's width.
        p.drawText(QRectF(23, 0, 67, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VENDREL"));
    };
}

// A small rounded button with a gear.
void ToolsButton(QPainter& p)
{
    p.setPen(QPen(QColor(0xB4, 0xB4, 0xB4), 1.0));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    // Half-point offsets put the 1-point outline on pixel centres at scale 1; 0.5 + 25 keeps it
    // within the 26-point width.
    p.drawRoundedRect(QRectF(0.5, 0.5, 25, 17), 4, 4);
    const QPointF centre(10, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x62, 0x62, 0x62));
    // Eight teeth, 45 degrees apart, each a small rectangle 3.2 to 5.6 points out from the centre;
    // save and restore undo the translate and rotate before the next tooth.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.1, -5.6, 2.2, 2.4));
        p.restore();
    }
    p.drawEllipse(centre, 4.0, 4.0);
    // The hole is painted in the button's own fill over the dark hub.
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawEllipse(centre, 1.6, 1.6);
    // The pop-up arrow.
    p.setBrush(QColor(0x62, 0x62, 0x62));
    p.drawPolygon(QPolygonF({QPointF(17, 8), QPointF(22, 8), QPointF(19.5, 11)}));
}

// A page with lines: the licence text.
void LicenseShow(QPainter& p)
{
    p.setPen(QPen(QColor(0x6E, 0x6E, 0x6E), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(QPen(QColor(0x3F, 0x7F, 0xC4), 1.0));
    // Lines fall at y 4.5, 7, 9.5 and 12; the next, 14.5, would leave the page.
    for (qreal y = 4.5; y < 13; y += 2.5)
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

// A circular arrow: back to the factory settings.
void ResetPrefs(QPainter& p)
{
    QPen pen(QColor(0xD0, 0x3B, 0x2F), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at the top and sweeps 270 degrees
    // counter-clockwise to the right side, leaving the top-right quarter open; the triangle below
    // sits at the arc's top end.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x3B, 0x2F));
    p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(12, 3), QPointF(8, 5.5)}));
}

const QHash<QString, Design>& Designs()
{
    // Built once on first call; Star and Logo return lambdas holding their colours by value.
    static const QHash<QString, Design> designs {
        {QStringLiteral("Icon_Star_Rating_on"), {QSize(23, 23), Star(QColor(0xF5, 0xB3, 0x01), QColor(0xC9, 0x8A, 0x00))}},
        {QStringLiteral("Icon_Star_Rating_blue"), {QSize(23, 23), Star(QColor(0x4A, 0x90, 0xE2), QColor(0x2A, 0x67, 0xB8))}},
        {QStringLiteral("Icon_Star_Rating_off"), {QSize(23, 23), Star(QColor(), QColor(0xA8, 0xA8, 0xA8))}},
        {QStringLiteral("Icon_App_Default"), {QSize(64, 64), AppIcon}},
        {QStringLiteral("LogoVendrel"), {QSize(90, 20), Logo(QColor(0x2D, 0x2D, 0x2D), QColor(0x1C, 0x6F, 0xC9))}},
        {QStringLiteral("LogoVendrel_Inverted"), {QSize(90, 20), Logo(QColor(0xF2, 0xF2, 0xF2), QColor(0x6F, 0xB2, 0xFF))}},
        {QStringLiteral("Btn_small_others"), {QSize(26, 18), ToolsButton}},
        {QStringLiteral("Icon_Menu_License_Show"), {QSize(16, 16), LicenseShow}},
        {QStringLiteral("Icon_Menu_License_ResetPrefs"), {QSize(16, 16), ResetPrefs}},
    };
    return designs;
}

const Design& DesignOf(const QString& name)
{
    const auto it = Designs().constFind(name);
    if (it == Designs().constEnd())
        throw NilObjectException(QStringLiteral("picture ") + name);
    return it.value();
}

} // namespace

QSize Size(const QString& name)
{
    return DesignOf(name).Points;
}

QPixmap Picture(const QString& name, qreal scale)
{
    const Design& design = DesignOf(name);
    // The key carries the scale, so 1x and 2x are kept apart, e.g. "about/Icon_App_Default@2"; the
    // prefix separates these from other pictures in the shared store.
    const QString key = QStringLiteral("about/") + name + QLatin1Char('@') + QString::number(scale);
    // The lambda runs only inside Cached, and design refers into the static table, so capturing by
    // reference holds.
    return QPixmap::fromImage(
        ArtworkCanvas::Cached(key, [&] { return ArtworkCanvas::Render(design.Points, scale, design.Draw); }));
}

QIcon MenuIcon(const QString& name)
{
    QIcon icon;
    icon.addPixmap(Picture(name, 1.0));
    icon.addPixmap(Picture(name, 2.0));
    return icon;
}

void PaintAppIcon(QPainter& painter, const QRect& target)
{
    const Main& app = App();
    // Both sources give 128 pixels: the set icon asked at 128, the default 64 points at scale 2.
    const QPixmap picture = app.Prefs_AppIcon ? app.Prefs_AppIcon->pixmap(128, 128)
                                              : Picture(QStringLiteral("Icon_App_Default"), 2.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture is stretched over target, smoothed because its size rarely matches.
    painter.drawPixmap(target, picture, picture.rect());
}

} // namespace quobra::ArtworkAbout
