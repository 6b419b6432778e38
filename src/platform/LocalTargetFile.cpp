#include "platform/LocalTargetFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace quobra {

namespace {

// A hidden name beside the file, its own name kept where it fits so that a left-over (after a
// crash) tells what it was.
QString TemporaryName(const QString& name)
{
    const QString tag = QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16);
    const QString beside = QLatin1Char('.') + name + QLatin1Char('.') + tag + QStringLiteral(".part");
    if (QFile::encodeName(beside).size() <= 240)
        return beside;
    return QStringLiteral(".download.") + tag + QStringLiteral(".part");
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
    if (mode == Mode::Create) {
        fd = folder.CreateFile(name, 0666, outcome);
    } else if (mode == Mode::Continue) {
        fd = folder.AppendFile(name, outcome);
    } else {
        // The replacement gets the permissions of the file it replaces (never an execute bit),
        // from its first byte on.
        struct stat old {};
        const bool plain = folder.Inspect(name, &old) && S_ISREG(old.st_mode);
        const mode_t permissions = plain ? (old.st_mode & 0666) : 0666;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            Temporary = TemporaryName(name);
            fd = folder.CreateFile(Temporary, permissions, outcome);
            if (*outcome != ConfinedFolder::Outcome::Refused)
                break;
        }
        if (fd >= 0 && plain)
            ::fchmod(fd, permissions);
    }
    if (fd < 0)
        return false;
    if (::fstat(fd, &Identity) != 0) {
        ::close(fd);
        *outcome = ConfinedFolder::Outcome::Failed;
        return false;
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
    CloseDescriptor();
    // The folder is let go of once the file is settled.
    const ConfinedFolder folder = std::exchange(Folder, ConfinedFolder());
    if (OpenMode != Mode::Replace || folder.Rename(Temporary, Name))
        return true;
    const int error = errno;
    folder.RemoveFile(Temporary, Identity, false);
    errno = error;
    return false;
}

void LocalTargetFile::Discard()
{
    if (!Pending)
        return;
    Pending = false;
    CloseDescriptor();
    const ConfinedFolder folder = std::exchange(Folder, ConfinedFolder());
    if (OpenMode == Mode::Replace)
        folder.RemoveFile(Temporary, Identity, false);
    else if (OpenMode == Mode::Create)
        folder.RemoveFile(Name, Identity, true);
}

} // namespace quobra
