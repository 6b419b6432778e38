#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// The pictures of the About, review and licence windows, drawn in code and kept once made:
// the rating stars "Icon_Star_Rating_on", "Icon_Star_Rating_blue" and "Icon_Star_Rating_off"
// (23 x 23 points), the application's icon "Icon_App_Default" (64 x 64), the maker's logo
// "LogoVendrel" and "LogoVendrel_Inverted" (90 x 20), the tools button "Btn_small_others"
// (26 x 18) and the tools menu's "Icon_Menu_License_Show" and "Icon_Menu_License_ResetPrefs"
// (16 x 16).
namespace quobra::ArtworkAbout {

// Size in points; throws NilObjectException for a name that is none of the above.
QSize Size(const QString& name);
// The picture for a device pixel ratio.
QPixmap Picture(const QString& name, qreal scale = 1.0);
// A menu entry's picture as an icon (16 and 32 pixels).
QIcon MenuIcon(const QString& name);
// The application's icon (Main::Prefs_AppIcon, or "Icon_App_Default" while it is not set)
// stretched over target.
void PaintAppIcon(QPainter& painter, const QRect& target);

} // namespace quobra::ArtworkAbout
