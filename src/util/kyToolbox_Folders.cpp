/*
 * Answers the user's standard folders from Qt's home path and standard locations, and keeps the
 * sandbox calls as fixed answers: not sandboxed, no bookmark made, nothing started or stopped.
 */
#include "util/kyToolbox_Folders.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quobra::kyToolbox {

QString GetSpecialFolder_Home()
{
    return QDir::homePath();
}

QString GetSpecialFolder_Desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString GetSpecialFolder_Documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString GetSpecialFolder_Downloads()
{
    return QDir(GetSpecialFolder_Home()).filePath(QStringLiteral("Downloads"));
}

bool Sandbox_isSandboxed()
{
    return false;
}

QString Sandbox_GetSpecialFolder(const QString& folder, const QString& name)
{
    // Rebuilds the path piece by piece, dropping empty pieces, up to the first piece named Library
    // in any case: "/a/b/Library/c" gives "/a/b", or "/a/b/name" when that child exists; if the
    // found path is missing, the folder comes back unchanged.
    const QStringList pieces = folder.split(QLatin1Char('/'));
    QString path;
    for (const QString& piece : pieces) {
        if (piece.compare(QLatin1String("Library"), Qt::CaseInsensitive) == 0) {
            QString found = path + QLatin1Char('/');
            if (QFileInfo(found).exists() && !name.isEmpty())
                found = QDir(found).filePath(name);
            return QFileInfo(found).exists() ? QDir::cleanPath(found) : folder;
        }
        if (!piece.isEmpty())
            path += QLatin1Char('/') + piece;
    }
    qCritical().noquote() << "*** EXCEPTION - kyToolbox.Sandbox_GetSpecialFolder() method - Out of Bounds Exception";
    return {};
}

QByteArray Sandbox_Bookmark_Create(const QString&)
{
    return {};
}

QString Sandbox_Bookmark_Access_Start(const QByteArray&)
{
    return {};
}

void Sandbox_Bookmark_Access_Stop(const QByteArray&)
{
}

} // namespace quobra::kyToolbox
