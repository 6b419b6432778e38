#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace quobra {

// The server list's pictures, drawn in code: "Icon_Server" (a row's account, 16 x 16),
// "Icon_DoubleArrow" (the initial-path pop-up arrow, 15 x 14), "Icon_Plugged" (a row with a
// running upload, 20 x 10) and the stop button "Icon_ProcessStopSmall" with its
// "...Rollover" and "...Pressed" looks (12 x 12). Sizes are in points and do not depend on
// the scale; each picture is made once per name, scale and look and kept.
class ArtworkServers
{
public:
    // Size in points; throws NilObjectException for a name that is not one of these pictures.
    static QSize Size(const QString& name);
    static int Width(const QString& name) { return Size(name).width(); }

    // The picture for a device pixel ratio. onSelection gives the look for a selected row's
    // blue background (light glyphs); pictures with colours of their own ignore it.
    static QImage Picture(const QString& name, qreal scale, bool onSelection = false);
};

} // namespace quobra
