// The engine against the vsftpd fixtures (and the FTPES listing against pyftpdlib, which drops a
// data connection whose TLS hello comes before its command): the listing road for FTP, FTPES
// and FTPS in passive and active mode, TLS session reuse over many data connections, certificate trust, errors and
// the keep-alive.
#include "AtRest.h"
#include "EventRecorder.h"

#include "app/Main.h"
#include "app/TrustedCertificates.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "platform/CertificateTrust.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QtTest>

using namespace quobra;
using quobra::test::EventRecorder;
using quobra::test::WaitAtRest;
using quobra::test::ClosedPort;
using quobra::test::ServerValue;

namespace {

// Fixture names are the keys that ServerValue looks up: HOST, PORT, USER, PASSWORD, LOCAL_ROOT,
// CA_CERT and SERVER_CERT. Rows for plain FTP also use the kFtps fixture, with protocol 0.
const QString kFtpes = QStringLiteral("vsftpd_ftpes");
const QString kFtps = QStringLiteral("vsftpd_ftps");
const QString kPyftpdlib = QStringLiteral("pyftpdlib_ftpes");

// Builds an account from the fixture's host, port, user and password. The protocol values used
// here are 0, 1 and 2, which the rows name FTP, FTPES and FTPS. An empty initialPath means the
// account has no initial folder. The session-reuse rows pass 5 and 6 as selectedSecurity and
// expect TLS 1.2 and 1.3 from them.
FTP_ServerPtr Account(const QString& fixture, qint64 protocol, bool passive, qint64 selectedSecurity = 99,
                      const QString& initialPath = QString(), bool stayConnected = false)
{
    return std::make_shared<FTP_Server>(
        QStringLiteral("test"), ServerValue(fixture, QStringLiteral("HOST")),
        ServerValue(fixture, QStringLiteral("PORT")).toLongLong(), QString(), initialPath, passive,
        ServerValue(fixture, QStringLiteral("USER")), ServerValue(fixture, QStringLiteral("PASSWORD")), protocol,
        selectedSecurity, QString(), std::make_shared<Date>(Date::Now()), false, stayConnected,
        qint64(FTP_Server::LoginPassword), QString());
}

// Sorted, so the server's listing order never matters. kSampleNames is written in this same
// code-unit order, where "Grüße" comes before "data" because uppercase sorts ahead of lowercase.
QStringList Names(const QList<FTP_DirectoryItemPtr>& items)
{
    QStringList names;
    for (const FTP_DirectoryItemPtr& item : items)
        names << item->Name;
    names.sort();
    return names;
}

// The canonical path resolves links and "." or ".." parts, so it can be compared with the paths
// the engine reports. If the root does not exist, QFileInfo returns an empty string, and every
// path built on it becomes relative.
QString FixtureRoot(const QString& fixture)
{
    return QFileInfo(ServerValue(fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

// Other tests write into the fixtures' folders while this one runs; exact listings are checked
// in a folder of this test's own, made like the sample content.
const QString kOwnFolder = QStringLiteral("quobra-ftp-engine-%1").arg(QCoreApplication::applicationPid());

// The folder name carries the process id, so two runs sharing one fixture do not write into each
// other's folder.
QString OwnFolder(const QString& fixture)
{
    return FixtureRoot(fixture) + QLatin1Char('/') + kOwnFolder;
}

const QStringList kSampleNames = {QStringLiteral("Grüße ✓.txt"), QStringLiteral("data.bin"), QStringLiteral("empty.txt"),
                                  QStringLiteral("folder"), QStringLiteral("name with spaces.txt"),
                                  QStringLiteral("readme.txt")};

// The path folder/sub is made first so that every later write has its parent folder. Because the
// writes are chained with &&, the first failure stops the rest and returns false. data.bin is
// 65536 bytes, the size listingRoad checks, and empty.txt is left at zero bytes.
bool MakeOwnFolder(const QString& fixture)
{
    const QString base = OwnFolder(fixture);
    QDir dir;
    if (!dir.mkpath(base + QStringLiteral("/folder/sub")))
        return false;
    auto write = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    return write(base + QStringLiteral("/readme.txt"), "Engine test folder.\n")
        && write(base + QStringLiteral("/name with spaces.txt"), "spaces\n")
        && write(base + QStringLiteral("/Grüße ✓.txt"), "utf-8\n")
        && write(base + QStringLiteral("/empty.txt"), QByteArray())
        && write(base + QStringLiteral("/data.bin"), QByteArray(65536, '\x5a'))
        && write(base + QStringLiteral("/folder/nested.txt"), "nested\n")
        && write(base + QStringLiteral("/folder/sub/deeper.txt"), "deeper\n");
}

// Used where the listing is of the shared fixture root. Other tests may add entries there, so this
// only checks that the sample names are included, not that the listing is exact.
bool ContainsAll(const QList<FTP_DirectoryItemPtr>& items, const QStringList& names)
{
    const QStringList listed = Names(items);
    for (const QString& name : names) {
        if (!listed.contains(name))
            return false;
    }
    return true;
}

} // namespace

class FTP_IntegrationTest : public QObject
{
    Q_OBJECT

private:
    // The default SSL configuration as it stood before this test changed anything.
    // certificateTrust goes back to it so that the fixture certificate fails verification.
    QSslConfiguration PlainDefault;

    // The test's own SSL configuration: the fixtures' CA is trusted like a system CA.
    void TrustFixtureCAs()
    {
        // Starts from PlainDefault on every call, so the CA certificates from repeated init()
        // calls do not pile up. setDefaultConfiguration affects sockets created after this call.
        QSslConfiguration config = PlainDefault;
        for (const QString& fixture : {kFtpes, kFtps, kPyftpdlib})
            config.addCaCertificates(ServerValue(fixture, QStringLiteral("CA_CERT")));
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // Polls every 10 ms with qWait so the event loop keeps the sockets running. Has is checked one
    // last time, so an event that arrives right at the time-out still counts.
    static bool WaitFor(const EventRecorder& rec, const QString& name, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!rec.Has(name) && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        return rec.Has(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A fixture with no port means its server is not running. This fails the whole run instead
        // of skipping it.
        for (const QString& fixture : {kFtpes, kFtps, kPyftpdlib}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
        // Captured before the first init() installs the fixture CAs, so PlainDefault holds no
        // fixture trust.
        PlainDefault = QSslConfiguration::defaultConfiguration();
        App().Prefs_CreateFolders();
        QVERIFY(!App().Folder_Prefs.isEmpty());
        for (const QString& fixture : {kFtpes, kFtps, kPyftpdlib})
            QVERIFY(MakeOwnFolder(fixture));
    }

    void cleanupTestCase()
    {
        for (const QString& fixture : {kFtpes, kFtps, kPyftpdlib})
            QDir(OwnFolder(fixture)).removeRecursively();
    }

    // Runs before each test function. It reinstalls the fixture CAs, which certificateTrust
    // removes. It also drops the pins, the prompt and the trusted-certificates file, so no trust
    // decision carries over from one test to the next.
    void init()
    {
        TrustFixtureCAs();
        CertificateTrust::ForgetRunPins();
        CertificateTrust::SetPrompt({});
        QFile::remove(App().GetFolderItem_TrustedCertificates());
    }

    // The road of one folder listing, event by event.
    void listingRoad_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("protocol");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<bool>("ownFolder");
        QTest::addColumn<QStringList>("login");

        // The login sequence common to all protocols, with the password masked as it appears in
        // the sent commands. The FTPES sequence puts AUTH TLS, PBSZ 0 and PROT P in front of it,
        // and the FTPS sequence puts AUTH TLS alone.
        const QStringList plain = {QStringLiteral("USER quobratest"), QStringLiteral("PASS ***********"),
                                   QStringLiteral("FEAT"), QStringLiteral("SYST"), QStringLiteral("PWD")};
        const QStringList ftpes = QStringList{QStringLiteral("AUTH TLS"), QStringLiteral("PBSZ 0"),
                                              QStringLiteral("PROT P")} + plain;
        const QStringList ftps = QStringList{QStringLiteral("AUTH TLS")} + plain;
        QTest::newRow("FTP passive") << kFtps << qint64(0) << true << true << plain;
        QTest::newRow("FTP active") << kFtps << qint64(0) << false << true << plain;
        QTest::newRow("FTPES passive") << kFtpes << qint64(1) << true << true << ftpes;
        QTest::newRow("FTPES active") << kFtpes << qint64(1) << false << true << ftpes;
        QTest::newRow("FTPS passive") << kFtps << qint64(2) << true << true << ftps;
        QTest::newRow("FTPS active") << kFtps << qint64(2) << false << true << ftps;
        QTest::newRow("FTPES passive, no initial folder") << kFtpes << qint64(1) << true << false << ftpes;
        QTest::newRow("FTPES pyftpdlib passive") << kPyftpdlib << qint64(1) << true << true << ftpes;
        QTest::newRow("FTPES pyftpdlib active") << kPyftpdlib << qint64(1) << false << true << ftpes;
    }

    void listingRoad()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        QFETCH(bool, passive);
        QFETCH(bool, ownFolder);
        QFETCH(QStringList, login);

        // With ownFolder set, the account starts in the test's own folder, so the login is
        // expected to end with CWD to that folder and a second PWD.
        const QString root = FixtureRoot(fixture);
        const QString folder = ownFolder ? OwnFolder(fixture) : root;
        if (ownFolder)
            login << QStringLiteral("CWD ") + folder << QStringLiteral("PWD");

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, Account(fixture, protocol, passive, 99, ownFolder ? folder : QString()), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));

        // The first five milestones, in order. HomeDirectoryFound carries the canonical fixture
        // root in both of its path fields, even when the listing is of the test's own folder.
        const QStringList expectedMilestones = {QStringLiteral("ServiceConnected"), QStringLiteral("ServiceReady"),
                                                QStringLiteral("CurrentPathUpdated:") + folder,
                                                QStringLiteral("HomeDirectoryFound:%1||%1").arg(root),
                                                QStringLiteral("DirectoryListInitiated")};
        const QStringList milestones = rec.Milestones();
        // The count check below allows nothing between the fifth milestone and the final
        // DirectoryListComplete except one item per listed entry. For example, 6 sample entries
        // give 5 + 6 + 1 = 12 milestones.
        QCOMPARE(milestones.mid(0, 5), expectedMilestones);
        QCOMPARE(milestones.last(), QStringLiteral("DirectoryListComplete"));
        // One DirectoryListItem per entry, "." and ".." skipped, each with its folder.
        QCOMPARE(milestones.size(), 5 + rec.Items.size() + 1);
        if (ownFolder)
            QCOMPARE(Names(rec.Items), kSampleNames);
        else
            QVERIFY2(ContainsAll(rec.Items, kSampleNames), qPrintable(Names(rec.Items).join('|')));
        QVERIFY(!Names(rec.Items).contains(QStringLiteral(".")));
        QVERIFY(!Names(rec.Items).contains(QStringLiteral("..")));
        for (const FTP_DirectoryItemPtr& item : rec.Items)
            QCOMPARE(item->Location, folder);
        // Dereferenced without an end() check. This relies on data.bin being present, which the
        // name checks above have already asserted.
        const FTP_DirectoryItemPtr data = *std::find_if(rec.Items.begin(), rec.Items.end(), [](const FTP_DirectoryItemPtr& i) {
            return i->Name == QStringLiteral("data.bin");
        });
        QVERIFY(!data->Folder);
        // The size is exact only in the test's own folder; the shared root's content is not
        // controlled by this test.
        if (ownFolder)
            QCOMPARE(data->Size, quint64(65536));

        // After the login, exactly these three commands follow. PASV or PORT is matched by its
        // prefix only, because its arguments change on every connection.
        const QStringList transfer = {passive ? QStringLiteral("PASV") : QStringLiteral("PORT"),
                                      QStringLiteral("TYPE A"), QStringLiteral("LIST -al")};
        QCOMPARE(rec.CommandsSent.mid(0, login.size()), login);
        QCOMPARE(rec.CommandsSent.size(), login.size() + transfer.size());
        for (int i = 0; i < transfer.size(); ++i)
            QVERIFY2(rec.CommandsSent[login.size() + i].startsWith(transfer[i]), qPrintable(rec.CommandsSent.join('|')));
        // The password never reaches the log.
        QVERIFY(!rec.Events.join('\n').contains(ServerValue(fixture, QStringLiteral("PASSWORD"))));
        QCOMPARE(rec.Count(QStringLiteral("SocketError")), 0);
        QCOMPARE(rec.Count(QStringLiteral("DataTransferError")), 0);

        // FTPES encrypts the data connection, FTPS and FTP leave it plain.
        QCOMPARE(socket.IsEncrypted(), protocol != 0);
        // IsEncrypted is true for both protocol 1 and 2, but only FTPES (protocol 1) reports a TLS
        // protocol on the data socket.
        QCOMPARE(socket.GetDataSocket()->SessionProtocol() != QSsl::UnknownProtocol, protocol == 1);
        QCOMPARE(socket.GetCurrentStage(), QStringLiteral("LIST-2"));

        // An orderly close: "221", then the server's close.
        socket.CloseConnection(false);
        QVERIFY(WaitFor(rec, QStringLiteral("ServiceDisconnected")));
        QTRY_VERIFY(!socket.IsConnected());
    }

    // vsftpd requires every data connection to resume the control connection's TLS session.
    void sessionReuseOverManyDataConnections_data()
    {
        // Each row pairs a security value with the TLS version the control and data sessions must
        // both report.
        QTest::addColumn<qint64>("security");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("passive");
        QTest::newRow("TLS 1.2 passive") << qint64(5) << int(QSsl::TlsV1_2) << true;
        QTest::newRow("TLS 1.3 passive") << qint64(6) << int(QSsl::TlsV1_3) << true;
        QTest::newRow("TLS 1.2 active") << qint64(5) << int(QSsl::TlsV1_2) << false;
        QTest::newRow("TLS 1.3 active") << qint64(6) << int(QSsl::TlsV1_3) << false;
    }

    void sessionReuseOverManyDataConnections()
    {
        QFETCH(qint64, security);
        QFETCH(int, protocol);
        QFETCH(bool, passive);

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, passive, security), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(int(socket.SessionProtocol()), protocol);

        const QString root = OwnFolder(kFtpes);
        // Seven listings that go down, back up and down again. Each one uses a fresh data
        // connection, and every one of them must carry the same TLS version as the control
        // connection.
        const QList<std::pair<QString, QStringList>> walk = {
            {root + QStringLiteral("/folder"), {QStringLiteral("nested.txt"), QStringLiteral("sub")}},
            {root + QStringLiteral("/folder/sub"), {QStringLiteral("deeper.txt")}},
            {root, kSampleNames},
            {root + QStringLiteral("/folder/sub"), {QStringLiteral("deeper.txt")}},
            {root + QStringLiteral("/folder"), {QStringLiteral("nested.txt"), QStringLiteral("sub")}},
            {root + QStringLiteral("/folder/sub"), {QStringLiteral("deeper.txt")}},
            {root, kSampleNames},
        };
        // The recorder is cleared before each step, so the first milestone belongs to this
        // ChangeDirectory and the items come from this listing alone.
        for (const auto& [folder, names] : walk) {
            rec.Clear();
            socket.ChangeDirectory(folder);
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")),
                     qPrintable(folder + QLatin1Char('\n') + rec.Events.join('\n')));
            QCOMPARE(rec.Milestones().first(), QStringLiteral("CurrentPathUpdated:") + folder);
            QCOMPARE(Names(rec.Items), names);
            QCOMPARE(rec.Count(QStringLiteral("DataTransferError")), 0);
            QCOMPARE(rec.Count(QStringLiteral("CommandError")), 0);
            QCOMPARE(int(socket.GetDataSocket()->SessionProtocol()), protocol);
        }
    }

    // A certificate that fails verification is refused unless the user trusts it,
    // which pins it; a pinned certificate connects without asking; another one is refused.
    void certificateTrust()
    {
        // Without the fixture CA, the server certificate fails verification, so the engine must
        // ask the prompt.
        QSslConfiguration::setDefaultConfiguration(PlainDefault);
        const QString host = ServerValue(kFtpes, QStringLiteral("HOST"));
        const quint16 port = quint16(ServerValue(kFtpes, QStringLiteral("PORT")).toUInt());
        QFile certFile(ServerValue(kFtpes, QStringLiteral("SERVER_CERT")));
        QVERIFY(certFile.open(QIODevice::ReadOnly));
        // The expected fingerprint is computed from the server's certificate file. It is compared
        // both with the question asked and with the stored pin.
        const QString fingerprint = TrustedCertificates::Fingerprint(QSslCertificate(certFile.readAll()));

        QList<CertificateQuestion> asked;
        bool answer = false;
        int thinkMs = 0; // the user takes this long to answer
        // While the question is open the reply time-out is far shorter than the user's thinking;
        // the server's own pace (a login can take most of a second on a busy machine) is timed
        // with the usual one. The scripted-server tests time the count after the answer.
        FTP_ActivityWatchDog* shortWhileAsking = nullptr;
        // While the nested event loop keeps the question open for thinkMs, the watchdog's reply
        // time-out is cut to a quarter of that. With thinkMs set to 1000, the time-out is 250 ms.
        // After the answer, the default time-out is restored.
        CertificateTrust::SetPrompt([&](const CertificateQuestion& q) {
            asked << q;
            if (shortWhileAsking)
                shortWhileAsking->SetReplyTimeout(thinkMs / 4);
            QEventLoop dialog;
            QTimer::singleShot(thinkMs, &dialog, &QEventLoop::quit);
            dialog.exec();
            if (shortWhileAsking)
                shortWhileAsking->SetReplyTimeout(FTP_ActivityWatchDog::DefaultReplyTimeout);
            return answer;
        });

        {   // Refused: the login stops at the TLS upgrade.
            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, true), -1);
            socket.Connect();
            QVERIFY2(WaitFor(rec, QStringLiteral("SocketError")), qPrintable(rec.Events.join('\n')));
            // A refusal shows up as SocketError 111, and USER is never sent, so the login stops
            // before the credentials are sent.
            QCOMPARE(rec.First(QStringLiteral("SocketError:")), QStringLiteral("SocketError:111"));
            QVERIFY(!rec.Has(QStringLiteral("CommandSent:USER quobratest|LOGIN-1")));
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].Host, host);
            QCOMPARE(asked[0].Port, port);
            QCOMPARE(asked[0].Fingerprint, fingerprint);
            QVERIFY(!asked[0].Reason.isEmpty());
        }
        {   // Trusted: asked once, pinned, and the data connections are not asked about again.
            // A user who thinks longer than the reply time-out does not lose the connection.
            answer = true;
            thinkMs = 1000;
            asked.clear();
            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, true), -1);
            // Set before Connect so that the first question already runs with the shortened
            // time-out.
            shortWhileAsking = socket.GetActivityWatchDog();
            socket.Connect();
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
            QVERIFY(!rec.Has(QStringLiteral("CommandError")));
            // Cleared while the socket still exists. A later prompt would otherwise reach the
            // watchdog of a socket destroyed at the end of this block.
            shortWhileAsking = nullptr;
            thinkMs = 0;
            // The folder change opens new data connections, and asked staying at 1 shows they were
            // not asked about.
            socket.ChangeDirectory(OwnFolder(kFtpes) + QStringLiteral("/folder"));
            QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListItem:nested.txt")));
            QCOMPARE(asked.size(), 1);
            TrustedCertificates store(App().GetFolderItem_TrustedCertificates());
            QVERIFY(store.Load());
            QCOMPARE(store.Lookup(host, port), fingerprint);
        }
        {   // Pinned in the file: connects without asking, also in a new run.
            // Forgetting the run pins leaves only the file's pin, so connecting without a question
            // proves the pin was saved to disk.
            CertificateTrust::ForgetRunPins();
            asked.clear();
            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, true), -1);
            socket.Connect();
            QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
            QVERIFY(asked.isEmpty());
            QVERIFY(ContainsAll(rec.Items, kSampleNames));
        }
        // Another certificate pinned for the host: refused without asking, whether or not the
        // presented one verifies.
        CertificateTrust::ForgetRunPins();
        TrustedCertificates store(App().GetFolderItem_TrustedCertificates());
        QVERIFY(store.Load());
        // A pin of 64 repeated characters for the same host and port, differing from the
        // fingerprint read above.
        QVERIFY(store.Add(host, port, QString(64, QLatin1Char('a'))));
        // The first pass runs without the fixture CA, and the second reinstalls it so the
        // certificate verifies. Both passes must be refused with no question, because the stored
        // pin decides.
        for (bool verifies : {false, true}) {
            if (verifies)
                TrustFixtureCAs();
            asked.clear();
            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, true), -1);
            socket.Connect();
            QVERIFY2(WaitFor(rec, QStringLiteral("SocketError")), qPrintable(rec.Events.join('\n')));
            QCOMPARE(rec.First(QStringLiteral("SocketError:")), QStringLiteral("SocketError:111"));
            QVERIFY(!rec.Has(QStringLiteral("CommandSent:USER quobratest|LOGIN-1")));
            QVERIFY(asked.isEmpty());
        }
    }

    void wrongPassword()
    {
        EventRecorder rec;
        FTP_ServerPtr account = Account(kFtpes, 1, true);
        // Only the password differs from a working FTPES account.
        account->Password = QStringLiteral("not the password");
        FTP_CommandSocket socket(&rec.Handler, account, -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("ServiceLoginError")), qPrintable(rec.Events.join('\n')));
        // The login error is tagged with stage LOGIN-2. The mistyped password must not show up in
        // any recorded event.
        QVERIFY(rec.First(QStringLiteral("ServiceLoginError:")).endsWith(QStringLiteral("|LOGIN-2|")));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
        QVERIFY(!rec.Events.join('\n').contains(QStringLiteral("not the password")));
    }

    void refusedInitialFolder()
    {
        EventRecorder rec;
        // The initial folder does not exist on the server. The expected milestones show the error
        // at LOGIN-4 carrying this path, followed by a normal listing of the root.
        const QString missing = QStringLiteral("/no/such/folder");
        FTP_CommandSocket socket(&rec.Handler, Account(kFtps, 2, true, 99, missing), -1);
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        const QString root = FixtureRoot(kFtps);
        const QStringList milestones = rec.Milestones();
        // Searches by pattern, because the error's middle fields are not fixed here. The next
        // three milestones must follow right after it.
        const qsizetype error = milestones.indexOf(QRegularExpression(QStringLiteral("^ServiceLoginError:.*\\|LOGIN-4\\|") + missing + QLatin1Char('$')));
        QVERIFY2(error >= 0, qPrintable(milestones.join('\n')));
        QCOMPARE(milestones.mid(error + 1, 3),
                 (QStringList{QStringLiteral("CurrentPathUpdated:") + root,
                              QStringLiteral("HomeDirectoryFound:%1||%1").arg(root),
                              QStringLiteral("DirectoryListInitiated")}));
        QVERIFY(ContainsAll(rec.Items, kSampleNames));
        QCOMPARE(socket.GetCurrentPath(), root);
    }

    void closedPort()
    {
        // ClosedPort returns 0 when it finds no port, which is checked first.
        const quint16 port = ClosedPort();
        QVERIFY(port != 0);

        EventRecorder rec;
        FTP_ServerPtr account = Account(kFtps, 0, true);
        account->Port = port;
        FTP_CommandSocket socket(&rec.Handler, account, -1);
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("SocketError")));
        // The only milestone is SocketError 101: no connection, no login and no listing.
        QCOMPARE(rec.Milestones(), QStringList{QStringLiteral("SocketError:101")});
        QVERIFY(!socket.IsConnected());
    }

    // The keep-alive keeps an idle, logged-in connection open without touching its state.
    void keepAliveLeavesTheSessionAlone()
    {
        EventRecorder rec;
        // The last Account argument keeps the connection open. The extra constructor argument is
        // passed as it stands.
        FTP_CommandSocket socket(&rec.Handler, Account(kFtpes, 1, true, 99, QString(), true), -1, 150);
        // Counts what arrives on the control connection: here only the keep-alives' replies.
        int arrivals = 0;
        // The saved handler is still called after counting, so replies are read as before.
        const auto read = socket.DataAvailable;
        socket.DataAvailable = [&] {
            ++arrivals;
            read();
        };
        socket.Connect();
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        rec.Clear();
        // The baseline is taken after the listing has completed, so only arrivals from the
        // keep-alive are counted. The test then waits up to 20 s for four of them.
        const int before = arrivals;
        QTRY_VERIFY_WITH_TIMEOUT(arrivals >= before + 4, 20000);
        QVERIFY(WaitAtRest(socket));
        // The keep-alive replies must leave no recorded event and leave the stage at LIST-2. A
        // folder change afterwards must still list normally.
        QCOMPARE(rec.Events, QStringList());
        QCOMPARE(socket.GetCurrentStage(), QStringLiteral("LIST-2"));
        QVERIFY(socket.IsConnected());
        socket.ChangeDirectory(OwnFolder(kFtpes) + QStringLiteral("/folder"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Names(rec.Items), (QStringList{QStringLiteral("nested.txt"), QStringLiteral("sub")}));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }
};

// Runs the tests with a QCoreApplication event loop and no GUI.
QTEST_GUILESS_MAIN(FTP_IntegrationTest)
#include "tst_FTP_Integration.moc"
