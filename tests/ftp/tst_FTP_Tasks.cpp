// The engine's file tasks against a scripted server, for what a real one rarely does: owner
// and group changes, every error reply at each stage of each task, a data connection that ends
// early, hostile names in the listings of a recursive download or delete, and links inside
// folders being uploaded.
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "RemoteTree.h"
#include "TransferTestSupport.h"
#include "app/FilePermissionsApply.h"
#include "support/TestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "texts/kErrors.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

bool WaitFor(const EventRecorder& rec, const QString& name, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!rec.Has(name) && timer.elapsed() < timeoutMs)
        QTest::qWait(5);
    return rec.Has(name);
}

// A symbolic link at link holding target as written (relative targets stay relative).
bool MakeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// A connection logged in to the scripted server, in "/".
struct Session
{
    explicit Session(FakeFtpServer& server)
    {
        Socket = std::make_unique<FTP_CommandSocket>(&Rec.Handler, FakeAccount(server.Port()), -1);
        Socket->Connect();
        Ready = WaitFor(Rec, QStringLiteral("DirectoryListComplete"));
        Rec.Clear();
    }
    QString Log() const { return Rec.Events.join(QLatin1Char('\n')); }

    EventRecorder Rec;
    std::unique_ptr<FTP_CommandSocket> Socket;
    bool Ready = false;
};

// A connection to upload with: the browsing one, logged in in "/", or a background upload's into
// "/in/" (for server row 3), which connects with its first upload.
struct Uploader
{
    Uploader(FakeFtpServer& server, bool background)
    {
        if (background) {
            Row = std::make_unique<FTP_CommandSocket>(&RowEvents.Handler, FakeAccount(server.Port(), QStringLiteral("/in/")), 3);
            Ready = true;
        } else {
            Browsing.emplace(server);
            Ready = Browsing->Ready;
        }
    }
    FTP_CommandSocket& Socket() { return Row ? *Row : *Browsing->Socket; }
    const EventRecorder& Rec() const { return Row ? RowEvents : Browsing->Rec; }

    std::optional<Session> Browsing;
    EventRecorder RowEvents;
    std::unique_ptr<FTP_CommandSocket> Row;
    bool Ready = false;
};

} // namespace

class FTP_TasksTest : public QObject
{
    Q_OBJECT

private:
    LocalFolders Local;
    SharedFolders Shared;

    QString LocalFolder() { return Local.Next(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Local.IsValid());
        QVERIFY(Shared.IsValid());
        App().Prefs_CreateFolders();
        App().Prefs_TextFile_Ext = QStringLiteral("txt");
    }

    // Owner and group: one command per part, in order; each part gets its own reply.
    void ownerAndGroup_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("owner and group") << QStringLiteral("Owner;Group") << QStringLiteral("alice;staff") << QByteArray()
                                         << QStringList{QStringLiteral("SITE CHOWN alice a.txt"), QStringLiteral("SITE CHGRP staff a.txt")};
        QTest::newRow("no group given") << QStringLiteral("Owner;Group") << QStringLiteral("alice") << QByteArray()
                                        << QStringList{QStringLiteral("SITE CHOWN alice a.txt"), QStringLiteral("SITE CHGRP  a.txt")};
        QTest::newRow("first part answered 250") << QStringLiteral("Owner;Group") << QStringLiteral("alice;staff")
                                                 << QByteArray("250 SITE CHOWN done.\r\n")
                                                 << QStringList{QStringLiteral("SITE CHOWN alice a.txt"), QStringLiteral("SITE CHGRP staff a.txt")};
        QTest::newRow("owner") << QStringLiteral("Owner") << QStringLiteral("bob") << QByteArray()
                               << QStringList{QStringLiteral("SITE CHOWN bob a.txt")};
        QTest::newRow("group") << QStringLiteral("Group") << QStringLiteral("users") << QByteArray()
                               << QStringList{QStringLiteral("SITE CHGRP users a.txt")};
    }

    void ownerAndGroup()
    {
        QFETCH(QString, process);
        QFETCH(QString, value);
        QFETCH(QByteArray, firstReply);
        QFETCH(QStringList, commands);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.txt"), "a");
        tree.AddFile(QStringLiteral("/b.txt"), "b");
        Session s(server);
        QVERIFY(s.Ready);
        if (!firstReply.isEmpty())
            server.FailNext(QStringLiteral("SITE"), firstReply);
        const qsizetype before = server.Commands.size();
        // Two rows of one batch: the second joins the first.
        for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
            if (process == u"Owner;Group")
                s.Socket->SetOwnerAndGroup(name, false, value, false, QString());
            else if (process == u"Owner")
                s.Socket->SetOwner(name, false, value, false, QString());
            else
                s.Socket->SetGroup(name, false, value, false, QString());
        }
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("BatchProcessComplete")), qPrintable(s.Log()));
        const QStringList site = server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^SITE ")));
        QStringList second = commands;
        second.replaceInStrings(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
        QCOMPARE(site, commands + second);
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(BatchProcess|FileBatchProcessComplete)"))),
                 (QStringList{QStringLiteral("BatchProcessInitiated:") + process,
                              QStringLiteral("FileBatchProcessComplete:%1|a.txt|true").arg(process),
                              QStringLiteral("FileBatchProcessComplete:%1|b.txt|true").arg(process),
                              QStringLiteral("BatchProcessComplete")}));
        QVERIFY(s.Rec.Milestones().indexOf(QStringLiteral("DirectoryListComplete"))
                < s.Rec.Milestones().indexOf(QStringLiteral("BatchProcessComplete")));
    }

    // Every refusal, at every stage of every task: the task ends with its error events, reports
    // no success, and the connection lists the next folder.
    void errorReplies_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("argument");   // which command of that word is refused
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("expected"); // in this order, at the end
        QTest::addColumn<QStringList>("forbidden");
        QTest::addColumn<QString>("skipped");      // the folder passed over (the batch went on); empty: none

        const QStringList upFail = {QStringLiteral("UploadProcessComplete:false")};
        const QStringList upNo = {QStringLiteral("UploadProcessComplete:true"), QStringLiteral("FileUploadComplete:f.bin|true|")};
        auto up = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply, const QString& file) {
            const QString text = QString::fromUtf8(reply.mid(4).trimmed());
            QTest::addRow("upload: %s", tag) << QStringLiteral("upload") << verb << arg << reply
                                             << QStringList{QStringLiteral("FileUploadComplete:%1|false|%2").arg(file, text)} + upFail
                                             << upNo << QString();
        };
        up("CWD of the target folder", "CWD", "sub", "550 No such folder.\r\n", QStringLiteral("f.bin"));
        up("TYPE", "TYPE", "I", "500 TYPE refused.\r\n", QStringLiteral("f.bin"));
        up("SIZE", "SIZE", "f.bin", "502 SIZE not implemented.\r\n", QStringLiteral("f.bin"));
        up("PASV", "PASV", "", "425 No data connection.\r\n", QStringLiteral("f.bin"));
        up("REST", "REST", "", "502 REST not implemented.\r\n", QStringLiteral("f.bin"));
        up("STOR", "STOR", "f.bin", "553 Could not create file.\r\n", QStringLiteral("f.bin"));
        // A folder that cannot be made is passed over with its content.
        QTest::addRow("upload: MKD of a folder") << QStringLiteral("upload") << "MKD" << "newdir"
                                                 << QByteArray("550 Create directory operation failed.\r\n") << upFail
                                                 << QStringList{QStringLiteral("FileUploadComplete:newdir|"),
                                                                QStringLiteral("FileUploadComplete:n.bin|"),
                                                                QStringLiteral("UploadProcessComplete:true")}
                                                 << QStringLiteral("/newdir");

        const QStringList downFail = {QStringLiteral("DownloadProcessComplete:false")};
        const QStringList downNo = {QStringLiteral("DownloadProcessComplete:true"), QStringLiteral("FileDownloadComplete:g.bin|true")};
        auto down = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply, const QString& item) {
            QTest::addRow("download: %s", tag) << QStringLiteral("download") << verb << arg << reply
                                               << QStringList{QStringLiteral("FileDownloadComplete:%1|false").arg(item)} + downFail
                                               << downNo << QString();
        };
        down("TYPE", "TYPE", "I", "504 TYPE refused.\r\n", QStringLiteral("g.bin"));
        down("SIZE", "SIZE", "g.bin", "502 SIZE not implemented.\r\n", QStringLiteral("g.bin"));
        down("PASV", "PASV", "", "425 No data connection.\r\n", QStringLiteral("g.bin"));
        down("REST", "REST", "", "502 REST not implemented.\r\n", QStringLiteral("g.bin"));
        down("RETR", "RETR", "g.bin", "550 Failed to open file.\r\n", QStringLiteral("g.bin"));
        down("RETR aborted", "RETR", "g.bin", "150 Here.\r\n426 Connection closed; transfer aborted.\r\n", QStringLiteral("g.bin"));
        // A folder that cannot be entered or listed is passed over; the batch fails.
        auto downFolder = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply) {
            QTest::addRow("download: %s", tag) << QStringLiteral("download") << verb << arg << reply << downFail
                                               << downNo + QStringList{QStringLiteral("FileDownloadComplete:d|")}
                                               << QStringLiteral("/d");
        };
        downFolder("CWD of a folder", "CWD", "d", "550 Failed to change directory.\r\n");
        downFolder("LIST of a folder", "LIST", "", "450 No listing.\r\n");

        auto del = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply, const QString& item) {
            const QString text = QString::fromUtf8(reply.mid(4).trimmed());
            QTest::addRow("delete: %s", tag) << QStringLiteral("delete") << verb << arg << reply
                                             << QStringList{QStringLiteral("FileDeletionError:%1|%2").arg(item, text),
                                                            QStringLiteral("DeletionProcessComplete")}
                                             << (QString::fromLatin1(verb) == u"DELE" ? QStringList{QStringLiteral("FileDeletionComplete:") + item}
                                                                                     : QStringList{QStringLiteral("DeletionProcessCancelled")})
                                             << QString();
        };
        del("DELE", "DELE", "x", "550 Permission denied.\r\n", QStringLiteral("x"));
        // (A listed folder's first row completes when its listing is done; its second row is
        // the one that fails here.)
        del("PASV", "PASV", "", "425 No data connection.\r\n", QStringLiteral("d"));
        // A folder that cannot be entered, listed or removed is passed over and named.
        auto delFolder = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply) {
            QStringList forbidden {QStringLiteral("DeletionProcessCancelled"), QStringLiteral("FileDeletionError")};
            // Its listing completes its first row; only its removal fails.
            if (QByteArrayView(verb) != "RMD")
                forbidden << QStringLiteral("FileDeletionComplete:d");
            QTest::addRow("delete: %s", tag) << QStringLiteral("delete") << verb << arg << reply
                                             << QStringList{QStringLiteral("DeletionProcessComplete")} << forbidden
                                             << QStringLiteral("/d");
        };
        delFolder("CWD of a folder", "CWD", "d", "550 Failed to change directory.\r\n");
        delFolder("LIST", "LIST", "", "450 No listing.\r\n");
        delFolder("RMD", "RMD", "//d", "550 Remove directory operation failed.\r\n");

        auto ren = [&](const char* tag, const char* verb, const QByteArray& reply) {
            const QString text = QString::fromUtf8(reply.mid(4).trimmed());
            QTest::addRow("rename: %s", tag) << QStringLiteral("rename") << verb << "" << reply
                                             << QStringList{QStringLiteral("FileRenamingCancelled:x|y|0"),
                                                            QStringLiteral("FileRenamingError:x|") + text}
                                             << QStringList{QStringLiteral("FileRenamingComplete")} << QString();
        };
        ren("TYPE", "TYPE", "500 TYPE refused.\r\n");
        ren("SIZE", "SIZE", "502 SIZE not implemented.\r\n");
        ren("RNFR", "RNFR", "550 No such file.\r\n");
        ren("RNTO", "RNTO", "553 Not allowed.\r\n");

        QTest::addRow("new folder: MKD") << QStringLiteral("mkdir") << "MKD" << "" << QByteArray("550 Exists.\r\n")
                                         << QStringList{QStringLiteral("DirectoryCreationError:nd|Exists.")}
                                         << QStringList{QStringLiteral("DirectoryCreationComplete")} << QString();

        QTest::addRow("permissions: SITE") << QStringLiteral("batch") << "SITE" << "x" << QByteArray("500 Unknown SITE command.\r\n")
                                           << QStringList{QStringLiteral("FileBatchProcessComplete:Permissions|x|false"),
                                                          QStringLiteral("BatchProcessComplete")}
                                           << QStringList{QStringLiteral("BatchProcessCancelled")} << QString();
        auto batchFolder = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply) {
            QTest::addRow("permissions: %s", tag) << QStringLiteral("batch") << verb << arg << reply
                                                  << QStringList{QStringLiteral("BatchProcessComplete")}
                                                  << QStringList{QStringLiteral("BatchProcessCancelled"),
                                                                 QStringLiteral("FileBatchProcessComplete:Permissions|d|")}
                                                  << QStringLiteral("/d");
        };
        batchFolder("CWD", "CWD", "d", "550 Failed to change directory.\r\n");
        batchFolder("LIST", "LIST", "", "450 No listing.\r\n");

        auto size = [&](const char* tag, const char* verb, const char* arg, const QByteArray& reply, const QString& skipped) {
            QTest::addRow("folder size: %s", tag) << QStringLiteral("size") << verb << arg << reply
                                                  << QStringList{QStringLiteral("FolderSizeError:5")}
                                                  << QStringList{QStringLiteral("FolderSizeComplete")} << skipped;
        };
        size("CWD", "CWD", "d", "550 Failed to change directory.\r\n", QStringLiteral("/d"));
        size("PASV", "PASV", "", "425 No data connection.\r\n", QString());
        size("LIST", "LIST", "", "450 No listing.\r\n", QStringLiteral("/d"));
    }

    void errorReplies()
    {
        QFETCH(QString, task);
        QFETCH(QString, verb);
        QFETCH(QString, argument);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, forbidden);
        QFETCH(QString, skipped);

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/x"), "x");
        tree.AddFile(QStringLiteral("/g.bin"), QByteArray(1000, 'g'));
        tree.AddFile(QStringLiteral("/d/inner.bin"), "i");
        tree.AddFolder(QStringLiteral("/d/e"));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), QByteArray(3000, 'f')));
        QVERIFY(WriteFile(local + QStringLiteral("/newdir/n.bin"), "n"));
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileUploadOverwrite = [](const QFileInfo&) { return qint64(2); };
        s.Rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(2); };
        if (verb == u"REST") {
            // Resume is what sends "REST": half the file is on the other side already.
            tree.AddFile(QStringLiteral("/f.bin"), QByteArray(1500, 'f'));
            QVERIFY(WriteFile(local + QStringLiteral("/g.bin"), QByteArray(500, 'g')));
        }
        server.FailNext(verb, reply, argument);
        const qsizetype before = server.Commands.size();

        QString end;
        if (task == u"upload") {
            if (argument == u"newdir")
                s.Socket->Upload(QFileInfo(local + QStringLiteral("/newdir")), QString(), false, QString());
            else
                s.Socket->Upload(QFileInfo(local + QStringLiteral("/f.bin")), argument == u"sub" ? QStringLiteral("/sub") : QString(),
                                 false, QString());
            end = QStringLiteral("UploadProcessComplete");
        } else if (task == u"download") {
            if (argument == u"d" || verb == u"LIST")
                s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), QString(), QString(), QString());
            else
                s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 1000), QFileInfo(local), QString(), QString(), QString());
            end = QStringLiteral("DownloadProcessComplete");
        } else if (task == u"delete") {
            const bool file = argument == u"x";
            s.Socket->Delete(file ? QStringLiteral("x") : QStringLiteral("d"), !file, QString());
            end = QStringLiteral("DeletionProcessComplete");
        } else if (task == u"rename") {
            s.Socket->Rename(QStringLiteral("x"), QStringLiteral("y"), 0, nullptr);
            end = QStringLiteral("FileRenamingError");
        } else if (task == u"mkdir") {
            s.Socket->CreateDirectory(QStringLiteral("nd"));
            end = QStringLiteral("DirectoryCreationError");
        } else if (task == u"batch") {
            const bool file = argument == u"x";
            s.Socket->SetPermissions(file ? QStringLiteral("x") : QStringLiteral("d"), !file, QStringLiteral("600"), true, QString());
            end = QStringLiteral("BatchProcessComplete");
        } else {
            s.Socket->FolderSize(Entry(QStringLiteral("d"), true), nullptr, 5, QString(), QString());
            end = QStringLiteral("FolderSizeError");
        }
        QVERIFY2(WaitFor(s.Rec, end), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        // The refusal was met where it was meant.
        QVERIFY2(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^") + verb)).size() >= 1,
                 qPrintable(server.Commands.mid(before).join(QLatin1Char('|'))));
        const QStringList milestones = s.Rec.Milestones();
        qsizetype from = 0;
        for (const QString& e : expected) {
            from = milestones.indexOf(e, from);
            QVERIFY2(from >= 0, qPrintable(e + QStringLiteral("\n---\n") + milestones.join(QLatin1Char('\n'))));
        }
        for (const QString& e : forbidden)
            QVERIFY2(!s.Rec.Has(e) && s.Rec.IndexOfPrefix(e) < 0, qPrintable(e + QStringLiteral("\n---\n") + milestones.join(QLatin1Char('\n'))));
        QVERIFY(!s.Rec.Has(QStringLiteral("SocketError")));
        QVERIFY(!s.Rec.Has(QStringLiteral("CommandError")));
        QStringList passedOver;
        for (const auto& [path, why] : s.Socket->TakeSkippedFolders()) {
            passedOver << path;
            QCOMPARE(why, QString::fromUtf8(reply.trimmed()));
        }
        QCOMPARE(passedOver, skipped.isEmpty() ? QStringList() : QStringList{skipped});

        // Still usable: the next folder is listed.
        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/d"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/d"));
        QVERIFY(!s.Rec.Has(QStringLiteral("CommandError")));
    }

    // One item that the server will not store, delete or change (a file-system refusal, "x5x":
    // no permission, busy, no room) fails alone: the work goes on with everything else and ends
    // failed, the item named with the reply. Nothing is reported done that was not answered with
    // success: neither a folder that was only listed or whose own change was refused, nor the
    // folder that still holds a file that stays. A refusal of the command itself ("500", "502")
    // still ends the work.
    void refusedItemIsLeftOut_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("refused"); // part of the refused command's argument
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("item");    // the item it fails
        QTest::addColumn<bool>("goesOn");

        QTest::newRow("upload, 553") << "upload" << "STOR" << "root.txt" << QByteArray("553 Could not create file.\r\n")
                                     << "root.txt" << true;
        QTest::newRow("upload, 550") << "upload" << "STOR" << "root.txt" << QByteArray("550 Permission denied.\r\n")
                                     << "root.txt" << true;
        QTest::newRow("upload, 452 once the data flows")
            << "upload" << "STOR" << "root.txt" << QByteArray("150 Ok to send data.\r\n452 Insufficient storage space.\r\n")
            << "root.txt" << true;
        QTest::newRow("delete, 550") << "delete" << "DELE" << "root.txt" << QByteArray("550 Delete operation failed.\r\n")
                                     << "root.txt" << true;
        QTest::newRow("delete, 450") << "delete" << "DELE" << "root.txt" << QByteArray("450 File busy.\r\n") << "root.txt"
                                     << true;
        QTest::newRow("delete, 502 ends it") << "delete" << "DELE" << "root.txt"
                                             << QByteArray("502 DELE not implemented.\r\n") << "root.txt" << false;
        QTest::newRow("permissions, a file") << "permissions" << "SITE" << "root.txt"
                                             << QByteArray("550 SITE CHMOD command failed.\r\n") << "root.txt" << true;
        QTest::newRow("permissions, a folder's own") << "permissions" << "SITE" << "/w/keep"
                                                     << QByteArray("550 SITE CHMOD command failed.\r\n") << "keep" << true;
        QTest::newRow("permissions, 500 ends it") << "permissions" << "SITE" << "root.txt"
                                                  << QByteArray("500 Unknown SITE command.\r\n") << "root.txt" << false;
        QTest::newRow("owner and group, the owner") << "ownership" << "SITE" << "CHOWN bob root.txt"
                                                    << QByteArray("550 Operation not permitted.\r\n") << "root.txt" << true;
    }

    void refusedItemIsLeftOut()
    {
        QFETCH(QString, work);
        QFETCH(QString, verb);
        QFETCH(QString, refused);
        QFETCH(QByteArray, reply);
        QFETCH(QString, item);
        QFETCH(bool, goesOn);
        const QString why = QString::fromUtf8(reply.trimmed()).section(QStringLiteral("\r\n"), -1);
        const QString text = why.mid(4);

        // /w holds a.txt, keep/root.txt and z.txt, walked in reverse: z.txt, keep (root.txt, then
        // keep itself), a.txt, then w itself. The upload sends the same tree from here, and then
        // after.txt.
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString local = LocalFolder();
        for (const char* file : {"/w/a.txt", "/w/keep/root.txt", "/w/z.txt"}) {
            if (work == u"upload")
                QVERIFY(WriteFile(local + QString::fromLatin1(file), file));
            else
                tree.AddFile(QString::fromLatin1(file), file);
        }
        QVERIFY(WriteFile(local + QStringLiteral("/after.txt"), "after"));
        Session s(server);
        QVERIFY(s.Ready);
        server.FailNext(verb, reply, refused);
        const qsizetype before = server.Commands.size();

        const QString end = StartTreeWork(*s.Socket, work, QStringLiteral("w"), local,
                                          work == u"permissions" ? QStringLiteral("700") : QStringLiteral("bob;staff"));
        QVERIFY2(WaitFor(s.Rec, end), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        const QString log = s.Rec.Milestones().join(QLatin1Char('\n'));
        const QStringList sent = server.Commands.mid(before);
        auto sentFor = [&sent](const QString& name) {
            return sent.filter(QRegularExpression(QStringLiteral("^(STOR|DELE|RMD|SITE \\w+ \\S+) (\\S*/)?%1$").arg(name)));
        };
        // The latest refusal is the task's reason: for a deletion that went on, the folder's.
        QCOMPARE(s.Socket->FailureReason(), work == u"delete" && goesOn ? QStringLiteral("550 Remove directory operation failed.") : why);
        QCOMPARE(s.Rec.Count(end), qsizetype(1));
        QVERIFY2(!s.Rec.Has(QStringLiteral("CommandError")), qPrintable(log));
        // What comes after the refused item, in the walk.
        const QStringList after = item == u"keep" ? QStringList {QStringLiteral("a.txt"), QStringLiteral("w")}
                                                  : QStringList {QStringLiteral("keep"), QStringLiteral("a.txt"), QStringLiteral("w")};

        if (work == u"upload") {
            QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^FileUploadComplete:root.txt"))),
                     QStringList {QStringLiteral("FileUploadComplete:root.txt|false|") + text});
            for (const char* file : {"/w/a.txt", "/w/z.txt"})
                QCOMPARE(tree.Files.value(QString::fromLatin1(file)), QByteArray(file));
            QCOMPARE(tree.Files.value(QStringLiteral("/after.txt")), QByteArray("after"));
            QVERIFY(!tree.Files.contains(QStringLiteral("/w/keep/root.txt")));
            for (const char* name : {"a.txt", "z.txt", "after.txt", "keep"})
                QCOMPARE(s.Rec.Count(QStringLiteral("FileUploadComplete:%1|true|").arg(QString::fromLatin1(name))), qsizetype(1));
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
            // The next file goes up on a data connection of its own.
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^STOR "))).size(), 4);
        } else if (work == u"delete") {
            QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^FileDeletion(Error|Complete)"))).first(),
                     QStringLiteral("FileDeletionComplete:z.txt"));
            QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^FileDeletionError:"))),
                     QStringList {QStringLiteral("FileDeletionError:root.txt|") + text});
            QVERIFY(tree.Files.contains(QStringLiteral("/w/keep/root.txt")));
            QVERIFY(!tree.Files.contains(QStringLiteral("/w/z.txt")));
            QCOMPARE(tree.Files.contains(QStringLiteral("/w/a.txt")), !goesOn);
            QVERIFY(tree.Folders.contains(QStringLiteral("/w/keep")) && tree.Folders.contains(QStringLiteral("/w")));
            // The folder that still holds it is tried, refused and named; the one around it stays.
            QCOMPARE(sentFor(QStringLiteral("keep")), goesOn ? QStringList {QStringLiteral("RMD /w/keep")} : QStringList());
            QCOMPARE(sentFor(QStringLiteral("w")), QStringList());
            QList<std::pair<QString, QString>> named;
            if (goesOn)
                named = {{QStringLiteral("/w/keep"), QStringLiteral("550 Remove directory operation failed.")}};
            QCOMPARE(s.Socket->TakeSkippedFolders(), named);
            for (const char* folder : {"keep", "w", "root.txt"})
                QVERIFY2(!s.Rec.Has(QStringLiteral("FileDeletionComplete:") + QString::fromLatin1(folder)), qPrintable(log));
            QCOMPARE(s.Rec.Has(QStringLiteral("FileDeletionComplete:a.txt")), goesOn);
            QVERIFY(!s.Rec.Has(QStringLiteral("DeletionProcessCancelled")));
        } else {
            const QString process = work == u"permissions" ? QStringLiteral("Permissions") : QStringLiteral("Owner;Group");
            const QStringList parts = work == u"permissions" ? QStringList {QStringLiteral("CHMOD 700")}
                                                             : QStringList {QStringLiteral("CHOWN bob"), QStringLiteral("CHGRP staff")};
            const QStringList items = {QStringLiteral("z.txt"), QStringLiteral("root.txt"), QStringLiteral("keep"),
                                       QStringLiteral("a.txt"), QStringLiteral("w")};
            for (const QString& name : items) {
                const bool refusedItem = name == item;
                const bool reached = goesOn || refusedItem || !after.contains(name);
                // Each part once, in order, until one is refused.
                QStringList expected;
                for (const QString& part : parts) {
                    if (reached && (expected.isEmpty() || !refusedItem))
                        expected << part;
                }
                QStringList commands;
                for (const QString& command : sentFor(name))
                    commands << command.section(QLatin1Char(' '), 1, 2);
                QVERIFY2(commands == expected, qPrintable(name + QStringLiteral(": ") + commands.join(QLatin1Char(','))));
                // Done once when its last part was answered, failed once when refused; a folder
                // is not done when it has only been listed.
                const QString events = s.Rec.Milestones()
                                           .filter(QRegularExpression(QStringLiteral("^FileBatchProcessComplete:%1\\|%2\\|")
                                                                          .arg(QRegularExpression::escape(process), name)))
                                           .join(QLatin1Char(','));
                const QString done = QStringLiteral("FileBatchProcessComplete:%1|%2|").arg(process, name);
                QCOMPARE(events, refusedItem ? done + QStringLiteral("false") : reached ? done + QStringLiteral("true") : QString());
            }
            QVERIFY(!s.Rec.Has(QStringLiteral("BatchProcessCancelled")));
        }

        // Still usable: the next folder is listed.
        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
        QVERIFY(!s.Rec.Has(QStringLiteral("CommandError")));
    }

    // A server that refuses a file ("553") and then sends a "226" that answers nothing: before
    // its answer to the next command (with the refusal, or once the file's data has come), or a
    // second later. The "226" is passed over, every later command gets its own answer, and the
    // work reaches its end with that one file failed; a move deletes only the two originals whose
    // copies went up.
    void strayReplyAfterARefusal_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("when");
        for (const char* work : {"upload", "move"}) {
            for (const char* when : {"with the refusal", "after the data", "a second later"})
                QTest::addRow("%s, %s", work, when) << QString::fromLatin1(work) << QString::fromLatin1(when);
        }
    }

    void strayReplyAfterARefusal()
    {
        QFETCH(QString, work);
        QFETCH(QString, when);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString local = LocalFolder();
        const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
        for (const QString& name : names) {
            if (work == u"upload")
                QVERIFY(WriteFile(local + QLatin1Char('/') + name, name.toUtf8()));
            else
                tree.AddFile(QLatin1Char('/') + name, name.toUtf8());
        }
        tree.AddFolder(QStringLiteral("/dest"));
        Session s(server);
        QVERIFY(s.Ready);

        const QByteArray refusal = "553 Could not create file.\r\n";
        const QByteArray stray = "226 Transfer complete.\r\n";
        // The refusal; then nothing is answered until the stray reply has gone out.
        const auto refuse = [&] {
            server.Send(refusal);
            server.Hold();
            if (when == u"a second later") {
                QTimer::singleShot(1000, &server, [&] {
                    server.Send(stray);
                    server.Release();
                });
                return;
            }
            server.Arrived = [&](const QString&) {
                server.Arrived = nullptr;
                server.Send(stray);
                server.Release();
            };
        };
        bool refused = false;
        server.Intercept = [&](const QString& verb, const QString& line) {
            if (verb != u"STOR" || !line.endsWith(QStringLiteral("b.txt")) || std::exchange(refused, true))
                return false;
            if (when != u"after the data") {
                refuse();
                return true;
            }
            if (!server.TakeDataRequest())
                return true;
            server.Send("150 Ok to send data.\r\n");
            server.WithDataConnection([&](QTcpSocket* data) {
                QObject::connect(data, &QTcpSocket::readyRead, data, [data] { data->readAll(); });
                QObject::connect(data, &QTcpSocket::disconnected, data, refuse);
                if (data->state() != QAbstractSocket::ConnectedState)
                    refuse();
            });
            return true;
        };

        // One batch, in this order: the refused file is not the last.
        const QString end = work == u"upload" ? QStringLiteral("UploadProcessComplete") : QStringLiteral("DeletionProcessComplete");
        for (const QString& name : names) {
            if (work == u"upload")
                s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + name), QStringLiteral("/dest"), false, QString());
            else
                s.Socket->Move(Entry(name, false, name.size()), QStringLiteral("/dest"), true, QString());
        }
        QVERIFY2(WaitFor(s.Rec, end, 30000), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        QVERIFY(refused);
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^FileUploadComplete:b.txt"))),
                 QStringList {QStringLiteral("FileUploadComplete:b.txt|false|Could not create file.")});
        for (const char* name : {"a.txt", "c.txt"})
            QCOMPARE(s.Rec.Count(QStringLiteral("FileUploadComplete:%1|true|").arg(QString::fromLatin1(name))), qsizetype(1));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QMap<QString, QByteArray> files;
        for (const char* name : {"a.txt", "c.txt"})
            files.insert(QStringLiteral("/dest/") + QString::fromLatin1(name), name);
        if (work == u"move") {
            // The refused file's original stays, and is named; the other two are gone.
            QCOMPARE(s.Socket->TakeNotMoved(), QStringList {QStringLiteral("/b.txt")});
            files.insert(QStringLiteral("/b.txt"), "b.txt");
        }
        QCOMPARE(tree.Files, files);
        QVERIFY2(!s.Rec.Has(QStringLiteral("CommandError")), qPrintable(s.Log()));
    }

    // An argument with a line break or NUL never reaches the server: the task ends with its
    // error events.
    void refusedArguments()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/x"), "x");
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/bad\nDELE x"), "bad"));
        Session s(server);
        QVERIFY(s.Ready);
        const qsizetype before = server.Commands.size();

        s.Socket->Rename(QStringLiteral("x"), QStringLiteral("y\r\nDELE x"), 1, nullptr);
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("FileRenamingError")), qPrintable(s.Log()));
        s.Socket->CreateDirectory(QStringLiteral("new\rDELE x"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryCreationError")), qPrintable(s.Log()));
        s.Socket->SetOwner(QStringLiteral("x"), false, QStringLiteral("ann\nDELE x"), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("BatchProcessComplete")), qPrintable(s.Log()));
        QVERIFY(s.Rec.Has(QStringLiteral("FileBatchProcessComplete:Owner|x|false")));
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/bad\nDELE x")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        s.Socket->Delete(QStringLiteral("x\0y"), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("FileDeletionError")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        for (const QString& command : server.Commands.mid(before))
            QVERIFY2(!command.startsWith(QStringLiteral("DELE")) && !command.contains(QLatin1Char('\r'))
                         && !command.contains(QChar(0)),
                     qPrintable(command));
        QVERIFY(tree.Files.contains(QStringLiteral("/x")));
        QVERIFY(!s.Rec.Has(QStringLiteral("FileRenamingComplete")));

        // A copy's name that would leave the temporary folder is refused before anything is
        // deleted or written there.
        const QString outside = QDir(App().Folder_Temporary).filePath(QStringLiteral("../precious"));
        QVERIFY(WriteFile(outside, "keep"));
        s.Rec.Clear();
        s.Socket->Duplicate(Entry(QStringLiteral("x"), false, 1), QStringLiteral("../precious"), QString(), QString());
        QCOMPARE(s.Rec.Milestones(), (QStringList{QStringLiteral("FileDownloadComplete:x|false"),
                                                  QStringLiteral("DownloadProcessComplete:false")}));
        QCOMPARE(ReadFile(outside), QByteArray("keep"));
        QFile::remove(outside);
        QVERIFY(!s.Rec.Has(QStringLiteral("DirectoryCreationComplete")));
    }

    // A data connection that ends before the whole file has passed, whatever the server says
    // afterwards: the file failed.
    void dataConnectionEndsEarly()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/g.bin"), RandomBytes(200000, 5));
        tree.CutDownloadAt = 70000;
        tree.CutUploadAt = 100000;
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/up.bin"), RandomBytes(3 * 1024 * 1024, 6)));
        Session s(server);
        QVERIFY(s.Ready);

        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 200000), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                 (QStringList{QStringLiteral("FileDownloadComplete:g.bin|false"), QStringLiteral("DownloadProcessComplete:false")}));

        s.Rec.Clear();
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/up.bin")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileUploadComplete|UploadProcessComplete)"))),
                 (QStringList{QStringLiteral("FileUploadComplete:up.bin|false|File partially uploaded."),
                              QStringLiteral("UploadProcessComplete:false")}));
        QCOMPARE(tree.Files.value(QStringLiteral("/up.bin")).size(), 100000);
    }

    // A download stopped inside a folder of the tree: the batch ends as cancelled back in the
    // folder it started from, and the next task acts there.
    void abortInsideFolder()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/d/sub/slow.bin"), QByteArray(100000, 's'));
        tree.AddFile(QStringLiteral("/x"), "x");
        tree.HoldDownload = true;
        const QString local = LocalFolder();
        Session s(server);
        QVERIFY(s.Ready);
        s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("FileDownloadAccepted:slow.bin")), qPrintable(s.Log()));
        QTRY_VERIFY(s.Rec.Progress.value(QStringLiteral("slow.bin")) > 0);
        s.Socket->AbortProcess();
        s.Socket->AbortProcess();
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessCancelled")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Count(QStringLiteral("DownloadProcessCancelled")), 1);
        QVERIFY(!s.Rec.Has(QStringLiteral("FileDownloadComplete:slow.bin|true")));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/"));
        QCOMPARE(server.Cwd, QStringLiteral("/"));

        // Stopped while its change into the folder is under way: the server did change folder.
        tree.SlowCwd = QStringLiteral("d");
        s.Rec.Clear();
        s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), QString(), QString(), QString());
        QTRY_VERIFY(server.Commands.last() == QStringLiteral("CWD d"));
        s.Socket->AbortProcess();
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessCancelled")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/"));
        QCOMPARE(server.Cwd, QStringLiteral("/"));

        s.Rec.Clear();
        s.Socket->Delete(QStringLiteral("x"), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DeletionProcessComplete")), qPrintable(s.Log()));
        QVERIFY(!tree.Files.contains(QStringLiteral("/x")));
        QVERIFY(!s.Rec.Has(QStringLiteral("FileDeletionError")));
    }

    // Names no folder can hold, in the listing of a folder being downloaded or deleted, are
    // logged and left alone: no command names them and nothing lands outside the target.
    void hostileNamesInRecursiveWork_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("download") << true;
        QTest::newRow("delete") << false;
    }

    void hostileNamesInRecursiveWork()
    {
        QFETCH(bool, download);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/d/ok.txt"), "fine\r\n");
        const QByteArray file = "-rw-r--r--    1 1000     1000           10 Jan 02  2020 ";
        const QByteArray dir = "drwxr-xr-x    2 1000     1000         4096 Jan 02  2020 ";
        tree.ExtraListing.insert(QStringLiteral("/d"), file + "../escape.txt\r\n" + file + "a/b\r\n" + file + "x\ry\r\n"
                                                         + dir + "/etc\r\n" + file + QByteArray("nul\0x", 5) + "\r\n");
        const QString parent = LocalFolder();
        const QString target = parent + QStringLiteral("/target");
        QVERIFY(QDir().mkpath(target));
        Session s(server);
        QVERIFY(s.Ready);
        const qsizetype before = server.Commands.size();
        if (download)
            s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(target), QString(), QString(), QString());
        else
            s.Socket->Delete(QStringLiteral("d"), true, QString());
        QVERIFY2(WaitFor(s.Rec, download ? QStringLiteral("DownloadProcessComplete") : QStringLiteral("DeletionProcessComplete")),
                 qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        const QStringList sent = server.Commands.mid(before);
        for (const QString& command : sent) {
            QVERIFY2(!command.contains(QStringLiteral("escape")) && !command.contains(QStringLiteral("a/b"))
                         && !command.contains(QStringLiteral("etc")) && !command.contains(QLatin1Char('\r'))
                         && !command.contains(QStringLiteral("nul")),
                     qPrintable(command));
        }
        // Every entry was logged, the refused ones too.
        QCOMPARE(s.Rec.Count(QStringLiteral("DataTransferResponse")), 6);
        if (download) {
            QVERIFY(sent.contains(QStringLiteral("RETR ok.txt")));
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^RETR "))).size(), 1);
            QCOMPARE(TreeHashes(parent), (QMap<QString, QByteArray>{{QStringLiteral("target"), "<folder>"},
                                                                    {QStringLiteral("target/d"), "<folder>"},
                                                                    {QStringLiteral("target/d/ok.txt"), Sha256(target + QStringLiteral("/d/ok.txt"))}}));
            QCOMPARE(ReadFile(target + QStringLiteral("/d/ok.txt")), QByteArray("fine\n"));
            QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
            // The user is told what was left out.
            QStringList skipped = s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileDownloadSkipped:")));
            skipped.sort();
            QStringList expected;
            for (const QString& name : {QStringLiteral("../escape.txt"), QStringLiteral("a/b"), QStringLiteral("x\ry"),
                                        QStringLiteral("/etc"), QString(QStringLiteral("nul") + QChar(0) + QStringLiteral("x"))})
                expected << QStringLiteral("FileDownloadSkipped:") + name;
            expected.sort();
            QCOMPARE(skipped, expected);
        } else {
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^(DELE|RMD) "))),
                     (QStringList{QStringLiteral("DELE ok.txt"), QStringLiteral("RMD //d")}));
            QVERIFY(!tree.Folders.contains(QStringLiteral("/d")));
        }
    }

    // A remote folder whose local name comes out empty, "." or ".." (":" is taken out of local
    // folder names) is left out with the skip event, inside a tree and as the item itself: its
    // files never land beside its parent's, nor meet the file-exists question for them.
    void foldersWithoutLocalName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("colon") << QStringLiteral(":");
        QTest::newRow("colons") << QStringLiteral("::");
        QTest::newRow("dot") << QStringLiteral(".:");
        QTest::newRow("dot dot") << QStringLiteral(":..");
    }

    void foldersWithoutLocalName()
    {
        QFETCH(QString, name);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/d/ok.bin"), "the parent's");
        tree.AddFile(QStringLiteral("/d/") + name + QStringLiteral("/ok.bin"), "not the parent's");
        tree.AddFile(QStringLiteral("/") + name + QStringLiteral("/top.bin"), "top");
        const QString parent = LocalFolder();
        const QString target = parent + QStringLiteral("/target");
        QVERIFY(QDir().mkpath(target));
        Session s(server);
        QVERIFY(s.Ready);
        QStringList asked;
        s.Rec.Handler.FileDownloadOverwrite = [&](const QFileInfo& file) {
            asked << file.fileName();
            return qint64(1);
        };
        const qsizetype before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(target), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileDownloadSkipped:"))),
                 QStringList{QStringLiteral("FileDownloadSkipped:") + name});
        QCOMPARE(asked, QStringList());
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^RETR "))), QStringList{QStringLiteral("RETR ok.bin")});
        QCOMPARE(ReadFile(target + QStringLiteral("/d/ok.bin")), QByteArray("the parent's"));
        QCOMPARE(QStringList(TreeHashes(parent).keys()),
                 (QStringList{QStringLiteral("target"), QStringLiteral("target/d"), QStringLiteral("target/d/ok.bin")}));

        s.Rec.Clear();
        s.Socket->Download(Entry(name, true), QFileInfo(target), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownload(Complete|Skipped)|DownloadProcess)"))),
                 (QStringList{QStringLiteral("DownloadProcessInitiated"), QStringLiteral("FileDownloadSkipped:") + name,
                              QStringLiteral("DownloadProcessComplete:true")}));
        QCOMPARE(QStringList(TreeHashes(parent).keys()),
                 (QStringList{QStringLiteral("target"), QStringLiteral("target/d"), QStringLiteral("target/d/ok.bin")}));
    }

    // A local folder found safe earlier in the batch is checked again once it changed: a link
    // swapped in for it after its first file arrived never leads the next files outside.
    void localFolderSwappedMidBatch_data()
    {
        QTest::addColumn<bool>("moveOut");
        QTest::newRow("link to a folder outside") << false;
        QTest::newRow("folder moved outside and linked back") << true;
    }

    void localFolderSwappedMidBatch()
    {
        QFETCH(bool, moveOut);
        FakeFtpServer server;
        RemoteTree tree(server);
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            tree.AddFile(QStringLiteral("/d/sub/") + QLatin1String(name), QByteArray(name));
        const QString parent = LocalFolder();
        const QString target = parent + QStringLiteral("/target");
        const QString outside = parent + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(target) && QDir().mkpath(outside));
        const QString sub = target + QStringLiteral("/d/sub");
        Session s(server);
        QVERIFY(s.Ready);
        QString first;
        const auto record = s.Rec.Handler.FileDownloadComplete;
        s.Rec.Handler.FileDownloadComplete = [&](const QString& name, const QString& path, const QFileInfo& file, bool ok) {
            record(name, path, file, ok);
            if (!first.isEmpty() || !name.endsWith(QStringLiteral(".bin")))
                return;
            first = name;
            const QString away = moveOut ? outside + QStringLiteral("/sub") : parent + QStringLiteral("/kept");
            QVERIFY(QDir().rename(sub, away));
            QVERIFY(QFile::link(moveOut ? away : outside, sub));
        };
        s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(target), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        // The other two files were refused, and outside holds only what was there before.
        QVERIFY(!first.isEmpty());
        QCOMPARE(s.Rec.Milestones().filter(QStringLiteral(".bin|true")), QStringList{QStringLiteral("FileDownloadComplete:") + first + QStringLiteral("|true")});
        const QStringList expected = moveOut ? QStringList{QStringLiteral("sub"), QStringLiteral("sub/") + first} : QStringList{};
        QCOMPARE(QStringList(TreeHashes(outside).keys()), expected);
    }

    // Inside a folder being uploaded a link goes up as the file it leads to only when that file
    // lies inside that same folder; any other (to a folder, out of it, even into another folder
    // of the batch, or to nothing) is never read nor walked: it is passed over as skipped, named
    // for the batch's end, and the batch goes on. (site/out, a link to the folder holding site,
    // is one in every row.) A link handed over itself goes up as before. A background upload
    // does the same.
    void linksInUploadedFolders_data()
    {
        QTest::addColumn<QStringList>("chosen");  // handed to Upload in order, below the base
        QTest::addColumn<QString>("target");      // of the link site/x, as written in the link
        QTest::addColumn<bool>("background");
        QTest::addColumn<QString>("remote");      // where x would go, below the upload folder
        QTest::addColumn<QByteArray>("content");  // what arrives there; empty: x is skipped
        const QStringList site {QStringLiteral("site")};
        QTest::newRow("link inside") << site << "page.html" << false << "site/x" << QByteArray("page");
        QTest::newRow("link outside") << site << "../secret.txt" << false << "site/x" << QByteArray();
        QTest::newRow("link outside, background upload") << site << "../secret.txt" << true << "site/x" << QByteArray();
        QTest::newRow("link outside through a folder link") << site << "out/secret.txt" << false << "site/x" << QByteArray();
        QTest::newRow("link into another chosen folder")
            << QStringList {QStringLiteral("site"), QStringLiteral("keys")} << "../keys/k.txt" << false << "site/x"
            << QByteArray();
        QTest::newRow("link to a folder inside") << site << "inner" << false << "site/x" << QByteArray();
        QTest::newRow("dangling link") << site << "missing.txt" << false << "site/x" << QByteArray();
        QTest::newRow("link to itself") << site << "x" << false << "site/x" << QByteArray();
        QTest::newRow("link chosen directly") << QStringList {QStringLiteral("site/x")} << "../secret.txt" << false << "x"
                                              << QByteArray("SECRET");
    }

    void linksInUploadedFolders()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QString, target);
        QFETCH(bool, background);
        QFETCH(QString, remote);
        QFETCH(QByteArray, content);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/in"));
        const QString base = LocalFolder();
        QVERIFY(WriteFile(base + QStringLiteral("/site/page.html"), "page"));
        QVERIFY(WriteFile(base + QStringLiteral("/site/inner/deep.txt"), "deep"));
        QVERIFY(WriteFile(base + QStringLiteral("/secret.txt"), "SECRET"));
        QVERIFY(WriteFile(base + QStringLiteral("/keys/k.txt"), "key"));
        QVERIFY(MakeLink(QStringLiteral(".."), base + QStringLiteral("/site/out")));
        QVERIFY(MakeLink(target, base + QStringLiteral("/site/x")));

        Uploader uploader(server, background);
        QVERIFY(uploader.Ready);
        FTP_CommandSocket& socket = uploader.Socket();
        const EventRecorder& rec = uploader.Rec();
        for (const QString& item : chosen)
            socket.Upload(QFileInfo(base + QLatin1Char('/') + item), QString(), false, QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));

        const QString folder = background ? QStringLiteral("/in/") : QStringLiteral("/");
        QStringList named;
        if (chosen.contains(QStringLiteral("site"))) {
            QCOMPARE(tree.Files.value(folder + QStringLiteral("site/page.html")), QByteArray("page"));
            QCOMPARE(tree.Files.value(folder + QStringLiteral("site/inner/deep.txt")), QByteArray("deep"));
            QVERIFY(rec.Has(QStringLiteral("FileUploadCancelled:out")));
            QVERIFY(!tree.Folders.contains(folder + QStringLiteral("site/out")));
            named << QStringLiteral("site/out");
        }
        if (!content.isEmpty()) {
            QCOMPARE(tree.Files.value(folder + remote), content);
        } else {
            QVERIFY(!tree.Files.contains(folder + remote) && !tree.Folders.contains(folder + remote));
            QVERIFY(!server.Commands.contains(QStringLiteral("STOR x")));
            QVERIFY(rec.Has(QStringLiteral("FileUploadCancelled:x")));
            named << QStringLiteral("site/x");
        }
        QStringList left = socket.TakeLeftOut();
        left.sort();
        QCOMPARE(left, named);
        QCOMPARE(socket.TakeLeftOut(), QStringList());
        // The secret reaches the server only when the user handed its link over.
        for (auto it = tree.Files.cbegin(); it != tree.Files.cend(); ++it)
            QVERIFY2(it.value() != "SECRET" || content == "SECRET", qPrintable(it.key()));
    }

    // A link of the user's own handed over is taken for what it leads to when it is handed: a
    // folder is walked and goes up with its content under the link's name, a file goes up under
    // the link's name. At its turn what the link led to is judged as any item handed over is: as it
    // was, or saved again in its place (a file renamed over it, a folder made again), it goes up
    // as it is now; a link, an item of another kind or of another owner in its place is refused,
    // named with why, and nothing of it is sent. A link to a folder that another user made is
    // never followed. The file handed after it goes up either way.
    void ownLinksHandedOver_data()
    {
        QTest::addColumn<QString>("handed"); // site: the user's link to a folder; report.txt: to a file
        QTest::addColumn<QString>("change"); // what takes the place of what it leads to, at its turn
        QTest::addColumn<QString>("reason"); // why it fails; empty: it goes up as it is then
        QTest::newRow("link to a folder") << "site" << "" << QString();
        QTest::newRow("link to a folder, made again") << "site" << "saved" << QString();
        QTest::newRow("link to a folder, swapped for a link") << "site" << "link" << kErrors::kError_ReplacedByLink();
        QTest::newRow("link to a folder, swapped for a file") << "site" << "other kind"
                                                               << kErrors::kError_ReplacedByOtherKind();
        QTest::newRow("link to a folder, another owner's in its place")
            << "site" << "other owner" << kErrors::kError_ReplacedByOtherOwner();
        QTest::newRow("another user's link to a folder") << "theirs" << "" << kErrors::kError_LinkOfAnotherUser();
        QTest::newRow("link to a file") << "report.txt" << "" << QString();
        QTest::newRow("link to a file, saved again") << "report.txt" << "saved" << QString();
        QTest::newRow("link to a file, swapped for a link") << "report.txt" << "link" << kErrors::kError_ReplacedByLink();
        QTest::newRow("link to a file, swapped for a folder")
            << "report.txt" << "other kind" << kErrors::kError_ReplacedByOtherKind();
    }

    void ownLinksHandedOver()
    {
        QFETCH(QString, handed);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        FakeFtpServer server;
        RemoteTree tree(server);
        // Shared with another user, who may make links in it.
        const QString base = Shared.Fresh(QStringLiteral("links-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(!base.isEmpty());
        const QString secret = LocalFolder();
        QVERIFY(WriteFile(secret + QStringLiteral("/page.html"), "SECRET"));
        QVERIFY(WriteFile(secret + QStringLiteral("/sub/deep.txt"), "SECRET"));
        QVERIFY(WriteFile(base + QStringLiteral("/dist/page.html"), "page"));
        QVERIFY(WriteFile(base + QStringLiteral("/dist/sub/deep.txt"), "deep"));
        QVERIFY(WriteFile(base + QStringLiteral("/mine.txt"), "mine"));
        QVERIFY(WriteFile(base + QStringLiteral("/after.txt"), "after"));
        QVERIFY(MakeLink(QStringLiteral("dist"), base + QStringLiteral("/site")));
        QVERIFY(MakeLink(QStringLiteral("mine.txt"), base + QStringLiteral("/report.txt")));
        QVERIFY(MakeLinkAsOtherUser(secret, base + QStringLiteral("/theirs")));
        const bool folder = handed != u"report.txt";
        const QString target = base + (folder ? QStringLiteral("/dist") : QStringLiteral("/mine.txt"));

        Session s(server);
        QVERIFY(s.Ready);
        bool changed = change.isEmpty();
        const auto record = s.Rec.Handler.FileUploadInitiated;
        s.Rec.Handler.FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            record(file, row);
            if (file.fileName() != handed || std::exchange(changed, true))
                return;
            const QString made = base + QStringLiteral("/made");
            if (change == u"saved")
                changed = (folder ? WriteFile(made + QStringLiteral("/page.html"), "new page")
                                        && WriteFile(made + QStringLiteral("/sub/deep.txt"), "new deep")
                                  : WriteFile(made, "mine, again"))
                       && QDir().rename(target, base + QStringLiteral("/kept")) && QDir().rename(made, target);
            else if (change == u"link")
                changed = QDir().rename(target, base + QStringLiteral("/kept"))
                       && QFile::link(folder ? secret : secret + QStringLiteral("/page.html"), target);
            else if (change == u"other kind")
                changed = QDir().rename(target, base + QStringLiteral("/kept"))
                       && (folder ? WriteFile(target, "SECRET") : QDir().mkpath(target));
            else if (change == u"other owner")
                changed = QDir().mkpath(made) && WriteFile(made + QStringLiteral("/page.html"), "SECRET")
                       && ::chown(QFile::encodeName(made).constData(), kOtherUser, kOtherGroup) == 0
                       && QDir().rename(target, base + QStringLiteral("/kept")) && QDir().rename(made, target);
        };
        s.Socket->Upload(QFileInfo(base + QLatin1Char('/') + handed), QString(), false, QString());
        s.Socket->Upload(QFileInfo(base + QStringLiteral("/after.txt")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY(changed);

        QCOMPARE(tree.Files.value(QStringLiteral("/after.txt")), QByteArray("after"));
        for (auto it = tree.Files.cbegin(); it != tree.Files.cend(); ++it)
            QVERIFY2(it.value() != "SECRET", qPrintable(it.key()));
        QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
        if (reason.isEmpty()) {
            QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
            if (folder) {
                QCOMPARE(tree.Files.value(QStringLiteral("/site/page.html")), change.isEmpty() ? QByteArray("page") : QByteArray("new page"));
                QCOMPARE(tree.Files.value(QStringLiteral("/site/sub/deep.txt")), change.isEmpty() ? QByteArray("deep") : QByteArray("new deep"));
            } else {
                QCOMPARE(tree.Files.value(QStringLiteral("/report.txt")), change.isEmpty() ? QByteArray("mine") : QByteArray("mine, again"));
            }
            QCOMPARE(tree.Files.size(), folder ? 3 : 2);
            return;
        }
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QCOMPARE(tree.Files.keys(), QStringList{QStringLiteral("/after.txt")});
        QVERIFY(!tree.Folders.contains(QLatin1Char('/') + handed));
        if (folder) {
            const QList<std::pair<QString, QString>> skipped {{QLatin1Char('/') + handed, reason}};
            QCOMPARE(s.Socket->TakeSkippedFolders(), skipped);
        } else {
            QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:"))),
                     (QStringList{QStringLiteral("FileUploadComplete:report.txt|false|") + reason,
                                  QStringLiteral("FileUploadComplete:after.txt|true|")}));
        }
    }

    // An item that cannot be read when its turn comes (removed meanwhile, as a build that cleans
    // its output does) fails alone, named with why; nothing is sent for it, every other item goes
    // up with its content, and the batch ends failed. The same for a handed folder removed before
    // its turn, and in a background upload.
    void unreadableAtItsTurn_data()
    {
        QTest::addColumn<QStringList>("handed"); // in order, below the local folder
        QTest::addColumn<QString>("removed");    // at its turn: a handed item, or "site/#N" (the Nth file of site in the walk's order)
        QTest::addColumn<bool>("background");
        const QStringList files {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
        const QStringList folder {QStringLiteral("a.bin"), QStringLiteral("site"), QStringLiteral("c.bin")};
        QTest::newRow("a file of a selection") << files << "b.bin" << false;
        QTest::newRow("the first file of a selection") << files << "a.bin" << false;
        QTest::newRow("a file of a selection, background upload") << files << "b.bin" << true;
        QTest::newRow("the first file of a handed folder") << folder << "site/#0" << false;
        QTest::newRow("a file in the middle of a handed folder") << folder << "site/#1" << false;
        QTest::newRow("a handed folder, before its turn") << folder << "site" << false;
        QTest::newRow("a handed folder, background upload") << folder << "site" << true;
    }

    void unreadableAtItsTurn()
    {
        QFETCH(QStringList, handed);
        QFETCH(QString, removed);
        QFETCH(bool, background);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/in"));
        const QString base = LocalFolder();
        QMap<QString, QByteArray> local; // below base
        for (const char* name : {"a.bin", "b.bin", "c.bin", "site/f1.txt", "site/f2.txt", "site/f3.txt", "site/sub/f4.txt"}) {
            local.insert(QLatin1String(name), QByteArray("own ") + name);
            QVERIFY(WriteFile(base + QLatin1Char('/') + QLatin1String(name), local.value(QLatin1String(name))));
        }
        Uploader uploader(server, background);
        QVERIFY(uploader.Ready);
        FTP_CommandSocket& socket = uploader.Socket();
        EventRecorder& rec = background ? uploader.RowEvents : uploader.Browsing->Rec;
        // The item removed: a handed folder while the file before it goes up, a file at its turn.
        const bool inside = removed.startsWith(QStringLiteral("site/#"));
        QString gone;
        int filesOfSite = 0;
        const auto record = rec.Handler.FileUploadInitiated;
        rec.Handler.FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            const QString path = QDir(base).relativeFilePath(file.absoluteFilePath());
            if (inside && path.startsWith(QStringLiteral("site/")) && !file.isDir()
                && filesOfSite++ == removed.mid(6).toInt() && gone.isEmpty()) {
                gone = path;
                QVERIFY(QFile::remove(file.absoluteFilePath()));
            } else if (!inside && gone.isEmpty() && path == removed) {
                gone = removed;
                QVERIFY(QFile::remove(file.absoluteFilePath()));
            }
            record(file, row);
        };
        const auto accepted = rec.Handler.FileUploadAccepted;
        rec.Handler.FileUploadAccepted = [&](const QFileInfo& file) {
            if (removed == u"site" && gone.isEmpty()) {
                gone = removed;
                QVERIFY(QDir(base + QStringLiteral("/site")).removeRecursively());
            }
            accepted(file);
        };
        for (const QString& item : handed)
            socket.Upload(QFileInfo(base + QLatin1Char('/') + item), QString(), false, QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QVERIFY(!gone.isEmpty());

        // Every other item went up with its content; the one removed did not, and is named.
        const QString folder = background ? QStringLiteral("/in/") : QStringLiteral("/");
        QStringList expected;
        for (auto it = local.cbegin(); it != local.cend(); ++it) {
            const bool wasHanded = handed.contains(it.key()) || (handed.contains(QStringLiteral("site")) && it.key().startsWith(QStringLiteral("site/")));
            if (wasHanded && it.key() != gone && !it.key().startsWith(gone + QLatin1Char('/'))) {
                QCOMPARE(tree.Files.value(folder + it.key()), it.value());
                expected << folder + it.key();
            }
        }
        QStringList arrived = tree.Files.keys();
        arrived.sort();
        QCOMPARE(arrived, expected);
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QCOMPARE(socket.TakeLeftOut(), QStringList());
        const QString why = QStringLiteral("No such file or directory");
        if (gone == u"site") {
            const QList<std::pair<QString, QString>> skipped {{folder + QStringLiteral("site"), QStringLiteral("Cannot read the local folder: ") + why}};
            QCOMPARE(socket.TakeSkippedFolders(), skipped);
            QVERIFY(!tree.Folders.contains(folder + QStringLiteral("site")));
        } else {
            QCOMPARE(rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:.*\\|false\\|"))),
                     QStringList{QStringLiteral("FileUploadComplete:%1|false|Cannot read the local file: %2").arg(QFileInfo(gone).fileName(), why)});
            QCOMPARE(socket.TakeSkippedFolders(), (QList<std::pair<QString, QString>>()));
        }
        QVERIFY(!server.Commands.contains(QStringLiteral("STOR ") + QFileInfo(gone).fileName()));
    }

    // A folder holding "café.txt" in Latin-1 bytes (listed as "caf\uFFFD.txt") beside a file really
    // named "caf\uFFFD.txt", and a subfolder with a Latin-1 name: no path reaches the first and the
    // subfolder, and the server's names are text. They are left out and named for the batch's end;
    // the other file goes up once, with its own content. An invisible one is passed over as always.
    void uploadedFolderWithNamesThatAreNotText()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString base = LocalFolder();
        const QByteArray site = QFile::encodeName(base) + "/site";
        QVERIFY(WriteFile(base + QStringLiteral("/site/caf\uFFFD.txt"), "replacement"));
        QVERIFY(WriteFile(base + QStringLiteral("/site/page.html"), "page"));
        for (const QByteArray& name : {QByteArray("/caf\xe9.txt"), QByteArray("/.hidden\xe9")}) {
            QVERIFY(WriteNativeFile(site + name, "latin"));
        }
        QCOMPARE(::mkdir(QByteArray(site + "/d\xe9p").constData(), 0755), 0);
        // Qt's own folder removal cannot reach them.
        const auto removed = qScopeGuard([&] {
            for (const char* name : {"/caf\xe9.txt", "/.hidden\xe9"})
                ::unlink(QByteArray(site + name).constData());
            ::rmdir(QByteArray(site + "/d\xe9p").constData());
        });
        Session s(server);
        QVERIFY(s.Ready);

        s.Socket->Upload(QFileInfo(base + QStringLiteral("/site")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(tree.Files.value(QStringLiteral("/site/caf\uFFFD.txt")), QByteArray("replacement"));
        QCOMPARE(tree.Files.value(QStringLiteral("/site/page.html")), QByteArray("page"));
        QCOMPARE(tree.Files.size(), 2);
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), qsizetype(2));
        QCOMPARE(tree.Folders, (QSet<QString> {QStringLiteral("/"), QStringLiteral("/site")}));
        QStringList left = s.Socket->TakeNamesNotText();
        left.sort();
        QCOMPARE(left, (QStringList {QStringLiteral("site/caf\uFFFD.txt"), QStringLiteral("site/d\uFFFDp")}));
        QCOMPARE(s.Socket->TakeNamesNotText(), QStringList());
        QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
    }

    // A file of a chosen folder is opened when its turn comes and read from then on: a link put
    // in its place later (here while the user is asked about the server's copy) is never
    // followed, and the file as it was opened goes up.
    void linkSwappedInWhileAsked()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/site/page.html"), "server copy");
        const QString base = LocalFolder();
        const QString page = base + QStringLiteral("/site/page.html");
        QVERIFY(WriteFile(page, "page"));
        QVERIFY(WriteFile(base + QStringLiteral("/secret.txt"), "SECRET"));
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileUploadOverwrite = [&](const QFileInfo&) {
            QFile::remove(page);
            MakeLink(QStringLiteral("../secret.txt"), page);
            return qint64(1);
        };
        s.Socket->Upload(QFileInfo(base + QStringLiteral("/site")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(tree.Files.value(QStringLiteral("/site/page.html")), QByteArray("page"));
    }

    // A pipe or a socket is never read, whether handed over itself, found in a handed folder or
    // led to by a link there: it is skipped and named, and the rest of the batch goes up. A pipe
    // never holds the engine: its reader would get the writer's bytes.
    void pipesAndSockets_data()
    {
        QTest::addColumn<QString>("chosen"); // below the base; other.txt follows it in the batch
        QTest::addColumn<QStringList>("named");
        QTest::newRow("pipe handed over") << "site/fifo" << QStringList {QStringLiteral("fifo")};
        QTest::newRow("socket handed over") << "site/sock" << QStringList {QStringLiteral("sock")};
        QTest::newRow("in a handed folder")
            << "site" << QStringList {QStringLiteral("site/fifo"), QStringLiteral("site/sock"), QStringLiteral("site/tofifo")};
    }

    void pipesAndSockets()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, named);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString base = LocalFolder();
        QVERIFY(WriteFile(base + QStringLiteral("/site/a.txt"), "a"));
        QVERIFY(WriteFile(base + QStringLiteral("/other.txt"), "other"));
        const QString pipe = base + QStringLiteral("/site/fifo");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        QVERIFY(MakeSocketFile(base + QStringLiteral("/site/sock")));
        QVERIFY(MakeLink(QStringLiteral("fifo"), base + QStringLiteral("/site/tofifo")));
        PipeWriter writer(pipe, "FROM THE PIPE");
        Session s(server);
        QVERIFY(s.Ready);
        s.Socket->Upload(QFileInfo(base + QLatin1Char('/') + chosen), QString(), false, QString());
        s.Socket->Upload(QFileInfo(base + QStringLiteral("/other.txt")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QStringList left = s.Socket->TakeLeftOut();
        left.sort();
        QCOMPARE(left, named);
        for (const QString& path : named)
            QVERIFY(s.Rec.Has(QStringLiteral("FileUploadCancelled:") + QFileInfo(path).fileName()));
        QMap<QString, QByteArray> expected {{QStringLiteral("/other.txt"), "other"}};
        if (chosen == u"site")
            expected.insert(QStringLiteral("/site/a.txt"), "a");
        QCOMPARE(tree.Files, expected);
    }

    // A folder of an upload that cannot go up, however many there are, is passed over with its
    // content and named by its remote path with why: a name holding a line break (no command may
    // carry it), a folder this user cannot read (not even made on the server: nothing of it is
    // known). The rest goes up, a file handed after the folder too, and the batch ends once, as
    // failed.
    void foldersThatCannotGoUp_data()
    {
        QTest::addColumn<QStringList>("unsendable"); // folders below the base, a file in each
        QTest::addColumn<QStringList>("unreadable"); // folders below the base, a file in each, locked
        QTest::addColumn<bool>("background");
        QTest::addColumn<QStringList>("skipped");    // remote paths, in any order
        QTest::addColumn<QStringList>("files");      // on the server afterwards, below the upload folder

        const QStringList ok {QStringLiteral("after.txt"), QStringLiteral("site/ok.bin")};
        const QStringList locked {QStringLiteral("site/locked")};
        QTest::newRow("two folders with line breaks")
            << QStringList {QStringLiteral("site/a\nDELE x"), QStringLiteral("site/b\r\nDELE x")} << QStringList() << false
            << QStringList {QStringLiteral("site/a\uFFFDDELE x"), QStringLiteral("site/b\uFFFD\uFFFDDELE x")} << ok;
        QTest::newRow("a folder this user cannot read") << QStringList() << locked << false << locked << ok;
        QTest::newRow("the handed folder cannot be read")
            << QStringList() << QStringList {QStringLiteral("site")} << false << QStringList {QStringLiteral("site")}
            << QStringList {QStringLiteral("after.txt")};
        QTest::newRow("the handed folder cannot be read, background upload")
            << QStringList() << QStringList {QStringLiteral("site")} << true << QStringList {QStringLiteral("site")}
            << QStringList {QStringLiteral("after.txt")};
        QTest::newRow("both, background upload")
            << QStringList {QStringLiteral("site/a\nb")} << locked << true
            << QStringList {QStringLiteral("site/a\uFFFDb"), QStringLiteral("site/locked")} << ok;
    }

    void foldersThatCannotGoUp()
    {
        QFETCH(QStringList, unsendable);
        QFETCH(QStringList, unreadable);
        QFETCH(bool, background);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, files);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/in"));
        const QString base = LocalFolder();
        QVERIFY(WriteFile(base + QStringLiteral("/site/ok.bin"), "ok"));
        QVERIFY(WriteFile(base + QStringLiteral("/after.txt"), "after"));
        for (const QString& folder : unsendable + unreadable)
            QVERIFY(WriteFile(base + QLatin1Char('/') + folder + QStringLiteral("/inner.bin"), "inner"));
        // Root reads every folder: the walk runs without that power.
        const FilePermissionsApply permissions;
        for (const QString& folder : unreadable)
            QVERIFY(::chmod(QFile::encodeName(base + QLatin1Char('/') + folder).constData(), 0) == 0);
        const auto unlocked = qScopeGuard([&] {
            for (const QString& folder : unreadable)
                ::chmod(QFile::encodeName(base + QLatin1Char('/') + folder).constData(), 0755);
        });

        Uploader uploader(server, background);
        QVERIFY(uploader.Ready);
        FTP_CommandSocket& socket = uploader.Socket();
        const EventRecorder& rec = uploader.Rec();
        const qsizetype before = server.Commands.size();
        socket.Upload(QFileInfo(base + QStringLiteral("/site")), QString(), false, QString());
        socket.Upload(QFileInfo(base + QStringLiteral("/after.txt")), QString(), false, QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QVERIFY(server.Settle(socket));

        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
        QCOMPARE(rec.Count(QStringLiteral("UploadProcessComplete")), 1);
        const QString folder = background ? QStringLiteral("/in/") : QStringLiteral("/");
        QStringList expected;
        for (const QString& path : skipped) {
            const bool locked = unreadable.contains(path);
            expected << folder + path + QLatin1Char('|')
                    + (locked ? QStringLiteral("Cannot read the local folder: Permission denied")
                              : QStringLiteral("Command not sent: it contains a line break or a NUL character."));
        }
        QStringList named;
        for (const auto& [path, why] : socket.TakeSkippedFolders())
            named << path + QLatin1Char('|') + why;
        named.sort();
        expected.sort();
        QCOMPARE(named, expected);
        QStringList arrived;
        for (const QString& path : tree.Files.keys())
            arrived << path.mid(folder.size());
        QCOMPARE(arrived, files);
        // Only the folders that went up were made.
        QSet<QString> folders {QStringLiteral("/"), QStringLiteral("/in")};
        if (files.contains(QStringLiteral("site/ok.bin")))
            folders << folder + QStringLiteral("site");
        QCOMPARE(tree.Folders, folders);
        for (const QString& command : server.Commands.mid(before))
            QVERIFY2(!command.startsWith(QStringLiteral("DELE")) && !command.contains(QLatin1Char('\r')), qPrintable(command));
    }

    // A folder's size adds up what its listings say; sizes a server makes up never carry the
    // total past the 64-bit range.
    void folderSizeTotals_data()
    {
        QTest::addColumn<QList<QByteArray>>("sizes");
        QTest::addColumn<qint64>("total");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("plain sum") << QList<QByteArray> {"12", "30"} << qint64(42);
        QTest::newRow("sum past the range") << QList<QByteArray> {"12", "9223372036854775807"} << max;
        QTest::newRow("one size past the signed range") << QList<QByteArray> {"18446744073709551615", "1"} << max;
        QTest::newRow("exactly the largest total") << QList<QByteArray> {"9223372036854775800", "7"} << max;
    }

    void folderSizeTotals()
    {
        QFETCH(QList<QByteArray>, sizes);
        QFETCH(qint64, total);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/d/sub"));
        QByteArray listing;
        for (qsizetype i = 0; i < sizes.size(); ++i)
            listing += "-rw-r--r--    1 1000     1000 " + sizes[i] + " Jan 02  2020 f" + QByteArray::number(i) + "\r\n";
        tree.ExtraListing.insert(QStringLiteral("/d/sub"), listing);
        Session s(server);
        QVERIFY(s.Ready);
        s.Socket->FolderSize(Entry(QStringLiteral("d"), true), nullptr, 3, QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("FolderSizeComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("FolderSizeComplete:")), QStringLiteral("FolderSizeComplete:%1|3").arg(total));
    }

    // Paths: a folder whose name begins like the current one is not taken for a folder inside
    // it; a nested download steps out of its tree with one change of folder.
    void folderWalks()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/w/a/b/deep.bin"), "deep");
        tree.AddFolder(QStringLiteral("/w/tree/house"));
        tree.AddFolder(QStringLiteral("/w/treehouse"));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/house.bin"), "house"));
        Session s(server);
        QVERIFY(s.Ready);

        s.Socket->ChangeDirectory(QStringLiteral("/w/tree"));
        QVERIFY(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")));
        s.Rec.Clear();
        qsizetype before = server.Commands.size();
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/house.bin")), QStringLiteral("/w/treehouse"), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(tree.Files.value(QStringLiteral("/w/treehouse/house.bin")), QByteArray("house"));
        QVERIFY(!tree.Files.contains(QStringLiteral("/w/tree/house/house.bin")));
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^CWD "))),
                 (QStringList{QStringLiteral("CWD /w/treehouse"), QStringLiteral("CWD /w/tree")}));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/w/tree"));

        s.Socket->ChangeDirectory(QStringLiteral("/w"));
        QVERIFY(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")));
        const QString down = LocalFolder();
        s.Rec.Clear();
        before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("a"), true), QFileInfo(down), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^CWD "))),
                 (QStringList{QStringLiteral("CWD a"), QStringLiteral("CWD b"), QStringLiteral("CWD /w")}));
        QCOMPARE(ReadFile(down + QStringLiteral("/a/b/deep.bin")), QByteArray("deep"));
        QCOMPARE(s.Rec.Count(QStringLiteral("FileDownloadComplete:a|true")), 2);
        QCOMPARE(s.Rec.Count(QStringLiteral("FileDownloadComplete:b|true")), 1);
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/w"));

        // An item of a folder below the current one: after the change into that folder, its
        // name alone addresses it.
        const QString single = LocalFolder();
        s.Rec.Clear();
        before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("deep.bin"), false, 4), QFileInfo(single), QStringLiteral("/w/a/b"), QString(),
                           QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QVERIFY(server.Commands.mid(before).contains(QStringLiteral("CWD a/b")));
        QVERIFY(server.Commands.mid(before).contains(QStringLiteral("RETR deep.bin")));
        QCOMPARE(ReadFile(single + QStringLiteral("/a/b/deep.bin")), QByteArray("deep"));
    }

    // Each file goes in its own type, also when the one before it was text.
    void typeBeforeEachFile()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/one.txt"), "1\n"));
        QVERIFY(WriteFile(local + QStringLiteral("/two.txt"), "2\n"));
        QVERIFY(WriteFile(local + QStringLiteral("/three.bin"), "3\n"));
        Session s(server);
        QVERIFY(s.Ready);
        const qsizetype before = server.Commands.size();
        for (const QString& name : {QStringLiteral("one.txt"), QStringLiteral("two.txt"), QStringLiteral("three.bin")})
            s.Socket->Upload(QFileInfo(local + QLatin1Char('/') + name), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QString type;
        QStringList typeAtStor;
        for (const QString& command : server.Commands.mid(before)) {
            if (command.startsWith(QStringLiteral("TYPE ")))
                type = command;
            else if (command.startsWith(QStringLiteral("STOR ")))
                typeAtStor << command + QLatin1Char('|') + type;
        }
        QCOMPARE(typeAtStor, (QStringList{QStringLiteral("STOR one.txt|TYPE A"), QStringLiteral("STOR two.txt|TYPE A"),
                                          QStringLiteral("STOR three.bin|TYPE I")}));
        QCOMPARE(tree.Files.value(QStringLiteral("/two.txt")), QByteArray("2\r\n"));
    }

    // A background upload into a server row: a connection of its own that logs in to the
    // account's folder, puts every file there and closes itself.
    void backgroundUpload()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/pub/incoming"));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/one.bin"), "one"));
        QVERIFY(WriteFile(local + QStringLiteral("/two.bin"), "two"));
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port(), QStringLiteral("/pub/incoming/")), 3);
        for (const QString& name : {QStringLiteral("one.bin"), QStringLiteral("two.bin")})
            socket.Upload(QFileInfo(local + QLatin1Char('/') + name), QStringLiteral("pub/incoming"), false, QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QVERIFY2(WaitFor(rec, QStringLiteral("ServiceDisconnected:3")), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        QCOMPARE(tree.Files.value(QStringLiteral("/pub/incoming/one.bin")), QByteArray("one"));
        QCOMPARE(tree.Files.value(QStringLiteral("/pub/incoming/two.bin")), QByteArray("two"));
        QCOMPARE(tree.Files.keys(), (QStringList{QStringLiteral("/pub/incoming/one.bin"), QStringLiteral("/pub/incoming/two.bin")}));
        QVERIFY(server.Commands.contains(QStringLiteral("QUIT")));
        QVERIFY(!rec.Has(QStringLiteral("DirectoryListInitiated")));
    }

    // A connection that ends in the middle of a task ends the task with it: the next task of the
    // same kind starts on a new login, nothing of the old one is sent, and its completion is
    // never reported afterwards.
    void connectionLostMidTask()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/x"), "x");
        const QString local = LocalFolder();
        for (const QString& name : {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")})
            QVERIFY(WriteFile(local + QLatin1Char('/') + name, name.toUtf8()));
        Session s(server);
        QVERIFY(s.Ready);

        server.FailNext(QStringLiteral("STOR"), "421 Timeout.\r\n", QStringLiteral("a.bin"));
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/a.bin")), QString(), false, QString());
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/b.bin")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("ServiceDisconnected")), qPrintable(s.Log()));
        QTRY_VERIFY(!server.IsControlConnected());
        s.Rec.Clear();
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/c.bin")), QString(), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(Upload|FileUpload)"))),
                 (QStringList{QStringLiteral("UploadProcessInitiated"), QStringLiteral("FileUploadInitiated:c.bin"),
                              QStringLiteral("FileUploadAccepted:c.bin"), QStringLiteral("FileUploadComplete:c.bin|true|"),
                              QStringLiteral("UploadProcessComplete:true")}));
        QCOMPARE(tree.Files.value(QStringLiteral("/c.bin")), QByteArray("c.bin"));
        QVERIFY(!tree.Files.contains(QStringLiteral("/a.bin")));
        QVERIFY(!tree.Files.contains(QStringLiteral("/b.bin")));

        // Lost while the deletion's end lists the folder again.
        s.Rec.Clear();
        server.FailNext(QStringLiteral("PASV"), "421 Timeout.\r\n");
        s.Socket->Delete(QStringLiteral("x"), false, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("ServiceDisconnected")), qPrintable(s.Log()));
        QVERIFY(!tree.Files.contains(QStringLiteral("/x")));
        QTRY_VERIFY(!server.IsControlConnected());
        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY2(!s.Rec.Has(QStringLiteral("DeletionProcessComplete")), qPrintable(s.Log()));
    }

    // A transfer lets go of every local folder and file it held open once it is over, without
    // waiting for a later transfer: when its connection is lost midway (what arrived of a
    // download stays, for a resume), or when a background upload fails and its connection is
    // on its way out.
    void transferEndHoldsNothingOpen_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("end");
        QTest::newRow("download, the server closes") << false << "close";
        QTest::newRow("download, the server resets") << false << "reset";
        QTest::newRow("upload, lost before the file's data") << true << "lost at SIZE";
        QTest::newRow("upload, lost while the file's data flows") << true << "reset";
        QTest::newRow("background upload, refused") << true << "refused at SIZE";
    }

    void transferEndHoldsNothingOpen()
    {
        QFETCH(bool, upload);
        QFETCH(QString, end);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/deep/big.bin"), RandomBytes(400000, 5));
        if (end == u"close" || end == u"reset") {
            tree.VanishAt = 100000;
            tree.VanishWithReset = end == u"reset";
        } else if (end == u"lost at SIZE") {
            server.Intercept = [&](const QString& verb, const QString&) {
                if (verb != u"SIZE")
                    return false;
                server.Vanish(false);
                return true;
            };
        } else {
            server.FailNext(QStringLiteral("SIZE"), "502 SIZE not implemented.\r\n");
        }
        const QString local = LocalFolder();
        if (upload)
            QVERIFY(WriteFile(local + QStringLiteral("/site/deep/big.bin"), RandomBytes(400000, 6)));
        // Every descriptor of ours that leads into the local folder.
        auto heldInside = [real = QFileInfo(local).canonicalFilePath()] {
            QStringList held;
            const QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
                if (target == real || target.startsWith(real + QLatin1Char('/')))
                    held << fd + QStringLiteral(" -> ") + target;
            }
            return held;
        };

        if (end == u"refused at SIZE") {
            EventRecorder rec;
            FTP_CommandSocket row(&rec.Handler, FakeAccount(server.Port()), 3);
            std::optional<QStringList> held;
            const auto record = rec.Handler.UploadProcessComplete;
            rec.Handler.UploadProcessComplete = [&](bool ok) {
                record(ok);
                held = heldInside();
            };
            row.Upload(QFileInfo(local + QStringLiteral("/site")), QString(), false, QStringLiteral("I"));
            QVERIFY2(WaitFor(rec, QStringLiteral("UploadProcessComplete")), qPrintable(rec.Events.join(u'\n')));
            QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:false"));
            QVERIFY2(held->isEmpty(), qPrintable(held->join(u", ")));
            return;
        }
        Session s(server);
        QVERIFY(s.Ready);
        if (upload)
            s.Socket->Upload(QFileInfo(local + QStringLiteral("/site")), QString(), false, QStringLiteral("I"));
        else
            s.Socket->Download(Entry(QStringLiteral("deep"), true), QFileInfo(local), QString(), QStringLiteral("I"), QString());
        QTRY_VERIFY2_WITH_TIMEOUT(s.Rec.Has(QStringLiteral("ServiceDisconnected")) || s.Rec.Has(QStringLiteral("SocketError")),
                                  qPrintable(s.Log()), 10000);
        QVERIFY(!s.Socket->IsWorking());
        const QStringList held = heldInside();
        QVERIFY2(held.isEmpty(), qPrintable(held.join(u", ")));
        if (!upload) {
            const qint64 kept = QFileInfo(local + QStringLiteral("/deep/big.bin")).size();
            QVERIFY2(kept > 0 && kept < 400000, qPrintable(QString::number(kept)));
        }
    }

    // "Resume" continues a local file that is shorter than the remote one; a local file that
    // is already as long or longer has nothing to fetch and is passed over, never reported as
    // received.
    void resumeDownload_data()
    {
        QTest::addColumn<QByteArray>("localContent");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("retr");
        const QByteArray remote = RandomBytes(500, 9);
        QTest::newRow("shorter") << remote.left(300) << remote << QStringLiteral("FileDownloadComplete:g.bin|true") << true;
        QTest::newRow("as long") << remote << remote << QStringLiteral("FileDownloadSkipped:g.bin") << false;
        QTest::newRow("longer") << QByteArray(1000, 'L') << QByteArray(1000, 'L') << QStringLiteral("FileDownloadSkipped:g.bin")
                                << false;
    }

    void resumeDownload()
    {
        QFETCH(QByteArray, localContent);
        QFETCH(QByteArray, after);
        QFETCH(QString, outcome);
        QFETCH(bool, retr);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/g.bin"), RandomBytes(500, 9));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/g.bin"), localContent));
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(2); };
        const qsizetype before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 500), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|FileDownloadSkipped|DownloadProcess)"))),
                 (QStringList{QStringLiteral("DownloadProcessInitiated"), outcome, QStringLiteral("DownloadProcessComplete:true")}));
        QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), after);
        const QStringList sent = server.Commands.mid(before);
        QCOMPARE(sent.contains(QStringLiteral("RETR g.bin")), retr);
        QCOMPARE(sent.contains(QStringLiteral("REST 300")), retr);
    }

    // A file the server refuses (a file-system reply), also once its transfer began, changes
    // nothing here: a file it was to replace stays byte for byte and a new one is not left
    // behind. It is reported as failed, the batch goes on with the next file, and its end
    // reports the failure.
    void refusedDownload_data()
    {
        QTest::addColumn<QByteArray>("local"); // notes.bin before the batch; null: none
        QTest::addColumn<QByteArray>("refusal");
        const QByteArray old = RandomBytes(700, 31);
        const QByteArray refused = "550 Failed to open file.\r\n";
        const QByteArray broken = "150 Opening BINARY mode data connection.\r\n451 Transfer aborted: read error.\r\n";
        QTest::newRow("replace, refused") << old << refused;
        QTest::newRow("replace, busy") << old << QByteArray("450 File busy.\r\n");
        QTest::newRow("replace, broken off") << old << broken;
        QTest::newRow("new file, refused") << QByteArray() << refused;
        QTest::newRow("new file, broken off") << QByteArray() << broken;
    }

    void refusedDownload()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, refusal);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/notes.bin"), RandomBytes(1000, 32));
        tree.AddFile(QStringLiteral("/next.bin"), RandomBytes(900, 33));
        const QString folder = LocalFolder();
        const QString notes = folder + QStringLiteral("/notes.bin");
        if (!local.isNull())
            QVERIFY(WriteFile(notes, local));
        Session s(server);
        QVERIFY(s.Ready);
        QStringList asked;
        s.Rec.Handler.FileDownloadOverwrite = [&](const QFileInfo& file) {
            asked << file.fileName();
            return qint64(1);
        };
        server.FailNext(QStringLiteral("RETR"), refusal, QStringLiteral("notes.bin"));
        s.Socket->Download(Entry(QStringLiteral("notes.bin"), false, 1000), QFileInfo(folder), QString(), QString(), QString());
        s.Socket->Download(Entry(QStringLiteral("next.bin"), false, 900), QFileInfo(folder), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        QVERIFY(server.Commands.contains(QStringLiteral("RETR notes.bin")));
        QCOMPARE(asked, local.isNull() ? QStringList() : QStringList{QStringLiteral("notes.bin")});
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownload(Complete|Skipped)|DownloadProcess)"))),
                 (QStringList{QStringLiteral("DownloadProcessInitiated"), QStringLiteral("FileDownloadComplete:notes.bin|false"),
                              QStringLiteral("FileDownloadComplete:next.bin|true"), QStringLiteral("DownloadProcessComplete:false")}));
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        QCOMPARE(left, local.isNull() ? QStringList{QStringLiteral("next.bin")}
                                      : (QStringList{QStringLiteral("next.bin"), QStringLiteral("notes.bin")}));
        if (!local.isNull())
            QCOMPARE(ReadFile(notes), local);
        QCOMPARE(ReadFile(folder + QStringLiteral("/next.bin")), RandomBytes(900, 33));
        QVERIFY(!s.Rec.Has(QStringLiteral("CommandError")));
    }

    // A move or duplicate whose download left a refused file (or a folder it could not enter)
    // out goes no further: a folder that lacks it is neither uploaded nor deleted at its old place.
    void refusedFileEndsMove_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<QString>("missing"); // what the download leaves out
        for (const bool duplicate : {false, true}) {
            const char* work = duplicate ? "duplicate" : "move";
            QTest::addRow("%s, refused file", work) << duplicate << QStringLiteral("refused file");
            QTest::addRow("%s, folder with no local name", work) << duplicate << QStringLiteral("no local name");
            QTest::addRow("%s, folder not entered", work) << duplicate << QStringLiteral("folder not entered");
        }
    }

    // A copy or move goes on only with everything it was to copy: nothing is made or removed.
    void refusedFileEndsMove()
    {
        QFETCH(bool, duplicate);
        QFETCH(QString, missing);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/d/a.bin"), "a");
        tree.AddFile(QStringLiteral("/d/b.bin"), "b");
        if (missing == u"no local name")
            tree.AddFile(QStringLiteral("/d/:/x.bin"), "x");
        if (missing == u"folder not entered") {
            tree.AddFile(QStringLiteral("/d/sub/s.bin"), "s");
            tree.CwdRefusals.insert(QStringLiteral("/d/sub"), "550 Permission denied.\r\n");
        }
        tree.AddFolder(QStringLiteral("/dest"));
        const QStringList files = tree.Files.keys();
        Session s(server);
        QVERIFY(s.Ready);
        if (missing == u"refused file")
            server.FailNext(QStringLiteral("RETR"), "550 Permission denied.\r\n", QStringLiteral("a.bin"));
        const qsizetype before = server.Commands.size();
        if (duplicate)
            s.Socket->Duplicate(Entry(QStringLiteral("d"), true), QStringLiteral("copy/"), QString(), QString());
        else
            s.Socket->Move(Entry(QStringLiteral("d"), true), QStringLiteral("/dest"), true, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete:.\\.bin|DownloadProcessComplete|Upload)"))),
                 (QStringList{QStringLiteral("FileDownloadComplete:b.bin|true"),
                              QStringLiteral("FileDownloadComplete:a.bin|%1").arg(missing == u"refused file" ? "false" : "true"),
                              QStringLiteral("DownloadProcessComplete:false")}));
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^(STOR|MKD|DELE|RMD) "))), QStringList());
        QCOMPARE(tree.Files.keys(), files);
        QCOMPARE(s.Socket->TakeLeftOut(), missing == u"no local name" ? QStringList {QStringLiteral("/d/:")} : QStringList());
        QCOMPARE(s.Socket->TakeSkippedFolders().size(), missing == u"folder not entered" ? 1 : 0);
    }

    // A move deletes exactly the sources whose copy went up, and the folders it emptied, never
    // what a later listing would find: not the files a listing cut short left out, nor a file
    // skipped or refused at the destination (named as not moved), nor anything when a folder
    // could not be made there. A folder with anything left in it stays.
    void moveDeletesWhatItCopied_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("removed");  // the commands that delete, in order
        QTest::addColumn<QStringList>("sourceLeft"); // what stays of /d
        QTest::addColumn<QString>("skipped");     // a folder named as not done, with why
        QTest::addColumn<QStringList>("notMoved"); // originals named as kept for want of their copy
        const QStringList ten = {"/d/f0", "/d/f1", "/d/f2", "/d/f3", "/d/f4", "/d/f5", "/d/f6", "/d/f7", "/d/f8", "/d/f9"};
        QTest::newRow("everything copied")
            << QStringLiteral("whole") << QStringList{"DELE c.bin", "DELE b.bin", "DELE a.bin", "RMD in", "RMD empty", "RMD //d"}
            << QStringList() << QString() << QStringList();
        QTest::newRow("listing cut short")
            << QStringLiteral("cut") << QStringList{"DELE f4", "DELE f3", "DELE f2", "DELE f1", "DELE f0", "RMD //d"}
            << QStringList{"/d", "/d/f5", "/d/f6", "/d/f7", "/d/f8", "/d/f9"}
            << QStringLiteral("/d|550 Remove directory operation failed.") << QStringList();
        QTest::newRow("a file skipped at the destination")
            << QStringLiteral("skip") << QStringList{"DELE b.bin", "DELE a.bin", "RMD empty"}
            << QStringList{"/d", "/d/in", "/d/in/c.bin"} << QString() << QStringList{"/d/in/c.bin"};
        QTest::newRow("a file refused at the destination")
            << QStringLiteral("stor") << QStringList{"DELE b.bin", "DELE a.bin", "RMD empty"}
            << QStringList{"/d", "/d/in", "/d/in/c.bin"} << QString() << QStringList{"/d/in/c.bin"};
        QTest::newRow("a copy gone from the temporary folder by its turn")
            << QStringLiteral("gone") << QStringList{"DELE b.bin", "DELE a.bin", "RMD empty"}
            << QStringList{"/d", "/d/in", "/d/in/c.bin"} << QString() << QStringList{"/d/in/c.bin"};
        QTest::newRow("a folder not made at the destination")
            << QStringLiteral("refused") << QStringList()
            << QStringList{"/d", "/d/a.bin", "/d/empty", "/d/in", "/d/in/b.bin", "/d/in/c.bin"}
            << QStringLiteral("/dest/d/in|550 Create directory operation failed.") << QStringList();
    }

    void moveDeletesWhatItCopied()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, sourceLeft);
        QFETCH(QString, skipped);
        QFETCH(QStringList, notMoved);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/dest"));
        bool cut = true;
        if (scenario == u"cut") {
            for (int i = 0; i < 10; ++i)
                tree.AddFile(QStringLiteral("/d/f%1").arg(i), QByteArray::number(i));
            // The first listing of /d ends, closed in order, after five of its ten entries.
            server.On(QStringLiteral("LIST"), [&](const QString&) {
                QList<QByteArray> lines = tree.ListingOf(server.Cwd).split('\n');
                if (server.Cwd == u"/d" && std::exchange(cut, false))
                    lines = lines.mid(0, 7) << QByteArray();
                server.Listing = lines.join('\n');
                server.SendListing(FakeFtpServer::DataEnd::CloseThen226);
            });
        } else {
            tree.AddFile(QStringLiteral("/d/a.bin"), "a");
            tree.AddFile(QStringLiteral("/d/in/b.bin"), "b");
            tree.AddFile(QStringLiteral("/d/in/c.bin"), "c");
            tree.AddFolder(QStringLiteral("/d/empty"));
        }
        if (scenario == u"skip")
            tree.AddFile(QStringLiteral("/dest/d/in/c.bin"), "kept");
        if (scenario == u"refused") {
            tree.AddFolder(QStringLiteral("/dest/d/in"));
            tree.CwdRefusals.insert(QStringLiteral("/dest/d/in"), "550 Permission denied.\r\n");
        }
        if (scenario == u"stor")
            server.FailNext(QStringLiteral("STOR"), "553 Could not create file.\r\n", QStringLiteral("c.bin"));
        Session s(server);
        QVERIFY(s.Ready);
        QStringList asked;
        s.Rec.Handler.FileUploadOverwrite = [&](const QFileInfo& file) {
            asked << file.fileName();
            return qint64(0);
        };
        // As the window does, a batch that ends failed is reset.
        s.Rec.Handler.UploadProcessComplete = [&, record = s.Rec.Handler.UploadProcessComplete](bool ok) {
            record(ok);
            if (!ok)
                s.Socket->Reset();
        };
        if (scenario == u"gone") {
            s.Rec.Handler.FileUploadInitiated = [&, record = s.Rec.Handler.FileUploadInitiated](const QFileInfo& file, qint64 row) {
                if (file.fileName() == u"c.bin")
                    QVERIFY(QFile::remove(file.absoluteFilePath()));
                record(file, row);
            };
        }
        const qsizetype before = server.Commands.size();
        s.Socket->Move(Entry(QStringLiteral("d"), true), QStringLiteral("/dest"), true, QString());
        const QString end = scenario == u"refused" ? QStringLiteral("UploadProcessComplete") : QStringLiteral("DeletionProcessComplete");
        QVERIFY2(WaitFor(s.Rec, end), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        QCOMPARE(asked, scenario == u"skip" ? QStringList{QStringLiteral("c.bin")} : QStringList());
        QCOMPARE(s.Rec.Has(QStringLiteral("DeletionProcessInitiated")), scenario != u"refused");
        const bool failed = scenario == u"refused" || scenario == u"stor" || scenario == u"gone";
        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")),
                 QStringLiteral("UploadProcessComplete:%1").arg(failed ? "false" : "true"));
        QCOMPARE(s.Rec.Has(QStringLiteral("FileUploadComplete:c.bin|false|Could not create file.")), scenario == u"stor");
        QCOMPARE(s.Rec.Has(QStringLiteral("FileUploadComplete:c.bin|false|Cannot read the local file: No such file or directory")),
                 scenario == u"gone");
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^(DELE|RMD) "))), removed);
        QStringList left;
        for (const QString& path : tree.Files.keys() + tree.Folders.values()) {
            if (path == u"/d" || path.startsWith(QStringLiteral("/d/")))
                left << path;
        }
        left.sort();
        QCOMPARE(left, sourceLeft);
        // What was deleted at the old place is at the new one.
        for (const QString& command : removed) {
            if (command.startsWith(QStringLiteral("DELE "))) {
                const QString name = command.mid(5);
                QVERIFY2(!tree.Files.keys().filter(QRegularExpression(QStringLiteral("^/dest/d/(in/)?") + name + u'$')).isEmpty(),
                         qPrintable(name));
            }
        }
        QStringList named;
        for (const auto& [path, why] : s.Socket->TakeSkippedFolders())
            named << path + QLatin1Char('|') + why;
        QCOMPARE(named, skipped.isEmpty() ? QStringList() : QStringList{skipped});
        QCOMPARE(s.Socket->TakeNotMoved(), notMoved);
    }

    // A move, copy or duplicate carries the server's folder whole: its invisible files (and
    // those of an invisible folder) arrive with the rest, and a move leaves nothing behind.
    void copiesCarryInvisibleFiles_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("copy"); // the copied folder's path
        QTest::newRow("move") << QStringLiteral("move") << QStringLiteral("/dest/d");
        QTest::newRow("copy to another folder") << QStringLiteral("copy") << QStringLiteral("/dest/d");
        QTest::newRow("duplicate") << QStringLiteral("duplicate") << QStringLiteral("/d copy");
    }

    void copiesCarryInvisibleFiles()
    {
        QFETCH(QString, work);
        QFETCH(QString, copy);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QMap<QString, QByteArray> content = {
            {QStringLiteral("/a.bin"), "a"},
            {QStringLiteral("/.htaccess"), "deny from all"},
            {QStringLiteral("/.conf/.inner"), "inner"},
        };
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            tree.AddFile(QStringLiteral("/d") + it.key(), it.value());
        tree.AddFolder(QStringLiteral("/dest"));
        Session s(server);
        QVERIFY(s.Ready);
        if (work == u"duplicate")
            s.Socket->Duplicate(Entry(QStringLiteral("d"), true), QStringLiteral("d copy/"), QString(), QString());
        else
            s.Socket->Move(Entry(QStringLiteral("d"), true), QStringLiteral("/dest"), work == u"move", QString());
        const QString end = work == u"move" ? QStringLiteral("DeletionProcessComplete") : QStringLiteral("UploadProcessComplete");
        QVERIFY2(WaitFor(s.Rec, end), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        QCOMPARE(s.Rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
        // The files below folder, by their paths inside it.
        const auto filesIn = [&tree](const QString& folder) {
            QMap<QString, QByteArray> files;
            for (auto it = tree.Files.cbegin(); it != tree.Files.cend(); ++it) {
                if (it.key().startsWith(folder + QLatin1Char('/')))
                    files.insert(it.key().mid(folder.size()), it.value());
            }
            return files;
        };
        QCOMPARE(filesIn(copy), content);
        QVERIFY(tree.Folders.contains(copy + QStringLiteral("/.conf")));
        const bool moved = work == u"move";
        using Files = QMap<QString, QByteArray>;
        QCOMPARE(filesIn(QStringLiteral("/d")), moved ? Files() : content);
        QCOMPARE(tree.Folders.contains(QStringLiteral("/d")), !moved);
        QCOMPARE(s.Socket->TakeNotMoved(), QStringList());
        QCOMPARE(s.Socket->TakeLeftOut(), QStringList());
    }

    // A download whose data connection ends early fails, and says how far it came. A file it was
    // to replace stays as it was, with no temporary file left beside it; a new or resumed file
    // keeps what arrived, for a later resume. A whole replacement keeps the old file's
    // permissions.
    void brokenOrWholeReplacement_data()
    {
        QTest::addColumn<QByteArray>("local"); // null: none
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("cutAt");     // -1: the whole file comes
        QTest::addColumn<QByteArray>("after");
        const QByteArray remote = RandomBytes(1000, 41);
        const QByteArray old = RandomBytes(700, 42);
        QTest::newRow("replace, broken off") << old << 1 << qint64(400) << old;
        QTest::newRow("replace, whole") << old << 1 << qint64(-1) << remote;
        QTest::newRow("new file, broken off") << QByteArray() << 1 << qint64(400) << remote.left(400);
        QTest::newRow("resume, broken off") << remote.left(300) << 2 << qint64(400) << remote.left(700);
    }

    void brokenOrWholeReplacement()
    {
        QFETCH(QByteArray, local);
        QFETCH(int, answer);
        QFETCH(qint64, cutAt);
        QFETCH(QByteArray, after);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/notes.bin"), RandomBytes(1000, 41));
        tree.CutDownloadAt = cutAt;
        const QString folder = LocalFolder();
        const QString notes = folder + QStringLiteral("/notes.bin");
        if (!local.isNull()) {
            QVERIFY(WriteFile(notes, local));
            QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        }
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileDownloadOverwrite = [answer](const QFileInfo&) { return qint64(answer); };
        // What the window tells of the failed file: the reason it reads at this event.
        QString told;
        const auto record = s.Rec.Handler.FileDownloadComplete;
        s.Rec.Handler.FileDownloadComplete = [&](const QString& name, const QString& path, const QFileInfo& file, bool done) {
            record(name, path, file, done);
            told = s.Socket->FailureReason();
        };
        s.Socket->Download(Entry(QStringLiteral("notes.bin"), false, 1000), QFileInfo(folder), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));

        const QString ok = cutAt < 0 ? QStringLiteral("true") : QStringLiteral("false");
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                 (QStringList{QStringLiteral("FileDownloadComplete:notes.bin|") + ok, QStringLiteral("DownloadProcessComplete:") + ok}));
        const qint64 reached = (answer == 2 ? local.size() : 0) + cutAt;
        const QString reason = cutAt < 0 ? QString() : kErrors::kError_DownloadIncomplete().arg(reached).arg(1000);
        QCOMPARE(told, reason);
        QCOMPARE(s.Socket->FailureReason(), reason);
        QCOMPARE(ReadFile(notes), after);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("notes.bin")});
        if (!local.isNull())
            QCOMPARE(ModeOf(notes), 0640);
    }

    // A replacement is the user's file again: it keeps that file's permissions (an execute bit
    // too, never a set-id bit) and, as far as the system allows, its owner and group.
    void replacementKeepsModeAndOwner_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("script") << 0755 << 0755;
        QTest::newRow("private") << 0600 << 0600;
        QTest::newRow("group may write") << 0664 << 0664;
        QTest::newRow("set-user-id") << 04755 << 0755;
    }

    void replacementKeepsModeAndOwner()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/run.sh"), "#!/bin/sh\necho new\n");
        const QString folder = LocalFolder();
        const QString file = folder + QStringLiteral("/run.sh");
        QVERIFY(WriteFile(file, "#!/bin/sh\necho old\n"));
        const QByteArray path = QFile::encodeName(file);
        // Someone else's file, when we may say so.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(path.constData(), 4321, 8765), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(before)), 0);
        struct stat old {};
        QCOMPARE(::stat(path.constData(), &old), 0);
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(1); };
        s.Socket->Download(Entry(QStringLiteral("run.sh"), false, 20), QFileInfo(folder), QString(), QStringLiteral("I"),
                           QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(ReadFile(file), QByteArray("#!/bin/sh\necho new\n"));
        struct stat now {};
        QCOMPARE(::stat(path.constData(), &now), 0);
        QVERIFY(now.st_ino != old.st_ino);
        QCOMPARE(int(now.st_mode & 07777), after);
        if (root) {
            QCOMPARE(int(now.st_uid), 4321);
            QCOMPARE(int(now.st_gid), 8765);
        }
    }

    // Resuming a file that has other names too (a hard link, here to a file outside the
    // destination) would write into all of them: the file is replaced whole instead, and the
    // other name keeps what it had.
    void resumeNeverWritesThroughAHardLink()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray remote = RandomBytes(500, 9);
        tree.AddFile(QStringLiteral("/g.bin"), remote);
        const QString outside = LocalFolder() + QStringLiteral("/secret.bin");
        QVERIFY(WriteFile(outside, remote.left(300)));
        const QString local = LocalFolder();
        QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(local + QStringLiteral("/g.bin")).constData()), 0);
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(2); };
        const qsizetype before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 500), QFileInfo(local), QString(), QStringLiteral("I"),
                           QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), remote);
        QCOMPARE(ReadFile(outside), remote.left(300));
        QVERIFY(server.Commands.mid(before).filter(QStringLiteral("REST")).isEmpty());
    }

    // A replacement whose process was killed midway leaves its hidden file; the next download
    // of that name into the folder takes it away, however that download goes, unless a running
    // download still holds it. What is only named like one stays: the user's own files, a link,
    // a hard link to another file, another user's file.
    void leftoversOfKilledReplacementsGo_data()
    {
        QTest::addColumn<int>("answer"); // -1: the user deleted the file meanwhile
        QTest::addColumn<bool>("held");
        QTest::newRow("new file") << -1 << false;
        QTest::newRow("replace") << 1 << false;
        QTest::newRow("resume") << 2 << false;
        QTest::newRow("replace, still written to") << 1 << true;
    }

    void leftoversOfKilledReplacementsGo()
    {
        QFETCH(int, answer);
        QFETCH(bool, held);
        const QByteArray remote = RandomBytes(5000, 9);
        const QString folder = LocalFolder();
        auto at = [&folder](const QString& name) -> QString { return folder + QLatin1Char('/') + name; };
        const QString notes = at(QStringLiteral("notes.bin"));
        QVERIFY(WriteFile(notes, remote.left(200)));
        QVERIFY(WriteFile(at(QStringLiteral("keep.txt")), "the user's"));

        // Named as the program names its replacements, but not made by it.
        const QStringList planted {QStringLiteral(".notes.bin.cafe.part"), QStringLiteral(".notes.bin.0123456789ab.part"),
                                   QStringLiteral(".notes.bin.0.part"), QStringLiteral(".notes.bin.5e1f.part")};
        for (const QString& name : planted)
            QVERIFY(WriteFile(at(name), "the user's " + name.toUtf8()));
        // Another user's, where we may say so.
        const QByteArray othersFile = QFile::encodeName(at(QStringLiteral(".notes.bin.5e1f.part")));
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(othersFile.constData(), 65534, 65534), 0);
        QVERIFY(MakeLink(notes, at(QStringLiteral(".notes.bin.dead.part"))));
        QCOMPARE(::link(QFile::encodeName(at(QStringLiteral("keep.txt"))).constData(),
                        QFile::encodeName(at(QStringLiteral(".notes.bin.abc.part"))).constData()),
                 0);
        const QStringList others {QStringLiteral(".notes.bin.part"), QStringLiteral(".notes.bin.xyz.part"),
                                  QStringLiteral(".notes.bin.1f2e3d4c5b6a7.part"), QStringLiteral(".other.bin.abc.part"),
                                  QStringLiteral("notes.bin.abc.part"), QStringLiteral(".notes.bin.abc.part.txt")};
        for (const QString& other : others)
            QVERIFY(WriteFile(at(other), "not ours"));
        auto entries = [&folder] {
            QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            found.sort();
            return found;
        };
        QStringList before = entries();
        auto noted = [] { return QDir(App().Folder_UnfinishedDownloads).entryList(QDir::Files | QDir::Hidden).size(); };
        const qsizetype notedBefore = noted();

        // A process of its own replaces the file from a server that stalls after the first
        // 1000 bytes, and is killed there.
        QString leftover;
        {
            FakeFtpServer stalling;
            RemoteTree stallingTree(stalling);
            stallingTree.AddFile(QStringLiteral("/notes.bin"), remote);
            stallingTree.HoldDownload = true;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--download-child"), QString::number(stalling.Port()), folder});
            QVERIFY(child.waitForStarted());
            // Its hidden file, once the first bytes are in.
            auto made = [&] {
                QStringList found;
                for (const QString& entry : entries()) {
                    if (!before.contains(entry))
                        found << entry;
                }
                return found;
            };
            QTRY_VERIFY_WITH_TIMEOUT(made().size() == 1 && QFileInfo(at(made().first())).size() == 1000, 60000);
            leftover = made().first();
            QVERIFY2(QRegularExpression(QStringLiteral("^\\.notes\\.bin\\.[0-9a-f]+\\.part$")).match(leftover).hasMatch(),
                     qPrintable(leftover));
            child.kill();
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(ReadFile(notes), remote.left(200));
        QCOMPARE(ReadFile(at(leftover)), remote.left(1000));
        if (answer < 0) {
            QVERIFY(QFile::remove(notes));
            before.removeOne(QStringLiteral("notes.bin"));
        }
        // A download still writing to it holds it.
        const int writer = held ? ::open(QFile::encodeName(at(leftover)).constData(), O_RDWR | O_CLOEXEC) : -1;
        const auto closeWriter = qScopeGuard([writer] {
            if (writer >= 0)
                ::close(writer);
        });
        if (held)
            QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/notes.bin"), remote);
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.FileDownloadOverwrite = [answer](const QFileInfo&) { return qint64(answer); };
        s.Socket->Download(Entry(QStringLiteral("notes.bin"), false, remote.size()), QFileInfo(folder), QString(),
                           QStringLiteral("I"), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(ReadFile(notes), remote);

        QStringList expected = before;
        if (answer < 0)
            expected << QStringLiteral("notes.bin");
        if (held)
            expected << leftover;
        expected.sort();
        QCOMPARE(entries(), expected);
        for (const QString& name : planted)
            QCOMPARE(ReadFile(at(name)), "the user's " + name.toUtf8());
        struct stat info {};
        QCOMPARE(::stat(othersFile.constData(), &info), 0);
        if (root)
            QCOMPARE(int(info.st_uid), 65534);
        struct stat kept {};
        struct stat link {};
        QCOMPARE(::stat(QFile::encodeName(at(QStringLiteral("keep.txt"))).constData(), &kept), 0);
        QCOMPARE(::lstat(QFile::encodeName(at(QStringLiteral(".notes.bin.abc.part"))).constData(), &link), 0);
        QCOMPARE(link.st_ino, kept.st_ino);
        QCOMPARE(ReadFile(at(QStringLiteral("keep.txt"))), QByteArray("the user's"));
        if (held)
            QCOMPARE(ReadFile(at(leftover)), remote.left(1000));
        // What the program noted of its replacements goes with them.
        QCOMPARE(noted(), notedBefore + (held ? 1 : 0));
    }

    // The user takes long over a question the engine waits on (the file exists): neither the
    // reply time-out nor a keep-alive whose reply cannot be read meanwhile ends the session.
    // The time-out is short only while the question is open: the login and the transfer around
    // it go at the machine's pace.
    void questionHoldsTheReplyTimeout()
    {
        constexpr int timeoutMs = 300;
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/g.bin"), RandomBytes(500, 9));
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/g.bin"), "old"));
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1, 100);
        socket.StayConnected = true;
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        FTP_ActivityWatchDog* watchDog = socket.GetActivityWatchDog();
        rec.Handler.FileDownloadOverwrite = [watchDog](const QFileInfo&) {
            watchDog->SetReplyTimeout(timeoutMs);
            QTest::qWait(5 * timeoutMs);
            watchDog->SetReplyTimeout(FTP_ActivityWatchDog::DefaultReplyTimeout);
            return qint64(1);
        };
        socket.Download(Entry(QStringLiteral("g.bin"), false, 500), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(rec.Events.join('\n')));
        QVERIFY(rec.Has(QStringLiteral("DownloadProcessComplete:true")));
        QVERIFY(!rec.Has(QStringLiteral("ServiceDisconnected")));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
        QVERIFY(socket.IsConnected());
        QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), RandomBytes(500, 9));
    }

    // The window's progress handler runs a nested event loop (a modal dialog) while the rest of
    // the file and the end of the data connection arrive: every byte is counted and written
    // once, in order, and a file that came short still fails.
    void nestedLoopInDownloadProgress_data()
    {
        QTest::addColumn<int>("rest"); // bytes sent after the first 600 of 1000
        QTest::newRow("whole") << 400;
        QTest::newRow("short") << 100;
    }

    void nestedLoopInDownloadProgress()
    {
        QFETCH(int, rest);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray content = RandomBytes(1000, 11);
        tree.AddFile(QStringLiteral("/g.bin"), content);
        server.On(QStringLiteral("RETR"), [&](const QString&) {
            if (!server.TakeDataRequest())
                return;
            server.Send("150 Opening BINARY mode data connection.\r\n");
            server.WithDataConnection([&](QTcpSocket* data) {
                data->write(content.left(600));
                data->flush();
                QTimer::singleShot(100, data, [&, data] {
                    data->write(content.mid(600, rest));
                    data->flush();
                    data->disconnectFromHost();
                    server.Send("226 Transfer complete.\r\n", 500);
                });
            });
        });
        const QString local = LocalFolder();
        Session s(server);
        QVERIFY(s.Ready);
        const auto record = s.Rec.Handler.DataTransferProgress;
        bool spun = false;
        s.Rec.Handler.DataTransferProgress = [&](const QString& name, qint64 bytes, qint64 size, const QString& task,
                                                 qint64 row, qint64 number, qint64 count) {
            record(name, bytes, size, task, row, number, count);
            if (std::exchange(spun, true))
                return;
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
        };
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 1000), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        const bool whole = 600 + rest == content.size();
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                 (QStringList{QStringLiteral("FileDownloadComplete:g.bin|") + (whole ? u"true" : u"false"),
                              QStringLiteral("DownloadProcessComplete:") + (whole ? u"true" : u"false")}));
        QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), content.left(600 + rest));
        QCOMPARE(s.Rec.Progress.value(QStringLiteral("g.bin")), qint64(600 + rest));
    }

    // A text download that arrives in pieces, each written on its own: a CR LF split between
    // two pieces is still one line end, and the bytes counted are those that arrived.
    void textDownloadInPieces()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QList<QByteArray> pieces = {"a\r", "\nb\r", "\r\n", "c\rd\n", "\r"};
        const QByteArray content = pieces.join();
        tree.AddFile(QStringLiteral("/t.txt"), content);
        server.On(QStringLiteral("RETR"), [&](const QString&) {
            if (!server.TakeDataRequest())
                return;
            server.Send("150 Opening ASCII mode data connection.\r\n");
            server.WithDataConnection([&](QTcpSocket* data) {
                for (int i = 0; i < pieces.size(); ++i) {
                    QTimer::singleShot(80 * i, data, [data, piece = pieces[i]] {
                        data->write(piece);
                        data->flush();
                    });
                }
                QTimer::singleShot(80 * pieces.size(), data, [&, data] {
                    data->disconnectFromHost();
                    server.Send("226 Transfer complete.\r\n", 30);
                });
            });
        });
        const QString local = LocalFolder();
        Session s(server);
        QVERIFY(s.Ready);
        s.Rec.Handler.TransferType = [] { return QStringLiteral("A"); };
        s.Socket->Download(Entry(QStringLiteral("t.txt"), false, content.size()), QFileInfo(local), QString(), QString(),
                           QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QCOMPARE(ReadFile(local + QStringLiteral("/t.txt")), QByteArray("a\nb\n\nc\nd\n\n"));
        QCOMPARE(s.Rec.Progress.value(QStringLiteral("t.txt")), qint64(content.size()));
    }

    // A positive reply that does not answer the command it follows ("200" to "DELE", "227" to
    // "CWD") is not taken for progress: the task ends with its error events instead of sending
    // the same command again and again.
    void repliesThatDoNotFit_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("end");
        QTest::newRow("200 to DELE") << QStringLiteral("delete") << QStringLiteral("DELE") << QByteArray("200 OK.\r\n")
                                     << QStringLiteral("FileDeletionError:x|OK.");
        QTest::newRow("227 to CWD of a folder to delete")
            << QStringLiteral("delete folder") << QStringLiteral("CWD") << QByteArray("227 Passive (127,0,0,1,4,1).\r\n")
            << QStringLiteral("FileDeletionError:d|Passive (127,0,0,1,4,1).");
        QTest::newRow("200 to SIZE before an upload") << QStringLiteral("upload") << QStringLiteral("SIZE")
                                                      << QByteArray("200 OK.\r\n") << QStringLiteral("FileUploadComplete:f.bin|false|OK.");
        QTest::newRow("211 to MKD") << QStringLiteral("upload folder") << QStringLiteral("MKD") << QByteArray("211 OK.\r\n")
                                    << QStringLiteral("FileUploadComplete:newdir|false|OK.");
        QTest::newRow("200 to CWD of a folder to download")
            << QStringLiteral("download") << QStringLiteral("CWD") << QByteArray("200 OK.\r\n")
            << QStringLiteral("FileDownloadComplete:d|false");
        QTest::newRow("229 to CWD of a folder to delete")
            << QStringLiteral("delete folder") << QStringLiteral("CWD") << QByteArray("229 Extended (|||1025|).\r\n")
            << QStringLiteral("FileDeletionError:d|Extended (|||1025|).");
        QTest::newRow("200 to SIZE of a rename") << QStringLiteral("rename") << QStringLiteral("SIZE")
                                                 << QByteArray("200 OK.\r\n") << QStringLiteral("FileRenamingError:x|OK.");
        QTest::newRow("250 to PWD") << QStringLiteral("download") << QStringLiteral("PWD") << QByteArray("250 OK.\r\n")
                                    << QStringLiteral("FileDownloadComplete:d|false");
        QTest::newRow("257 to PASV") << QStringLiteral("download") << QStringLiteral("PASV")
                                     << QByteArray("257 \"/elsewhere\" here.\r\n") << QStringLiteral("FileDownloadComplete:d|false");
    }

    void repliesThatDoNotFit()
    {
        QFETCH(QString, task);
        QFETCH(QString, verb);
        QFETCH(QByteArray, reply);
        QFETCH(QString, end);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/x"), "x");
        tree.AddFile(QStringLiteral("/d/inner.bin"), "i");
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), "f"));
        QVERIFY(WriteFile(local + QStringLiteral("/newdir/n.bin"), "n"));
        Session s(server);
        QVERIFY(s.Ready);
        server.FailNext(verb, reply);
        const qsizetype before = server.Commands.size();
        if (task == u"delete")
            s.Socket->Delete(QStringLiteral("x"), false, QString());
        else if (task == u"delete folder")
            s.Socket->Delete(QStringLiteral("d"), true, QString());
        else if (task == u"upload")
            s.Socket->Upload(QFileInfo(local + QStringLiteral("/f.bin")), QString(), false, QString());
        else if (task == u"upload folder")
            s.Socket->Upload(QFileInfo(local + QStringLiteral("/newdir")), QString(), false, QString());
        else if (task == u"download")
            s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), QString(), QString(), QString());
        else
            s.Socket->Rename(QStringLiteral("x"), QStringLiteral("y"), 0, nullptr);
        WaitFor(s.Rec, end);
        // A task that sends the command again and again never comes to rest; the count says so.
        server.Settle(*s.Socket);
        const QStringList sent = server.Commands.mid(before);
        QVERIFY2(sent.filter(QRegularExpression(QStringLiteral("^") + verb + QStringLiteral("\\b"))).size() == 1,
                 qPrintable(sent.mid(0, 20).join(QLatin1Char('|'))));
        QVERIFY2(s.Rec.Has(end), qPrintable(s.Log()));

        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/d"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/d"));
    }

    // A passive reply that names no port the engine can use ends the task that asked for it, as
    // a refused "PASV" would: its error or failure events come once, nothing that needs the data
    // connection is sent for it, and the next download runs as if nothing had happened.
    void unusablePassiveReplies_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QByteArray>("reply");
        const QList<std::pair<const char*, QByteArray>> forms = {
            {"port 0", "227 Entering Passive Mode (127,0,0,1,0,0)."},
            {"port 99999", "227 Entering Passive Mode (127,0,0,1,390,159)."},
            {"low byte above 255", "227 Entering Passive Mode (127,0,0,1,4,300)."},
            {"letters in a byte", "227 Entering Passive Mode (127,0,0,1,4x,1)."},
            {"229 without its form", "229 Entering Extended Passive Mode (6446)."},
            {"229 naming port 0", "229 Entering Extended Passive Mode (|||0|)."},
        };
        for (const char* task : {"listing", "download"}) {
            for (const auto& [tag, reply] : forms)
                QTest::addRow("%s: %s", task, tag) << QString::fromLatin1(task) << reply;
        }
        for (const char* task : {"upload", "folder download", "delete folder", "folder size", "permissions"}) {
            for (const auto& form : {forms[0], forms[4]})
                QTest::addRow("%s: %s", task, form.first) << QString::fromLatin1(task) << form.second;
        }
    }

    void unusablePassiveReplies()
    {
        QFETCH(QString, task);
        QFETCH(QByteArray, reply);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray content = RandomBytes(5000, 11);
        tree.AddFile(QStringLiteral("/g.bin"), content);
        tree.AddFile(QStringLiteral("/d/inner.bin"), "i");
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), "f"));
        Session s(server);
        QVERIFY(s.Ready);
        const QString line = QString::fromLatin1(reply);
        server.FailNext(QStringLiteral("PASV"), reply + "\r\n");
        const qsizetype before = server.Commands.size();

        // Each of these ends once, and only so.
        QStringList ends;
        if (task == u"listing") {
            s.Socket->ChangeDirectory(QStringLiteral("/d"));
            ends = QStringList{QStringLiteral("CommandError:425 ") + line};
        } else if (task == u"download") {
            s.Socket->Download(Entry(QStringLiteral("g.bin"), false, content.size()), QFileInfo(local), QString(), QString(),
                               QString());
            ends = QStringList{QStringLiteral("FileDownloadComplete:g.bin|false"), QStringLiteral("DownloadProcessComplete:false")};
        } else if (task == u"folder download") {
            s.Socket->Download(Entry(QStringLiteral("d"), true), QFileInfo(local), QString(), QString(), QString());
            ends = QStringList{QStringLiteral("FileDownloadComplete:d|false"), QStringLiteral("DownloadProcessComplete:false")};
        } else if (task == u"upload") {
            s.Socket->Upload(QFileInfo(local + QStringLiteral("/f.bin")), QString(), false, QString());
            ends = QStringList{QStringLiteral("FileUploadComplete:f.bin|false|") + line,
                               QStringLiteral("UploadProcessComplete:false")};
        } else if (task == u"delete folder") {
            s.Socket->Delete(QStringLiteral("d"), true, QString());
            ends = QStringList{QStringLiteral("FileDeletionError:d|") + line, QStringLiteral("DeletionProcessComplete")};
        } else if (task == u"folder size") {
            s.Socket->FolderSize(Entry(QStringLiteral("d"), true), nullptr, 5, QString(), QString());
            ends = QStringList{QStringLiteral("FolderSizeError:5")};
        } else {
            s.Socket->SetPermissions(QStringLiteral("d"), true, QStringLiteral("700"), true, QString());
            ends = QStringList{QStringLiteral("FileBatchProcessComplete:Permissions|d|false"),
                               QStringLiteral("BatchProcessComplete")};
        }
        QVERIFY2(WaitFor(s.Rec, ends.last().section(QLatin1Char(':'), 0, 0)), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        for (const QString& end : ends) {
            QVERIFY2(s.Rec.Events.contains(end), qPrintable(end + QStringLiteral("\n---\n") + s.Log()));
            QVERIFY2(s.Rec.Count(end.section(QLatin1Char(':'), 0, 0)) == 1, qPrintable(end + QStringLiteral("\n---\n") + s.Log()));
        }
        for (const char* success : {"DownloadProcessComplete:true", "UploadProcessComplete:true", "FolderSizeComplete"})
            QVERIFY2(s.Rec.IndexOfPrefix(QString::fromLatin1(success)) < 0, qPrintable(s.Log()));
        // The listing never started; the other tasks have no command error to report.
        QVERIFY2(!s.Rec.Has(task == u"listing" ? QStringLiteral("DirectoryListInitiated") : QStringLiteral("CommandError")),
                 qPrintable(s.Log()));
        // What follows the unusable reply, up to the next data connection asked for (the listing
        // that ends some tasks), needs none.
        const QStringList sent = server.Commands.mid(before);
        const qsizetype failed = sent.indexOf(QStringLiteral("PASV"));
        QVERIFY(failed >= 0);
        for (const QString& command : sent.mid(failed + 1)) {
            if (command == u"PASV")
                break;
            QVERIFY2(!QRegularExpression(QStringLiteral("^(TYPE|LIST|NLST|RETR|STOR|REST)\\b")).match(command).hasMatch(),
                     qPrintable(sent.join(QLatin1Char('|'))));
        }

        s.Rec.Clear();
        const QString next = LocalFolder();
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, content.size()), QFileInfo(next), QStringLiteral("/"),
                           QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcess|CommandError)"))),
                 (QStringList{QStringLiteral("DownloadProcessInitiated"), QStringLiteral("FileDownloadComplete:g.bin|true"),
                              QStringLiteral("DownloadProcessComplete:true")}));
        QCOMPARE(ReadFile(next + QStringLiteral("/g.bin")), content);
    }

    // The same in the listing that follows an upload: the listing ends there, and the upload's
    // own completion, which waited for it, still comes once.
    void unusablePassiveReplyInTheListingAfterAnUpload()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), "f"));
        Session s(server);
        QVERIFY(s.Ready);
        const QByteArray reply = "227 Entering Passive Mode (127,0,0,1,0,0).";
        const auto record = s.Rec.Handler.FileUploadComplete;
        s.Rec.Handler.FileUploadComplete = [&](const QFileInfo& file, const QString& path, bool ok, const QString& message,
                                               const DesktopWindow& window) {
            record(file, path, ok, message, window);
            server.FailNext(QStringLiteral("PASV"), reply + "\r\n");
        };
        s.Socket->Upload(QFileInfo(local + QStringLiteral("/f.bin")), QString(), true, QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(CommandError|UploadProcessComplete|DirectoryList[IC])"))),
                 (QStringList{QStringLiteral("CommandError:425 ") + QString::fromLatin1(reply),
                              QStringLiteral("DirectoryListComplete"), QStringLiteral("UploadProcessComplete:true")}));
        QCOMPARE(server.Commands.last(), QStringLiteral("PASV"));
        QCOMPARE(tree.Files.value(QStringLiteral("/f.bin")), QByteArray("f"));
    }

    // A reply owed to a command of an earlier task never acts on a later one. Here the user
    // leaves a change of folder for another task while the server is slow to answer: the late
    // "250" neither lists, nor changes the new task's folder, nor moves it on.
    void laterTaskWhileRepliesAreOwed_data()
    {
        QTest::addColumn<QString>("later");
        QTest::newRow("download") << QStringLiteral("download");
        QTest::newRow("another change of folder") << QStringLiteral("listing");
        QTest::newRow("raw command") << QStringLiteral("raw");
    }

    void laterTaskWhileRepliesAreOwed()
    {
        QFETCH(QString, later);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray content = RandomBytes(5000, 12);
        tree.AddFile(QStringLiteral("/g.bin"), content);
        tree.AddFile(QStringLiteral("/d/g.bin"), "the other one");
        tree.AddFile(QStringLiteral("/e/x.txt"), "x");
        Session s(server);
        QVERIFY(s.Ready);

        server.HoldReplies();
        s.Socket->ChangeDirectory(QStringLiteral("/d"));
        QTRY_COMPARE(server.Commands.last(), QStringLiteral("CWD /d"));
        s.Rec.Clear();
        const QString local = LocalFolder();
        if (later == u"download") {
            s.Socket->Download(Entry(QStringLiteral("g.bin"), false, content.size()), QFileInfo(local), QString(), QString(),
                               QString());
            QTRY_COMPARE(server.Commands.last(), QStringLiteral("TYPE I"));
        } else if (later == u"listing") {
            s.Socket->ChangeDirectory(QStringLiteral("/e"));
            QTRY_COMPARE(server.Commands.last(), QStringLiteral("CWD /e"));
        } else {
            s.Socket->SendCommand(QStringLiteral("NOOP"));
            QTRY_COMPARE(server.Commands.last(), QStringLiteral("NOOP"));
        }
        const qsizetype before = server.Commands.size();
        server.ReleaseReplies();
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY2(!s.Rec.Has(QStringLiteral("CommandError")), qPrintable(s.Log()));

        if (later == u"download") {
            QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                     (QStringList{QStringLiteral("FileDownloadComplete:g.bin|true"), QStringLiteral("DownloadProcessComplete:true")}));
            QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), content);
            QCOMPARE(s.Socket->GetCurrentPath(), server.Cwd);
        } else if (later == u"listing") {
            QCOMPARE(s.Rec.Count(QStringLiteral("DirectoryListComplete")), 1);
            QCOMPARE(s.Rec.Events.filter(QRegularExpression(QStringLiteral("^DirectoryListItem:[^.]"))),
                     QStringList{QStringLiteral("DirectoryListItem:x.txt")});
            QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/e"));
            QCOMPARE(server.CountOf(QStringLiteral("PASV")), 2); // the login's and this listing's
        } else {
            QCOMPARE(server.Commands.mid(before), QStringList());
            QVERIFY(!s.Rec.Has(QStringLiteral("DirectoryListInitiated")));
        }
    }

    // The data connection's verdict ends a download while the server has still to answer its
    // "RETR": the download ends once, and the server's late "426" ends nothing more.
    void transferFailedBeforeTheServerAnswered()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray content = RandomBytes(5000, 13);
        tree.AddFile(QStringLiteral("/g.bin"), content);
        tree.HoldDownload = true;
        Session s(server);
        QVERIFY(s.Ready);
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, content.size()), QFileInfo(LocalFolder()), QString(),
                           QString(), QString());
        QTRY_VERIFY(s.Rec.Progress.value(QStringLiteral("g.bin")) > 0);
        // The server's "426" comes once the data connection is gone.
        s.Socket->DataConnectionFailed(QStringLiteral("Data connection failed."));
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY2(!s.Rec.Events.filter(QStringLiteral("426 Connection closed")).isEmpty(), qPrintable(s.Log()));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcess)"))),
                 (QStringList{QStringLiteral("DownloadProcessInitiated"), QStringLiteral("FileDownloadComplete:g.bin|false"),
                              QStringLiteral("DownloadProcessComplete:false")}));

        tree.HoldDownload = false;
        s.Rec.Clear();
        const QString local = LocalFolder();
        s.Socket->Download(Entry(QStringLiteral("g.bin"), false, content.size()), QFileInfo(local), QString(), QString(),
                           QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(FileDownloadComplete|DownloadProcessComplete)"))),
                 (QStringList{QStringLiteral("FileDownloadComplete:g.bin|true"), QStringLiteral("DownloadProcessComplete:true")}));
        QCOMPARE(ReadFile(local + QStringLiteral("/g.bin")), content);
    }

    // A refused change of folder lists the folder shown again, also after a task that asked for
    // a data connection of its own.
    void refusedChangeOfFolderAfterATask_data()
    {
        QTest::addColumn<QString>("task");
        QTest::newRow("download") << QStringLiteral("download");
        QTest::newRow("upload") << QStringLiteral("upload");
        QTest::newRow("folder size") << QStringLiteral("size");
    }

    void refusedChangeOfFolderAfterATask()
    {
        QFETCH(QString, task);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/g.bin"), "g");
        tree.AddFile(QStringLiteral("/d/inner.bin"), "i");
        const QString local = LocalFolder();
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), "f"));
        Session s(server);
        QVERIFY(s.Ready);
        if (task == u"download") {
            s.Socket->Download(Entry(QStringLiteral("g.bin"), false, 1), QFileInfo(local), QString(), QString(), QString());
            QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        } else if (task == u"upload") {
            s.Socket->Upload(QFileInfo(local + QStringLiteral("/f.bin")), QString(), false, QString());
            QVERIFY2(WaitFor(s.Rec, QStringLiteral("UploadProcessComplete")), qPrintable(s.Log()));
        } else {
            s.Socket->FolderSize(Entry(QStringLiteral("d"), true), nullptr, 1, QString(), QString());
            QVERIFY2(WaitFor(s.Rec, QStringLiteral("FolderSizeComplete")), qPrintable(s.Log()));
        }
        QVERIFY(server.Settle(*s.Socket));
        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/nope"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Milestones().filter(QRegularExpression(QStringLiteral("^(CommandError|DirectoryList(Initiated|Complete))"))),
                 (QStringList{QStringLiteral("CommandError:550 Failed to change directory."),
                              QStringLiteral("DirectoryListInitiated"), QStringLiteral("DirectoryListComplete")}));
        QVERIFY(s.Rec.Has(QStringLiteral("DirectoryListItem:g.bin")));
        QCOMPARE(server.Commands.mid(server.Commands.size() - 4),
                 (QStringList{QStringLiteral("CWD /nope"), QStringLiteral("PASV"), QStringLiteral("TYPE A"),
                              QStringLiteral("LIST -al")}));
    }

    // The start folder is gone when the batch wants to return there: it tries once and ends.
    void startFolderGone()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/w/a/f.bin"), "f");
        Session s(server);
        QVERIFY(s.Ready);
        s.Socket->ChangeDirectory(QStringLiteral("/w"));
        QVERIFY(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")));
        s.Rec.Clear();
        const QString local = LocalFolder();
        const auto record = s.Rec.Handler.FileDownloadAccepted;
        s.Rec.Handler.FileDownloadAccepted = [&](const QString& name) {
            record(name);
            tree.Folders.remove(QStringLiteral("/w"));
        };
        const qsizetype before = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("a"), true), QFileInfo(local), QString(), QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessComplete")), qPrintable(s.Log()));
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY(s.Rec.Has(QStringLiteral("FileDownloadComplete:f.bin|true")));
        QVERIFY(!s.Rec.Has(QStringLiteral("DownloadProcessComplete:true")));
        QVERIFY(server.Commands.mid(before).count(QStringLiteral("CWD /w")) <= 2);
        tree.Folders.insert(QStringLiteral("/w"));
        s.Rec.Clear();
        s.Socket->ChangeDirectory(QStringLiteral("/w"));
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DirectoryListComplete")), qPrintable(s.Log()));
    }

    // Every folder-size request gets one answer with its own total: several items in one request
    // are added up (folders by their trees, a file and a link by their listed sizes); a request
    // made while another counts waits its turn; Abort cancels the waiting ones too; a transfer's
    // rows are never counted.
    void folderSizeRequests()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a/x.bin"), QByteArray(100, 'x'));
        tree.AddFile(QStringLiteral("/a/sub/y.bin"), QByteArray(20, 'y'));
        tree.AddFile(QStringLiteral("/b/z.bin"), QByteArray(7, 'z'));
        tree.AddFile(QStringLiteral("/f.bin"), QByteArray(1000, 'f'));
        Session s(server);
        QVERIFY(s.Ready);
        const FTP_DirectoryItemPtr link = Entry(QStringLiteral("l"), false, 4);
        link->Linked = true;

        s.Socket->FolderSize({Entry(QStringLiteral("f.bin"), false, 1000), Entry(QStringLiteral("a"), true), link,
                              Entry(QStringLiteral("b"), true)},
                             nullptr, 3, QString(), QString());
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("FolderSizeComplete")), qPrintable(s.Log()));
        // At rest: no second answer can come.
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Events.filter(QStringLiteral("FolderSize")),
                 (QStringList {QStringLiteral("FolderSizeInitiated"), QStringLiteral("FolderSizeComplete:1131|3")}));

        // The second is asked while the first is still changing into its folder.
        tree.SlowCwd = QStringLiteral("//a");
        s.Rec.Clear();
        s.Socket->FolderSize(Entry(QStringLiteral("a"), true), nullptr, 1, QString(), QString());
        s.Socket->FolderSize(Entry(QStringLiteral("b"), true), nullptr, 2, QString(), QString());
        s.Socket->FolderSize(Entry(QStringLiteral("f.bin"), false, 1000), nullptr, 4, QString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(s.Rec.Count(QStringLiteral("FolderSizeComplete")), 3, 10000);
        QVERIFY(server.Settle(*s.Socket));
        QCOMPARE(s.Rec.Events.filter(QStringLiteral("FolderSizeComplete")),
                 (QStringList {QStringLiteral("FolderSizeComplete:120|1"), QStringLiteral("FolderSizeComplete:7|2"),
                               QStringLiteral("FolderSizeComplete:1000|4")}));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/"));

        // Abort during the first count: it and the one waiting end cancelled, nothing more listed.
        s.Rec.Clear();
        s.Socket->FolderSize(Entry(QStringLiteral("a"), true), nullptr, 1, QString(), QString());
        s.Socket->FolderSize(Entry(QStringLiteral("b"), true), nullptr, 2, QString(), QString());
        QTRY_VERIFY(server.Commands.last() == QStringLiteral("CWD //a"));
        const qsizetype before = server.Commands.size();
        s.Socket->AbortProcess();
        QTRY_COMPARE_WITH_TIMEOUT(s.Rec.Count(QStringLiteral("FolderSizeCancelled")), 2, 10000);
        QVERIFY(server.Settle(*s.Socket));
        QVERIFY(!s.Rec.Has(QStringLiteral("FolderSizeComplete")));
        QVERIFY(!server.Commands.mid(before).contains(QStringLiteral("CWD //b")));
        QCOMPARE(s.Socket->GetCurrentPath(), QStringLiteral("/"));

        // Asked while a download runs: refused at once, and the download is left alone.
        tree.SlowCwd.clear();
        tree.HoldDownload = true;
        s.Rec.Clear();
        const qsizetype beforeDownload = server.Commands.size();
        s.Socket->Download(Entry(QStringLiteral("f.bin"), false, 1000), QFileInfo(LocalFolder()), QString(), QString(),
                           QString());
        QTRY_VERIFY(s.Rec.Progress.value(QStringLiteral("f.bin")) > 0);
        s.Socket->FolderSize(Entry(QStringLiteral("b"), true), nullptr, 9, QString(), QString());
        QCOMPARE(s.Rec.First(QStringLiteral("FolderSize")), QStringLiteral("FolderSizeError:9"));
        s.Socket->AbortProcess();
        QVERIFY2(WaitFor(s.Rec, QStringLiteral("DownloadProcessCancelled")), qPrintable(s.Log()));
        QVERIFY(!server.Commands.mid(beforeDownload).contains(QStringLiteral("CWD //b")));
    }
};

namespace {

// Run by leftoversOfKilledReplacementsGo as a process of its own, which it kills: replaces
// "notes.bin" in folder with the file of the scripted server on port, and waits.
int DownloadAndWait(quint16 port, const QString& folder)
{
    App().Prefs_CreateFolders();
    EventRecorder rec;
    rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(1); };
    FTP_CommandSocket socket(&rec.Handler, FakeAccount(port), -1);
    socket.Connect();
    if (!WaitFor(rec, QStringLiteral("DirectoryListComplete")))
        return 1;
    socket.Download(Entry(QStringLiteral("notes.bin"), false, 5000), QFileInfo(folder), QString(), QStringLiteral("I"),
                    QString());
    // Never outlives a test that went wrong.
    QTimer::singleShot(120000, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--download-child") == 0)
        return DownloadAndWait(quint16(QByteArray(argv[2]).toUInt()), QFile::decodeName(argv[3]));
    FTP_TasksTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_FTP_Tasks.moc"
