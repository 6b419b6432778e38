// The engine against a scripted server: login orders, server paths, reply framing, listing
// shapes and hostile listings, connection loss, refused arguments, the keep-alive, the close
// timer, error replies and the data connection set-up.
#include "AtRest.h"
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "support/TestSupport.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"
#include "platform/CertificateTrust.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "texts/kErrors.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

using namespace quobra;
using quobra::test::EventRecorder;
using quobra::test::FakeAccount;
using quobra::test::FakeFtpServer;
using quobra::test::ClosedPort;
using quobra::test::LetTimerRounds;
using quobra::test::WaitAtRest;

namespace {

// Prefix of a Unix "ls -l" directory line up to the name: a listing line is this prefix followed
// by the entry's name and a line end.
const QByteArray kDir = "drwxr-xr-x    2 1000     1000         4096 Jan 02  2020 ";
// The same prefix for a plain file; the scripted listings build their entries from these two
// prefixes so only the names vary.
const QByteArray kFile = "-rw-r--r--    1 1000     1000          120 Jan 02  2020 ";

// Polls the recorder every 5 ms while the event loop runs, so the engine and the fake server make
// progress between checks; it gives up after timeoutMs.
bool WaitFor(const EventRecorder& rec, const QString& name, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!rec.Has(name) && timer.elapsed() < timeoutMs)
        QTest::qWait(5);
    // Asks once more after the loop, so an event that arrived in the last poll still counts even
    // when the time is up.
    return rec.Has(name);
}

QByteArray ReadProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // An unreadable file yields an empty array, which later makes a range check fail instead of
    // reading past the end of a list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects the names of the listed entries for comparison with a row's expected names.
QStringList Names(const QList<FTP_DirectoryItemPtr>& items)
{
    QStringList names;
    for (const FTP_DirectoryItemPtr& item : items)
        names << item->Name;
    // Sorting makes the comparison independent of the order in which the engine reported the
    // entries.
    names.sort();
    return names;
}

} // namespace

// Each slot drives an FTP_CommandSocket against a FakeFtpServer on the local machine and reads the
// outcome from an EventRecorder that logs every handler call as "Event:detail" strings.
class FTP_CommandSocketTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the engine's state straight after construction, before any connection exists.
    void initialState()
    {
        EventRecorder rec;
        // With no server behind the account's port nothing is ever reached here; the test only
        // reads state.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(1), -1);
        QCOMPARE(socket.GetCurrentStage(), QStringLiteral("LOGIN-0"));
        QCOMPARE(socket.GetCurrentTask(), QStringLiteral("LOGIN"));
        QVERIFY(!socket.UseAbsolutePaths);
        // The data socket exists from construction, not only once a transfer starts.
        QVERIFY(socket.GetDataSocket() != nullptr);
        QVERIFY(socket.GetActivityWatchDog()->IsRunning());
        QVERIFY(!socket.GetDataSocket()->Secure());
        // A raw command needs a connection; without one nothing happens but the stage.
        socket.SendCommand(QStringLiteral("STAT"));
        // The task switches to FTP_CMD even though the command cannot go out, and no milestone is
        // reported for it.
        QCOMPARE(socket.GetCurrentTask(), QStringLiteral("FTP_CMD"));
        QCOMPARE(rec.Milestones(), QStringList());
    }

    // Each row is an initial folder, whether ChangeDirectory or Connect starts the session, and
    // the exact commands the server must receive up to the listing.
    void loginOrder_data()
    {
        QTest::addColumn<QString>("initialPath");
        QTest::addColumn<bool>("changeDirectory");
        QTest::addColumn<QStringList>("expected");
        // The login part common to all rows; the "NOOP" here is the one sent during login.
        const QStringList login = {QStringLiteral("USER ann"), QStringLiteral("PASS secret"), QStringLiteral("FEAT"),
                                   QStringLiteral("NOOP"), QStringLiteral("SYST")};
        const QStringList list = {QStringLiteral("PASV"), QStringLiteral("TYPE A"), QStringLiteral("LIST -al")};
        // With no initial folder the engine asks for the folder once and lists it, without any
        // "CWD".
        QTest::newRow("no initial folder") << QString() << false << login + QStringList{QStringLiteral("PWD")} + list;
        QTest::newRow("initial folder")
            << QStringLiteral("/www") << false
            << login + QStringList{QStringLiteral("PWD"), QStringLiteral("CWD /www"), QStringLiteral("PWD")} + list;
        // A change of folder on a closed connection logs in there, then changes there again.
        QTest::newRow("change directory while closed")
            << QString() << true
            << login + QStringList{QStringLiteral("PWD"), QStringLiteral("CWD /www"), QStringLiteral("PWD"),
                                   QStringLiteral("CWD /www"), QStringLiteral("PWD")} + list;
    }

    // Runs one login per row and compares the commands the server received, in order, with the
    // row's list.
    void loginOrder()
    {
        QFETCH(QString, initialPath);
        QFETCH(bool, changeDirectory);
        QFETCH(QStringList, expected);

        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        EventRecorder rec;
        // The second FakeAccount argument is the account's initial folder, empty for the first
        // row.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), initialPath), -1);
        // ChangeDirectory on a closed connection has to connect and log in first, which the third
        // row's doubled "CWD /www" and "PWD" show.
        if (changeDirectory)
            socket.ChangeDirectory(QStringLiteral("/www"));
        else
            socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(server.Commands, expected);
        // The log: the password masked, the login "NOOP" left out.
        QVERIFY(rec.CommandsSent.contains(QStringLiteral("PASS ***********")));
        QVERIFY(!rec.CommandsSent.contains(QStringLiteral("NOOP")));
        // One command fewer in the log than on the wire: the login "NOOP" is the only one left
        // out.
        QCOMPARE(rec.CommandsSent.size(), expected.size() - 1);
        // The recorder joins text and stage with "|": the password goes out at stage LOGIN-2.
        QCOMPARE(rec.First(QStringLiteral("CommandSent:PASS")), QStringLiteral("CommandSent:PASS ***********|LOGIN-2"));
        // Only the first row ends in the server's root; the other two end in "/www".
        const QString home = initialPath.isEmpty() && !changeDirectory ? QStringLiteral("/") : QStringLiteral("/www");
        QCOMPARE(socket.GetCurrentPath(), home);
        // "CurrentPathUpdated" comes before the listing starts.
        QVERIFY(rec.IndexOf(QStringLiteral("CurrentPathUpdated")) < rec.IndexOf(QStringLiteral("DirectoryListInitiated")));
        QCOMPARE(rec.Items.size(), 1);
        // Every listed entry carries the folder it was listed in as its Location.
        QCOMPARE(rec.Items[0]->Location, home);
    }

    // Each row gives the account's initial folder, the folder the server reports before and after
    // the "CWD", and the root and removed part expected in "HomeDirectoryFound".
    void sessionPaths_data()
    {
        QTest::addColumn<QString>("initialPath");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("removed");
        // With no initial folder no "CWD" is sent, so "before" and "after" are the same folder
        // here.
        QTest::newRow("no initial folder") << QString() << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("/") << QString();
        QTest::newRow("same path") << QStringLiteral("/www") << QStringLiteral("/") << QStringLiteral("/www") << QStringLiteral("/") << QString();
        // The server shows "/www" for "/home/user/www": the engine has no root it can name, and
        // "home/user" is the part it takes as cut off.
        QTest::newRow("server shows less") << QStringLiteral("/home/user/www") << QStringLiteral("/") << QStringLiteral("/www") << QString() << QStringLiteral("home/user");
        // The server shows "/home/user/www" for "/www": "/home/user" is taken as the root and
        // nothing is removed.
        QTest::newRow("server shows more") << QStringLiteral("/www") << QStringLiteral("/home/user") << QStringLiteral("/home/user/www") << QStringLiteral("/home/user") << QString();
        QTest::newRow("case differs") << QStringLiteral("/WWW") << QStringLiteral("/") << QStringLiteral("/www") << QStringLiteral("/") << QString();
        // No common tail at all: the server's folder becomes the root and the whole initial path
        // counts as removed.
        QTest::newRow("nothing in common") << QStringLiteral("/a/b") << QStringLiteral("/") << QStringLiteral("/x") << QStringLiteral("/x") << QStringLiteral("a/b");
    }

    // Scripts a server whose "PWD" answers "before" until a "CWD", then "after", and checks the
    // home directory the engine works out from them.
    void sessionPaths()
    {
        QFETCH(QString, initialPath);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, root);
        QFETCH(QString, removed);

        FakeFtpServer server;
        // server.Cwd is what the fake server's "PWD" reply reports.
        server.Cwd = before;
        // Any "CWD" argument is ignored: the server always moves to "after", so the engine has to
        // compare the initial path with what the server shows.
        server.On(QStringLiteral("CWD"), [&](const QString&) {
            server.Cwd = after;
            server.Send("250 OK.\r\n");
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), initialPath), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("HomeDirectoryFound")), qPrintable(rec.Events.join('\n')));
        // With no initial folder the first folder the server reports is "after", because no "CWD"
        // is sent to change it.
        const QString expectedBefore = initialPath.isEmpty() ? after : before;
        QCOMPARE(rec.First(QStringLiteral("HomeDirectoryFound:")),
                 QStringLiteral("HomeDirectoryFound:%1|%2|%3").arg(root, removed, expectedBefore));
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));

        // A second login on the same connection keeps the values of the first.
        socket.CloseConnection(true);
        rec.Clear();
        // The server now reports a different folder before the "CWD"...
        server.Cwd = QStringLiteral("/elsewhere");
        // ...and, because the CWD lambda captured "after" by reference, a different one after it.
        after = QStringLiteral("/elsewhere/deeper");
        // The engine is also given a new initial folder, yet the reported root and removed part
        // must still be those of the first login.
        socket.SetInitialPath(QStringLiteral("/other"));
        socket.ChangeDirectory(QStringLiteral("/other"));
        QVERIFY2(WaitFor(rec, QStringLiteral("HomeDirectoryFound")), qPrintable(rec.Events.join('\n')));
        // Only the third field, the folder seen before the "CWD", follows the new server state.
        QCOMPARE(rec.First(QStringLiteral("HomeDirectoryFound:")),
                 QStringLiteral("HomeDirectoryFound:%1|%2|%3").arg(root, removed, QStringLiteral("/elsewhere")));
    }

    // The path of a "257" is the text between its quotes, a doubled quote inside standing for
    // one; the folder so read is where the session is and where later changes start from.
    void quotedPaths_data()
    {
        // Each row is the raw "257" reply the server sends to "PWD" and the path the engine must
        // read from it, empty when none can be read.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("path");
        // The two doubled quotes inside stand for one quote each, so the path keeps two literal
        // quotes.
        QTest::newRow("doubled quotes") << QByteArray("257 \"/a \"\"quoted\"\" dir\" is the current directory")
                                        << QStringLiteral("/a \"quoted\" dir");
        QTest::newRow("quote at the end") << QByteArray("257 \"/ends with \"\"\" here") << QStringLiteral("/ends with \"");
        // Two quote pairs inside the outer quotes: the path is a single quote character.
        QTest::newRow("only a quote") << QByteArray("257 \"\"\"\"") << QStringLiteral("\"");
        QTest::newRow("blanks") << QByteArray("257 \"/with blanks/x y\" is current") << QStringLiteral("/with blanks/x y");
        QTest::newRow("quotes in the text after") << QByteArray("257 \"/x\" is \"current\"") << QStringLiteral("/x");
        // Without an opening quote no path is read, and the engine goes on with an empty current
        // path.
        QTest::newRow("no quotes") << QByteArray("257 /x is current") << QString();
        // An opening quote whose closing one never comes also gives no path; the doubled quote
        // counts as text, not as the end.
        QTest::newRow("not closed") << QByteArray("257 \"/open \"\"end") << QString();
    }

    // Replaces the server's "PWD" reply with the row's text and checks the path wherever the
    // engine uses it.
    void quotedPaths()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, path);
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // The row's reply is sent without its line end, so one is added here.
        server.On(QStringLiteral("PWD"), [&](const QString&) { server.Send(reply + "\r\n"); });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(socket.GetCurrentPath(), path);
        QCOMPARE(rec.First(QStringLiteral("CurrentPathUpdated:")), QStringLiteral("CurrentPathUpdated:") + path);
        QCOMPARE(rec.Items.size(), 1);
        QCOMPARE(rec.Items[0]->Location, path);
        // For an empty path a change of folder relative to it means nothing, so the row ends here.
        if (path.isEmpty())
            return;
        rec.Clear();
        // The new folder is built from the path just read, so any quote characters go back to the
        // server unchanged.
        socket.ChangeDirectory(socket.GetCurrentPath() + QStringLiteral("/sub"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // The "CWD" must carry the path exactly as read from the "257", quotes included.
        QVERIFY(server.Commands.contains(QStringLiteral("CWD ") + path + QStringLiteral("/sub")));
    }

    // Every reply is framed as a whole: a multi-line reply split over reads is read once, and
    // each of its lines reaches the log once, when its end has arrived.
    void multiLineGreetingSplitAcrossReads_data()
    {
        // Each row is a greeting cut into pieces sent one after another, and the three lines the
        // greeting consists of.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("lines");
        // This row cuts only at line ends, and even between a "220-" and the rest of its line.
        QTest::newRow("split after a line end")
            << QList<QByteArray> {"220-Welcome\r\n220-", "more welcome\r\n220 Ready\r\n"}
            << QStringList {QStringLiteral("220-Welcome"), QStringLiteral("220-more welcome"), QStringLiteral("220 Ready")};
        // Here the cuts fall inside lines, so no piece holds a whole line.
        QTest::newRow("split inside lines")
            << QList<QByteArray> {"220-Welcome to", " the server\r\n220-more", " welcome\r\n220 Re", "ady\r\n"}
            << QStringList {QStringLiteral("220-Welcome to the server"), QStringLiteral("220-more welcome"),
                            QStringLiteral("220 Ready")};
    }

    // Sends the greeting in the row's pieces and checks that the engine starts the login once,
    // after the whole reply.
    void multiLineGreetingSplitAcrossReads()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, lines);
        FakeFtpServer server;
        // With the default greeting cleared, the pieces below are the only greeting the engine
        // gets.
        server.Greeting.clear();
        server.Listing = kFile + "a.txt\r\n";
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QTRY_VERIFY(server.IsControlConnected());
        // The 80 is the pause passed to SendPieces between pieces, so they can arrive in separate
        // reads.
        server.SendPieces(pieces, 80);
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));

        // Everything before the "USER" went out was caused by the greeting alone.
        const qsizetype user = rec.IndexOfPrefix(QStringLiteral("CommandSent:USER ann"));
        // At least the greeting's log entries and "ServiceReady" must come before "USER".
        QVERIFY(user > 2);
        const QStringList beforeUser = rec.Events.mid(0, user);
        // How many log entries the lines make depends on how the reads were cut; what the log
        // shows may not: each entry holds whole lines, and together they are every line once,
        // in order.
        const QRegularExpression response(QStringLiteral("^ServerResponse:(.*)\\|LOGIN-0$"),
                                          QRegularExpression::DotMatchesEverythingOption);
        QString logged;
        // Only the server-response events are collected here; others between them are ignored.
        for (const QString& event : beforeUser.filter(QRegularExpression(QStringLiteral("^ServerResponse:")))) {
            const QRegularExpressionMatch match = response.match(event);
            QVERIFY2(match.hasMatch(), qPrintable(event));
            // An entry may hold several lines, but never a line whose end has not arrived yet.
            QVERIFY2(match.captured(1).endsWith(QLatin1Char('\r')), qPrintable(event));
            logged += match.captured(1);
        }
        // The lines in order, each ending in CR: for the first row "220-Welcome\r220-more
        // welcome\r220 Ready\r".
        QCOMPARE(logged, lines.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        QCOMPARE(beforeUser.last(), QStringLiteral("ServiceReady"));
        // The greeting is acted on once, however many reads it took.
        QCOMPARE(beforeUser.filter(QStringLiteral("ServiceReady")).size(), 1);
        // Only the final "220 Ready" line is reported as the reply's text, with its code removed.
        QCOMPARE(beforeUser.filter(QRegularExpression(QStringLiteral("^CommandResponse:"))),
                 QStringList{QStringLiteral("CommandResponse:Ready")});
        // A single "USER" shows the login was started once.
        QCOMPARE(server.CountOf(QStringLiteral("USER")), 1);
    }

    // Replies nobody asked for, and replies repeated by the server, change nothing and make
    // nothing be sent again.
    void unaskedAndRepeatedReplies()
    {
        // Lets the engine finish its first listing, then feeds it replies it never asked for and
        // checks that nothing moves.
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // Each "CWD" is answered twice, so one reply is always left over.
        server.On(QStringLiteral("CWD"), [&](const QString& argument) {
            server.Cwd = argument;
            server.Send("250 Changed.\r\n250 Changed again.\r\n");
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        const QStringList before = server.Commands;
        // Unasked replies of many kinds: a path, a passive address, a transfer end and a refusal;
        // none may be taken as the answer to anything.
        server.Send("250 Unasked.\r\n257 \"/evil\" unasked\r\n200 Unasked.\r\n227 Unasked (127,0,0,1,4,1)\r\n"
                    "226 Unasked.\r\n530 Unasked.\r\n");
        // Waiting for the last one makes sure all of them have been read.
        QTRY_VERIFY(rec.LastServerResponse.contains(QStringLiteral("530 Unasked.")));
        // Settle is a helper of the fake server; after it the server must still have received
        // exactly the earlier commands.
        QVERIFY(server.Settle(socket));
        QCOMPARE(server.Commands, before);
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/"));
        // The engine stays at the last stage of its listing.
        QCOMPARE(socket.GetCurrentStage(), QStringLiteral("LIST-2"));
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));

        rec.Clear();
        // The next change of folder meets the second "250" of its own "CWD" as a repeated reply.
        socket.ChangeDirectory(QStringLiteral("/sub"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QVERIFY(server.Settle(socket));
        // No extra command follows that repeated reply: the sequence is the plain one of a change
        // of folder.
        QCOMPARE(server.Commands.mid(before.size()),
                 (QStringList{QStringLiteral("CWD /sub"), QStringLiteral("PWD"), QStringLiteral("PASV"),
                              QStringLiteral("TYPE A"), QStringLiteral("LIST -al")}));
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
    }

    // A reply that never ends is not collected for ever.
    void endlessReply()
    {
        // The greeting opens a multi-line reply and never ends it.
        FakeFtpServer server;
        // "220-" announces more lines; the lines sent below never carry the final "220 " line.
        server.Greeting = "220-Welcome\r\n";
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QTRY_VERIFY(server.IsControlConnected());
        // Ten thousand continuation lines of 16 bytes each: 160,000 bytes per send.
        const QByteArray lines = QByteArray(" still welcome\r\n").repeated(10000);
        // Up to ten such sends, stopping early once the engine has hung up.
        for (int i = 0; i < 10 && !rec.Has(QStringLiteral("ServiceDisconnected")); ++i) {
            server.Send(lines);
            QTest::qWait(50);
        }
        QVERIFY(WaitFor(rec, QStringLiteral("ServiceDisconnected")));
        // The greeting was never accepted as complete, so no login was started.
        QVERIFY(!rec.Has(QStringLiteral("ServiceReady")));
        QVERIFY(!socket.IsConnected());
    }

    // A line of another code inside a multi-line reply does not end it.
    void multiLineReplyWithCodeLikeLines()
    {
        // Feeds a "FEAT" reply whose body holds lines that look like the ends of replies.
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        server.On(QStringLiteral("FEAT"), [&](const QString&) {
            // "200 not the end" has another code and "211-still not" has a dash, so only "211 End"
            // closes the reply.
            server.Send("211-Features:\r\n200 not the end\r\n211-still not\r\n UTF8\r\n211 End\r\n");
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // A "FEAT" reply taken as ended too early would leave lines to be read as answers to
        // "NOOP" and "SYST"; each was sent only once.
        QCOMPARE(server.CountOf(QStringLiteral("NOOP")), 1);
        QCOMPARE(server.CountOf(QStringLiteral("SYST")), 1);
        // The reply's text as reported is that of its real last line.
        QCOMPARE(rec.Count(QStringLiteral("CommandResponse:End")), 1);
    }

    // Each row is the listing's pieces on the data connection, how the transfer ends, the reply
    // that starts it and the names expected.
    void listingShapes_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("end");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QStringList>("names");

        const QStringList abc = {QStringLiteral("a.txt"), QStringLiteral("b dir"), QStringLiteral("c.txt")};
        // Three entries with CR LF ends; the second name contains a blank.
        const QByteArray crlf = kFile + "a.txt\r\n" + kDir + "b dir\r\n" + kFile + "c.txt\r\n";
        using End = FakeFtpServer::DataEnd;
        // Cuts at bytes 20, 70 and 71 fall inside lines, and the third piece is a single byte.
        QTest::newRow("lines split across reads")
            << QList<QByteArray>{crlf.left(20), crlf.mid(20, 50), crlf.mid(70, 1), crlf.mid(71)} << int(End::CloseThen226)
            << QByteArray("150 Opening.\r\n") << abc;
        // The first piece ends just before the first LF, so its CR arrives in one read and the LF
        // in the next.
        QTest::newRow("CR LF split between reads")
            << QList<QByteArray>{crlf.left(crlf.indexOf('\n')), crlf.mid(crlf.indexOf('\n'))} << int(End::CloseThen226)
            << QByteArray("150 Opening.\r\n") << abc;
        // Lines end in LF only, and the last one has no end at all, yet its entry must still be
        // listed.
        QTest::newRow("LF only, last line without end")
            << QList<QByteArray>{kFile + "a.txt\n" + kDir + "b dir\n" + kFile + "c.txt"} << int(End::CloseThen226)
            << QByteArray("150 Opening.\r\n") << abc;
        QTest::newRow("125 instead of 150") << QList<QByteArray>{crlf} << int(End::CloseThen226)
                                            << QByteArray("125 Data connection already open.\r\n") << abc;
        // The "226" can arrive while the data connection is still open; the listing must still
        // hold all three entries.
        QTest::newRow("226 before the data connection closes")
            << QList<QByteArray>{crlf} << int(End::Send226ThenClose) << QByteArray("150 Opening.\r\n") << abc;
        // Both control replies in one read: the end is announced before the data has been read.
        QTest::newRow("150 and 226 in one read")
            << QList<QByteArray>{crlf} << int(End::Send150And226Together) << QByteArray("150 Opening.\r\n") << abc;
        // "." and ".." and blank or whitespace-only lines are dropped, and they are also left out
        // of the log, which the count below shows.
        QTest::newRow("dot entries and blank lines")
            << QList<QByteArray>{kDir + ".\r\n" + kDir + "..\r\n\r\n   \r\n" + crlf} << int(End::CloseThen226)
            << QByteArray("150 Opening.\r\n") << abc;
        // A listing with no data at all still completes, with no entries.
        QTest::newRow("empty listing") << QList<QByteArray>{QByteArray()} << int(End::CloseThen226)
                                       << QByteArray("150 Opening.\r\n") << QStringList();
    }

    // Configures the fake server's listing from the row and checks the entries, their folder and
    // the log.
    void listingShapes()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, end);
        QFETCH(QByteArray, start);
        QFETCH(QStringList, names);

        FakeFtpServer server;
        // ListingPieces, ListEnd and ListStart replace the fake server's plain listing for this
        // row.
        server.ListingPieces = pieces;
        server.ListEnd = FakeFtpServer::DataEnd(end);
        server.ListStart = start;
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), names);
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
        // Nothing may be reported after the listing is complete.
        QCOMPARE(rec.Milestones().last(), QStringLiteral("DirectoryListComplete"));
        for (const FTP_DirectoryItemPtr& item : rec.Items)
            QCOMPARE(item->Location, QStringLiteral("/"));
        // Every listed entry was logged once, with CR LF.
        QCOMPARE(rec.Count(QStringLiteral("DataTransferResponse")), names.size());
        if (!names.isEmpty())
            QVERIFY(rec.First(QStringLiteral("DataTransferResponse:")).endsWith(QStringLiteral("\r\n")));
    }

    // Names that no folder can hold are logged, never listed.
    void hostileListing()
    {
        // A listing whose entries hold a slash, a parent reference, an inner CR, an inner NUL, an
        // absolute path, a line no parser can read, one plain name and one link.
        FakeFtpServer server;
        server.Listing = kFile + "a/b\r\n" + kDir + "../up\r\n" + kFile + "x\ry\r\n" + kFile
                         + QByteArray("nul\0name", 8) + "\r\n" + kFile + "/etc/passwd\r\n"
                         + "01-02-20  garbage\r\n" + kFile + "ok.txt\r\n"
                         + "lrwxrwxrwx    1 1000     1000           11 Jan 02  2020 link -> ../../etc\r\n";
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // Only "ok.txt" and the link, under its own name without the target, become entries.
        QCOMPARE(Names(rec.Items), (QStringList{QStringLiteral("link"), QStringLiteral("ok.txt")}));
        // The five unsafe entries are logged; the line the parser cannot read is skipped.
        QCOMPARE(rec.Count(QStringLiteral("DataTransferResponse")), 7);
        // Hostile names do not cost the connection.
        QVERIFY(socket.IsConnected());
    }

    // The row value picks how the server ends the connection during a listing: a "421" and then a
    // close, a plain close, or the close the row names as a reset.
    void connectionLostMidListing_data()
    {
        // The numbers 0, 1 and 2 are read by the LIST script below.
        QTest::addColumn<int>("how");
        QTest::newRow("421") << 0;
        QTest::newRow("closed") << 1;
        QTest::newRow("reset") << 2;
    }

    // Starts a listing and ends the control connection before the data comes, then checks that the
    // engine is fully disconnected.
    void connectionLostMidListing()
    {
        QFETCH(int, how);
        // Set by the timer below, so the test knows the scripted close has really happened.
        bool closedByServer = false;
        FakeFtpServer server;
        // The listing is announced with "150", but no data and no "226" follow.
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            server.Send("150 Here it comes.\r\n");
            if (how == 0)
                server.Send("421 Timeout.\r\n", 150);
            // The close comes 200 ms after "LIST", after the "421" of row 0, which is sent with a
            // 150 ms delay.
            QTimer::singleShot(200, &server, [&] {
                server.CloseControl(how == 2);
                closedByServer = true;
            });
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("ServiceDisconnected")), qPrintable(rec.Events.join('\n')));
        // The server has done all it was scripted to, and the client has seen the end of it.
        QTRY_VERIFY(closedByServer && !server.IsControlConnected());
        // WaitAtRest is a test helper; it lets the engine finish what the close set off.
        QVERIFY(WaitAtRest(socket));
        // For the "421" row the disconnection is reported first, with -1, and the server's reply
        // right after it as a command error.
        if (how == 0) {
            const qsizetype at = rec.IndexOf(QStringLiteral("ServiceDisconnected"));
            QCOMPARE(rec.Events.mid(at, 2), (QStringList{QStringLiteral("ServiceDisconnected:-1"),
                                                         QStringLiteral("CommandError:421 Timeout.")}));
        }
        // A listing cut short is never reported as complete.
        QVERIFY(!rec.Has(QStringLiteral("DirectoryListComplete")));
        QVERIFY(!socket.IsConnected());
        QVERIFY(!socket.GetDataSocket()->IsConnected());
        QVERIFY(!socket.IsLoggedIn());
    }

    // Handlers that run a nested event loop (a modal dialog) while replies and listing text
    // arrive: every reply is still acted on once and in order, the listing ends after its last
    // entry.
    void nestedEventLoopsInHandlers()
    {
        // The handlers below run their own event loop while replies and listing data keep
        // arriving.
        FakeFtpServer server;
        QByteArray listing;
        // Fifty file entries named f0 to f49.
        for (int i = 0; i < 50; ++i)
            listing += kFile + "f" + QByteArray::number(i) + "\r\n";
        // The listing is sent in two pieces cut at byte 700.
        server.ListingPieces = {listing.left(700), listing.mid(700)};
        EventRecorder rec;
        // Runs a local event loop for the given time, as a modal dialog would.
        auto spin = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        // The recorder's own handler is kept and called first, so the events are still logged.
        const auto logCommand = rec.Handler.CommandSent;
        // The handler's text of a command sent starts with "> " followed by the command.
        rec.Handler.CommandSent = [&](const QString& text, const QString& stage) {
            logCommand(text, stage);
            if (text.startsWith(QStringLiteral("> LIST")))
                spin(400); // the whole listing and its "226" arrive meanwhile
        };
        // The same wrapping is done for each listed entry.
        const auto logItem = rec.Handler.DirectoryListItem;
        rec.Handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr& entry) {
            logItem(entry);
            if (entry->Name == QStringLiteral("f1"))
                spin(300);
        };
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        // On failure the commands the server received are printed instead of the events.
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(server.Commands.join('|')));
        QVERIFY(server.Settle(socket));
        QCOMPARE(rec.Items.size(), 50);
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
        QCOMPARE(rec.Milestones().last(), QStringLiteral("DirectoryListComplete"));
        // A single "LIST" and "TYPE" show that no step was repeated because of the nested loops.
        QCOMPARE(server.CountOf(QStringLiteral("LIST")), 1);
        // If a reply had been handled again inside a nested loop, "TYPE" would have gone out
        // twice.
        QCOMPARE(server.CountOf(QStringLiteral("TYPE")), 1);
    }

    // An error of one of the five kinds inside a handler is reported under the method or event
    // that raised it, and the engine goes on with what arrives next.
    void handlerErrorsAreReported()
    {
        // Each report is kept as "location|kind", the form compared below.
        QStringList reports;
        // Replaces the global exception reporter for this test.
        SetExceptionReporter([&](const QString& location, const QString& kind) { reports << location + QLatin1Char('|') + kind; });
        // The guard restores the default reporter even if a check below ends the test early.
        const auto restore = qScopeGuard([] { SetExceptionReporter({}); });
        {
            FakeFtpServer server;
            EventRecorder rec;
            // The greeting's handler throws, so the engine's reading of the greeting is cut short
            // inside the handler.
            rec.Handler.ServiceReady = [] { throw NilObjectException(); };
            FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
            socket.Connect();
            // The location names the class and the method, marked as a method, and the kind is the
            // exception's text.
            QTRY_COMPARE(reports, QStringList{QStringLiteral("[FTP_CommandSocket] FTP_ReadParse (method)|Nil Object Exception")});
            // The greeting's action ended at the handler: nothing was sent, nothing broke.
            QVERIFY(server.ReceiveAll(socket));
            QVERIFY(server.Commands.isEmpty());
            QVERIFY(socket.IsConnected());
        }
        reports.clear();
        {
            FakeFtpServer server;
            server.Listing = kFile + "a.txt\r\n" + kFile + "b.txt\r\n";
            EventRecorder rec;
            // The handler stores the entry first and then throws, so the count below shows how far
            // the block got.
            rec.Handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr& entry) {
                rec.Items << entry;
                throw OutOfBoundsException();
            };
            FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
            socket.Connect();
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
            // An error raised while the data socket delivers entries is reported under its event,
            // marked as an event.
            QCOMPARE(reports, QStringList{QStringLiteral("[FTP_DataSocket] DataAvailable (event)|Out of Bounds Exception")});
            // The second entry was in the same block as the first.
            QCOMPARE(rec.Items.size(), 1); // the rest of that block is lost
        }
    }

    // No argument with CR, LF or NUL reaches the server.
    void refusedArguments()
    {
        // Checks that control characters in an initial folder, a folder change and a raw command
        // stop the command before it goes out.
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        EventRecorder rec;
        // The initial folder "/in", NUL, "it": the size 6 keeps the NUL inside the string.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString::fromUtf8("/in\0it", 6)), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // A refused initial folder: the login ends in the server's folder.
        QVERIFY(rec.Has(QStringLiteral("ServiceLoginError")));
        // The refusal is reported as a login error at stage LOGIN-4, the stage of the initial
        // folder.
        QVERIFY(rec.First(QStringLiteral("ServiceLoginError:")).contains(QStringLiteral("|LOGIN-4|")));
        QCOMPARE(server.CountOf(QStringLiteral("CWD")), 0);
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/"));

        rec.Clear();
        const qsizetype lists = server.CountOf(QStringLiteral("LIST"));
        // A CR LF in the folder would smuggle a second command, "DELE x", onto the control
        // connection.
        socket.ChangeDirectory(QStringLiteral("/a\r\nDELE x"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QVERIFY(rec.Milestones().first().startsWith(QStringLiteral("CommandError:501 ")));
        // The refused change is followed by listing the current folder again, one more "LIST" than
        // before.
        QCOMPARE(server.CountOf(QStringLiteral("LIST")), lists + 1); // the shown folder again
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/"));

        rec.Clear();
        // The check below runs at once, without waiting: the refusal happens inside SendCommand.
        socket.SendCommand(QStringLiteral("SITE x\nDELE y"));
        // The refusal is reported with a 501 code, as if the server had refused it.
        QVERIFY(rec.Milestones().first().startsWith(QStringLiteral("CommandError:501 ")));
        QVERIFY(server.Settle(socket));
        QCOMPARE(server.CountOf(QStringLiteral("DELE")), 0);
        QCOMPARE(server.CountOf(QStringLiteral("SITE")), 0);
        // Nothing is even logged as sent.
        QVERIFY(rec.CommandsSent.isEmpty());
    }

    // An FTPES or FTPS login goes no further than "AUTH TLS" unless the server agrees with
    // "234": any other positive reply would leave the user name and password in plain text.
    void tlsRefusedWithAPositiveReply_data()
    {
        // Each row is a protocol needing TLS and a positive reply that is not "234".
        QTest::addColumn<qint64>("protocol");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("FTPES, 200") << qint64(FTP_Server::ProtocolFTPES) << QByteArray("200 OK.\r\n");
        QTest::newRow("FTPES, 211") << qint64(FTP_Server::ProtocolFTPES) << QByteArray("211 OK.\r\n");
        QTest::newRow("FTPES, 227") << qint64(FTP_Server::ProtocolFTPES) << QByteArray("227 OK (127,0,0,1,4,1).\r\n");
        QTest::newRow("FTPS, 200") << qint64(FTP_Server::ProtocolFTPS) << QByteArray("200 OK.\r\n");
    }

    void tlsRefusedWithAPositiveReply()
    {
        QFETCH(qint64, protocol);
        QFETCH(QByteArray, reply);
        FakeFtpServer server;
        // The server answers "AUTH" with the row's reply instead of agreeing.
        server.On(QStringLiteral("AUTH"), [&](const QString&) { server.Send(reply); });
        EventRecorder rec;
        auto account = FakeAccount(server.Port());
        // Protocol is set on the account before the socket is built from it.
        account->Protocol = protocol;
        FTP_CommandSocket socket(&rec.Handler, account, -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("ServiceLoginError")), qPrintable(rec.Events.join('\n')));
        QVERIFY(server.ReceiveAll(socket));
        // "AUTH TLS" is the only command the server ever gets: no "USER", no "PASS".
        QCOMPARE(server.Commands, QStringList{QStringLiteral("AUTH TLS")});
        // The login error carries a stage starting with "LOGIN-AUTH-".
        QVERIFY(rec.First(QStringLiteral("ServiceLoginError:")).contains(QStringLiteral("|LOGIN-AUTH-")));
    }

    // Each row is an account password and the "PASS" line expected in the log.
    void passwordMasking_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("logged");
        QTest::newRow("password") << QStringLiteral("hunter2") << QStringLiteral("PASS ***********");
        // An empty password is logged as "PASS " with nothing after it.
        QTest::newRow("empty") << QString() << QStringLiteral("PASS ");
    }

    // Logs in with the row's password and checks the wire and the log separately.
    void passwordMasking()
    {
        QFETCH(QString, password);
        QFETCH(QString, logged);
        FakeFtpServer server;
        EventRecorder rec;
        // The fifth FakeAccount argument is the password.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString(), true, false, password), -1);
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        // The server must get the real password.
        QVERIFY(server.Commands.contains(QStringLiteral("PASS ") + password));
        QVERIFY(rec.CommandsSent.contains(logged));
        // A raw "PASS" is masked too.
        socket.SendCommand(QStringLiteral("pass topsecret"));
        QCOMPARE(rec.CommandsSent.last(), QStringLiteral("pass ***********"));
    }

    // Checks when the keep-alive "NOOP" is sent and how its reply is told apart from the reply to
    // a task.
    void keepAlive()
    {
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // The password is accepted late: no keep-alive may be sent during the login.
        server.On(QStringLiteral("PASS"), [&](const QString&) { server.Send("230 Login successful.\r\n", 400); });
        EventRecorder rec;
        // The fourth FakeAccount argument is true here and false in
        // noKeepAliveUnlessStayConnected; the trailing 100 is the same period the
        // LetTimerRounds(100, …) calls below wait in.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString(), true, true), -1, 100);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // Only the login's own "NOOP" was sent while logging in, despite the delayed password
        // reply.
        QCOMPARE(server.CountOf(QStringLiteral("NOOP")), 1);
        // The listing was the last command; no keep-alive came after it yet.
        QCOMPARE(server.Commands.last(), QStringLiteral("LIST -al"));

        rec.Clear();
        // While idle the keep-alive goes out repeatedly: at least three more "NOOP"s after the
        // login.
        QTRY_VERIFY(server.CountOf(QStringLiteral("NOOP")) >= 4);
        QVERIFY(server.Settle(socket));
        // Keep-alives and their replies cause no events at all.
        QCOMPARE(rec.Events, QStringList());
        QCOMPARE(socket.GetCurrentStage(), QStringLiteral("LIST-2"));

        // A keep-alive reply that arrives together with a task's reply: each goes its own way.
        server.On(QStringLiteral("NOOP"), [](const QString&) {});
        const qsizetype answered = server.CountOf(QStringLiteral("NOOP"));
        // Waits for the first "NOOP" that will not be answered.
        QTRY_VERIFY(server.CountOf(QStringLiteral("NOOP")) > answered);
        // While its reply is owed no further keep-alive goes out.
        QVERIFY(LetTimerRounds(100, 3));
        QVERIFY(server.ReceiveAll(socket));
        QCOMPARE(server.CountOf(QStringLiteral("NOOP")), answered + 1);
        server.On(QStringLiteral("CWD"), [&](const QString& argument) {
            server.Cwd = argument;
            // The owed "200" and the "250" of the "CWD" arrive together: the first must go to the
            // keep-alive, the second to the change of folder.
            server.Send("200 NOOP ok.\r\n250 Directory changed.\r\n");
        });
        socket.ChangeDirectory(QStringLiteral("/sub"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/sub"));
        // Had the "200" been taken as the reply to "CWD", the "250" would then be unexpected or
        // the folder wrong.
        QVERIFY2(!rec.Has(QStringLiteral("CommandError")), qPrintable(server.Commands.join('|')));
    }

    // A server that owes a reply and goes silent: the task ends with the events of a lost
    // connection once nothing has come for the reply time-out, the connection is closed, and
    // the next operation logs in again.
    void replyTimeout_data()
    {
        // Each row is a way for the server to fall silent while a reply is owed.
        QTest::addColumn<int>("how");
        QTest::newRow("no reply at all to LIST") << 0;
        QTest::newRow("150, data closed, silence") << 1;
        QTest::newRow("150, data open and silent") << 2;
        QTest::newRow("no greeting") << 3;
    }

    // Shortens the reply time-out around the reply under test, waits for the engine to give up,
    // then checks that a new operation logs in again.
    void replyTimeout()
    {
        QFETCH(int, how);
        // A short time-out, 400 ms, far below the default one.
        constexpr int timeoutMs = 400;
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // While true the LIST script below stays silent; it is set to false for the second part.
        bool silent = true;
        // Once silent is false the listing is sent normally.
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            if (!silent) {
                server.SendListing();
                return;
            }
            // TakeDataRequest is a helper of the fake server, called before the row's replies.
            server.TakeDataRequest();
            if (how == 1 || how == 2)
                server.Send("150 Here comes the directory listing.\r\n");
            if (how == 1)
                server.WithDataConnection([](QTcpSocket* data) { data->disconnectFromHost(); });
        });
        // Row 3 has no greeting at all, so the engine waits from the connection on.
        if (how == 3)
            server.Greeting.clear();
        EventRecorder rec;
        QElapsedTimer timer;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        // A new socket starts with the default time-out.
        QCOMPARE(socket.GetActivityWatchDog()->ReplyTimeout(), FTP_ActivityWatchDog::DefaultReplyTimeout);
        // The time-out is short only for the reply that is timed, the greeting or the listing's:
        // the login before the listing goes at the machine's pace.
        auto shortFromNow = [&] {
            socket.GetActivityWatchDog()->SetReplyTimeout(timeoutMs);
            timer.start();
        };
        // Wraps the recorder's handler so the time-out is shortened the moment "LIST" goes out.
        const auto logCommand = rec.Handler.CommandSent;
        rec.Handler.CommandSent = [&](const QString& text, const QString& stage) {
            logCommand(text, stage);
            // Only while silent and not in row 3, where the time-out is already short.
            if (silent && how != 3 && text.startsWith(QStringLiteral("> LIST")))
                shortFromNow();
        };
        // In row 3 the short time-out must cover the wait for the greeting.
        if (how == 3)
            shortFromNow();
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("ServiceDisconnected"), 5000), qPrintable(rec.Events.join('\n')));
        // 50 ms of slack on the 400 ms: the engine may not give up more than that before the
        // time-out.
        QVERIFY2(timer.elapsed() >= timeoutMs - 50, qPrintable(QString::number(timer.elapsed())));
        // From the disconnection on exactly two milestones: the disconnection with -1 and a 421
        // with the reply-timeout text.
        QCOMPARE(rec.Milestones().mid(rec.Milestones().indexOf(QStringLiteral("ServiceDisconnected:-1"))),
                 (QStringList{QStringLiteral("ServiceDisconnected:-1"),
                              QStringLiteral("CommandError:421 ") + kErrors::kError_ReplyTimeout()}));
        QVERIFY(!rec.Has(QStringLiteral("DirectoryListComplete")));
        QVERIFY(!socket.IsConnected());
        QVERIFY(!socket.IsLoggedIn());
        QVERIFY(!socket.GetDataSocket()->IsConnected());
        QTRY_VERIFY(!server.IsControlConnected());

        // Nothing more comes of the old connection; the next operation connects again.
        silent = false;
        server.Greeting = "220 Fake FTP ready.\r\n";
        rec.Clear();
        // Two rounds of the old time-out: no timer of the old connection may still fire.
        QVERIFY(LetTimerRounds(timeoutMs, 2));
        QCOMPARE(rec.Events, QStringList());
        // The default time-out is restored before the second operation.
        socket.GetActivityWatchDog()->SetReplyTimeout(FTP_ActivityWatchDog::DefaultReplyTimeout);
        socket.ChangeDirectory(QStringLiteral("/sub"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(rec.Items.size(), 1);
        // In row 3 the first attempt never reached "USER", so the second login is the first
        // "USER"; otherwise it is the second.
        QCOMPARE(server.CountOf(QStringLiteral("USER")), how == 3 ? 1 : 2);
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }

    // A slow server that keeps sending never times out: a listing at ten bytes a second, with
    // a reply time-out of a small part of its length. The connection's clock moves by a tenth
    // of a second with each byte the server sends, and only then, so the time-out measures the
    // listing's pace however busy the machine is.
    void slowListingCompletes()
    {
        // A clock the test moves itself: the engine reads time from this source, and only the
        // listing's bytes advance it.
        qint64 now = 0;
        // SetSteadyMillisecondsSource replaces the engine's steady clock with this lambda for the
        // whole test.
        SetSteadyMillisecondsSource([&now] { return now; });
        // The guard puts the real clock back even if a check fails.
        const auto realClock = qScopeGuard([] { SetSteadyMillisecondsSource({}); });
        FakeFtpServer server;
        const QByteArray listing = kFile + "slow.txt\r\n";
        // The listing is sent one byte at a time.
        for (const char c : listing)
            server.ListingPieces << QByteArray(1, c);
        // 20 ms of real time between bytes, so the test runs quickly in real time.
        server.ListingGapMs = 20;
        // Each byte moves the clock by 100 ms: "slow.txt\r\n" alone is 10 bytes, one second of
        // this clock, nearly three times the 350 ms time-out.
        server.ListingPieceSent = [&now] { now += 100; };
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        // Since 100 ms pass between bytes, the 350 ms time-out never runs out while data keeps
        // coming.
        socket.GetActivityWatchDog()->SetReplyTimeout(350);
        socket.Connect();
        // On failure only the events from index 25 on are printed, the part around the listing.
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 20000), qPrintable(rec.Events.mid(25).join(QLatin1Char(10))));
        QCOMPARE(Names(rec.Items), QStringList{QStringLiteral("slow.txt")});
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
        QVERIFY(!rec.Has(QStringLiteral("ServiceDisconnected")));
        QVERIFY(socket.IsConnected());
    }

    // The reply time-out stands still while the user is asked about the server's certificate,
    // and the server gets the whole time-out again from the answer on: "USER" only reaches it
    // after the handshake the question held up.
    void certificateQuestionHoldsTheReplyTimeout_data()
    {
        // Each row says whether the certificate question gets an answer or the user never answers.
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers in half the time-out") << true;
        QTest::newRow("never answers") << false;
    }

    // Holds the certificate question open past the reply time-out and checks that the time-out
    // neither ran during it nor lost time to it.
    void certificateQuestionHoldsTheReplyTimeout()
    {
        QFETCH(bool, answers);
        // A one-second time-out for the reply to "USER".
        constexpr int timeoutMs = 1000;
        FakeFtpServer server;
        QString error;
        // OfferTls is a helper of the fake server; it fills in error on failure.
        QVERIFY2(server.OfferTls(&error), qPrintable(error));
        server.Listing = kFile + "a.txt\r\n";
        // When answers is true, the "331" comes half a time-out after "USER" reaches the server.
        server.On(QStringLiteral("USER"), [&](const QString&) {
            if (answers)
                server.Send("331 Please specify the password.\r\n", timeoutMs / 2);
        });
        EventRecorder rec;
        QElapsedTimer sinceUser;
        QElapsedTimer sinceAnswer;
        const auto logCommand = rec.Handler.CommandSent;
        // The time-out is short from "USER" until its reply: the greeting and the TLS upgrade
        // before it, and the rest of the login after it, go at the machine's pace.
        FTP_ActivityWatchDog* watchDog = nullptr;
        // The time-out is shortened when "USER" goes out and set back to the default when "PASS"
        // goes out.
        rec.Handler.CommandSent = [&](const QString& text, const QString& stage) {
            logCommand(text, stage);
            if (text.startsWith(QStringLiteral("> USER"))) {
                watchDog->SetReplyTimeout(timeoutMs);
                sinceUser.start();
            } else if (text.startsWith(QStringLiteral("> PASS"))) {
                watchDog->SetReplyTimeout(FTP_ActivityWatchDog::DefaultReplyTimeout);
            }
        };
        // The question opens right after "USER" went into the send buffer, and is answered just
        // before the second check of the time-out: what was left of the count then would be far
        // too short for the server's reply.
        int asked = 0;
        // The store path lambda is installed so the question is asked in this test.
        CertificateTrust::SetStorePath([] { return QString(); });
        // The prompt counts its calls and runs a local loop, as a modal dialog would, before
        // trusting the certificate.
        CertificateTrust::SetPrompt([&](const CertificateQuestion&) {
            ++asked;
            QEventLoop dialog;
            // Closes at 1.9 time-outs after "USER": opened 20 ms after "USER", the loop runs 1880
            // ms; std::max keeps the delay at 0 or more.
            QTimer::singleShot(int(std::max<qint64>(0, timeoutMs * 19 / 10 - sinceUser.elapsed())), &dialog, &QEventLoop::quit);
            dialog.exec();
            // In the "never answers" row the time-out must be counted from this moment on.
            sinceAnswer.start();
            return true;
        });
        // Restores the prompt and store path and forgets pins of this run, so other tests see no
        // trusted certificate.
        const auto restore = qScopeGuard([] {
            CertificateTrust::SetPrompt({});
            CertificateTrust::SetStorePath({});
            CertificateTrust::ForgetRunPins();
        });
        auto account = FakeAccount(server.Port());
        // FTPS, so the question arises before "USER" can actually reach the server.
        account->Protocol = FTP_Server::ProtocolFTPS;
        FTP_CommandSocket socket(&rec.Handler, account, -1);
        // The handler above needs the socket's watchdog.
        watchDog = socket.GetActivityWatchDog();
        socket.Connect();
        if (answers) {
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 20000), qPrintable(rec.Events.join('\n')));
            QVERIFY2(!rec.Has(QStringLiteral("CommandError")), qPrintable(rec.Events.join('\n')));
            QVERIFY(socket.IsConnected());
            QVERIFY(socket.IsEncrypted());
        } else {
            QVERIFY2(WaitFor(rec, QStringLiteral("ServiceDisconnected"), 20000), qPrintable(rec.Events.join('\n')));
            // A whole time-out must pass after the answer; a count that had kept running through
            // the question would have ended at once.
            QVERIFY2(sinceAnswer.elapsed() >= timeoutMs - 50, qPrintable(QString::number(sinceAnswer.elapsed())));
            QVERIFY(rec.Has(QStringLiteral("CommandError:421 ") + kErrors::kError_ReplyTimeout()));
        }
        // The question is asked exactly once in both rows.
        QCOMPARE(asked, 1);
        QVERIFY(server.Commands.contains(QStringLiteral("USER ann")));
    }

    // Without the account's fourth flag no keep-alive is sent while idle.
    void noKeepAliveUnlessStayConnected()
    {
        FakeFtpServer server;
        EventRecorder rec;
        // The same trailing 100 as in keepAlive, but the fourth FakeAccount argument is false.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString(), true, false), -1, 100);
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        QVERIFY(LetTimerRounds(100, 5));
        QVERIFY(server.Settle(socket));
        // Five idle rounds later only the login's "NOOP" has been sent.
        QCOMPARE(server.CountOf(QStringLiteral("NOOP")), 1);
    }

    // A listing ends as soon as its "226" has been read and its data connection has ended;
    // one that stays open ends after the longest wait. Whether the close timer waited that long
    // is read from its own count of ticks, which a busy machine delays as much as the timer.
    void closeTimer_data()
    {
        // Each row is how the listing's data connection ends, the least time the listing must take
        // and whether the close timer waited its longest wait.
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<bool>("waitsLongest");
        // Data closed, then "226": the listing can complete at once.
        QTest::newRow("closed, then 226") << int(FakeFtpServer::DataEnd::CloseThen226) << 0 << false;
        QTest::newRow("226, then closed") << int(FakeFtpServer::DataEnd::Send226ThenClose) << 250 << false;
        // The data connection never closes: only the close timer's longest wait ends the listing,
        // at least 2900 ms.
        QTest::newRow("226, stays open") << int(FakeFtpServer::DataEnd::Send226KeepOpen) << 2900 << true;
    }

    // Measures how long each kind of ending takes and what the close timer counted.
    void closeTimer()
    {
        QFETCH(int, end);
        QFETCH(int, atLeast);
        QFETCH(bool, waitsLongest);
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        server.ListEnd = FakeFtpServer::DataEnd(end);
        EventRecorder rec;
        QElapsedTimer timer;
        // Replaces the recorder's handler, logging the event itself and starting the timer when
        // the listing begins.
        rec.Handler.DirectoryListInitiated = [&] {
            rec.Events << QStringLiteral("DirectoryListInitiated");
            timer.start();
        };
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 30000), qPrintable(rec.Events.join('\n')));
        const qint64 took = timer.elapsed();
        QVERIFY2(took >= atLeast, qPrintable(QString::number(took)));
        // The close watchdog must still exist after the listing for its count to be read.
        QVERIFY(socket.DataSocketCloseWatchDog);
        const qint64 counted = socket.DataSocketCloseWatchDog->TotalTime;
        // Only the row whose data connection stays open reaches the longest wait.
        QVERIFY2((counted >= FTP_DataSocketCloseWatchDog::LongestWait) == waitsLongest, qPrintable(QString::number(counted)));
        QCOMPARE(rec.Items.size(), 1);
        // Nothing of that transfer finishes the next one.
        rec.Clear();
        // The next listing ends the plain way; a timer left over from the last one must not end it
        // early or twice.
        server.ListEnd = FakeFtpServer::DataEnd::CloseThen226;
        socket.ChangeDirectory(QStringLiteral("/x"));
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
        QCOMPARE(rec.Items.size(), 1);
    }

    // Each row is the command whose reply is replaced, that reply, events that must appear in
    // order, and commands that must never be sent.
    void errorReplies_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expectedEvents");
        QTest::addColumn<QStringList>("notSent");
        // A refused password ends the login at LOGIN-2; "FEAT" is never sent.
        QTest::newRow("530 to the password")
            << QStringLiteral("PASS") << QByteArray("530 Login incorrect.\r\n")
            << QStringList{QStringLiteral("ServiceLoginError:Login incorrect.|LOGIN-2|")} << QStringList{QStringLiteral("FEAT")};
        QTest::newRow("FEAT unknown") << QStringLiteral("FEAT") << QByteArray("500 Unknown command.\r\n")
                                      << QStringList{QStringLiteral("DirectoryListComplete")} << QStringList();
        QTest::newRow("SYST refused") << QStringLiteral("SYST") << QByteArray("502 Not implemented.\r\n")
                                      << QStringList{QStringLiteral("DirectoryListComplete")} << QStringList();
        // A "230" to "USER" means logged in already, so "PASS" is skipped.
        QTest::newRow("no password needed") << QStringLiteral("USER") << QByteArray("230 Welcome.\r\n")
                                            << QStringList{QStringLiteral("DirectoryListComplete")}
                                            << QStringList{QStringLiteral("PASS")};
        // No data connection: the listing ends without asking for a listing.
        QTest::newRow("PASV refused") << QStringLiteral("PASV") << QByteArray("425 No data connections.\r\n")
                                      << QStringList{QStringLiteral("CommandError:425 No data connections."),
                                                     QStringLiteral("DirectoryListComplete")}
                                      << QStringList{QStringLiteral("TYPE"), QStringLiteral("LIST")};
        // A refusal code the engine has no special case for still ends the listing.
        QTest::newRow("unlisted refusal of LIST") << QStringLiteral("LIST") << QByteArray("522 SSL connection failed.\r\n")
                                                  << QStringList{QStringLiteral("CommandError:522 SSL connection failed."),
                                                                 QStringLiteral("DirectoryListComplete")}
                                                  << QStringList();
    }

    // Runs a login where one command gets the row's reply and checks the events and the commands
    // sent.
    void errorReplies()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expectedEvents);
        QFETCH(QStringList, notSent);
        FakeFtpServer server;
        // Only the row's verb gets a scripted answer; the others keep the fake server's defaults.
        server.On(verb, [&](const QString&) { server.Send(answer); });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        // Waits for the last expected event, which comes after all the others.
        QVERIFY2(WaitFor(rec, expectedEvents.last()), qPrintable(rec.Events.join('\n')));
        QVERIFY(server.Settle(socket));
        // Each search starts where the previous one matched, so the events must appear in this
        // order.
        qsizetype from = 0;
        for (const QString& e : expectedEvents) {
            from = rec.IndexOf(e, from);
            QVERIFY2(from >= 0, qPrintable(e + QLatin1Char('\n') + rec.Events.join('\n')));
        }
        // Every command of notSent must be absent from what the server received.
        for (const QString& v : notSent)
            QCOMPARE(server.CountOf(v), 0);
        QVERIFY(!rec.Has(QStringLiteral("SocketError")));
        // A login error may only appear in the row that expects one.
        if (!expectedEvents.last().startsWith(QStringLiteral("ServiceLoginError")))
            QVERIFY(!rec.Has(QStringLiteral("ServiceLoginError")));
    }

    // A refused change of folder keeps the folder and lists it again.
    void refusedChangeOfFolder()
    {
        // A failed "CWD" must leave the current folder as it was and show its listing again.
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        // From now on every "CWD" is refused.
        server.On(QStringLiteral("CWD"), [&](const QString&) { server.Send("550 Failed to change directory.\r\n"); });
        rec.Clear();
        socket.ChangeDirectory(QStringLiteral("/nope"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // After the error, the listing of the unchanged folder follows.
        QCOMPARE(rec.Milestones(), (QStringList{QStringLiteral("CommandError:550 Failed to change directory."),
                                                QStringLiteral("DirectoryListInitiated"),
                                                QStringLiteral("DirectoryListItem:a.txt"),
                                                QStringLiteral("DirectoryListComplete")}));
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/"));
        // No "PWD" after the refused "CWD": the folder is known to be unchanged.
        QCOMPARE(server.Commands.mid(server.Commands.size() - 4),
                 (QStringList{QStringLiteral("CWD /nope"), QStringLiteral("PASV"), QStringLiteral("TYPE A"),
                              QStringLiteral("LIST -al")}));
    }

    // The data connection goes where the control connection went, whatever host "227" names.
    void passiveReplyNamingAnotherHost()
    {
        // The "227" names a host other than the one the control connection went to.
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // PassiveHost is the host part of the fake server's "227" reply.
        server.PassiveHost = "10,0,0,5";
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), QStringList{QStringLiteral("a.txt")});
        // The data socket's Address is the control connection's host, not the one the reply names.
        QCOMPARE(socket.GetDataSocket()->Address, QStringLiteral("127.0.0.1"));
    }

    // A "227" without parentheses around its numbers is still read.
    void passiveWithoutParentheses()
    {
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // A listener of the test's own plays the server's data side.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> data;
        // Keeps the data connection the engine opened; the QPointer becomes null if that socket is
        // deleted.
        QObject::connect(&listener, &QTcpServer::newConnection, [&] { data = listener.nextPendingConnection(); });
        server.On(QStringLiteral("PASV"), [&](const QString&) {
            // The port goes out as two numbers: 50000 becomes 195 and 80, since 195 × 256 + 80 =
            // 50000.
            const quint16 port = listener.serverPort();
            server.Send("227 Entering Passive Mode 127,0,0,1," + QByteArray::number(port / 256) + ','
                        + QByteArray::number(port % 256) + "\r\n");
        });
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            server.Send("150 Here.\r\n");
            // Writes the listing 100 ms after "150", closes the data connection, then sends "226"
            // 50 ms later.
            QTimer::singleShot(100, [&] {
                QVERIFY(data);
                data->write(kFile + "a.txt\r\n");
                data->disconnectFromHost();
                server.Send("226 Done.\r\n", 50);
            });
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), QStringList{QStringLiteral("a.txt")});
    }

    // A "229" in its own form names the port on the host the control connection went to: the
    // data connection goes there as after a "227".
    void extendedPassiveReply()
    {
        // The same set-up as above, with a "229" naming only the port between "|||" and "|".
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> data;
        QObject::connect(&listener, &QTcpServer::newConnection, [&] { data = listener.nextPendingConnection(); });
        server.On(QStringLiteral("PASV"), [&](const QString&) {
            // No host in the reply: the data connection must go to the control connection's host.
            server.Send("229 Entering Extended Passive Mode (|||" + QByteArray::number(listener.serverPort()) + "|)\r\n");
        });
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            server.Send("150 Here.\r\n");
            QTimer::singleShot(100, [&] {
                QVERIFY(data);
                data->write(kFile + "a.txt\r\n");
                data->disconnectFromHost();
                server.Send("226 Done.\r\n", 50);
            });
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), QStringList{QStringLiteral("a.txt")});
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }

    // A "227" without any numbers leaves no address to connect to.
    void unreadablePassiveReply()
    {
        FakeFtpServer server;
        // The reply carries no host and no port.
        server.On(QStringLiteral("PASV"), [&](const QString&) { server.Send("227 Entering Passive Mode.\r\n"); });
        // Should "LIST" be sent anyway, the server refuses it.
        server.On(QStringLiteral("LIST"), [&](const QString&) { server.Send("425 Use PORT or PASV first.\r\n"); });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        // The unreadable "227" is reported as a 425 error carrying the reply's own text.
        QVERIFY(rec.Has(QStringLiteral("CommandError:425 227 Entering Passive Mode.")));
        // No transfer error: the problem is reported only once, as a command error.
        QVERIFY(!rec.Has(QStringLiteral("DataTransferError")));
    }

    // A data connection that cannot be made ends its listing as soon as the command is out,
    // whether the server answers it later or never; a late answer changes nothing.
    void dataConnectionNotMade_data()
    {
        // Each row is what the server sends after "150" in reply to "LIST", if anything.
        QTest::addColumn<QByteArray>("answer"); // the server's answer to "LIST"
        QTest::newRow("never answered") << QByteArray();
        QTest::newRow("425 later") << QByteArray("425 Failed to establish connection.\r\n");
    }

    // Points the engine's data connection at a port nobody listens on.
    void dataConnectionNotMade()
    {
        QFETCH(QByteArray, answer);
        // ClosedPort is a test helper; 0 means it found no such port.
        const quint16 closed = ClosedPort();
        QVERIFY(closed != 0);
        FakeFtpServer server;
        // The same two-number split as in passiveWithoutParentheses.
        server.On(QStringLiteral("PASV"), [&](const QString&) {
            server.Send("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(closed / 256) + ','
                        + QByteArray::number(closed % 256) + ").\r\n");
        });
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            server.Send("150 Here comes the directory listing.\r\n");
            // For the second row the "425" comes right after the "150".
            if (!answer.isEmpty())
                server.Send(answer);
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QVERIFY2(rec.Has(QStringLiteral("CommandError:426 ") + kErrors::kError_DataConnectionNotMade()),
                 qPrintable(rec.Events.join('\n')));
        // The late answer must have been read before counting, or it could still add an error.
        if (!answer.isEmpty())
            QVERIFY(WaitAtRest(socket));
        // One error and one completion: the late "425" adds nothing.
        QCOMPARE(rec.Count(QStringLiteral("CommandError")), 1);
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListComplete")), 1);
        // A failed data connection does not cost the control connection.
        QVERIFY(socket.IsConnected());
    }

    // In active mode the engine tells the server where to connect with "PORT"; three listings
    // check this each time.
    void activeMode()
    {
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        EventRecorder rec;
        // The third FakeAccount argument false selects "PORT" instead of "PASV" in this test.
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString(), false), -1);
        socket.Connect();
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
            QCOMPARE(rec.Items.size(), 1);
            // The last "PORT" belongs to the listing just completed.
            const QString port = server.Commands.filter(QRegularExpression(QStringLiteral("^PORT "))).last();
            const QStringList n = port.mid(5).split(QLatin1Char(','));
            QCOMPARE(n.size(), 6);
            QCOMPARE(n.mid(0, 4).join(QLatin1Char('.')), QStringLiteral("127.0.0.1"));
            // A port the system chose: one of its ephemeral range.
            const int number = n[4].toInt() * 256 + n[5].toInt();
            // Linux keeps the range as two numbers; an unreadable file gives one empty item, so
            // the size check fails.
            const QList<QByteArray> range = ReadProcFile("/proc/sys/net/ipv4/ip_local_port_range").simplified().split(' ');
            QCOMPARE(range.size(), 2);
            QVERIFY2(number >= range[0].toInt() && number <= range[1].toInt(), qPrintable(port));
            rec.Clear();
            // Each round changes to a new folder, which starts the next listing checked at the top
            // of the loop.
            socket.ChangeDirectory(QStringLiteral("/d%1").arg(i));
        }
    }

    // In active mode only the server may connect: another party that connects first, from
    // another local address, is refused and logged, and the listing is the server's.
    void activeModeTakesOnlyTheServer_data()
    {
        // Each row is the local address another party connects from before the server, or empty
        // for none.
        QTest::addColumn<QString>("other"); // where another party connects from first (empty: none)
        QTest::newRow("the server alone") << QString();
        QTest::newRow("another local address first") << QStringLiteral("127.0.0.2");
    }

    // Lets another party connect to the engine's active-mode port first and checks that only the
    // server's listing counts.
    void activeModeTakesOnlyTheServer()
    {
        QFETCH(QString, other);
        FakeFtpServer server;
        server.Listing = kFile + "a.txt\r\n";
        // The other party's socket; what it writes would show up as an entry if it were accepted.
        QTcpSocket intruder;
        bool refused = false;
        // As soon as it is connected it writes a listing line of its own.
        QObject::connect(&intruder, &QTcpSocket::connected, &intruder, [&] { intruder.write(kFile + "injected.txt\r\n"); });
        // The server connects once the other party's connection has been dealt with.
        QObject::connect(&intruder, &QTcpSocket::disconnected, &server, [&] {
            refused = true;
            server.SendListing();
        });
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            if (other.isEmpty()) {
                server.SendListing();
                return;
            }
            // The other party needs a local address distinct from the server's; if binding fails
            // the server's 425 makes the error count below fail.
            if (!intruder.bind(QHostAddress(other))) {
                server.Send("425 The test could not bind.\r\n");
                return;
            }
            // ActiveHost and ActivePort hold what the engine announced with "PORT".
            intruder.connectToHost(QHostAddress(server.ActiveHost), server.ActivePort);
        });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QString(), false), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), QStringList{QStringLiteral("a.txt")});
        QCOMPARE(rec.Count(QStringLiteral("CommandError")), 0);
        // The refusal happened only in the row where another party connected.
        QCOMPARE(refused, !other.isEmpty());
        // The refused connection is logged once, with the other party's address in its text.
        if (!other.isEmpty())
            QCOMPARE(rec.Events.filter(QStringLiteral("DataTransferResponse:")).filter(other).size(), 1);
    }
};

// Runs the test class with a non-GUI application object; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(FTP_CommandSocketTest)
#include "tst_FTP_CommandSocket.moc"
