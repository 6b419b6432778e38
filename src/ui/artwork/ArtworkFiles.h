#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The pictures of file-list rows: the folder, the alias (a folder with a link badge) and files by
// their kind, drawn in code. Each icon holds a 16 and a 32 pixel picture, so the sharper one is
// used on high-resolution screens. Icons are made once and kept for the rest of the run: files
// by extension, for the extensions this module knows; every other name shares the plain page,
// so names from a server cannot make the cache grow.
namespace quobra::ArtworkFiles {

QIcon Folder();
QIcon Alias();
// The icon for a file name, by the text after its last "." (letter case ignored).
QIcon File(const QString& fileName);

// The pictures the icons hold, size x size pixels.
QImage FolderPicture(int size);
QImage AliasPicture(int size);
QImage FilePicture(const QString& fileName, int size);

} // namespace quobra::ArtworkFiles
