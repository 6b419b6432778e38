/*
 * Draws the menu entries' pictures in code instead of loading them from files. Picture handles two
 * kinds of name. The two shared names are taken from ArtworkAccounts::MenuIcon. Any other name is
 * looked up in a static table of drawing functions, which paint in 16-unit coordinates onto a
 * transparent image scaled to the requested size. Icon packs a 16 and a 32 pixel Picture into a
 * QIcon and keeps it in a static cache, except for the shared names, which go straight to the
 * accounts' icon. Some drawings paint a shared folder first and then add marks over it.
 */
#include "ui/artwork/ArtworkMenus.h"

#include "ui/artwork/ArtworkAccounts.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace quobra::ArtworkMenus {

namespace {

// Drawn on a 16-unit grid in a mid grey that reads on light and dark menus alike.
constexpr qreal kGrid = 16.0;
const QColor kInk(0x6E, 0x6E, 0x6E);
const QColor kFolderLine(0x3F, 0x7F, 0xC4);
const QColor kGreen(0x2E, 0xA4, 0x5A);
const QColor kRed(0xD0, 0x3B, 0x2F);

// The folder and the add pictures are the server list's, so every menu shows them alike.
const QStringList& SharedNames()
{
    // Picture and Icon both test this list first, so neither name is ever looked up in Drawings.
    static const QStringList names {QStringLiteral("Icon_Menu_Folder"), QStringLiteral("Icon_Menu_Add")};
    return names;
}

// Draws a picture of the shared ones over the whole 16-unit grid, sharp at size pixels.
void Shared(QPainter& p, const QString& name, int size)
{
    // The icon is asked for exactly size pixels. The painter is already scaled by size/16, so the
    // target rectangle of 16 units covers those same size pixels. Resetting the device pixel ratio
    // makes the image count as plain pixels.
    QImage shared = ArtworkAccounts::MenuIcon(name).pixmap(QSize(size, size)).toImage();
    shared.setDevicePixelRatio(1.0);
    p.drawImage(QRectF(0, 0, kGrid, kGrid), shared);
}

using Drawing = std::function<void(QPainter&, int size)>;

// Leaves the brush empty, so every shape drawn after it is an outline only, until a drawing sets a
// brush again.
void Stroke(QPainter& p, const QColor& colour = kInk, qreal width = 1.2)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// Draws a filled disc of radius 3.6 with a white cross 3.6 units across. At (11.5, 11.5) the disc
// reaches 15.1, so it stays just inside the 16-unit grid while covering the lower right corner.
void Plus(QPainter& p, qreal x, qreal y, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(x, y), 3.6, 3.6);
    Stroke(p, Qt::white, 1.3);
    p.drawLine(QPointF(x - 1.8, y), QPointF(x + 1.8, y));
    p.drawLine(QPointF(x, y - 1.8), QPointF(x, y + 1.8));
}

// Draws a white page with its top right corner cut off 3 units down and across. A later Page
// paints over an earlier one, which is how Duplicate stacks two.
void Page(QPainter& p, qreal left, qreal top, qreal width, qreal height)
{
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(left + width - 3, top);
    path.lineTo(left + width, top + 3);
    path.lineTo(left + width, top + height);
    path.lineTo(left, top + height);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 1.0));
    p.drawPath(path);
}

// Draws an open tray along the bottom, 4 units tall. Downloads and Export_2 put their arrows over
// it.
void Tray(QPainter& p)
{
    Stroke(p);
    p.drawPolyline(QPolygonF({QPointF(2, 10), QPointF(2, 14), QPointF(14, 14), QPointF(14, 10)}));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    Stroke(p, colour, 1.5);
    p.drawLine(from, to);
    // d is the unit direction from `from` to `to`. The max with 1.0 keeps the division off zero
    // when both points coincide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    // n is d turned a quarter turn. Example: from (8, 1.5) to (8, 11), d is (0, 1) and n is (-1,
    // 0), so the head lines end at (5, 7.5) and (11, 7.5).
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 3.5 + n * 3);
    p.drawLine(to, to - d * 3.5 - n * 3);
}

const QHash<QString, Drawing>& Drawings()
{
    // The table is built once, on first use. Only the lambdas that paint a shared folder use size.
    // The others draw purely in grid units.
    static const QHash<QString, Drawing> drawings = {
        {QStringLiteral("Icon_Menu_NewFolder"),
         [](QPainter& p, int size) {
             Shared(p, QStringLiteral("Icon_Menu_Folder"), size);
             // The green plus sits over the folder's lower right corner.
             Plus(p, 11.5, 11.5, kGreen);
         }},
        {QStringLiteral("Icon_Menu_DocumentsFolder"),
         [](QPainter& p, int size) {
             Shared(p, QStringLiteral("Icon_Menu_Folder"), size);
             // The white lines are drawn over the folder's body.
             Stroke(p, Qt::white, 1.0);
             for (const qreal y : {8.0, 10.0, 12.0})
                 p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
         }},
        {QStringLiteral("Icon_Menu_NewFile"),
         [](QPainter& p, int) {
             Page(p, 2.5, 1.5, 9, 12.5);
             Plus(p, 11.5, 11.5, kGreen);
         }},
        {QStringLiteral("Icon_Menu_Duplicate"),
         [](QPainter& p, int) {
             Page(p, 1.5, 1.5, 8.5, 10.5);
             Page(p, 5.5, 4.5, 8.5, 10.5);
         }},
        {QStringLiteral("Icon_Menu_Home"),
         [](QPainter& p, int) {
             Stroke(p);
             p.drawPolyline(QPolygonF({QPointF(1.5, 8), QPointF(8, 2), QPointF(14.5, 8)}));
             p.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(3.5, 14), QPointF(12.5, 14), QPointF(12.5, 7)}));
             p.drawRect(QRectF(6.5, 9.5, 3, 4.5));
         }},
        {QStringLiteral("Icon_Menu_Desktop"),
         [](QPainter& p, int) {
             Stroke(p);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1, 1);
             p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
             p.drawLine(QPointF(5, 14), QPointF(11, 14));
         }},
        {QStringLiteral("Icon_Menu_Downloads"),
         [](QPainter& p, int) {
             Tray(p);
             Arrow(p, QPointF(8, 1.5), QPointF(8, 11), kFolderLine);
         }},
        {QStringLiteral("Icon_Menu_Export_2"),
         [](QPainter& p, int) {
             Tray(p);
             Arrow(p, QPointF(8, 11), QPointF(8, 1.5), kFolderLine);
         }},
        {QStringLiteral("Icon_Menu_Harddisk"),
         [](QPainter& p, int) {
             Stroke(p);
             p.setBrush(QColor(0xE4, 0xE4, 0xE4));
             p.drawRoundedRect(QRectF(1.5, 5, 13, 7), 1.5, 1.5);
             p.setBrush(kGreen);
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(12, 8.5), 1, 1);
         }},
        {QStringLiteral("Icon_Menu_Edit2"),
         [](QPainter& p, int) {
             Stroke(p, kInk, 1.3);
             p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(3.5, 10.5), QPointF(11, 3), QPointF(13, 5),
                                      QPointF(5.5, 12.5)}));
             p.drawLine(QPointF(9.5, 4.5), QPointF(11.5, 6.5));
         }},
        {QStringLiteral("Icon_Menu_Rename"),
         [](QPainter& p, int) {
             Stroke(p);
             p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1, 1);
             Stroke(p, kFolderLine, 1.3);
             p.drawLine(QPointF(10, 2.5), QPointF(10, 13.5));
             p.drawLine(QPointF(8.5, 2.5), QPointF(11.5, 2.5));
             p.drawLine(QPointF(8.5, 13.5), QPointF(11.5, 13.5));
         }},
        {QStringLiteral("Icon_Menu_Move"),
         [](QPainter& p, int) {
             Page(p, 1.5, 2.5, 7, 9);
             Arrow(p, QPointF(6, 10), QPointF(14.5, 10), kFolderLine);
         }},
        {QStringLiteral("Icon_Menu_Remove"),
         [](QPainter& p, int) {
             Stroke(p);
             p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
             p.drawLine(QPointF(6, 4), QPointF(6.5, 2));
             p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
             p.drawLine(QPointF(9.5, 2), QPointF(10, 4));
             p.drawPolyline(QPolygonF({QPointF(4, 4), QPointF(4.8, 14), QPointF(11.2, 14), QPointF(12, 4)}));
             p.drawLine(QPointF(6.8, 6.5), QPointF(7, 11.5));
             p.drawLine(QPointF(9.2, 6.5), QPointF(9, 11.5));
         }},
        {QStringLiteral("Icon_Menu_ShowInvisible"),
         [](QPainter& p, int) {
             Stroke(p);
             QPainterPath eye;
             eye.moveTo(1.5, 8);
             eye.quadTo(8, 1.5, 14.5, 8);
             eye.quadTo(8, 14.5, 1.5, 8);
             p.drawPath(eye);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(8, 8), 2, 2);
         }},
        {QStringLiteral("Icon_Menu_Refresh"),
         [](QPainter& p, int) {
             Stroke(p, kFolderLine, 1.5);
             // Arc angles are in sixteenths of a degree. The arc starts at the top and runs
             // counterclockwise for 270 degrees, leaving the upper right quarter open. The
             // arrowhead sits where the arc begins, at the circle's top, (8, 2.5).
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
             p.drawLine(QPointF(8, 2.5), QPointF(5.5, 0.8));
             p.drawLine(QPointF(8, 2.5), QPointF(5.5, 4.6));
         }},
        {QStringLiteral("Icon_Menu_Compute"),
         [](QPainter& p, int) {
             Stroke(p);
             p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
             p.drawRect(QRectF(4.5, 3.5, 7, 3));
             p.setBrush(kInk);
             // Six keys, in two rows of three, under the display rectangle.
             for (const qreal y : {9.0, 12.0}) {
                 for (const qreal x : {5.5, 8.0, 10.5})
                     p.drawEllipse(QPointF(x, y), 0.6, 0.6);
             }
         }},
    };
    return drawings;
}

} // namespace

QImage Picture(const QString& name, int size)
{
    // A shared picture is scaled to exactly size x size, whatever size the icon returned. With a
    // size of zero or less, a shared name falls through to the table, which lacks it, so the
    // result is a null image.
    if (SharedNames().contains(name) && size > 0) {
        QImage shared = ArtworkAccounts::MenuIcon(name).pixmap(QSize(size, size)).toImage();
        shared.setDevicePixelRatio(1.0);
        return shared.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const auto drawing = Drawings().constFind(name);
    // An unknown name or a size of zero or less gives a null QImage.
    if (drawing == Drawings().constEnd() || size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the image. For example, at size 32 the factor is 2, so the point
    // 11.5 lands on pixel 23.
    painter.scale(size / kGrid, size / kGrid);
    (*drawing)(painter, size);
    return image;
}

QIcon Icon(const QString& name)
{
    if (SharedNames().contains(name))
        return ArtworkAccounts::MenuIcon(name);
    // The cache is filled on each call's first request for a name. An unknown name is stored too,
    // as an empty icon, since neither Picture call adds a pixmap for it.
    static QHash<QString, QIcon> made;
    const auto found = made.constFind(name);
    if (found != made.constEnd())
        return *found;
    QIcon icon;
    // Two pixel sizes let QIcon choose the closer one for the requested size and screen.
    for (const int size : {16, 32}) {
        const QImage picture = Picture(name, size);
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    made.insert(name, icon);
    return icon;
}

} // namespace quobra::ArtworkMenus
