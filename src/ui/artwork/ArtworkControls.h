#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quobra::ArtworkControls {

// The pictures of the small windows' controls, drawn in code and kept once made.
//
// Row buttons of the path lists, 20 x 20 points with the round button inside x 2 to 18:
// "Icon_Add_Deactivated", "Icon_Add_Activated", "Icon_Add_Pressed", "Icon_Remove_Deactivated",
// "Icon_Remove_Activated", "Icon_Remove_Pressed".
// Toolbar icons of the connection-log window, square at any size: "Btn_ClearLog_Orange",
// "Btn_Reset_Blue", "Btn_MarkAsFlagged_Red".
bool Has(const QString& name);

// The picture at its design size (row buttons) or at size x size points (toolbar icons), for a
// device pixel ratio. Throws NilObjectException for a name that is none of the above.
QPixmap Picture(const QString& name, int size = 0, qreal scale = 1.0);

// The picture as an icon in the sizes toolbars and buttons ask for.
QIcon Icon(const QString& name);

} // namespace quobra::ArtworkControls
