/*
 * Checks the account list against the Accounts file on disk. Each test starts from a reset
 * application in the temporary home with the clock fixed at kNow and the list sorted by name. A
 * test writes a file, loads it through App().Accounts(), then checks the list, the signals it
 * emits and the file's bytes after each change. Loading sorts only in memory. Each change is
 * written at once. A failed read or write leaves the old file in place. Copy names come from
 * Server_DuplicateName.
 */
#include "app/AccountsFile.h"

#include "AccountsFixture.h"
#include "FilePermissionsApply.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// Fixed clock time; it reappears as the stamp "2024-05-17 08:30:12" given to accounts that had no
// ID.
const Date kNow(2024, 5, 17, 8, 30, 12);

QString AccountsPath()
{
    return App().GetFolderItem_Accounts();
}

// The names the file on disk holds, in its order.
QStringList FileNames()
{
    // Parses the bytes on disk again, so the check sees what was saved rather than the list in
    // memory.
    return AccountNames(AccountsFile::Parse(ReadAll(AccountsPath())).Accounts);
}

FTP_ServerPtr NewAccount(const QString& name)
{
    // Each call makes a fresh ID through CreateUniqueID and its own Date set to kNow.
    return std::make_shared<FTP_Server>(name, "new.example.com", 21, QString(), "/www", true, "bob", "pw", 0, 0,
                                        QString(), std::make_shared<Date>(kNow), false, false, 0,
                                        FTP_Server::CreateUniqueID());
}

} // namespace

class tst_AccountList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Clears the fixed clock so it does not carry over past the test.
    void cleanup() { SetNowSource({}); }

    void loadSortsAndSavesNothing_data();
    void loadSortsAndSavesNothing();
    void loadsOnlyOnce();
    void missingFileIsCreatedEmpty();
    void newIDsAreSavedOnRequest();
    void everyChangeIsSavedAtOnce();
    void accountsAreFoundByIDNotByRecord();
    void valuesThatBreakALineAreRefused();
    void sortingSavesOnlyAChangedOrder();
    void unreadableFileIsNeverReplaced();
    void missingSettingsFolder();
    void failedSaveKeepsTheOldFile();
    void duplicateNames_data();
    void duplicateNames();
    void duplicateCopiesEverythingButNameAndID();
};

void tst_AccountList::initTestCase()
{
    // Stops the whole case before any init removes folders outside the temporary home.
    if (!InIsolatedHome())
        QFAIL("run through scripts/test-env: this test deletes folders in the home folder");
}

void tst_AccountList::init()
{
    // Each test starts with no Accounts file and the list sorted by name, ascending.
    ResetAccountsHome(kNow);
}

void tst_AccountList::loadSortsAndSavesNothing_data()
{
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("direction");
    QTest::addColumn<QStringList>("order");

    // File order: delta, Alpha, charlie, bravo, echo. Initial paths: delta "/x", Alpha blank
    // ("None"), charlie "/a", bravo "/x", echo "/b". Last connections: bravo and echo in the same
    // minute (seconds differ), Alpha the newest.
    QTest::newRow("name ascending, letter case ignored") << 0LL << 1LL
                                                         << QStringList {"Alpha", "bravo", "charlie", "delta", "echo"};
    QTest::newRow("name descending") << 0LL << -1LL << QStringList {"echo", "delta", "charlie", "bravo", "Alpha"};
    // The blank path shows as "None". Since '/' sorts before 'N', the order is "/a" charlie, "/b"
    // echo, then "/x" for delta and bravo in file order, and "None" last.
    QTest::newRow("initial path: None sorts as its text, ties keep file order")
        << 1LL << 1LL << QStringList {"charlie", "echo", "delta", "bravo", "Alpha"};
    // By date: charlie 2022, then delta 2023-06, then bravo and echo (both 10:15, so they count as
    // equal and keep file order), then Alpha 2024.
    QTest::newRow("last connection ascending, same minute equal")
        << 2LL << 1LL << QStringList {"charlie", "delta", "bravo", "echo", "Alpha"};
    // Descending puts Alpha first and charlie last; bravo stays ahead of echo because equal
    // entries keep file order, even when reversed.
    QTest::newRow("last connection descending, same minute keeps file order")
        << 2LL << -1LL << QStringList {"Alpha", "bravo", "echo", "delta", "charlie"};
    // A column of -1 or a direction of 0 leaves the file order as it is.
    QTest::newRow("no sort column") << -1LL << 1LL << QStringList {"delta", "Alpha", "charlie", "bravo", "echo"};
    QTest::newRow("no direction") << 0LL << 0LL << QStringList {"delta", "Alpha", "charlie", "bravo", "echo"};
}

void tst_AccountList::loadSortsAndSavesNothing()
{
    QFETCH(qint64, column);
    QFETCH(qint64, direction);
    QFETCH(QStringList, order);

    // The extra "\n" after delta leaves an empty line. The load still finds five accounts, and the
    // final compare shows the file was not rewritten to remove it.
    const QByteArray file = AccountLine("delta", "/x", "2023-06-01 12:00:00") + "\n"
        + AccountLine("Alpha", "  ", "2024-05-01 09:00:00") + AccountLine("charlie", "/a", "2022-01-01 00:00:00")
        + AccountLine("bravo", "/x", "2023-07-01 10:15:01") + AccountLine("echo", "/b", "2023-07-01 10:15:59");
    QVERIFY(WriteAll(AccountsPath(), file));
    App().Prefs_ServerListSortColumn = column;
    App().Prefs_ServerListSortDirection = direction;

    AccountList& list = App().Accounts();
    QSignalSpy reset(&list, &AccountList::ListReset);
    list.Server_LoadList();
    QCOMPARE(AccountNames(list.Servers()), order);
    QCOMPARE(reset.count(), 1);
    QVERIFY(!list.Status_LoadingList);
    // Every line already has an ID, so nothing is marked for saving.
    QVERIFY(!list.gForceSaveList);
    QCOMPARE(ReadAll(AccountsPath()), file);
}

void tst_AccountList::loadsOnlyOnce()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("one")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    QVERIFY(list.IsLoaded());
    // A second window's set-up does not read the file again: the list is already the newest.
    QVERIFY(WriteAll(AccountsPath(), AccountLine("one") + AccountLine("two")));
    // The file now holds two accounts, but a list that is already loaded does not read it again.
    list.Server_LoadList();
    QCOMPARE(AccountNames(list.Servers()), QStringList {"one"});
}

void tst_AccountList::missingFileIsCreatedEmpty()
{
    // The reset removed the Vendrel folder and created the folders again, but not the Accounts
    // file.
    QVERIFY(!QFileInfo::exists(AccountsPath()));
    App().Accounts().Server_LoadList();
    QCOMPARE(App().Accounts().Count(), 0);
    QVERIFY(QFileInfo::exists(AccountsPath()));
    QCOMPARE(QFileInfo(AccountsPath()).size(), 0);
    // Masks the group and other read bits: the new file must be readable by its owner only.
    QCOMPARE(QFileInfo(AccountsPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

void tst_AccountList::newIDsAreSavedOnRequest()
{
    // "Solo" is a name with no other fields. The load gives it a new ID and marks the list for
    // saving, but writes nothing until asked.
    const QByteArray file = "Solo\n" + AccountLine("Full");
    QVERIFY(WriteAll(AccountsPath(), file));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    QVERIFY(list.gForceSaveList);
    QCOMPARE(ReadAll(AccountsPath()), file);

    QVERIFY(list.Server_SaveList());
    QVERIFY(!list.gForceSaveList);
    const QList<QByteArray> lines = ReadAll(AccountsPath()).split('\n');
    // Three pieces: two lines, plus the empty piece after the final newline.
    QCOMPARE(lines.size(), 3);
    // A full line has 16 fields, joined by 15 tabs.
    QCOMPARE(lines[1].count('\t'), 15);
    // Sorting by name puts Full ahead of Solo, so Solo is at index 1.
    const FTP_ServerPtr solo = list.At(1);
    QCOMPARE(solo->Name, QStringLiteral("Solo"));
    QVERIFY(lines[1].contains(QByteArray('\t' + solo->UniqueID.toUtf8() + '\t')));
    QVERIFY(lines[1].contains("\t2024-05-17 08:30:12\t"));
}

void tst_AccountList::everyChangeIsSavedAtOnce()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("Beta", "/b") + AccountLine("Alpha", "/a")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    QCOMPARE(FileNames(), (QStringList {"Beta", "Alpha"})); // read, not rewritten

    QSignalSpy inserted(&list, &AccountList::ServerInserted);
    QSignalSpy changed(&list, &AccountList::ServerChanged);
    QSignalSpy replaced(&list, &AccountList::ServerReplaced);
    QSignalSpy removed(&list, &AccountList::ServerRemoved);

    // Add: appended at the end, not sorted in.
    const FTP_ServerPtr added = list.Server_AddToList(NewAccount("Aardvark"));
    QVERIFY(added);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][0].value<qsizetype>(), 2);
    // The first write also stores the name order made at load: Alpha, Beta, then the added account
    // at the end.
    QCOMPARE(FileNames(), (QStringList {"Alpha", "Beta", "Aardvark"}));

    // Edit: a new record with the same ID takes the account's place.
    auto edited = std::make_shared<FTP_Server>(added.get());
    edited->Name = "Aardvark edited";
    // The copied record gets the account's ID here so that Server_Update can find it by that ID.
    edited->UniqueID = added->UniqueID;
    QVERIFY(list.Server_Update(edited));
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(list.At(2), edited);
    QCOMPARE(FileNames(), (QStringList {"Alpha", "Beta", "Aardvark edited"}));

    // Rename, initial path, last-connection stamp: in place.
    QVERIFY(list.Server_SetName(*list.At(0), "  Alpha renamed "));
    QCOMPARE(FileNames()[0], QStringLiteral("  Alpha renamed "));
    QVERIFY(list.Server_SetInitialPath(*list.At(1), QString()));
    QCOMPARE(AccountsFile::Parse(ReadAll(AccountsPath())).Accounts[1]->InitialPath, QString());
    QVERIFY(list.Server_StampLastConnection(*list.At(1), Date(2024, 5, 17, 9, 0, 1)));
    QCOMPARE(AccountsFile::Parse(ReadAll(AccountsPath())).Accounts[1]->LastModified->SQLDateTime(),
             QStringLiteral("2024-05-17 09:00:01"));
    // Rename, path and stamp each emit one ServerChanged; the update emitted ServerReplaced
    // instead.
    QCOMPARE(changed.count(), 3);

    // Duplicate: a copy at the end under a new name.
    const FTP_ServerPtr copy = list.Server_Duplicate(*list.At(1));
    QVERIFY(copy);
    QCOMPARE(FileNames(), (QStringList {"  Alpha renamed ", "Beta", "Aardvark edited", "Beta Copy"}));
    QCOMPARE(inserted.count(), 2);

    // Delete.
    QVERIFY(list.Server_Delete(*edited));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][0].value<FTP_ServerPtr>(), edited);
    QCOMPARE(FileNames(), (QStringList {"  Alpha renamed ", "Beta", "Beta Copy"}));
    // Files written again after changes stay readable by their owner only.
    QCOMPARE(QFileInfo(AccountsPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

void tst_AccountList::accountsAreFoundByIDNotByRecord()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("One", "/", "2024-01-01 10:00:00", "20240101100000AAAAAAAAAA")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    const FTP_ServerPtr original = list.At(0);

    // The settings page saves a new record; a session still holds the old one.
    auto edited = std::make_shared<FTP_Server>(original.get());
    edited->UniqueID = "20240101100000aaaaaaaaaa"; // IDs compare without regard to case
    edited->Address = "changed.example.com";
    QVERIFY(list.Server_Update(edited));
    QCOMPARE(list.Count(), 1);

    // The session's disconnection stamps the account, found through the old record.
    QVERIFY(list.Server_StampLastConnection(*original, Date(2024, 5, 17, 8, 0, 0)));
    // The stamp lands on the current record, which replaced the old one; the old record keeps its
    // date.
    QCOMPARE(list.At(0), edited);
    QCOMPARE(edited->LastModified->SQLDateTime(), QStringLiteral("2024-05-17 08:00:00"));
    QCOMPARE(original->LastModified->SQLDateTime(), QStringLiteral("2024-01-01 10:00:00"));

    // Gone accounts: every change does nothing and saves nothing.
    QVERIFY(list.Server_Delete(*original));
    const QByteArray after = ReadAll(AccountsPath());
    QVERIFY(after.isEmpty());
    // With the account gone, every change returns false or null and the count stays 0.
    QVERIFY(!list.Server_Update(edited));
    QVERIFY(!list.Server_SetName(*edited, "x"));
    QVERIFY(!list.Server_StampLastConnection(*edited, kNow));
    QVERIFY(!list.Server_Delete(*edited));
    QVERIFY(!list.Server_Duplicate(*edited));
    QCOMPARE(list.Count(), 0);

    // An added account never shares an ID with another one.
    const FTP_ServerPtr first = list.Server_AddToList(NewAccount("First"));
    auto twin = NewAccount("Twin");
    // The lower-case copy of the ID clashes with First's ID when case is ignored, so the add must
    // give Twin a different one.
    twin->UniqueID = first->UniqueID.toLower();
    const FTP_ServerPtr second = list.Server_AddToList(twin);
    QVERIFY(second);
    QVERIFY(second->UniqueID.compare(first->UniqueID, Qt::CaseInsensitive) != 0);
    auto noID = NewAccount("No ID");
    noID->UniqueID.clear();
    // An account added without an ID gets one.
    QVERIFY(!list.Server_AddToList(noID)->UniqueID.isEmpty());
}

void tst_AccountList::valuesThatBreakALineAreRefused()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("One")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    const QByteArray before = ReadAll(AccountsPath());
    const FTP_ServerPtr one = list.At(0);

    // A tab, LF or CR is refused in a name, an initial path, a new account's name and an edited
    // account's password.
    for (const QString& bad : {QStringLiteral("a\tb"), QStringLiteral("a\nb"), QStringLiteral("a\rb")}) {
        QVERIFY(!list.Server_SetName(*one, bad));
        QVERIFY(!list.Server_SetInitialPath(*one, bad));
        QVERIFY(!list.Server_AddToList(NewAccount(bad)));
        auto edited = std::make_shared<FTP_Server>(one.get());
        edited->UniqueID = one->UniqueID;
        edited->Password = bad;
        QVERIFY(!list.Server_Update(edited));
    }
    // Folders are stored encoded, so only a TAB (their separator) breaks them.
    QVERIFY(!list.Server_Change(*one, [](FTP_Server& a) { a.Paths = QStringList {"/a\tb"}; }));
    // A refused change leaves the record as it was.
    QVERIFY(one->Paths.isEmpty());
    // The identity cannot be changed through an edit.
    QVERIFY(!list.Server_Change(*one, [](FTP_Server& a) {
        a.UniqueID = "other";
        a.Name = "Renamed";
        a.LastModified->Year = 1999;
    }));
    // None of the three identity fields moved, not even the date set inside the refused edit.
    QCOMPARE(one->UniqueID, QStringLiteral("ID-One"));
    QCOMPARE(one->Name, QStringLiteral("One"));
    QCOMPARE(one->LastModified->Year, 2024);

    QCOMPARE(list.Count(), 1);
    // None of the refused changes wrote to the file.
    QCOMPARE(ReadAll(AccountsPath()), before);
}

void tst_AccountList::sortingSavesOnlyAChangedOrder()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("b") + AccountLine("a") + AccountLine("c")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    QSignalSpy reordered(&list, &AccountList::ListReordered);

    // The list is already in name order after loading, so an ascending sort returns false, emits
    // no signal and writes nothing. The file keeps b, a, c.
    QVERIFY(!list.Server_SortList(0, 1));
    QCOMPARE(reordered.count(), 0);
    QCOMPARE(FileNames(), (QStringList {"b", "a", "c"}));

    // Descending changes the order, so the sort signals once and saves.
    QVERIFY(list.Server_SortList(0, -1));
    QCOMPARE(reordered.count(), 1);
    QCOMPARE(AccountNames(list.Servers()), (QStringList {"c", "b", "a"}));
    QCOMPARE(FileNames(), (QStringList {"c", "b", "a"}));
}

void tst_AccountList::unreadableFileIsNeverReplaced()
{
    const QByteArray file = AccountLine("Precious");
    QVERIFY(WriteAll(AccountsPath(), file));
    AccountList& list = App().Accounts();
    {
        // Drops the capabilities that bypass file modes for this scope only, so mode 0000 also
        // stops root; the test is skipped if the file can still be read.
        FilePermissionsApply permissions;
        QVERIFY(QFile::setPermissions(AccountsPath(), QFileDevice::Permissions()));
        if (QFile(AccountsPath()).open(QIODevice::ReadOnly))
            QSKIP("this process can read a file of mode 0000");
        list.Server_LoadList();
    }
    // Gives the owner read and write back so the file can be compared below.
    QFile::setPermissions(AccountsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(list.Count(), 0);
    // The account added in this run stays in the list, but the file is not replaced by it.
    QVERIFY(list.Server_AddToList(NewAccount("New")));
    // A load that failed blocks saving, so the file keeps only Precious.
    QVERIFY(!list.Server_SaveList());
    QCOMPARE(ReadAll(AccountsPath()), file);
}

void tst_AccountList::missingSettingsFolder()
{
    // With no settings folder, loading and saving both fail, and each logs a Nil Object Exception
    // line.
    App().Folder_Prefs.clear();
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    QVERIFY(!list.Status_LoadingList);
    QCOMPARE(list.Count(), 0);
    QVERIFY(list.Server_AddToList(NewAccount("New")));
    QVERIFY(!list.Server_SaveList());

    QString log;
    const QDir dir(App().Folder_ErrorLogs);
    for (const QString& name : dir.entryList(QDir::Files))
        log += QString::fromUtf8(ReadAll(dir.filePath(name)));
    QVERIFY2(log.contains(" [Dlg_Main] Server_LoadList (method) - Nil Object Exception\n"), qPrintable(log));
    QVERIFY2(log.contains(" [Dlg_Main] Server_SaveList (method) - Nil Object Exception\n"), qPrintable(log));
}

void tst_AccountList::failedSaveKeepsTheOldFile()
{
    const QByteArray file = AccountLine("Kept");
    QVERIFY(WriteAll(AccountsPath(), file));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    const QString folder = App().Folder_Prefs;
    // The folder's mode is kept so it can be put back after the save fails.
    const QFileDevice::Permissions mode = QFileInfo(folder).permissions();
    {
        FilePermissionsApply permissions;
        // Read and execute only: the folder cannot take new files, so the save fails.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(list.Server_AddToList(NewAccount("Lost for now")));
        QVERIFY(!list.Server_SaveList());
        QFile::setPermissions(folder, mode);
    }
    QCOMPARE(ReadAll(AccountsPath()), file);
    // The change stays in the list, and the next save that can write brings it to the file.
    QVERIFY(list.Server_SetName(*list.At(0), "Kept too"));
    QCOMPARE(FileNames(), (QStringList {"Kept too", "Lost for now"}));
}

void tst_AccountList::duplicateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    const QString copy = QStringLiteral(" Copy");
    QTest::newRow("first copy") << "Work" << QStringList {"Work"} << copy << "Work Copy";
    QTest::newRow("second copy") << "Work" << QStringList {"Work", "Work Copy"} << copy << "Work Copy 1";
    // "Work Copy" is read as "Work" plus the suffix, so its copy is numbered like a second copy of
    // Work.
    QTest::newRow("copy of a copy") << "Work Copy" << QStringList {"Work", "Work Copy"} << copy << "Work Copy 1";
    QTest::newRow("copy of a copy, 1 taken") << "Work Copy" << QStringList {"Work Copy", "Work Copy 1"} << copy
                                             << "Work Copy 2";
    // The base is "Work", and "Work Copy" is free, so it is used before any number.
    QTest::newRow("numbered copy tries the plain copy first") << "Work Copy 3" << QStringList {"Work", "Work Copy 3"}
                                                              << copy << "Work Copy";
    // "Work Copy" is taken, so counting goes on from 3, giving 4.
    QTest::newRow("numbered copy goes on from its number")
        << "Work Copy 3" << QStringList {"Work Copy", "Work Copy 3"} << copy << "Work Copy 4";
    QTest::newRow("letter case ignored") << "Work" << QStringList {"Work", "work copy"} << copy << "Work Copy 1";
    // The base is cut to "Work" before the suffix is added.
    QTest::newRow("trailing blanks dropped") << "Work  " << QStringList {"Work  "} << copy << "Work Copy";
    // "A Copy", "A Copy 1" and "A Copy 2" are taken but listed out of order, so one pass over the
    // list is not enough to reach 3.
    QTest::newRow("later rows start a new pass")
        << "A" << QStringList {"A Copy 2", "A Copy 1", "A", "A Copy"} << copy << "A Copy 3";
    // "3b" is not a number, so the whole name is the base.
    QTest::newRow("not a number") << "Work Copy 3b" << QStringList {"Work Copy 3b"} << copy << "Work Copy 3b Copy";
    // With the suffix " - Copy", "Work - Copy 2" is taken whole as the base, while "Work - Copy"
    // in the next row gives "Work - Copy 1".
    QTest::newRow("Russian suffix numbers a copy once more")
        << "Work - Copy 2" << QStringList {"Work - Copy 2"} << " - Copy" << "Work - Copy 2 - Copy";
    QTest::newRow("Russian suffix") << "Work - Copy" << QStringList {"Work - Copy"} << " - Copy" << "Work - Copy 1";
}

void tst_AccountList::duplicateNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, others);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    // A static function, so no list has to be loaded.
    QCOMPARE(AccountList::Server_DuplicateName(name, others, suffix), expected);
}

void tst_AccountList::duplicateCopiesEverythingButNameAndID()
{
    QVERIFY(WriteAll(AccountsPath(), AccountLine("Work", "/www", "2023-03-04 05:06:07")));
    AccountList& list = App().Accounts();
    list.Server_LoadList();
    const FTP_ServerPtr source = list.At(0);
    // The folders are set only in memory before the copy, so the copy must take them from the
    // record.
    source->Paths = QStringList {"/a", "/b"};
    const FTP_ServerPtr copy = list.Server_Duplicate(*source);
    QVERIFY(copy);
    QCOMPARE(copy->Name, QStringLiteral("Work Copy"));
    QVERIFY(!copy->UniqueID.isEmpty());
    QVERIFY(copy->UniqueID != source->UniqueID);
    QCOMPARE(copy->Paths, source->Paths);
    QCOMPARE(copy->InitialPath, QStringLiteral("/www"));
    QCOMPARE(copy->LastModified->SQLDateTime(), QStringLiteral("2023-03-04 05:06:07"));
    // Same date value, but a separate object, so changing the copy's date leaves the source's
    // alone.
    QVERIFY(copy->LastModified != source->LastModified);
    QCOMPARE(list.At(1), copy);
}

QTEST_GUILESS_MAIN(tst_AccountList)
#include "tst_AccountList.moc"
