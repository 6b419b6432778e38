// Links in a folder being uploaded. A thread keeps exchanging a folder inside it with a link to a
// folder outside, while the folder is walked or while its files go up: whatever the timing, no
// byte of a file outside reaches the server, what arrives from the folder is its own, and a file
// that meets the link, or the link met by the walk, is left out with the skip event and named
// for the batch's end.
#include "EngineFixtures.h"
#include "EventRecorder.h"
#include "FakeFtpServer.h"
#include "RemoteTree.h"
#include "TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// Every byte of every file outside, and of none inside.
constexpr char kOutsideByte = '\xEE';

QByteArray Own(const QString& path)
{
    return "inside " + path.toUtf8() + '\n';
}

} // namespace

class FTP_UploadRaceTest : public QObject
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

    // site/sub (where most files are, some a folder further down) and link (to a folder outside
    // holding files of the same names and more) are exchanged from the first file on, or from
    // before the folder is walked.
    void folderSwappedForLink_data()
    {
        QTest::addColumn<bool>("whileWalked");
        QTest::newRow("from the first file on") << false;
        QTest::newRow("while the folder is walked") << true;
    }

    void folderSwappedForLink()
    {
        QFETCH(bool, whileWalked);
        for (int round = 1; round <= 3; ++round) {
            const QString parent = Local.filePath(QStringLiteral("%1-%2").arg(whileWalked ? "walk" : "files").arg(round));
            const QString site = parent + QStringLiteral("/site");
            const QString outside = parent + QStringLiteral("/outside");
            QStringList own; // below site
            for (int i = 0; i < 10; ++i)
                own << QStringLiteral("t%1.txt").arg(i);
            for (int i = 0; i < 300; ++i)
                own << QString::fromLatin1(i % 50 ? "sub/f%1.bin" : "sub/deep/f%1.bin").arg(i, 3, 10, QLatin1Char('0'));
            for (const QString& path : own) {
                QVERIFY(WriteFile(site + QLatin1Char('/') + path, Own(path)));
                if (path.startsWith(QStringLiteral("sub/")))
                    QVERIFY(WriteFile(outside + path.mid(3), QByteArray(40 + own.indexOf(path) % 7, kOutsideByte)));
            }
            for (int i = 0; i < 20; ++i)
                QVERIFY(WriteFile(outside + QString::fromLatin1(i % 2 ? "/x%1.bin" : "/deep/x%1.bin").arg(i), QByteArray(64, kOutsideByte)));
            QVERIFY(QFile::link(outside, parent + QStringLiteral("/link")));

            FakeFtpServer server;
            RemoteTree tree(server);
            EventRecorder rec;
            FTP_CommandSocket socket(&rec.Handler, FakeAccount(server.Port()), -1);
            socket.Connect();
            QVERIFY(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, 10000));
            rec.Clear();
            Swapper swapper(site + QStringLiteral("/sub"), parent + QStringLiteral("/link"));
            bool canSwap = true;
            bool started = false;
            const auto accepted = rec.Handler.FileUploadAccepted;
            rec.Handler.FileUploadAccepted = [&](const QFileInfo& file) {
                accepted(file);
                if (!std::exchange(started, true))
                    canSwap = swapper.Start();
            };
            if (whileWalked) {
                started = true;
                canSwap = swapper.Start();
            }
            socket.Upload(QFileInfo(site), QString(), false, QString());
            QVERIFY2(rec.WaitForAny({QStringLiteral("UploadProcessComplete"), QStringLiteral("UploadProcessCancelled")}, 300000),
                     qPrintable(rec.Events.mid(rec.Events.size() - 40).join('\n')));
            swapper.Stop();
            if (!canSwap)
                QSKIP("This file system cannot exchange two entries.");

            // Nothing from outside reached the server, by content or by name.
            for (auto it = tree.Files.cbegin(); it != tree.Files.cend(); ++it) {
                QVERIFY2(!it.value().contains(kOutsideByte), qPrintable(it.key()));
                QVERIFY2(own.contains(it.key().mid(6)), qPrintable(it.key()));
            }
            // The batch went through: each file arrived as it is in site, or was met through the
            // link and left out; only sub's files can be missing, and only when the walk found
            // the link in its place (then nothing below it was in the batch, and the link is
            // named).
            QVERIFY2(rec.Events.filter(QRegularExpression(QStringLiteral("^FileUploadComplete:[^|]*\\|false"))).isEmpty(),
                     qPrintable(rec.Events.filter(QStringLiteral("|false")).join('\n')));
            QCOMPARE(rec.First(QStringLiteral("UploadProcessComplete:")), QStringLiteral("UploadProcessComplete:true"));
            const QStringList leftOut = socket.TakeLeftOut();
            int arrived = 0;
            for (const QString& path : own) {
                const QString name = QFileInfo(path).fileName();
                if (tree.Files.contains(QStringLiteral("/site/") + path)) {
                    QCOMPARE(tree.Files.value(QStringLiteral("/site/") + path), Own(path));
                    QVERIFY(rec.Has(QStringLiteral("FileUploadComplete:%1|true|").arg(name)));
                    ++arrived;
                } else if (leftOut.contains(QStringLiteral("site/") + path)) {
                    QVERIFY(rec.Has(QStringLiteral("FileUploadCancelled:") + name));
                } else {
                    QVERIFY2(path.startsWith(QStringLiteral("sub/")) && leftOut.contains(QStringLiteral("site/sub"))
                                 && !rec.Has(QStringLiteral("FileUploadInitiated:") + name),
                             qPrintable(path));
                }
            }
            for (const QString& path : leftOut)
                QVERIFY2(path == u"site/sub" || (path.startsWith(QStringLiteral("site/sub/")) && own.contains(path.mid(5))),
                         qPrintable(path));
            QVERIFY(!leftOut.contains(QStringLiteral("site/sub")) || rec.Has(QStringLiteral("FileUploadCancelled:sub")));
            qInfo("round %d: %d of %lld files arrived, %lld left out, %lld exchanges", round, arrived, qint64(own.size()),
                  qint64(leftOut.size()), qint64(swapper.Swaps));
            QDir(parent).removeRecursively();
        }
    }
};

QTEST_GUILESS_MAIN(FTP_UploadRaceTest)
#include "tst_FTP_UploadRace.moc"
