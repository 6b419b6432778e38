/*
 * Renders a painting function onto a transparent, antialiased image at a device pixel ratio, and
 * keeps each finished image in a static store keyed by name for the rest of the run.
 */
#include "ui/artwork/ArtworkCanvas.h"

#include <QHash>
#include <QPainter>
#include <QtMath>

namespace quobra::ArtworkCanvas {

QImage Render(const QSize& points, qreal scale, const std::function<void(QPainter&)>& paint)
{
    // Rounded up so nothing is cut: 23 points at scale 1.5 is 34.5, so 35 pixels.
    const QSize pixels(qCeil(points.width() * scale), qCeil(points.height() * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter draws in points and the image reports its size in points.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

QImage Cached(const QString& key, const std::function<QImage()>& make)
{
    // Entries are never removed, and nothing guards against use from two threads.
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const QImage image = make();
    cache.insert(key, image);
    return image;
}

} // namespace quobra::ArtworkCanvas
