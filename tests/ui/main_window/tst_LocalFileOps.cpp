// The local pane's changes to the disk, in temporary folders: the Trash takes items whole (a
// link as the link), moves and copies never replace anything and a move across file systems
// removes its source only after the copy, renames refuse taken names, a new file never writes
// through a link, and folder sizes.
#include "ui/main_window/LocalFileOps.h"

#include "platform/LocalFolderReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using Outcome = LocalFileOps::Outcome;

// Registered so that Outcome values can be a data column and a QFETCH type.
Q_DECLARE_METATYPE(quobra::LocalFileOps::Outcome)

namespace {

void Write(const QString& path, const QByteArray& data)
{
    // Missing parent folders are created first, so callers can write deep paths directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate replaces whatever content an earlier file at the path had. A failed check here
    // returns only from Write, not from the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as the text <missing>, so the same comparison call can
    // check for absence.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool IsLink(const QString& path)
{
    // isSymLink looks at the entry itself, so it is also true for a dangling link.
    return QFileInfo(path).isSymLink();
}

dev_t DeviceOf(const QString& path)
{
    struct stat info {};
    // The path goes through Qt's file-name encoding to native bytes. stat follows links, and its
    // st_dev field tells file systems apart. A failed stat gives device 0.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

// A tree: top/a.txt (10 bytes), top/.hidden (3), top/sub/b.txt (5), top/sub/up -> top (a cycle),
// top/file-link -> a.txt, top/outside -> another folder with 1000 bytes.
void MakeTree(const QString& root)
{
    Write(root + "/top/a.txt", QByteArray(10, 'a'));
    Write(root + "/top/.hidden", "hid");
    Write(root + "/top/sub/b.txt", "bbbbb");
    Write(root + "/elsewhere/big", QByteArray(1000, 'x'));
    // The up link gets an absolute target, while file-link's "a.txt" is relative to its own
    // folder. That is why the copy's file-link resolves inside the copy.
    QVERIFY(QFile::link(root + "/top", root + "/top/sub/up"));
    QVERIFY(QFile::link("a.txt", root + "/top/file-link"));
    QVERIFY(QFile::link(root + "/elsewhere", root + "/top/outside"));
}

} // namespace

class tst_LocalFileOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function. Replacing Dir destroys the previous temporary folder, which
    // QTemporaryDir removes by default.
    void init();
    void trashTakesItemsWhole();
    void trashIsMadeBeforeFirstUse();
    void moveNeverReplaces_data();
    void moveNeverReplaces();
    void moveToAnotherFileSystemArrivesIntactSourceGoesAfter();
    void failedCopyLeavesNothingBehind();
    void copyKeepsLinksAndNeverReplaces();
    void rename_data();
    void rename();
    void renameANameThatIsNotText_data();
    void renameANameThatIsNotText();
    void newFileOverALinkLeavesItsTarget();
    void folderSize_data();
    void folderSize();

private:
    // Held by pointer so that init can make a fresh folder for each test function.
    std::unique_ptr<QTemporaryDir> Dir;
    QString Root;
};

void tst_LocalFileOps::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Root = Dir->path();
}

void tst_LocalFileOps::trashTakesItemsWhole()
{
    // Trashed items go into files, and info holds one .trashinfo per item, following the
    // freedesktop trash layout.
    const QString files = LocalFileOps::TrashFolder() + "/files";
    Write(Root + "/notes.txt", "notes");
    Write(Root + "/Folder/inner/deep.txt", "deep");
    Write(Root + "/Target/keep.txt", "keep");
    QVERIFY(QFile::link(Root + "/Target", Root + "/Linked"));

    QVERIFY(LocalFileOps::MoveToTrash(Root + "/notes.txt"));
    // The trailing slash must not change the name the folder gets in the trash; the info file
    // below is checked as Folder.trashinfo.
    QVERIFY(LocalFileOps::MoveToTrash(Root + "/Folder/"));
    // Linked is a link to the folder Target.
    QVERIFY(LocalFileOps::MoveToTrash(Root + "/Linked"));

    QVERIFY(!LocalFileOps::Exists(Root + "/notes.txt"));
    QVERIFY(!LocalFileOps::Exists(Root + "/Folder"));
    QCOMPARE(Read(files + "/notes.txt"), QByteArray("notes"));
    // The folder arrives as one item with everything in it.
    QCOMPARE(Read(files + "/Folder/inner/deep.txt"), QByteArray("deep"));
    QVERIFY(QFileInfo::exists(LocalFileOps::TrashFolder() + "/info/Folder.trashinfo"));
    // The link goes as the link; what it pointed to stays where it was.
    QVERIFY(IsLink(files + "/Linked"));
    QCOMPARE(Read(Root + "/Target/keep.txt"), QByteArray("keep"));

    // Gone already: nothing to move, and that is a failure.
    QVERIFY(!LocalFileOps::MoveToTrash(Root + "/notes.txt"));
}

void tst_LocalFileOps::trashIsMadeBeforeFirstUse()
{
    // Without the data folder the platform would put the item in the working folder instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Removing the generic data folder makes MoveToTrash create the trash folders itself.
    QDir(data).removeRecursively();
    Write(Root + "/first.txt", "1");
    QVERIFY(LocalFileOps::MoveToTrash(Root + "/first.txt"));
    QCOMPARE(Read(LocalFileOps::TrashFolder() + "/files/first.txt"), QByteArray("1"));
    // The empty suffix checks the trash folder itself, beside its files and info subfolders.
    for (const char* folder : {"", "/files", "/info"}) {
        // The mask 0x0077 selects the group and other bits of QFile::Permissions. All of them must
        // be clear, leaving access to the owner only.
        QCOMPARE(QFileInfo(LocalFileOps::TrashFolder() + folder).permissions() & 0x0077, QFile::Permissions());
        QVERIFY(QFileInfo(LocalFileOps::TrashFolder() + folder).isDir());
    }
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/first.txt"));
}

void tst_LocalFileOps::moveNeverReplaces_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("file into another folder") << "a.txt" << "Dest" << Outcome::Done;
    QTest::newRow("folder into another folder") << "Box" << "Dest" << Outcome::Done;
    QTest::newRow("a name already there") << "same.txt" << "Dest" << Outcome::Exists;
    // IntoItself covers the folder itself, a subfolder of it, and a subfolder reached only through
    // a link, so the check has to resolve links.
    QTest::newRow("a folder into itself") << "Box" << "Box" << Outcome::IntoItself;
    QTest::newRow("a folder into its own subfolder") << "Box" << "Box/inner" << Outcome::IntoItself;
    QTest::newRow("a folder into its subfolder through a link") << "Box" << "ToInner" << Outcome::IntoItself;
    // A source that does not exist gives Failed.
    QTest::newRow("missing source") << "nothing" << "Dest" << Outcome::Failed;
}

void tst_LocalFileOps::moveNeverReplaces()
{
    QFETCH(QString, source);
    QFETCH(QString, folder);
    QFETCH(Outcome, outcome);
    // Every row starts from the same layout. Dest/same.txt is the file that a move must never
    // replace.
    Write(Root + "/a.txt", "A");
    Write(Root + "/same.txt", "new");
    Write(Root + "/Dest/same.txt", "old");
    Write(Root + "/Box/inner/x.txt", "x");
    QVERIFY(QFile::link(Root + "/Box/inner", Root + "/ToInner"));

    QCOMPARE(LocalFileOps::MoveItem(Root + "/" + source, Root + "/" + folder), outcome);
    // Whatever the outcome, the file already in Dest keeps its content.
    QCOMPARE(Read(Root + "/Dest/same.txt"), QByteArray("old"));
    if (outcome == Outcome::Done) {
        QVERIFY(!LocalFileOps::Exists(Root + "/" + source));
        QVERIFY(LocalFileOps::Exists(Root + "/Dest/" + source));
    } else if (source != "nothing") {
        QVERIFY(LocalFileOps::Exists(Root + "/" + source));
    }
    // Box/inner/x.txt is gone only when Box itself moved; every other row leaves it in place.
    QCOMPARE(Read(Root + "/Box/inner/x.txt"), outcome == Outcome::Done && source == "Box" ? QByteArray("<missing>")
                                                                                          : QByteArray("x"));
}

void tst_LocalFileOps::moveToAnotherFileSystemArrivesIntactSourceGoesAfter()
{
    // A temporary folder under /dev/shm is tried as a second file system. The test is skipped when
    // that folder cannot be made or stat reports the same device as Root.
    QTemporaryDir other(QStringLiteral("/dev/shm/quobra-move-XXXXXX"));
    if (!other.isValid() || DeviceOf(other.path()) == DeviceOf(Root))
        QSKIP("no second file system to move to");

    // The pattern i*7 mod 251 over an odd length of 3 MiB + 17 bytes lets the byte comparison
    // catch shifted, missing or zero-filled parts.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    Write(Root + "/Project/data.bin", big);
    Write(Root + "/Project/sub/.hidden", "h");
    QVERIFY(QFile::link("data.bin", Root + "/Project/link"));
    // The owner execute bit is set so the move can be checked for keeping permissions.
    QFile::setPermissions(Root + "/Project/data.bin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(Root + "/single.txt", "one");
    // The modification time is set an hour back, so a copy that took the current time would fail
    // the later time comparison.
    const QDateTime stamp = QFileInfo(Root + "/single.txt").lastModified().addSecs(-3600);
    {
        QFile file(Root + "/single.txt");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    // MoveItem's second argument is the folder to move into; the item keeps its name there.
    QCOMPARE(LocalFileOps::MoveItem(Root + "/Project", other.path()), Outcome::Done);
    QCOMPARE(LocalFileOps::MoveItem(Root + "/single.txt", other.path()), Outcome::Done);
    QCOMPARE(Read(other.path() + "/Project/data.bin"), big);
    QCOMPARE(Read(other.path() + "/Project/sub/.hidden"), QByteArray("h"));
    QVERIFY(IsLink(other.path() + "/Project/link"));
    // The relative link data.bin now resolves inside the moved folder.
    QCOMPARE(QFileInfo(other.path() + "/Project/link").symLinkTarget(), other.path() + "/Project/data.bin");
    QVERIFY(QFileInfo(other.path() + "/Project/data.bin").permissions() & QFile::ExeOwner);
    QCOMPARE(QFileInfo(other.path() + "/single.txt").lastModified(), stamp);
    QVERIFY(!LocalFileOps::Exists(Root + "/Project"));
    QVERIFY(!LocalFileOps::Exists(Root + "/single.txt"));

    // A copy that cannot be completed (a pipe inside) leaves the source whole and nothing there.
    Write(Root + "/Half/a.txt", "a");
    // mkfifo returns 0 once the named pipe is made with mode 0600. The copy cannot take a pipe, so
    // this move fails.
    QCOMPARE(::mkfifo(QFile::encodeName(Root + "/Half/pipe").constData(), 0600), 0);
    QCOMPARE(LocalFileOps::MoveItem(Root + "/Half", other.path()), Outcome::Failed);
    QVERIFY(!LocalFileOps::Exists(other.path() + "/Half"));
    QCOMPARE(Read(Root + "/Half/a.txt"), QByteArray("a"));
    QVERIFY(LocalFileOps::Exists(Root + "/Half/pipe"));

    // A name taken on the other side: nothing moves and nothing is replaced.
    Write(Root + "/single.txt", "two");
    // Exists is returned for the taken name. The file on the other side keeps "one", and the
    // source keeps "two".
    QCOMPARE(LocalFileOps::MoveItem(Root + "/single.txt", other.path()), Outcome::Exists);
    QCOMPARE(Read(other.path() + "/single.txt"), QByteArray("one"));
    QCOMPARE(Read(Root + "/single.txt"), QByteArray("two"));
}

void tst_LocalFileOps::failedCopyLeavesNothingBehind()
{
    // A pipe is not copied: the folder holding it stays where it is, whole, and no half copy is left.
    Write(Root + "/Box/a.txt", "a");
    QCOMPARE(::mkfifo(QFile::encodeName(Root + "/Box/pipe").constData(), 0600), 0);
    // Unlike MoveItem, CopyItem's second argument is the full path of the new item, not a folder
    // to copy into.
    QCOMPARE(LocalFileOps::CopyItem(Root + "/Box", Root + "/Box copy"), Outcome::Failed);
    QVERIFY(!LocalFileOps::Exists(Root + "/Box copy"));
    QCOMPARE(Read(Root + "/Box/a.txt"), QByteArray("a"));
    QVERIFY(LocalFileOps::Exists(Root + "/Box/pipe"));
}

void tst_LocalFileOps::copyKeepsLinksAndNeverReplaces()
{
    MakeTree(Root);
    QCOMPARE(LocalFileOps::CopyItem(Root + "/top", Root + "/copy"), Outcome::Done);
    QCOMPARE(Read(Root + "/copy/a.txt"), QByteArray(10, 'a'));
    QCOMPARE(Read(Root + "/copy/.hidden"), QByteArray("hid"));
    QCOMPARE(Read(Root + "/copy/sub/b.txt"), QByteArray("bbbbb"));
    // Links are copied as links and never walked into (the cycle ends).
    QVERIFY(IsLink(Root + "/copy/sub/up"));
    QVERIFY(IsLink(Root + "/copy/outside"));
    // The relative target a.txt is kept, so in the copy it resolves to copy/a.txt rather than back
    // into top.
    QCOMPARE(QFileInfo(Root + "/copy/file-link").symLinkTarget(), Root + "/copy/a.txt");

    Write(Root + "/taken.txt", "mine");
    // A taken destination gives Exists, and the file there keeps "mine".
    QCOMPARE(LocalFileOps::CopyItem(Root + "/top/a.txt", Root + "/taken.txt"), Outcome::Exists);
    QCOMPARE(Read(Root + "/taken.txt"), QByteArray("mine"));
    // A destination inside the source is refused as IntoItself, and nothing is created there.
    QCOMPARE(LocalFileOps::CopyItem(Root + "/top", Root + "/top/sub/inside"), Outcome::IntoItself);
    QVERIFY(!LocalFileOps::Exists(Root + "/top/sub/inside"));
}

void tst_LocalFileOps::rename_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("free name") << "a.txt" << "c.txt" << Outcome::Done;
    QTest::newRow("taken by another file") << "a.txt" << "b.txt" << Outcome::Exists;
    // A change of letter case only is Done, yet B.TXT next to b.txt still counts as a taken name
    // for a.txt.
    QTest::newRow("letter case only") << "a.txt" << "A.txt" << Outcome::Done;
    QTest::newRow("taken by a file that differs only in case") << "a.txt" << "B.TXT" << Outcome::Exists;
    // A dangling link counts as a taken name, so the existence check must look at the entry, not
    // its target.
    QTest::newRow("taken by a dangling link") << "a.txt" << "dangling" << Outcome::Exists;
    QTest::newRow("folder") << "Folder" << "Renamed" << Outcome::Done;
}

void tst_LocalFileOps::rename()
{
    QFETCH(QString, item);
    QFETCH(QString, newName);
    QFETCH(Outcome, outcome);
    Write(Root + "/a.txt", "A");
    Write(Root + "/b.txt", "B");
    Write(Root + "/B.TXT", "upper B");
    Write(Root + "/Folder/in.txt", "in");
    QVERIFY(QFile::link(Root + "/nowhere", Root + "/dangling"));

    QCOMPARE(LocalFileOps::RenameItem(Root + "/" + item, newName), outcome);
    // In every row, neither B file and not the dangling link may change.
    QCOMPARE(Read(Root + "/b.txt"), QByteArray("B"));
    QCOMPARE(Read(Root + "/B.TXT"), QByteArray("upper B"));
    QVERIFY(IsLink(Root + "/dangling"));
    QVERIFY(LocalFileOps::Exists(Root + "/" + (outcome == Outcome::Done ? newName : item)));
    // For a case-only rename, the old and new paths can name the same entry on a file system that
    // ignores case. So the old name is checked only when the names differ beyond case.
    if (outcome == Outcome::Done && item.compare(newName, Qt::CaseInsensitive) != 0)
        QVERIFY(!LocalFileOps::Exists(Root + "/" + item));
}

// "café.txt" in Latin-1 bytes, beside a file really named "caf\uFFFD.txt" (what the first shows):
// renamed by its own bytes, the first moves and the second is never touched.
void tst_LocalFileOps::renameANameThatIsNotText_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<Outcome>("outcome");
    // Renaming to the shown name, which the other file already has, is refused. Renaming to a free
    // name or to the proper UTF-8 spelling succeeds.
    QTest::newRow("free name") << "cafe.txt" << Outcome::Done;
    QTest::newRow("the name it shows, which the other has") << "caf\uFFFD.txt" << Outcome::Exists;
    QTest::newRow("its own name in UTF-8") << "caf\u00e9.txt" << Outcome::Done;
}

void tst_LocalFileOps::renameANameThatIsNotText()
{
    QFETCH(QString, newName);
    QFETCH(Outcome, outcome);
    // Root in native bytes plus a lone 0xE9 byte, which is not valid UTF-8 on its own, so this
    // name cannot pass through a QString unchanged.
    const QByteArray latin1 = QFile::encodeName(Root) + "/caf\xe9.txt";
    // Written through a native-bytes helper because a QString path cannot name this file.
    QVERIFY(test::WriteNativeFile(latin1, "latin"));
    Write(Root + QStringLiteral("/caf\uFFFD.txt"), "replacement");

    // Qt's own folder removal cannot reach it either.
    const auto removed = qScopeGuard([&] { ::unlink(latin1.constData()); });

    // The item is passed as its raw byte path.
    QCOMPARE(LocalFileOps::RenameItem(latin1, newName), outcome);
    QCOMPARE(Read(Root + QStringLiteral("/caf\uFFFD.txt")), QByteArray("replacement"));
    struct stat info {};
    // lstat does not follow links. The Latin-1 entry must be gone exactly when the rename was
    // Done.
    QCOMPARE(::lstat(latin1.constData(), &info) == 0, outcome != Outcome::Done);
    if (outcome == Outcome::Done)
        QCOMPARE(Read(Root + "/" + newName), QByteArray("latin"));
    // Two entries must remain after every row, the Latin-1 file under its old or new name and the
    // file named with U+FFFD, so nothing was duplicated or lost.
    int entries = 0;
    LocalFolderReader folder(Root);
    for (LocalEntry entry; folder.Next(&entry);)
        ++entries;
    QCOMPARE(entries, 2);
}

void tst_LocalFileOps::newFileOverALinkLeavesItsTarget()
{
    Write(Root + "/target.txt", "precious");
    QVERIFY(QFile::link(Root + "/target.txt", Root + "/link.txt"));
    Write(Root + "/old.txt", "old contents");
    QDir().mkdir(Root + "/Folder");

    // The link itself is replaced by a new empty regular file, while the file it pointed to keeps
    // its content.
    QVERIFY(LocalFileOps::CreateEmptyFile(Root + "/link.txt"));
    QVERIFY(!IsLink(Root + "/link.txt"));
    QCOMPARE(QFileInfo(Root + "/link.txt").size(), 0);
    QCOMPARE(Read(Root + "/target.txt"), QByteArray("precious"));
    // A file the user agreed to replace is empty afterwards; a folder is never touched.
    QVERIFY(LocalFileOps::CreateEmptyFile(Root + "/old.txt"));
    QCOMPARE(QFileInfo(Root + "/old.txt").size(), 0);
    // On a folder, CreateEmptyFile returns false and leaves the folder as it was.
    QVERIFY(!LocalFileOps::CreateEmptyFile(Root + "/Folder"));
    QVERIFY(QFileInfo(Root + "/Folder").isDir());
    QVERIFY(LocalFileOps::CreateEmptyFile(Root + "/new.txt"));
    QVERIFY(QFileInfo(Root + "/new.txt").isFile());
}

void tst_LocalFileOps::folderSize_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("bytes");
    // a.txt 10 + .hidden 3 + sub/b.txt 5 + file-link (to a.txt) 10; sub/up and outside not followed.
    QTest::newRow("tree with a link cycle") << "top" << qint64(28);
    QTest::newRow("subfolder") << "top/sub" << qint64(5);
    // A plain file gives its own length.
    QTest::newRow("a file counts its own length") << "top/a.txt" << qint64(10);
    QTest::newRow("empty folder") << "empty" << qint64(0);
    // A missing path counts as 0 bytes, the same as an empty folder.
    QTest::newRow("missing") << "gone" << qint64(0);
}

void tst_LocalFileOps::folderSize()
{
    QFETCH(QString, item);
    QFETCH(qint64, bytes);
    MakeTree(Root);
    QDir().mkdir(Root + "/empty");
    QCOMPARE(LocalFileOps::FolderSize(Root + "/" + item), bytes);

    // 10 + 5 bytes at two depths.
    Write(Root + "/two/ten", QByteArray(10, 't'));
    Write(Root + "/two/deeper/five", QByteArray(5, 'f'));
    QCOMPARE(LocalFileOps::FolderSize(Root + "/two"), qint64(15));
}

// A main without a GUI is enough, since only file operations are exercised.
QTEST_GUILESS_MAIN(tst_LocalFileOps)
#include "tst_LocalFileOps.moc"
