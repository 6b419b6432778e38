/*
 * Carries out the local pane's changes to the disk with POSIX calls on the file system's own byte
 * paths. Items are examined with lstat, so a link is treated as the link itself. Renames go
 * through RenameNoReplace, which refuses to overwrite. When a rename reports another file system,
 * MoveItem falls back to the recursive CopyInto and removes the source only after the copy
 * succeeded. Both move and copy remove a partial destination when the copy fails. MoveToTrash
 * relies on Qt's moveToTrash and accepts the result only when the item lands in this user's Trash
 * files folder.
 */
#include "ui/main_window/LocalFileOps.h"

#include "ui/main_window/LocalPaneRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quobra::LocalFileOps {

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool Lstat(const QByteArray& path, struct stat& info)
{
    return ::lstat(path.constData(), &info) == 0;
}

bool Lstat(const QString& path, struct stat& info)
{
    return Lstat(Native(path), info);
}

QString ParentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString NameOf(const QString& path)
{
    // Trailing slashes are dropped first, so "a/b/" gives "b"; the root "/" stays as it is and
    // yields an empty name.
    QString cleaned = path;
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    return cleaned.mid(cleaned.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path with every link resolved, as far as it exists.
QString Resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path is
    // used then.
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// rename(2) that never replaces what is at destination. errno tells why it failed.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the flag or the call is unsupported. Any other errno is a real
    // failure and is left for the caller to read.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: look first.
    struct stat info {};
    // lstat makes even a dangling link at the destination count as taken.
    if (Lstat(to, info)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

bool RenameNoReplace(const QString& source, const QString& destination)
{
    return RenameNoReplace(Native(source), Native(destination));
}

void KeepTimes(const struct stat& from, const QString& to)
{
    // Access and modification times are copied; AT_SYMLINK_NOFOLLOW sets them on a link itself
    // rather than on its target.
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    ::utimensat(AT_FDCWD, Native(to).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Removes an item whole, a link as the link.
bool RemoveItem(const QString& path)
{
    struct stat info {};
    if (!Lstat(path, info))
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(Native(path).constData()) == 0;
}

bool CopyInto(const QString& source, const QString& destination)
{
    struct stat info {};
    if (!Lstat(source, info) || Exists(destination))
        return false;
    if (S_ISLNK(info.st_mode)) {
        // A link's st_size is the length of its target, or 255 is used when it reports 0. The
        // extra byte lets a target longer than the buffer show up as a full read, which is
        // refused.
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(Native(source).constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return false;
        target.truncate(length);
        return ::symlink(target.constData(), Native(destination).constData()) == 0;
    }
    if (S_ISREG(info.st_mode)) {
        if (!QFile::copy(source, destination))
            return false;
        KeepTimes(info, destination);
        return true;
    }
    if (!S_ISDIR(info.st_mode))
        return false;
    // The folder is made owner-only while it is being filled; it gets the source's permission bits
    // after its children are in.
    if (::mkdir(Native(destination).constData(), 0700) != 0)
        return false;
    QDirIterator children(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (children.hasNext()) {
        const QString child = children.next();
        // The first child that fails stops the copy; the callers then remove the partial
        // destination.
        if (!CopyInto(child, destination + QLatin1Char('/') + NameOf(child)))
            return false;
    }
    ::chmod(Native(destination).constData(), info.st_mode & 07777);
    // Times are set after the children are added, since adding them would change the folder's
    // modification time again.
    KeepTimes(info, destination);
    return true;
}

} // namespace

QString TrashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool Exists(const QString& path)
{
    struct stat info {};
    return Lstat(path, info);
}

bool MoveToTrash(const QString& path)
{
    const QString trash = TrashFolder();
    // The Trash is made before first use (0700), so the platform never falls back elsewhere.
    for (const QString& folder : QStringList {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString whole = path;
    // Trailing slashes are removed so the item itself is trashed, not a path ending in '/'.
    while (whole.size() > 1 && whole.endsWith(QLatin1Char('/')))
        whole.chop(1);
    QString inTrash;
    if (!QFile::moveToTrash(whole, &inTrash))
        return false;
    // Success only when the item landed directly in this Trash's files folder, compared with links
    // resolved on both sides.
    if (!inTrash.isEmpty() && Resolved(ParentOf(inTrash)) == Resolved(trash + QStringLiteral("/files")))
        return true;
    // Anywhere else nobody would look for it: it goes back, and its record with it.
    if (!inTrash.isEmpty() && !Exists(whole) && RenameNoReplace(inTrash, whole)) {
        // The trash record is looked for as info/<name>.trashinfo beside the files folder the item
        // landed in.
        const QString record = ParentOf(ParentOf(inTrash)) + QStringLiteral("/info/") + NameOf(inTrash)
            + QStringLiteral(".trashinfo");
        QFile::remove(record);
    }
    // Even when the item was moved back, the answer is false, since it never reached the Trash.
    return false;
}

Outcome MoveItem(const QString& source, const QString& folder)
{
    // The item keeps its own name in the target folder.
    const QString destination = QDir::cleanPath(folder) + QLatin1Char('/') + NameOf(source);
    struct stat info {};
    if (!Lstat(source, info))
        return Outcome::Failed;
    // A folder cannot move into itself or into anything inside it; both paths are compared with
    // links resolved.
    if (S_ISDIR(info.st_mode) && LocalPane::IsInside(Resolved(folder), Resolved(source)))
        return Outcome::IntoItself;
    // Checked first so that a taken name gives Exists at once. RenameNoReplace still catches a
    // name that appears in between.
    if (Exists(destination))
        return Outcome::Exists;
    if (RenameNoReplace(source, destination))
        return Outcome::Done;
    if (errno == EEXIST)
        return Outcome::Exists;
    // Only EXDEV, another file system, leads to copying; every other error fails the move.
    if (errno != EXDEV)
        return Outcome::Failed;
    // Another file system: the source goes only once its copy is whole.
    if (!CopyInto(source, destination)) {
        RemoveItem(destination);
        return Outcome::Failed;
    }
    return RemoveItem(source) ? Outcome::Done : Outcome::Failed;
}

Outcome CopyItem(const QString& source, const QString& destination)
{
    struct stat info {};
    if (!Lstat(source, info))
        return Outcome::Failed;
    // The destination does not exist yet, so the folder it would go into is checked instead.
    if (S_ISDIR(info.st_mode) && LocalPane::IsInside(Resolved(ParentOf(destination)), Resolved(source)))
        return Outcome::IntoItself;
    if (Exists(destination))
        return Outcome::Exists;
    if (!CopyInto(source, destination)) {
        RemoveItem(destination);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome RenameItem(const QString& path, const QString& newName)
{
    return RenameItem(Native(QFileInfo(path).absoluteFilePath()), newName);
}

Outcome RenameItem(const QByteArray& path, const QString& newName)
{
    QByteArray whole = path;
    while (whole.size() > 1 && whole.endsWith('/'))
        whole.chop(1);
    const qsizetype slash = whole.lastIndexOf('/');
    // The new name replaces everything after the last slash and is encoded as a file name for the
    // platform.
    const QByteArray destination = whole.left(slash + 1) + Native(newName);
    struct stat item {};
    struct stat other {};
    // A path without any slash is refused.
    if (slash < 0 || !Lstat(whole, item))
        return Outcome::Failed;
    // caseOnly: the old and new names differ at most in letter case.
    const bool caseOnly = QFile::decodeName(whole.mid(slash + 1)).compare(newName, Qt::CaseInsensitive) == 0;
    if (Lstat(destination, other)) {
        // The same device and inode means the new name already reaches this very item, as it does
        // on a case-insensitive file system.
        const bool itself = other.st_dev == item.st_dev && other.st_ino == item.st_ino;
        if (!(itself && caseOnly))
            return Outcome::Exists;
        // The file system takes the new name for the item itself: a plain rename changes the case.
        return ::rename(whole.constData(), destination.constData()) == 0 ? Outcome::Done : Outcome::Failed;
    }
    if (RenameNoReplace(whole, destination))
        return Outcome::Done;
    return errno == EEXIST ? Outcome::Exists : Outcome::Failed;
}

bool CreateEmptyFile(const QString& path)
{
    struct stat info {};
    // Only a non-folder is unlinked. The NewOnly flag then makes the open fail if something has
    // appeared at path in the meantime.
    if (Lstat(path, info)) {
        if (S_ISDIR(info.st_mode) || ::unlink(Native(path).constData()) != 0)
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return true;
}

qint64 FolderSize(const QString& path)
{
    const QFileInfo item(path);
    // A single item counts its own size and a missing one counts 0; QFileInfo reports a link to a
    // file with the size of that file.
    if (!item.isDir())
        return item.exists() ? item.size() : 0;
    qint64 total = 0;
    QDirIterator walk(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo child = walk.fileInfo();
        // A link to a folder is not followed (the walk does not enter it either).
        if (child.isDir())
            continue;
        // isFile follows links, so a link to a file adds its target's size; other kinds (devices,
        // pipes, dangling links) add nothing.
        if (child.isFile())
            total += child.size();
    }
    return total;
}

} // namespace quobra::LocalFileOps
