#pragma once

#include <QIcon>
#include <QString>

// The pictures of the server list's initial-path pop-up, drawn in code: "Icon_Menu_Folder" (a
// folder entry) and "Icon_Menu_Add" (the entry that adds a folder), 16 x 16 points.
namespace quobra::ArtworkAccounts {

// Throws NilObjectException for a name that is not one of these pictures.
QIcon MenuIcon(const QString& name);

} // namespace quobra::ArtworkAccounts
