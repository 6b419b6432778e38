// What a server or a local file can make grow: each reader fed at two sizes a factor of 8
// apart, in 9 pairs (which size runs first alternates from pair to pair) after one run of each
// that is not counted, with the median time of each size and the median ratio of the two. A cost that grows with the input gives about 8; one that grows
// with its square about 64.
//   - a multi-line reply sent one line per read over a loopback connection, until the
//     connection has read the whole reply (every line is waited for in the event loop);
//   - the same reply's log: the characters handed to the server-response event;
//   - one listing line without a line end arriving in 64-byte reads on a data connection;
//   - a recursive walk's work list: one folder listing n entries, then walked to its end, and
//     a folder holding n folders, each listed (empty) when the walk reaches it;
//   - the navigation bar set to a path of many folders (a server's "257" can name any);
//   - the trusted-certificates file with n pins loaded, and one pin looked up.
//
// usage: bench_hostile_growth [pairs]   (loopback only; no servers needed; 9 pairs by default)
#include "app/TrustedCertificates.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_FileTransferQueue.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/navbar/cNavBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <malloc.h>

using namespace quobra;

namespace {

constexpr int kLimitMs = 600000;

// One measurement: seconds, and what else the case counts (0 when nothing).
struct Figure
{
    double Seconds = -1; // below 0: failed
    qint64 Count = 0;
};

// A loopback peer for a socket of ours and the event loop that waits for the socket's reads.
class Loopback
{
public:
    Loopback()
    {
        Server.listen(QHostAddress::LocalHost);
        Limit.setSingleShot(true);
        QObject::connect(&Limit, &QTimer::timeout, &Loop, [this] {
            Failed = true;
            Loop.quit();
        });
        Limit.start(kLimitMs);
    }

    quint16 Port() const { return Server.serverPort(); }

    // Makes every read of socket end the wait that follows a write.
    void Watch(SSLSocket& socket)
    {
        const std::function<void()> read = socket.DataAvailable;
        socket.DataAvailable = [this, read] {
            read();
            Loop.quit();
        };
    }

    bool Accept()
    {
        QObject::connect(&Server, &QTcpServer::newConnection, &Loop, [this] {
            Peer = Server.nextPendingConnection();
            Peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Loop.quit();
        });
        while (!Peer && !Failed)
            Loop.exec();
        return Peer;
    }

    // Sends bytes and waits until the socket has read them.
    bool SendAndWait(const QByteArray& bytes)
    {
        Peer->write(bytes);
        Loop.exec();
        return !Failed;
    }

    QTcpServer Server;
    QTcpSocket* Peer = nullptr;
    QEventLoop Loop;
    QTimer Limit;
    bool Failed = false;
};

FTP_ServerPtr LoopbackAccount(quint16 port)
{
    auto account = std::make_shared<FTP_Server>();
    account->Address = QStringLiteral("127.0.0.1");
    account->Port = port;
    return account;
}

// A greeting of n lines, one per read; Count is the characters the log was handed.
Figure ReplyOneLinePerRead(qint64 lines)
{
    Loopback peer;
    FTP_InterfaceHandler handler;
    Figure figure;
    bool ready = false;
    handler.ServerResponse = [&](const QString& text, const QString&) { figure.Count += text.size(); };
    handler.ServiceReady = [&] { ready = true; };
    FTP_CommandSocket socket(&handler, LoopbackAccount(peer.Port()), -1);
    peer.Watch(socket);
    socket.Connect();
    if (!peer.Accept())
        return {};
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0; i < lines; ++i) {
        if (!peer.SendAndWait("220-line\r\n"))
            return {};
    }
    if (!peer.SendAndWait("220 Ready\r\n") || !ready)
        return {};
    figure.Seconds = timer.nsecsElapsed() / 1e9;
    return figure;
}

// One listing line of bytes characters, arriving 64 bytes a read at a folder listing.
Figure LongListingLine(qint64 bytes)
{
    Loopback peer;
    FTP_InterfaceHandler handler;
    Figure figure;
    handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr&) { ++figure.Count; };
    FTP_CommandSocket socket(&handler, LoopbackAccount(peer.Port()), -1);
    socket.Run(QStringLiteral("LIST-2")); // the stage of a folder listing
    FTP_DataSocket* data = socket.GetDataSocket();
    data->PrepareTransfer();
    data->Address = QStringLiteral("127.0.0.1");
    data->Port = peer.Port();
    peer.Watch(*data);
    data->Connect();
    if (!peer.Accept())
        return {};
    const QByteArray head = "-rw-r--r-- 1 a b 5 Jan 02  2020 ";
    const QByteArray line = head + QByteArray(bytes - head.size() - 2, 'n') + "\r\n";
    QElapsedTimer timer;
    timer.start();
    for (qsizetype at = 0; at < line.size(); at += 64) {
        if (!peer.SendAndWait(line.mid(at, 64)))
            return {};
    }
    figure.Seconds = timer.nsecsElapsed() / 1e9;
    return figure.Count == 1 ? figure : Figure {};
}

FTP_DirectoryItem Entry(qint64 i, bool folder)
{
    FTP_DirectoryItem entry;
    entry.Name = QStringLiteral("entry %1").arg(i);
    entry.Folder = folder;
    return entry;
}

// What the engine does when the walk reaches a folder: its second row right behind it, then
// every listed entry in front of that row, as the listing processor puts them.
void ListFolder(FTP_FileTransferQueue& queue, qint64 entries, bool folders)
{
    queue.SetInsertPosition(queue.Position() + 1);
    if (!queue.Insert(queue.ItemName, queue.AbsolutePath, queue.Directory, true, QString(), -1))
        queue.Append(queue.ItemName, queue.AbsolutePath, queue.Directory, true, QString(), 0);
    for (qint64 i = 0; i < entries; ++i) {
        const FTP_DirectoryItem entry = Entry(i, folders);
        if (!queue.Insert(entry, QStringLiteral("/top"), false, QString(), -1, QString()))
            queue.Append(entry, QStringLiteral("/top"), false, QString(), QString());
    }
}

// A folder listing n entries, walked to its end: files (a delete or a download), or folders
// each listed (empty) when the walk reaches it (a folder size). Count is the rows walked.
Figure WorkList(qint64 entries, bool folders)
{
    FTP_FileTransferQueue queue;
    Figure figure;
    QElapsedTimer timer;
    timer.start();
    queue.Append(QStringLiteral("top"), QStringLiteral("/"), true, false, QString(), 0);
    queue.NextItem();
    ListFolder(queue, entries, folders);
    while (queue.NextItem()) {
        ++figure.Count;
        if (folders && queue.Directory && !queue.Dredged)
            ListFolder(queue, 0, false);
    }
    figure.Seconds = timer.nsecsElapsed() / 1e9;
    return figure;
}

// The remote navigation bar set to a path of bytes characters, as after a "257" naming it.
Figure NavigationBar(qint64 bytes)
{
    cNavBar bar;
    bar.resize(800, 30);
    bar.show();
    QString path;
    while (path.size() < bytes)
        path += QStringLiteral("/abcdefg");
    Figure figure;
    QElapsedTimer timer;
    timer.start();
    bar.SetPathTabs(RemoteSession::NavBarTabs(path, false));
    figure.Seconds = timer.nsecsElapsed() / 1e9;
    figure.Count = bar.Count() + 1;
    return figure;
}

// The trusted-certificates file with n pins, loaded, and one looked up.
Figure TrustedPins(qint64 pins)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Trusted Certificates"));
    QByteArray text;
    const QByteArray fingerprint(64, 'a');
    for (qint64 i = 0; i < pins; ++i)
        text += "host" + QByteArray::number(i) + ".example:21\t" + fingerprint + '\n';
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return {};
    out.close();
    Figure figure;
    QElapsedTimer timer;
    timer.start();
    TrustedCertificates store(file);
    if (!store.Load())
        return {};
    figure.Count = store.Lookup(QStringLiteral("host%1.example").arg(pins - 1), 21).size();
    figure.Seconds = timer.nsecsElapsed() / 1e9;
    return figure.Count == 64 ? figure : Figure {};
}

struct Case
{
    const char* Name;
    const char* Unit;
    qint64 Small;
    std::function<Figure(qint64)> Run;
    const char* CountName; // nullptr: the count is not reported
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Measure(const Case& c, int pairs)
{
    const qint64 large = c.Small * 8;
    std::vector<double> small, big, ratios;
    qint64 smallCount = 0, largeCount = 0;
    // Not counted: the first runs of a process pay for fonts, sockets and the heap's growth.
    c.Run(c.Small);
    c.Run(large);
    for (int pair = 0; pair < pairs; ++pair) {
        Figure s, l;
        if (pair % 2 == 0) {
            s = c.Run(c.Small);
            l = c.Run(large);
        } else {
            l = c.Run(large);
            s = c.Run(c.Small);
        }
        if (s.Seconds < 0 || l.Seconds < 0) {
            std::printf("%-44s failed\n", c.Name);
            return false;
        }
        small.push_back(s.Seconds);
        big.push_back(l.Seconds);
        ratios.push_back(l.Seconds / s.Seconds);
        smallCount = s.Count;
        largeCount = l.Count;
    }
    std::printf("%-44s %7lld %-7s %8.4f s   %8lld %-7s %8.4f s   %5.1fx (%.1f-%.1f)\n", c.Name, c.Small, c.Unit,
                Median(small), large, c.Unit, Median(big), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    if (c.CountName)
        std::printf("%-44s %7lld %-7s %10lld     %8lld %-7s %10lld     %5.1fx\n", c.CountName, c.Small, c.Unit,
                    smallCount, large, c.Unit, largeCount, double(largeCount) / double(std::max<qint64>(smallCount, 1)));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The heap keeps what it was given between runs: otherwise every large run pays again for
    // the pages the allocator handed back after the last one (on a virtual machine that costs
    // more than the work measured) and the two sizes would not be measured alike.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pairs = std::max(1, args.size() > 1 ? args[1].toInt() : 9);

    const Case cases[] = {
        {"reply, one line per read", "lines", 10000, ReplyOneLinePerRead, "  characters handed to the log"},
        {"listing line without line end, 64 B reads", "bytes", 120 * 1024, LongListingLine, nullptr},
        {"work list: one folder of n files", "entries", 12500, [](qint64 n) { return WorkList(n, false); }, nullptr},
        {"work list: n folders, each listed", "folders", 12500, [](qint64 n) { return WorkList(n, true); }, nullptr},
        {"navigation bar, path of n characters", "chars", 4096, NavigationBar, "  tabs"},
        {"trusted certificates, n pins", "pins", 12500, TrustedPins, nullptr},
    };
    std::printf("Each size run %d times, in pairs with the other (which runs first alternates); medians,\n"
                "and the median ratio of large to small with its range. Linear: about 8x; quadratic: about 64x.\n\n",
                pairs);
    std::printf("%-44s %-25s  %-25s  %s\n", "case", "small", "large (8x)", "ratio");
    int failures = 0;
    for (const Case& c : cases)
        failures += Measure(c, pairs) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
