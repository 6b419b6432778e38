// The SFTP engine against the sshd fixture: listings by password and by key file, folder names
// that need encoding, failures that must end in an error and never hang, host-key checks, and
// requests that are superseded or whose owner goes away while they run.
// The ThreadSanitizer command is at the top of tst_SFTP_SendCommand.cpp.

#include "SftpEventLog.h"

#include "app/KnownHosts.h"
#include "app/Main.h"
#include "model/FTP_DirectoryItemParser.h"
#include "model/FTP_Server.h"
#include "sftp/SFTP_SendCommand.h"
#include "sftp/SFTP_Socket.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// Reads one setting of the sshd_sftp fixture. initTestCase treats empty host or home values as a
// fixture that is not running.
QString Value(const char* key)
{
    return ServerValue(QStringLiteral("sshd_sftp"), QString::fromLatin1(key));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing known-hosts file compares
    // equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncates first, and succeeds only if every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The fixture's host key as a raw blob.
QByteArray FixtureHostKey()
{
    // The public key file holds "type base64 comment"; field 1 is decoded. A missing field yields
    // an empty blob.
    return QByteArray::fromBase64(ReadAll(Value("HOST_KEY_PUB")).split(' ').value(1));
}

// Answers host-key questions as scripted and remembers them.
struct ScriptedPrompt
{
    // The value returned to the engine: true accepts the key.
    bool Answer = true;
    // A delay before answering, spent in qWait so events keep being processed while the prompt is
    // open.
    int WaitMs = 0;
    // One "host port type fingerprint" entry per question, in the order asked.
    QStringList Questions;

    // The callback captures this, so the prompt must outlive every request that uses it. Each test
    // keeps it on the stack until WaitForAllRequests returns.
    SFTP_Socket::HostKeyQuestion Bind()
    {
        return [this](const QString& host, quint16 port, const QString& type, const QString& fingerprint) {
            Questions.append(host + QLatin1Char(' ') + QString::number(port) + QLatin1Char(' ') + type
                             + QLatin1Char(' ') + fingerprint);
            if (WaitMs > 0)
                QTest::qWait(WaitMs);
            return Answer;
        };
    }
};

// Stored as int in data columns and cast back with Login(login).
enum Login { PasswordLogin, KeyFileLogin };

} // namespace

class tst_SFTP_Integration : public QObject
{
    Q_OBJECT

private:
    QString Host, User, Password, Home;
    qint64 Port = 0;
    QString KnownHostsFile;
    QString NamesRoot;
    // Turns listing lines into items for CheckListing.
    FTP_DirectoryItemParser Parser;

    // A fresh account each call. Its Name reappears in the ServiceConnected event that
    // CheckListing expects.
    FTP_ServerPtr Account() const
    {
        auto server = std::make_shared<FTP_Server>();
        server->Name = QStringLiteral("Fixture SFTP");
        server->Address = Host;
        server->Port = Port;
        server->UserID = User;
        server->Password = Password;
        server->Protocol = FTP_Server::ProtocolSFTP;
        return server;
    }

    // The socket as the window prepares it for one folder ("/abs/path" or "" for the root).
    void Prepare(SftpOwner& owner, const QString& folder, Login login = PasswordLogin,
                 const QString& host = QString(), qint64 port = 0) const
    {
        // Folder "/home/u/" with host "h" becomes CurrentPath "h/home/u/". An empty folder gives
        // "h/". Leading and trailing slashes are stripped so exactly one slash separates host and
        // path and one ends it.
        SFTP_Socket& s = *owner.Socket;
        QString path = folder;
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        QString location = (host.isEmpty() ? Host : host) + QLatin1Char('/') + path;
        while (location.endsWith(QLatin1Char('/')))
            location.chop(1);
        s.CurrentPath = location + QLatin1Char('/');
        // A port of 0 means the fixture's port.
        s.OptionPort = port ? port : Port;
        s.OptionURL = SFTP_Socket::URLFor(s.CurrentPath, s.OptionPort);
        s.OptionUsername = User;
        // Only one credential is set, so a key-file login cannot fall back to the password.
        s.OptionPassword = login == PasswordLogin ? Password : QString();
        s.OptionSSHPrivateKeyfile = login == KeyFileLogin ? Value("CLIENT_KEY") : QString();
    }

    // Until the request has handed over its last message.
    QStringList Run(SftpOwner& owner)
    {
        owner.Start(Account());
        // On time-out a single "timed out" entry is returned. It fails both CheckListing and every
        // Kinds comparison, and the test reports the failure instead of hanging.
        if (!WaitForAllRequests(90000))
            return {QStringLiteral("timed out")};
        return *owner.Events;
    }

    // Copying the fixture's known-hosts entries makes the engine trust the key without calling the
    // prompt.
    void TrustFixtureHostKey() { QVERIFY(WriteAll(KnownHostsFile, ReadAll(Value("KNOWN_HOSTS")))); }

    // Checks the order of a successful listing's events and returns its parsed entries.
    QList<FTP_DirectoryItemPtr> CheckListing(const QStringList& events, const SFTP_Socket& socket)
    {
        QList<FTP_DirectoryItemPtr> items;
        // Every successful listing starts with these five events in this order.
        const QStringList head{QStringLiteral("CommandSent|") + socket.OptionURL + QStringLiteral("|Connection"),
                               QStringLiteral("ServiceConnected|Fixture SFTP"),
                               QStringLiteral("CurrentPathUpdated|") + socket.CurrentPath,
                               QStringLiteral("ServiceReady"), QStringLiteral("DirectoryListInitiated")};
        // A listing with no entries or no final DirectoryListComplete fails here; the full log is
        // printed so the failure can be diagnosed.
        if (events.mid(0, head.size()) != head || events.size() < head.size() + 1
            || events.last() != QLatin1String("DirectoryListComplete")) {
            qWarning().noquote() << events.join(QLatin1Char('\n'));
            return {};
        }
        // Entries arrive as pairs: the raw response line, then the item. With 5 head events, 2
        // pairs and the completion (10 events), i takes 5 and 7 and stops at 9, so the completion
        // is never paired. A stray extra event pairs with the completion and fails the prefix
        // check.
        for (qsizetype i = head.size(); i + 1 < events.size(); i += 2) {
            const QString response = events[i];
            const QString item = events[i + 1];
            // 21 and 18 are the lengths of the two prefixes. The raw response must equal the item
            // line plus CRLF.
            if (!response.startsWith(QLatin1String("DataTransferResponse|")) || !item.startsWith(QLatin1String("DirectoryListItem|"))
                || response.mid(21) != item.mid(18) + QLatin1String("\r\n")) {
                qWarning().noquote() << "out of order:" << response << item;
                return {};
            }
            // An empty list from any failure makes the caller's non-empty check fail.
            FTP_DirectoryItemPtr entry = Parser.Parse(item.mid(18));
            if (!entry || entry->Name.isEmpty()) {
                qWarning().noquote() << "does not parse:" << item;
                return {};
            }
            items.append(entry);
        }
        return items;
    }

    // Returns the first match or null. Callers verify the result before dereferencing it.
    static FTP_DirectoryItemPtr Find(const QList<FTP_DirectoryItemPtr>& items, const QString& name)
    {
        for (const auto& item : items)
            if (item->Name == name)
                return item;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Host = Value("HOST");
        Port = Value("PORT").toLongLong();
        User = Value("USER");
        Password = Value("PASSWORD");
        Home = Value("HOME");
        // Empty settings mean the fixture is not running; every later test needs them.
        QVERIFY2(!Host.isEmpty() && Port > 0 && !Home.isEmpty(), "the sshd_sftp fixture is not running");
        // The app's folders must exist before the known-hosts path is asked for.
        App().Prefs_CreateFolders();
        KnownHostsFile = App().GetFolderItem_KnownHosts();
        QVERIFY(!KnownHostsFile.isEmpty());

        // Folders whose names need encoding, each with one file that names it.
        NamesRoot = Value("LOCAL_ROOT") + QStringLiteral("/sftp names ") + QString::number(QCoreApplication::applicationPid());
        const QStringList names{QStringLiteral("with space"), QStringLiteral("hash#tag"), QStringLiteral("100%"),
                                QStringLiteral("%41"), QStringLiteral("why?"), QStringLiteral("Grüße ✓ ñ"),
                                QStringLiteral("a b#c%d?é/inner ?#")};
        QDir root;
        for (const QString& name : names) {
            QVERIFY(root.mkpath(NamesRoot + QLatin1Char('/') + name));
            QVERIFY(WriteAll(NamesRoot + QLatin1Char('/') + name + QStringLiteral("/marker.txt"), "x\n"));
        }
        // Created as root: the server's user must be able to read them.
        const QFileDevice::Permissions dirMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(NamesRoot, dirMode);
        for (const QString& name : names) {
            QString path = NamesRoot;
            // Each level of a nested name gets the mode, not only the innermost folder.
            for (const QString& part : name.split(QLatin1Char('/'))) {
                path += QLatin1Char('/') + part;
                QFile::setPermissions(path, dirMode);
            }
            QFile::setPermissions(path + QStringLiteral("/marker.txt"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
    }

    void cleanupTestCase()
    {
        if (!NamesRoot.isEmpty())
            QDir(NamesRoot).removeRecursively();
        // Lets workers left over from any test finish before the process ends.
        QVERIFY(WaitForAllRequests());
    }

    // Each test starts with no trusted host key unless it writes one.
    void init() { QFile::remove(KnownHostsFile); }

    void listsTheUsersFolder_data()
    {
        QTest::addColumn<int>("login");
        QTest::newRow("password") << int(PasswordLogin);
        QTest::newRow("key file") << int(KeyFileLogin);
    }

    void listsTheUsersFolder()
    {
        QFETCH(int, login);
        TrustFixtureHostKey();
        ScriptedPrompt prompt;
        SftpOwner owner;
        Prepare(owner, Home, Login(login));
        owner.Socket->HostKeyPrompt = prompt.Bind();
        const QStringList events = Run(owner);
        const QList<FTP_DirectoryItemPtr> items = CheckListing(events, *owner.Socket);
        QVERIFY(!items.isEmpty());
        // The key was trusted beforehand, so the prompt must never run.
        QVERIFY(prompt.Questions.isEmpty());

        for (const char* name : {"readme.txt", "data.bin", "name with spaces.txt", "empty.txt", "folder"})
            QVERIFY2(Find(items, QString::fromUtf8(name)), name);
        QVERIFY2(Find(items, QStringLiteral("Grüße ✓.txt")), "UTF-8 names arrive decoded");
        QCOMPARE(Find(items, QStringLiteral("data.bin"))->Size, quint64(262144));
        QVERIFY(Find(items, QStringLiteral("folder"))->Folder);
        QVERIFY(!Find(items, QStringLiteral("readme.txt"))->Folder);
        // No event, including the sent command, may carry the password.
        QVERIFY(!events.join(QLatin1Char('\n')).contains(Password));
    }

    void listsFoldersWithSpecialNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"with space", "hash#tag", "100%", "%41", "why?", "Grüße ✓ ñ", "a b#c%d?é/inner ?#"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void listsFoldersWithSpecialNames()
    {
        QFETCH(QString, name);
        TrustFixtureHostKey();
        SftpOwner owner;
        Prepare(owner, NamesRoot + QLatin1Char('/') + name);
        const QStringList events = Run(owner);
        const QList<FTP_DirectoryItemPtr> items = CheckListing(events, *owner.Socket);
        QVERIFY2(Find(items, QStringLiteral("marker.txt")), qPrintable(events.join(QLatin1Char('\n'))));
        // The reported path is the plain, unencoded folder name.
        QVERIFY(events.contains(QStringLiteral("CurrentPathUpdated|") + Host + NamesRoot + QLatin1Char('/') + name + QLatin1Char('/')));
    }

    void failuresEndInOneError_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("portKind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << QString() << 0 << "not the password" << "Authentication failure";
        QTest::newRow("unknown host") << "quobra-no-such-host.invalid" << 0 << QString() << "Could not resolve host";
        QTest::newRow("closed port") << QString() << 1 << QString() << "Connection refused";
        QTest::newRow("server that never speaks") << QString() << 2 << QString() << "timed out";
    }

    void failuresEndInOneError()
    {
        QFETCH(QString, host);
        QFETCH(int, portKind);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        TrustFixtureHostKey();
        // portKind 1 frees a port by listening and then closing it, so connections are refused.
        // portKind 2 keeps listening but never accepts or speaks.
        QTcpServer silent;
        qint64 port = Port;
        if (portKind > 0) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            if (portKind == 1)
                silent.close();
        }
        SftpOwner owner;
        Prepare(owner, Home, PasswordLogin, host, port);
        if (!password.isEmpty())
            owner.Socket->OptionPassword = password;
        // Three seconds, so an unanswered connection ends well within the 30-second bound checked
        // below.
        owner.Socket->OptionConnectTimeout = 3;
        QElapsedTimer clock;
        clock.start();
        const QStringList events = Run(owner);
        QVERIFY2(clock.elapsed() < 30000, "the request must end on its own time-out");
        // Each failure must give exactly the sent command and one error, with no connect or
        // listing events.
        QCOMPARE(Kinds(events), (QStringList{"CommandSent", "CommandError"}));
        QCOMPARE(events[0], QStringLiteral("CommandSent|") + owner.Socket->OptionURL + QStringLiteral("|Connection"));
        QVERIFY2(events[1].contains(expected), qPrintable(events[1]));
        // The error text has no carriage returns.
        QVERIFY(!events[1].contains(QLatin1Char('\r')));
        // A server that could not be reached is named as for FTP: host and port, then libcurl's log.
        if (!host.isEmpty() || portKind == 1) {
            const QString reached = QStringLiteral("CommandError|An error occurred while connecting to '%1' (port %2). The "
                                                   "server could not be found or is not responding.\n\n")
                                        .arg(host.isEmpty() ? Host : host)
                                        .arg(port);
            QVERIFY2(events[1].startsWith(reached), qPrintable(events[1]));
        } else {
            QVERIFY2(!events[1].contains(QLatin1String("The server could not be found")), qPrintable(events[1]));
        }
        if (!password.isEmpty())
            QVERIFY(!events[1].contains(password));
    }

    void unknownHostKeyIsAskedOnceAndStored()
    {
        ScriptedPrompt prompt;
        // The same prompt serves both rounds. It must still hold a single question afterwards,
        // because the first round's accepted key is stored and the second round must not ask
        // again.
        for (int round = 0; round < 2; ++round) {
            SftpOwner owner;
            Prepare(owner, Home);
            owner.Socket->HostKeyPrompt = prompt.Bind();
            QVERIFY(!CheckListing(Run(owner), *owner.Socket).isEmpty());
            QCOMPARE(prompt.Questions,
                     QStringList{Host + QLatin1Char(' ') + QString::number(Port) + QStringLiteral(" ssh-ed25519 SHA256:")
                                 + Value("HOST_KEY_SHA256")});
        }
        KnownHosts store(KnownHostsFile);
        QVERIFY(store.Load());
        // The stored entry must be the fixture's exact key blob.
        QCOMPARE(store.Lookup(Host, quint16(Port), QStringLiteral("ssh-ed25519")), FixtureHostKey());
    }

    void slowAnswerStillConnects()
    {
        // The user takes longer than the connect time-out to accept the key.
        ScriptedPrompt prompt;
        // 3.5 seconds is longer than the 2-second connect time-out set below. The listing must
        // still succeed, so time spent in the prompt cannot count against that time-out.
        prompt.WaitMs = 3500;
        SftpOwner owner;
        Prepare(owner, Home);
        owner.Socket->OptionConnectTimeout = 2;
        owner.Socket->HostKeyPrompt = prompt.Bind();
        QVERIFY(!CheckListing(Run(owner), *owner.Socket).isEmpty());
        QCOMPARE(prompt.Questions.size(), 1);
    }

    void refusedHostKeysSendNothing_data()
    {
        QTest::addColumn<bool>("changedKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown key declined") << false << "is unknown and was not accepted";
        QTest::newRow("changed key") << true << "is not the key kept in Known Hosts; the connection was refused";
    }

    void refusedHostKeysSendNothing()
    {
        QFETCH(bool, changedKey);
        QFETCH(QString, expected);
        const QByteArray otherKey = QByteArray("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19) + QByteArray(32, '\x42');
        // Stores a key for the fixture's host and port that is not the fixture's own key.
        const QByteArray stored = "[" + Host.toLatin1() + "]:" + QByteArray::number(Port) + " ssh-ed25519 " + otherKey.toBase64() + "\n";
        if (changedKey)
            QVERIFY(WriteAll(KnownHostsFile, stored));
        ScriptedPrompt prompt;
        prompt.Answer = false;
        SftpOwner owner;
        Prepare(owner, Home);
        owner.Socket->HostKeyPrompt = prompt.Bind();
        const QStringList events = Run(owner);
        QCOMPARE(Kinds(events), (QStringList{"CommandSent", "CommandError"}));
        QVERIFY2(events[1].contains(expected), qPrintable(events[1]));
        QVERIFY2(events[1].contains(QStringLiteral("SHA256:") + Value("HOST_KEY_SHA256")), qPrintable(events[1]));
        // Refused before the login: no authentication was tried.
        QVERIFY2(!events[1].contains(QLatin1String("uthentication")), qPrintable(events[1]));
        // An unknown key is asked about once; a changed key is refused without asking.
        QCOMPARE(prompt.Questions.size(), changedKey ? 0 : 1);
        // A declined key leaves nothing written, and a changed key leaves the stored line
        // untouched.
        QCOMPARE(ReadAll(KnownHostsFile), changedKey ? stored : QByteArray());
    }

    void newerRequestSupersedesTheRunningOne()
    {
        TrustFixtureHostKey();
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SftpOwner owner;
        // The first request hangs on a server that never answers ...
        Prepare(owner, Home, PasswordLogin, QString(), silent.serverPort());
        owner.Socket->OptionConnectTimeout = 3;
        owner.Start(Account());
        // ... the second, on the same socket, lists another folder at once.
        Prepare(owner, Home + QStringLiteral("/folder"));
        owner.Start(Account());
        QVERIFY(QTest::qWaitFor([&] { return owner.Events->contains(QStringLiteral("DirectoryListComplete")); }, 60000));
        QVERIFY(WaitForAllRequests());
        const QList<FTP_DirectoryItemPtr> items = CheckListing(*owner.Events, *owner.Socket);
        QVERIFY(Find(items, QStringLiteral("nested.txt")));
        // The superseded request must not surface its time-out as an error.
        QVERIFY(!owner.Events->join(QLatin1Char('\n')).contains(QLatin1String("CommandError")));

        // Two listings started together: only the newer one reaches the window.
        owner.Events->clear();
        Prepare(owner, Home);
        owner.Start(Account());
        Prepare(owner, Home + QStringLiteral("/folder/sub"));
        owner.Start(Account());
        QVERIFY(WaitForAllRequests());
        // CheckListing reads the socket's latest settings, so only the newer listing's head events
        // can match.
        QVERIFY(Find(CheckListing(*owner.Events, *owner.Socket), QStringLiteral("deeper.txt")));
        QCOMPARE(owner.Events->count(QStringLiteral("DirectoryListComplete")), 1);
    }

    void requestOutlivesTheDisconnect()
    {
        TrustFixtureHostKey();
        SftpOwner owner;
        Prepare(owner, Home);
        // A copy taken before the start. It keeps the URL and path CheckListing needs after the
        // owner drops its socket.
        const SFTP_Socket prepared = *owner.Socket;
        owner.Start(Account());
        // The listing must still complete after the owner releases its pointer.
        owner.Socket.reset(); // the window drops its session
        QVERIFY(WaitForAllRequests());
        QVERIFY(!CheckListing(*owner.Events, prepared).isEmpty());
    }

    void closedOwnerGetsNoEvents()
    {
        TrustFixtureHostKey();
        // Closed right after the start, before any message.
        auto owner = std::make_unique<SftpOwner>();
        Prepare(*owner, Home);
        const auto events = owner->Events;
        owner->Start(Account());
        owner.reset();
        QVERIFY(WaitForAllRequests());
        // Destroyed right after Start, the owner must receive no events at all, not even
        // CommandSent.
        QVERIFY2(events->isEmpty(), qPrintable(events->join(QLatin1Char('\n'))));

        // Closed by its own handler in the middle of the listing.
        owner = std::make_unique<SftpOwner>();
        Prepare(*owner, Home);
        const auto events2 = owner->Events;
        // Replaces the logging callback. It logs the first entry, then drops the handler from
        // inside its own call. The captured reference stays valid because owner lives until the
        // test ends.
        owner->Handler->DirectoryListItem = [&owner, events2](const QString& line) {
            events2->append(QStringLiteral("DirectoryListItem|") + line);
            owner->Handler.reset();
        };
        owner->Start(Account());
        QVERIFY(WaitForAllRequests());
        // Seven events: the five head events, one DataTransferResponse and the first
        // DirectoryListItem.
        QCOMPARE(events2->count(), 7); // up to the first line, then nothing
        QVERIFY(events2->last().startsWith(QLatin1String("DirectoryListItem|")));
    }

    void closedOwnerIsNotAskedAboutKeys()
    {
        ScriptedPrompt prompt;
        auto owner = std::make_unique<SftpOwner>();
        Prepare(*owner, Home);
        owner->Socket->HostKeyPrompt = prompt.Bind();
        const auto events = owner->Events;
        owner->Start(Account());
        owner.reset();
        QVERIFY(WaitForAllRequests());
        QVERIFY(events->isEmpty());
        QVERIFY(prompt.Questions.isEmpty());
        // No key may be stored for an owner that is gone; a missing or empty file both pass.
        QVERIFY(!QFile::exists(KnownHostsFile) || ReadAll(KnownHostsFile).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_SFTP_Integration)
#include "tst_SFTP_Integration.moc"
