// A transfer stopped half way against servers that answer the stop in their own ways: "426"
// then "226", one "226" alone, "225" once the transfer has failed, "500" to "ABOR", nothing at
// all, or only after the wait for them is over (a refusal of "ABOR" too); servers that refuse every command while a transfer runs, or answer one at once before
// the transfer's own end. Each time the task ends as cancelled, back in its start folder, and a
// listing and a second transfer work at once. A program started during a transfer holds none of
// its connections.
#include "AtRest.h"
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "RemoteTree.h"
#include "TransferTestSupport.h"

#include "support/TestSupport.h"

#include "ftp/FTP_CommandSocket.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace quobra;
using namespace quobra::test;

namespace {

bool WaitFor(const EventRecorder& rec, const QString& name, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!rec.Has(name) && timer.elapsed() < timeoutMs)
        QTest::qWait(5);
    return rec.Has(name);
}

// How the server deals with commands that arrive while a transfer runs.
enum class Busy {
    AnswersAtOnce, // reads them and answers at once, the transfer's end comes when it comes
    Refuses500,    // answers every one, "ABOR" included, with "500"
    ReadsAfter,    // reads nothing until the transfer has ended
};

struct Behaviour
{
    Busy WhileBusy = Busy::AnswersAtOnce;
    // The answer to "ABOR" during the transfer, and whether it ends the transfer (then the
    // transfer has no answer of its own).
    QByteArray AborReply;
    bool AborEndsTransfer = false;
    // The transfer's answer once the client has cut its data connection, and how late.
    QByteArray EndReply;
    int EndDelayMs = 0;
    // The answer to an "ABOR" read when no transfer runs any more.
    QByteArray IdleAborReply = "225 No transfer to ABOR.\r\n";
    // What waits until the client has given up waiting (it sends its next command after
    // "ABOR"): nothing, the answers to the commands read after the transfer, or those and the
    // transfer's own answer.
    enum class UntilMovedOn { Nothing, Commands, EndAndCommands };
    UntilMovedOn Waits = UntilMovedOn::Nothing;
};

// The scripted server with a large file that goes down, or goes up, slowly: a first part at
// once, then nothing (down) or a trickle (up) until the client cuts the data connection.
class SlowTransferServer
{
public:
    explicit SlowTransferServer(const Behaviour& behaviour)
        : How(behaviour)
        , Tree(Server)
    {
        Tree.Folders.insert(QStringLiteral("/pub"));
        Tree.AddFile(QStringLiteral("/pub/big.bin"), QByteArray(8 << 20, 'b'));
        Tree.AddFile(QStringLiteral("/pub/small.txt"), "small\n");
        Server.Intercept = [this](const QString& verb, const QString&) {
            if (!Transferring || verb == u"RETR" || verb == u"STOR")
                return false;
            if (How.WhileBusy == Busy::Refuses500) {
                if (verb != u"ABOR")
                    RefusedWhileBusy << verb;
                Server.Send("500 Unknown command.\r\n");
                return true;
            }
            return false;
        };
        Server.On(QStringLiteral("ABOR"), [this](const QString&) {
            if (!Transferring) {
                Server.Send(How.IdleAborReply);
                return;
            }
            if (How.AborEndsTransfer) {
                Transferring = false;
                if (Data)
                    Data->abort();
            }
            if (!How.AborReply.isEmpty())
                Server.Send(How.AborReply);
        });
        Server.On(QStringLiteral("RETR"), [this](const QString& a) {
            const QString path = Tree.Abs(a);
            if (!Server.TakeDataRequest())
                return;
            const QByteArray content = Tree.Files.value(path);
            Server.Send("150 Opening BINARY mode data connection.\r\n");
            const bool slow = path.endsWith(u"big.bin");
            Server.WithDataConnection([this, content, slow](QTcpSocket* data) {
                if (!slow) {
                    data->write(content);
                    data->flush();
                    data->disconnectFromHost();
                    Server.Send("226 Transfer complete.\r\n", 30);
                    return;
                }
                Begin(data);
                data->write(content.left(256 << 10));
            });
        });
        Server.On(QStringLiteral("STOR"), [this](const QString& a) {
            const QString path = Tree.Abs(a);
            if (!Server.TakeDataRequest())
                return;
            Server.Send("150 Ok to send data.\r\n");
            const bool slow = path.endsWith(u"up.bin");
            Server.WithDataConnection([this, path, slow](QTcpSocket* data) {
                auto received = std::make_shared<QByteArray>();
                auto take = [this, path, data, received] {
                    received->append(data->read(64 << 10));
                    Tree.Files.insert(path, *received);
                };
                if (!slow) {
                    QObject::connect(data, &QTcpSocket::readyRead, data, [data, received] { received->append(data->readAll()); });
                    QObject::connect(data, &QTcpSocket::disconnected, data, [this, path, data, received] {
                        received->append(data->readAll());
                        Tree.Files.insert(path, *received);
                        Server.Send("226 Transfer complete.\r\n");
                    });
                    return;
                }
                // A trickle: a small read buffer, read a little at a time.
                data->setReadBufferSize(64 << 10);
                auto* trickle = new QTimer(data);
                QObject::connect(trickle, &QTimer::timeout, data, take);
                trickle->start(20);
                Begin(data);
            });
        });
    }

    // The transfer runs on data until the client cuts it (or "ABOR" ends it).
    void Begin(QTcpSocket* data)
    {
        Data = data;
        Transferring = true;
        if (How.WhileBusy == Busy::ReadsAfter)
            Server.Hold();
        auto ended = [this] {
            if (!Transferring)
                return;
            Transferring = false;
            using Moved = Behaviour::UntilMovedOn;
            if (How.Waits != Moved::Nothing) {
                if (How.Waits == Moved::Commands && !How.EndReply.isEmpty())
                    Server.Send(How.EndReply);
                // Once a command after "ABOR" has come, past the client's wait for the answers.
                Server.Arrived = [this](const QString& line) {
                    if (line.startsWith(u"ABOR"))
                        return;
                    Server.Arrived = nullptr;
                    QTimer::singleShot(0, &Server, [this] {
                        if (How.Waits == Behaviour::UntilMovedOn::EndAndCommands && !How.EndReply.isEmpty())
                            Server.Send(How.EndReply);
                        Server.Release();
                    });
                };
                return;
            }
            // One timer for both, so that the commands read after the transfer are answered
            // after its end.
            QTimer::singleShot(How.EndDelayMs, &Server, [this] {
                if (!How.EndReply.isEmpty())
                    Server.Send(How.EndReply);
                if (How.WhileBusy == Busy::ReadsAfter)
                    Server.Release();
            });
        };
        QObject::connect(data, &QTcpSocket::disconnected, data, ended);
        QObject::connect(data, &QTcpSocket::errorOccurred, data, ended);
    }

    Behaviour How;
    FakeFtpServer Server;
    RemoteTree Tree;
    bool Transferring = false;
    QPointer<QTcpSocket> Data;
    QStringList RefusedWhileBusy;
};

} // namespace

Q_DECLARE_METATYPE(Behaviour)

class FTP_AbortTest : public QObject
{
    Q_OBJECT

private:
    LocalFolders Local;

    QString LocalFolder() { return Local.Next(); }

private Q_SLOTS:
    void stopsAsTheServerAnswers_data()
    {
        QTest::addColumn<Behaviour>("how");
        QTest::addColumn<bool>("upload");
        const QList<std::pair<const char*, Behaviour>> servers = {
            {"426 then 226 to ABOR",
             {Busy::AnswersAtOnce, "426 Transfer aborted. Data connection closed.\r\n226 Abort successful.\r\n", true, {}, 0}},
            {"one 226 alone", {Busy::AnswersAtOnce, "226 Abort successful.\r\n", true, {}, 0}},
            {"426 once the data ends, ABOR read after it: 225",
             {Busy::ReadsAfter, {}, false, "426 Failure writing network stream.\r\n", 0}},
            {"500 to every command while busy, ABOR too",
             {Busy::Refuses500, {}, false, "426 Transfer aborted.\r\n", 200}},
            {"commands answered before the transfer's late 226",
             {Busy::AnswersAtOnce, "225 ABOR command successful.\r\n", false, "226 Transfer complete.\r\n", 300}},
            {"no answer at all", {Busy::AnswersAtOnce, {}, false, {}, 0}},
            // Both answers come after the wait for them is over, just before the change of
            // folder's own: they must not be taken for it.
            {"426 and 225 after the time-out",
             {Busy::ReadsAfter, {}, false, "426 Failure writing network stream.\r\n",
              FTP_CommandSocket::AbortReplyTimeout + 500}},
            // A server that knows no "ABOR" refuses it, whatever it says, once the client has
            // stopped waiting and sent its change of folder: the refusal is the "ABOR"'s.
            {"426 and 500 to ABOR once the client has moved on",
             {Busy::ReadsAfter, {}, false, "426 Failure writing network stream.\r\n", 0,
              "500 Unknown command.\r\n", Behaviour::UntilMovedOn::EndAndCommands}},
            {"426 at once, 502 to ABOR once the client has moved on",
             {Busy::ReadsAfter, {}, false, "426 Failure writing network stream.\r\n", 0,
              "502 Command not implemented.\r\n", Behaviour::UntilMovedOn::Commands}},
        };
        for (const auto& [name, how] : servers) {
            QTest::addRow("%s, download", name) << how << false;
            QTest::addRow("%s, upload", name) << how << true;
        }
    }

    void stopsAsTheServerAnswers()
    {
        QFETCH(Behaviour, how);
        QFETCH(bool, upload);
        SlowTransferServer fake(how);
        FakeFtpServer& server = fake.Server;
        const QString local = LocalFolder();
        const QByteArray upContent(16 << 20, 'u');
        QVERIFY(WriteFile(local + QStringLiteral("/up.bin"), upContent));

        EventRecorder rec;
        auto socket = std::make_unique<FTP_CommandSocket>(&rec.Handler, FakeAccount(server.Port(), QStringLiteral("/pub")), -1);
        socket->Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 10000));
        rec.Clear();
        // What happened, for a failure's message (alive to the end of the statement that asks).
        auto log = [&rec] { return rec.Events.join(QLatin1Char('\n')).toLocal8Bit(); };

        const QString name = upload ? QStringLiteral("up.bin") : QStringLiteral("big.bin");
        if (upload)
            socket->Upload(QFileInfo(local + QStringLiteral("/up.bin")), QString(), false, QString());
        else
            socket->Download(Entry(name, false, 8 << 20), QFileInfo(local), QString(), QString(), QString());
        QTRY_VERIFY2_WITH_TIMEOUT(rec.Progress.value(name) > 0 && fake.Transferring, log().constData(), 10000);

        socket->AbortProcess();
        // A second stop while the first is under way changes nothing.
        socket->AbortProcess();
        const QString cancelled = upload ? QStringLiteral("UploadProcessCancelled") : QStringLiteral("DownloadProcessCancelled");
        QVERIFY2(WaitFor(rec, cancelled, FTP_CommandSocket::AbortReplyTimeout + 5000), log().constData());
        QVERIFY(server.Settle(*socket));
        QCOMPARE(rec.Count(cancelled), 1);
        QCOMPARE(server.CountOf(QStringLiteral("ABOR")), 1);
        QVERIFY2(fake.RefusedWhileBusy.isEmpty(), qPrintable(fake.RefusedWhileBusy.join(u' ')));
        for (const char* failure : {"CommandError", "ServiceDisconnected", "SocketError", "DataTransferError"})
            QVERIFY2(!rec.Has(QLatin1String(failure)), log().constData());
        QVERIFY(!socket->IsWorking());
        QCOMPARE(socket->GetCurrentPath(), QStringLiteral("/pub"));
        QCOMPARE(server.Cwd, QStringLiteral("/pub"));
        if (upload) {
            // The server keeps what arrived; the caller hears where.
            QCOMPARE(socket->TakeCutUpload(), QStringLiteral("/pub/up.bin"));
            QVERIFY(fake.Tree.Files.value(QStringLiteral("/pub/up.bin")).size() < upContent.size());
        } else {
            // What arrived stays, for a resume.
            const qint64 kept = QFileInfo(local + QStringLiteral("/big.bin")).size();
            QVERIFY2(kept > 0 && kept < (8 << 20), qPrintable(QString::number(kept)));
            QVERIFY(socket->TakeCutUpload().isEmpty());
        }

        // The session is usable at once: a listing, then a transfer.
        rec.Clear();
        socket->ChangeDirectory(QStringLiteral("/pub"));
        QVERIFY2(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 10000), log().constData());
        QVERIFY2(rec.Has(QStringLiteral("DirectoryListItem:small.txt")), log().constData());
        QVERIFY(server.Settle(*socket));
        rec.Clear();
        socket->Download(Entry(QStringLiteral("small.txt"), false, 6), QFileInfo(local), QString(), QStringLiteral("I"),
                         QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete"), 10000), log().constData());
        QVERIFY2(rec.First(QStringLiteral("DownloadProcessComplete:")) == QStringLiteral("DownloadProcessComplete:true"), log().constData());
        QCOMPARE(ReadFile(local + QStringLiteral("/small.txt")), QByteArray("small\n"));
        QVERIFY(server.Settle(*socket));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }

    // A program started while a download runs (the desktop's browser, from a window) inherits
    // none of its connections: holding one, it would keep the cut data connection open, and the
    // server would go on with the transfer for as long as the program runs.
    void childStartedDuringADownload()
    {
        SlowTransferServer fake({Busy::ReadsAfter, {}, false, "426 Failure writing network stream.\r\n", 0});
        EventRecorder rec;
        auto socket = std::make_unique<FTP_CommandSocket>(&rec.Handler, FakeAccount(fake.Server.Port(), QStringLiteral("/pub")), -1);
        socket->Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete"), 10000));
        rec.Clear();
        socket->Download(Entry(QStringLiteral("big.bin"), false, 8 << 20), QFileInfo(LocalFolder()), QString(), QString(),
                         QString());
        QTRY_VERIFY2_WITH_TIMEOUT(rec.Progress.value(QStringLiteral("big.bin")) > 0 && fake.Transferring,
                                  qPrintable(rec.Events.join(u'\n')), 10000);

        test::WaitingChild child;
        QVERIFY(child.IsRunning());
        const QStringList inherited = child.TcpSockets();
        QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(u", ")));

        socket->AbortProcess();
        QTRY_VERIFY_WITH_TIMEOUT(!fake.Transferring, 10000);
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessCancelled"), FTP_CommandSocket::AbortReplyTimeout + 5000),
                 qPrintable(rec.Events.join(u'\n')));
        QVERIFY(child.IsRunning());
        for (const char* failure : {"CommandError", "ServiceDisconnected", "SocketError", "DataTransferError"})
            QVERIFY2(!rec.Has(QLatin1String(failure)), qPrintable(rec.Events.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(FTP_AbortTest)
#include "tst_FTP_Abort.moc"
