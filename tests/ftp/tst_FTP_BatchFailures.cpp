// Work that walks a remote tree (download, delete, permissions, folder size) and the plain
// listing, when one folder cannot be entered or listed: the server refuses its "CWD" or its
// "LIST", or the listing's data connection fails while the server says "226" (it stays open and
// silent, or it is reset midway). What arrived is not the whole listing: the work passes that
// folder over, goes on with everything else, and ends failed, naming the folder and why.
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

    // "dl" holds a.txt, aa/b.txt, sub/ with 40 files and z.txt, walked in reverse: z.txt, sub,
    // then aa and a.txt. The server refuses to enter or list dl/sub, or its listing ends as the
    // row says. The work passes sub over and goes on with aa and a.txt.
    void listingFailsInsideTheWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("failure"); // "closed": none
        QTest::addColumn<QString>("reason");  // empty: the work succeeds

        const QList<std::pair<const char*, QString>> failures = {
            {"closed", QString()},
            {"silent", kErrors::kError_DataConnectionStalled()},
            {"reset", ResetReason()},
            {"CWD refused", QStringLiteral("550 Failed to change directory.")},
            {"LIST refused", QStringLiteral("550 Permission denied.")}};
        for (const char* work : {"download", "delete", "permissions", "size", "listing"}) {
            for (const auto& [failure, reason] : failures) {
                // Listing a folder that cannot be entered is a change of folder that fails.
                if (QByteArrayView(work) == "listing" && QByteArrayView(failure).endsWith("refused"))
                    continue;
                QTest::addRow("%s, %s", work, failure) << QString::fromLatin1(work) << QString::fromLatin1(failure) << reason;
            }
        }
    }

    void listingFailsInsideTheWork()
    {
        QFETCH(QString, work);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const bool fails = !reason.isEmpty();

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/dl/a.txt"), "a");
        tree.AddFile(QStringLiteral("/dl/aa/b.txt"), "b");
        tree.AddFile(QStringLiteral("/dl/z.txt"), "z");
        QStringList subFiles;
        for (int i = 0; i < 40; ++i) {
            subFiles << QStringLiteral("/dl/sub/file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            tree.AddFile(subFiles.last(), "x");
        }
        tree.AddFolder(QStringLiteral("/next"));
        const QString sub = QStringLiteral("/dl/sub");
        if (failure == u"silent")
            tree.ListingEnds.insert(sub, DataEnd::SilentThen226);
        else if (failure == u"reset")
            tree.ListingEnds.insert(sub, DataEnd::ResetMidway);
        else if (failure == u"CWD refused")
            tree.CwdRefusals.insert(sub, reason.toUtf8() + "\r\n");
        else if (failure == u"LIST refused")
            tree.ListRefusals.insert(sub, reason.toUtf8() + "\r\n");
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
            socket.ChangeDirectory(sub);
            last = fails ? QStringLiteral("CommandError") : QStringLiteral("DirectoryListComplete");
        }
        QVERIFY2(rec.WaitForAny({last}, 15000), qPrintable(rec.Events.join(QLatin1Char('\n'))));
        QVERIFY(server.Settle(socket));
        const QString log = rec.Milestones().join(QLatin1Char('\n'));
        const QStringList sent = server.Commands.mid(before);
        auto sentMatching = [&sent](const char* pattern) {
            return sent.filter(QRegularExpression(QString::fromLatin1(pattern))).size();
        };

        // Told once, by the work itself: the folder passed over, by its path, and why.
        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        QCOMPARE(socket.FailureReason(), reason);
        const QList<std::pair<QString, QString>> skipped = socket.TakeSkippedFolders();
        if (work != u"listing")
            QCOMPARE(skipped, fails ? (QList<std::pair<QString, QString>> {{sub, reason}}) : (QList<std::pair<QString, QString>> {}));
        // Nothing is reported done (or failed) for the folder itself: it is named at the end.
        QVERIFY2(rec.IndexOfPrefix(QStringLiteral("FileDownloadComplete:sub|false")) < 0, qPrintable(log));
        QVERIFY2(rec.IndexOfPrefix(QStringLiteral("FileDeletionError:")) < 0, qPrintable(log));
        if (work == u"download") {
            QCOMPARE(rec.Has(QStringLiteral("FileDownloadComplete:sub|true")), !fails);
            QCOMPARE(rec.Count(QStringLiteral("DownloadProcessComplete")), 1);
            QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")),
                     fails ? QStringLiteral("DownloadProcessComplete:false") : QStringLiteral("DownloadProcessComplete:true"));
            QCOMPARE(QDir(local + QStringLiteral("/dl/sub")).entryList(QDir::Files).size(), fails ? 0 : 40);
            // The files before and after it arrive.
            for (const char* file : {"/dl/z.txt", "/dl/aa/b.txt", "/dl/a.txt"})
                QCOMPARE(QFileInfo(local + QString::fromLatin1(file)).size(), 1);
            QCOMPARE(sentMatching("^RETR "), fails ? 3 : 43);
        } else if (work == u"delete") {
            // Nothing of the folder that was passed over is deleted, nor the folder around it;
            // everything else is.
            for (const QString& file : subFiles)
                QCOMPARE(tree.Files.contains(file), fails);
            QCOMPARE(tree.Folders.contains(QStringLiteral("/dl")), fails);
            QCOMPARE(tree.Folders.contains(sub), fails);
            QCOMPARE(tree.Files.keys().filter(QRegularExpression(QStringLiteral("^/dl/[^/]*$|^/dl/aa/"))), QStringList());
            QVERIFY(!tree.Folders.contains(QStringLiteral("/dl/aa")));
            QCOMPARE(sentMatching("^RMD "), fails ? 1 : 3);
        } else if (work == u"permissions") {
            QCOMPARE(sentMatching("^SITE CHMOD 700 \\S*dl$"), 1);
            QCOMPARE(sentMatching("^SITE CHMOD 700 \\S*sub$"), fails ? 0 : 1);
            QCOMPARE(sentMatching("^SITE CHMOD 700 .*file-"), fails ? 0 : 40);
            for (const char* item : {"a.txt", "aa", "b.txt", "z.txt"})
                QCOMPARE(sentMatching(qPrintable(QStringLiteral("^SITE CHMOD 700 \\S*%1$").arg(QString::fromLatin1(item)))), 1);
            QVERIFY(rec.Has(QStringLiteral("FileBatchProcessComplete:Permissions|a.txt|true")));
            QVERIFY(rec.IndexOfPrefix(QStringLiteral("FileBatchProcessComplete:Permissions|sub|")) < 0 || !fails);
        } else if (work == u"size") {
            QCOMPARE(rec.Has(QStringLiteral("FolderSizeError:5")), fails);
            QCOMPARE(rec.First(QStringLiteral("FolderSizeComplete:")), fails ? QString() : QStringLiteral("FolderSizeComplete:43|5"));
            // The folder after it is still counted.
            QVERIFY2(sent.contains(QStringLiteral("CWD /dl/aa")), qPrintable(sent.join(QLatin1Char('|'))));
            QCOMPARE(sentMatching("^LIST"), failure == u"CWD refused" ? 2 : 3);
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
