#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The pictures of the main window's command menus, drawn in code: the server list's and the
// remote list's context menus, the favourites menu and the settings page's action menu. Names
// the shared menu pictures (ArtworkMenus) already draw come from there; the others are
// "Icon_Menu_Import_2", "Icon_Menu_GetInfo", "Icon_Menu_Clipboard", "Icon_Menu_OpenInBrowser",
// "Icon_Menu_Server", "Icon_Menu_Prefs" and "Icon_Menu_Clear". An unknown name gives an empty icon.
namespace quobra::ArtworkCommandMenus {

QIcon Icon(const QString& name);
// One of this module's own pictures, 16 x 16 points at scale; null for another name.
QImage Picture(const QString& name, qreal scale);

} // namespace quobra::ArtworkCommandMenus
