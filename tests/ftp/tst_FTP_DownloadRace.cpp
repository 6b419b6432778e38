// Links in a download's destination. A thread keeps exchanging a folder of the destination with
// a link to a folder outside it while the files of a folder (or single files, or replacements)
// arrive: whatever the timing, nothing outside changes, and a file that meets the link is left
// out with the skip event. A link or a pipe the user can see before the batch is asked about
// and never written through.
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "RemoteTree.h"
#include "TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quobra;
using namespace quobra::test;

namespace {

bool WaitFor(const EventRecorder& rec, const QString& name, int timeoutMs = 300000)
{
    return rec.WaitForAny({name}, timeoutMs);
}

// Every entry below root, links not followed and pipes never opened: what it is (a file's
// SHA-256, a link's target) and when it last changed, to the nanosecond; the root's own change
// time included.
QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    auto describe = [](const QString& path) -> QByteArray {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return "?";
        QByteArray what = S_ISREG(info.st_mode)   ? Sha256(path)
                        : S_ISDIR(info.st_mode)   ? QByteArray("<folder>")
                        : S_ISLNK(info.st_mode)   ? "<link> " + QFile::encodeName(QFileInfo(path).symLinkTarget())
                        : S_ISFIFO(info.st_mode)  ? QByteArray("<pipe>")
                                                  : QByteArray("<other>");
        return what + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
             + QByteArray::number(qint64(info.st_mtim.tv_nsec));
    };
    out.insert(QStringLiteral("."), describe(root));
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(root).relativeFilePath(path), describe(path));
    }
    return out;
}

QByteArray Content(const QString& name)
{
    return "server's " + name.toUtf8() + '\n';
}

} // namespace

class FTP_DownloadRaceTest : public QObject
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

    // The destination holds d/sub (where the files go) and d/link (to a folder outside that
    // holds files of the same names); a thread exchanges the two from the first file on.
    void folderSwappedForLink_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("files");
        QTest::newRow("folder of 3000 files") << QStringLiteral("folder") << 3000;
        QTest::newRow("single files") << QStringLiteral("single") << 600;
        QTest::newRow("replace") << QStringLiteral("replace") << 600;
    }

    void folderSwappedForLink()
    {
        QFETCH(QString, how);
        QFETCH(int, files);
        for (int round = 1; round <= 3; ++round) {
            FakeFtpServer server;
            RemoteTree tree(server);
            // Most files in the folder itself, some in folders of their own (made below it).
            QStringList names;
            for (int i = 0; i < files; ++i) {
                const QString name = QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0'));
                const QString path = how != u"single" && i % 100 == 0 ? QStringLiteral("k%1/%2").arg(i / 100).arg(name) : name;
                names << path;
                tree.AddFile(QStringLiteral("/d/sub/") + path, Content(name));
            }
            const QString parent = Local.filePath(QStringLiteral("%1-%2").arg(how).arg(round));
            const QString dest = parent + QStringLiteral("/dest");
            const QString sub = dest + QStringLiteral("/d/sub");
            const QString outside = parent + QStringLiteral("/outside");
            QVERIFY(QDir().mkpath(sub));
            for (const QString& path : names) {
                if (!path.startsWith(QStringLiteral("k1")))
                    QVERIFY(WriteFile(outside + QLatin1Char('/') + path, "outside " + path.toUtf8()));
                if (how == u"replace")
                    QVERIFY(WriteFile(sub + QLatin1Char('/') + path, "old " + path.toUtf8()));
            }
            QVERIFY(QFile::link(outside, dest + QStringLiteral("/d/link")));
            const QMap<QString, QByteArray> before = Snapshot(outside);

            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
            socket.Connect();
            QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
            rec.Clear();
            rec.Handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(1); };
            Swapper swapper(sub, dest + QStringLiteral("/d/link"));
            bool started = false;
            bool canSwap = true;
            const auto accepted = rec.Handler.FileDownloadAccepted;
            rec.Handler.FileDownloadAccepted = [&](const QString& name) {
                accepted(name);
                if (!std::exchange(started, true))
                    canSwap = swapper.Start();
            };
            if (how != u"single") {
                socket.Download(Entry(QStringLiteral("d"), true), QFileInfo(dest), QString(), QString(), QString());
            } else {
                for (const QString& name : names)
                    socket.Download(Entry(name, false, Content(name).size()), QFileInfo(dest), QStringLiteral("/d/sub"),
                                    QString(), QString());
            }
            QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete")), qPrintable(rec.Events.mid(rec.Events.size() - 40).join('\n')));
            swapper.Stop();
            if (!canSwap)
                QSKIP("This file system cannot exchange two entries.");

            // Outside: every file and folder as it was, nothing new.
            const QMap<QString, QByteArray> after = Snapshot(outside);
            QCOMPARE(QStringList(after.keys()), QStringList(before.keys()));
            QCOMPARE(after, before);

            // Inside: nothing failed; each file either arrived whole or was left out (old where
            // it was to be replaced), and no temporary file stays behind.
            QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
            QVERIFY2(rec.Events.filter(QRegularExpression(QStringLiteral("^FileDownloadComplete:.*\\|false$"))).isEmpty(),
                     qPrintable(rec.Events.filter(QStringLiteral("|false")).join('\n')));
            int arrived = 0;
            for (const QString& path : names) {
                const QString name = QFileInfo(path).fileName();
                const QByteArray content = ReadFile(sub + QLatin1Char('/') + path);
                const bool complete = rec.Has(QStringLiteral("FileDownloadComplete:%1|true").arg(name));
                if (complete) {
                    ++arrived;
                    QCOMPARE(content, Content(name));
                } else {
                    QCOMPARE(content, how == u"replace" ? "old " + path.toUtf8() : QByteArray());
                }
            }
            QStringList local;
            const QMap<QString, QByteArray> inside = TreeHashes(sub);
            for (auto it = inside.cbegin(); it != inside.cend(); ++it) {
                if (it.value() != "<folder>")
                    local << it.key();
            }
            QVERIFY2(QSet<QString>(local.cbegin(), local.cend()).subtract(QSet<QString>(names.cbegin(), names.cend())).isEmpty(),
                     qPrintable(local.join('\n').left(2000)));
            qInfo("round %d: %d of %d files arrived, %lld exchanges", round, arrived, files, qint64(swapper.Swaps));
            QDir(parent).removeRecursively();
        }
    }

    // A link or a pipe the user can see where a file is to go: the user is asked about it.
    // Replace puts the downloaded file in its place and leaves what a link pointed to alone; a
    // resume never writes through a link or into a pipe (the file is left out, and nothing
    // waits for a reader); skip leaves all as it was.
    void oddEntrySeenBeforeTheBatch_data()
    {
        QTest::addColumn<QString>("entry"); // a link inside, outside or to nothing; a pipe
        QTest::addColumn<int>("answer");
        for (const char* entry : {"link inside", "link outside", "dangling link", "pipe"}) {
            QTest::addRow("%s, replace", entry) << QString::fromLatin1(entry) << 1;
            QTest::addRow("%s, resume", entry) << QString::fromLatin1(entry) << 2;
            QTest::addRow("%s, skip", entry) << QString::fromLatin1(entry) << 0;
        }
    }

    void oddEntrySeenBeforeTheBatch()
    {
        QFETCH(QString, entry);
        QFETCH(int, answer);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/notes.bin"), Content(QStringLiteral("notes.bin")));
        const QString parent = Local.filePath(QStringLiteral("entry-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        const QString dest = parent + QStringLiteral("/dest");
        QVERIFY(WriteFile(dest + QStringLiteral("/other.bin"), "other"));
        QVERIFY(WriteFile(parent + QStringLiteral("/outside.bin"), "outside"));
        const QString notes = dest + QStringLiteral("/notes.bin");
        if (entry == u"pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(notes).constData(), 0644) == 0);
        } else {
            const QString target = entry == u"link inside"    ? dest + QStringLiteral("/other.bin")
                                 : entry == u"link outside"   ? parent + QStringLiteral("/outside.bin")
                                                              : parent + QStringLiteral("/gone.bin");
            QVERIFY(QFile::link(target, notes));
        }
        const QMap<QString, QByteArray> before = Snapshot(parent);

        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
        socket.Connect();
        QVERIFY(WaitFor(rec, QStringLiteral("DirectoryListComplete")));
        rec.Clear();
        QStringList asked;
        rec.Handler.FileDownloadOverwrite = [&](const QFileInfo& file) {
            asked << file.fileName();
            return qint64(answer);
        };
        socket.Download(Entry(QStringLiteral("notes.bin"), false, Content(QStringLiteral("notes.bin")).size()), QFileInfo(dest),
                        QString(), QString(), QString());
        QVERIFY2(WaitFor(rec, QStringLiteral("DownloadProcessComplete"), 20000), qPrintable(rec.Events.join('\n')));
        QVERIFY(server.Settle(socket));

        QCOMPARE(asked, QStringList{QStringLiteral("notes.bin")});
        QCOMPARE(rec.First(QStringLiteral("DownloadProcessComplete:")), QStringLiteral("DownloadProcessComplete:true"));
        QMap<QString, QByteArray> expected = before;
        QMap<QString, QByteArray> after = Snapshot(parent);
        for (auto* map : {&expected, &after}) {
            map->remove(QStringLiteral("."));
            map->remove(QStringLiteral("dest"));
        }
        if (answer == 1) {
            QCOMPARE(rec.Milestones().filter(QStringLiteral("FileDownloadComplete:notes.bin|")),
                     QStringList{QStringLiteral("FileDownloadComplete:notes.bin|true")});
            QVERIFY(QFileInfo(notes).isFile() && !QFileInfo(notes).isSymLink());
            QCOMPARE(ReadFile(notes), Content(QStringLiteral("notes.bin")));
            expected.remove(QStringLiteral("dest/notes.bin"));
            after.remove(QStringLiteral("dest/notes.bin"));
        } else {
            QCOMPARE(rec.Milestones().filter(QRegularExpression(QStringLiteral("^FileDownload(Accepted|Complete|Skipped)"))),
                     QStringList{QStringLiteral("FileDownloadSkipped:notes.bin")});
            QVERIFY(!server.Commands.contains(QStringLiteral("RETR notes.bin")));
        }
        // Nothing else changed, and nothing was left beside the file.
        QCOMPARE(after, expected);
    }
};

QTEST_GUILESS_MAIN(FTP_DownloadRaceTest)
#include "tst_FTP_DownloadRace.moc"
