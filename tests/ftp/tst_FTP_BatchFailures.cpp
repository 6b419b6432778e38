// Work that walks a remote tree (download, delete, permissions, folder size) and the plain
// listing, when the listing of one folder fails on the data connection while the server says
// "226": the connection stays open and silent, or it is reset midway. What arrived is not the
// whole listing: the work ends failed, naming that folder and why, and nothing is reported done.
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "RemoteTree.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "texts/kErrors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace quobra;
using namespace quobra::test;

namespace {

using DataEnd = FakeFtpServer::DataEnd;

FTP_DirectoryItemPtr Folder(const QString& name)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = name;
    item->Folder = true;
    return item;
}

// What a reset is called, as the system names it.
QString ResetReason()
{
    return kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET));
}

} // namespace

class FTP_BatchFailuresTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Local.isValid());
        App().Prefs_CreateFolders();
    }

    // "dl" holds a.txt, z.txt and sub/ with 40 files; the listing of dl/sub ends as the row says.
    void listingFailsInsideTheWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("reason"); // empty: the work succeeds

        const QList<std::pair<const char*, DataEnd>> ends = {{"closed", DataEnd::CloseThen226},
                                                               {"silent", DataEnd::SilentThen226},
                                                               {"reset", DataEnd::ResetMidway}};
        for (const char* work : {"download", "delete", "permissions", "size", "listing"}) {
            for (const auto& [tag, end] : ends) {
                const QString reason = end == DataEnd::CloseThen226 ? QString()
                                     : end == DataEnd::SilentThen226 ? kErrors::kError_DataConnectionStalled()
                                                                     : ResetReason();
                QTest::addRow("%s, %s", work, tag) << QString::fromLatin1(work) << int(end) << reason;
            }
        }
    }

    void listingFailsInsideTheWork()
    {
        QFETCH(QString, work);
        QFETCH(int, end);
        QFETCH(QString, reason);
        const bool fails = !reason.isEmpty();

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/dl/a.txt"), "a");
        tree.AddFile(QStringLiteral("/dl/z.txt"), "z");
        QStringList subFiles;
        for (int i = 0; i < 40; ++i) {
            subFiles << QStringLiteral("/dl/sub/file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            tree.AddFile(subFiles.last(), "x");
        }
        tree.AddFolder(QStringLiteral("/next"));
        tree.ListingEnds.insert(QStringLiteral("/dl/sub"), DataEnd(end));
        const QString local = Local.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(local));

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, 10000));
        rec.Clear();
        const qsizetype before = server.Commands.size();

        QString last;
        if (work == u"download") {
            socket.Download(Folder(QStringLiteral("dl")), QFileInfo(local), QString(), QString(), QString());
            last = QStringLiteral("DownloadProcessComplete");
        } else if (work == u"delete") {
            socket.Delete(QStringLiteral("dl"), true, QString());
            last = QStringLiteral("DeletionProcessComplete");
        } else if (work == u"permissions") {
            socket.SetPermissions(QStringLiteral("dl"), true, QStringLiteral("700"), true, QString());
            last = QStringLiteral("BatchProcessComplete");
        } else if (work == u"size") {
            socket.FolderSize(Folder(QStringLiteral("dl")), nullptr, 5, QString(), QString());
            last = fails ? QStringLiteral("FolderSizeError") : QStringLiteral("FolderSizeComplete");
        } else {
            socket.ChangeDirectory(QStringLiteral("/dl/sub"));
            last = fails ? QStringLiteral("CommandError") : QStringLiteral("DirectoryListComplete");
        }
        QVERIFY2(rec.WaitForAny({last}, 15000), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QVERIFY(server.Settle(socket));
        const QString log = rec.Milestones().join(QLatin1Char('\n'));
        const QStringList sent = server.Commands.mid(before);

        // Told once, by the work itself.
        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        QCOMPARE(socket.FailureReason(), reason);
        if (work == u"download") {
            QVERIFY2(rec.Has(fails ? QStringLiteral("FileDownloadComplete:sub|false") : QStringLiteral("FileDownloadComplete:sub|true")),
                     qPrintable(log));
            QCOMPARE(rec.Count(QStringLiteral("DownloadProcessComplete")), 1);
            QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")),
                     fails ? QStringLiteral("DownloadProcessComplete:false") : QStringLiteral("DownloadProcessComplete:true"));
            QCOMPARE(QDir(local + QStringLiteral("/dl/sub")).entryList(QDir::Files).size(), fails ? 0 : 40);
        } else if (work == u"delete") {
            QCOMPARE(rec.First(QStringLiteral("FileDeletionError:")),
                     fails ? QStringLiteral("FileDeletionError:sub|") + reason : QString());
            // Nothing of the folder whose listing failed is deleted, nor the folders above it.
            for (const QString& file : subFiles)
                QCOMPARE(tree.Files.contains(file), fails);
            QCOMPARE(tree.Folders.contains(QStringLiteral("/dl")), fails);
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^RMD "))).size(), fails ? 0 : 2);
        } else if (work == u"permissions") {
            QCOMPARE(rec.First(QStringLiteral("FileBatchProcessComplete:Permissions|sub|")),
                     QStringLiteral("FileBatchProcessComplete:Permissions|sub|") + (fails ? u"false" : u"true"));
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^SITE CHMOD 700 \\S*dl$"))).size(), fails ? 0 : 1);
            QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^SITE CHMOD 700 .*file-"))).size(), fails ? 0 : 40);
        } else if (work == u"size") {
            QCOMPARE(rec.Has(QStringLiteral("FolderSizeError:5")), fails);
            QCOMPARE(rec.First(QStringLiteral("FolderSizeComplete:")), fails ? QString() : QStringLiteral("FolderSizeComplete:42|5"));
        } else {
            QCOMPARE(rec.First(QStringLiteral("CommandError:")),
                     fails ? QStringLiteral("CommandError:426 ") + reason : QString());
            // What arrived of a listing cut short is shown; a line cut in two is not.
            QCOMPARE(rec.Items.size() == 40, !fails);
            for (const FTP_DirectoryItemPtr& item : std::as_const(rec.Items))
                QVERIFY2(subFiles.contains(QStringLiteral("/dl/sub/") + item->Name), qPrintable(item->Name));
        }

        // The connection goes on with the next task.
        tree.ListingEnds.clear();
        rec.Clear();
        socket.ChangeDirectory(QStringLiteral("/next"));
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, 10000), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QCOMPARE(socket.GetCurrentPath(), QStringLiteral("/next"));
        QVERIFY(!rec.Has(QStringLiteral("CommandError")));
    }

    // A refused attribute change is told with the item's name, and the server's reply is kept as
    // the reason.
    void refusedChangeKeepsTheReply()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.txt"), "a");
        server.On(QStringLiteral("SITE"), [&](const QString&) { server.Send("550 Permission denied.\r\n"); });
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, 10000));
        rec.Clear();
        socket.SetPermissions(QStringLiteral("a.txt"), false, QStringLiteral("600"), false, QString());
        QVERIFY(rec.WaitForAny({QStringLiteral("BatchProcessComplete")}, 10000));
        QVERIFY(rec.Has(QStringLiteral("FileBatchProcessComplete:Permissions|a.txt|false")));
        QCOMPARE(socket.FailureReason(), QStringLiteral("550 Permission denied."));
    }
};

QTEST_GUILESS_MAIN(FTP_BatchFailuresTest)
#include "tst_FTP_BatchFailures.moc"
