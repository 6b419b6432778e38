// Listings that fail, as the window shows them: an FTPES server (the ticket-less server, run
// privately and scripted to fail) that cuts a listing midway or sends all of it without its TLS
// close alert, or presents another certificate on the data connection than on the control
// connection; a plain FTP server (scripted in the test) that resets the data connection
// midway, goes away (control connection and all) halfway through the listing, refuses "PASV", or
// names a passive port no one listens on; and SFTP listings cut short, both as the SFTP engine's
// events fed to the window and as a real sshd session killed in the middle of a large listing.
// Whether the failed listing is the login's or that of a folder opened later, none of its rows
// is shown after the alert: the pane goes back to the folder it showed before, or (at login, or
// with the connection gone) shows nothing and says that the listing failed; the path bar and the
// status row say the same as the rows. The screenshots are kept under the build folder.
#include "ftp/AtRest.h"
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"
#include "ftp/ScriptedFtpesServer.h"

#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_Socket.h"
#include "texts/kErrors.h"
#include "ui/WindowFixture.h"
#include "ui/navbar/cNavBar.h"

#include <QDir>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using namespace quobra;
using namespace quobra::test;

namespace {

constexpr int kWaitMs = 30000;
constexpr int kListed = 15;

// The files of the folder "big" whose listing fails.
QStringList ListedNames()
{
    QStringList names;
    for (int i = 1; i <= kListed; ++i)
        names << QStringLiteral("file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// The faults of the FTPES server; the others are the plain FTP server's.
bool IsFtpes(const QString& fault)
{
    return fault == u"cut" || fault == u"unended" || fault == u"certificate";
}

const QString kSftp = QStringLiteral("sshd_sftp");
// Enough files that their listing takes many packets, and far more bytes than the relay below
// lets through.
constexpr int kManyFiles = 20000;
constexpr qint64 kPassedBytes = 256 * 1024;

// A listing line as an SFTP server sends it.
QString SftpLine(const QString& name)
{
    return (name == u"big" ? QStringLiteral("drwxr-xr-x") : QStringLiteral("-rw-r--r--"))
         + QStringLiteral("    1 ann      ann             1 Jan  2 03:04 ") + name;
}

// The test's own relay to the SSH server: each connection it takes goes on to the server, both
// ways. Armed, it lets only the first bytes that the server sends on its next connection through
// (limit) and nothing after them, so that a listing stalls with its first part delivered and
// cannot end. When the server's side closes, the client's side is cut at once.
class Relay : public QObject
{
public:
    explicit Relay(quint16 target)
        : Target(target)
    {
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = Server.nextPendingConnection())
                Pass(client);
        });
    }

    bool Listen() { return Server.listen(QHostAddress::LocalHost); }
    quint16 Port() const { return Server.serverPort(); }
    void Arm(qint64 limit) { Limit = limit; }

    // The port of the held connection's side towards the server; 0 until one is held.
    quint16 HeldPort = 0;

private:
    void Pass(QTcpSocket* client)
    {
        auto* server = new QTcpSocket(client);
        const qint64 limit = std::exchange(Limit, -1);
        auto passed = std::make_shared<qint64>(0);
        connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
        connect(server, &QTcpSocket::readyRead, client, [this, client, server, limit, passed] {
            QByteArray bytes = server->readAll();
            if (limit >= 0 && *passed + bytes.size() > limit) {
                bytes.truncate(std::max<qint64>(0, limit - *passed));
                HeldPort = server->localPort();
            }
            *passed += bytes.size();
            client->write(bytes);
        });
        connect(server, &QTcpSocket::disconnected, client, [client] { client->abort(); });
        connect(client, &QTcpSocket::disconnected, server, [server] { server->abort(); });
        server->connectToHost(QHostAddress::LocalHost, Target);
    }

    QTcpServer Server;
    quint16 Target;
    qint64 Limit = -1;
};

// The path bar, the rows and the status row tell of the same folder: the one whose listing
// failed, empty and said to be unlisted, or the one shown before, whole and idle.
void ShowsOneFolder(Dlg_Main* window, const QString& path, bool failedOne, const QStringList& before)
{
    QCOMPARE(window->CurrentPath, path);
    QCOMPARE(window->NavBar->State().CrumbPath, path);
    if (failedOne) {
        QCOMPARE(RemoteRowNames(window), QStringList());
        QCOMPARE(window->StatusText(), QStringLiteral("The folder could not be listed."));
        QCOMPARE(window->ST_Items->text(), QString());
    } else {
        QCOMPARE(RemoteRowNames(window), before);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QCOMPARE(window->ST_Items->text(), QStringLiteral("2 items"));
    }
}

// The parent of a process; 0 when it cannot be read.
pid_t ParentOf(pid_t pid)
{
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // After "pid (name) ": the state, then the parent.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : 0;
}

// The processes of the fixture's sshd that serve the connection coming from port "from": those
// under its listening process that hold the connection's socket.
QList<pid_t> ServingProcesses(quint16 from)
{
    const uint port = ServerValue(kSftp, QStringLiteral("PORT")).toUInt();
    // The socket whose local end is the server's port and whose remote end is "from".
    QByteArray socket;
    for (const QByteArray& line : ReadFile(QStringLiteral("/proc/net/tcp")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields.at(1).split(':').value(1).toUInt(nullptr, 16) == port
            && fields.at(2).split(':').value(1).toUInt(nullptr, 16) == from)
            socket = "socket:[" + fields.at(9) + ']';
    }
    const QString state = QFileInfo(ServerValue(kSftp, QStringLiteral("LOG"))).path();
    const pid_t listener = ReadFile(state + QStringLiteral("/server.pid")).trimmed().toInt();
    QList<pid_t> serving;
    if (socket.isEmpty() || listener <= 0)
        return serving;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        bool holds = false;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            holds = holds || fd.symLinkTarget().endsWith(QString::fromLatin1(socket));
        for (pid_t up = holds ? ParentOf(pid) : 0; up > 1; up = ParentOf(up)) {
            if (up == listener) {
                serving << pid;
                break;
            }
        }
    }
    return serving;
}

} // namespace

class tst_MainWindowFailedListings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    // The row's server: the FTPES one, or the plain FTP one with its tree. They go after the
    // window, so that no row leaves a lost connection to the next.
    std::unique_ptr<ScriptedFtpesServer> Secure;
    std::unique_ptr<FakeFtpServer> Fake;
    std::unique_ptr<RemoteTree> Tree;
    // The SFTP rows' server: one that takes connections and never answers, or the relay to sshd;
    // and the test's folder on sshd's disk.
    std::unique_ptr<QTcpServer> Silent;
    std::unique_ptr<Relay> ToSshd;
    QString SftpFolder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!ScriptedFtpesServer::CertificatePath().isEmpty(), "fixture ticketless_ftpes is not running");
        QVERIFY2(!ServerValue(kSftp, QStringLiteral("PORT")).isEmpty(), "fixture sshd_sftp is not running");
        QVERIFY(Local.isValid());
    }

    void cleanup()
    {
        CloseEverything();
        Tree.reset();
        Fake.reset();
        Secure.reset();
        // The SFTP requests still waiting on a server end with it.
        Silent.reset();
        ToSshd.reset();
        QVERIFY(WaitFor([] { return SFTP_SendCommand::RunningCount() == 0; }, kWaitMs));
        if (!SftpFolder.isEmpty())
            QDir(std::exchange(SftpFolder, QString())).removeRecursively();
    }

    void failedListing_data()
    {
        // FTPES: "cut", "unended", "certificate". Plain FTP: "reset" (the data connection midway),
        // "vanish" and "vanish-reset" (the server goes away halfway through the listing, its
        // connections closed or reset), "vanish-at-pasv" (it goes when asked for the listing's
        // data connection, after the folder's "PWD"), "pasv-refused", "data-refused" (no data
        // connection made).
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("atLogin"); // the login's listing fails, else that of a folder opened later
        for (const char* fault : {"cut", "unended", "certificate", "reset", "vanish", "vanish-reset", "vanish-at-pasv",
                                  "pasv-refused", "data-refused"}) {
            const char* server = IsFtpes(QString::fromLatin1(fault)) ? "FTPES" : "plain FTP";
            QTest::addRow("%s, %s, at login", server, fault) << QString::fromLatin1(fault) << true;
            QTest::addRow("%s, %s, folder opened later", server, fault) << QString::fromLatin1(fault) << false;
        }
    }

    void failedListing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, atLogin);
        const bool plain = !IsFtpes(fault);
        // A server gone leaves nothing to list again: the failed folder stays, empty.
        const bool lost = fault.startsWith(u"vanish");
        const QStringList listed = ListedNames();

        // The server: "home.txt" and the folder "big" in its start folder; the fault hits the
        // listing of "big" only.
        QString root;
        QString message = kErrors::kError_CommandError();
        QString reason;
        FTP_ServerPtr account;
        if (plain) {
            Fake = std::make_unique<FakeFtpServer>();
            Tree = std::make_unique<RemoteTree>(*Fake);
            Tree->AddFile(QStringLiteral("/home.txt"), "home");
            for (const QString& name : listed)
                Tree->AddFile(QStringLiteral("/big/") + name, "x");
            root = QStringLiteral("/");
            account = LocalAccount(QStringLiteral("Failing"), Fake->Port());
            if (fault == u"reset") {
                Tree->ListingEnds.insert(QStringLiteral("/big"), FakeFtpServer::DataEnd::ResetMidway);
                reason = kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET));
            } else if (lost) {
                if (fault != u"vanish-at-pasv")
                    Tree->ListingEnds.insert(QStringLiteral("/big"), fault == u"vanish" ? FakeFtpServer::DataEnd::VanishMidway
                                                                                       : FakeFtpServer::DataEnd::VanishMidwayReset);
                message = atLogin ? kErrors::kError_ConnectionLost().arg(account->Name)
                                  : kErrors::kError_ConnectionLostDuringListing().arg(account->Name, QStringLiteral("/big"));
            } else if (fault == u"pasv-refused") {
                reason = QStringLiteral("Cannot open a passive connection.");
            } else {
                reason = kErrors::kError_DataConnectionNotMade();
            }
        } else {
            QStringList options {QStringLiteral("FAULT_ON=big")};
            const QString certificate = Local.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pem"));
            const QString key = Local.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".key"));
            if (fault == u"certificate") {
                QString error;
                QVERIFY2(ScriptedFtpesServer::MakeSelfSignedCertificate(certificate, key, QStringLiteral("Quobra Other"), &error),
                         qPrintable(error));
                options << QStringLiteral("DATA_CERT=") + certificate << QStringLiteral("DATA_KEY=") + key;
            } else {
                options << (fault == u"cut" ? QStringLiteral("DATA_FAULT=cut") : QStringLiteral("DATA_FAULT=no-close-alert"));
            }
            Secure = std::make_unique<ScriptedFtpesServer>(options);
            QVERIFY2(Secure->Start(), qPrintable(Secure->Log()));
            root = Secure->Root();
            QVERIFY(WriteFile(root + QStringLiteral("/home.txt"), "home"));
            for (const QString& name : listed)
                QVERIFY(WriteFile(root + QStringLiteral("/big/") + name, "x"));
            account = std::make_shared<FTP_Server>(
                QStringLiteral("Failing"), QStringLiteral("127.0.0.1"), qint64(Secure->Port()), QString(), QString(), true,
                Secure->User(), Secure->Password(), qint64(FTP_Server::ProtocolFTPES), qint64(99), QString(),
                std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword),
                FTP_Server::CreateUniqueID());
            reason = fault == u"certificate"
                       ? QStringLiteral("The server's certificate differs from the one its control connection has for "
                                        "127.0.0.1:%1 (SHA-256 %2).\nTrusted certificate (SHA-256): %3")
                             .arg(Secure->Port())
                             .arg(FingerprintOf(certificate), FingerprintOf(ScriptedFtpesServer::CertificatePath()))
                       : kErrors::kError_DataConnectionNotEnded();
        }
        // The faults that hit the next data connection, not the folder's listing: armed just
        // before the listing of "big" is asked for.
        const auto arm = [&] {
            if (fault == u"pasv-refused")
                Fake->FailNext(QStringLiteral("PASV"), "425 Cannot open a passive connection.\r\n");
            else if (fault == u"data-refused")
                Fake->RefuseNextDataConnection = true;
            else if (fault == u"vanish-at-pasv")
                Fake->Intercept = [this](const QString& verb, const QString&) {
                    if (verb == u"PASV")
                        Fake->Vanish(false);
                    return verb == u"PASV";
                };
        };
        const QString big = root == u"/" ? QStringLiteral("/big") : root + QStringLiteral("/big");
        if (atLogin) {
            account->InitialPath = QStringLiteral("big");
            arm();
        }

        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        if (Secure)
            QVERIFY(Pin(QStringLiteral("127.0.0.1"), Secure->Port(), FingerprintOf(ScriptedFtpesServer::CertificatePath())));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1100, 700);
        QVERIFY(DoubleClickServer(window, account->Name));
        const QStringList before {QStringLiteral("big"), QStringLiteral("home.txt")};
        if (!atLogin) {
            QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window) == before; }, kWaitMs),
                     qPrintable(AlertTexts() + window->StatusText()));
            QVERIFY(Alerts().Shown.isEmpty());
            arm();
            DoubleClickRemoteRow(window, QStringLiteral("big"));
        }
        // The alert, then the window at rest: gone back to the start folder, or empty.
        const bool goesBack = !atLogin && !lost;
        QVERIFY2(WaitFor([&] {
            return !Alerts().Shown.isEmpty() && IsIdle(window) && window->PagePanel1->currentIndex() == 2
                && (!goesBack || window->CurrentPath == root);
        }, kWaitMs), qPrintable(AlertTexts() + QLatin1Char('|') + window->StatusText() + QLatin1Char('|') + window->CurrentPath));
        QVERIFY(WaitAtRest(*window->CurrentConnection()));
        SaveScreenshot(window, QStringLiteral("failed-listing-") + (plain ? QStringLiteral("ftp-") : QStringLiteral("ftpes-"))
                                   + fault + (atLogin ? QStringLiteral("-at-login") : QStringLiteral("-later")));

        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertTexts()));
        const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, message);
        // How the connection ended is the system's word, not the test's.
        if (!lost)
            QCOMPARE(alert.Explanation, reason);
        // Not one row of the failed listing.
        const QStringList rows = RemoteRowNames(window);
        for (const QString& name : listed)
            QVERIFY2(!rows.contains(name), qPrintable(rows.join(QLatin1Char(','))));
        ShowsOneFolder(window, goesBack ? root : big, !goesBack, before);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window->ST_Items->isVisible());
    }

    void sftpListingCutShort_data()
    {
        QTest::addColumn<bool>("atLogin");
        QTest::newRow("at login") << true;
        QTest::newRow("folder opened later") << false;
    }

    // The window fed the SFTP engine's events for a listing cut short: its first rows, then the
    // failure. The window's own requests wait on a server that never answers, their results
    // dropped as a superseded request's are; the test raises the events of each in its place.
    void sftpListingCutShort()
    {
        QFETCH(bool, atLogin);
        Silent = std::make_unique<QTcpServer>();
        QVERIFY(Silent->listen(QHostAddress::LocalHost));
        const FTP_ServerPtr account = LocalAccount(QStringLiteral("Cut"), Silent->serverPort(), FTP_Server::ProtocolSFTP,
                                                   atLogin ? QStringLiteral("/srv/big") : QStringLiteral("/srv"));
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1100, 700);
        const SFTP_InterfaceHandler& engine = *window->SFTP_Handler;
        // The events of the request the window has just started: the listing's lines, then its
        // end, or the failure instead.
        const auto list = [&](const QStringList& names, const QString& failure) {
            window->SFTP_Handler->LatestRequest += 1;
            engine.Send_CommandSent(window->SFTPSocket->OptionURL, QStringLiteral("Connection"));
            engine.Send_ServiceConnected(account->Name);
            engine.Send_CurrentPathUpdated(window->SFTPSocket->CurrentPath);
            engine.Send_ServiceReady();
            engine.Send_DirectoryListInitiated();
            for (const QString& name : names) {
                engine.Send_DataTransferResponse(SftpLine(name) + QStringLiteral("\r\n"));
                engine.Send_DirectoryListItem(SftpLine(name));
            }
            if (failure.isEmpty())
                engine.Send_DirectoryListComplete();
            else
                engine.Send_CommandError(failure);
        };
        const QString failure = QStringLiteral("*   Trying 127.0.0.1:%1...\n* Connected to 127.0.0.1 (127.0.0.1) port %1\n"
                                               "* Send failure: Connection reset by peer\n")
                                    .arg(Silent->serverPort());
        const QString home = QStringLiteral("127.0.0.1/srv/");
        const QString big = home + QStringLiteral("big/");
        const QStringList before {QStringLiteral("big"), QStringLiteral("home.txt")};

        QVERIFY(DoubleClickServer(window, account->Name));
        if (!atLogin) {
            list(before, QString());
            QCOMPARE(window->CurrentPath, home);
            QCOMPARE(RemoteRowNames(window), before);
            DoubleClickRemoteRow(window, QStringLiteral("big"));
        }
        QCOMPARE(window->SFTPSocket->CurrentPath, big);
        list(ListedNames(), failure);
        // None of its rows, not even for a moment.
        QCOMPARE(RemoteRowNames(window), QStringList());
        QCOMPARE(window->ST_Items->text(), QString());
        if (atLogin) {
            // Nothing to go back to, and nothing asked of the server.
            const qint64 requests = window->SFTP_Handler->LatestRequest;
            QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }));
            QCOMPARE(window->SFTP_Handler->LatestRequest, requests);
        } else {
            // Back to the folder shown before: listed again.
            QVERIFY2(WaitFor([&] { return window->SFTPSocket->CurrentPath == home; }),
                     qPrintable(window->SFTPSocket->CurrentPath));
            list(before, QString());
        }
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && window->Status_Idle; }));

        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertTexts()));
        QCOMPARE(Alerts().Shown.first().Icon, -1);
        QCOMPARE(Alerts().Shown.first().Message, failure);
        ShowsOneFolder(window, atLogin ? big : home, atLogin, before);
    }

    void sftpSessionKilledMidListing_data()
    {
        QTest::addColumn<bool>("atLogin");
        QTest::newRow("at login") << true;
        QTest::newRow("folder opened later") << false;
    }

    // A real sshd session killed in the middle of a large listing. The account reaches the
    // fixture's sshd through the test's relay, which lets the first part of the listing through
    // and holds the rest: once its first rows have reached the window, the processes of sshd
    // that serve the connection are killed.
    void sftpSessionKilledMidListing()
    {
        QFETCH(bool, atLogin);
        const FixtureFolder own {kSftp, QStringLiteral("quobra-killed-listing-%1").arg(QCoreApplication::applicationPid())};
        SftpFolder = own.Path();
        QVERIFY(own.Put(QStringLiteral("home.txt"), "home"));
        QVERIFY(QDir().mkpath(own.Path(QStringLiteral("big"))));
        for (int i = 0; i < kManyFiles; ++i) {
            QFile file(own.Path(QStringLiteral("big/a file with a name long enough to fill the listing %1.txt").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ToSshd = std::make_unique<Relay>(quint16(ServerValue(kSftp, QStringLiteral("PORT")).toUInt()));
        QVERIFY(ToSshd->Listen());
        const FTP_ServerPtr account = FixtureAccount(kSftp, QStringLiteral("Killed"), FTP_Server::ProtocolSFTP);
        account->Port = ToSshd->Port();
        account->InitialPath = atLogin ? own.Path(QStringLiteral("big")) : own.Path();
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        // The new host key is accepted.
        Alerts().Answers = {1};
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1100, 700);
        // The rows the engine hands the window.
        int arrived = 0;
        SFTP_InterfaceHandler& engine = *window->SFTP_Handler;
        engine.DirectoryListItem = [&arrived, rows = engine.DirectoryListItem](const QString& line) {
            ++arrived;
            rows(line);
        };
        const auto ended = [&] { return window->Status_Idle && SFTP_SendCommand::RunningCount() == 0; };
        const QStringList before {QStringLiteral("big"), QStringLiteral("home.txt")};
        QString home;
        if (atLogin) {
            ToSshd->Arm(kPassedBytes);
            QVERIFY(DoubleClickServer(window, account->Name));
        } else {
            QVERIFY(DoubleClickServer(window, account->Name));
            QVERIFY2(WaitFor([&] { return ended() && RemoteRowNames(window) == before; }, kWaitMs),
                     qPrintable(AlertTexts() + window->StatusText()));
            home = window->CurrentPath;
            ToSshd->Arm(kPassedBytes);
            arrived = 0;
            DoubleClickRemoteRow(window, QStringLiteral("big"));
        }
        const QString big = window->SFTPSocket->CurrentPath;
        QVERIFY(WaitFor([&] { return ToSshd->HeldPort != 0 && arrived > 0; }, kWaitMs));
        const QList<pid_t> serving = ServingProcesses(ToSshd->HeldPort);
        QVERIFY(!serving.isEmpty());
        // One of them may end with the other.
        for (const pid_t pid : serving)
            QVERIFY(::kill(pid, SIGKILL) == 0 || errno == ESRCH);

        const bool goesBack = !atLogin;
        QVERIFY2(WaitFor([&] {
            return Alerts().Shown.size() == 2 && ended() && window->PagePanel1->currentIndex() == 2
                && (!goesBack || window->CurrentPath == home);
        }, kWaitMs), qPrintable(AlertTexts() + QLatin1Char('|') + window->StatusText() + QLatin1Char('|') + window->CurrentPath));
        SaveScreenshot(window, QStringLiteral("failed-listing-sftp-killed-")
                                   + (atLogin ? QStringLiteral("at-login") : QStringLiteral("later")));

        // The host key question, then libcurl's log in the plain box.
        QVERIFY2(Alerts().Shown.size() == 2, qPrintable(AlertTexts()));
        QCOMPARE(Alerts().Shown.at(0).ActionCaption, QStringLiteral("Connect"));
        QCOMPARE(Alerts().Shown.at(1).Icon, -1);
        QVERIFY(!Alerts().Shown.at(1).Message.isEmpty());
        ShowsOneFolder(window, goesBack ? home : big, !goesBack, before);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window->ST_Items->isVisible());
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowFailedListings)
#include "tst_MainWindowFailedListings.moc"
