#include "platform/ConfinedFolder.h"

#include "platform/LocalFolderReader.h"

#include <QFile>

#include <atomic>
#include <cerrno>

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

// openat2 with resolve; -1 with errno ENOSYS on a kernel without it, EAGAIN when something kept
// being renamed meanwhile.
int Openat2(int folder, const QByteArray& path, int flags, mode_t mode, quint64 resolve)
{
    if (gWithoutOpenat2.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    open_how how {};
    how.flags = quint64(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = resolve;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const long fd = ::syscall(SYS_openat2, folder, path.constData(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        if (errno == ENOSYS)
            gWithoutOpenat2 = true;
        if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
    errno = EAGAIN;
    return -1;
}

// One name below folder, never through a link: the kernel's own confinement where it has it,
// else openat with O_NOFOLLOW (a single name that is not ".." cannot climb out). With O_PATH a
// link is opened itself, so that the caller sees what it is.
int OpenBeneath(int folder, const QByteArray& name, int flags, mode_t mode)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
    const int fd = Openat2(folder, name, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    // openat has no worry about renames elsewhere.
    if (fd >= 0 || (errno != ENOSYS && errno != EAGAIN))
        return fd;
    int opened;
    do {
        opened = ::openat(folder, name.constData(), flags, mode);
    } while (opened < 0 && errno == EINTR);
    return opened;
}

// fd, opened so as not to wait, kept when it is a plain file (and the one identity describes,
// when given) and set back to reads that wait; closed and Refused otherwise.
int KeepPlainFile(int fd, const struct stat* identity, ConfinedFolder::Outcome* outcome)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || (identity && (info.st_dev != identity->st_dev || info.st_ino != identity->st_ino))
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        *outcome = ConfinedFolder::Outcome::Refused;
        return -1;
    }
    *outcome = ConfinedFolder::Outcome::Done;
    return fd;
}

// Whether seen, found in the place of the item chosen, is taken for it: the same owner's plain
// file with no other name, or real folder, saved or made again there. Refused otherwise, and
// *refusal tells why.
bool TakenInPlace(const struct stat& seen, const ConfinedFolder::Identity& chosen, ConfinedFolder::Refusal* refusal)
{
    using Refusal = ConfinedFolder::Refusal;
    if (chosen.Type != S_IFREG && chosen.Type != S_IFDIR)
        *refusal = Refusal::NotOrdinary;
    else if (S_ISLNK(seen.st_mode))
        *refusal = Refusal::ReplacedByLink;
    else if (mode_t(seen.st_mode & S_IFMT) != chosen.Type)
        *refusal = Refusal::ReplacedByOtherKind;
    else if (ConfinedFolder::HasOtherNames(seen))
        *refusal = Refusal::ReplacedByFileWithOtherNames;
    else if (seen.st_uid != chosen.Owner)
        *refusal = Refusal::ReplacedByOtherOwner;
    else
        return true;
    return false;
}

} // namespace

ConfinedFolder::ConfinedFolder(int descriptor, const QString& path)
    : Handle(new int(descriptor),
             [](const int* fd) {
                 // Let go of on the way out of a failed step: why that step failed stays in errno.
                 const int error = errno;
                 ::close(*fd);
                 errno = error;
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
            // EXDEV: what was found has been moved out of the folder meanwhile.
            if (errno == ELOOP || errno == EXDEV)
                *outcome = Outcome::Refused;
            return {};
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
            if (S_ISLNK(info.st_mode))
                *outcome = Outcome::Refused;
            ::close(fd);
            errno = ENOTDIR;
            return {};
        }
        folder = ConfinedFolder(fd, folder.FolderPath + QLatin1Char('/') + part);
    }
    *outcome = Outcome::Done;
    return folder;
}

bool ConfinedFolder::Inspect(const QString& name, struct stat* info, bool followLink) const
{
    return IsOpen() && IsSingleName(name)
        && ::fstatat(Descriptor(), QFile::encodeName(name).constData(), info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool ConfinedFolder::ReadNames(const std::function<void(int folder, const char* name)>& each) const
{
    if (!IsOpen()) {
        errno = EBADF;
        return false;
    }
    const int fd = ::openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    while (const dirent* entry = ::readdir(folder))
        each(::dirfd(folder), entry->d_name);
    ::closedir(folder);
    return true;
}

std::vector<ConfinedFolder::Entry> ConfinedFolder::Entries(int* error) const
{
    std::vector<Entry> entries;
    const bool read = ReadNames([&entries](int folder, const char* name) {
        if (IsSelfOrParentEntry(name))
            return;
        Entry entry;
        // One gone meanwhile is no entry.
        if (::fstatat(folder, name, &entry.Info, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        entry.Name = QFile::decodeName(name);
        entry.RealName = LocalRealName(name);
        entries.push_back(std::move(entry));
    });
    if (error)
        *error = read ? 0 : errno;
    return entries;
}

int ConfinedFolder::ReadFile(const QStringList& parts, Outcome* outcome, const Identity* chosen, Refusal* refusal) const
{
    Refusal why = Refusal::NotOrdinary;
    const int fd = ReadEntry(parts, chosen, true, outcome, &why);
    if (refusal)
        *refusal = why;
    return fd;
}

int ConfinedFolder::ReadEntry(const QStringList& parts, const Identity* chosen, bool followLink, Outcome* outcome,
                              Refusal* refusal) const
{
    *outcome = Outcome::Failed;
    *refusal = Refusal::NotOrdinary;
    if (!IsOpen() || parts.isEmpty())
        return -1;
    const ConfinedFolder folder = Folder(parts.first(parts.size() - 1), false, outcome);
    if (!folder.IsOpen())
        return -1;
    *outcome = Outcome::Failed;
    const QString& name = parts.last();
    if (!IsSingleName(name)) {
        *outcome = Outcome::Refused;
        return -1;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // Looked at before it is opened; what is opened must be what was looked at, or it is looked
    // at again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        *outcome = Outcome::Failed;
        struct stat seen {};
        if (::fstatat(folder.Descriptor(), encoded.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
            return -1;
        if (chosen && !chosen->Is(seen)) {
            if (!TakenInPlace(seen, *chosen, refusal)) {
                *outcome = Outcome::Refused;
                return -1;
            }
        } else if (S_ISLNK(seen.st_mode) && followLink) {
            // Followed from this folder, so that it can lead nowhere else; what it leads to is
            // looked at before it is opened.
            const QByteArray path = QFile::encodeName(parts.join(QLatin1Char('/')));
            constexpr quint64 beneath = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
            const int target = Openat2(Descriptor(), path, O_PATH | O_CLOEXEC, 0, beneath);
            const bool plain = target >= 0 && ::fstat(target, &seen) == 0 && S_ISREG(seen.st_mode);
            if (target >= 0)
                ::close(target);
            if (!plain) {
                *outcome = Outcome::Refused;
                return -1;
            }
            const int fd = Openat2(Descriptor(), path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0, beneath);
            if (fd < 0) {
                if (errno == ELOOP || errno == ENXIO || errno == EXDEV || errno == EAGAIN || errno == ENOSYS)
                    *outcome = Outcome::Refused;
                return -1;
            }
            return KeepPlainFile(fd, &seen, outcome);
        } else if (!S_ISREG(seen.st_mode)) {
            *outcome = Outcome::Refused;
            return -1;
        }
        const int fd = OpenBeneath(folder.Descriptor(), encoded, O_RDONLY | O_NONBLOCK, 0);
        if (fd < 0) {
            if (errno != ELOOP && errno != ENXIO && errno != EXDEV && errno != EAGAIN)
                return -1;
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino)
            return KeepPlainFile(fd, &seen, outcome);
        ::close(fd);
    }
    // It kept changing between the look and the open.
    *outcome = Outcome::Refused;
    if (chosen)
        *refusal = Refusal::ReplacedByOtherKind;
    return -1;
}

ConfinedFolder ConfinedFolder::OpenReal(const QString& path, Outcome* outcome)
{
    *outcome = Outcome::Failed;
    if (!path.startsWith(QLatin1Char('/'))) {
        errno = ENOENT;
        return {};
    }
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return {};
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        *outcome = Outcome::Done;
        return ConfinedFolder(root, QStringLiteral("/"));
    }
    return ConfinedFolder(root, QString()).Folder(parts, false, outcome);
}

ConfinedFolder ConfinedFolder::OpenHanded(const QString& path, const QString& name, const Identity& identity,
                                          Outcome* outcome, Refusal* refusal)
{
    *refusal = Refusal::NotOrdinary;
    ConfinedFolder folder = OpenReal(path, outcome);
    if (!folder.IsOpen()) {
        if (*outcome == Outcome::Refused)
            *refusal = Refusal::FolderReplacedByLink;
        return {};
    }
    if (!name.isEmpty()) {
        folder = folder.Folder({name}, false, outcome);
        if (!folder.IsOpen()) {
            if (*outcome == Outcome::Refused) {
                *refusal = Refusal::ReplacedByLink;
            } else if (errno == ENOTDIR) {
                *outcome = Outcome::Refused;
                *refusal = Refusal::ReplacedByOtherKind;
            }
            return {};
        }
    }
    *outcome = Outcome::Failed;
    struct stat info {};
    if (::fstat(folder.Descriptor(), &info) != 0)
        return {};
    if (!identity.Is(info) && !TakenInPlace(info, identity, refusal)) {
        *outcome = Outcome::Refused;
        return {};
    }
    *outcome = Outcome::Done;
    return folder;
}

int ConfinedFolder::ReadHandedFile(const QString& path, const QString& name, const Identity& identity,
                                   Outcome* outcome, Refusal* refusal)
{
    *refusal = Refusal::NotOrdinary;
    const ConfinedFolder folder = OpenReal(path, outcome);
    if (!folder.IsOpen()) {
        if (*outcome == Outcome::Refused)
            *refusal = Refusal::FolderReplacedByLink;
        return -1;
    }
    return folder.ReadEntry({name}, &identity, false, outcome, refusal);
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
    if (::fstat(fd, &info) != 0 || HasOtherNames(info)) {
        ::close(fd);
        *outcome = Outcome::Refused;
        return -1;
    }
    return KeepPlainFile(fd, nullptr, outcome);
}

bool ConfinedFolder::HasOtherNames(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && HasOtherNames(info);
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

bool ConfinedFolder::RemoveUnlocked(const QString& name, const struct stat& identity) const
{
    if (!IsOpen() || !IsSingleName(name))
        return false;
    // Not blocking: a pipe put in the file's place must not hold the caller.
    const int fd = OpenBeneath(Descriptor(), QFile::encodeName(name), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == identity.st_dev
                      && info.st_ino == identity.st_ino && info.st_uid == identity.st_uid && info.st_nlink == 1
                      && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && RemoveFile(name, info, false);
    ::close(fd);
    return removed;
}

} // namespace quobra
