// The batch work list: cursor, inserts behind the cursor, the depth-first walk of expanded
// remote folders, local folder expansion (a link found in a subfolder's place by the walk too),
// and what survives DeleteAll.
#include "ftp/FTP_FileTransferQueue.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace quobra;

namespace {

FTP_DirectoryItem Entry(const QString& name, bool folder, quint64 size = 0)
{
    FTP_DirectoryItem entry(FTP_DirectoryItem::NoDate {});
    entry.Name = name;
    entry.Folder = folder;
    entry.Size = size;
    return entry;
}

// The rows as "name" or "name*" for a dredged row, by walking a copy from the start.
QStringList Rows(FTP_FileTransferQueue queue)
{
    QStringList rows;
    if (!queue.Rewind())
        return rows;
    do
        rows << queue.ItemName + (queue.Dredged ? QStringLiteral("*") : QString());
    while (queue.NextItem());
    return rows;
}

// What the engine does when the cursor reaches a folder that is not yet listed: a dredged copy
// right behind it, then the listed entries in front of that copy.
void Expand(FTP_FileTransferQueue& queue, const QList<FTP_DirectoryItem>& listing)
{
    queue.InsertDredgedCopy();
    const QString path = queue.AbsolutePath + QLatin1Char('/') + queue.ItemName;
    for (const FTP_DirectoryItem& entry : listing) {
        if (!queue.Insert(entry, path, false, QString(), -1, QString()))
            queue.Append(entry, path, false, QString(), QString());
    }
}

} // namespace

class FTP_FileTransferQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newListIsIdle()
    {
        FTP_FileTransferQueue queue;
        QCOMPARE(queue.Last(), -1);
        QCOMPARE(queue.Count(), 0);
        QCOMPARE(queue.Position(), -1);
        QVERIFY(!queue.Exists());
        QVERIFY(!queue.NextItem());
        QVERIFY(!queue.isNextItemADredgedFolder());
        QVERIFY(!queue.Insert(QStringLiteral("x"), QStringLiteral("/"), false, false, QString(), 0));
        QCOMPARE(queue.Count(), 0);
    }

    // The worked example: deleting folder "site" and file "notes.txt".
    void depthFirstWalk()
    {
        FTP_FileTransferQueue queue;
        queue.Append(QStringLiteral("site"), QStringLiteral("/www"), true, false, QString(), 0);
        queue.Append(QStringLiteral("notes.txt"), QStringLiteral("/www"), false, false, QString(), 0);
        QVERIFY(queue.NextItem());
        QCOMPARE(queue.ItemName, QStringLiteral("site"));

        Expand(queue, {Entry(QStringLiteral("a.txt"), false), Entry(QStringLiteral("img"), true),
                       Entry(QStringLiteral("b.txt"), false)});
        QCOMPARE(Rows(queue), (QStringList{"site", "b.txt", "img", "a.txt", "site*", "notes.txt"}));

        QStringList actions;
        while (queue.NextItem()) {
            if (queue.Directory && !queue.Dredged) {
                QCOMPARE(queue.ItemName, QStringLiteral("img"));
                Expand(queue, {Entry(QStringLiteral("x.png"), false)});
                QCOMPARE(Rows(queue), (QStringList{"site", "b.txt", "img", "x.png", "img*", "a.txt", "site*", "notes.txt"}));
                continue;
            }
            actions << (queue.Directory ? QStringLiteral("RMD ") : QStringLiteral("DELE ")) + queue.ItemName;
        }
        QCOMPARE(actions, (QStringList{"DELE b.txt", "DELE x.png", "RMD img", "DELE a.txt", "RMD site", "DELE notes.txt"}));
        // Finished: the cursor stays on the last row until the list is emptied.
        QCOMPARE(queue.Position(), queue.Last());
        queue.DeleteAll();
        QCOMPARE(queue.Position(), -1);
        QCOMPARE(queue.Count(), 0);
    }

    // A folder on the last row: the dredged copy is appended, the entries go in front of it.
    void expandLastRow()
    {
        FTP_FileTransferQueue queue;
        queue.Append(QStringLiteral("only"), QStringLiteral("/"), true, false, QString(), 0);
        QVERIFY(queue.NextItem());
        queue.SetInsertPosition(queue.Position() + 1);
        QVERIFY(!queue.Insert(QStringLiteral("only"), QStringLiteral("/"), true, true, QString(), -1));
        QCOMPARE(queue.Count(), 1);
        Expand(queue, {Entry(QStringLiteral("1"), false), Entry(QStringLiteral("2"), false), Entry(QStringLiteral("3"), false)});
        QCOMPARE(Rows(queue), (QStringList{"only", "3", "2", "1", "only*"}));
        QVERIFY(!queue.isNextItemADredgedFolder());
    }

    // A folder that could not be entered or listed whole is passed over: its dredged copy and
    // what its listing inserted go, nothing else (the rows around it, a row appended meanwhile),
    // and the walk goes on with the row after it.
    void passFolderOver_data()
    {
        QTest::addColumn<int>("listed");   // entries its listing inserted; -1: never expanded
        QTest::addColumn<bool>("alone");   // the folder is the only (so the last) row
        QTest::addColumn<bool>("appended"); // a row is appended while it is listed
        QTest::addColumn<bool>("moved");    // the cursor moved on before the drop
        for (const bool alone : {false, true}) {
            const char* where = alone ? "last row" : "inside a tree";
            QTest::addRow("%s, never expanded", where) << -1 << alone << false << false;
            QTest::addRow("%s, nothing listed", where) << 0 << alone << false << false;
            QTest::addRow("%s, part listed", where) << 2 << alone << false << false;
            QTest::addRow("%s, part listed, a row appended", where) << 2 << alone << true << false;
        }
        QTest::addRow("cursor moved on") << 2 << false << false << true;
    }

    void passFolderOver()
    {
        QFETCH(int, listed);
        QFETCH(bool, alone);
        QFETCH(bool, appended);
        QFETCH(bool, moved);
        FTP_FileTransferQueue queue;
        QStringList before;
        if (alone) {
            queue.Append(QStringLiteral("sub"), QStringLiteral("/dl"), true, false, QString(), 0);
            QVERIFY(queue.NextItem());
            before = QStringList{"sub"};
        } else {
            queue.Append(QStringLiteral("dl"), QStringLiteral("/"), true, false, QString(), 0);
            QVERIFY(queue.NextItem());
            Expand(queue, {Entry(QStringLiteral("z.txt"), false), Entry(QStringLiteral("sub"), true),
                           Entry(QStringLiteral("a.txt"), false)});
            QVERIFY(queue.NextItem() && queue.NextItem());
            before = QStringList{"dl", "a.txt", "sub", "z.txt", "dl*"};
        }
        QCOMPARE(queue.ItemName, QStringLiteral("sub"));
        QList<FTP_DirectoryItem> entries;
        for (int i = 0; i < listed; ++i)
            entries << Entry(QStringLiteral("in-%1").arg(i), i % 2 == 0);
        if (listed >= 0)
            Expand(queue, entries);
        if (appended) {
            queue.Append(QStringLiteral("late.txt"), QStringLiteral("/"), false, false, QString(), 0);
            before << QStringLiteral("late.txt");
        }
        const QStringList expanded = Rows(queue);
        if (moved)
            QVERIFY(queue.NextItem());

        queue.DropDredgedCopy();
        QCOMPARE(Rows(queue), moved ? expanded : before);
        QCOMPARE(queue.Count(), qint64((moved ? expanded : before).size()));
        if (moved)
            return;
        QCOMPARE(queue.ItemName, QStringLiteral("sub"));
        const qsizetype next = before.indexOf(QStringLiteral("sub")) + 1;
        QCOMPARE(queue.NextItem(), next < before.size());
        if (next < before.size())
            QCOMPARE(queue.ItemName + (queue.Dredged ? QStringLiteral("*") : QString()), before.at(next));
        // Once it has moved on, a second drop takes nothing.
        queue.DropDredgedCopy();
        QCOMPARE(Rows(queue), before);
    }

    void insertPositionAndSizes()
    {
        FTP_FileTransferQueue queue;
        for (const char* name : {"a", "b", "c"})
            queue.Append(QString::fromLatin1(name), QStringLiteral("/"), false, false, QStringLiteral("I"), 7);
        // An explicit position moves the insert position for good.
        QVERIFY(queue.Insert(QStringLiteral("x"), QStringLiteral("/"), false, false, QString(), 1));
        QVERIFY(queue.Insert(Entry(QStringLiteral("y"), false, 99), QStringLiteral("/"), false, QString(), -1, QStringLiteral("new")));
        QCOMPARE(Rows(queue), (QStringList{"a", "y", "x", "b", "c"}));
        queue.Rewind();
        queue.NextItem();
        QCOMPARE(queue.ItemSize, 99); // the entry's size
        QCOMPARE(queue.ItemNewName, QStringLiteral("new"));
        queue.NextItem();
        QCOMPARE(queue.ItemSize, 0);  // the row form stores none
        queue.NextItem();
        QCOMPARE(queue.ItemSize, 7);
        QCOMPARE(queue.ItemType, QStringLiteral("I"));
        // The working copy is a copy: writing it changes no row.
        queue.ItemName = QStringLiteral("changed");
        queue.PreviousItem();
        queue.NextItem();
        QCOMPARE(queue.ItemName, QStringLiteral("b"));
        // An insert position past the end fails and changes nothing.
        queue.SetInsertPosition(queue.Count());
        QVERIFY(!queue.Insert(QStringLiteral("z"), QStringLiteral("/"), false, false, QString(), -1));
        QCOMPARE(queue.Count(), 5);
    }

    // Rows stand where a plain list would put them, whatever mix of appends, inserts at one
    // place and inserts anywhere (before or after the last one) and steps of the cursor.
    void insertsAnywhere()
    {
        FTP_FileTransferQueue queue;
        QStringList plain;
        qint64 insertPosition = 0;
        QRandomGenerator random(24);
        for (int step = 0; step < 3000; ++step) {
            const QString name = QString::number(step);
            const int choice = int(random.bounded(4));
            if (plain.isEmpty() || choice == 0) {
                queue.Append(name, QStringLiteral("/"), false, false, QString(), 0);
                plain.append(name);
            } else if (choice == 1 && insertPosition < plain.size()) {
                QVERIFY(queue.Insert(name, QStringLiteral("/"), false, false, QString(), -1));
                plain.insert(insertPosition, name);
            } else if (choice == 2) {
                queue.NextItem();
            } else {
                insertPosition = random.bounded(qint64(plain.size()));
                QVERIFY(queue.Insert(name, QStringLiteral("/"), false, false, QString(), insertPosition));
                plain.insert(insertPosition, name);
            }
        }
        QCOMPARE(queue.Count(), plain.size());
        QCOMPARE(Rows(queue), plain);
    }

    void deleteAllKeepsNamesForErrorReports()
    {
        FTP_FileTransferQueue queue;
        QList<qint64> changes, counts;
        queue.Change = [&](qint64 p) { changes << p; };
        queue.CountChanged = [&](qint64 c) { counts << c; };
        queue.Append(QStringLiteral("failed.txt"), QStringLiteral("/www"), true, true, QStringLiteral("A"), 5);
        QVERIFY(queue.NextItem());
        queue.TargetPath = QStringLiteral("www/failed.txt");
        queue.DeleteAll();
        QCOMPARE(queue.ItemName, QStringLiteral("failed.txt"));
        QCOMPARE(queue.AbsolutePath, QStringLiteral("/www"));
        QCOMPARE(queue.TargetPath, QStringLiteral("www/failed.txt"));
        QVERIFY(!queue.Directory);
        QVERIFY(!queue.Dredged);
        QCOMPARE(queue.ItemType, QString());
        QCOMPARE(queue.ItemSize, 0);
        queue.DeleteAll();
        QCOMPARE(changes, (QList<qint64>{0, -1, -1}));
        QCOMPARE(counts, (QList<qint64>{1, 0, 0}));
    }

    void localFolderExpansion()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString docs = dir.filePath(QStringLiteral("Docs"));
        auto touch = [](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("12345");
        };
        QVERIFY(QDir().mkpath(docs + QStringLiteral("/img")));
        QVERIFY(QDir().mkpath(docs + QStringLiteral("/.hidden")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
        touch(docs + QStringLiteral("/a.txt"));
        touch(docs + QStringLiteral("/.secret"));
        touch(docs + QStringLiteral("/img/p.png"));
        touch(docs + QStringLiteral("/.hidden/shown.txt"));
        touch(dir.filePath(QStringLiteral("elsewhere/outside.txt")));
        // A link to a folder is never walked into: it is a row of its own, not a folder's.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), docs + QStringLiteral("/link")));

        FTP_FileTransferQueue queue;
        queue.Append(QFileInfo(docs), QStringLiteral("A"), QString());
        QStringList rows;
        QVERIFY(queue.NextItem());
        QCOMPARE(queue.ItemName, QStringLiteral("Docs"));
        QVERIFY(queue.Directory);
        QCOMPARE(queue.RelativePath, QString());
        while (queue.NextItem())
            rows << queue.RelativePath + QLatin1Char('|') + queue.ItemName + (queue.Directory ? "/" : "");
        rows.sort();
        QCOMPARE(rows, (QStringList{"/Docs/.hidden|shown.txt", "/Docs/img|p.png", "/Docs|.hidden/", "/Docs|a.txt", "/Docs|img/",
                                    "/Docs|link"}));

        // Each folder row comes before its content.
        queue.Rewind();
        QStringList order;
        do
            order << queue.ItemName;
        while (queue.NextItem());
        QVERIFY(order.indexOf(QStringLiteral("img")) < order.indexOf(QStringLiteral("p.png")));

        // Asked for, the walk keeps invisible files too (a copy of a server's folder carries them).
        FTP_FileTransferQueue whole;
        whole.Append(QFileInfo(docs), QStringLiteral("I"), QString(), true);
        QStringList all;
        while (whole.NextItem())
            all << whole.RelativePath + QLatin1Char('|') + whole.ItemName;
        all.sort();
        QCOMPARE(all, (QStringList{"/Docs/.hidden|shown.txt", "/Docs/img|p.png", "/Docs|.hidden", "/Docs|.secret",
                                   "/Docs|a.txt", "/Docs|img", "/Docs|link", "|Docs"}));

        // A hidden file appended by itself is added, with its length.
        FTP_FileTransferQueue single;
        single.Append(QFileInfo(docs + QStringLiteral("/.secret")), QStringLiteral("I"), QString());
        QVERIFY(single.NextItem());
        QCOMPARE(single.ItemSize, 5);
        QCOMPARE(single.FolderFile.fileName(), QStringLiteral(".secret"));
        QCOMPARE(single.Count(), 1);
    }

    // A subfolder that the walk listed as a folder but found a link in the place of when it
    // opened it is never walked into: it is a row of its own, and at its turn it is refused as a
    // link that leads to no file inside is (not ordinary, so left out), whatever stands there by
    // then; not as an item replaced since it was chosen. The link comes as the handed folder's own
    // row is added: after its entries were read, before its subfolders are opened.
    void folderFoundLinkWhenWalked_data()
    {
        QTest::addColumn<QString>("atItsTurn"); // what stands in the subfolder's place then
        QTest::newRow("the link") << "link";
        QTest::newRow("a file saved there") << "file";
        QTest::newRow("the folder again") << "folder";
    }

    void folderFoundLinkWhenWalked()
    {
        QFETCH(QString, atItsTurn);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString docs = dir.filePath(QStringLiteral("Docs"));
        const QString sub = docs + QStringLiteral("/sub");
        const QString kept = dir.filePath(QStringLiteral("kept"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        for (const QString& path : QStringList{docs + QStringLiteral("/a.txt"), sub + QStringLiteral("/in.txt"),
                                               outside + QStringLiteral("/in.txt"), outside + QStringLiteral("/more.txt")}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("12345") == 5);
        }

        FTP_FileTransferQueue queue;
        bool swapped = false;
        queue.CountChanged = [&](qint64 count) {
            if (count == 1)
                swapped = QDir().rename(sub, kept) && QFile::link(outside, sub);
        };
        queue.Append(QFileInfo(docs), QStringLiteral("I"), QString());
        queue.CountChanged = nullptr;
        QVERIFY(swapped);
        QStringList rows;
        QVERIFY(queue.NextItem());
        while (queue.NextItem())
            rows << queue.RelativePath + QLatin1Char('|') + queue.ItemName + (queue.Directory ? "/" : "");
        rows.sort();
        QCOMPARE(rows, (QStringList{"/Docs|a.txt", "/Docs|sub"}));

        if (atItsTurn != u"link") {
            QVERIFY(QFile::remove(sub));
            if (atItsTurn == u"folder") {
                QVERIFY(QDir().rename(kept, sub));
            } else {
                QFile file(sub);
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write("saved") == 5);
            }
        }
        QVERIFY(queue.Rewind());
        while (queue.ItemName != u"sub")
            QVERIFY(queue.NextItem());
        ConfinedFolder::Outcome outcome;
        ConfinedFolder::Refusal refusal;
        QCOMPARE(queue.OpenLocalFile(&outcome, &refusal), -1);
        QCOMPARE(outcome, ConfinedFolder::Outcome::Refused);
        QCOMPARE(refusal, ConfinedFolder::Refusal::NotOrdinary);
    }
};

QTEST_GUILESS_MAIN(FTP_FileTransferQueueTest)
#include "tst_FTP_FileTransferQueue.moc"
