#include "platform/LocalTargetFile.h"

#include <QDir>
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

// A replacement under way is noted in the records folder: a file named after the folder it is
// written in (device and inode, so that a renamed or moved folder still matches) and a random
// tag, holding one line: the replacement's device, inode and owner, its hidden name and the name
// it replaces (both in Base64).
QByteArray RecordPrefix(const struct stat& folder)
{
    return QByteArray::number(quint64(folder.st_dev), 16) + '-' + QByteArray::number(quint64(folder.st_ino), 16) + '-';
}

struct Record
{
    struct stat Identity {};
    QString Temporary;
    QString Target;
};

// The note's path; empty when none could be written (the replacement then goes unnoted).
QString NoteReplacement(const QString& records, const ConfinedFolder& folder, int fd, const QString& temporary,
                        const QString& target)
{
    struct stat place {};
    struct stat file {};
    if (records.isEmpty() || ::fstat(folder.Descriptor(), &place) != 0 || ::fstat(fd, &file) != 0)
        return {};
    const QByteArray line = QByteArray::number(quint64(file.st_dev), 16) + ' ' + QByteArray::number(quint64(file.st_ino), 16)
                          + ' ' + QByteArray::number(quint64(file.st_uid)) + ' ' + QFile::encodeName(temporary).toBase64()
                          + ' ' + QFile::encodeName(target).toBase64() + '\n';
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray path = QFile::encodeName(records) + '/' + RecordPrefix(place)
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno == EEXIST)
            continue;
        if (out < 0)
            return {};
        const bool written = ::write(out, line.constData(), size_t(line.size())) == line.size();
        ::close(out);
        if (written)
            return QFile::decodeName(path);
        ::unlink(path.constData());
        return {};
    }
    return {};
}

// A note as NoteReplacement wrote it; false for anything else (one still being written too).
bool ReadRecord(const QString& path, Record* record)
{
    const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    char buffer[4096];
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    ::close(in);
    if (got <= 0 || got == ssize_t(sizeof buffer) || buffer[got - 1] != '\n')
        return false;
    const QList<QByteArray> fields = QByteArray(buffer, got - 1).split(' ');
    if (fields.size() != 5)
        return false;
    bool ok[3] = {};
    record->Identity.st_dev = dev_t(fields[0].toULongLong(&ok[0], 16));
    record->Identity.st_ino = ino_t(fields[1].toULongLong(&ok[1], 16));
    record->Identity.st_uid = uid_t(fields[2].toULongLong(&ok[2]));
    const auto temporary = QByteArray::fromBase64Encoding(fields[3], QByteArray::AbortOnBase64DecodingErrors);
    const auto target = QByteArray::fromBase64Encoding(fields[4], QByteArray::AbortOnBase64DecodingErrors);
    if (!ok[0] || !ok[1] || !ok[2] || !temporary || !target || temporary.decoded.isEmpty() || target.decoded.isEmpty())
        return false;
    record->Temporary = QFile::decodeName(temporary.decoded);
    record->Target = QFile::decodeName(target.decoded);
    return true;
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
        Record = std::exchange(other.Record, QString());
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

bool LocalTargetFile::Open(const ConfinedFolder& folder, const QString& name, Mode mode, const QString& records,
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
    // Noted once held and given its owner: a note always names a file that is ours.
    if (mode == Mode::Replace)
        Record = NoteReplacement(records, folder, fd, Temporary, name);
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
    ForgetRecord();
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
    ForgetRecord();
    CloseDescriptor();
}

void LocalTargetFile::ForgetRecord()
{
    if (!Record.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(Record, QString())).constData());
}

void LeftoverReplacements::RemoveFor(const QString& records, const ConfinedFolder& folder, const QString& name)
{
    struct stat place {};
    if (records.isEmpty() || !folder.IsOpen() || ::fstat(folder.Descriptor(), &place) != 0)
        return;
    const QDir notes(records);
    const QStringList here = notes.entryList({QString::fromLatin1(RecordPrefix(place)) + QLatin1Char('*')},
                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : here) {
        const QString path = notes.filePath(entry);
        Record record;
        if (!ReadRecord(path, &record) || record.Target != name)
            continue;
        folder.RemoveUnlocked(record.Temporary, record.Identity);
        // The note goes with its file; while the file is there (a download still writes it), so
        // does the note.
        struct stat now {};
        if (!folder.Inspect(record.Temporary, &now) || now.st_dev != record.Identity.st_dev
            || now.st_ino != record.Identity.st_ino)
            QFile::remove(path);
    }
}

} // namespace quobra
