#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace quobra {

// The navigation bar's pictures ("navbar_..." and "navbtn_..."), drawn in code rather
// than loaded from files. Each is made once per name, scale and palette and kept for the
// rest of the run. Sizes are in points and do not depend on the scale.
//
// Every picture of the bar is 21 points high. Caps, borders and background slices are
// 5 wide (a slice is drawn at every column, so its extra width closes the gap before the
// next tab); tab separators are 10 wide chevrons drawn over the start of their tab; the
// pair's separator is 1 wide; icons and arrows are 9 high so that the icon rule
// (top at y + 1.5 + height / 2) centres them.
class cNavBarArtwork
{
public:
    // Size in points; throws NilObjectException for a name that is not a picture of the bar.
    static QSize Size(const QString& name);
    static int Width(const QString& name) { return Size(name).width(); }
    static int Height(const QString& name) { return Size(name).height(); }

    // The picture for a device pixel ratio, in the light or the dark look.
    static QImage Picture(const QString& name, qreal scale, bool dark);

    // The label colours the layout asks for (45,45,45 enabled, 100,100,100 disabled) are for
    // the light look; the dark look shows light text of the same contrast.
    static QColor TextColor(const QColor& lightColor, bool dark);
};

} // namespace quobra
