/*
 * Checks shared utility helpers one at a time, each slot building its own inputs: the file-type
 * registry, a list box's drop filter and Copy menu hook, the notifier list, home and sandbox
 * folder lookups, version-number packing and the activity token. Each slot with a _data table is
 * run once per row, with a fresh temporary folder per row where files are needed. The notifier
 * list is the one process-wide state touched here, and notifiers() empties it.
 */
#include "util/cListBox.h"
#include "util/gFileTypes.h"
#include "util/kyNotifierModule.h"
#include "util/kyToolbox_Folders.h"
#include "util/kyToolbox_System.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quobra;
using namespace quobra::kyToolbox;

class tst_SharedHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTypes();
    void listAcceptsDroppedFilesAndFolders_data();
    void listAcceptsDroppedFilesAndFolders();
    void listCopyHandler();
    void notifiers();
    void specialFolders();
    void sandboxFolder_data();
    void sandboxFolder();
    void versionNumber_data();
    void versionNumber();
    void activityToken();
};

// The joined string lists both registered type names separated by a semicolon, in the same order
// AllTypes() returns them.
void tst_SharedHelpers::fileTypes()
{
    QCOMPARE(gFileTypes::All(), QStringLiteral("special/any;special/folder"));
    QCOMPARE(gFileTypes::AllTypes().size(), 2);
    QCOMPARE(gFileTypes::AllTypes().at(0).Name, QStringLiteral("special/any"));
    QCOMPARE(gFileTypes::Any().MacType, QStringLiteral("????"));
    QCOMPARE(gFileTypes::SpecialFolder().MacType, QStringLiteral("fold"));
}

// Each row gives the accepted type string, the entries dropped and whether the list accepts the
// drop; one refused entry refuses the whole drop, and an empty type string accepts nothing.
void tst_SharedHelpers::listAcceptsDroppedFilesAndFolders_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("file of any extension") << gFileTypes::All() << QStringList {"a.weird"} << true;
    QTest::newRow("folder") << gFileTypes::All() << QStringList {"dir"} << true;
    QTest::newRow("both") << gFileTypes::All() << QStringList {"a.weird", "dir"} << true;
    // Single-type strings show the filter checks each URL by kind: folders only refuses a file,
    // and special/any, for all its name, refuses a folder.
    QTest::newRow("folders only, a file") << "special/folder" << QStringList {"a.weird"} << false;
    QTest::newRow("files only, a folder") << "special/any" << QStringList {"dir"} << false;
    QTest::newRow("missing item") << gFileTypes::All() << QStringList {"gone.txt"} << false;
    QTest::newRow("nothing accepted") << "" << QStringList {"a.weird"} << false;
}

void tst_SharedHelpers::listAcceptsDroppedFilesAndFolders()
{
    QFETCH(QString, types);
    QFETCH(QStringList, items);
    QFETCH(bool, accepted);

    // Each row gets its own folder holding an empty file a.weird and a subfolder dir; items are
    // resolved inside it, so "gone.txt" names a path that does not exist.
    QTemporaryDir dir;
    QFile file(dir.filePath("a.weird"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("dir"));

    QList<QUrl> urls;
    for (const QString& item : items)
        urls << QUrl::fromLocalFile(dir.filePath(item));
    QMimeData data;
    data.setUrls(urls);
    cListBox list;
    // The types recorded here decide the later answer, so AcceptFileDrop has to run before
    // AcceptsDrop.
    list.AcceptFileDrop(types);
    QCOMPARE(list.AcceptsDrop(&data), accepted);
}

void tst_SharedHelpers::listCopyHandler()
{
    // HandlesMenuItem reports true only for EditCopy and only once MenuHandler_Copy is set;
    // RunMenuHandler returns the handler's own result.
    cListBox list;
    // Without the window's handler Copy is not handled here.
    QVERIFY(!list.HandlesMenuItem("EditCopy"));
    QVERIFY(!list.RunMenuHandler("EditCopy"));

    int copies = 0;
    list.MenuHandler_Copy = [&] {
        ++copies;
        return true;
    };
    QVERIFY(list.HandlesMenuItem("EditCopy"));
    QVERIFY(!list.HandlesMenuItem("EditPaste"));
    QVERIFY(list.RunMenuHandler("EditCopy"));
    QVERIFY(!list.RunMenuHandler("EditPaste"));
    // A count of 1 shows that running EditPaste did not call the Copy handler.
    QCOMPARE(copies, 1);

    // A handler that returns false makes the item count as not handled, even though it ran.
    list.MenuHandler_Copy = [] { return false; };
    QVERIFY(!list.RunMenuHandler("EditCopy"));
}

void tst_SharedHelpers::notifiers()
{
    // The process starts with one notifier; KillNotifiers empties the list, and a second call on
    // the empty list leaves it empty.
    QCOMPARE(kyNotifierModule::Notifier.size(), 1);
    kyNotifierModule::KillNotifiers();
    QVERIFY(kyNotifierModule::Notifier.isEmpty());
    kyNotifierModule::KillNotifiers();
    QVERIFY(kyNotifierModule::Notifier.isEmpty());
}

void tst_SharedHelpers::specialFolders()
{
    // Outside a sandbox the lookups give the plain home and standard locations, and both bookmark
    // helpers return empty data for any input.
    QVERIFY(!Sandbox_isSandboxed());
    QCOMPARE(GetSpecialFolder_Home(), QDir::homePath());
    QCOMPARE(GetSpecialFolder_Desktop(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QCOMPARE(GetSpecialFolder_Documents(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The home folder's "Downloads", also when there is none.
    QCOMPARE(GetSpecialFolder_Downloads(), QDir::homePath() + "/Downloads");
    QVERIFY(Sandbox_Bookmark_Create(QDir::homePath()).isEmpty());
    QVERIFY(Sandbox_Bookmark_Access_Start(QByteArray("x")).isEmpty());
}

void tst_SharedHelpers::sandboxFolder_data()
{
    // Container paths hold the marker <root>, replaced at run time with a temporary folder in
    // which Users/ann/Desktop exists but no Music folder does.
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The lookup climbs from the container to the folder above "Library" and gives that folder's
    // named child when it exists, the folder itself for an empty name, and the container unchanged
    // when the child is missing.
    QTest::newRow("child above Library") << "<root>/Users/ann/Library/Containers/app/Data" << "Desktop"
                                         << "<root>/Users/ann/Desktop";
    QTest::newRow("empty name, the home itself") << "<root>/Users/ann/Library/Containers/app/Data" << ""
                                                 << "<root>/Users/ann";
    QTest::newRow("no such child") << "<root>/Users/ann/Library/Containers/app/Data" << "Music"
                                   << "<root>/Users/ann/Library/Containers/app/Data";
    QTest::newRow("no Library piece") << "<root>/Users/ann/Documents" << "Desktop" << "";
}

void tst_SharedHelpers::sandboxFolder()
{
    QFETCH(QString, container);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("Users/ann/Library/Containers/app/Data"));
    QVERIFY(QDir(root.path()).mkpath("Users/ann/Desktop"));
    // A path without a Library piece yields an empty string and logs this critical message;
    // registering it before the call keeps it out of the output and fails the row if it is never
    // logged.
    if (expected.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg,
                             "*** EXCEPTION - kyToolbox.Sandbox_GetSpecialFolder() method - Out of Bounds Exception");
    // replace edits container in place, and expected gets the same root below so both sides
    // compare as real paths.
    const QString result = Sandbox_GetSpecialFolder(container.replace("<root>", root.path()), name);
    QCOMPARE(result, expected.replace("<root>", root.path()));
}

void tst_SharedHelpers::versionNumber_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<qint64>("expected");

    // The rows expect minor and patch to take at least two digits each after the major: 10.15.7
    // reads 10|15|07, giving 101507, and a three-digit minor widens the number, 10.100.1 reading
    // 10|100|01, giving 1010001.
    QTest::newRow("10.15.7") << 10 << 15 << 7 << qint64(101507);
    QTest::newRow("10.100.1") << 10 << 100 << 1 << qint64(1010001);
    QTest::newRow("12") << 12 << 0 << 0 << qint64(120000);
    QTest::newRow("nothing known") << 0 << 0 << 0 << qint64(0);
}

void tst_SharedHelpers::versionNumber()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(qint64, expected);
    QCOMPARE(System_VersionInt(major, minor, patch), expected);
    // The host's own version differs by machine, so it is only checked not to be negative.
    QVERIFY(System_GetOSVersionInt() >= 0);
}

void tst_SharedHelpers::activityToken()
{
    std::shared_ptr<ProcessActivity> activity;
    std::shared_ptr<ProcessInfo> info;
    // Ending before any begin leaves the token empty but still fills info; false begins a token.
    Application_SetAppNapStatus(true, activity, info);
    QVERIFY(!activity);
    QVERIFY(info);
    Application_SetAppNapStatus(false, activity, info);
    const std::weak_ptr<ProcessActivity> first = activity;
    QVERIFY(activity);
    // Only the weak pointer still refers to the first token, so its expiry shows nothing else kept
    // it alive.
    Application_SetAppNapStatus(false, activity, info);
    // The second begin replaces the first token.
    QVERIFY(first.expired());
    QVERIFY(activity);
    Application_SetAppNapStatus(true, activity, info);
    QVERIFY(!activity);
    QCOMPARE(Internal_GetCurrentProcess_Mac().size(), 8);
}

QTEST_MAIN(tst_SharedHelpers)
#include "tst_SharedHelpers.moc"
