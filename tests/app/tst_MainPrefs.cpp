/*
 * Tests Prefs_Load and Prefs_Save against a real settings folder, comparing the results with
 * golden files read through TestData. A missing file gets the first-run text. Older or damaged
 * files are converted and written again, while a file that needs nothing is left byte for byte. A
 * save that fails must leave the previous file and no extra files behind. init resets the app,
 * removes both vendor trees and recreates the folders, so every test starts with an empty settings
 * folder. Failures are caused by folder modes or FileSizeLimit, and reports are read back from the
 * error log files.
 */
#include "app/Main.h"
#include "app/kyReview.h"

#include "FilePermissionsApply.h"
#include "PrefsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

QString PrefsPath()
{
    return App().GetFolderItem_Preferences();
}

// Every day file is read and joined, because these tests do not fix Log_Clock and so do not know
// which day's file holds the reports.
QString ErrorLogText()
{
    QString text;
    const QDir dir(App().Folder_ErrorLogs);
    for (const QString& name : dir.entryList(QDir::Files))
        text += QString::fromUtf8(ReadAll(dir.filePath(name)));
    return text;
}

} // namespace

class tst_MainPrefs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstRunWritesTheFirstRunFile();
    void fullSaveWritesEveryValue();
    void reloadKeepsTheFileAndDoesNotDoubleLists();
    void olderOrDamagedFiles_data();
    void olderOrDamagedFiles();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void unreadableFileIsNeverReplaced();
    void missingSettingsFolder();
    void launchCountRaisedAtStartUpSurvivesReloads();
};

void tst_MainPrefs::initTestCase()
{
    if (!InIsolatedHome())
        QFAIL("run through scripts/test-env: this test deletes folders in the home folder");
}

void tst_MainPrefs::init()
{
    ResetAppForTesting();
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation})
        QDir(QStandardPaths::writableLocation(location) + QStringLiteral("/Vendrel")).removeRecursively();
    App().Prefs_CreateFolders();
    QVERIFY(QFileInfo(App().Folder_Prefs).isDir());
}

void tst_MainPrefs::firstRunWritesTheFirstRunFile()
{
    QVERIFY(!QFileInfo::exists(PrefsPath()));
    App().Prefs_Load();

    QCOMPARE(ReadAll(PrefsPath()), TestData(QStringLiteral("prefs_first_run.txt")));
    // Masking with 0x7777 keeps the owner, user, group and other permission flags. The result must
    // be owner-only read and write.
    QCOMPARE(QFileInfo(PrefsPath()).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                  | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(App().Prefs_CheckForUpdatesAtLaunch, -1);
    QCOMPARE(App().Prefs_Window_Width, 0);
    QVERIFY(App().Prefs_TextEditorTheme.isEmpty());
    // The first-run values are read back from the app: updates-at-launch -1, window width 0, no
    // editor theme, and the default text extensions.
    QCOMPARE(App().Prefs_TextFile_Ext, Main::DefaultTextFileExtensions());

    // Reading its own first-run file back converts nothing, so the file stays as it is.
    App().Prefs_Load();
    QCOMPARE(ReadAll(PrefsPath()), TestData(QStringLiteral("prefs_first_run.txt")));
}

void tst_MainPrefs::fullSaveWritesEveryValue()
{
    App().Prefs_Load();
    // The text saved after FillAllPreferences must match prefs_full_save.txt byte for byte.
    FillAllPreferences(App());
    QVERIFY(App().Prefs_Save());
    QCOMPARE(ReadAll(PrefsPath()), TestData(QStringLiteral("prefs_full_save.txt")));
    // Neither group nor others may read the saved file.
    QCOMPARE(QFileInfo(PrefsPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // Nothing but the file itself is left in the folder (no temporary copies).
    QCOMPARE(QDir(App().Folder_Prefs).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Preferences")});
}

void tst_MainPrefs::reloadKeepsTheFileAndDoesNotDoubleLists()
{
    const QByteArray golden = TestData(QStringLiteral("prefs_full_save.txt"));
    QVERIFY(WriteAll(PrefsPath(), golden));
    // A second load must not append to the list values again. With three favourites in the file,
    // loading twice must still give three.
    App().Prefs_Load();
    App().Prefs_Load();
    QCOMPARE(App().Prefs_FileLocalListFavorites.size(), 3);
    int visible = 0;
    for (const cRecentMenuItem& entry : App().RecentMenuItem)
        visible += entry.Visible ? 1 : 0;
    QCOMPARE(visible, 2);
    // The first entry in RecentMenuItem holds the five tab-separated fields of the newest recent
    // location.
    QCOMPARE(App().RecentMenuItem.first().Tag, QStringLiteral("Office\tftp.example.com\t/pub\t/pub\t0"));
    // A current-version file that needs no conversion is not rewritten by the loads, and saving
    // the same values gives the same bytes again.
    QCOMPARE(ReadAll(PrefsPath()), golden);
    QVERIFY(App().Prefs_Save());
    QCOMPARE(ReadAll(PrefsPath()), golden);
}

void tst_MainPrefs::olderOrDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("rewritten");
    // Lines the file must hold after the load.
    QTest::addColumn<QStringList>("lines");

    // rewritten marks rows where Prefs_Load must save a new file. For versions 0 and 1 the printer
    // settings are emptied; version 2 keeps them.
    QTest::newRow("empty file") << QByteArray() << true
                                << QStringList {"FileVersion=\t3", "ListFont=\tSystem", "HomeFolderBookMark=\t"};
    QTest::newRow("version 0 drops printer settings")
        << QByteArray("ListSize=\t14\nPrinterSettings=\tAAE=\n") << true
        << QStringList {"FileVersion=\t3", "ListSize=\t14", "PrinterSettings=\t"};
    QTest::newRow("version 1 drops printer settings")
        << QByteArray("FileVersion=\t1\nPrinterSettings=\tAAE=\nWindowLeft=\t30\n") << true
        << QStringList {"FileVersion=\t3", "PrinterSettings=\t", "WindowLeft=\t30"};
    // Version 2 is rewritten only when a favourite had to be converted out of its colon form
    // (compare with the next row).
    QTest::newRow("version 2 with a colon-form favourite")
        << QByteArray("FileVersion=\t2\nPrinterSettings=\tAAE=\n"
                      "\\FileLocalListFavorites=\tMacintosh HD:Users:ann:Documents:\n")
        << true
        << QStringList {"FileVersion=\t3", "PrinterSettings=\tAAE=", "\\FileLocalListFavorites=\t/Users/ann/Documents"};
    QTest::newRow("version 2 without one is kept")
        << QByteArray("FileVersion=\t2\nPrinterSettings=\tAAE=\n") << false
        << QStringList {"FileVersion=\t2", "PrinterSettings=\tAAE="};
    // Raw keeps embedded zero bytes in the content. The one readable line still counts, and
    // everything else gets its default.
    QTest::newRow("binary file: defaults plus what can be read")
        << Raw("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\nListSize=\t14\n\xff\xd8\xff") << true
        << QStringList {"FileVersion=\t3", "ListSize=\t14", "ListFont=\tSystem"};
}

void tst_MainPrefs::olderOrDamagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, rewritten);
    QFETCH(QStringList, lines);

    QVERIFY(WriteAll(PrefsPath(), content));
    App().Prefs_Load();
    const QByteArray after = ReadAll(PrefsPath());
    // Rewriting is detected by comparing bytes: the file counts as rewritten exactly when its
    // content changed.
    QCOMPARE(after != content, rewritten);
    const QStringList afterLines = QString::fromUtf8(after).split(u'\n');
    for (const QString& line : lines)
        QVERIFY2(afterLines.contains(line), qPrintable(line));
    // A rewritten file always holds the full text, so it must have at least this many lines.
    if (rewritten)
        QVERIFY(afterLines.size() >= 57); // 56 key lines and the final line end
}

void tst_MainPrefs::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("throughLoad");
    QTest::newRow("read-only folder, save") << "read-only" << false;
    QTest::newRow("read-only folder, conversion on load") << "read-only" << true;
    QTest::newRow("write error, save") << "write error" << false;
    QTest::newRow("write error, conversion on load") << "write error" << true;
}

void tst_MainPrefs::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, failure);
    QFETCH(bool, throughLoad);

    // An old-layout file makes the load save; the plain save writes new values.
    const QByteArray old = throughLoad ? QByteArray("FileVersion=\t1\nPrinterSettings=\tAAE=\nListSize=\t14\n")
                                       : TestData(QStringLiteral("prefs_full_save.txt"));
    QVERIFY(WriteAll(PrefsPath(), old));
    const QString folder = App().Folder_Prefs;
    // The original mode is kept so that it can be restored before the checks and before the next
    // init removes the tree.
    const QFile::Permissions folderMode = QFileInfo(folder).permissions();

    bool saved = true;
    {
        FilePermissionsApply permissions;
        std::unique_ptr<FileSizeLimit> limit;
        // The read-only rows stop the creation of any file in the folder. The write-error rows use
        // FileSizeLimit(64) instead.
        if (failure == u"read-only")
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            limit = std::make_unique<FileSizeLimit>(64);
        if (throughLoad) {
            App().Prefs_Load();
            // The loaded values are applied even though writing the converted file fails.
            QCOMPARE(App().Prefs_ListFontSize, 14);
        } else {
            App().Prefs_ListFont = QStringLiteral("Changed");
            saved = App().Prefs_Save();
        }
        // The mode is restored inside the scope, so the reads below and the next init can use the
        // folder.
        QFile::setPermissions(folder, folderMode);
    }
    if (!throughLoad)
        QVERIFY(!saved);
    // The old bytes must be untouched, and no partial or temporary file may be left next to
    // Preferences.
    QCOMPARE(ReadAll(PrefsPath()), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Preferences")});
}

void tst_MainPrefs::unreadableFileIsNeverReplaced()
{
    const QByteArray old("FileVersion=\t3\nListSize=\t14\n");
    QVERIFY(WriteAll(PrefsPath(), old));
    {
        FilePermissionsApply permissions;
        // Mode 0000 makes the file unreadable. If this process can open it anyway, the case cannot
        // be set up and the test is skipped.
        QVERIFY(QFile::setPermissions(PrefsPath(), QFileDevice::Permissions()));
        if (QFile(PrefsPath()).open(QIODevice::ReadOnly))
            QSKIP("this process can read a file of mode 0000");
        App().Prefs_Load();
        QFile::setPermissions(PrefsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QCOMPARE(ReadAll(PrefsPath()), old);
    // The unreadable file is neither applied nor replaced with first-run text. The list size stays
    // at its default of 12, not the 14 in the file.
    QCOMPARE(App().Prefs_ListFontSize, 12);
}

void tst_MainPrefs::missingSettingsFolder()
{
    // With no settings folder, both load and save must report a Nil Object Exception in the error
    // log. The extension lists are cleared to check that the load still restores them.
    App().Folder_Prefs.clear();
    App().Prefs_TextFile_Ext.clear();
    App().Prefs_ImageFile_Ext.clear();

    App().Prefs_Load();
    QVERIFY(!App().Prefs_Save());

    const QString log = ErrorLogText();
    QVERIFY2(log.contains(QStringLiteral(" [Main] Prefs_Load (method) - Nil Object Exception\n")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral(" [Main] Prefs_Save (method) - Nil Object Exception\n")), qPrintable(log));
    // Pictures and text files are still told apart.
    QCOMPARE(App().Prefs_TextFile_Ext, Main::DefaultTextFileExtensions());
    QCOMPARE(App().Prefs_ImageFile_Ext, Main::DefaultImageFileExtensions());
    // File_IsaPicture relies on the image extension list that the load restored.
    QVERIFY(App().File_IsaPicture(QStringLiteral("a.png")));
}

void tst_MainPrefs::launchCountRaisedAtStartUpSurvivesReloads()
{
    QVERIFY(WriteAll(PrefsPath(), "FileVersion=\t3\nLaunchCount=\t5\n"));
    App().Prefs_Load();
    // The file's count of 5 is loaded, then raised to 6 for this run. A reload of the same file
    // must not lower it again, and the save writes 6.
    QCOMPARE(kyReview::LaunchCount, 5);
    kyReview::RaiseLaunchCount();
    App().Prefs_Load();
    QCOMPARE(kyReview::LaunchCount, 6);
    QVERIFY(App().Prefs_Save());
    QVERIFY(ReadAll(PrefsPath()).contains("\nLaunchCount=\t6\n"));
}

QTEST_GUILESS_MAIN(tst_MainPrefs)
#include "tst_MainPrefs.moc"
