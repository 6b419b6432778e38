// How a TLS data connection ends decides whether what it carried is whole: only the server's
// close alert shows that nothing is missing. A reset midway, a bare end of the connection (a
// FIN without the close alert, after part or all of the data), or a TLS failure after the
// connection was ready (a renegotiation the server asks for is refused; a TLS 1.3 key update is
// no failure) fails the listing or download whatever the server replies after it, and nothing
// is built on it: a replaced local file keeps its old content, a move deletes nothing. The
// scripted cases run against private instances of the ticket-less test server; every TLS server
// the tests run is checked to end its listings and downloads with its close alert, and to take
// the uploads that end with ours. A server that keeps an upload's connection open after its
// answer holds nothing up.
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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace quobra;
using namespace quobra::test;

namespace {

constexpr int kWaitMs = 30000;

const QString kFtpes = QStringLiteral("vsftpd_ftpes");
const QString kFtps = QStringLiteral("vsftpd_ftps");
const QString kTicketless = QStringLiteral("ticketless_ftpes");
const QString kPyftpdlib = QStringLiteral("pyftpdlib_ftpes");

// An FTPES account; security: the account's TLS version setting (5: TLS 1.2, 6: TLS 1.3).
FTP_ServerPtr FtpesAccount(const QString& host, qint64 port, const QString& user, const QString& password,
                           const QString& folder, qint64 security = 99)
{
    return std::make_shared<FTP_Server>(QStringLiteral("tls"), host, port, QString(), folder, true, user, password,
                                        qint64(FTP_Server::ProtocolFTPES), security, QString(),
                                        std::make_shared<Date>(Date::Now()), false, false,
                                        qint64(FTP_Server::LoginPassword), QString());
}

QString Reason(const QString& event, const EventRecorder& rec)
{
    return rec.First(event + QLatin1Char(':'));
}

} // namespace

class FTP_TLSDataEndsTest : public QObject
{
    Q_OBJECT

private:
    LocalFolders Local;
    // Another certificate for 127.0.0.1 from the test authority (see the renegotiation rows).
    QTemporaryDir Certificates;
    QString OtherCertificate;
    QString OtherKey;

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {kFtpes, kFtps, kTicketless, kPyftpdlib}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(ScriptedFtpesServer::AuthorityPath());
        for (const QString& fixture : {kFtpes, kFtps, kTicketless, kPyftpdlib})
            config.addCaCertificates(ServerValue(fixture, QStringLiteral("CA_CERT")));
        QSslConfiguration::setDefaultConfiguration(config);
        App().Prefs_CreateFolders();
        QVERIFY(Local.IsValid());
        QVERIFY(Certificates.isValid());
        QVERIFY(ScriptedFtpesServer::MakeOtherCertificate(Certificates.path(), &OtherCertificate, &OtherKey));
    }

    // The login's listing of 30 files.
    void listingEnd_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason"); // empty: the listing is whole
        QTest::addColumn<bool>("allArrive"); // every line came before the end
        const QString notEnded = kErrors::kError_DataConnectionNotEnded();
        QTest::newRow("close alert") << QStringList() << QString() << true;
        QTest::newRow("reset midway, then 226") << QStringList{QStringLiteral("DATA_FAULT=reset")}
                                                << kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET))
                                                << false;
        QTest::newRow("bare end midway, then 226") << QStringList{QStringLiteral("DATA_FAULT=cut")} << notEnded << false;
        QTest::newRow("bare end after all, then 226") << QStringList{QStringLiteral("DATA_FAULT=no-close-alert")}
                                                      << notEnded << true;
    }

    void listingEnd()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        QFETCH(bool, allArrive);

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        QStringList names;
        for (int i = 0; i < 30; ++i) {
            names << QStringLiteral("listed-file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(WriteFile(server.Root() + QLatin1Char('/') + names.last(), "x"));
        }
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler,
                                 FtpesAccount(QStringLiteral("127.0.0.1"), server.Port(), server.User(), server.Password(),
                                              server.Root()),
                                 -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, kWaitMs), qPrintable(rec.Events.join('\n') + server.Log()));

        const QString log = rec.Events.join(QLatin1Char('\n'));
        QCOMPARE(Reason(QStringLiteral("CommandError"), rec), reason.isEmpty() ? QString() : QStringLiteral("CommandError:426 ") + reason);
        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        if (allArrive)
            QCOMPARE(rec.Items.size(), names.size());
        else
            QVERIFY(rec.Items.size() < names.size());
        // What arrived before the end is shown; a line cut in two is not.
        for (const FTP_DirectoryItemPtr& item : std::as_const(rec.Items))
            QVERIFY2(names.contains(item->Name), qPrintable(item->Name));
        QVERIFY(socket.IsConnected());
    }

    // A bare end (no close alert) of one listing or download inside the work, a TLS failure
    // after the connection was ready (the server asks to renegotiate, which is refused; it may
    // have meant to show another certificate), or a download short of its size: the folder
    // download and the download fail and say why, an old local file the download was to replace
    // keeps its content, and a move whose folder listing or file download failed copies and
    // deletes nothing. Without the fault, and with a TLS 1.3 key update midway, every work
    // succeeds against the same server.
    void dataFaultFailsTheWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason"); // empty: the work succeeds; "%1": the TLS library's words

        const QString notEnded = kErrors::kError_DataConnectionNotEnded();
        const QStringList cut = {QStringLiteral("DATA_FAULT=cut")};
        const QStringList unended = {QStringLiteral("DATA_FAULT=no-close-alert")};
        QTest::newRow("folder download") << "folder download" << QStringList() << QString();
        QTest::newRow("folder download, sub-folder's listing cut")
            << "folder download" << cut + QStringList{QStringLiteral("FAULT_ON=sub")} << notEnded;
        QTest::newRow("download, size unknown") << "download" << QStringList{QStringLiteral("REFUSE_SIZE=YES")} << QString();
        QTest::newRow("download, size unknown, cut")
            << "download" << cut + QStringList{QStringLiteral("REFUSE_SIZE=YES"), QStringLiteral("FAULT_ON=file.bin")}
            << notEnded;
        // Every byte the size promised, yet no close alert: nothing shows the end was the end.
        QTest::newRow("download, size known, whole without close alert")
            << "download" << unended + QStringList{QStringLiteral("FAULT_ON=file.bin")} << notEnded;
        QTest::newRow("move of a folder") << "move" << QStringList() << QString();
        QTest::newRow("move of a folder, its listing cut") << "move" << cut + QStringList{QStringLiteral("FAULT_ON=mv")}
                                                           << notEnded;

        // The server goes on only when the client takes part in the renegotiation, and answers
        // "226" either way.
        const QStringList onFile = {QStringLiteral("FAULT_ON=file.bin")};
        const QStringList noSize = {QStringLiteral("REFUSE_SIZE=YES")};
        const QStringList renegotiate = QStringList{QStringLiteral("DATA_FAULT=renegotiate")} + onFile;
        const QStringList another = {QStringLiteral("RENEGOTIATE_CERT=") + OtherCertificate,
                                     QStringLiteral("RENEGOTIATE_KEY=") + OtherKey};
        QTest::newRow("file move, size unknown") << "file move" << noSize << QString();
        for (const char* work : {"download", "file move"}) {
            for (const bool known : {true, false}) {
                for (const bool other : {false, true}) {
                    QTest::addRow("%s, size %s, renegotiation to %s certificate", work, known ? "known" : "unknown",
                                  other ? "another" : "the same")
                        << work << renegotiate + (known ? QStringList() : noSize) + (other ? another : QStringList())
                        << kErrors::kError_DataConnectionBroken();
                }
            }
        }
        QTest::newRow("download, size unknown, TLS 1.3 key update midway")
            << "download" << QStringList{QStringLiteral("DATA_FAULT=key-update")} + onFile + noSize << QString();
        // A proper end (close alert, then "226") of a file that came short of its size.
        QTest::newRow("download, size known, short")
            << "download" << QStringList{QStringLiteral("DATA_FAULT=short")} + onFile
            << kErrors::kError_DownloadIncomplete().arg(100000).arg(200000);
    }

    void dataFaultFailsTheWork()
    {
        QFETCH(QString, work);
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        const bool fails = !reason.isEmpty();

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        const QString root = server.Root();
        QVERIFY(WriteFile(root + QStringLiteral("/dl/a.txt"), "a"));
        QVERIFY(WriteFile(root + QStringLiteral("/dl/z.txt"), "z"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(WriteFile(root + QStringLiteral("/dl/sub/file-%1.txt").arg(i, 2, 10, QLatin1Char('0')), "sub"));
        const QByteArray file = RandomBytes(200000, 7);
        QVERIFY(WriteFile(root + QStringLiteral("/file.bin"), file));
        QStringList moved;
        for (int i = 0; i < 10; ++i) {
            moved << QStringLiteral("f%1").arg(i);
            QVERIFY(WriteFile(root + QStringLiteral("/mv/") + moved.last(), "moved " + moved.last().toUtf8()));
        }
        QVERIFY(QDir().mkpath(root + QStringLiteral("/dest")));

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler,
                                 FtpesAccount(QStringLiteral("127.0.0.1"), server.Port(), server.User(), server.Password(), root),
                                 -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, kWaitMs), qPrintable(rec.Events.join('\n') + server.Log()));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
        rec.Clear();
        const QString local = Local.Next();

        QString last = QStringLiteral("DownloadProcessComplete");
        if (work == u"folder download") {
            socket.Download(Entry(QStringLiteral("dl"), true), QFileInfo(local), QString(), QStringLiteral("I"), QString());
        } else if (work == u"download" || work == u"file move") {
            FTP_DirectoryItemPtr entry = Entry(QStringLiteral("file.bin"), false, file.size());
            // Listed as a link: the listing gives no size of the file either.
            entry->Linked = options.contains(QStringLiteral("REFUSE_SIZE=YES"));
            if (work == u"download") {
                // A file of that name is here already, and is to be replaced.
                QVERIFY(WriteFile(local + QStringLiteral("/file.bin"), "old content"));
                rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(1); };
                socket.Download(entry, QFileInfo(local), QString(), QStringLiteral("I"), QString());
            } else {
                socket.Move(entry, root + QStringLiteral("/dest"), true, QString());
                last = QStringLiteral("DeletionProcessComplete");
            }
        } else {
            socket.Move(Entry(QStringLiteral("mv"), true), root + QStringLiteral("/dest"), true, QString());
            last = QStringLiteral("DeletionProcessComplete");
        }
        // A failed move ends with its download.
        QVERIFY2(rec.WaitForAny({last, QStringLiteral("DownloadProcessComplete")}, kWaitMs),
                 qPrintable(rec.Events.join(QLatin1Char('\n')) + server.Log()));
        QVERIFY(WaitAtRest(socket));
        const QString log = rec.Milestones().join(QLatin1Char('\n'));

        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        const QString failure = socket.FailureReason();
        if (reason.contains(QStringLiteral("%1"))) {
            const QStringList around = reason.split(QStringLiteral("%1"));
            QVERIFY2(failure.startsWith(around.first()) && failure.endsWith(around.last())
                         && failure.size() > reason.size() - 2,
                     qPrintable(failure));
        } else {
            QCOMPARE(failure, reason);
        }
        const bool moving = work.endsWith(u"move");
        QCOMPARE(Reason(QStringLiteral("DownloadProcessComplete"), rec),
                 moving && !fails ? QString() : fails ? QStringLiteral("DownloadProcessComplete:false")
                                                      : QStringLiteral("DownloadProcessComplete:true"));
        if (options.contains(QStringLiteral("DATA_FAULT=key-update")))
            QVERIFY2(server.Log().contains(QStringLiteral("data TLS: keys updated")), qPrintable(server.Log()));
        if (work == u"folder download") {
            // A cut sub-folder listing passes that folder over, named with why; its siblings come.
            const QList<std::pair<QString, QString>> skipped = socket.TakeSkippedFolders();
            if (fails) {
                QCOMPARE(skipped.size(), 1);
                QVERIFY2(skipped.first().first.endsWith(QStringLiteral("/dl/sub")), qPrintable(skipped.first().first));
                QCOMPARE(skipped.first().second, reason);
            } else {
                QVERIFY2(skipped.isEmpty() && rec.Has(QStringLiteral("FileDownloadComplete:sub|true")), qPrintable(log));
            }
            QCOMPARE(QDir(local + QStringLiteral("/dl/sub")).entryList(QDir::Files).size(), fails ? 0 : 20);
            QCOMPARE(ReadFile(local + QStringLiteral("/dl/z.txt")), QByteArray("z"));
        } else if (work == u"download") {
            QVERIFY2(rec.Has(QStringLiteral("FileDownloadComplete:file.bin|") + (fails ? u"false" : u"true")), qPrintable(log));
            QCOMPARE(ReadFile(local + QStringLiteral("/file.bin")), fails ? QByteArray("old content") : file);
        } else if (work == u"file move") {
            // The original stays where it was, whole, and nothing reaches the destination.
            QCOMPARE(rec.Has(QStringLiteral("DeletionProcessInitiated")), !fails);
            QCOMPARE(QFileInfo::exists(root + QStringLiteral("/file.bin")), fails);
            QCOMPARE(QFileInfo::exists(root + QStringLiteral("/dest/file.bin")), !fails);
            QCOMPARE(ReadFile(root + (fails ? QStringLiteral("/file.bin") : QStringLiteral("/dest/file.bin"))), file);
        } else {
            // Nothing of the folder is copied, and every original is still on the server.
            QCOMPARE(rec.Has(QStringLiteral("DeletionProcessInitiated")), !fails);
            for (const QString& name : std::as_const(moved)) {
                QCOMPARE(QFileInfo::exists(root + QStringLiteral("/mv/") + name), fails);
                QCOMPARE(QFileInfo::exists(root + QStringLiteral("/dest/mv/") + name), !fails);
            }
        }
        QVERIFY(socket.IsConnected());
    }

    // An upload of a.txt, big.bin and c.txt (or a move of them) whose big.bin meets a fault.
    // Our end of its data connection fails: the server asks to renegotiate, which is refused (it
    // may have meant to show another certificate), and it keeps what came before. When the whole
    // file had been sent before the failure came back, the upload still fails and says why,
    // whatever the server answers ("226"), and a move deletes nothing. The server refuses the
    // rest of the file (no room, a quota) while it still comes: after the connection failed, or
    // before or after it ends the connection in its own way. That file alone fails, with the
    // reply, and a move deletes the other two.
    void uploadFaults_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason"); // why big.bin failed; empty: nothing failed
        QTest::addColumn<bool>("alone");     // the others go up, and a move deletes their originals

        const QStringList onBig = {QStringLiteral("FAULT_ON=big.bin")};
        const QStringList renegotiate = QStringList{QStringLiteral("UPLOAD_FAULT=renegotiate")} + onBig;
        const QStringList another = {QStringLiteral("RENEGOTIATE_CERT=") + OtherCertificate,
                                     QStringLiteral("RENEGOTIATE_KEY=") + OtherKey};
        const QString broken = kErrors::kError_DataConnectionBroken();
        const QList<std::pair<const char*, const char*>> refusals = {
            {"451", "Local error in processing."}, {"452", "Insufficient storage space."}, {"552", "Quota exceeded."}};
        for (const char* work : {"upload", "move"}) {
            const QString w = QString::fromLatin1(work);
            QTest::addRow("%s, no fault", work) << w << QStringList() << QString() << true;
            QTest::addRow("%s, renegotiation to the same certificate refused", work) << w << renegotiate << broken << false;
            QTest::addRow("%s, renegotiation to another certificate refused", work)
                << w << renegotiate + another << broken << false;
            for (const auto& [code, reply] : refusals) {
                const QString c = QString::fromLatin1(code);
                QTest::addRow("%s, %s after the connection failed", work, code)
                    << w << QStringList{QStringLiteral("UPLOAD_FAULT=renegotiate-midway"), QStringLiteral("UPLOAD_REPLY=") + c} + onBig
                    << QString::fromLatin1(reply) << true;
                for (const bool first : {true, false}) {
                    QTest::addRow("%s, %s midway, %s", work, code, first ? "the reply first" : "the data connection ends first")
                        << w << QStringList{QStringLiteral("UPLOAD_REFUSAL=") + c,
                                            QStringLiteral("REFUSAL_FIRST=") + (first ? u"YES" : u"NO")} + onBig
                        << QString::fromLatin1(reply) << true;
                }
            }
        }
    }

    void uploadFaults()
    {
        QFETCH(QString, work);
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        QFETCH(bool, alone);
        const bool fails = !reason.isEmpty();

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        const QString root = server.Root();
        const QByteArray big = RandomBytes(8 * 1024 * 1024, 13);
        const QMap<QString, QByteArray> content = {{QStringLiteral("a.txt"), "a"}, {QStringLiteral("big.bin"), big},
                                                   {QStringLiteral("c.txt"), "c"}};
        const QString local = Local.Next();
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            if (work == u"upload")
                QVERIFY(WriteFile(local + QLatin1Char('/') + it.key(), it.value()));
            else
                QVERIFY(WriteFile(root + QLatin1Char('/') + it.key(), it.value()));
        }
        QVERIFY(QDir().mkpath(root + QStringLiteral("/dest")));

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler,
                                 FtpesAccount(QStringLiteral("127.0.0.1"), server.Port(), server.User(), server.Password(), root),
                                 -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, kWaitMs), qPrintable(rec.Events.join('\n') + server.Log()));
        rec.Clear();
        // One batch, in this order: big.bin is not the last. A move that failed ends with its upload.
        const QString last = work == u"move" && (!fails || alone) ? QStringLiteral("DeletionProcessComplete")
                                                                  : QStringLiteral("UploadProcessComplete");
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            if (work == u"upload")
                socket.Upload(QFileInfo(local + QLatin1Char('/') + it.key()), root + QStringLiteral("/dest"), false, QString());
            else
                socket.Move(Entry(it.key(), false, it.value().size()), root + QStringLiteral("/dest"), true, QString());
        }
        QVERIFY2(rec.WaitForAny({last}, kWaitMs), qPrintable(rec.Events.join(QLatin1Char('\n')) + server.Log()));
        QVERIFY(WaitAtRest(socket));
        const QString log = rec.Milestones().join(QLatin1Char('\n'));

        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        QCOMPARE(Reason(QStringLiteral("UploadProcessComplete"), rec),
                 fails ? QStringLiteral("UploadProcessComplete:false") : QStringLiteral("UploadProcessComplete:true"));
        const QString bigDone = rec.First(QStringLiteral("FileUploadComplete:big.bin|"));
        if (!fails) {
            QCOMPARE(bigDone, QStringLiteral("FileUploadComplete:big.bin|true|"));
        } else if (alone) {
            QCOMPARE(bigDone, QStringLiteral("FileUploadComplete:big.bin|false|") + reason);
        } else {
            // The batch ends there, and says why: the TLS library's words.
            QCOMPARE(bigDone, QStringLiteral("FileUploadComplete:big.bin|false|File partially uploaded."));
            const QStringList around = reason.split(QStringLiteral("%1"));
            QVERIFY2(socket.FailureReason().startsWith(around.first()) && socket.FailureReason().size() > reason.size() - 2,
                     qPrintable(socket.FailureReason()));
        }
        // What went up (in order: a.txt, big.bin, c.txt), and what is left at the old place of a
        // move.
        QMap<QString, QByteArray> copied;
        QMap<QString, QByteArray> kept;
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            const bool up = !fails || it.key() == u"a.txt" || (alone && it.key() == u"c.txt");
            QCOMPARE(rec.Has(QStringLiteral("FileUploadComplete:%1|true|").arg(it.key())), up);
            if (up)
                copied.insert(it.key(), it.value());
            const bool deleted = work == u"move" && up && (!fails || alone);
            if (work == u"move" && !deleted)
                kept.insert(it.key(), it.value());
        }
        QCOMPARE(ReadFile(root + QStringLiteral("/dest/big.bin")) == big, !fails);
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            QCOMPARE(ReadFile(root + QStringLiteral("/dest/") + it.key()), it.value());
        if (work == u"move") {
            QCOMPARE(rec.Has(QStringLiteral("DeletionProcessInitiated")), !fails || alone);
            QMap<QString, QByteArray> left;
            for (const QString& name : QDir(root).entryList(QDir::Files))
                left.insert(name, ReadFile(root + QLatin1Char('/') + name));
            QCOMPARE(left, kept);
        }
        QVERIFY(socket.IsConnected());
    }

    // A server that keeps an upload's data connection open after its "226", for a while or as long
    // as the session lasts: once the file, our close alert and our end of the data have gone and
    // the server has answered, only a failure of our end could still come, and that is not
    // waited for long. Every file goes up whole and the batch ends well, before the server ends
    // the connection it holds.
    void uploadEndHeldOpen_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("ended 2.5 s after its 226") << QStringLiteral("2.5");
        QTest::newRow("open as long as the session") << QStringLiteral("session");
    }

    void uploadEndHeldOpen()
    {
        QFETCH(QString, hold);
        ScriptedFtpesServer server({QStringLiteral("UPLOAD_HOLD=") + hold});
        QVERIFY(server.Start());
        const QString root = server.Root();
        const QMap<QString, QByteArray> content = {{QStringLiteral("a.bin"), RandomBytes(20000, 21)},
                                                   {QStringLiteral("b.bin"), RandomBytes(5000, 22)}};
        const QString local = Local.Next();
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            QVERIFY(WriteFile(local + QLatin1Char('/') + it.key(), it.value()));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/dest")));

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler,
                                 FtpesAccount(QStringLiteral("127.0.0.1"), server.Port(), server.User(), server.Password(), root),
                                 -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, kWaitMs), qPrintable(rec.Events.join('\n') + server.Log()));
        rec.Clear();
        // What the server had done by the time the batch ended.
        QString serverAtEnd;
        const auto recorded = rec.Handler.UploadProcessComplete;
        rec.Handler.UploadProcessComplete = [&](bool ok) {
            serverAtEnd = server.Log();
            recorded(ok);
        };
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            socket.Upload(QFileInfo(local + QLatin1Char('/') + it.key()), root + QStringLiteral("/dest"), false, QString());
        QVERIFY2(rec.WaitForAny({QStringLiteral("UploadProcessComplete")}, kWaitMs),
                 qPrintable(rec.Events.join(QLatin1Char('\n')) + server.Log()));
        QVERIFY(WaitAtRest(socket));
        const QString log = rec.Milestones().join(QLatin1Char('\n'));

        QCOMPARE(Reason(QStringLiteral("UploadProcessComplete"), rec), QStringLiteral("UploadProcessComplete:true"));
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            QVERIFY2(rec.Has(QStringLiteral("FileUploadComplete:%1|true|").arg(it.key())), qPrintable(log));
            QCOMPARE(ReadFile(root + QStringLiteral("/dest/") + it.key()), it.value());
        }
        QVERIFY2(!rec.Has(QStringLiteral("CommandError")) && !rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        QCOMPARE(socket.FailureReason(), QString());
        QCOMPARE(serverAtEnd.count(QStringLiteral("upload data connection held past its 226")), 2);
        QVERIFY2(!serverAtEnd.contains(QStringLiteral("upload data connection ended after its 226")), qPrintable(serverAtEnd));
        QVERIFY(socket.IsConnected());
    }

    // The close alert on every TLS server the tests run, over TLS 1.2 and 1.3 (each table row
    // asserts it; "close alert" means that the listing and the download pass the check above).
    // An upload ends with our close alert; the last column says what a server does without it.
    //
    //   server                              listing  download  upload without our alert
    //   vsftpd 3.0.3 (vsftpd_ftpes)         yes      yes       fails (strict_ssl_read_eof=YES)
    //   vsftpd 3.0.3 (vsftpd_ftps, FTPES)   yes      yes       fails (strict_ssl_read_eof=YES)
    //   pyftpdlib (pyftpdlib_ftpes)         yes      yes       never answered
    //   ftpes_server.py (ticketless_ftpes)  yes      yes       fails (426)
    void serversEndWithCloseAlert_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("security");
        QTest::addColumn<int>("tls");
        for (const QString& fixture : {kFtpes, kFtps, kPyftpdlib, kTicketless}) {
            QTest::addRow("%s, TLS 1.2", qPrintable(fixture)) << fixture << qint64(5) << int(QSsl::TlsV1_2);
            QTest::addRow("%s, TLS 1.3", qPrintable(fixture)) << fixture << qint64(6) << int(QSsl::TlsV1_3);
        }
    }

    void serversEndWithCloseAlert()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, security);
        QFETCH(int, tls);

        const QString fixtureRoot = QFileInfo(ServerValue(fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
        const QString remote = fixtureRoot + QStringLiteral("/quobra-tls-ends-%1-%2")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression(QStringLiteral("\\W"))));
        QDir(remote).removeRecursively();
        const QByteArray content = RandomBytes(300000, 11);
        QVERIFY(WriteFile(remote + QStringLiteral("/down.bin"), content));
        QVERIFY(GiveOwnership(remote, fixtureRoot));
        const auto cleanup = qScopeGuard([&] { QDir(remote).removeRecursively(); });

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler,
                                 FtpesAccount(ServerValue(fixture, QStringLiteral("HOST")),
                                              ServerValue(fixture, QStringLiteral("PORT")).toLongLong(),
                                              ServerValue(fixture, QStringLiteral("USER")),
                                              ServerValue(fixture, QStringLiteral("PASSWORD")), remote, security),
                                 -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, kWaitMs), qPrintable(rec.Events.join('\n')));
        QVERIFY2(!rec.Has(QStringLiteral("CommandError")), qPrintable(rec.Events.join('\n')));
        QCOMPARE(rec.Items.size(), 1);
        QCOMPARE(int(socket.GetDataSocket()->SessionProtocol()), tls);

        const QString local = Local.Next();
        rec.Clear();
        socket.Download(Entry(QStringLiteral("down.bin"), false, content.size()), QFileInfo(local), QString(),
                        QStringLiteral("I"), QString());
        QVERIFY2(rec.WaitForAny({QStringLiteral("DownloadProcessComplete")}, kWaitMs), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Reason(QStringLiteral("DownloadProcessComplete"), rec), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(ReadFile(local + QStringLiteral("/down.bin")), content);

        const QByteArray up = RandomBytes(300000, 12);
        QVERIFY(WriteFile(local + QStringLiteral("/up.bin"), up));
        rec.Clear();
        socket.Upload(QFileInfo(local + QStringLiteral("/up.bin")), QString(), false, QStringLiteral("I"));
        QVERIFY2(rec.WaitForAny({QStringLiteral("UploadProcessComplete")}, kWaitMs), qPrintable(rec.Events.join('\n')));
        QCOMPARE(Reason(QStringLiteral("UploadProcessComplete"), rec), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/up.bin")), up);
        QVERIFY(!rec.Has(QStringLiteral("DataTransferError")));
    }
};

QTEST_GUILESS_MAIN(FTP_TLSDataEndsTest)
#include "tst_FTP_TLSDataEnds.moc"
