#include "platform/ConfinedFolder.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quobra {

namespace {

// Set once the kernel turned out to lack openat2.
std::atomic<bool> gWithoutOpenat2 {false};

bool IsSingleName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(0));
}

// One name below folder, never through a link: the kernel's own confinement where it has it,
// else openat with O_NOFOLLOW (a single name that is not ".." cannot climb out). With O_PATH a
// link is opened itself, so that the caller sees what it is.
int OpenBeneath(int folder, const QByteArray& name, int flags, mode_t mode)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
    if (!gWithoutOpenat2.load(std::memory_order_relaxed)) {
        open_how how {};
        how.flags = quint64(flags);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        // It refuses with EAGAIN while something is being renamed; openat has no such worry.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const long fd = ::syscall(SYS_openat2, folder, name.constData(), &how, sizeof how);
            if (fd >= 0)
                return int(fd);
            if (errno == ENOSYS) {
                gWithoutOpenat2 = true;
                break;
            }
            if (errno != EAGAIN && errno != EINTR)
                return -1;
        }
    }
    int fd;
    do {
        fd = ::openat(folder, name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

ConfinedFolder::ConfinedFolder(int descriptor, const QString& path)
    : Handle(new int(descriptor),
             [](const int* fd) {
                 ::close(*fd);
                 delete fd;
             })
    , FolderPath(path)
{
}

ConfinedFolder ConfinedFolder::Open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? ConfinedFolder() : ConfinedFolder(fd, path);
}

int ConfinedFolder::Descriptor() const
{
    return Handle ? *Handle : -1;
}

ConfinedFolder ConfinedFolder::Folder(const QStringList& parts, bool create, Outcome* outcome) const
{
    *outcome = Outcome::Failed;
    if (!IsOpen())
        return {};
    ConfinedFolder folder = *this;
    for (const QString& part : parts) {
        if (!IsSingleName(part)) {
            *outcome = Outcome::Refused;
            return {};
        }
        const QByteArray name = QFile::encodeName(part);
        int fd = OpenBeneath(folder.Descriptor(), name, O_PATH, 0);
        if (fd < 0 && errno == ENOENT && create) {
            // Made inside the folder just opened, whatever its path leads to by now.
            if (::mkdirat(folder.Descriptor(), name.constData(), 0777) != 0 && errno != EEXIST)
                return {};
            fd = OpenBeneath(folder.Descriptor(), name, O_PATH, 0);
        }
        if (fd < 0) {
            if (errno == ELOOP)
                *outcome = Outcome::Refused;
            return {};
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
            if (S_ISLNK(info.st_mode))
                *outcome = Outcome::Refused;
            ::close(fd);
            return {};
        }
        folder = ConfinedFolder(fd, folder.FolderPath + QLatin1Char('/') + part);
    }
    *outcome = Outcome::Done;
    return folder;
}

bool ConfinedFolder::Inspect(const QString& name, struct stat* info) const
{
    return IsOpen() && IsSingleName(name)
        && ::fstatat(Descriptor(), QFile::encodeName(name).constData(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

int ConfinedFolder::CreateFile(const QString& name, mode_t mode, Outcome* outcome) const
{
    *outcome = Outcome::Failed;
    if (!IsOpen())
        return -1;
    if (!IsSingleName(name)) {
        *outcome = Outcome::Refused;
        return -1;
    }
    const int fd = OpenBeneath(Descriptor(), QFile::encodeName(name), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0) {
        if (errno == EEXIST || errno == ELOOP)
            *outcome = Outcome::Refused;
        return -1;
    }
    *outcome = Outcome::Done;
    return fd;
}

int ConfinedFolder::AppendFile(const QString& name, Outcome* outcome) const
{
    *outcome = Outcome::Failed;
    if (!IsOpen())
        return -1;
    if (!IsSingleName(name)) {
        *outcome = Outcome::Refused;
        return -1;
    }
    // Not blocking: a pipe put in the file's place would otherwise hold the caller until
    // something reads it.
    const int fd = OpenBeneath(Descriptor(), QFile::encodeName(name), O_WRONLY | O_APPEND | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == ENOENT)
            *outcome = Outcome::Refused;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        *outcome = Outcome::Refused;
        ::close(fd);
        return -1;
    }
    *outcome = Outcome::Done;
    return fd;
}

bool ConfinedFolder::Rename(const QString& from, const QString& to) const
{
    return IsOpen() && IsSingleName(from) && IsSingleName(to)
        && ::renameat(Descriptor(), QFile::encodeName(from).constData(), Descriptor(), QFile::encodeName(to).constData())
               == 0;
}

bool ConfinedFolder::RemoveFile(const QString& name, const struct stat& identity, bool onlyEmpty) const
{
    struct stat info {};
    if (!Inspect(name, &info) || !S_ISREG(info.st_mode) || info.st_dev != identity.st_dev
        || info.st_ino != identity.st_ino || (onlyEmpty && info.st_size != 0))
        return false;
    return ::unlinkat(Descriptor(), QFile::encodeName(name).constData(), 0) == 0;
}

bool ConfinedFolder::RemoveUnlocked(const QString& name) const
{
    if (!IsOpen() || !IsSingleName(name))
        return false;
    // Not blocking: a pipe put in the file's place must not hold the caller.
    const int fd = OpenBeneath(Descriptor(), QFile::encodeName(name), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && RemoveFile(name, info, false);
    ::close(fd);
    return removed;
}

QList<QByteArray> ConfinedFolder::Names(const QByteArray& prefix, const QByteArray& suffix) const
{
    QList<QByteArray> names;
    const int fd = IsOpen() ? ::openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (name.size() >= prefix.size() + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix))
            names << QByteArray(name.constData(), name.size());
    }
    ::closedir(folder);
    return names;
}

} // namespace quobra
