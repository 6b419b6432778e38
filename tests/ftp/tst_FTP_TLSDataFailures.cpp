// Transfers whose data connection failed while the server reports success: an FTPES server that
// closes every data connection before its TLS handshake and answers "226" (with and without
// "SIZE"), "426", or nothing at all; and one that sends only half of a file and answers "226". Each runs as a
// private instance of the ticket-less test server, scripted to fail; the same server without a
// fault is the control. A data connection must present its control connection's certificate.
#include "AtRest.h"
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "ScriptedFtpesServer.h"
#include "TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "support/TestSupport.h"
#include "texts/kErrors.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

using namespace quobra;
using namespace quobra::test;

namespace {

constexpr int kWaitMs = 30000;
const QByteArray kSeven = "7 bytes";
const QStringList kClosedBeforeHandshake = {QStringLiteral("DATA_FAULT=close-before-handshake")};

FTP_DirectoryItemPtr ListedFile(const QString& name, qint64 size)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = name;
    item->Size = quint64(size);
    return item;
}

bool WaitFor(const EventRecorder& rec, const QString& name)
{
    return rec.WaitForAny({name}, kWaitMs);
}

// Why a data connection of server's that showed another certificate was refused.
QString CertificateRefusal(const ScriptedFtpesServer& server, const TLSFailure& refusal)
{
    return QStringLiteral("The server's certificate differs from the one its control connection has for 127.0.0.1:%1 "
                          "(SHA-256 %2).\nTrusted certificate (SHA-256): %3")
        .arg(server.Port())
        .arg(refusal.OfferedFingerprint, refusal.TrustedFingerprint);
}

// Logged in to the server's root; its first listing has run (or failed).
struct Session
{
    // security: the account's TLS version setting (99: the usual, 5: TLS 1.2, 6: TLS 1.3).
    explicit Session(const ScriptedFtpesServer& server, qint64 security = 99)
    {
        auto account = std::make_shared<FTP_Server>(
            QStringLiteral("scripted"), QStringLiteral("127.0.0.1"), qint64(server.Port()), QString(), server.Root(),
            true, server.User(), server.Password(), qint64(FTP_Server::ProtocolFTPES), security, QString(),
            std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword), QString());
        Socket = std::make_unique<FTP_CommandSocket>(&Rec.Handler, account, -1);
        Socket->Connect();
        Rec.WaitForAny({QStringLiteral("DirectoryListComplete"), QStringLiteral("CommandError")}, kWaitMs);
    }

    QString Log() const { return Rec.Events.join(QLatin1Char('\n')); }

    EventRecorder Rec;
    std::unique_ptr<FTP_CommandSocket> Socket;
};

} // namespace

class FTP_TLSDataFailuresTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    // A second server certificate for 127.0.0.1 from the fixture's authority: it verifies, but
    // it is not the one the control connection presents.
    QString OtherCertificate;
    QString OtherKey;

    QString LocalFolder()
    {
        const QString path = Local.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    // seven.txt down into local and up.txt back up, each whole.
    void DownAndUpSeven(Session& session, ScriptedFtpesServer& server, const FTP_DirectoryItemPtr& seven, const QString& local)
    {
        EventRecorder& rec = session.Rec;
        rec.Clear();
        session.Socket->Download(seven, QFileInfo(local), server.Root(), QStringLiteral("I"), QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(session.Log()));
        QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QVERIFY(rec.Has(QStringLiteral("FileDownloadComplete:seven.txt|true")));
        QCOMPARE(ReadFile(local + QStringLiteral("/seven.txt")), kSeven);

        QVERIFY(WriteFile(local + QStringLiteral("/up.txt"), kSeven));
        rec.Clear();
        session.Socket->Upload(QFileInfo(local + QStringLiteral("/up.txt")), server.Root(), false, QStringLiteral("I"));
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(session.Log()));
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(ReadFile(server.Root() + QStringLiteral("/up.txt")), kSeven);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!ScriptedFtpesServer::CertificatePath().isEmpty(), "fixture ticketless_ftpes is not running");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(ScriptedFtpesServer::AuthorityPath());
        QSslConfiguration::setDefaultConfiguration(config);
        App().Prefs_CreateFolders();
        QVERIFY(Local.isValid());
        QVERIFY(ScriptedFtpesServer::MakeOtherCertificate(Local.path(), &OtherCertificate, &OtherKey));
    }

    // Every data connection presents the certificate its control connection was accepted with,
    // and resumes that connection's TLS session where the server allows it (this server keeps
    // TLS 1.2 sessions, and gives no TLS 1.3 tickets). Another certificate, even one that would
    // verify, is refused: nothing is listed, downloaded or uploaded over it, and a folder download
    // that meets it on one sub-folder's listing ends there.
    void dataConnectionCertificate_data()
    {
        QTest::addColumn<qint64>("security");
        QTest::addColumn<bool>("other");
        QTest::addColumn<QString>("dataTLS"); // what the server logs of every data connection
        QTest::addColumn<QString>("otherOn"); // the folder whose listing alone shows the other one
        QTest::newRow("same certificate, TLS 1.2") << qint64(5) << false << "resumed" << QString();
        QTest::newRow("same certificate, TLS 1.3") << qint64(6) << false << "new session" << QString();
        QTest::newRow("another certificate, TLS 1.2") << qint64(5) << true << QString() << QString();
        QTest::newRow("another certificate, TLS 1.3") << qint64(6) << true << QString() << QString();
        QTest::newRow("another certificate on a sub-folder's listing, TLS 1.2") << qint64(5) << true << QString() << "sub";
        QTest::newRow("another certificate on a sub-folder's listing, TLS 1.3") << qint64(6) << true << QString() << "sub";
    }

    void dataConnectionCertificate()
    {
        QFETCH(qint64, security);
        QFETCH(bool, other);
        QFETCH(QString, dataTLS);
        QFETCH(QString, otherOn);

        QStringList options;
        if (other)
            options << QStringLiteral("DATA_CERT=") + OtherCertificate << QStringLiteral("DATA_KEY=") + OtherKey;
        if (!otherOn.isEmpty())
            options << QStringLiteral("FAULT_ON=") + otherOn;
        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        QVERIFY(WriteFile(server.Root() + QStringLiteral("/seven.txt"), kSeven));
        Session session(server, security);
        EventRecorder& rec = session.Rec;
        const QString local = LocalFolder();
        if (!otherOn.isEmpty()) {
            // Inside a folder download: not a folder to pass over but a connection that may be
            // intercepted. The batch ends there, for that reason, and fetches nothing more.
            QVERIFY2(rec.Has(QStringLiteral("DirectoryListComplete")) && !rec.Has(QStringLiteral("CommandError")),
                     qPrintable(session.Log()));
            for (const char* name : {"a.txt", "sub/s.txt", "z.txt"})
                QVERIFY(WriteFile(server.Root() + QStringLiteral("/d/") + QLatin1String(name), name));
            rec.Clear();
            session.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), server.Root(), QStringLiteral("I"),
                                     QString());
            QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(session.Log()));
            QVERIFY(WaitAtRest(*session.Socket));
            QCOMPARE(session.Socket->FailureReason(),
                     CertificateRefusal(server, session.Socket->GetDataSocket()->LastTLSFailure()));
            QCOMPARE(rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                     (QStringList{QStringLiteral("FileDownloadComplete:d|true"), QStringLiteral("FileDownloadComplete:z.txt|true"),
                                  QStringLiteral("FileDownloadComplete:sub|false"), QStringLiteral("DownloadProcessComplete:false")}));
            QCOMPARE(session.Socket->TakeSkippedFolders(), (QList<std::pair<QString, QString>>()));
            QVERIFY(!QFileInfo::exists(local + QStringLiteral("/d/a.txt")));
            return;
        }
        if (!other) {
            QVERIFY2(rec.Has(QStringLiteral("DirectoryListComplete")) && !rec.Has(QStringLiteral("CommandError")),
                     qPrintable(session.Log()));
            QCOMPARE(rec.Items.size(), 1);
            DownAndUpSeven(session, server, ListedFile(QStringLiteral("seven.txt"), kSeven.size()), local);
            if (QTest::currentTestFailed())
                return;
            const QStringList logged = server.Log().split(QLatin1Char('\n')).filter(QStringLiteral("data TLS:"));
            QCOMPARE(logged.size(), 3);
            for (const QString& line : logged)
                QVERIFY2(line.endsWith(QStringLiteral("data TLS: ") + dataTLS), qPrintable(server.Log()));
            return;
        }
        // The login's listing: refused before anything was read from it.
        QVERIFY2(rec.Has(QStringLiteral("CommandError")), qPrintable(session.Log() + server.Log()));
        QCOMPARE(rec.Count(QStringLiteral("DirectoryListItem")), 0);
        const TLSFailure& refusal = session.Socket->GetDataSocket()->LastTLSFailure();
        QFile offered(OtherCertificate);
        QVERIFY(offered.open(QIODevice::ReadOnly));
        QCOMPARE(refusal.OfferedFingerprint,
                 QString::fromLatin1(QSslCertificate(offered.readAll()).digest(QCryptographicHash::Sha256).toHex()));
        QVERIFY(!refusal.TrustedFingerprint.isEmpty() && refusal.TrustedFingerprint != refusal.OfferedFingerprint);
        QVERIFY(session.Socket->IsConnected());
        // Each is told why, with both certificates, and as its own failure: no socket error.
        const QString why = CertificateRefusal(server, refusal);
        QCOMPARE(rec.First(QStringLiteral("CommandError:")), QStringLiteral("CommandError:426 ") + why);
        QVERIFY(!rec.Has(QStringLiteral("DataTransferError")));
        // Nor does a download or an upload go over such a connection.
        rec.Clear();
        session.Socket->Download(ListedFile(QStringLiteral("seven.txt"), kSeven.size()), QFileInfo(local), server.Root(),
                                 QStringLiteral("I"), QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(session.Log()));
        QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:false"));
        QCOMPARE(session.Socket->FailureReason(), why);
        QVERIFY(!QFileInfo::exists(local + QStringLiteral("/seven.txt"))
                || ReadFile(local + QStringLiteral("/seven.txt")).isEmpty());
        QVERIFY(WriteFile(local + QStringLiteral("/up.txt"), kSeven));
        rec.Clear();
        session.Socket->Upload(QFileInfo(local + QStringLiteral("/up.txt")), server.Root(), false, QStringLiteral("I"));
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(session.Log()));
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QCOMPARE(rec.First(QStringLiteral("FileUploadComplete:")), QStringLiteral("FileUploadComplete:up.txt|false|") + why);
        QVERIFY(WaitAtRest(*session.Socket));
        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(session.Log()));
        QVERIFY(ReadFile(server.Root() + QStringLiteral("/up.txt")).isEmpty());
    }

    // Whatever the server answers after a data connection that never became secure, the task
    // ends with its failure events, once: no listing, and no file reported as received. It ends
    // as soon as the connection has, also when the server never answers.
    void dataConnectionClosedBeforeHandshake_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("task");
        // The failure's reason: the engine's own, or the server's answer when that was read
        // before the end of the data connection.
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QByteArray>("content");

        const QString insecure = kErrors::kError_DataConnectionNotSecured();
        const QStringList insecureOrRefused = {insecure, QStringLiteral("Failure writing network stream.")};
        const QStringList answer226 = kClosedBeforeHandshake + QStringList{QStringLiteral("FAULT_REPLY=226")};
        const QStringList answer426 = kClosedBeforeHandshake + QStringList{QStringLiteral("FAULT_REPLY=426")};
        const QStringList noAnswer = kClosedBeforeHandshake + QStringList{QStringLiteral("FAULT_REPLY=none")};
        const QStringList noSize = {QStringLiteral("REFUSE_SIZE=YES")};
        QTest::newRow("listing, 226") << answer226 << "LIST" << QStringList{insecure} << kSeven;
        QTest::newRow("listing, 426") << answer426 << "LIST" << insecureOrRefused << kSeven;
        QTest::newRow("listing, no answer") << noAnswer << "LIST" << QStringList{insecure} << kSeven;
        QTest::newRow("download, 226") << answer226 << "RETR" << QStringList{insecure} << kSeven;
        QTest::newRow("download, 226, SIZE refused") << answer226 + noSize << "RETR" << QStringList{insecure} << kSeven;
        // Nothing to count: only the missing handshake tells.
        QTest::newRow("download of an empty file, 226") << answer226 << "RETR" << QStringList{insecure} << QByteArray("");
        QTest::newRow("download, 426") << answer426 << "RETR" << insecureOrRefused << kSeven;
        QTest::newRow("upload, 226") << answer226 << "STOR" << QStringList{insecure} << kSeven;
        // The data connection is fine, but only half of the file comes: the listing said more.
        QTest::newRow("download cut short, 226, SIZE refused")
            << QStringList{QStringLiteral("DATA_FAULT=short"), QStringLiteral("REFUSE_SIZE=YES")} << "RETR"
            << QStringList() << kSeven;
    }

    void dataConnectionClosedBeforeHandshake()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, task);
        QFETCH(QStringList, reasons);
        QFETCH(QByteArray, content);

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        QVERIFY(WriteFile(server.Root() + QStringLiteral("/file.txt"), content));
        Session session(server);
        const bool cutShort = options.contains(QStringLiteral("DATA_FAULT=short"));
        if (!cutShort) {
            // The login's own listing met the fault first.
            const QString error = session.Rec.First(QStringLiteral("CommandError:"));
            QVERIFY2(error.startsWith(QStringLiteral("CommandError:426 "))
                         && reasons.contains(error.mid(QStringLiteral("CommandError:426 ").size())),
                     qPrintable(session.Log() + server.Log()));
            QCOMPARE(session.Rec.Count(QStringLiteral("DirectoryListItem")), 0);
            const qsizetype complete = session.Rec.IndexOf(QStringLiteral("DirectoryListComplete"));
            QVERIFY2(complete < 0 || complete > session.Rec.IndexOf(error), qPrintable(session.Log()));
            if (options.contains(QStringLiteral("FAULT_REPLY=none"))) {
                // Not left to the reply time-out: the connection is still there.
                QVERIFY2(!session.Rec.Has(QStringLiteral("ServiceDisconnected")), qPrintable(session.Log()));
            } else {
                // The server's late answer is read, and changes nothing.
                QVERIFY(WaitAtRest(*session.Socket));
                QCOMPARE(session.Rec.Count(QStringLiteral("CommandError")), 1);
            }
        }
        QVERIFY(session.Socket->IsConnected());

        EventRecorder& rec = session.Rec;
        rec.Clear();
        const QString local = LocalFolder();
        if (task == u"RETR") {
            session.Socket->Download(ListedFile(QStringLiteral("file.txt"), content.size()), QFileInfo(local),
                                     server.Root(), QStringLiteral("I"), QString());
            QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(session.Log()));
            QCOMPARE(rec.Milestones().mid(rec.Milestones().size() - 2),
                     (QStringList{QStringLiteral("FileDownloadComplete:file.txt|false"),
                                  QStringLiteral("DownloadProcessComplete:false")}));
            QCOMPARE(rec.Count(QStringLiteral("FileDownloadComplete")), 1);
            if (!content.isEmpty())
                QVERIFY(ReadFile(local + QStringLiteral("/file.txt")).size() < content.size());
        } else if (task == u"STOR") {
            QVERIFY(WriteFile(local + QStringLiteral("/up.txt"), kSeven));
            session.Socket->Upload(QFileInfo(local + QStringLiteral("/up.txt")), server.Root(), false, QStringLiteral("I"));
            QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(session.Log()));
            QCOMPARE(rec.First(QStringLiteral("FileUploadComplete:")), QStringLiteral("FileUploadComplete:up.txt|false|") + reasons.first());
            QCOMPARE(rec.Count(QStringLiteral("UploadProcessComplete")), 1);
            QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        }
        // The session goes on: the next listing fails the same way or lists, and nothing hangs.
        if (task != u"LIST") {
            rec.Clear();
            session.Socket->ChangeDirectory(server.Root());
            QVERIFY2(WaitFor(rec, cutShort ? QStringLiteral("DirectoryListComplete") : QStringLiteral("CommandError")),
                     qPrintable(session.Log()));
        }
    }

    // A server that does not allow a resumed upload ends the data connection before its TLS
    // handshake and answers why a moment later: that answer is what the upload fails with. One
    // that never answers fails it all the same, with the connection's end as the reason.
    void refusedResumedUpload_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("451 after the end") << "451" << "Append/Restart not permitted, try again.";
        QTest::newRow("no answer") << "none" << kErrors::kError_DataConnectionNotSecured();
    }

    void refusedResumedUpload()
    {
        QFETCH(QString, answer);
        QFETCH(QString, reason);

        ScriptedFtpesServer server({QStringLiteral("REFUSE_RESUMED_STOR=") + answer});
        QVERIFY(server.Start());
        const QByteArray content = "resumed upload, first half | second half";
        QVERIFY(WriteFile(server.Root() + QStringLiteral("/up.txt"), content.left(10)));
        Session session(server);
        EventRecorder& rec = session.Rec;
        QVERIFY2(rec.Has(QStringLiteral("DirectoryListComplete")), qPrintable(session.Log()));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/up.txt"), content));
        rec.Handler.FileUploadOverwrite = [](const QFileInfo&) { return qint64(2); };
        rec.Clear();
        session.Socket->Upload(QFileInfo(local + QStringLiteral("/up.txt")), server.Root(), false, QStringLiteral("I"));
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(session.Log() + server.Log()));
        QVERIFY2(rec.CommandsSent.contains(QStringLiteral("REST 10")), qPrintable(session.Log()));
        QCOMPARE(rec.First(QStringLiteral("FileUploadComplete:")), QStringLiteral("FileUploadComplete:up.txt|false|") + reason);
        QCOMPARE(rec.Count(QStringLiteral("UploadProcessComplete")), 1);
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QVERIFY(!rec.Has(QStringLiteral("DataTransferError")));
        QCOMPARE(ReadFile(server.Root() + QStringLiteral("/up.txt")), content.left(10));
        if (answer == u"none")
            return; // a server that leaves a command unanswered leaves the session behind too
        // The session goes on.
        rec.Clear();
        session.Socket->ChangeDirectory(server.Root());
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete")), qPrintable(session.Log()));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }

    // The same server without a fault: listing, download and upload work, also when it refuses
    // "SIZE" and only the listing gives a file's size.
    void controlWithoutFault_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("SIZE refused") << QStringList{QStringLiteral("REFUSE_SIZE=YES")};
    }

    void controlWithoutFault()
    {
        QFETCH(QStringList, options);

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        QVERIFY(WriteFile(server.Root() + QStringLiteral("/seven.txt"), kSeven));
        Session session(server);
        EventRecorder& rec = session.Rec;
        QVERIFY2(rec.Has(QStringLiteral("DirectoryListComplete")) && !rec.Has(QStringLiteral("CommandError")),
                 qPrintable(session.Log()));
        QCOMPARE(rec.Items.size(), 1);
        QCOMPARE(rec.Items.first()->Size, quint64(kSeven.size()));

        const FTP_DirectoryItemPtr listed = rec.Items.first();
        DownAndUpSeven(session, server, listed, LocalFolder());
    }
};

QTEST_GUILESS_MAIN(FTP_TLSDataFailuresTest)
#include "tst_FTP_TLSDataFailures.moc"
