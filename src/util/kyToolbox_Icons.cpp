/*
 * Finds file icons at a square size, either through a replaceable icon service or from the
 * platform, and keeps them in a process-wide cache keyed by extension and size.
 * File_GetIconFromDatabase checks the cache, asks the service or PlatformIcon on a miss, stores
 * the result and can write a PNG copy; ClearIconCache and SetIconService reset that shared state.
 */
#include "util/kyToolbox_Icons.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace quobra::kyToolbox {

namespace {

QHash<QString, QPixmap>& Icon_DataBase()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

IconService& Service()
{
    static IconService service;
    return service;
}

// "." + extension when the name has a "."; otherwise empty.
QString ExtensionPart(const QString& name)
{
    // For "archive.tar.GZ" this gives ".gz"; a name ending in "." gives ".", which is still looked
    // up in the cache.
    return name.contains(QLatin1Char('.')) ? QLatin1Char('.') + File_GetExtension(name) : QString();
}

QPixmap Square(const QIcon& icon, int size)
{
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(size, size);
    // Scaling keeps the aspect ratio, so a non-square icon ends up smaller than size in one
    // direction.
    if (pixmap.isNull() || (pixmap.width() == size && pixmap.height() == size))
        return pixmap;
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QPixmap PlatformIcon(const QFileInfo& item, int size)
{
    static QFileIconProvider provider;
    if (item.exists())
        return Square(provider.icon(item), size);
    // A remote name: the icon of its kind, without making a file to ask about.
    static QMimeDatabase database;
    // Matched on the name's extension alone, so nothing is read from disk.
    const QMimeType type = database.mimeTypeForFile(item.fileName(), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = provider.icon(QFileIconProvider::File);
    return Square(icon, size);
}

QPixmap File_GetIconFromDatabase(const QString& item, int size, int, bool exportIcon, const QString& proxyFolder)
{
    if (item.isEmpty() || size <= 0)
        return {};
    const QFileInfo info(item);
    const QString extension = ExtensionPart(info.fileName());
    // For "notes.TXT" at 32 the key is ".txt_32"; names without "." share the key "_32".
    const QString key = extension + QLatin1Char('_') + QString::number(size);
    const QString exportFolder = proxyFolder.isEmpty() ? QDir::tempPath() : proxyFolder;
    auto exported = [&](const QPixmap& pixmap) {
        if (exportIcon && !pixmap.isNull())
            pixmap.save(QDir(exportFolder).filePath(info.fileName() + QStringLiteral(".png")), "PNG");
        return pixmap;
    };

    QHash<QString, QPixmap>& cache = Icon_DataBase();
    if (!extension.isEmpty()) {
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return exported(*found);
    }
    const QPixmap pixmap = Service() ? Service()(info, size) : PlatformIcon(info, size);
    if (pixmap.isNull())
        return {};
    // Names without an extension are stored too, but never read back: each asks afresh.
    cache.insert(key, pixmap);
    return exported(pixmap);
}

QString File_GetExtension(const QString& name)
{
    if (!name.contains(QLatin1Char('.')))
        return {};
    return name.section(QLatin1Char('.'), -1).toLower();
}

void SetIconService(IconService service)
{
    Service() = std::move(service);
}

void ClearIconCache()
{
    Icon_DataBase().clear();
}

} // namespace quobra::kyToolbox
