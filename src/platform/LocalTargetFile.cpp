#include "platform/LocalTargetFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quobra {

namespace {

constexpr int kMaxTagDigits = 12;

// What a replacement's hidden name is made of: the file's own name where the whole fits, so that
// a left-over tells what it was.
QString TemporaryStem(const QString& name)
{
    const qsizetype beside = QFile::encodeName(name).size() + 2 + kMaxTagDigits + 5;
    return beside <= 240 ? name : QStringLiteral("download");
}

// A hidden name beside the file: "." + stem + "." + a random tag in hex + ".part".
QString TemporaryName(const QString& name)
{
    const QString tag = QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16);
    return QLatin1Char('.') + TemporaryStem(name) + QLatin1Char('.') + tag + QStringLiteral(".part");
}

// The stem of a name TemporaryName makes; empty for any other name.
QString StemOfTemporary(const QString& entry)
{
    if (!entry.startsWith(QLatin1Char('.')) || !entry.endsWith(QLatin1String(".part")))
        return {};
    const QStringView inner = QStringView(entry).mid(1, entry.size() - 6);
    const qsizetype dot = inner.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || inner.size() - dot - 1 > kMaxTagDigits || dot == inner.size() - 1)
        return {};
    for (const QChar c : inner.mid(dot + 1)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return {};
    }
    return inner.left(dot).toString();
}

} // namespace

LocalTargetFile::LocalTargetFile(LocalTargetFile&& other) noexcept
{
    *this = std::move(other);
}

LocalTargetFile& LocalTargetFile::operator=(LocalTargetFile&& other) noexcept
{
    if (this != &other) {
        if (Pending)
            Discard();
        CloseDescriptor();
        Folder = std::move(other.Folder);
        Name = std::move(other.Name);
        Temporary = std::move(other.Temporary);
        OpenMode = other.OpenMode;
        Identity = other.Identity;
        OpenDescriptor = std::exchange(other.OpenDescriptor, -1);
        Pending = std::exchange(other.Pending, false);
    }
    return *this;
}

LocalTargetFile::~LocalTargetFile()
{
    if (Pending)
        Discard();
    CloseDescriptor();
}

void LocalTargetFile::CloseDescriptor()
{
    if (OpenDescriptor >= 0)
        ::close(std::exchange(OpenDescriptor, -1));
}

bool LocalTargetFile::Open(const ConfinedFolder& folder, const QString& name, Mode mode,
                           ConfinedFolder::Outcome* outcome)
{
    if (Pending)
        Discard();
    CloseDescriptor();
    Folder = folder;
    Name = name;
    Temporary.clear();
    OpenMode = mode;
    int fd = -1;
    // What a replacement replaces: the user's file, whose permissions (an execute bit too),
    // owner and group it keeps, from its first byte on.
    struct stat old {};
    const bool replacesFile = mode == Mode::Replace && folder.Inspect(name, &old) && S_ISREG(old.st_mode);
    if (mode == Mode::Create) {
        fd = folder.CreateFile(name, 0666, outcome);
    } else if (mode == Mode::Continue) {
        fd = folder.AppendFile(name, outcome);
    } else {
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            Temporary = TemporaryName(name);
            fd = folder.CreateFile(Temporary, replacesFile ? (old.st_mode & 0666) : 0666, outcome);
            if (*outcome != ConfinedFolder::Outcome::Refused)
                break;
        }
    }
    if (fd < 0)
        return false;
    if (::fstat(fd, &Identity) != 0) {
        ::close(fd);
        *outcome = ConfinedFolder::Outcome::Failed;
        return false;
    }
    // Held while it is written: a hidden file of ours that nobody holds is a left-over.
    if (mode == Mode::Replace)
        ::flock(fd, LOCK_EX | LOCK_NB);
    if (replacesFile) {
        // The owner only as root; the group also where we are one of its members.
        if ((Identity.st_uid != old.st_uid || Identity.st_gid != old.st_gid)
            && ::fchown(fd, old.st_uid, old.st_gid) != 0 && Identity.st_gid != old.st_gid)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        // After the owner, whose change clears set-id bits; never a set-id bit of our own.
        ::fchmod(fd, old.st_mode & 0777);
    }
    OpenDescriptor = fd;
    Pending = true;
    return true;
}

bool LocalTargetFile::Commit()
{
    if (!Pending)
        return true;
    Pending = false;
    // The folder and the file are let go of once the file is settled.
    const ConfinedFolder folder = std::exchange(Folder, ConfinedFolder());
    const bool placed = OpenMode != Mode::Replace || folder.Rename(Temporary, Name);
    // Why it could not be put in place stays in errno for the caller.
    const int error = errno;
    if (!placed)
        folder.RemoveFile(Temporary, Identity, false);
    CloseDescriptor();
    errno = error;
    return placed;
}

void LocalTargetFile::Discard()
{
    if (!Pending)
        return;
    Pending = false;
    const ConfinedFolder folder = std::exchange(Folder, ConfinedFolder());
    if (OpenMode == Mode::Replace)
        folder.RemoveFile(Temporary, Identity, false);
    else if (OpenMode == Mode::Create)
        folder.RemoveFile(Name, Identity, true);
    CloseDescriptor();
}

void LeftoverReplacements::RemoveFor(const ConfinedFolder& folder, const QString& name)
{
    if (!folder.IsOpen())
        return;
    auto found = Found.find(folder.Path());
    if (found == Found.end()) {
        QHash<QString, QStringList> byName;
        for (const QByteArray& entry : folder.Names(".", ".part")) {
            const QString text = QFile::decodeName(entry);
            const QString stem = StemOfTemporary(text);
            if (!stem.isEmpty())
                byName[stem] << text;
        }
        found = Found.insert(folder.Path(), byName);
    }
    for (const QString& leftover : found->take(TemporaryStem(name)))
        folder.RemoveUnlocked(leftover);
}

} // namespace quobra
