#pragma once

#include "ftp/ServerDisk.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <sys/types.h>

namespace quobra {
class FTP_CommandSocket;
}

namespace quobra::test {

// Starts work on the folder named folder, in the connection's current folder: "upload" sends
// the local folder of that name in local, then local's after.txt, in one batch; "delete" deletes
// it; "permissions" gives it and its content the permissions value; "ownership" gives them the
// owner and group value ("bob;staff"). Returns the event that ends the work.
QString StartTreeWork(FTP_CommandSocket& socket, const QString& work, const QString& folder, const QString& local,
                      const QString& value);

// Local file helpers of the transfer tests.
bool WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);

// A socket's entry at path, left there once its socket is closed; false when none could be made.
bool MakeSocketFile(const QString& path);

// Offers content, from a thread of its own, to whoever opens the pipe for reading: its write end
// opens only while a reader is there (or waits for a writer), and is closed again at once. A
// reader that would wait for a writer is thus let go with that content, and a fault shows as the
// content arriving somewhere rather than as a test that hangs.
class PipeWriter
{
public:
    PipeWriter(const QString& pipe, const QByteArray& content);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    std::atomic<bool> Stopping {false};
    std::thread Worker;
};

// Another local user, for the tests that run as root: nobody, in its own group.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Folders shared with the other user, inside one in /tmp that others may pass through: not in
// a test's own temporary folder, which they cannot enter.
class SharedFolders
{
public:
    SharedFolders();
    bool IsValid() const { return Valid; }
    // A fresh folder of this name inside that the other user may write to as a member of its
    // group, as a folder shared by a group is (mode 2775, the other user's group); empty when it
    // cannot be made so.
    QString Fresh(const QString& name) const;

private:
    QTemporaryDir Dir {QStringLiteral("/tmp/quobra-shared-XXXXXX")};
    bool Valid = false;
};
// A link to target made by a process of the other user's own, beside path and renamed over it
// (whatever was there); false when none was made.
bool MakeLinkAsOtherUser(const QString& target, const QString& path);

// Exchanges a folder or a file with a link (renameat2 RENAME_EXCHANGE) again and again in a
// process of its own, as another user of the folder would (as the other user, when asOtherUser
// is set), until stopped; then leaves the folder or file under its own name.
class Swapper
{
public:
    Swapper(const QString& folder, const QString& link, bool asOtherUser = false);
    ~Swapper();
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;

    // False when the file system cannot exchange entries or no process can be started.
    bool Start();
    // Waits until the other process has made its first exchange, so that what follows meets an
    // exchange however busy the machine is; false when none came within timeoutMs (only there so
    // that a broken exchange cannot hang a test).
    bool WaitForFirstSwap(int timeoutMs = 120000) const;
    void Stop();

    // How many exchanges the other process made, once stopped.
    qint64 Swaps = 0;

private:
    bool Exchange();

    struct Shared
    {
        std::atomic<bool> Stopping {false};
        std::atomic<qint64> Swaps {0};
    };

    QByteArray Folder;
    QByteArray Link;
    bool AsOtherUser = false;
    Shared* State = nullptr;
    pid_t Child = -1;
};

} // namespace quobra::test
