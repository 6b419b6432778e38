/*
 * Tests ServerListModel and ServerListDelegate over one shared AccountList. Each test loads an
 * accounts file through Load and builds one or more models over App().Accounts(), usually with
 * QAbstractItemModelTester watching them. It then changes the list or a model and reads the result
 * back from every model and from the saved file. The delegate checks cover its static helpers
 * (segment counts, stop-button looks, hit zones) and then the pixels of a real QTreeView. init
 * resets the accounts home with kNow, which the day words below are measured against, and cleanup
 * clears the time source again.
 */
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"

#include "app/AccountsFile.h"
#include "app/AccountsFixture.h"
#include "ftp/cTransferProgressData.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

using namespace quobra;
using namespace quobra::test;

namespace {

// Reference time for the day words: a connection at 07:05 on 2024-05-17 reads "Today, ...", and
// one at 18:00 on 2024-05-16 reads "Yesterday, ...".
const Date kNow(2024, 5, 17, 8, 30, 12);

// Loads the shared list from a file of these lines.
AccountList& Load(const QByteArray& content)
{
    // Writes first and reloads second, so the list holds exactly these bytes. A failed write
    // aborts the run with qFatal rather than letting later checks read a stale file.
    if (!WriteAll(App().GetFolderItem_Accounts(), content))
        qFatal("cannot write the accounts file");
    // Hands back the object App().Accounts() returns, which every model in a test is built on, so
    // a change made through one is seen by all.
    App().Accounts().Server_LoadList();
    return App().Accounts();
}

// Display text of one column from top to bottom, so a row order can be compared as a QStringList.
QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

// Tests keep this shared_ptr, change its progress later and compare its identity with what the
// model hands back.
std::shared_ptr<cTransferProgressData> Record(const QString& status, qint64 progress)
{
    auto record = std::make_shared<cTransferProgressData>();
    record->SetStatusString(status);
    record->SetProgress(progress);
    return record;
}

} // namespace

class tst_ServerListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { SetNowSource({}); }

    void rowsShowTheSharedList();
    void twoModelsSeeEveryChangeAtOnce();
    void sortingReordersEveryWindowAndKeepsTheSelection();
    void renameThroughTheModel();
    void progressBelongsToOneWindowAndOneAccount();
    void lastConnectionText_data();
    void lastConnectionText();
    void progressSegments_data();
    void progressSegments();
    void stopButtonLook();
    void zones();
    void paintedRows();
};

void tst_ServerListModel::init()
{
    ResetAccountsHome(kNow);
}

void tst_ServerListModel::rowsShowTheSharedList()
{
    // The file lists Web before Archive, yet the rows come out Archive, Web. Web connected at
    // 07:05 on kNow's day, so its last column starts with "Today, ".
    AccountList& list = Load(AccountLine("Web", "  ", "2024-05-17 07:05:00") + AccountLine("Archive", "/pub/old/", "2024-05-12 22:10:00"));
    ServerListModel model(list);
    // QtTest mode turns any inconsistency the tester finds in the model's signals or indexes into
    // a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Server"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Initial Path"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Last Connection"));

    QCOMPARE(Column(model, 0), (QStringList {"Archive", "Web"}));
    // A blank initial folder shows "None" but stays stored as it is.
    QCOMPARE(Column(model, 1), (QStringList {"/pub/old/", "None"}));
    QCOMPARE(model.Account(1)->InitialPath, QStringLiteral("  "));
    QVERIFY(Column(model, 2)[1].startsWith("Today, "));

    // Rows are tagged by their account.
    QCOMPARE(model.Account(0), list.At(0));
    // Every column carries the account in AccountRole, so any cell of a row can be asked for its
    // record; here it is column 2 of row 1.
    QCOMPARE(model.index(1, 2).data(ServerListModel::AccountRole).value<FTP_ServerPtr>(), list.At(1));
    // Loaded lines carry IDs of the form ID-<name>, as ID-Web shows.
    QCOMPARE(model.index(1, 0).data(ServerListModel::UniqueIDRole).toString(), QStringLiteral("ID-Web"));
    QCOMPARE(model.RowOf(*list.At(1)), 1);
    FTP_Server other;
    other.UniqueID = "id-archive";
    // IndexOf matches on the ID alone and ignores letter case: a separate record holding
    // "id-archive" finds row 0, and the second argument picks the column.
    QCOMPARE(model.IndexOf(other, 2), model.index(0, 2));
    other.UniqueID = "gone";
    // An unknown ID gives an invalid index, and a row past the end (2 of 2 rows) gives a null
    // account.
    QVERIFY(!model.IndexOf(other).isValid());
    QVERIFY(!model.Account(2));

    // Only the name can be edited in place.
    QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(!model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));
}

void tst_ServerListModel::twoModelsSeeEveryChangeAtOnce()
{
    // Both lines share a date, and the rows still come out A, B by name even though the file lists
    // B first.
    AccountList& list = Load(AccountLine("B", "/b", "2024-01-01 00:00:00") + AccountLine("A", "/a", "2024-01-01 00:00:00"));
    ServerListModel first(list);
    ServerListModel second(list);
    QAbstractItemModelTester firstTester(&first, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester secondTester(&second, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both models must show these names in this order, and each row of the second model must point
    // at the very record the list holds at that position.
    auto same = [&](const QStringList& names) {
        QCOMPARE(Column(first, 0), names);
        QCOMPARE(Column(second, 0), names);
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(second.Account(row), list.At(row));
    };

    // Added in one window: the other shows it at once.
    auto account = std::make_shared<FTP_Server>("C", "c.example.com", 21, QString(), "/c", true, "u", "p", 0, 0,
                                                QString(), std::make_shared<Date>(kNow), false, false, 0,
                                                FTP_Server::CreateUniqueID());
    // The list adds the account itself and no model is told, so both models must follow the list's
    // own signals. C lands last in both.
    QVERIFY(list.Server_AddToList(account));
    same({"A", "B", "C"});

    // Edited in one window (a new record, same ID): the other's row is tagged by the new one.
    auto edited = std::make_shared<FTP_Server>(account.get());
    edited->UniqueID = account->UniqueID;
    edited->InitialPath = "/c/www";
    QSignalSpy changed(&second, &QAbstractItemModel::dataChanged);
    // Server_Update swaps in the new record. The row must now hand out the new pointer, and its
    // single dataChanged must run from column 0 to column 2 of row 2 so the whole row repaints.
    QVERIFY(list.Server_Update(edited));
    QCOMPARE(second.Account(2), edited);
    QCOMPARE(second.index(2, 1).data().toString(), QStringLiteral("/c/www"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), second.index(2, 0));
    QCOMPARE(changed[0][1].toModelIndex(), second.index(2, 2));

    // Stamped by one window's session: both show the new date.
    QVERIFY(list.Server_StampLastConnection(*account, Date(2024, 5, 16, 18, 0, 0)));
    QVERIFY(first.index(2, 2).data().toString().startsWith("Yesterday, "));
    QVERIFY(second.index(2, 2).data().toString().startsWith("Yesterday, "));

    // Deleted in one window.
    QVERIFY(list.Server_Delete(*list.At(0)));
    same({"B", "C"});

    // And a save from either window writes what both show.
    QVERIFY(second.setData(second.index(0, 0), "B renamed"));
    same({"B renamed", "C"});
    const AccountsFile::Content file = AccountsFile::Parse(ReadAll(App().GetFolderItem_Accounts()));
    QCOMPARE(file.Accounts.size(), 2);
    QCOMPARE(file.Accounts[0]->Name, QStringLiteral("B renamed"));
    QCOMPARE(file.Accounts[1]->InitialPath, QStringLiteral("/c/www"));
    QCOMPARE(file.Accounts[1]->LastModified->SQLDateTime(), QStringLiteral("2024-05-16 18:00:00"));
}

void tst_ServerListModel::sortingReordersEveryWindowAndKeepsTheSelection()
{
    // Each column sorts differently. By date descending the order is a (01-03), c, b; by path
    // ascending it is /1 b, /2 c, /3 a.
    AccountList& list = Load(AccountLine("a", "/3", "2024-01-03 00:00:00") + AccountLine("b", "/1", "2024-01-01 00:00:00")
                             + AccountLine("c", "/2", "2024-01-02 00:00:00"));
    ServerListModel first(list);
    ServerListModel second(list);
    QAbstractItemModelTester tester(&second, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The selection lives on the second model while the first one sorts. A reset of the second
    // model would lose it, so it must move its persistent indexes instead.
    QItemSelectionModel selection(&second);
    selection.setCurrentIndex(second.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(second.Account(selection.currentIndex())->Name, QStringLiteral("a"));

    // A header click in the first window.
    first.sort(2, Qt::DescendingOrder);
    QCOMPARE(Column(first, 0), (QStringList {"a", "c", "b"}));
    first.sort(1, Qt::AscendingOrder);
    QCOMPARE(Column(first, 0), (QStringList {"b", "c", "a"}));
    QCOMPARE(Column(second, 0), (QStringList {"b", "c", "a"}));
    // The second window's selection stays on its account, now in another row.
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(second.Account(selection.currentIndex())->Name, QStringLiteral("a"));
    QCOMPARE(selection.selectedRows().size(), 1);
    QCOMPARE(selection.selectedRows()[0].row(), 2);
    // The new order is saved.
    QCOMPARE(AccountNames(AccountsFile::Parse(ReadAll(App().GetFolderItem_Accounts())).Accounts),
             (QStringList {"b", "c", "a"}));
}

void tst_ServerListModel::renameThroughTheModel()
{
    AccountList& list = Load(AccountLine("Old", "/", "2024-01-01 00:00:00"));
    ServerListModel model(list);
    // The file's bytes before any refused edit, kept to prove that refusals write nothing.
    const QByteArray before = ReadAll(App().GetFolderItem_Accounts());

    // Only the name column, only the edit role, and only names that fit on a line.
    QVERIFY(!model.setData(model.index(0, 1), "x"));
    QVERIFY(!model.setData(model.index(0, 0), "x", Qt::DisplayRole));
    // The name is the first tab-separated field of its line, so a tab or a line break would break
    // the line; both are refused.
    QVERIFY(!model.setData(model.index(0, 0), "two\tfields"));
    QVERIFY(!model.setData(model.index(0, 0), "two\nlines"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Old"));
    QCOMPARE(ReadAll(App().GetFolderItem_Accounts()), before);

    // Exactly as typed, an empty name included.
    QVERIFY(model.setData(model.index(0, 0), QString()));
    QCOMPARE(list.At(0)->Name, QString());
    // With an empty name, the line begins with the tab that closes the name field, followed by the
    // address.
    QVERIFY(ReadAll(App().GetFolderItem_Accounts()).startsWith("\tftp.example.com\t"));
    QVERIFY(model.setData(model.index(0, 0), " New "));
    QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(), QStringLiteral(" New "));
}

void tst_ServerListModel::progressBelongsToOneWindowAndOneAccount()
{
    AccountList& list = Load(AccountLine("A", "/a", "2024-01-01 00:00:00") + AccountLine("B", "/b", "2024-01-01 00:00:00"));
    ServerListModel uploading(list);
    ServerListModel other(list);
    // Progress is held per model: only the uploading model gets a record, and only its signals are
    // counted.
    QSignalSpy repaint(&uploading, &QAbstractItemModel::dataChanged);

    const auto record = Record("Connecting to server...", 0);
    // Stored under a lower-case ID and found under upper case, so IDs match without regard to
    // case. Setting the record repaints row 1 (B) once.
    uploading.SetProgress("id-b", record);
    QCOMPARE(uploading.Progress(1), record);
    QCOMPARE(uploading.Progress("ID-B"), record);
    QVERIFY(!uploading.Progress(0));
    QVERIFY(!other.Progress(1));
    QCOMPARE(repaint.count(), 1);
    QCOMPARE(repaint[0][0].toModelIndex().row(), 1);

    record->SetProgress(40);
    // Changing the record in place emits nothing, since the count is still 1 before this call.
    // RefreshProgress is what adds the second dataChanged.
    uploading.RefreshProgress("ID-B");
    QCOMPARE(repaint.count(), 2);

    // The record follows its account when the rows move, and an edit of the account keeps it.
    QVERIFY(list.Server_SortList(0, -1));
    QCOMPARE(uploading.Progress(0), record);
    // A copy with the same ID replaces B's record in the list, and the progress, set by ID,
    // survives the swap.
    auto edited = std::make_shared<FTP_Server>(list.At(0).get());
    edited->UniqueID = list.At(0)->UniqueID;
    QVERIFY(list.Server_Update(edited));
    QCOMPARE(uploading.Progress(0), record);

    // The end of the upload removes it.
    uploading.RemoveProgress("ID-B");
    QVERIFY(!uploading.Progress(0));

    // A record whose account is deleted goes with it.
    uploading.SetProgress("ID-A", Record("x", 1));
    // After the sort A is row 1, and deleting it must drop A's record as well.
    QVERIFY(list.Server_Delete(*list.At(1)));
    QVERIFY(!uploading.Progress("ID-A"));
}

void tst_ServerListModel::lastConnectionText_data()
{
    // Each row gives a connection time and the day word expected before the time. An empty word
    // means the date itself must be shown.
    QTest::addColumn<Date>("when");
    QTest::addColumn<QString>("word");

    // "Now" is 2024-03-01 10:00:00, right after a leap day.
    QTest::newRow("today") << Date(2024, 3, 1, 7, 5, 0) << "Today";
    QTest::newRow("today, later than now") << Date(2024, 3, 1, 23, 0, 0) << "Today";
    // Now is 1 March 2024, so the day before is 29 February: the count must step back across the
    // month end and the leap day.
    QTest::newRow("yesterday across the month") << Date(2024, 2, 29, 23, 59, 59) << "Yesterday";
    QTest::newRow("two days ago") << Date(2024, 2, 28, 0, 0, 0) << "Two Days ago";
    QTest::newRow("three days ago") << Date(2024, 2, 27, 12, 0, 0) << "Three Days ago";
    QTest::newRow("four days ago") << Date(2024, 2, 26, 12, 0, 0) << QString();
    // A date after today, or the same calendar day a year back, must not be taken for one of the
    // day words.
    QTest::newRow("tomorrow") << Date(2024, 3, 2, 12, 0, 0) << QString();
    QTest::newRow("same day a year before") << Date(2023, 3, 1, 12, 0, 0) << QString();
}

void tst_ServerListModel::lastConnectionText()
{
    QFETCH(Date, when);
    QFETCH(QString, word);
    // Now is passed in explicitly, so this check depends neither on kNow nor on the clock.
    const QString text = ServerListModel::Server_LastConnectionText(when, Date(2024, 3, 1, 10, 0, 0));
    // The expected tail uses the system locale's short time format, so the test holds under any
    // locale.
    const QString time = QLocale::system().toString(QTime(when.Hour, when.Minute, when.Second), QLocale::ShortFormat);
    QVERIFY2(text.endsWith(", " + time), qPrintable(text));
    // Removes the time and the two characters of ", ", leaving only the day part.
    const QString day = text.chopped(time.size() + 2);
    if (!word.isEmpty()) {
        QCOMPARE(day, word);
        return;
    }
    // Another day: the date itself, with its year and day.
    for (const QString& w : {"Today", "Yesterday", "Two Days ago", "Three Days ago"})
        QVERIFY2(!day.contains(w), qPrintable(day));
    // The year and the day number must appear somewhere, in whatever order the locale puts them.
    QVERIFY2(day.contains(QString::number(when.Year)), qPrintable(day));
    QVERIFY2(day.contains(QString::number(when.Day)), qPrintable(day));
}

void tst_ServerListModel::progressSegments_data()
{
    // Each row gives a cell width, a percentage, the expected segment count and how many segments
    // are filled. The filled counts equal count × progress / 100 rounded down: 37 % of 20 is 7.4,
    // giving 7; 99 % gives 19.8, so 19; 25 % of 8 is exactly 2.
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("filled");

    QTest::newRow("150 wide, 37 %") << 150 << 37LL << 20 << 7;
    QTest::newRow("0 %") << 150 << 0LL << 20 << 0;
    QTest::newRow("99 %") << 150 << 99LL << 20 << 19;
    QTest::newRow("100 %") << 150 << 100LL << 20 << 20;
    // Widths from 130 to 150 all give 20 segments, 80 gives 10, 70 gives 8, 35 gives 1 and 34
    // gives none, so 34/35 is the edge of the first segment.
    QTest::newRow("135 wide still 20") << 135 << 50LL << 20 << 10;
    QTest::newRow("134 wide gives 20 too") << 134 << 50LL << 20 << 10;
    QTest::newRow("130 wide, 20 segments") << 130 << 5LL << 20 << 1;
    QTest::newRow("80 wide, 10 segments") << 80 << 35LL << 10 << 3;
    QTest::newRow("70 wide, 8 segments, fractions") << 70 << 25LL << 8 << 2;
    QTest::newRow("35 wide, one") << 35 << 100LL << 1 << 1;
    QTest::newRow("34 wide, none") << 34 << 100LL << 0 << 0;
    QTest::newRow("narrower than 30") << 10 << 100LL << 0 << 0;
}

void tst_ServerListModel::progressSegments()
{
    QFETCH(int, width);
    QFETCH(qint64, progress);
    QFETCH(int, count);
    QFETCH(int, filled);
    QCOMPARE(ServerListDelegate::SegmentCount(width), count);
    int actual = 0;
    // Segments are numbered from 1 here, so the loop runs from 1 to count inclusive.
    for (int i = 1; i <= count; ++i)
        actual += ServerListDelegate::SegmentFilled(i, count, progress) ? 1 : 0;
    QCOMPARE(actual, filled);
}

void tst_ServerListModel::stopButtonLook()
{
    using Look = ServerListDelegate::StopButtonLook;
    // A default state points at no account, so it draws normal.
    ServerRowStopButton state;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Normal);
    // Stored lower case and asked for upper case, so the account match ignores letter case; any
    // other account stays normal.
    state.Status_Upload_AbortBtnAccount = "a";
    state.Status_Upload_AbortBtnRolledOver = true;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Rollover);
    QCOMPARE(ServerListDelegate::LookOf(state, "B"), Look::Normal);
    // Pressed only while the press that began on it is held and the pointer is over it.
    state.Status_Upload_AbortBtnDepressed = true;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Rollover);
    state.Status_Upload_AbortBtnMouseDown = true;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Pressed);
    QCOMPARE(ServerListDelegate::LookOf(state, "B"), Look::Normal);
    // Dropping Depressed while the mouse is still down falls back to rollover, and clearing
    // RolledOver then gives normal.
    state.Status_Upload_AbortBtnDepressed = false;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Rollover);
    state.Status_Upload_AbortBtnRolledOver = false;
    QCOMPARE(ServerListDelegate::LookOf(state, "A"), Look::Normal);
    // With no account stored, even a request for an empty ID gets normal.
    state.Status_Upload_AbortBtnAccount.clear();
    state.Status_Upload_AbortBtnRolledOver = true;
    QCOMPARE(ServerListDelegate::LookOf(state, QString()), Look::Normal);
}

void tst_ServerListModel::zones()
{
    // The stop button is 12 wide: its zone is the last 17 pixels of a list 560 wide.
    QCOMPARE(ServerListDelegate::StopButtonZoneStart(560), 543);
    // The path pop-up zone exists only in column 1, and the cases pin its edges: x 14 is in and 15
    // out, y 20 is in and 21 out when the last argument is 20.
    QVERIFY(ServerListDelegate::InPathPopUpZone(1, 0, 0, 20));
    QVERIFY(ServerListDelegate::InPathPopUpZone(1, 14, 20, 20));
    QVERIFY(!ServerListDelegate::InPathPopUpZone(1, 15, 5, 20));
    QVERIFY(!ServerListDelegate::InPathPopUpZone(1, 5, 21, 20));
    QVERIFY(!ServerListDelegate::InPathPopUpZone(0, 5, 5, 20));
    QVERIFY(!ServerListDelegate::InPathPopUpZone(2, 5, 5, 20));
}

void tst_ServerListModel::paintedRows()
{
    // Four rows sorted by name; Mirror (row 2) and Photos (row 3) get uploads below, and Home NAS
    // has an empty initial path.
    AccountList& list = Load(AccountLine("Company web site", "/var/www/html/", "2024-05-17 07:05:00")
                             + AccountLine("Home NAS", "", "2024-05-16 21:40:00")
                             + AccountLine("Mirror", "/pub/incoming/", "2024-05-10 09:00:00")
                             + AccountLine("Photos", "/photos/2024/", "2024-05-15 12:00:00"));
    ServerListModel model(list);
    auto* delegate = new ServerListDelegate;
    QTreeView view;
    // Parented to the view, so it is destroyed together with it.
    delegate->setParent(&view);
    view.setModel(&model);
    view.setItemDelegate(delegate);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    // Sections of 180 and 230 plus the stretched last one come to 560, leaving 150 for column 2;
    // the offsets below assume that width.
    view.header()->resizeSection(0, 180);
    view.header()->resizeSection(1, 230);
    view.header()->setStretchLastSection(true);
    view.resize(562, 130);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.header()->sectionSize(2), 150);

    // Rows: 0 plain, 1 selected, 2 uploading at 37 % with the pointer on its stop button,
    // 3 uploading, nearly done.
    view.setCurrentIndex(model.index(1, 0));
    // IDs are ID-<name>, so these records belong to rows 2 and 3.
    model.SetProgress("ID-Mirror", Record("Uploading 'holiday-video-final-cut-2024.mp4' (1.2 MB/s)", 37));
    model.SetProgress("ID-Photos", Record("Connecting to server...", 96));
    delegate->StopButton.Status_Upload_AbortBtnAccount = "ID-Mirror";
    delegate->StopButton.Status_Upload_AbortBtnRolledOver = true;

    const QString dir = QStringLiteral(QUOBRA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // The saved image is for looking at; the checks read the viewport's own grab, whose
    // coordinates match visualRect.
    QVERIFY(view.grab().save(dir + "/server-list-rows.png"));
    const QImage image = view.viewport()->grab().toImage();

    auto rect = [&](int row, int column) { return view.visualRect(model.index(row, column)); };
    // Colour at an offset from a cell's top-left corner in the viewport image.
    auto pixel = [&](int row, int column, int x, int y) {
        const QRect r = rect(row, column);
        return image.pixelColor(r.left() + x, r.top() + y);
    };
    // Rows are 20 high, which the y offsets below rely on.
    QCOMPARE(rect(0, 0).height(), 20);

    // Backgrounds: even rows light grey, odd rows white, the selected row blue.
    QCOMPARE(pixel(0, 2, 148, 1), QColor(0xF5, 0xF5, 0xF5));
    QCOMPARE(pixel(1, 2, 148, 1), QColor(0x2E, 0x8A, 0xF7));
    QCOMPARE(pixel(1, 0, 178, 18), QColor(0x2E, 0x8A, 0xF7));
    QCOMPARE(pixel(3, 1, 228, 1), QColor(0xFF, 0xFF, 0xFF));

    // Text: black on a plain row, white on the selected one.
    auto darkest = [&](int row, int column, int width) {
        const QRect r = rect(row, column);
        int lightness = 255;
        int whitest = 0;
        for (int x = r.left(); x < r.left() + width; ++x) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                lightness = std::min(lightness, c.lightness());
                whitest = std::max(whitest, c.red());
            }
        }
        return std::pair {lightness, whitest};
    };
    QVERIFY(darkest(0, 0, 170).first < 60);
    QVERIFY(darkest(1, 0, 170).second > 0xF0);
    QVERIFY(darkest(1, 2, 140).second > 0xF0); // "Yesterday, ..." in white

    // The upload look: 20 segments of 4 x 10, 7 of them filled at 37 %.
    const int top = 5;
    for (int i = 1; i <= 20; ++i) {
        const QColor expected = i <= 7 ? QColor(0x7C, 0xB4, 0xD7) : QColor(0xBA, 0xBA, 0xBA);
        QCOMPARE(pixel(2, 2, 5 * (i - 1) + 2, top + 5), expected);
        QCOMPARE(pixel(2, 2, 5 * (i - 1) + 4, top + 5), QColor(0xF5, 0xF5, 0xF5)); // the gap
    }
    // 96 % of 20 is 19.2, so segment 19 (x 92) is filled and segment 20 (x 97) is not.
    QCOMPARE(pixel(3, 2, 5 * 18 + 2, top + 5), QColor(0x7C, 0xB4, 0xD7)); // 96 %: 19 of 20
    QCOMPARE(pixel(3, 2, 5 * 19 + 2, top + 5), QColor(0xBA, 0xBA, 0xBA));
    // Stop buttons (12 wide, 5 from the right edge): rolled over on row 2, normal on row 3.
    QCOMPARE(pixel(2, 2, 150 - 17 + 2, 4 + 6), QColor(0x73, 0x73, 0x73));
    QCOMPARE(pixel(3, 2, 150 - 17 + 2, 4 + 6), QColor(0x9A, 0x9A, 0x9A));
    // The uploading row shows no last-connection text and no initial path: nothing dark
    // between the bar and the button, nor under the initial path's place.
    for (int x = 101; x < 150 - 17; ++x)
        QCOMPARE(pixel(2, 2, x, 10), QColor(0xF5, 0xF5, 0xF5));
    for (int x = 20; x < 38; ++x)
        QCOMPARE(pixel(2, 1, x, 10), QColor(0xF5, 0xF5, 0xF5));

    // The same upload on the selected row: white filled segments.
    view.setCurrentIndex(model.index(2, 0));
    // Reset first so the earlier rollover does not mix in; mouse down together with depressed
    // gives the pressed look, as stopButtonLook checks.
    delegate->StopButton = ServerRowStopButton();
    delegate->StopButton.Status_Upload_AbortBtnAccount = "ID-Mirror";
    delegate->StopButton.Status_Upload_AbortBtnMouseDown = true;
    delegate->StopButton.Status_Upload_AbortBtnDepressed = true;
    // The stop-button state was changed directly on the delegate, so the viewport is asked to
    // repaint before the grab.
    view.viewport()->update();
    QVERIFY(view.grab().save(dir + "/server-list-rows-selected-upload.png"));
    const QImage selected = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model.index(2, 2));
    QCOMPARE(selected.pixelColor(cell.left() + 2, cell.top() + 10), QColor(Qt::white));
    // x 37 lies in segment 8, the first empty one at 37 %. On the selected row filled segments
    // turn white, while empty ones keep their colour.
    QCOMPARE(selected.pixelColor(cell.left() + 5 * 7 + 2, cell.top() + 10), QColor(0xBA, 0xBA, 0xBA));
    QCOMPARE(selected.pixelColor(cell.left() + 150 - 17 + 2, cell.top() + 10), QColor(0x4A, 0x4A, 0x4A));
    QCOMPARE(selected.pixelColor(cell.left() + 148, cell.top() + 1), QColor(0x2E, 0x8A, 0xF7));
}

QTEST_MAIN(tst_ServerListModel)
#include "tst_ServerListModel.moc"
