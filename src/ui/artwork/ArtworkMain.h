#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The main window's own pictures, drawn here so that nothing depends on an icon theme.
namespace quobra::ArtworkMain {

// A toolbar picture by its resource name ("Btn_Run_Blue", "Btn_Stop_Red", ...); an unknown
// name gives a plain grey disc.
QIcon ToolbarIcon(const QString& name);
// The status row's connection pictures, 22 x 11 points.
QPixmap Icon_Plugged(qreal scale = 1.0);
QPixmap Icon_Unplugged(qreal scale = 1.0);
// The inline editor page's close box, 18 x 18 points.
QPixmap Icon_Remove_Pressed(qreal scale = 1.0);

} // namespace quobra::ArtworkMain
