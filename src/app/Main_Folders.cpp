/*
 * Creates and locates the application's preference and data folders under the platform's standard
 * locations, records them in Main's Folder_ fields, and empties the temporary folder.
 * Prefs_CreateFolders must run before any GetFolderItem_ call, because those throw while
 * Folder_Prefs is empty. Prefs_GetAppSupportFolder also moves an older data folder found under
 * Documents into the data location before returning it. TemporaryFolder_RemoveAll and
 * TemporaryFolder_ProcessDirectory share the TempFile list: the second fills it in removal order
 * and the first deletes its entries front to back.
 */
#include "app/Main.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace quobra {

namespace {

// Creates the folder and any missing parent with mode 0700; an existing one is left as it is.
// The outcome is not checked: users of a missing folder fail in their own way.
void EnsureFolder(const QString& path)
{
    // A dangling link counts as present, so nothing is created over it; isSymLink is checked
    // because exists() follows the link.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return;
    // Recursion stops at the root, whose absolute path equals its own full path. Example: for
    // "/a/b/c" with only "/a" present, the calls create "/a/b" and then "/a/b/c", each with mode
    // 0700 as narrowed by the process umask.
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath())
        EnsureFolder(parent);
    ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), S_IRWXU);
}

// Qt returns an empty string when it knows no writable place for location, and callers test for
// that.
QString StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// Neither part is checked: an empty folder yields "/name" at the file-system root.
QString Child(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

// Each path is stored in its Folder_ field as it is built, so the fields are filled even where
// creating a folder failed.
void Main::Prefs_CreateFolders()
{
    Guard(QStringLiteral("[Main] Prefs_CreateFolders (method)"), [&] {
        const QString preferences = StandardFolder(QStandardPaths::GenericConfigLocation);
        if (preferences.isEmpty())
            throw NilObjectException(QStringLiteral("preferences folder"));
        const QString maker = Child(preferences, QStringLiteral("Vendrel"));
        EnsureFolder(maker);
        Folder_Prefs = Child(maker, QStringLiteral("Quobra"));
        EnsureFolder(Folder_Prefs);

        // Called for its move of the older data folder as well. Its result stays empty unless its
        // body reached the assignment, and then the generic data location is asked for again here.
        QString root = Prefs_GetAppSupportFolder();
        if (root.isEmpty())
            root = StandardFolder(QStandardPaths::GenericDataLocation);
        if (root.isEmpty())
            throw NilObjectException(QStringLiteral("application-data folder"));
        const QString dataMaker = Child(root, QStringLiteral("Vendrel"));
        EnsureFolder(dataMaker);
        const QString data = Child(dataMaker, QStringLiteral("Quobra"));
        EnsureFolder(data);

        // The five working folders are ensured on every call, so one deleted in between is
        // recreated at the next call.
        Folder_ErrorLogs = Child(data, QStringLiteral("Error Logs"));
        EnsureFolder(Folder_ErrorLogs);
        Folder_ConnectionLogs = Child(data, QStringLiteral("Connection Logs"));
        EnsureFolder(Folder_ConnectionLogs);
        Folder_Trash = Child(data, QStringLiteral("Old files"));
        EnsureFolder(Folder_Trash);
        Folder_Temporary = Child(data, QStringLiteral("Temporary Files"));
        EnsureFolder(Folder_Temporary);
        Folder_UnfinishedDownloads = Child(data, QStringLiteral("Unfinished Downloads"));
        EnsureFolder(Folder_UnfinishedDownloads);
    });
}

// Returns the generic data location. Before that, if a documents folder is known, it moves the
// older data folder from under Documents to the same relative place under the data location.
QString Main::Prefs_GetAppSupportFolder()
{
    QString result;
    Guard(QStringLiteral("[Main] Prefs_GetAppSupportFolder (method)"), [&] {
        const QString appData = StandardFolder(QStandardPaths::GenericDataLocation);
        if (appData.isEmpty())
            throw NilObjectException(QStringLiteral("application-data folder"));
        const QString documents = StandardFolder(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty()) {
            const QString oldMaker = Child(documents, QStringLiteral("Vendrel"));
            const QString newMaker = Child(appData, QStringLiteral("Vendrel"));
            EnsureFolder(newMaker);
            // The rename's outcome is not checked. A failed move leaves the old folder where it
            // was, and the data location is still returned.
            if (QFileInfo(oldMaker).isDir() && QFileInfo(newMaker).isDir()) {
                const QString oldData = Child(oldMaker, QStringLiteral("Quobra"));
                const QString newData = Child(newMaker, QStringLiteral("Quobra"));
                const QFileInfo newInfo(newData);
                // Never merges: when both exist neither is touched.
                if (QFileInfo(oldData).isDir() && !newInfo.exists() && !newInfo.isSymLink())
                    QDir().rename(oldData, newData);
            }
        }
        result = appData;
    });
    return result;
}

// Each path below depends on Folder_Prefs, which Prefs_CreateFolders sets. An empty value raises
// NilObjectException rather than yield "/Preferences" at the file-system root.
QString Main::GetFolderItem_Preferences() const
{
    if (Folder_Prefs.isEmpty())
        throw NilObjectException(QStringLiteral("Folder_Prefs"));
    return Child(Folder_Prefs, QStringLiteral("Preferences"));
}

QString Main::GetFolderItem_Accounts() const
{
    if (Folder_Prefs.isEmpty())
        throw NilObjectException(QStringLiteral("Folder_Prefs"));
    return Child(Folder_Prefs, QStringLiteral("Accounts"));
}

QString Main::GetFolderItem_TrustedCertificates() const
{
    if (Folder_Prefs.isEmpty())
        throw NilObjectException(QStringLiteral("Folder_Prefs"));
    return Child(Folder_Prefs, QStringLiteral("Trusted Certificates"));
}

QString Main::GetFolderItem_KnownHosts() const
{
    if (Folder_Prefs.isEmpty())
        throw NilObjectException(QStringLiteral("Folder_Prefs"));
    return Child(Folder_Prefs, QStringLiteral("Known Hosts"));
}

// Deletes everything inside Folder_Temporary but keeps the folder itself, which is never added to
// TempFile.
void Main::TemporaryFolder_RemoveAll()
{
    // Without a folder there is nothing to empty; an empty path must never mean "here".
    if (Folder_Temporary.isEmpty())
        return;
    Guard(QStringLiteral("[Main] TemporaryFolder_RemoveAll (method)"), [&] {
        const QFileInfo root(Folder_Temporary);
        // A link in place of the folder would lead the clean-up somewhere else.
        if (root.isSymLink() || !root.isDir())
            return;
        // TempFile is shared with TemporaryFolder_ProcessDirectory and would otherwise still hold
        // a previous run's paths.
        TempFile.clear();
        TemporaryFolder_ProcessDirectory(Folder_Temporary);
        // Files (and links) first, then each folder after everything inside it.
        for (const QString& entry : std::as_const(TempFile)) {
            const QFileInfo info(entry);
            // rmdir removes only an empty folder, so a folder whose files could not be deleted
            // stays.
            if (info.isDir() && !info.isSymLink())
                QDir().rmdir(entry);
            else
                QFile::remove(entry);
        }
    });
}

// Fills TempFile so that removing its entries front to back works. Files go to the front, and each
// folder is appended only after its own contents, so deeper folders come before their parents.
// Example: with folder d holding f, plus file g, the name order visits d, then d/f, then g, giving
// [g, d/f, d].
void Main::TemporaryFolder_ProcessDirectory(const QString& folder)
{
    Guard(QStringLiteral("[Main] TemporaryFolder_ProcessDirectory (method)"), [&] {
        const QDir dir(folder);
        // Hidden and system entries are listed too, so none of them keeps a folder from being
        // empty. "." and ".." are excluded so the walk never climbs up or loops.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString path = entry.absoluteFilePath();
            // A link is removed itself, never walked into.
            if (entry.isDir() && !entry.isSymLink()) {
                TemporaryFolder_ProcessDirectory(path);
                TempFile.append(path);
            } else {
                TempFile.prepend(path);
            }
        }
    });
}

} // namespace quobra
