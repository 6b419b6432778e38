// The SFTP engine without a server: the URL, the text of a listing, the main-thread queue, and
// whole requests over file:// URLs, which feed libcurl's output of any shape (huge, binary,
// cut short) through the same worker and queue as a real listing; a named pipe behind such a
// URL lets a test hand the listing over piece by piece while the request runs.
//
// ThreadSanitizer run of the SFTP tests, from the source folder, in a build tree of its own:
//   cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOBRA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   cmake --build build-tsan --target tst_SFTP_SendCommand tst_SFTP_Integration
//   cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -R "tst_SFTP|fixture_sshd_sftp"

#include "SftpEventLog.h"

#include "app/Main.h"
#include "model/FTP_Server.h"
#include "platform/Exceptions.h"
#include "sftp/SFTP_SendCommand.h"
#include "sftp/SFTP_Socket.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <mutex>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

// Error reports, which may come from a worker thread.
struct Reports
{
    // Lock is needed because the reporter can add lines from the request's worker thread while the
    // test thread calls Take.
    std::mutex Lock;
    QStringList Lines;
    // Joins location and kind with " / ", the form the tests compare against: location
    // "[SFTP_SendCommand] Run (event)" and kind "Nil Object Exception" become one line.
    void Add(const QString& location, const QString& kind)
    {
        std::lock_guard<std::mutex> lock(Lock);
        Lines.append(location + QLatin1String(" / ") + kind);
    }
    // Hands back every line so far and leaves the list empty in one locked step, so a report that
    // arrives between reading and clearing is not lost.
    QStringList Take()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return std::exchange(Lines, {});
    }
};

// A function-local static gives one Reports, built on first use, shared by the reporter installed
// in initTestCase and by every test.
Reports& TheReports()
{
    static Reports reports;
    return reports;
}

// Each call builds a new server entry set to SFTP. Its Name is what the ServiceConnected event is
// expected to carry.
FTP_ServerPtr Account(const QString& name = QStringLiteral("Test account"))
{
    auto server = std::make_shared<FTP_Server>();
    server->Name = name;
    server->Protocol = FTP_Server::ProtocolSFTP;
    return server;
}

// The events a successful request raises for these listing lines.
QStringList SuccessEvents(const QString& url, const QString& name, const QString& path, const QStringList& lines)
{
    // Five fixed events come first. With lines a and b the list is CommandSent, ServiceConnected,
    // CurrentPathUpdated, ServiceReady, DirectoryListInitiated, then a DataTransferResponse and
    // DirectoryListItem pair for a, the same pair for b, and DirectoryListComplete: eleven events,
    // or 6 + 2 per line.
    QStringList events{QStringLiteral("CommandSent|") + url + QStringLiteral("|Connection"),
                       QStringLiteral("ServiceConnected|") + name, QStringLiteral("CurrentPathUpdated|") + path,
                       QStringLiteral("ServiceReady"), QStringLiteral("DirectoryListInitiated")};
    for (const QString& line : lines) {
        // Each line is expected twice: as the raw response with CR LF put back, then as the list
        // item without it.
        events.append(QStringLiteral("DataTransferResponse|") + line + QStringLiteral("\r\n"));
        events.append(QStringLiteral("DirectoryListItem|") + line);
    }
    events.append(QStringLiteral("DirectoryListComplete"));
    return events;
}

// The writing end of a named pipe that a request reads through a file:// URL.
class PipeFeed
{
public:
    // Path is kept in the file system's encoding for the POSIX calls. Made records whether mkfifo
    // succeeded, and Open refuses to go on without it. Mode 0600 limits the pipe to the test's
    // user.
    explicit PipeFeed(const QString& path) : Path(QFile::encodeName(path))
    {
        Made = mkfifo(Path.constData(), 0600) == 0;
    }
    // Closing the writing end first lets a reader still waiting see end of file. The name is
    // unlinked even when mkfifo failed.
    ~PipeFeed()
    {
        Close();
        ::unlink(Path.constData());
    }
    // Copies are deleted because two objects would close the same descriptor and unlink the same
    // pipe.
    PipeFeed(const PipeFeed&) = delete;
    PipeFeed& operator=(const PipeFeed&) = delete;

    // Once libcurl has opened the reading end.
    bool Open()
    {
        if (!Made)
            return false;
        // A non-blocking open for writing on a FIFO fails while no reader has it open. This polls,
        // with the event loop running, for up to 10000 ms until the request opens the reading end.
        const bool open = QTest::qWaitFor([this] {
            Fd = ::open(Path.constData(), O_WRONLY | O_NONBLOCK);
            return Fd >= 0;
        }, 10000);
        // Clearing the status flags makes later writes blocking again, so a write larger than the
        // pipe's buffer waits instead of returning short.
        return open && ::fcntl(Fd, F_SETFL, 0) == 0;
    }
    // True only when the whole array goes out in one write call. With SIGPIPE ignored, a write
    // after the reader has gone returns -1, and the comparison fails instead of the process
    // ending.
    bool Write(const QByteArray& bytes) { return ::write(Fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    // Can be called more than once: resetting Fd to -1 keeps the destructor from closing the
    // descriptor again.
    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }

private:
    QByteArray Path;
    bool Made = false;
    // Fd is -1 while no writing end is open.
    int Fd = -1;
};

} // namespace

// Each private slot is a Qt Test case. Dir is one temporary folder for the whole run and holds the
// listing files and pipes, so a file name reused by a later test or data row overwrites the
// earlier file.
class tst_SFTP_SendCommand : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Dir;

    // Returns the full path, or an empty string if the file cannot be opened or fully written, so
    // callers check with isEmpty. An existing file of that name is truncated.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Runs one request over a file:// URL and returns its events.
    QStringList RunFile(SftpOwner& owner, const QString& path, const QString& currentPath = QStringLiteral("local/"))
    {
        owner.Socket->CurrentPath = currentPath;
        owner.Socket->OptionURL = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        owner.Start(Account());
        if (!WaitForAllRequests())
            return {QStringLiteral("timed out")};
        return *owner.Events;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every test writes into Dir, so nothing can run if the temporary folder could not be
        // made.
        QVERIFY(Dir.isValid());
        // A pipe whose reader has gone must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        // The application object binds its error log as the reporter when it is made.
        App();
        // Installed after App() so it replaces the reporter the application bound; every report
        // raised during the tests lands in TheReports.
        SetExceptionReporter([](const QString& location, const QString& kind) { TheReports().Add(location, kind); });
    }

    // init runs before each test function and each data row. Draining the reports here keeps one
    // test's reports out of the next test's checks.
    void init() { TheReports().Take(); }

    void urlFor_data()
    {
        QTest::addColumn<QString>("currentPath");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("url");
        // The first segment of the current path is the host, and the rest is the folder to list;
        // the port is added after a colon.
        QTest::newRow("root") << "example.com/" << qint64(22) << "sftp://example.com:22/";
        QTest::newRow("host only") << "example.com" << qint64(2222) << "sftp://example.com:2222/";
        QTest::newRow("folders") << "example.com/home/ann/" << qint64(22) << "sftp://example.com:22/home/ann/";
        // Space, hash, percent and question mark are percent-encoded, so a folder named "100%" is
        // sent as "100%25" and "why?" as "why%3F". Otherwise they would be read as an escape, a
        // fragment or a query.
        QTest::newRow("space, hash, percent, question mark")
            << "h/a b/c#d/100%/why?/" << qint64(22) << "sftp://h:22/a%20b/c%23d/100%25/why%3F/";
        // Because the percent sign is itself encoded, a name that looks like an escape, "%41", is
        // sent as "%2541" and reaches the server unchanged.
        QTest::newRow("escape-like names stay literal") << "h/%41/%2F/" << qint64(22) << "sftp://h:22/%2541/%252F/";
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("h/Grüße ✓/") << qint64(22)
                                            << "sftp://h:22/Gr%C3%BC%C3%9Fe%20%E2%9C%93/";
        QTest::newRow("home folder shortcut kept") << "h/~/www/" << qint64(22) << "sftp://h:22/~/www/";
        // Only the host is lowered; the folder keeps its case.
        QTest::newRow("host in lower case") << "Example.COM/Data/" << qint64(22) << "sftp://example.com:22/Data/";
        // An IPv6 literal host is put in brackets, so its colons are not mistaken for the port
        // separator.
        QTest::newRow("IPv6 address") << "::1/tmp/" << qint64(22) << "sftp://[::1]:22/tmp/";
        // A port of 0 leaves the port out of the URL entirely.
        QTest::newRow("no port") << "h/x/" << qint64(0) << "sftp://h/x/";
    }

    void urlFor()
    {
        QFETCH(QString, currentPath);
        QFETCH(qint64, port);
        QFETCH(QString, url);
        QCOMPARE(SFTP_Socket::URLFor(currentPath, port), url);
        // Besides matching the expected text, the URL must parse in strict mode, which rejects
        // characters that a lenient parse would let through.
        QVERIFY(QUrl(url, QUrl::StrictMode).isValid());
    }

    void listingLines_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << ab;
        QTest::newRow("LF only") << QByteArray("a\nb\n") << ab;
        QTest::newRow("CR only") << QByteArray("a\rb\r") << ab;
        // CR LF ends a, the lone CR after it makes an empty line that is dropped, and LF ends b.
        QTest::newRow("mixed line ends") << QByteArray("a\r\n\rb\n") << ab;
        QTest::newRow("last line without an end") << QByteArray("a\r\nb") << ab;
        // Lines that are empty or hold only spaces and tabs are dropped. A line with other content
        // keeps its spaces, as the next row shows.
        QTest::newRow("blank and space-only lines") << QByteArray("\r\n  \r\na\r\n\t \r\nb\r\n\r\n") << ab;
        QTest::newRow("leading spaces kept") << QByteArray("  a \r\n") << QStringList{QStringLiteral("  a ")};
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\n") << QStringList{QStringLiteral("Grüße")};
        // Bytes that are not valid UTF-8 fall back to Latin-1, one character per byte.
        QTest::newRow("not UTF-8: Latin-1") << QByteArray("Gr\xfc\xdf" "e\n\xff\xfe\n")
                                             << QStringList{QStringLiteral("Grüße"), QStringLiteral("ÿþ")};
        // The choice between UTF-8 and Latin-1 is made per line, so one bad line does not change
        // how its neighbours decode.
        QTest::newRow("each line decoded on its own")
            << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\nGr\xfc\xdf" "e\n")
            << QStringList{QStringLiteral("Grüße"), QStringLiteral("Grüße")};
        // A final line cut inside a three-byte sequence is not valid UTF-8, so it is read as
        // Latin-1 byte by byte.
        QTest::newRow("UTF-8 cut inside a character") << QByteArray("ok\n\xe2\x9c")
                                                       << QStringList{QStringLiteral("ok"), QStringLiteral("â\x9c")};
        // The length is passed explicitly so the NUL is part of the array rather than ending it.
        QTest::newRow("NUL and TAB kept") << QByteArray("a\0b\tc\n", 6)
                                          << QStringList{QString::fromLatin1("a\0b\tc", 5)};
    }

    void listingLines()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QCOMPARE(SFTP_SendCommand::ListingLines(body), lines);
    }

    // The queue on its own: messages appended as the worker does, handed over by one tick.
    void delivery_data()
    {
        // Each message is a kind and its arguments joined by TAB. The expected event is the
        // recorder's form, joined by "|".
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("every kind")
            << QStringList{"CommandSent\turl\tConnection", "ServiceConnected\tName", "CurrentPathUpdated\th/p/",
                           "ServiceReady", "DirectoryListInitiated", "DataTransferResponse\tline\r\n",
                           "DirectoryListItem\tline", "DirectoryListComplete", "CommandError\toops"}
            << QStringList{"CommandSent|url|Connection", "ServiceConnected|Name", "CurrentPathUpdated|h/p/",
                           "ServiceReady", "DirectoryListInitiated", "DataTransferResponse|line\r\n",
                           "DirectoryListItem|line", "DirectoryListComplete", "CommandError|oops"};
        // Only the first TAB separates kind from argument, so later TABs stay inside the line or
        // the error text.
        QTest::newRow("a TAB inside a line or an error text arrives whole")
            << QStringList{"DirectoryListItem\t-rw-r--r-- 1 u g 1 Jan 1 2024 a\tb", "CommandError\tone\ttwo"}
            << QStringList{"DirectoryListItem|-rw-r--r-- 1 u g 1 Jan 1 2024 a\tb", "CommandError|one\ttwo"};
        // CommandSent takes two arguments: the text up to the second TAB and everything after it.
        // "u\tConnection\tmore" gives "u" and "Connection\tmore"; with no second TAB, the second
        // argument is empty.
        QTest::newRow("CommandSent's second field is the rest")
            << QStringList{"CommandSent\tu\tConnection\tmore", "CommandSent\tonly"}
            << QStringList{"CommandSent|u|Connection\tmore", "CommandSent|only|"};
        // An unknown kind, an empty message and a message with an empty kind are all dropped
        // without reaching the handler, and the valid message after them is still delivered.
        QTest::newRow("unknown kinds passed over")
            << QStringList{"Bogus\tx", "", "\tfield", "ServiceReady"} << QStringList{"ServiceReady"};
        // Kinds are matched without regard to letter case.
        QTest::newRow("kind in any letter case") << QStringList{"servicereADY"} << QStringList{"ServiceReady"};
        // A trailing TAB and no TAB at all both deliver the item with an empty argument.
        QTest::newRow("empty arguments") << QStringList{"DirectoryListItem\t", "DirectoryListItem"}
                                         << QStringList{"DirectoryListItem|", "DirectoryListItem|"};
    }

    void delivery()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, events);
        SftpOwner owner;
        // The worker is built but never started, so the test drives the queue by hand.
        // InterfaceHandlerQueue_Append plays the worker thread, and one timer callback delivers on
        // the calling thread.
        SFTP_SendCommand worker(owner.Socket, Account(), owner.Handler);
        for (const QString& m : messages)
            worker.InterfaceHandlerQueue_Append(m);
        worker.InterfaceHandlerTimer_Callback();
        // "|" joins the recorded arguments: rebuild what the recorder saw for empty ones.
        QStringList seen = *owner.Events;
        // A bare DirectoryListItem and a CommandSent with a single bar get a bar appended, so rows
        // whose last argument is empty compare in the same form as the expected list.
        for (QString& e : seen)
            if (e == QLatin1String("DirectoryListItem"))
                e += QLatin1Char('|');
            else if (e.startsWith(QLatin1String("CommandSent|")) && e.count(QLatin1Char('|')) == 1)
                e += QLatin1Char('|');
        QCOMPARE(seen, events);
        // Handed over once only.
        worker.InterfaceHandlerTimer_Callback();
        QCOMPARE(owner.Events->size(), events.size());
    }

    // Five rounds each queue three items through the public sender. After each tick the recorded
    // events must equal every item so far, 15 after the last round, so nothing is held back or
    // reordered between ticks. The tick that comes first in each round, with nothing queued, must
    // deliver nothing.
    void deliveryAcrossTicksKeepsOrder()
    {
        SftpOwner owner;
        SFTP_SendCommand worker(owner.Socket, Account(), owner.Handler);
        QStringList expected;
        for (int tick = 0; tick < 5; ++tick) {
            worker.InterfaceHandlerTimer_Callback(); // nothing pending: nothing happens
            for (int i = 0; i < 3; ++i) {
                const QString line = QStringLiteral("line %1.%2").arg(tick).arg(i);
                worker.SFTPInterfaceHandler_Send_DirectoryListItem(line);
                expected.append(QStringLiteral("DirectoryListItem|") + line);
            }
            worker.InterfaceHandlerTimer_Callback();
            QCOMPARE(*owner.Events, expected);
        }
    }

    // A handler that throws on "bad" loses only that item. The same tick goes on to deliver "two"
    // and DirectoryListComplete, and one report names the timer callback and the kind of
    // exception.
    void failingHandlerLosesOnlyItsEvent()
    {
        SftpOwner owner;
        owner.Handler->DirectoryListItem = [&](const QString& line) {
            if (line == QLatin1String("bad"))
                throw OutOfBoundsException();
            owner.Events->append(QStringLiteral("DirectoryListItem|") + line);
        };
        SFTP_SendCommand worker(owner.Socket, Account(), owner.Handler);
        for (const char* line : {"one", "bad", "two"})
            worker.SFTPInterfaceHandler_Send_DirectoryListItem(QString::fromLatin1(line));
        worker.SFTPInterfaceHandler_Send_DirectoryListComplete();
        worker.InterfaceHandlerTimer_Callback();
        QCOMPARE(*owner.Events, (QStringList{"DirectoryListItem|one", "DirectoryListItem|two", "DirectoryListComplete"}));
        QCOMPARE(TheReports().Take(),
                 QStringList{"[SFTP_SendCommand] InterfaceHandlerTimer_Callback (method) / Out of Bounds Exception"});
        // The failed item is not retried on a later tick, so the count stays at 3.
        worker.InterfaceHandlerTimer_Callback();
        QCOMPARE(owner.Events->size(), 3);
    }

    void goneOrSupersededRecipientGetsNothing()
    {
        SftpOwner owner;
        SFTP_SendCommand worker(owner.Socket, Account(), owner.Handler);
        worker.SFTPInterfaceHandler_Send_ServiceReady();
        // After this, the queued ServiceReady belongs to an older request than the window's
        // latest, so the tick must discard it.
        ++owner.Handler->LatestRequest; // a newer request for the same window
        worker.InterfaceHandlerTimer_Callback();
        QVERIFY(owner.Events->isEmpty());

        // A separate reference to the event list keeps the later check working after the handler
        // is reset.
        auto events = owner.Events;
        SFTP_SendCommand orphan(owner.Socket, Account(), owner.Handler);
        // With the handler released, the worker has no recipient, and its tick must deliver
        // nothing.
        owner.Handler.reset(); // the window is gone
        orphan.SFTPInterfaceHandler_Send_ServiceReady();
        orphan.InterfaceHandlerTimer_Callback();
        QVERIFY(events->isEmpty());
    }

    // Whole requests: libcurl returns a body of any shape, the window gets lines in order.
    void fileListing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("long-format lines")
            << QByteArray("drwxr-xr-x    3 ann staff     4096 Mar  1 10:00 .\r\n"
                          "drwxr-xr-x    3 ann staff     4096 Mar  1 10:00 ..\r\n"
                          "-rw-r--r--    1 ann staff       42 Mar  1 10:00 read me.txt\r\n"
                          "  -rw-r--r--  1 ann staff        0 Mar  1 10:00 leading\r\n");
        QTest::newRow("partial last line") << QByteArray("-rw-r--r-- 1 a b 1 Jan 1 2024 x\n-rw-r--r-- 1 a");
        // 512 KiB of pseudo-random bytes from a fixed seed, the same on every run, bring invalid
        // UTF-8, NUL bytes and arbitrary line ends.
        QByteArray junk(512 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(20240601);
        for (char& c : junk)
            c = char(generator.bounded(256));
        QTest::newRow("binary junk") << junk;
        QByteArray huge;
        // 100000 long-format lines make a body of several megabytes, to check that a large listing
        // goes through without losing or reordering lines.
        for (int i = 0; i < 100000; ++i)
            huge += "-rw-r--r--    1 ann staff     " + QByteArray::number(i) + " Mar  1 10:00 file-" + QByteArray::number(i) + ".txt\n";
        QTest::newRow("100000 lines") << huge;
    }

    void fileListing()
    {
        QFETCH(QByteArray, body);
        const QString path = WriteFile(QStringLiteral("listing.txt"), body);
        QVERIFY(!path.isEmpty());
        SftpOwner owner;
        // A current path with a space checks that the path reaches CurrentPathUpdated unchanged.
        const QStringList events = RunFile(owner, path, QStringLiteral("local/some folder/"));
        const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        // The count is checked first so that a mismatch in a huge listing fails with a short
        // message. The expected lines come from ListingLines itself, so this part checks the
        // transport and the queue, not the splitting.
        QCOMPARE(events.size(), 6 + 2 * SFTP_SendCommand::ListingLines(body).size());
        QCOMPARE(events, SuccessEvents(url, QStringLiteral("Test account"), QStringLiteral("local/some folder/"),
                                       SFTP_SendCommand::ListingLines(body)));
        QVERIFY(TheReports().Take().isEmpty());
    }

    // Lines reach the window while the listing still arrives; a line cut between two pieces,
    // even inside a character, arrives whole.
    void linesArriveWhileTheListingArrives()
    {
        PipeFeed pipe(Dir.filePath(QStringLiteral("streamed")));
        SftpOwner owner;
        owner.Socket->CurrentPath = QStringLiteral("local/streamed/");
        owner.Socket->OptionURL = QUrl::fromLocalFile(Dir.filePath(QStringLiteral("streamed"))).toString(QUrl::FullyEncoded);
        owner.Start(Account());
        // Open must come after Start: it succeeds only once the request has opened the pipe for
        // reading.
        QVERIFY(pipe.Open());
        const QStringList lines{QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2024 one"), QStringLiteral("-rw-r--r-- 1 a b 2 Jan 1 2024 two"),
                                QStringLiteral("-rw-r--r-- 1 a b 3 Jan 1 2024 Grüße")};
        const QStringList all = SuccessEvents(owner.Socket->OptionURL, QStringLiteral("Test account"),
                                              owner.Socket->CurrentPath, lines);
        // The first piece holds two whole lines and a third line cut after the first of the two
        // bytes of ü.
        QVERIFY(pipe.Write("-rw-r--r-- 1 a b 1 Jan 1 2024 one\r\n-rw-r--r-- 1 a b 2 Jan 1 2024 two\r\n"
                           "-rw-r--r-- 1 a b 3 Jan 1 2024 Gr\xc3"));
        // Nine events are the five of the head plus two pairs for the whole lines. The short extra
        // wait checks that nothing of the unfinished third line arrives early.
        QVERIFY(QTest::qWaitFor([&] { return owner.Events->size() >= 9; }, 10000));
        QTest::qWait(50);
        QCOMPARE(*owner.Events, all.mid(0, 9));
        // This completes the character and adds "e", still without a line end, so the line is
        // still held back.
        QVERIFY(pipe.Write("\xbc\xc3\x9f" "e"));
        QTest::qWait(50);
        // The line end releases the third line. The space-only line after it is dropped, so
        // exactly three lines appear.
        QVERIFY(pipe.Write("\r\n  \r\n"));
        // Closing the writing end gives the request end of file, which ends the listing with
        // DirectoryListComplete.
        pipe.Close();
        QVERIFY(WaitForAllRequests());
        QCOMPARE(*owner.Events, all);
    }

    // A listing that fails once it has begun keeps what arrived and ends with the error.
    void failureAfterTheListingBegan()
    {
        PipeFeed pipe(Dir.filePath(QStringLiteral("cut")));
        SftpOwner owner;
        owner.Socket->CurrentPath = QStringLiteral("local/cut/");
        owner.Socket->OptionURL = QUrl::fromLocalFile(Dir.filePath(QStringLiteral("cut"))).toString(QUrl::FullyEncoded);
        // Each line is 33 bytes plus LF, so the 68 bytes of the two lines pass a limit of 200. The
        // 300 x's written later push the total to 368, past the limit.
        owner.Socket->OutputLimit = 200;
        owner.Start(Account());
        QVERIFY(pipe.Open());
        const QStringList lines{QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2024 one"), QStringLiteral("-rw-r--r-- 1 a b 2 Jan 1 2024 two")};
        QVERIFY(pipe.Write(lines.join(QLatin1Char('\n')).toUtf8() + '\n'));
        // Waiting for nine events makes sure both lines were delivered before the oversize data is
        // written, so the failure comes after the listing began.
        QVERIFY(QTest::qWaitFor([&] { return owner.Events->size() >= 9; }, 10000));
        QVERIFY(pipe.Write(QByteArray(300, 'x')));
        // The request ends by itself at the limit, before the pipe is closed.
        QVERIFY(WaitForAllRequests());
        pipe.Close();
        const QStringList head = SuccessEvents(owner.Socket->OptionURL, QStringLiteral("Test account"),
                                               owner.Socket->CurrentPath, lines).mid(0, 9);
        QCOMPARE(owner.Events->mid(0, 9), head);
        // Ten events: the nine of the head and lines, then a CommandError where
        // DirectoryListComplete would otherwise be.
        QCOMPARE(owner.Events->size(), 10);
        QVERIFY2(owner.Events->last().startsWith(QLatin1String("CommandError|"))
                     && owner.Events->last().contains(QLatin1String("The listing is longer than 200 bytes")),
                 qPrintable(owner.Events->last()));
    }

    // A newer request takes over the window in the middle of a running listing: nothing more of
    // the older one arrives.
    void supersededWhileItsListingArrives()
    {
        PipeFeed pipe(Dir.filePath(QStringLiteral("older")));
        const QString newer = WriteFile(QStringLiteral("newer.txt"), "-rw-r--r-- 1 a b 9 Jan 1 2024 newer\n");
        SftpOwner owner;
        owner.Socket->CurrentPath = QStringLiteral("local/older/");
        owner.Socket->OptionURL = QUrl::fromLocalFile(Dir.filePath(QStringLiteral("older"))).toString(QUrl::FullyEncoded);
        owner.Start(Account());
        QVERIFY(pipe.Open());
        QVERIFY(pipe.Write("-rw-r--r-- 1 a b 1 Jan 1 2024 first\n"));
        // Seven events are the head plus the pair for "first", so the older listing is running
        // when the newer request starts.
        QVERIFY(QTest::qWaitFor([&] { return owner.Events->size() >= 7; }, 10000));
        const QStringList older = *owner.Events;

        owner.Events->clear();
        owner.Socket->CurrentPath = QStringLiteral("local/newer/");
        owner.Socket->OptionURL = QUrl::fromLocalFile(newer).toString(QUrl::FullyEncoded);
        // A second Start on the same owner is a newer request for the same window.
        owner.Start(Account());
        QVERIFY(QTest::qWaitFor([&] { return owner.Events->contains(QStringLiteral("DirectoryListComplete")); }, 10000));
        const QStringList events = *owner.Events;
        QCOMPARE(events, SuccessEvents(QUrl::fromLocalFile(newer).toString(QUrl::FullyEncoded), QStringLiteral("Test account"),
                                       QStringLiteral("local/newer/"), {QStringLiteral("-rw-r--r-- 1 a b 9 Jan 1 2024 newer")}));
        QCOMPARE(older.last(), QStringLiteral("DirectoryListItem|-rw-r--r-- 1 a b 1 Jan 1 2024 first"));
        // Written after the newer request has finished: the older request still reads it, but none
        // of it may reach the window, so the events must stay those of the newer request.
        QVERIFY(pipe.Write("-rw-r--r-- 1 a b 2 Jan 1 2024 second\n"));
        pipe.Close();
        // Closing the pipe lets the older request end, so WaitForAllRequests can return.
        QVERIFY(WaitForAllRequests());
        QCOMPARE(*owner.Events, events);
    }

    void fileFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << "no such file" << qint64(1024) << "Couldn't open file";
        QTest::newRow("listing over the limit") << "big" << qint64(1000)
                                                << "The listing is longer than 1000 bytes; the transfer was stopped.";
    }

    void fileFailures()
    {
        QFETCH(QString, file);
        QFETCH(qint64, limit);
        QFETCH(QString, expected);
        // "big" holds 5000 bytes with one line end at offset 70 and is written for every row. With
        // a limit of 1000 it runs over; the missing-file row never reads it.
        WriteFile(QStringLiteral("big"), QByteArray(5000, 'x').replace(70, 1, "\n"));
        SftpOwner owner;
        owner.Socket->OutputLimit = limit;
        const QStringList events = RunFile(owner, Dir.filePath(file));
        // Only two events are expected, with no listing events, and the second holds the error
        // text.
        QCOMPARE(Kinds(events), (QStringList{"CommandSent", "CommandError"}));
        QVERIFY2(events[1].contains(expected), qPrintable(events[1]));
        // The error text must carry no CR characters.
        QVERIFY2(!events[1].contains(QLatin1Char('\r')), "line ends are the platform's");
    }

    void passwordMaskedInErrorText()
    {
        SftpOwner owner;
        owner.Socket->OptionPassword = QStringLiteral("Secret-Pa55");
        // libcurl names the file it could not open: here the name holds the password.
        const QStringList events = RunFile(owner, Dir.filePath(QStringLiteral("Secret-Pa55")));
        QCOMPARE(Kinds(events), (QStringList{"CommandSent", "CommandError"}));
        QVERIFY2(!events[1].contains(QLatin1String("Secret-Pa55")), qPrintable(events[1]));
        // The password is expected to appear as eight asterisks.
        QVERIFY(events[1].contains(QLatin1String("********")));
    }

    void missingSocketOrAccountIsLoggedNotDelivered()
    {
        SftpOwner owner;
        // Each worker is a temporary whose only visible reference ends with this statement. Each
        // of the two starts, with a null socket and then a null account, is expected to report a
        // Nil Object Exception from InterfaceHandlerTimer_Flush and then one from Run, four lines
        // in all, while nothing reaches the handler.
        std::make_shared<SFTP_SendCommand>(nullptr, Account(), owner.Handler)->Start();
        QVERIFY(WaitForAllRequests());
        std::make_shared<SFTP_SendCommand>(owner.Socket, nullptr, owner.Handler)->Start();
        QVERIFY(WaitForAllRequests());
        QVERIFY(owner.Events->isEmpty());
        const QStringList once{"[SFTP_SendCommand] InterfaceHandlerTimer_Flush (method) / Nil Object Exception",
                               "[SFTP_SendCommand] Run (event) / Nil Object Exception"};
        QCOMPARE(TheReports().Take(), once + once);
    }

    // A program started while a request runs (the desktop's browser, from a window) inherits
    // none of its connections.
    void childStartedDuringARequest()
    {
        QTcpServer server;
        // A loopback listener accepts but never sends an SSH greeting, so the request stays
        // connected while the child starts.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SftpOwner owner;
        owner.Socket->CurrentPath = QStringLiteral("127.0.0.1/");
        owner.Socket->OptionURL = SFTP_Socket::URLFor(owner.Socket->CurrentPath, server.serverPort());
        owner.Start(Account());
        // It waits for a greeting that does not come.
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
        // Taking the accepted connection keeps it open until the test aborts it.
        const std::unique_ptr<QTcpSocket> other(server.nextPendingConnection());
        {
            // The child lives only in this block. TcpSockets lists the TCP sockets the child
            // holds, and the request's socket must not be among them.
            test::WaitingChild child;
            QVERIFY(child.IsRunning());
            const QStringList inherited = child.TcpSockets();
            QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(u", ")));
        }
        // Aborting the server side ends the waiting request, which must fail with CommandError as
        // its second event.
        other->abort();
        QVERIFY(WaitForAllRequests());
        QCOMPARE(Kinds(*owner.Events).value(1), QStringLiteral("CommandError"));
    }

    void workerOutlivesTheCallersReference()
    {
        const QString path = WriteFile(QStringLiteral("one.txt"), "line\n");
        SftpOwner owner;
        owner.Socket->CurrentPath = QStringLiteral("local/");
        owner.Socket->OptionURL = QUrl::fromLocalFile(path).toString();
        std::weak_ptr<SFTP_SendCommand> watch;
        {
            auto worker = std::make_shared<SFTP_SendCommand>(owner.Socket, Account(), owner.Handler);
            watch = worker;
            // Once the only outside shared_ptr leaves the block, the worker must still be alive,
            // so Start keeps a reference of its own while the request runs. That reference is
            // released when the request ends, and the weak pointer then expires.
            worker->Start();
        }
        QVERIFY(!watch.expired());
        QVERIFY(WaitForAllRequests());
        QCOMPARE(owner.Events->last(), QStringLiteral("DirectoryListComplete"));
        QVERIFY(watch.expired());
    }
};

// Provides main with a QCoreApplication, without a GUI, and runs every private slot in order.
QTEST_GUILESS_MAIN(tst_SFTP_SendCommand)
#include "tst_SFTP_SendCommand.moc"
