#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QFileInfo;

namespace quobra::kyToolbox {

// The system's icon for a local file or folder at size x size pixels, or a null pixmap.
// An item that does not exist gets the icon of its kind, found by the extension of its name.
// Icons of names with an extension are cached by extension and size for the life of the
// process; folders and names without an extension are asked every time. Nothing is written to
// disk, except the PNG copy that exportIcon asks for (named after the item, into proxyFolder).
// platformFlags is accepted for callers' sake and not used.
QPixmap File_GetIconFromDatabase(const QString& item, int size, int platformFlags = 0, bool exportIcon = false,
                                 const QString& proxyFolder = QString());

// The text after the name's last ".", lowercased; empty when there is no "." or it ends the name.
QString File_GetExtension(const QString& name);

// Where icons come from: the item (which may not exist), its name and the size. Tests replace
// it; an empty service restores the platform's icon provider and MIME database.
using IconService = std::function<QPixmap(const QFileInfo& item, int size)>;
void SetIconService(IconService service);
// Forgets every cached icon. For tests.
void ClearIconCache();
QPixmap PlatformIcon(const QFileInfo& item, int size);

} // namespace quobra::kyToolbox
