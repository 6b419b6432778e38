/*
 * Tests Prefs_CreateFolders and TemporaryFolder_RemoveAll. Prefs_CreateFolders builds the settings
 * tree under the config location and the data tree under the data location, and sets each folder
 * it creates to owner-only mode. If no new data tree exists yet, it moves an older one out of
 * Documents. TemporaryFolder_RemoveAll empties Folder_Temporary without following links or
 * deleting outside it. The helpers give the three base folders, write files together with their
 * parent folders, and list a tree without entering linked folders. init resets the app and removes
 * the vendor folder under all three bases, so each test starts from nothing.
 */
#include "app/Main.h"

#include "FilePermissionsApply.h"
#include "PrefsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

QString ConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString DataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DocumentsHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void MakeFile(const QString& path, const QByteArray& data = "x")
{
    // Parent folders are created first so that callers can name files several levels deep, such as
    // "X/Y/C".
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QVERIFY inside this void helper returns only from the helper. The failure is still recorded
    // against the running test.
    QVERIFY(WriteAll(path, data));
}

// Every entry below folder, relative to it, sorted.
QStringList Tree(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos) {
        entries << info.fileName();
        // Linked folders are listed but not entered. A link to an outside tree therefore cannot
        // pull that tree's entries into the listing, and a link pointing upward cannot recurse
        // forever.
        if (info.isDir() && !info.isSymLink()) {
            for (const QString& child : Tree(info.absoluteFilePath()))
                entries << info.fileName() + u'/' + child;
        }
    }
    // The whole relative paths are sorted, so a folder's entry comes before the entries below it
    // ("X" before "X/B").
    entries.sort();
    return entries;
}

// Read, write and execute for the owner only. The User bits appear too because QFileInfo reports
// them for the current user, who owns these folders.
const QFile::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ExeUser;

} // namespace

class tst_MainFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstStartCreatesBothTrees();
    void laterStartChangesNothing();
    void missingBaseFolderIsCreated();
    void oldDataFolderMovesFromDocuments();
    void bothDataFoldersPresentStayApart();

    void cleanUpDeletesInOrder();
    void cleanUpNeverFollowsLinks();
    void cleanUpKeepsWhatCannotBeDeleted();
    void cleanUpWithoutFolderDoesNothing();
    void cleanUpRefusesALinkedTemporaryFolder();
};

void tst_MainFolders::initTestCase()
{
    if (!InIsolatedHome())
        QFAIL("run through scripts/test-env: this test deletes folders in the home folder");
}

void tst_MainFolders::init()
{
    ResetAppForTesting();
    for (const QString& base : {ConfigHome(), DataHome(), DocumentsHome()})
        QDir(base + QStringLiteral("/Vendrel")).removeRecursively();
}

void tst_MainFolders::firstStartCreatesBothTrees()
{
    Main& app = App();
    app.Prefs_CreateFolders();

    const QString settings = ConfigHome() + QStringLiteral("/Vendrel/Quobra");
    const QString data = DataHome() + QStringLiteral("/Vendrel/Quobra");
    QCOMPARE(app.Folder_Prefs, settings);
    QCOMPARE(app.Folder_ErrorLogs, data + QStringLiteral("/Error Logs"));
    QCOMPARE(app.Folder_ConnectionLogs, data + QStringLiteral("/Connection Logs"));
    QCOMPARE(app.Folder_Trash, data + QStringLiteral("/Old files"));
    QCOMPARE(app.Folder_Temporary, data + QStringLiteral("/Temporary Files"));
    QCOMPARE(app.Folder_UnfinishedDownloads, data + QStringLiteral("/Unfinished Downloads"));

    // The vendor level of each tree is included, so every folder this step creates is checked for
    // owner-only mode, not only the leaf folders.
    const QStringList created {ConfigHome() + QStringLiteral("/Vendrel"), settings,
                               DataHome() + QStringLiteral("/Vendrel"), data, app.Folder_ErrorLogs,
                               app.Folder_ConnectionLogs, app.Folder_Trash, app.Folder_Temporary,
                               app.Folder_UnfinishedDownloads};
    for (const QString& folder : created) {
        const QFileInfo info(folder);
        QVERIFY2(info.isDir(), qPrintable(folder));
        QCOMPARE(info.permissions(), kOwnerOnlyFolder);
    }
    // This step creates no files; the preferences and accounts files sit side by side.
    QVERIFY(QDir(settings).isEmpty());
    // These getters only build paths inside Folder_Prefs. Nothing is created at them here, which
    // the isEmpty check above confirms.
    QCOMPARE(app.GetFolderItem_Preferences(), settings + QStringLiteral("/Preferences"));
    QCOMPARE(app.GetFolderItem_Accounts(), settings + QStringLiteral("/Accounts"));
    QCOMPARE(app.GetFolderItem_TrustedCertificates(), settings + QStringLiteral("/Trusted Certificates"));
    QCOMPARE(app.GetFolderItem_KnownHosts(), settings + QStringLiteral("/Known Hosts"));
}

void tst_MainFolders::laterStartChangesNothing()
{
    const QString maker = ConfigHome() + QStringLiteral("/Vendrel");
    QVERIFY(QDir().mkpath(maker + QStringLiteral("/Other Product")));
    // The maker folder exists beforehand, is shared with another product and is readable by group
    // and others. The second start must leave both its contents and its mode alone.
    QVERIFY(QFile::setPermissions(maker, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::ExeOther));
    App().Prefs_CreateFolders();
    // Files written after the first start must survive the second start: neither the preferences
    // file nor the temporary folder's contents is reset.
    MakeFile(App().Folder_Prefs + QStringLiteral("/Preferences"), "FileVersion=\t3\n");
    MakeFile(App().Folder_Temporary + QStringLiteral("/kept.txt"));

    ResetAppForTesting();
    App().Prefs_CreateFolders();
    QCOMPARE(ReadAll(App().Folder_Prefs + QStringLiteral("/Preferences")), QByteArray("FileVersion=\t3\n"));
    QVERIFY(QFileInfo::exists(App().Folder_Temporary + QStringLiteral("/kept.txt")));
    QVERIFY(QFileInfo(maker + QStringLiteral("/Other Product")).isDir());
    // A shared maker folder that existed keeps its mode.
    QVERIFY(QFileInfo(maker).permissions() & QFileDevice::ReadOther);
}

void tst_MainFolders::missingBaseFolderIsCreated()
{
    // A fresh account may have no configuration folder yet.
    const QString config = ConfigHome();
    // The whole config base is removed. Prefs_CreateFolders must create it again, and with
    // owner-only mode (checked below).
    QVERIFY(QDir(config).removeRecursively());
    App().Prefs_CreateFolders();
    QVERIFY(QFileInfo(config + QStringLiteral("/Vendrel/Quobra")).isDir());
    QCOMPARE(QFileInfo(config).permissions(), kOwnerOnlyFolder);
}

void tst_MainFolders::oldDataFolderMovesFromDocuments()
{
    // This is the older location of the data tree, under Documents. After creation the whole tree,
    // including nested files, must sit under the data location.
    const QString old = DocumentsHome() + QStringLiteral("/Vendrel/Quobra");
    MakeFile(old + QStringLiteral("/Error Logs/Error Log 3-7-24"), "3/7 09:05:02 a - b\n");
    MakeFile(old + QStringLiteral("/Temporary Files/h/x.php"));

    App().Prefs_CreateFolders();

    const QString data = DataHome() + QStringLiteral("/Vendrel/Quobra");
    QVERIFY(!QFileInfo::exists(old));
    // Only the Quobra folder moves; the vendor folder under Documents stays behind.
    QVERIFY(QFileInfo(DocumentsHome() + QStringLiteral("/Vendrel")).isDir());
    QCOMPARE(ReadAll(data + QStringLiteral("/Error Logs/Error Log 3-7-24")), QByteArray("3/7 09:05:02 a - b\n"));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/Temporary Files/h/x.php")));
    // Folders that were missing from the moved tree are still created inside it afterwards.
    QVERIFY(QFileInfo(data + QStringLiteral("/Connection Logs")).isDir());
}

void tst_MainFolders::bothDataFoldersPresentStayApart()
{
    // When both trees exist, nothing is merged: the old tree keeps exactly its one file, and none
    // of its files appear in the new tree.
    const QString old = DocumentsHome() + QStringLiteral("/Vendrel/Quobra");
    const QString data = DataHome() + QStringLiteral("/Vendrel/Quobra");
    MakeFile(old + QStringLiteral("/old.txt"));
    MakeFile(data + QStringLiteral("/new.txt"));

    App().Prefs_CreateFolders();
    QCOMPARE(Tree(old), QStringList {QStringLiteral("old.txt")});
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/new.txt")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/old.txt")));
}

void tst_MainFolders::cleanUpDeletesInOrder()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    const QString temp = app.Folder_Temporary;
    MakeFile(temp + QStringLiteral("/A"));
    MakeFile(temp + QStringLiteral("/X/B"));
    MakeFile(temp + QStringLiteral("/X/Y/C"));
    MakeFile(temp + QStringLiteral("/.hidden"));

    // TempFile receives each path as it is deleted, so the expected list below checks the order of
    // deletion.
    app.TemporaryFolder_RemoveAll();

    // The expected order is every file first, deepest level first (C, then B, then A and .hidden),
    // then the folders from the deepest up. Hidden files are included, and Folder_Temporary itself
    // is kept.
    const QStringList order {temp + QStringLiteral("/X/Y/C"), temp + QStringLiteral("/X/B"), temp + QStringLiteral("/A"),
                             temp + QStringLiteral("/.hidden"), temp + QStringLiteral("/X/Y"), temp + QStringLiteral("/X")};
    QCOMPARE(app.TempFile, order);
    QVERIFY(QFileInfo(temp).isDir());
    QVERIFY(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // An empty folder is left as it is.
    app.TemporaryFolder_RemoveAll();
    QVERIFY(QFileInfo(temp).isDir());
}

void tst_MainFolders::cleanUpNeverFollowsLinks()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    const QString temp = app.Folder_Temporary;
    QTemporaryDir outside;
    MakeFile(outside.filePath(QStringLiteral("precious/data.txt")));
    MakeFile(outside.filePath(QStringLiteral("single.txt")));

    // There are three links: one to an outside folder, one to a file, and one dangling link to a
    // name that does not exist. Each must be removed as a link only.
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("precious")), temp + QStringLiteral("/folder link")));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("single.txt")), temp + QStringLiteral("/file link")));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("gone")), temp + QStringLiteral("/broken link")));
    QDir().mkpath(temp + QStringLiteral("/sub"));
    // A link inside a subfolder points at the whole outside tree. Following it would delete
    // everything the checks below expect to survive.
    QVERIFY(QFile::link(outside.path(), temp + QStringLiteral("/sub/up")));

    app.TemporaryFolder_RemoveAll();

    QCOMPARE(Tree(temp), QStringList());
    // The outside tree is unchanged, which shows that no link was followed.
    QCOMPARE(Tree(outside.path()), (QStringList {QStringLiteral("precious"), QStringLiteral("precious/data.txt"),
                                                 QStringLiteral("single.txt")}));
}

void tst_MainFolders::cleanUpKeepsWhatCannotBeDeleted()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    const QString temp = app.Folder_Temporary;
    MakeFile(temp + QStringLiteral("/A"));
    MakeFile(temp + QStringLiteral("/X/locked/B"));
    MakeFile(temp + QStringLiteral("/X/C"));
    const QString locked = temp + QStringLiteral("/X/locked");
    {
        FilePermissionsApply permissions;
        // The folder is made read-and-enter only, so B cannot be removed from it. If this process
        // can delete B anyway, the case cannot be set up, so the test is skipped.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (QFile::remove(locked + QStringLiteral("/B")))
            QSKIP("this process can delete inside a read-only folder");
        // The clean-up runs while B cannot be deleted, to check that it keeps going past the
        // failure.
        app.TemporaryFolder_RemoveAll();
        // Write access is restored inside the scope so that the next init can remove the tree
        // recursively.
        QFile::setPermissions(locked, kOwnerOnlyFolder);
    }
    // B stays, and so do the folders above it; everything else is gone.
    QCOMPARE(Tree(temp), (QStringList {QStringLiteral("X"), QStringLiteral("X/locked"), QStringLiteral("X/locked/B")}));
}

void tst_MainFolders::cleanUpWithoutFolderDoesNothing()
{
    QTemporaryDir work;
    MakeFile(work.filePath(QStringLiteral("keep.txt")));
    const QString before = QDir::currentPath();
    // Folder_Temporary is empty here. If an empty path resolved to the current folder, keep.txt in
    // the work folder would be deleted.
    QVERIFY(QDir::setCurrent(work.path()));

    Main& app = App();
    QVERIFY(app.Folder_Temporary.isEmpty());
    // Folder_ErrorLogs points inside the work folder, so the tree check below also shows that no
    // log folder or file was written there.
    app.Folder_ErrorLogs = work.filePath(QStringLiteral("logs"));
    app.TemporaryFolder_RemoveAll();

    // The working folder is restored before the check below, because a failing QCOMPARE returns at
    // once and would leave it changed.
    QDir::setCurrent(before);
    QCOMPARE(Tree(work.path()), QStringList {QStringLiteral("keep.txt")});
}

void tst_MainFolders::cleanUpRefusesALinkedTemporaryFolder()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    QTemporaryDir outside;
    MakeFile(outside.filePath(QStringLiteral("data.txt")));
    // Folder_Temporary is replaced by a link to an outside folder. The clean-up must refuse it
    // rather than delete data.txt through the link.
    QVERIFY(QDir(app.Folder_Temporary).removeRecursively());
    QVERIFY(QFile::link(outside.path(), app.Folder_Temporary));

    app.TemporaryFolder_RemoveAll();
    QCOMPARE(Tree(outside.path()), QStringList {QStringLiteral("data.txt")});
}

QTEST_GUILESS_MAIN(tst_MainFolders)
#include "tst_MainFolders.moc"
