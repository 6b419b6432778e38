/*
 * Draws the two menu pictures of the server list's folder pop-up in code. Picture picks a painting
 * function by name, throwing for any other, and renders it at 16 x 16 points through
 * ArtworkCanvas's store; MenuIcon puts the 1x and 2x renderings into one icon.
 */
#include "ui/artwork/ArtworkAccounts.h"

#include "platform/Exceptions.h"
#include "ui/artwork/ArtworkCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quobra::ArtworkAccounts {

namespace {

const QSize kMenuIconSize(16, 16);

// A folder seen from the front: a tab on the back leaf, a lighter front leaf.
void PaintFolder(QPainter& p)
{
    // The back leaf's outline rises to the tab at 3.5, then steps down to 5 at x 7.5 and runs to
    // the right edge.
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(QColor(0x3B, 0x7E, 0xC4), 1));
    p.setBrush(QColor(0x6F, 0xA8, 0xE6));
    p.drawPath(back);
    p.setBrush(QColor(0x9C, 0xC7, 0xF3));
    // The lighter front leaf is drawn over the back one from y 6.5, so only the tab and top strip
    // of the back show.
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 7), 1, 1);
}

// A green disc with a white plus.
void PaintAdd(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x34, 0xA8, 0x53));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPen plus(Qt::white, 1.8);
    plus.setCapStyle(Qt::RoundCap);
    p.setPen(plus);
    p.drawLine(QPointF(8, 4.8), QPointF(8, 11.2));
    p.drawLine(QPointF(4.8, 8), QPointF(11.2, 8));
}

QImage Picture(const QString& name, qreal scale)
{
    void (*paint)(QPainter&) = nullptr;
    if (name == u"Icon_Menu_Folder")
        paint = PaintFolder;
    else if (name == u"Icon_Menu_Add")
        paint = PaintAdd;
    else
        throw NilObjectException(QStringLiteral("menu picture ") + name);
    // The key is the name and scale alone, e.g. "Icon_Menu_Folder@2".
    return ArtworkCanvas::Cached(name + QLatin1Char('@') + QString::number(scale),
                                 [&] { return ArtworkCanvas::Render(kMenuIconSize, scale, paint); });
}

} // namespace

QIcon MenuIcon(const QString& name)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(Picture(name, scale)));
    return icon;
}

} // namespace quobra::ArtworkAccounts
