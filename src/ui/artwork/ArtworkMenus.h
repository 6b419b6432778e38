#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The pictures of menu entries, drawn in code: "Icon_Menu_Home", "Icon_Menu_Folder",
// "Icon_Menu_Remove" and the others the menus name. Each icon holds a 16 and a 32 pixel picture
// and is made once; an unknown name gives an empty icon.
namespace quobra::ArtworkMenus {

QIcon Icon(const QString& name);
// The picture an icon holds, size x size pixels; a null image for an unknown name.
QImage Picture(const QString& name, int size);

} // namespace quobra::ArtworkMenus
