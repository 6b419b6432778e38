/*
 * Provides helpers for the transfer tests. They start tree work on a client socket, make
 * repeatable data, and hash files and whole trees. They also set ownership and read modes, and
 * make special files such as Unix socket files and a FIFO fed by a background writer. Two helpers
 * set up races: MakeLinkAsOtherUser creates links as another user, and Swapper runs a child
 * process that keeps exchanging a folder and a link. A Swapper needs Start, can wait with
 * WaitForFirstSwap, and restores both paths in Stop, which the destructor also calls.
 */
#include "TransferTestSupport.h"

#include "ftp/FTP_CommandSocket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quobra::test {

// Any work other than upload, delete and permissions sets owner and group. Upload queues the
// folder and then after.txt from local, and each kind of work returns its own name.
QString StartTreeWork(FTP_CommandSocket& socket, const QString& work, const QString& folder, const QString& local,
                      const QString& value)
{
    if (work == u"upload") {
        socket.Upload(QFileInfo(local + QLatin1Char('/') + folder), QString(), false, QString());
        socket.Upload(QFileInfo(local + QStringLiteral("/after.txt")), QString(), false, QString());
        return QStringLiteral("UploadProcessComplete");
    }
    if (work == u"delete") {
        socket.Delete(folder, true, QString());
        return QStringLiteral("DeletionProcessComplete");
    }
    if (work == u"permissions")
        socket.SetPermissions(folder, true, value, true, QString());
    else
        socket.SetOwnerAndGroup(folder, true, value, true, QString());
    return QStringLiteral("BatchProcessComplete");
}

QByteArray RandomBytes(qint64 size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // Whole 32-bit words are filled first, then one generated value goes to each leftover byte;
    // for size 10, fillRange fills 8 bytes and generate fills 2.
    const qsizetype words = bytes.size() / 4;
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), words);
    for (qsizetype i = words * 4; i < bytes.size(); ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    // Parent folders are made first, and a short write counts as failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The result is empty both for an empty file and for one that cannot be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QMap<QString, QByteArray> TreeHashes(const QString& root)
{
    QMap<QString, QByteArray> out;
    // Hidden and system entries are included. A link is marked rather than hashed, so a link to a
    // file does not look like that file.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(path);
        if (info.isSymLink())
            out.insert(relative, "<link>");
        else if (info.isDir())
            out.insert(relative, "<folder>");
        else
            out.insert(relative, Sha256(path));
    }
    return out;
}

bool GiveOwnership(const QString& path, const QString& reference)
{
    struct stat ref {};
    if (::stat(QFile::encodeName(reference).constData(), &ref) != 0)
        return false;
    // lchown changes links themselves, not their targets. Every entry is tried because each call
    // comes before "&& ok", and a single failure makes the result false.
    bool ok = ::lchown(QFile::encodeName(path).constData(), ref.st_uid, ref.st_gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), ref.st_uid, ref.st_gid) == 0 && ok;
    return ok;
}

int ModeOf(const QString& path)
{
    struct stat st {};
    // stat follows links, so a link reports its target's mode; the result is -1 when the path
    // cannot be read.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

bool MakeSocketFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    // The path must leave room in sun_path for the terminating zero that the zeroed address
    // supplies.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding creates the socket file, and the file stays on disk after the descriptor is closed.
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

PipeWriter::PipeWriter(const QString& pipe, const QByteArray& content)
    : Worker([this, path = QFile::encodeName(pipe), content] {
        // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open. The loop
        // therefore retries every millisecond and writes the content to each reader that opens it,
        // until the destructor stops it.
        while (!Stopping.load()) {
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, content.constData(), size_t(content.size()));
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    })
{
}

PipeWriter::~PipeWriter()
{
    // The flag is set before the join; the loop checks it at least once per millisecond sleep.
    Stopping = true;
    Worker.join();
}

// Mode 0711 lets other users pass through the folder without listing it.
SharedFolders::SharedFolders()
    : Valid(Dir.isValid() && ::chmod(QFile::encodeName(Dir.path()).constData(), 0711) == 0)
{
}

QString SharedFolders::Fresh(const QString& name) const
{
    const QString path = Dir.filePath(name);
    QDir(path).removeRecursively();
    const QByteArray encoded = QFile::encodeName(path);
    // Each fresh folder is owned by root and kOtherGroup with mode 02775: it is group-writable,
    // and the setgid bit makes new entries inherit the group. The result is empty on failure.
    const bool made = QDir().mkpath(path) && ::chown(encoded.constData(), 0, kOtherGroup) == 0
                   && ::chmod(encoded.constData(), 02775) == 0;
    return made ? path : QString();
}

bool MakeLinkAsOtherUser(const QString& target, const QString& path)
{
    const QByteArray to = QFile::encodeName(target);
    const QByteArray at = QFile::encodeName(path);
    // The link is made beside path and then renamed over it, so path is replaced in one step even
    // when something is already there.
    const QByteArray beside = at + ".new-link";
    const pid_t child = ::fork();
    // setgid must come before setuid, since a process that has given up root can no longer change
    // its group.
    if (child == 0) {
        // Only system calls from here on: the parent's other threads do not exist in this copy.
        const bool made = ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0
                       && ::symlink(to.constData(), beside.constData()) == 0
                       && ::rename(beside.constData(), at.constData()) == 0;
        ::_exit(made ? 0 : 1);
    }
    // Success needs the child to exit with 0 and a link at path that is owned by kOtherUser.
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    struct stat info {};
    return ::lstat(at.constData(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid == kOtherUser;
}

Swapper::Swapper(const QString& folder, const QString& link, bool asOtherUser)
    : Folder(QFile::encodeName(folder))
    , Link(QFile::encodeName(link))
    , AsOtherUser(asOtherUser)
{
}

Swapper::~Swapper()
{
    Stop();
}

bool Swapper::Start()
{
    // The two exchanges check that swapping works, and they leave both paths as they were.
    if (!Exchange() || !Exchange())
        return false;
    // Uses shared anonymous memory so that the child's count and the parent's stop flag are both
    // visible across the fork.
    void* shared = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return false;
    State = new (shared) Shared;
    Child = ::fork();
    if (Child == 0) {
        // Only system calls from here on: the parent's other threads do not exist in this copy.
        if (AsOtherUser && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0))
            ::_exit(1);
        while (!State->Stopping.load(std::memory_order_relaxed)) {
            Exchange();
            State->Swaps.fetch_add(1, std::memory_order_relaxed);
            ::sched_yield();
        }
        ::_exit(0);
    }
    // Returns false only when fork failed; a child that cannot drop its privileges exits without
    // counting a swap, which WaitForFirstSwap then shows.
    return Child > 0;
}

bool Swapper::WaitForFirstSwap(int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Returns false on timeout, or when Start never mapped the state.
    while (State && State->Swaps.load(std::memory_order_relaxed) == 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return State != nullptr;
}

void Swapper::Stop()
{
    if (!State)
        return;
    // The child is reaped before the memory is unmapped, so it never touches the unmapped state.
    State->Stopping = true;
    if (Child > 0)
        ::waitpid(Child, nullptr, 0);
    Child = -1;
    Swaps = State->Swaps.load();
    ::munmap(State, sizeof(Shared));
    State = nullptr;
    struct stat info {};
    // After an odd number of swaps, Folder names the link; one more exchange puts both paths back.
    if (::lstat(Folder.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        Exchange();
}

bool Swapper::Exchange()
{
    // RENAME_EXCHANGE swaps the two names atomically, and both paths must exist.
    return ::renameat2(AT_FDCWD, Folder.constData(), AT_FDCWD, Link.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace quobra::test
