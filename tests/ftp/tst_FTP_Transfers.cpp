// The engine's file work against the vsftpd fixtures, FTP and FTPES: uploads and downloads of
// whole trees checked by SHA-256, transfer types, resume after an abort, the file-exists answers,
// recursive deletion, rename, new items, permissions, folder size, duplicate, move and open,
// local file-system failures, items handed over that are saved again or swapped before their
// turn, links handed over that another user made, and more handed folders than a process may
// hold open. Each test works in a folder of its own inside the fixture's root (other tests write
// there meanwhile) and reads the server's side straight from its disk.
#include "AtRest.h"
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "support/TestSupport.h"
#include "texts/kErrors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFtpes = QStringLiteral("vsftpd_ftpes");
const QString kFtps = QStringLiteral("vsftpd_ftps");
// A server that sends no TLS session tickets.
const QString kTicketless = QStringLiteral("ticketless_ftpes");
// A server that drops a data connection whose TLS hello comes before its command, and stores
// text ("A") uploads with its own line ends.
const QString kPyftpdlib = QStringLiteral("pyftpdlib_ftpes");
constexpr int kWaitMs = 60000;

QString FixtureRoot(const QString& fixture)
{
    return QFileInfo(ServerValue(fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

QString OwnRoot(const QString& fixture)
{
    return FixtureRoot(fixture) + QStringLiteral("/quobra-transfers-%1").arg(QCoreApplication::applicationPid());
}

QByteArray Crlf(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace("\n", "\r\n");
    return text;
}

// One logged-in connection into a folder of the fixture.
class Session
{
public:
    Session(const QString& fixture, qint64 protocol, const QString& folder, bool passive = true, qint64 security = 99)
    {
        auto account = std::make_shared<FTP_Server>(
            QStringLiteral("test"), ServerValue(fixture, QStringLiteral("HOST")),
            ServerValue(fixture, QStringLiteral("PORT")).toLongLong(), QString(), folder, passive,
            ServerValue(fixture, QStringLiteral("USER")), ServerValue(fixture, QStringLiteral("PASSWORD")), protocol,
            security, QString(), std::make_shared<Date>(Date::Now()), false, false,
            qint64(FTP_Server::LoginPassword), QString());
        Socket = std::make_unique<FTP_CommandSocket>(&Rec.Handler, account, -1);
        Socket->Connect();
        Ready = Wait(QStringLiteral("DirectoryListComplete")) && Socket->GetCurrentPath() == folder;
        Rec.Clear();
    }

    bool Wait(const QString& event, int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Rec.Has(event) && timer.elapsed() < timeoutMs)
            QTest::qWait(5);
        return Rec.Has(event);
    }

    // Lists folder again: the connection is still good for work.
    bool Lists(const QString& folder)
    {
        Rec.Clear();
        Socket->ChangeDirectory(folder);
        return Wait(QStringLiteral("DirectoryListComplete")) && Socket->GetCurrentPath() == folder
            && !Rec.Has(QStringLiteral("CommandError"));
    }

    QString Log() const { return Rec.Events.join(QLatin1Char('\n')); }

    EventRecorder Rec;
    std::unique_ptr<FTP_CommandSocket> Socket;
    bool Ready = false;
};

// The window's side of the file-exists question: answers from a script, and an answer given
// with "apply to all" stands for the rest of the batch, not longer.
class Answerer
{
public:
    struct Answer
    {
        qint64 Value;
        bool ApplyToAll;
    };

    explicit Answerer(EventRecorder& rec)
    {
        for (auto* slot : {&rec.Handler.UploadProcessInitiated, &rec.Handler.UploadProcessCancelled,
                           &rec.Handler.DownloadProcessInitiated, &rec.Handler.DownloadProcessCancelled}) {
            const auto record = *slot;
            *slot = [this, record] {
                record();
                Remembered.reset();
            };
        }
        for (auto* slot : {&rec.Handler.UploadProcessComplete, &rec.Handler.DownloadProcessComplete}) {
            const auto record = *slot;
            *slot = [this, record](bool ok) {
                record(ok);
                Remembered.reset();
            };
        }
        auto ask = [this](const QFileInfo& file) {
            Asked << file.fileName();
            if (Remembered)
                return *Remembered;
            Shown << file.fileName();
            const Answer a = Script.isEmpty() ? Answer {0, false} : Script.takeFirst();
            if (a.ApplyToAll)
                Remembered = a.Value;
            return a.Value;
        };
        rec.Handler.FileUploadOverwrite = ask;
        rec.Handler.FileDownloadOverwrite = ask;
    }

    QList<Answer> Script;
    // Every question the engine asked, and those the window showed (not answered from memory).
    QStringList Asked;
    QStringList Shown;
    std::optional<qint64> Remembered;
};

// The bytes of a private file that a link in a folder being uploaded leads to.
QByteArray PrivateBytes()
{
    return QByteArray(5000, '\xEE');
}

// No file below root holds a byte of a private file.
bool NothingPrivateOn(const QString& root)
{
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        if (ReadFile(files.next()).contains('\xEE')) {
            qWarning("private bytes in %s", qPrintable(files.filePath()));
            return false;
        }
    }
    return true;
}

void AddProtocolRows()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<qint64>("protocol");
    QTest::newRow("FTP") << kFtps << qint64(0);
    QTest::newRow("FTPES") << kFtpes << qint64(1);
}

} // namespace

class FTP_TransfersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    SharedFolders Shared;

    // A fresh folder of this test case inside the fixture's root, owned by the server's user.
    QString RemoteFolder(const QString& fixture)
    {
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        const QString folder = OwnRoot(fixture) + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                             + QLatin1Char('-') + tag;
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder) || !GiveOwnership(OwnRoot(fixture), FixtureRoot(fixture)))
            return QString();
        return folder;
    }

    // Remote content made on the server's disk, owned by the server's user.
    bool PutRemote(const QString& fixture, const QString& path, const QByteArray& content)
    {
        return WriteFile(path, content) && GiveOwnership(OwnRoot(fixture), FixtureRoot(fixture));
    }

    // A fresh folder of this test case that the other user may write to, in a folder shared by
    // a group; empty when it cannot be made.
    QString SharedFolder()
    {
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        return Shared.Fresh(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') + tag);
    }

    QString LocalFolder(const QString& name)
    {
        const QString path = Local.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                                            + QLatin1Char('-') + name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {kFtpes, kFtps, kTicketless, kPyftpdlib}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        for (const QString& fixture : {kFtpes, kFtps, kTicketless, kPyftpdlib})
            config.addCaCertificates(ServerValue(fixture, QStringLiteral("CA_CERT")));
        QSslConfiguration::setDefaultConfiguration(config);
        App().Prefs_CreateFolders();
        QVERIFY(!App().Folder_Temporary.isEmpty());
        App().Prefs_TextFile_Ext = QStringLiteral("txt,html,ini");
        QVERIFY(Local.isValid());
        QVERIFY(Shared.IsValid());
    }

    void cleanupTestCase()
    {
        for (const QString& fixture : {kFtpes, kFtps, kTicketless, kPyftpdlib})
            QDir(OwnRoot(fixture)).removeRecursively();
    }

    // A local tree up and down again: every file arrives with its own bytes, folders (the empty
    // one too) are made, and an invisible file inside a folder stays at home. Over TLS 1.3 the
    // short files are out before vsftpd's session tickets have come, and the ticket-less server
    // sends none at all: neither may cost the end of a file.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("protocol");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<qint64>("security");
        QTest::addColumn<int>("tls");
        // The server stores a text upload with CR LF as sent (false: with its own LF).
        QTest::addColumn<bool>("keepsCrlf");
        QTest::newRow("FTP passive") << kFtps << qint64(0) << true << qint64(99) << int(QSsl::UnknownProtocol) << true;
        QTest::newRow("FTP active") << kFtps << qint64(0) << false << qint64(99) << int(QSsl::UnknownProtocol) << true;
        QTest::newRow("FTPES passive") << kFtpes << qint64(1) << true << qint64(99) << int(QSsl::TlsV1_3) << true;
        QTest::newRow("FTPES active") << kFtpes << qint64(1) << false << qint64(99) << int(QSsl::TlsV1_3) << true;
        QTest::newRow("FTPES TLS 1.2") << kFtpes << qint64(1) << true << qint64(5) << int(QSsl::TlsV1_2) << true;
        QTest::newRow("ticket-less passive") << kTicketless << qint64(1) << true << qint64(99) << int(QSsl::TlsV1_3) << true;
        QTest::newRow("ticket-less active") << kTicketless << qint64(1) << false << qint64(99) << int(QSsl::TlsV1_3) << true;
        QTest::newRow("ticket-less TLS 1.2") << kTicketless << qint64(1) << true << qint64(5) << int(QSsl::TlsV1_2) << true;
        QTest::newRow("pyftpdlib passive") << kPyftpdlib << qint64(1) << true << qint64(99) << int(QSsl::TlsV1_3) << false;
        QTest::newRow("pyftpdlib active") << kPyftpdlib << qint64(1) << false << qint64(99) << int(QSsl::TlsV1_3) << false;
        QTest::newRow("pyftpdlib TLS 1.2") << kPyftpdlib << qint64(1) << true << qint64(5) << int(QSsl::TlsV1_2) << false;
    }

    void roundTrip()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        QFETCH(bool, passive);
        QFETCH(qint64, security);
        QFETCH(int, tls);
        QFETCH(bool, keepsCrlf);

        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString tree = LocalFolder(QStringLiteral("up")) + QStringLiteral("/tree");
        const QByteArray text = QStringLiteral("Grüße\nzweite Zeile\n\nletzte ✓\n").toUtf8();
        QVERIFY(WriteFile(tree + QStringLiteral("/big.bin"), RandomBytes(5 * 1024 * 1024, 1)));
        QVERIFY(WriteFile(tree + QStringLiteral("/chunk.bin"), RandomBytes(524288, 2)));
        QVERIFY(WriteFile(tree + QStringLiteral("/chunk plus one.bin"), RandomBytes(524289, 3)));
        QVERIFY(WriteFile(tree + QStringLiteral("/zero.bin"), QByteArray()));
        QVERIFY(WriteFile(tree + QStringLiteral("/Grüße ✓ notes.txt"), text));
        QVERIFY(WriteFile(tree + QStringLiteral("/nested/readme.txt"), "read me\n"));
        QVERIFY(WriteFile(tree + QStringLiteral("/nested/deeper/deep.bin"), RandomBytes(1000, 4)));
        QVERIFY(WriteFile(tree + QStringLiteral("/nested/.secret"), "not for the server\n"));
        QVERIFY(WriteFile(tree + QStringLiteral("/.config/settings.ini"), "[a]\nb=1\n"));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/empty")));

        Session s(fixture, protocol, remote, passive, security);
        QVERIFY(s.Ready);
        s.Socket->Upload(QFileInfo(tree), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(s.Rec.Count(QStringLiteral("UploadProcessComplete")), 1);
        QVERIFY(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:.*\\|false\\|"))).isEmpty());
        QCOMPARE(s.Rec.Progress.value(QStringLiteral("big.bin")), qint64(5 * 1024 * 1024));
        QCOMPARE(s.Socket->GetCurrentPath(), remote);

        // The server's copy: binary files byte for byte, text files with CR LF line ends, the
        // invisible file left out, the invisible folder's visible file sent.
        QMap<QString, QByteArray> expected = TreeHashes(tree);
        expected.remove(QStringLiteral("nested/.secret"));
        QMap<QString, QByteArray> onServer = TreeHashes(remote + QStringLiteral("/tree"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/tree/Grüße ✓ notes.txt")), keepsCrlf ? Crlf(text) : text);
        QCOMPARE(ReadFile(remote + QStringLiteral("/tree/nested/readme.txt")),
                 QByteArray(keepsCrlf ? "read me\r\n" : "read me\n"));
        for (const QString& textFile : {QStringLiteral("Grüße ✓ notes.txt"), QStringLiteral("nested/readme.txt"),
                                        QStringLiteral(".config/settings.ini")}) {
            expected.remove(textFile);
            onServer.remove(textFile);
        }
        QCOMPARE(onServer, expected);

        // And down again into another folder: identical to what was sent.
        const QString down = LocalFolder(QStringLiteral("down"));
        s.Rec.Clear();
        s.Socket->Download(Entry(QStringLiteral("tree"), true), QFileInfo(down), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QVERIFY(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileDownloadComplete:.*\\|false$"))).isEmpty());
        QCOMPARE(s.Rec.Progress.value(QStringLiteral("big.bin")), qint64(5 * 1024 * 1024));
        expected = TreeHashes(tree);
        expected.remove(QStringLiteral("nested/.secret"));
        QCOMPARE(TreeHashes(down + QStringLiteral("/tree")), expected);
        QCOMPARE(s.Socket->GetCurrentPath(), remote);
        QCOMPARE(s.Rec.Count(QStringLiteral("SocketError")), 0);
        QCOMPARE(s.Rec.Count(QStringLiteral("DataTransferError")), 0);
        QCOMPARE(int(s.Socket->GetDataSocket()->SessionProtocol()), tls);
    }

    // "A" sends line ends as CR LF and stores them as LF; "I" moves bytes as they are; the
    // automatic mode follows the text-file extensions.
    void transferTypes_data() { AddProtocolRows(); }

    void transferTypes()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString local = LocalFolder(QStringLiteral("files"));
        const QByteArray mixed("one\ntwo\r\nthree\rfour\n");

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        QString mode;
        s.Rec.Handler.TransferType = [&] { return mode; };

        struct Case
        {
            QString Mode;
            QString Name;
            QByteArray Stored;
        };
        const QList<Case> uploads = {
            {QStringLiteral("A"), QStringLiteral("forced.bin"), Crlf(mixed)},
            {QStringLiteral("I"), QStringLiteral("forced.txt"), mixed},
            {QString(), QStringLiteral("auto.TXT"), Crlf(mixed)},
            {QString(), QStringLiteral("auto.bin"), mixed},
            {QString(), QStringLiteral("no extension"), mixed},
        };
        for (const Case& c : uploads) {
            QVERIFY(WriteFile(local + QLatin1Char('/') + c.Name, mixed));
            mode = c.Mode;
            s.Rec.Clear();
            s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + c.Name), QString(), false, QString());
            QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
            QCOMPARE(ReadFile(remote + QLatin1Char('/') + c.Name), c.Stored);
            // The type in force when "STOR" went out.
            const QStringList sent = s.Rec.CommandsSent;
            const qsizetype stor = sent.indexOf(QStringLiteral("STOR ") + c.Name);
            QVERIFY(stor > 0);
            const QString type = sent.mid(0, stor).filter(QRegularExpression(QStringLiteral("^TYPE "))).last();
            QCOMPARE(type, c.Stored == mixed ? QStringLiteral("TYPE I") : QStringLiteral("TYPE A"));
        }

        const QByteArray onServer("x\r\ny\r\nlast");
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/crlf.txt"), onServer));
        const QList<Case> downloads = {
            {QString(), QStringLiteral("auto"), QByteArray("x\ny\nlast")},
            {QStringLiteral("I"), QStringLiteral("binary"), onServer},
            {QStringLiteral("A"), QStringLiteral("text"), QByteArray("x\ny\nlast")},
        };
        for (const Case& c : downloads) {
            const QString into = LocalFolder(c.Name);
            mode = c.Mode;
            s.Rec.Clear();
            s.Socket->Download(Entry(QStringLiteral("crlf.txt"), false, onServer.size()), QFileInfo(into), QString(),
                               QString(), QString());
            QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
            QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
            QCOMPARE(ReadFile(into + QStringLiteral("/crlf.txt")), c.Stored);
        }
    }

    // A large download and upload stopped half way: the batch ends as cancelled, nothing is
    // reported complete, the connection lists again; then each resumes from what arrived and
    // ends identical.
    void abortThenResume_data() { AddProtocolRows(); }

    void abortThenResume()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const qint64 size = 96 * 1024 * 1024;
        const QByteArray content = RandomBytes(size, 7);
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/large.bin"), content));
        const QString local = LocalFolder(QStringLiteral("files"));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);
        bool abortAsked = false;
        const auto record = s.Rec.Handler.DataTransferProgress;
        s.Rec.Handler.DataTransferProgress = [&](const QString& name, qint64 bytes, qint64 itemSize, const QString& task,
                                                 qint64 row, qint64 number, qint64 count) {
            record(name, bytes, itemSize, task, row, number, count);
            if (!abortAsked && s.Rec.Progress.value(name) >= 4 * 1024 * 1024) {
                abortAsked = true;
                QTimer::singleShot(0, s.Socket.get(), [&] { s.Socket->AbortProcess(); });
            }
        };

        // Download, stopped.
        s.Socket->Download(Entry(QStringLiteral("large.bin"), false, size), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessCancelled")), qPrintable(s.Log()));
        QVERIFY(WaitAtRest(*s.Socket));
        QVERIFY(!s.Rec.Has(QStringLiteral("FileDownloadComplete")));
        QVERIFY(!s.Rec.Has(QStringLiteral("DownloadProcessComplete")));
        const qint64 partial = QFileInfo(local + QStringLiteral("/large.bin")).size();
        QVERIFY2(partial > 0 && partial < size, qPrintable(QString::number(partial)));
        QVERIFY(s.Lists(remote));
        QVERIFY(s.Rec.Has(QStringLiteral("DirectoryListItem:large.bin")));

        // Resumed: "REST" with the local length, and the first progress step is that length.
        s.Rec.Clear();
        abortAsked = true;
        window.Script = {{2, false}};
        s.Socket->Download(Entry(QStringLiteral("large.bin"), false, size), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QVERIFY(s.Rec.CommandsSent.contains(QStringLiteral("REST %1").arg(partial)));
        QCOMPARE(s.Rec.FirstProgress.value(QStringLiteral("large.bin")), partial);
        QCOMPARE(Sha256(local + QStringLiteral("/large.bin")), Sha256(remote + QStringLiteral("/large.bin")));
        QCOMPARE(QDir(local).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("large.bin")});

        // Upload, stopped.
        QVERIFY(WriteFile(local + QStringLiteral("/up.bin"), content));
        s.Rec.Clear();
        abortAsked = false;
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/up.bin")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessCancelled")), qPrintable(s.Log()));
        QVERIFY(WaitAtRest(*s.Socket));
        QVERIFY(!s.Rec.Has(QStringLiteral("FileUploadComplete")));
        QVERIFY(!s.Rec.Has(QStringLiteral("UploadProcessComplete")));
        QVERIFY(s.Lists(remote));
        const qint64 sent = QFileInfo(remote + QStringLiteral("/up.bin")).size();
        QVERIFY2(sent > 0 && sent < size, qPrintable(QString::number(sent)));

        // Resumed from the server's length.
        s.Rec.Clear();
        abortAsked = true;
        window.Script = {{2, false}};
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/up.bin")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QVERIFY(s.Rec.CommandsSent.contains(QStringLiteral("REST %1").arg(sent)));
        QCOMPARE(s.Rec.FirstProgress.value(QStringLiteral("up.bin")), sent);
        QCOMPARE(Sha256(remote + QStringLiteral("/up.bin")), Sha256(local + QStringLiteral("/up.bin")));
    }

    // "Resume" of a text file sends it whole: its line ends make byte offsets wrong.
    void textFilesResumeWhole()
    {
        const QString remote = RemoteFolder(kFtps);
        QVERIFY(!remote.isEmpty());
        const QString local = LocalFolder(QStringLiteral("files"));
        QVERIFY(PutRemote(kFtps, remote + QStringLiteral("/down.txt"), "alpha\r\nbeta\r\ngamma\r\n"));
        QVERIFY(WriteFile(local + QStringLiteral("/down.txt"), "alpha\n"));
        QVERIFY(PutRemote(kFtps, remote + QStringLiteral("/up.txt"), "one\r\n"));
        QVERIFY(WriteFile(local + QStringLiteral("/up.txt"), "one\ntwo\nthree\n"));

        Session s(kFtps, 0, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);
        window.Script = {{2, false}};
        s.Socket->Download(Entry(QStringLiteral("down.txt"), false, 20), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(ReadFile(local + QStringLiteral("/down.txt")), QByteArray("alpha\nbeta\ngamma\n"));
        window.Script = {{2, false}};
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/up.txt")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(ReadFile(remote + QStringLiteral("/up.txt")), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(window.Asked, (QStringList{QStringLiteral("down.txt"), QStringLiteral("up.txt")}));
        QVERIFY(s.Rec.CommandsSent.filter(QRegularExpression(QStringLiteral("^REST "))).isEmpty());
    }

    // The answers to "the file exists": replace, skip, stop (the rest of the batch not done),
    // and "apply to all", which holds for the rest of its own batch only.
    void fileExistsAnswers_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QList<int>>("answers");   // answer, apply-to-all flag, ...
        QTest::addColumn<QString>("result");       // per file: N new, O old
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("stopped");
        for (bool upload : {true, false}) {
            const char* way = upload ? "upload" : "download";
            QTest::addRow("%s: replace each", way) << upload << QList<int>{1, 0, 1, 0, 1, 0, 1, 0} << "NNNN" << 4 << false;
            QTest::addRow("%s: skip one", way) << upload << QList<int>{1, 0, 0, 0, 1, 0, 1, 0} << "NONN" << 4 << false;
            QTest::addRow("%s: stop at the second", way) << upload << QList<int>{1, 0, -1, 0} << "NOOO" << 2 << true;
            QTest::addRow("%s: replace all", way) << upload << QList<int>{1, 1} << "NNNN" << 1 << false;
            QTest::addRow("%s: skip all after one", way) << upload << QList<int>{1, 0, 0, 1} << "NOOO" << 2 << false;
        }
    }

    void fileExistsAnswers()
    {
        QFETCH(bool, upload);
        QFETCH(QList<int>, answers);
        QFETCH(QString, result);
        QFETCH(int, questions);
        QFETCH(bool, stopped);

        const QString remote = RemoteFolder(kFtpes);
        QVERIFY(!remote.isEmpty());
        const QString local = LocalFolder(QStringLiteral("files"));
        const QStringList names = {QStringLiteral("f1.bin"), QStringLiteral("f2.bin"), QStringLiteral("f3.bin"),
                                   QStringLiteral("f4.bin")};
        const QString source = upload ? local : remote;
        const QString target = upload ? remote : local;
        auto fill = [&] {
            for (const QString& name : names) {
                if (!PutRemote(kFtpes, source + QLatin1Char('/') + name, "new " + name.toUtf8())
                    || !PutRemote(kFtpes, target + QLatin1Char('/') + name, "old " + name.toUtf8()))
                    return false;
            }
            return true;
        };
        QVERIFY(fill());

        Session s(kFtpes, 1, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);
        auto run = [&] {
            window.Asked.clear();
            window.Shown.clear();
            window.Script.clear();
            for (qsizetype i = 0; i + 1 < answers.size(); i += 2)
                window.Script << Answerer::Answer {answers[i], answers[i + 1] != 0};
            s.Rec.Clear();
            // One batch: the calls after the first join it, in order.
            for (const QString& name : names) {
                if (upload)
                    s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + name), QString(), false, QString());
                else
                    s.Socket->Download(Entry(name, false, 10), QFileInfo(local), QString(), QString(), QString());
            }
            const QString end = upload ? (stopped ? "UploadProcessCancelled" : "UploadProcessComplete")
                                       : (stopped ? "DownloadProcessCancelled" : "DownloadProcessComplete");
            return s.Wait(end);
        };
        QVERIFY2(run(), qPrintable(s.Log()));
        QCOMPARE(window.Shown, names.mid(0, questions));
        QCOMPARE(window.Asked, stopped ? names.mid(0, questions) : names);
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray expected = (result[i] == QLatin1Char('N') ? "new " : "old ") + names[i].toUtf8();
            QCOMPARE(ReadFile(target + QLatin1Char('/') + names[i]), expected);
        }
        // A replacement took its file's place: nothing else stays beside it.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), names);
        const QString done = upload ? QStringLiteral("FileUploadComplete:%1|true|") : QStringLiteral("FileDownloadComplete:%1|true");
        const QString skipped = upload ? QStringLiteral("FileUploadCancelled:%1") : QStringLiteral("FileDownloadSkipped:%1");
        for (int i = 0; i < names.size(); ++i) {
            const bool replaced = result[i] == QLatin1Char('N');
            QCOMPARE(s.Rec.Has(done.arg(names[i])), replaced);
            // A stop is no skip, and after it nothing is done.
            QCOMPARE(s.Rec.Has(skipped.arg(names[i])), !replaced && !(stopped && i >= questions - 1));
        }
        QVERIFY(!window.Remembered);

        // The same batch again: "apply to all" from the last batch is not applied, every
        // question is asked afresh.
        QVERIFY(fill());
        answers = {0, 0, 0, 0, 0, 0, 0, 0};
        stopped = false;
        QVERIFY2(run(), qPrintable(s.Log()));
        QCOMPARE(window.Shown, names);
        for (const QString& name : names)
            QCOMPARE(ReadFile(target + QLatin1Char('/') + name), "old " + name.toUtf8());
    }

    // Contents go before their folder, the entries of one listing in reverse listing order,
    // and the start folder is listed again at the end.
    void recursiveDelete_data() { AddProtocolRows(); }

    void recursiveDelete()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/doomed/a.txt"), "a"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/doomed/sub/b.txt"), "b"));
        QVERIFY(QDir().mkpath(remote + QStringLiteral("/doomed/sub/inner")));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/doomed/zz/c.txt"), "c"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/keep.txt"), "k"));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        s.Socket->Delete(QStringLiteral("doomed"), true, QString());
        QVERIFY2(s.Wait(QStringLiteral("DeletionProcessComplete")), qPrintable(s.Log()));
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/doomed")));
        QVERIFY(QFileInfo::exists(remote + QStringLiteral("/keep.txt")));

        QStringList removed;
        for (const QString& command : s.Rec.CommandsSent) {
            if (command.startsWith(QStringLiteral("DELE ")) || command.startsWith(QStringLiteral("RMD ")))
                removed << command.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                               + command.section(QLatin1Char(' '), 1).section(QLatin1Char('/'), -1);
        }
        QCOMPARE(removed, (QStringList{QStringLiteral("DELE c.txt"), QStringLiteral("RMD zz"), QStringLiteral("RMD inner"),
                                       QStringLiteral("DELE b.txt"), QStringLiteral("RMD sub"), QStringLiteral("DELE a.txt"),
                                       QStringLiteral("RMD doomed")}));
        const QStringList milestones = s.Rec.Milestones();
        QVERIFY(milestones.indexOf(QStringLiteral("DirectoryListComplete")) < milestones.indexOf(QStringLiteral("DeletionProcessComplete")));
        QCOMPARE(s.Socket->GetCurrentPath(), remote);
        QVERIFY(s.Rec.Has(QStringLiteral("DirectoryListItem:keep.txt")));
        QVERIFY(!s.Rec.Has(QStringLiteral("DirectoryListItem:doomed")));
    }

    // In the server user's tree, on vsftpd and pyftpdlib, a file owned by root in a folder the
    // user may not write, and an empty folder owned by root: the server will not replace or delete the file, nor change
    // either. That item fails alone; everything else is done (on the server's disk), and only
    // what was done is reported done: a folder once its own command was answered.
    void refusedRootOwnedItems_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("work");
        // What the server answers: to the file's STOR, DELE or SITE CHMOD, and to the RMD of the
        // folder that holds it.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("folderRefusal");
        QTest::newRow("vsftpd upload") << kFtpes << "upload" << "Could not create file." << QString();
        QTest::newRow("vsftpd delete") << kFtpes << "delete" << "Delete operation failed."
                                       << "550 Remove directory operation failed.";
        QTest::newRow("vsftpd permissions") << kFtpes << "permissions" << "550 SITE CHMOD command failed." << QString();
        QTest::newRow("pyftpdlib upload") << kPyftpdlib << "upload" << "Permission denied." << QString();
        QTest::newRow("pyftpdlib delete") << kPyftpdlib << "delete" << "Permission denied."
                                          << "550 Directory not empty.";
        QTest::newRow("pyftpdlib permissions") << kPyftpdlib << "permissions" << "550 Operation not permitted." << QString();
    }

    void refusedRootOwnedItems()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, work);
        QFETCH(QString, refusal);
        QFETCH(QString, folderRefusal);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString tree = remote + QStringLiteral("/dl");
        const QStringList files = {QStringLiteral("top.txt"), QStringLiteral("ok/a.txt"), QStringLiteral("keep/root.txt")};
        for (const QString& file : files)
            QVERIFY(PutRemote(fixture, tree + QLatin1Char('/') + file, "old " + file.toUtf8()));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/locked")));
        const QString root = tree + QStringLiteral("/keep/root.txt");
        QVERIFY(::chown(QFile::encodeName(root).constData(), 0, 0) == 0);
        QVERIFY(QFile::setPermissions(tree + QStringLiteral("/keep"), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString local = LocalFolder(QStringLiteral("up"));
        for (const QString& file : files + QStringList {QStringLiteral("new.txt")})
            QVERIFY(WriteFile(local + QStringLiteral("/dl/") + file, "new " + file.toUtf8()));
        // Handed after the folder, so that it comes after the refused file, whatever the order
        // of the folder's entries.
        QVERIFY(WriteFile(local + QStringLiteral("/after.txt"), "new after.txt"));

        Session s(fixture, 1, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);
        window.Script = {Answerer::Answer {1, true}};
        const QString end = StartTreeWork(*s.Socket, work, QStringLiteral("dl"), local, QStringLiteral("750"));
        QVERIFY2(s.Wait(end), qPrintable(s.Log()));
        QVERIFY(WaitAtRest(*s.Socket));
        const QStringList milestones = s.Rec.Milestones();
        const QString log = milestones.join(QLatin1Char('\n'));
        QCOMPARE(s.Rec.Count(end), qsizetype(1));
        QCOMPARE(ReadFile(root), QByteArray("old keep/root.txt"));

        if (work == u"upload") {
            QCOMPARE(milestones.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:root"))),
                     QStringList {QStringLiteral("FileUploadComplete:root.txt|false|") + refusal});
            for (const QString& file : {QStringLiteral("top.txt"), QStringLiteral("ok/a.txt"), QStringLiteral("new.txt")})
                QCOMPARE(ReadFile(tree + QLatin1Char('/') + file), "new " + file.toUtf8());
            QCOMPARE(ReadFile(remote + QStringLiteral("/after.txt")), QByteArray("new after.txt"));
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        } else if (work == u"delete") {
            // The file stays, and so does the folder that holds it: its removal is refused and
            // named. Everything else is gone.
            QCOMPARE(TreeHashes(tree).keys(), (QStringList {QStringLiteral("keep"), QStringLiteral("keep/root.txt")}));
            QCOMPARE(milestones.filter(QRegularExpression(QStringLiteral("^FileDeletionError:"))),
                     QStringList {QStringLiteral("FileDeletionError:root.txt|") + refusal});
            QCOMPARE(s.Socket->TakeSkippedFolders(),
                     (QList<std::pair<QString, QString>> {{tree + QStringLiteral("/keep"),
                                                           folderRefusal}}));
            for (const char* name : {"root.txt", "keep", "dl"})
                QVERIFY2(!s.Rec.Has(QStringLiteral("FileDeletionComplete:") + QString::fromLatin1(name)), qPrintable(log));
            for (const char* name : {"top.txt", "a.txt", "ok", "locked"})
                QCOMPARE(s.Rec.Count(QStringLiteral("FileDeletionComplete:") + QString::fromLatin1(name)), qsizetype(1));
        } else {
            for (const char* path : {"", "/top.txt", "/ok", "/ok/a.txt", "/keep"})
                QCOMPARE(ModeOf(tree + QString::fromLatin1(path)), 0750);
            QCOMPARE(ModeOf(root), 0644);
            QCOMPARE(ModeOf(tree + QStringLiteral("/locked")), 0755);
            // Each folder is reported once its own change is made, never for its listing.
            QCOMPARE(milestones.filter(QRegularExpression(QStringLiteral("^FileBatchProcessComplete:"))).size(), 7);
            for (const char* name : {"dl", "top.txt", "ok", "a.txt", "keep"})
                QCOMPARE(s.Rec.Count(QStringLiteral("FileBatchProcessComplete:Permissions|%1|true").arg(QString::fromLatin1(name))),
                         qsizetype(1));
            for (const char* name : {"root.txt", "locked"})
                QCOMPARE(s.Rec.Count(QStringLiteral("FileBatchProcessComplete:Permissions|%1|false").arg(QString::fromLatin1(name))),
                         qsizetype(1));
            QCOMPARE(s.Socket->FailureReason(), refusal);
        }
        QVERIFY(s.Lists(remote));
    }

    // Rename to a free name and onto a taken one; a new folder and a new file.
    void renameAndNewItems_data() { AddProtocolRows(); }

    void renameAndNewItems()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/a.txt"), "a"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/c.txt"), "c"));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        QStringList overwriteAsked;
        s.Rec.Handler.FileRenamingOverwrite = [&](const QString& oldName, const QString& newName, qint64, const DesktopWindow&) {
            overwriteAsked << oldName + QLatin1Char('>') + newName;
            return true;
        };

        s.Socket->Rename(QStringLiteral("a.txt"), QStringLiteral("b name.txt"), 3, nullptr);
        QVERIFY2(s.Wait(QStringLiteral("FileRenamingComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("FileRenamingComplete:")), QStringLiteral("FileRenamingComplete:a.txt|b name.txt|3"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/b name.txt")), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/a.txt")));

        s.Rec.Clear();
        s.Socket->Rename(QStringLiteral("c.txt"), QStringLiteral("b name.txt"), 4, nullptr);
        QVERIFY2(s.Wait(QStringLiteral("FileRenamingCancelled")), qPrintable(s.Log()));
        QCOMPARE(overwriteAsked, QStringList{QStringLiteral("c.txt>b name.txt")});
        QVERIFY(s.Rec.CommandsSent.filter(QRegularExpression(QStringLiteral("^RNFR"))).isEmpty());
        QCOMPARE(ReadFile(remote + QStringLiteral("/b name.txt")), QByteArray("a"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/c.txt")), QByteArray("c"));

        s.Rec.Clear();
        s.Socket->CreateDirectory(QStringLiteral("made here"));
        QVERIFY2(s.Wait(QStringLiteral("DirectoryCreationComplete")), qPrintable(s.Log()));
        QVERIFY(QFileInfo(remote + QStringLiteral("/made here")).isDir());
        QStringList milestones = s.Rec.Milestones();
        QVERIFY(milestones.contains(QStringLiteral("DirectoryListItem:made here")));
        QCOMPARE(milestones.last(), QStringLiteral("DirectoryCreationComplete:made here"));

        s.Rec.Clear();
        s.Socket->NewFile(QStringLiteral("blank.html"));
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(QFileInfo(remote + QStringLiteral("/blank.html")).isFile());
        QCOMPARE(QFileInfo(remote + QStringLiteral("/blank.html")).size(), 0);
        milestones = s.Rec.Milestones();
        QVERIFY(milestones.contains(QStringLiteral("DirectoryListItem:blank.html")));
        QCOMPARE(milestones.last(), QStringLiteral("UploadProcessComplete:true"));
    }

    // "SITE CHMOD" on a file, a folder alone, and a folder with everything in it.
    void permissions_data() { AddProtocolRows(); }

    void permissions()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/f.txt"), "f"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/dir/x.txt"), "x"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/dir/sub/y.txt"), "y"));
        for (const QString& path : {QStringLiteral("/f.txt"), QStringLiteral("/dir/x.txt"), QStringLiteral("/dir/sub/y.txt")})
            QVERIFY(QFile::setPermissions(remote + path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        s.Socket->SetPermissions(QStringLiteral("f.txt"), false, QStringLiteral("600"), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("BatchProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(ModeOf(remote + QStringLiteral("/f.txt")), 0600);
        QVERIFY(s.Rec.CommandsSent.contains(QStringLiteral("SITE CHMOD 600 f.txt")));
        QVERIFY(s.Rec.Milestones().indexOf(QStringLiteral("DirectoryListComplete"))
                < s.Rec.Milestones().indexOf(QStringLiteral("BatchProcessComplete")));

        s.Rec.Clear();
        s.Socket->SetPermissions(QStringLiteral("dir"), true, QStringLiteral("700"), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("BatchProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(ModeOf(remote + QStringLiteral("/dir")), 0700);
        QCOMPARE(ModeOf(remote + QStringLiteral("/dir/x.txt")), 0644);

        s.Rec.Clear();
        s.Socket->SetPermissions(QStringLiteral("dir"), true, QStringLiteral("750"), true, QString());
        QVERIFY2(s.Wait(QStringLiteral("BatchProcessComplete")), qPrintable(s.Log()));
        for (const QString& path : {QStringLiteral("/dir"), QStringLiteral("/dir/x.txt"), QStringLiteral("/dir/sub"),
                                    QStringLiteral("/dir/sub/y.txt")})
            QCOMPARE(ModeOf(remote + path), 0750);
        QCOMPARE(ModeOf(remote + QStringLiteral("/f.txt")), 0600);
        QCOMPARE(s.Socket->GetCurrentPath(), remote);
        // The folder itself last, by its full path.
        const QStringList chmods = s.Rec.CommandsSent.filter(QRegularExpression(QStringLiteral("^SITE CHMOD")));
        QCOMPARE(chmods.size(), 4);
        QCOMPARE(chmods.last(), QStringLiteral("SITE CHMOD 750 ") + remote + QStringLiteral("/dir"));
        QVERIFY(!s.Rec.Has(QStringLiteral("BatchProcessCancelled")));
        QVERIFY(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileBatchProcessComplete:.*\\|false$"))).isEmpty());
    }

    // The size of a tree is the sum of its files' bytes; afterwards the connection works with
    // absolute paths, and a download of the same tree still arrives whole.
    void folderSize_data() { AddProtocolRows(); }

    void folderSize()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QList<std::pair<QString, qint64>> files = {{QStringLiteral("/sized/one"), 1},
                                                         {QStringLiteral("/sized/k.bin"), 1000},
                                                         {QStringLiteral("/sized/a/b/c/deep.bin"), 524289},
                                                         {QStringLiteral("/sized/a/x y.bin"), 4096},
                                                         {QStringLiteral("/sized/z/zero"), 0}};
        qint64 total = 0;
        for (const auto& [path, size] : files) {
            QVERIFY(PutRemote(fixture, remote + path, RandomBytes(size, quint32(size))));
            total += size;
        }
        QVERIFY(QDir().mkpath(remote + QStringLiteral("/sized/a/empty")));
        QVERIFY(GiveOwnership(OwnRoot(fixture), FixtureRoot(fixture)));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        s.Socket->FolderSize(Entry(QStringLiteral("sized"), true), nullptr, 7, QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("FolderSizeComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("FolderSizeComplete:")), QStringLiteral("FolderSizeComplete:%1|7").arg(total));
        QCOMPARE(s.Socket->GetCurrentPath(), remote);
        QVERIFY(!s.Rec.Has(QStringLiteral("DirectoryListComplete")));

        const QString down = LocalFolder(QStringLiteral("down"));
        s.Rec.Clear();
        s.Socket->Download(Entry(QStringLiteral("sized"), true), QFileInfo(down), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(TreeHashes(down + QStringLiteral("/sized")), TreeHashes(remote + QStringLiteral("/sized")));
        QVERIFY(s.Rec.CommandsSent.contains(QStringLiteral("CWD ") + remote + QStringLiteral("/sized")));
    }

    // Duplicate (a file and a folder holding an empty folder), move, copy and open.
    void duplicateMoveOpen_data() { AddProtocolRows(); }

    void duplicateMoveOpen()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QByteArray orig = RandomBytes(300000, 11);
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/orig.bin"), orig));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/tree/a.bin"), RandomBytes(5000, 12)));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/tree/sub/b.bin"), "b\nb\n"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/tree/sub/.htaccess"), "deny from all\n"));
        QVERIFY(QDir().mkpath(remote + QStringLiteral("/tree/empty sub")));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/mover.bin"), orig));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/mover2.bin"), "second"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/moverdir/x.bin"), "x"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/moverdir/y.bin"), "y new"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/moverdir/.hidden"), "h"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/dest/moverdir/y.bin"), "y old"));
        QVERIFY(PutRemote(fixture, remote + QStringLiteral("/copyme.bin"), "copy"));

        Session s(fixture, protocol, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);

        s.Socket->Duplicate(Entry(QStringLiteral("orig.bin"), false, orig.size()), QStringLiteral("orig copy.bin"),
                            QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QVERIFY(s.Rec.Has(QStringLiteral("DownloadProcessInitiated")));
        QVERIFY(!s.Rec.Has(QStringLiteral("DownloadProcessComplete")));
        QVERIFY(s.Rec.Has(QStringLiteral("DirectoryListItem:orig copy.bin")));
        QCOMPARE(ReadFile(remote + QStringLiteral("/orig copy.bin")), orig);

        s.Rec.Clear();
        s.Socket->Duplicate(Entry(QStringLiteral("tree"), true), QStringLiteral("tree copy/"), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(TreeHashes(remote + QStringLiteral("/tree copy")), TreeHashes(remote + QStringLiteral("/tree")));
        QVERIFY(QFileInfo(remote + QStringLiteral("/tree copy/empty sub")).isDir());

        // A move: the source goes only after its upload.
        s.Rec.Clear();
        s.Socket->Move(Entry(QStringLiteral("mover.bin"), false, orig.size()), remote + QStringLiteral("/dest"), true, QString());
        QVERIFY2(s.Wait(QStringLiteral("DeletionProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/mover.bin")), orig);
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/mover.bin")));
        const QStringList milestones = s.Rec.Milestones();
        QVERIFY(milestones.indexOf(QStringLiteral("UploadProcessComplete:true")) < milestones.indexOf(QStringLiteral("DeletionProcessInitiated")));
        QCOMPARE(s.Socket->GetCurrentPath(), remote);

        // Two items in one move; a file of the folder is skipped at the destination: that
        // file's source stays, named, and the folder around it; everything that went up goes,
        // the folder's invisible file too.
        s.Rec.Clear();
        window.Script = {{0, false}};
        s.Socket->Move(Entry(QStringLiteral("mover2.bin"), false, 6), remote + QStringLiteral("/dest"), true, QString());
        s.Socket->Move(Entry(QStringLiteral("moverdir"), true), remote + QStringLiteral("/dest"), true, QString());
        QVERIFY2(s.Wait(QStringLiteral("DeletionProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(window.Asked, QStringList{QStringLiteral("y.bin")});
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/mover2.bin")), QByteArray("second"));
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/mover2.bin")));
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/moverdir/x.bin")), QByteArray("x"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/moverdir/y.bin")), QByteArray("y old"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/moverdir/.hidden")), QByteArray("h"));
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/moverdir/x.bin")));
        QCOMPARE(ReadFile(remote + QStringLiteral("/moverdir/y.bin")), QByteArray("y new"));
        QStringList removed = s.Rec.CommandsSent.filter(QRegularExpression(QStringLiteral("^(DELE|RMD) ")));
        removed.sort();
        QCOMPARE(removed, (QStringList{QStringLiteral("DELE .hidden"), QStringLiteral("DELE mover2.bin"), QStringLiteral("DELE x.bin")}));
        QCOMPARE(s.Socket->TakeNotMoved(), QStringList{remote + QStringLiteral("/moverdir/y.bin")});

        // A copy keeps its source.
        s.Rec.Clear();
        s.Socket->Move(Entry(QStringLiteral("copyme.bin"), false, 4), remote + QStringLiteral("/dest"), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(WaitAtRest(*s.Socket));
        QVERIFY(!s.Rec.Has(QStringLiteral("DeletionProcessInitiated")));
        QCOMPARE(ReadFile(remote + QStringLiteral("/dest/copyme.bin")), QByteArray("copy"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/copyme.bin")), QByteArray("copy"));

        // Open: the local copy goes to the window as it arrives.
        const QString opened = LocalFolder(QStringLiteral("open"));
        QStringList handed;
        s.Rec.Handler.FileOpen = [&](const QString& name, const QString& path, const QFileInfo& file) -> DesktopWindow {
            handed << name + QLatin1Char('|') + path + QLatin1Char('|') + file.absoluteFilePath();
            return nullptr;
        };
        s.Rec.Clear();
        s.Socket->Open(Entry(QStringLiteral("orig.bin"), false, orig.size()), QFileInfo(opened), QString(), QString(), QString());
        QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(handed, QStringList{QStringLiteral("orig.bin|%1|%2/orig.bin").arg(remote, opened)});
        QCOMPARE(ReadFile(opened + QStringLiteral("/orig.bin")), orig);
    }

    // Local file-system failures: a read-only target, a full disk, a file that goes away or
    // shrinks while it is being sent. Nothing is reported complete that did not arrive whole,
    // and the connection goes on working.
    void localFailures()
    {
        const QString remote = RemoteFolder(kFtpes);
        QVERIFY(!remote.isEmpty());
        QVERIFY(PutRemote(kFtpes, remote + QStringLiteral("/big.bin"), RandomBytes(3 * 1024 * 1024, 21)));
        QVERIFY(PutRemote(kFtpes, remote + QStringLiteral("/tree/small.txt"), "small\n"));
        Session s(kFtpes, 1, remote);
        QVERIFY(s.Ready);

        const QString mountPoint = LocalFolder(QStringLiteral("mount"));
        auto mount = [&](const QString& options) {
            return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), options, QStringLiteral("tmpfs"), mountPoint}) == 0;
        };
        auto unmount = [&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); };
        if (mount(QStringLiteral("size=1m"))) {
            const auto cleanup = qScopeGuard(unmount);
            // A full disk half way through the file.
            s.Socket->Download(Entry(QStringLiteral("big.bin"), false, 3 * 1024 * 1024), QFileInfo(mountPoint), QString(),
                               QString(), QString());
            QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
            QCOMPARE(s.Rec.First(QStringLiteral("FileDownloadComplete:")), QStringLiteral("FileDownloadComplete:big.bin|false"));
            QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^DownloadProcessComplete:"))),
                     QStringList{QStringLiteral("DownloadProcessComplete:false")});
            QVERIFY(s.Lists(remote));
        } else {
            qWarning("tmpfs cannot be mounted here: the full-disk case is not run");
        }
        if (mount(QStringLiteral("size=1m,ro"))) {
            const auto cleanup = qScopeGuard(unmount);
            for (const auto& [item, folder] : {std::pair{QStringLiteral("big.bin"), false}, std::pair{QStringLiteral("tree"), true}}) {
                s.Rec.Clear();
                s.Socket->Download(Entry(item, folder, 6), QFileInfo(mountPoint), QString(), QString(), QString());
                QVERIFY2(s.Wait(QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
                QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^(File)?DownloadProcessComplete:|^FileDownloadComplete:"))),
                         (QStringList{QStringLiteral("FileDownloadComplete:%1|false").arg(item),
                                      QStringLiteral("DownloadProcessComplete:false")}));
                QVERIFY(s.Lists(remote));
            }
        } else {
            qWarning("tmpfs cannot be mounted here: the read-only case is not run");
        }

        // Files of a batch that are gone when their turn comes: each fails, nothing is sent for it.
        const QString local = LocalFolder(QStringLiteral("files"));
        QVERIFY(WriteFile(local + QStringLiteral("/up/first.bin"), RandomBytes(1000, 22)));
        QVERIFY(WriteFile(local + QStringLiteral("/up/second.bin"), RandomBytes(1000, 23)));
        s.Rec.Clear();
        const auto record = s.Rec.Handler.FileUploadInitiated;
        s.Rec.Handler.FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            record(file, row);
            if (file.fileName() == QStringLiteral("up")) {
                QFile::remove(local + QStringLiteral("/up/first.bin"));
                QFile::remove(local + QStringLiteral("/up/second.bin"));
            }
        };
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/up")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        s.Rec.Handler.FileUploadInitiated = record;
        const QStringList ends = s.Rec.Events.filter(QRegularExpression(QStringLiteral("^UploadProcessComplete:|^FileUploadComplete:")));
        QCOMPARE(ends.size(), 4);
        QCOMPARE(ends[0], QStringLiteral("FileUploadComplete:up|true|"));
        QStringList failed = ends.mid(1, 2);
        failed.sort();
        QCOMPARE(failed, (QStringList{QStringLiteral("FileUploadComplete:first.bin|false|Cannot read the local file: No such file or directory"),
                                      QStringLiteral("FileUploadComplete:second.bin|false|Cannot read the local file: No such file or directory")}));
        QCOMPARE(ends[3], QStringLiteral("UploadProcessComplete:false"));
        QVERIFY(s.Rec.CommandsSent.filter(QRegularExpression(QStringLiteral("^STOR "))).isEmpty());
        QVERIFY(s.Lists(remote));

        // A file that shrinks while it is being sent arrives short and fails.
        QVERIFY(WriteFile(local + QStringLiteral("/shrinks.bin"), RandomBytes(8 * 1024 * 1024, 24)));
        bool truncated = false;
        const auto progress = s.Rec.Handler.DataTransferProgress;
        s.Rec.Handler.DataTransferProgress = [&](const QString& name, qint64 bytes, qint64 size, const QString& task,
                                                 qint64 row, qint64 number, qint64 count) {
            progress(name, bytes, size, task, row, number, count);
            if (!truncated) {
                truncated = true;
                QFile::resize(local + QStringLiteral("/shrinks.bin"), 1000);
            }
        };
        s.Rec.Clear();
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/shrinks.bin")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        s.Rec.Handler.DataTransferProgress = progress;
        QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^UploadProcessComplete:|^FileUploadComplete:"))),
                 (QStringList{QStringLiteral("FileUploadComplete:shrinks.bin|false|File partially uploaded."),
                              QStringLiteral("UploadProcessComplete:false")}));
        QVERIFY(s.Lists(remote));
    }

    // An item handed over is read at its turn from the folder that held it, never through a
    // link. One saved again meanwhile (as its turn comes, at the upload's start event) goes up as
    // it is now: a new file of the same owner with no other name renamed over its name, as
    // editors save, handed itself or inside a handed folder, and a handed folder made again. Of
    // anything else in its place nothing is sent (a link or a second name of a private file, a
    // pipe, another owner's file or folder), nor of the user's own private file or folder of the
    // same name that a link in the place of the folder that held it leads to: it fails, named with
    // why, the server's copy stays as it was, the file handed after it goes up, and the batch ends
    // failed. A handed folder gone by its turn is passed over and named with why too.
    void handedItemSwappedAtItsTurn_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("item");        // handed, in the local folder
        QTest::addColumn<QString>("changed");     // in the local folder: the item or a file inside it
        QTest::addColumn<QString>("swap");        // what takes its place ("its folder ...": the folder's)
        QTest::addColumn<QByteArray>("onServer"); // the server's copy of f.bin before; empty: none
        QTest::addColumn<int>("answer");          // to "the file exists"
        QTest::addColumn<QString>("reason");      // why it fails; empty: it goes up as it is now
        const QByteArray old("old f.bin");
        const QString file = QStringLiteral("f.bin");
        const QString inside = QStringLiteral("site/f.bin");
        const QString folder = QStringLiteral("site");
        for (const QString& fixture : {kFtpes, kPyftpdlib}) {
            auto row = [&fixture](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(fixture + QStringLiteral(": ") + QLatin1String(name))) << fixture;
            };
            row("file saved again") << file << file << "saved" << QByteArray() << 1 << QString();
            row("file saved again, replace") << file << file << "saved" << old << 1 << QString();
            row("file for a link") << file << file << "link" << QByteArray() << 1 << kErrors::kError_ReplacedByLink();
            row("file for a link, replace") << file << file << "link" << old << 1 << kErrors::kError_ReplacedByLink();
            row("file for a link, resume") << file << file << "link" << old << 2 << kErrors::kError_ReplacedByLink();
            row("file for a hard link") << file << file << "hard link" << QByteArray() << 1
                                        << kErrors::kError_ReplacedByFileWithOtherNames();
            row("file for a pipe") << file << file << "pipe" << QByteArray() << 1 << kErrors::kError_ReplacedByOtherKind();
            row("file for another owner's") << file << file << "other owner" << QByteArray() << 1
                                            << kErrors::kError_ReplacedByOtherOwner();
            row("file in a folder saved again") << folder << inside << "saved" << QByteArray() << 1 << QString();
            row("file in a folder for a link") << folder << inside << "link" << QByteArray() << 1
                                               << kErrors::kError_ReplacedByLink();
            row("file in a folder for a hard link") << folder << inside << "hard link" << QByteArray() << 1
                                                    << kErrors::kError_ReplacedByFileWithOtherNames();
            row("folder made again") << folder << folder << "saved" << QByteArray() << 1 << QString();
            row("folder for a link") << folder << folder << "link" << QByteArray() << 1 << kErrors::kError_ReplacedByLink();
            row("folder for another owner's") << folder << folder << "other owner" << QByteArray() << 1
                                              << kErrors::kError_ReplacedByOtherOwner();
            row("folder gone") << folder << folder << "" << QByteArray() << 1
                               << QStringLiteral("Cannot read the local folder: No such file or directory");
            // The private folder holds a file and a folder of the same names, which would be taken
            // as saved again were the folder that held them followed.
            const QString fileBelow = QStringLiteral("dir/f.bin");
            const QString folderBelow = QStringLiteral("dir/site");
            row("file, its folder for a link") << fileBelow << fileBelow << "its folder for a link" << QByteArray() << 1
                                               << kErrors::kError_FolderReplacedByLink();
            row("folder, its folder for a link") << folderBelow << folderBelow << "its folder for a link" << QByteArray()
                                                 << 1 << kErrors::kError_FolderReplacedByLink();
        }
    }

    void handedItemSwappedAtItsTurn()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, item);
        QFETCH(QString, changed);
        QFETCH(QString, swap);
        QFETCH(QByteArray, onServer);
        QFETCH(int, answer);
        QFETCH(QString, reason);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString local = LocalFolder(QStringLiteral("files"));
        const QString secret = LocalFolder(QStringLiteral("private"));
        const QByteArray own = QByteArray("own f.bin\n").repeated(300);
        const QByteArray saved = QByteArray("saved f.bin\n").repeated(200);
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), own));
        QVERIFY(WriteFile(local + QStringLiteral("/site/f.bin"), own));
        QVERIFY(WriteFile(local + QStringLiteral("/dir/f.bin"), own));
        QVERIFY(WriteFile(local + QStringLiteral("/dir/site/f.bin"), own));
        QVERIFY(WriteFile(local + QStringLiteral("/after.txt"), "after"));
        QVERIFY(WriteFile(secret + QStringLiteral("/f.bin"), PrivateBytes()));
        QVERIFY(WriteFile(secret + QStringLiteral("/site/f.bin"), PrivateBytes()));
        if (!onServer.isEmpty())
            QVERIFY(PutRemote(fixture, remote + QStringLiteral("/f.bin"), onServer));

        Session s(fixture, 1, remote);
        QVERIFY(s.Ready);
        Answerer window(s.Rec);
        window.Script = {{answer, false}};
        bool swapped = false;
        const QString name = QFileInfo(item).fileName();
        const bool isFolder = changed == item && name == u"site";
        const auto record = s.Rec.Handler.FileUploadInitiated;
        s.Rec.Handler.FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            record(file, row);
            if (file.fileName() != QFileInfo(changed).fileName() || std::exchange(swapped, true))
                return;
            const QByteArray path = QFile::encodeName(local + QLatin1Char('/') + changed);
            const QByteArray holder = QFile::encodeName(local + QLatin1Char('/') + QFileInfo(changed).path());
            const QByteArray kept = QFile::encodeName(local + QStringLiteral("/kept"));
            const QByteArray made = QFile::encodeName(local + QStringLiteral("/made"));
            const QByteArray privateFile = QFile::encodeName(secret + QStringLiteral("/f.bin"));
            // Made beside it, then renamed over its name.
            auto replace = [&](const QByteArray& content, uid_t owner) {
                const bool written = isFolder ? WriteFile(QFile::decodeName(made) + QStringLiteral("/f.bin"), content)
                                              : WriteFile(QFile::decodeName(made), content);
                return written && ::chown(made.constData(), owner, owner) == 0
                    && (!isFolder || ::rename(path.constData(), kept.constData()) == 0)
                    && ::rename(made.constData(), path.constData()) == 0;
            };
            if (swap == u"its folder for a link")
                swapped = ::rename(holder.constData(), kept.constData()) == 0
                       && ::symlink(QFile::encodeName(secret).constData(), holder.constData()) == 0;
            else if (swap == u"saved")
                swapped = replace(saved, ::geteuid());
            else if (swap == u"other owner")
                swapped = replace(PrivateBytes(), kOtherUser);
            else
                swapped = ::rename(path.constData(), kept.constData()) == 0
                       && (swap == u"link"        ? ::symlink(privateFile.constData(), path.constData()) == 0
                            : swap == u"hard link" ? ::link(privateFile.constData(), path.constData()) == 0
                            : swap == u"pipe"      ? ::mkfifo(path.constData(), 0644) == 0
                                                   : swap.isEmpty());
        };
        s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + item), QString(), false, QString());
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/after.txt")), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(swapped);

        QVERIFY(NothingPrivateOn(remote));
        QCOMPARE(ReadFile(remote + QStringLiteral("/after.txt")), QByteArray("after"));
        const QString uploaded = remote + (name == u"site" ? QStringLiteral("/site/f.bin") : QStringLiteral("/f.bin"));
        // Nothing is left out with a warning: it went up, or it failed.
        QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
        if (reason.isEmpty()) {
            QCOMPARE(ReadFile(uploaded), saved);
            QVERIFY2(s.Rec.Has(QStringLiteral("FileUploadComplete:f.bin|true|")), qPrintable(s.Log()));
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
            return;
        }
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        if (onServer.isEmpty())
            QVERIFY(!QFileInfo::exists(uploaded));
        else
            QCOMPARE(ReadFile(uploaded), onServer);
        if (isFolder) {
            const QList<std::pair<QString, QString>> skipped {{remote + QStringLiteral("/site"), reason}};
            QCOMPARE(s.Socket->TakeSkippedFolders(), skipped);
            QVERIFY(!s.Rec.Has(QStringLiteral("FileUploadComplete:site|true|")));
        } else {
            QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:f\\.bin\\|"))),
                     QStringList{QStringLiteral("FileUploadComplete:f.bin|false|") + reason});
        }
    }

    // A link handed over is followed only when the user running this program made it, as the
    // system does in folders that others may write to. A link that another user made in a folder
    // shared with a group, to the user's private file or folder, or on the way of the user's own
    // link, is refused: nothing of it is sent, and it fails, named with why. The user's own link
    // sends the file it led to when it was handed, or the file saved again in its place.
    void handedLinks_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("links");  // "maker:name>target;..." made in the shared folder, in order
        QTest::addColumn<QString>("handed"); // in the shared folder
        QTest::addColumn<bool>("saveAgain"); // mine.txt is saved again as its turn comes
        QTest::addColumn<QString>("reason"); // why it fails; empty: mine.txt's bytes go up
        for (const QString& fixture : {kFtpes, kPyftpdlib}) {
            auto row = [&fixture](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(fixture + QStringLiteral(": ") + QLatin1String(name))) << fixture;
            };
            row("another user's link to a private file")
                << "other:report.txt>PRIVATE/id_rsa" << "report.txt" << false << kErrors::kError_LinkOfAnotherUser();
            row("another user's link to a private folder")
                << "other:site>PRIVATE/keys" << "site" << false << kErrors::kError_LinkOfAnotherUser();
            row("own link to another user's link")
                << "other:theirs>PRIVATE/id_rsa;own:report.txt>theirs" << "report.txt" << false
                << kErrors::kError_LinkOfAnotherUser();
            row("own link to a file") << "own:report.txt>mine.txt" << "report.txt" << false << QString();
            row("own link, its file saved again") << "own:report.txt>mine.txt" << "report.txt" << true << QString();
        }
    }

    void handedLinks()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, links);
        QFETCH(QString, handed);
        QFETCH(bool, saveAgain);
        QFETCH(QString, reason);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString secret = LocalFolder(QStringLiteral("private"));
        QVERIFY(WriteFile(secret + QStringLiteral("/id_rsa"), PrivateBytes()));
        QVERIFY(WriteFile(secret + QStringLiteral("/keys/id_rsa"), PrivateBytes()));
        const QString shared = SharedFolder();
        QVERIFY(!shared.isEmpty());
        QVERIFY(WriteFile(shared + QStringLiteral("/mine.txt"), "mine"));
        for (const QString& link : links.split(QLatin1Char(';'))) {
            const QString maker = link.section(QLatin1Char(':'), 0, 0);
            const QString at = shared + QLatin1Char('/') + link.section(QLatin1Char(':'), 1).section(QLatin1Char('>'), 0, 0);
            QString target = link.section(QLatin1Char('>'), 1);
            target.replace(QStringLiteral("PRIVATE"), secret);
            QVERIFY2(maker == u"own" ? QFile::link(target, at) : MakeLinkAsOtherUser(target, at), qPrintable(link));
        }

        Session s(fixture, 1, remote);
        QVERIFY(s.Ready);
        bool saved = false;
        const auto record = s.Rec.Handler.FileUploadInitiated;
        s.Rec.Handler.FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            record(file, row);
            if (saveAgain && !std::exchange(saved, true))
                saved = WriteFile(shared + QStringLiteral("/saving"), "mine, again")
                     && ::rename(QFile::encodeName(shared + QStringLiteral("/saving")).constData(),
                                 QFile::encodeName(shared + QStringLiteral("/mine.txt")).constData())
                            == 0;
        };
        s.Socket->Upload(QFileInfo(shared + QLatin1Char('/') + handed), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(saved, saveAgain);

        QVERIFY(NothingPrivateOn(remote));
        QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
        if (reason.isEmpty()) {
            QCOMPARE(ReadFile(remote + QLatin1Char('/') + handed), saveAgain ? QByteArray("mine, again") : QByteArray("mine"));
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
            return;
        }
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QVERIFY(!QFileInfo::exists(remote + QLatin1Char('/') + handed));
        if (handed == u"site") {
            const QList<std::pair<QString, QString>> skipped {{remote + QStringLiteral("/site"), reason}};
            QCOMPARE(s.Socket->TakeSkippedFolders(), skipped);
        } else {
            QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:"))),
                     QStringList{QStringLiteral("FileUploadComplete:%1|false|%2").arg(handed, reason)});
        }
    }

    // Another user of a folder shared with a group exchanges each of six files with a link of
    // theirs to the user's private file, again and again, from a first exchange before the files
    // are handed until their batch ends. Whatever the timing, nothing private ever reaches the
    // server: each file arrives with its own bytes, or fails, named with why (the link met when it
    // was handed or at its turn).
    void handedFileWhileSwapped_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("vsftpd") << kFtpes;
        QTest::newRow("pyftpdlib") << kPyftpdlib;
    }

    void handedFileWhileSwapped()
    {
        QFETCH(QString, fixture);
        const QString remote = RemoteFolder(fixture);
        QVERIFY(!remote.isEmpty());
        const QString shared = SharedFolder();
        QVERIFY(!shared.isEmpty());
        const QString secret = LocalFolder(QStringLiteral("private")) + QStringLiteral("/id_rsa");
        QVERIFY(WriteFile(secret, PrivateBytes()));
        const QStringList reasons {kErrors::kError_LinkOfAnotherUser(), kErrors::kError_ReplacedByLink()};
        Session s(fixture, 1, remote);
        QVERIFY(s.Ready);
        int arrived = 0;
        int refused = 0;
        qint64 swaps = 0;
        for (int round = 0; round < 20; ++round) {
            std::vector<std::unique_ptr<Swapper>> swappers;
            QMap<QString, QByteArray> own;
            for (int i = 0; i < 6; ++i) {
                const QString name = QStringLiteral("r%1-%2.bin").arg(round).arg(i);
                own.insert(name, QByteArray("own ").append(name.toUtf8()).repeated(4000));
                QVERIFY(WriteFile(shared + QLatin1Char('/') + name, own.value(name)));
                const QString link = shared + QStringLiteral("/link-") + name;
                QVERIFY(MakeLinkAsOtherUser(secret, link));
                swappers.push_back(std::make_unique<Swapper>(shared + QLatin1Char('/') + name, link, true));
                QVERIFY(swappers.back()->Start());
            }
            // Every file has been exchanged at least once before it is handed, however busy the
            // machine.
            for (const auto& swapper : swappers)
                QVERIFY(swapper->WaitForFirstSwap());
            s.Rec.Clear();
            for (auto it = own.cbegin(); it != own.cend(); ++it)
                s.Socket->Upload(QFileInfo(shared + QLatin1Char('/') + it.key()), QString(), false, QString());
            const bool ended = s.Wait(QStringLiteral("UploadProcessComplete"));
            for (const auto& swapper : swappers) {
                swapper->Stop();
                QVERIFY(swapper->Swaps > 0);
                swaps += swapper->Swaps;
            }
            QVERIFY2(ended, qPrintable(s.Log()));
            QVERIFY2(NothingPrivateOn(remote), qPrintable(QString::number(round)));
            QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
            int failed = 0;
            for (auto it = own.cbegin(); it != own.cend(); ++it) {
                const QStringList ends = s.Rec.Events.filter(QRegularExpression(
                    QStringLiteral("^FileUploadComplete:%1\\|").arg(QRegularExpression::escape(it.key()))));
                QCOMPARE(ends.size(), qsizetype(1));
                if (QFileInfo::exists(remote + QLatin1Char('/') + it.key())) {
                    QCOMPARE(ReadFile(remote + QLatin1Char('/') + it.key()), it.value());
                    QCOMPARE(ends.first(), QStringLiteral("FileUploadComplete:%1|true|").arg(it.key()));
                    ++arrived;
                } else {
                    const QString prefix = QStringLiteral("FileUploadComplete:%1|false|").arg(it.key());
                    QVERIFY2(ends.first().startsWith(prefix) && reasons.contains(ends.first().mid(prefix.size())),
                             qPrintable(ends.first()));
                    ++failed;
                }
            }
            refused += failed;
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")),
                     QStringLiteral("UploadProcessComplete:%1").arg(failed ? "false" : "true"));
        }
        qInfo("%d arrived, %d refused and named, %lld exchanges", arrived, refused, swaps);
    }

    // Folders handed over hold nothing open while they wait for their turn: 1,100 of them, more
    // than the 1,024 descriptors this process may hold meanwhile, all go up whole in one batch.
    void manyHandedFolders()
    {
        const QString remote = RemoteFolder(kFtps);
        QVERIFY(!remote.isEmpty());
        const QString local = LocalFolder(QStringLiteral("folders"));
        constexpr int count = 1100;
        auto name = [](int i) { return QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')); };
        for (int i = 0; i < count; ++i)
            QVERIFY(WriteFile(local + QLatin1Char('/') + name(i) + QStringLiteral("/f.bin"), name(i).toUtf8()));
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        struct rlimit lowered = saved;
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const auto restored = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });

        Session s(kFtps, 0, remote);
        QVERIFY(s.Ready);
        for (int i = 0; i < count; ++i)
            s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + name(i)), QString(), false, QString());
        QVERIFY2(s.Wait(QStringLiteral("UploadProcessComplete"), 600000),
                 qPrintable(s.Rec.Events.mid(s.Rec.Events.size() - 40).join(QLatin1Char('\n'))));
        const QStringList failed = s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:.*\\|false\\|")));
        QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 3).join(QLatin1Char('\n'))));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        int arrived = 0;
        for (int i = 0; i < count; ++i)
            arrived += ReadFile(remote + QLatin1Char('/') + name(i) + QStringLiteral("/f.bin")) == name(i).toUtf8();
        QCOMPARE(arrived, count);
    }
};

QTEST_GUILESS_MAIN(FTP_TransfersTest)
#include "tst_FTP_Transfers.moc"
