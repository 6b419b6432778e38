#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// What every picture drawn in code shares: a transparent canvas at a device pixel ratio, and a
// store that makes each picture once and keeps it for the rest of the run.
namespace quobra::ArtworkCanvas {

// A transparent picture of size points (rounded up to whole pixels at scale), painted in
// points with antialiasing.
QImage Render(const QSize& points, qreal scale, const std::function<void(QPainter&)>& paint);

// The picture kept under key; make draws it the first time. Main thread only.
QImage Cached(const QString& key, const std::function<QImage()>& make);

} // namespace quobra::ArtworkCanvas
