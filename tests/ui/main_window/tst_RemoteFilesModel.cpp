/*
 * Tests how RemoteFilesModel turns FTP directory entries into list rows: cell text, icons, which
 * names are hidden, insert signals, comparison and stable sorting with the parent row kept first,
 * selection kept across a sort, lookup by entry, name editing, counting and date wording. Each
 * test builds entries from compact Entry values through Item and Items, appends them, and reads
 * cells back through the Cell and Names helpers. initTestCase pins the locale and the clock so
 * expected texts are fixed, and cleanupTestCase hands SetNowSource an empty function again.
 * datesAreWordedFromTheListingsStart moves the clock and puts it back to the pinned time before it
 * returns.
 */
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/RemoteFilesModel.h"

#include "FileListCells.h"
#include "platform/Clock.h"
#include "ui/artwork/ArtworkFiles.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace quobra;
using quobra::test::Cell;
using quobra::test::Names;

namespace {

// Held as quint64, so products such as 2048 * kMiB (2^31 bytes) are worked out in 64 bits and pass
// the 32-bit range as the size cases need.
constexpr quint64 kMiB = 1024 * 1024;

// Compact description of one listing line; the defaults give a plain file of 0 bytes dated on the
// pinned day, two hours before the pinned now.
struct Entry
{
    QString name;
    char kind = 'f'; // 'f' file, 'd' folder, 'l' link, 'b' folder and link
    quint64 size = 0;
    Date date = Date(2024, 3, 1, 10, 15, 0);
};

// Builds a new entry from an Entry; kind 'b' sets both Folder and Linked, which lets tests check
// that the folder flag wins.
FTP_DirectoryItemPtr Item(const Entry& e)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = e.name;
    item->Folder = e.kind == 'd' || e.kind == 'b';
    item->Linked = e.kind == 'l' || e.kind == 'b';
    item->Size = e.size;
    item->ModificationDate = e.date;
    return item;
}

// Returns one new shared entry per Entry, in the order given, so arrival order is known in every
// test.
std::vector<FTP_DirectoryItemPtr> Items(std::initializer_list<Entry> entries)
{
    std::vector<FTP_DirectoryItemPtr> items;
    for (const Entry& e : entries)
        items.push_back(Item(e));
    return items;
}

} // namespace

// Lets Entry be a QTest data column, as compare_data needs.
Q_DECLARE_METATYPE(Entry)

class tst_RemoteFilesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { SetNowSource({}); }
    void rows_data();
    void rows();
    void visibility_data();
    void visibility();
    void listingIsOneInsertBlockInArrivalOrder();
    void compare_data();
    void compare();
    void sortKeepsParentFirstAndEqualRowsInOrder_data();
    void sortKeepsParentFirstAndEqualRowsInOrder();
    void sortAgreesWithTheComparison();
    void sortKeepsSelectionOnItsEntries();
    void rowsAreFoundByTheirEntry();
    void listingRowsGiveTheirWholeEntry();
    void foldersAreTheEntriesFolderFlag();
    void nameEditIsReportedAndKept();
    void countLeavesOutTheParentRow();
    void datesAreWordedFromTheListingsStart();
};

void tst_RemoteFilesModel::initTestCase()
{
    // US English fixes number and time formatting, so expected texts such as "1.43 MB" and "11:30
    // PM" hold on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Pinned now is 2024-03-01 12:00, so an entry dated 2024-02-29 words as "Yesterday" and the
    // default Entry date as today.
    SetNowSource([] { return Date(2024, 3, 1, 12, 0, 0); });
}

void tst_RemoteFilesModel::rows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<char>("kind");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QString>("nameCell");
    QTest::addColumn<QString>("sizeCell");
    QTest::addColumn<QString>("kindCell");

    // 1500000 bytes / 1048576 = 1.4305, shown as "1.43 MB", so the size text uses binary
    // megabytes.
    QTest::newRow("file") << "report.pdf" << 'f' << quint64(1500000) << "report.pdf" << "1.43 MB" << "File";
    QTest::newRow("empty file") << "empty" << 'f' << quint64(0) << "empty" << "0 Bytes" << "File";
    // A file name keeps its outer blanks in the cell, while the folder and alias rows below show
    // it trimmed.
    QTest::newRow("file keeps its blanks") << " a.txt " << 'f' << quint64(1) << " a.txt " << "1 Bytes" << "File";
    QTest::newRow("folder trimmed") << " docs " << 'd' << quint64(4096) << "docs" << "--" << "Folder";
    QTest::newRow("alias trimmed") << "\twww " << 'l' << quint64(11) << "www" << "--" << "Alias";
    // An entry that is both folder and link is worded as a folder.
    QTest::newRow("folder and link is a folder") << "both" << 'b' << quint64(7) << "both" << "--" << "Folder";
}

void tst_RemoteFilesModel::rows()
{
    QFETCH(QString, name);
    QFETCH(char, kind);
    QFETCH(quint64, size);
    RemoteFilesModel model;
    // A leap-day date one day before the pinned now, at 23:30, gives the "Yesterday, 11:30 PM"
    // cell checked below.
    const FTP_DirectoryItemPtr item = Item({name, kind, size, Date(2024, 2, 29, 23, 30)});
    QCOMPARE(model.AppendItems({item}), 1);

    QTEST(Cell(model, 0, kFileColumnName), "nameCell");
    QTEST(Cell(model, 0, kFileColumnSize), "sizeCell");
    QTEST(Cell(model, 0, kFileColumnKind), "kindCell");
    QCOMPARE(Cell(model, 0, kFileColumnDate), "Yesterday, 11:30 PM");
    // The row keeps the entry itself, with its true name.
    QCOMPARE(model.ItemAt(0).get(), item.get());
    // The entry's own name stays untrimmed even where the cell trims it.
    QCOMPARE(model.ItemAt(0)->Name, name);

    // File icons are chosen by name, pure links get the alias icon, and kinds 'd' and 'b' get the
    // folder icon; comparing cacheKey needs the model to return the same icon ArtworkFiles gives.
    const QIcon expected = kind == 'f' ? ArtworkFiles::File(name) : (kind == 'l' ? ArtworkFiles::Alias() : ArtworkFiles::Folder());
    QCOMPARE(model.data(model.index(0, kFileColumnName), Qt::DecorationRole).value<QIcon>().cacheKey(), expected.cacheKey());
    // Only the name column carries an icon.
    QVERIFY(model.data(model.index(0, kFileColumnSize), Qt::DecorationRole).isNull());
    // The mask drops the vertical bits, so only the right alignment of the size column is checked.
    QCOMPARE(model.data(model.index(0, kFileColumnSize), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
             int(Qt::AlignRight));
}

void tst_RemoteFilesModel::visibility_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("showInvisible");
    QTest::addColumn<bool>("shown");

    // A leading dot hides a name unless invisible files are shown.
    QTest::newRow(".profile hidden") << ".profile" << false << false;
    QTest::newRow(".profile shown") << ".profile" << true << true;
    QTest::newRow("a.profile") << "a.profile" << false << true;
    // An empty name is never shown, even with invisible files shown.
    QTest::newRow("empty name") << "" << true << false;
    // "../" starts with a dot but stays shown.
    QTest::newRow("parent entry") << "../" << false << true;
    // A blank before the dot means the name does not start with a dot, so it is shown.
    QTest::newRow("blank then dot") << " .x" << false << true;
}

void tst_RemoteFilesModel::visibility()
{
    QFETCH(QString, name);
    QFETCH(bool, showInvisible);
    QFETCH(bool, shown);
    RemoteFilesModel model;
    model.SetShowInvisibleFiles(showInvisible);
    // AppendItems returns how many rows it inserted, so a hidden entry gives 0.
    QCOMPARE(model.AppendItems(Items({{name}})), shown ? 1 : 0);
    QCOMPARE(model.rowCount(), shown ? 1 : 0);
}

void tst_RemoteFilesModel::listingIsOneInsertBlockInArrivalOrder()
{
    RemoteFilesModel model;
    // rowsAboutToBeInserted carries parent, first and last row, read from arguments 1 and 2 below.
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    std::vector<FTP_DirectoryItemPtr> listing;
    for (int i = 0; i < 1000; ++i)
        listing.push_back(Item({QStringLiteral("%1%2").arg(i % 3 == 0 ? "." : "").arg(999 - i)}));
    QCOMPARE(model.AppendItems(listing), 666);
    QCOMPARE(inserts.count(), 1);
    // One insert block covering rows 0 to 665, not one signal per row.
    QCOMPARE(inserts.at(0).at(1).toInt(), 0);
    QCOMPARE(inserts.at(0).at(2).toInt(), 665);
    // Appending does not sort.
    QCOMPARE(Cell(model, 0, kFileColumnName), "998");
    QCOMPARE(Cell(model, 1, kFileColumnName), "997");

    // A second batch goes after the first; nothing shown inserts nothing.
    QCOMPARE(model.AppendItems(Items({{"late"}})), 1);
    // The second batch lands after the 666 rows of the first.
    QCOMPARE(Cell(model, 666, kFileColumnName), "late");
    QCOMPARE(model.AppendItems(Items({{".hidden"}})), 0);
    // The hidden-only batch emitted no insert, so only two signals were counted.
    QCOMPARE(inserts.count(), 2);

    model.Clear();
    QCOMPARE(model.rowCount(), 0);
    // A row past the end gives a null entry rather than failing.
    QCOMPARE(model.ItemAt(0), nullptr);
}

void tst_RemoteFilesModel::compare_data()
{
    QTest::addColumn<Entry>("a");
    QTest::addColumn<Entry>("b");
    QTest::addColumn<int>("column");
    // Expected sign of FileRow_Compare for each order; the comparison mostly keeps its sign when
    // the order flips, because the list itself reverses descending results.
    QTest::addColumn<int>("ascending");
    QTest::addColumn<int>("descending");

    const Date morning(2024, 1, 5, 10, 15, 5);
    // 2^31 bytes against 900 MiB compares as 64-bit sizes, not truncated to 32 bits.
    QTest::newRow("2 GiB after 900 MiB") << Entry {"a", 'f', 2048 * kMiB} << Entry {"b", 'f', 900 * kMiB}
                                         << int(kFileColumnSize) << 1 << 1;
    // Compared by byte count (1025 < 1400), not by the shown size text.
    QTest::newRow("same size text, different bytes") << Entry {"a", 'f', 1025} << Entry {"b", 'f', 1400}
                                                     << int(kFileColumnSize) << -1 << -1;
    // A folder compares by its stored 4096 bytes although its cell shows "--".
    QTest::newRow("folders by stored size") << Entry {"a", 'd', 4096} << Entry {"b", 'f', 100}
                                            << int(kFileColumnSize) << 1 << 1;
    // Dates compare to the minute: 10:15:05 and 10:15:59 are equal, so a stable sort keeps their
    // arrival order.
    QTest::newRow("same minute equal") << Entry {"a", 'f', 0, morning} << Entry {"b", 'f', 0, Date(2024, 1, 5, 10, 15, 59)}
                                       << int(kFileColumnDate) << 0 << 0;
    QTest::newRow("next minute later") << Entry {"a", 'f', 0, Date(2024, 1, 5, 10, 16, 0)} << Entry {"b", 'f', 0, morning}
                                       << int(kFileColumnDate) << 1 << 1;
    QTest::newRow("across the year") << Entry {"a", 'f', 0, Date(2023, 12, 31, 23, 59)} << Entry {"b", 'f', 0, Date(2024, 1, 1, 0, 0)}
                                     << int(kFileColumnDate) << -1 << -1;
    // Names compare without regard to case, so these two tie.
    QTest::newRow("name ignores case") << Entry {"apple.txt"} << Entry {"Apple.txt"} << int(kFileColumnName) << 0 << 0;
    QTest::newRow("name order") << Entry {"b"} << Entry {"A"} << int(kFileColumnName) << 1 << 1;
    // A folder compares by its trimmed name: " z" becomes "z", after "y".
    QTest::newRow("shown name of a folder") << Entry {" z", 'd'} << Entry {"y"} << int(kFileColumnName) << 1 << 1;
    // Kinds order Alias, File, Folder.
    QTest::newRow("Alias before File") << Entry {"x", 'l'} << Entry {"a"} << int(kFileColumnKind) << -1 << -1;
    QTest::newRow("File before Folder") << Entry {"x"} << Entry {"a", 'd'} << int(kFileColumnKind) << -1 << -1;
    QTest::newRow("Folder after Alias") << Entry {"a", 'd'} << Entry {"x", 'l'} << int(kFileColumnKind) << 1 << 1;
    QTest::newRow("same kind equal") << Entry {"a"} << Entry {"b"} << int(kFileColumnKind) << 0 << 0;
    // The list inverts results for a descending column, so the parent row stays first.
    QTest::newRow("parent first by name") << Entry {"../", 'd'} << Entry {"."} << int(kFileColumnName) << -1 << 1;
    // With the parent as the second row the signs reverse: 1 ascending, -1 descending.
    QTest::newRow("parent first by size") << Entry {"a", 'f', 5} << Entry {"../", 'd'} << int(kFileColumnSize) << 1 << -1;
    // Column 4 is past the sortable columns and always compares equal.
    QTest::newRow("other columns") << Entry {"a", 'f', 1} << Entry {"b", 'f', 2} << 4 << 0 << 0;
}

void tst_RemoteFilesModel::compare()
{
    QFETCH(Entry, a);
    QFETCH(Entry, b);
    QFETCH(int, column);
    const FileKindTexts kinds;
    // The true argument lets a "../" entry become the parent row, as the parent cases need.
    const FileRow rowA = RemoteFiles_Row(*Item(a), true);
    const FileRow rowB = RemoteFiles_Row(*Item(b), true);
    QTEST(FileRow_Compare(rowA, rowB, column, Qt::AscendingOrder, kinds), "ascending");
    QTEST(FileRow_Compare(rowA, rowB, column, Qt::DescendingOrder, kinds), "descending");
}

void tst_RemoteFilesModel::sortKeepsParentFirstAndEqualRowsInOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");

    // Arrival order: ../ big Small apple same1 same2 Apple docs link
    QTest::newRow("name ascending") << int(kFileColumnName) << int(Qt::AscendingOrder)
                                    << QStringList {"../", "apple", "Apple", "big", "docs", "link", "same1", "same2", "Small"};
    QTest::newRow("name descending") << int(kFileColumnName) << int(Qt::DescendingOrder)
                                     << QStringList {"../", "Small", "same2", "same1", "link", "docs", "big", "apple", "Apple"};
    QTest::newRow("size ascending") << int(kFileColumnSize) << int(Qt::AscendingOrder)
                                    << QStringList {"../", "docs", "link", "Small", "apple", "same1", "same2", "Apple", "big"};
    QTest::newRow("size descending") << int(kFileColumnSize) << int(Qt::DescendingOrder)
                                     << QStringList {"../", "big", "Apple", "apple", "same1", "same2", "Small", "docs", "link"};
    QTest::newRow("date ascending") << int(kFileColumnDate) << int(Qt::AscendingOrder)
                                    << QStringList {"../", "apple", "same1", "same2", "Apple", "docs", "link", "big", "Small"};
    QTest::newRow("kind descending") << int(kFileColumnKind) << int(Qt::DescendingOrder)
                                     << QStringList {"../", "docs", "big", "Small", "apple", "same1", "same2", "Apple", "link"};
}

void tst_RemoteFilesModel::sortKeepsParentFirstAndEqualRowsInOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    const Date early(2024, 1, 1, 8, 0, 1);
    const Date late(2024, 1, 2, 9, 30, 0);
    RemoteFilesModel model;
    // Makes the leading "../" entry the parent row that every sort keeps first.
    model.SetParentRowMode(true);
    model.AppendItems(Items({{"../", 'd', 0, Date(2024, 3, 1, 12, 0)},
                             {"big", 'f', 2048 * kMiB, Date(2024, 1, 3, 0, 0)},
                             {"Small", 'f', 10, Date(2024, 1, 4, 0, 0)},
                             {"apple", 'f', 500, early},
                             {"same1", 'f', 500, Date(2024, 1, 1, 8, 0, 30)},
                             {"same2", 'f', 500, Date(2024, 1, 1, 8, 0, 59)},
                             {"Apple", 'f', 900 * kMiB, late},
                             {"docs", 'd', 0, late},
                             {"link", 'l', 0, late}}));
    // Expected orders follow from the tie rules: "apple" before "Apple" even descending, since
    // equal names keep arrival order; by date apple, same1 and same2 share 08:00 and keep theirs.
    model.sort(column, Qt::SortOrder(order));
    QTEST(Names(model), "names");
    // The list sorts again by the same column and direction after the next listing.
    model.AppendItems(Items({{"zzz", 'f', 1, early}}));
    model.SortRows();
    QCOMPARE(model.SortColumn(), column);
    QCOMPARE(Cell(model, 0, kFileColumnName), "../");
    // The new row landed after the parent row.
    QVERIFY(Names(model).indexOf("zzz") > 0);
}

// Many rows with few distinct keys: the sorted order never breaks the comparison, and equal rows
// stay in the order they had.
void tst_RemoteFilesModel::sortAgreesWithTheComparison()
{
    // Case variants, shared prefixes, an empty name and escaped non-ASCII characters give many
    // ties and near-ties for the name column.
    const QStringList names {"a", "A", "ab", "aB", "abc", "abcd", "abcD", "abcde", "abcdE", "b", "", "\u00e9t\u00e9", "\u00c9T\u00c9",
                             "abcdefghijk", "abcdefghijkl", "ABCDEFGHIJKL", "abcdefghijklm", "abcdefghijklM", "abcdefghijklmnop", "abcdefghijklN",
                             "\U00010400x", "\U00010428X", "\U00010428y", "abcdefghijk\U00010400", "abcdefghijk\U00010428z"};
    std::deque<FileRow> rows;
    for (int i = 0; i < 600; ++i) {
        // i % 7 % 3 picks the kind from "fdl"; sizes are multiples of 2^31, past 32 bits; dates
        // span three days, two minutes and all seconds, so many rows tie by minute. Example i =
        // 10: name "" (names[10]), kind 'f', size 0, day 2, minute 0, second 10.
        const Entry e {names[i % names.size()], "fdl"[i % 7 % 3], quint64(i % 5) << 31, Date(2024, 1, 1 + i % 3, 10, i % 2, i % 60)};
        rows.push_back(RemoteFiles_Row(*Item(e), false));
    }
    // Two parent rows far apart must lead in their index order, whatever the column.
    rows[17].Parent = rows[300].Parent = true;
    const FileKindTexts kinds;
    // The parent rows lead in their order; then no row sorts after one it should not, and equal
    // rows keep their order.
    auto checkOrder = [&](const std::deque<FileRow>& list, const std::vector<int>& sorted, int column, Qt::SortOrder order,
                          int firstParent, int secondParent) {
        QCOMPARE(sorted.size(), list.size());
        QCOMPARE(sorted[0], firstParent);
        QCOMPARE(sorted[1], secondParent);
        // Starting at 3 checks each neighbour pair from position 2 on, skipping the two parent
        // rows.
        for (std::size_t i = 3; i < sorted.size(); ++i) {
            int c = FileRow_Compare(list[std::size_t(sorted[i - 1])], list[std::size_t(sorted[i])], column, order, kinds);
            // Flipping the sign for descending lets one rule check both orders: the earlier row
            // compares lower, or ties and has the smaller index.
            if (order == Qt::DescendingOrder)
                c = -c;
            QVERIFY2(c < 0 || (c == 0 && sorted[i - 1] < sorted[i]),
                     qPrintable(QStringLiteral("column %1, position %2").arg(column).arg(i)));
        }
    };
    for (const int column : {0, 1, 2, 3}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // FileRow_SortedOrder returns a permutation of row indices, not the rows.
            const std::vector<int> sorted = FileRow_SortedOrder(rows, column, order, kinds);
            checkOrder(rows, sorted, column, order, 17, 300);

            // Rows already in this order keep it; one row out of place, or a parent row that
            // does not lead, is still found.
            std::deque<FileRow> ordered;
            for (const int i : sorted)
                ordered.push_back(rows[std::size_t(i)]);
            std::vector<int> identity(ordered.size());
            std::iota(identity.begin(), identity.end(), 0);
            // Input already in sorted order must come back as the identity permutation.
            QCOMPARE(FileRow_SortedOrder(ordered, column, order, kinds), identity);
            // Swapping position 2 with the last puts one non-parent row out of place while the
            // parents stay at 0 and 1.
            std::swap(ordered[2], ordered.back());
            checkOrder(ordered, FileRow_SortedOrder(ordered, column, order, kinds), column, order, 0, 1);
            std::swap(ordered[2], ordered.back());
            // Rotating by one sends the first parent to the end, so the parents must come out as
            // index 0, then the last index.
            std::rotate(ordered.begin(), ordered.begin() + 1, ordered.end());
            checkOrder(ordered, FileRow_SortedOrder(ordered, column, order, kinds), column, order, 0,
                       int(ordered.size()) - 1);
        }
    }
}

void tst_RemoteFilesModel::sortKeepsSelectionOnItsEntries()
{
    RemoteFilesModel model;
    const auto items = Items({{"c"}, {"a"}, {"b"}, {"d"}});
    model.AppendItems(items);
    QItemSelectionModel selection(&model);
    // Rows c and d are selected and a is current before the sort.
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); // c
    selection.select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); // d
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);              // a

    model.sort(kFileColumnName, Qt::AscendingOrder);
    QCOMPARE(Names(model), (QStringList {"a", "b", "c", "d"}));
    // After sorting to a, b, c, d the selection moved with its entries to rows 2 and 3, and the
    // current index followed a to row 0.
    QVERIFY(!selection.isRowSelected(0) && !selection.isRowSelected(1));
    QVERIFY(selection.isRowSelected(2) && selection.isRowSelected(3));
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(model.ItemAt(2).get(), items[0].get());
}

void tst_RemoteFilesModel::rowsAreFoundByTheirEntry()
{
    RemoteFilesModel model;
    const auto items = Items({{"c"}, {"a"}, {"b"}});
    model.AppendItems(items);
    model.sort(kFileColumnName, Qt::DescendingOrder);
    // Descending order is c, b, a, so c is at row 0 and a at row 2.
    QCOMPARE(model.RowOf(items[0].get()), 0);
    QCOMPARE(model.RowOf(items[1].get()), 2);
    // A twin with the same name is another entry.
    const FTP_DirectoryItemPtr twin = Item({"a"});
    // Lookup goes by entry identity, so an entry with an equal name is not found.
    QCOMPARE(model.RowOf(twin.get()), -1);
    QCOMPARE(model.RowOf(nullptr), -1);

    // After a rename the entry's row is worded from its new name; a gone entry changes nothing.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    items[1]->Name = QStringLiteral("renamed.jpg");
    // UpdateRow words the row again from the entry, including an icon chosen by the new ".jpg"
    // name.
    model.UpdateRow(items[1].get());
    QCOMPARE(Cell(model, 2, kFileColumnName), "renamed.jpg");
    QCOMPARE(model.data(model.index(2, 0), Qt::DecorationRole).value<QIcon>().cacheKey(),
             ArtworkFiles::File("x.jpg").cacheKey());
    // One dataChanged for the update; an entry not in the model emits none.
    QCOMPARE(changed.count(), 1);
    model.UpdateRow(twin.get());
    QCOMPARE(changed.count(), 1);

    model.Clear();
    // Clear drops the rows, so no entry is found afterwards.
    QCOMPARE(model.RowOf(items[0].get()), -1);
}

// The selection analysis reads the entry's own Folder flag: a link to a folder is no folder,
// the parent row is one.
void tst_RemoteFilesModel::foldersAreTheEntriesFolderFlag()
{
    RemoteFilesModel model;
    model.SetParentRowMode(true);
    // "../" becomes the parent row, "both" is folder and link, "link" is link only.
    model.AppendItems(Items({{"../", 'd'}, {"dir", 'd'}, {"file"}, {"link", 'l'}, {"both", 'b'}}));
    QStringList folders;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(ListRoles::IsFolder).toBool())
            folders << model.ItemAt(row)->Name;
    }
    // IsFolder follows the Folder flag: the link is left out, the parent row and "both" count.
    QCOMPARE(folders, (QStringList {"../", "dir", "both"}));
}

void tst_RemoteFilesModel::nameEditIsReportedAndKept()
{
    RemoteFilesModel model;
    model.SetParentRowMode(true);
    model.AppendItems(Items({{"../", 'd'}, {" old ", 'd'}}));
    QSignalSpy edited(&model, &FileListModel::NameEdited);

    // The parent row is not editable and refuses setData.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), "x"));
    QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    // Only the name column is editable.
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));

    // The edit text starts from the trimmed shown name.
    QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toString(), "old");
    QVERIFY(model.setData(model.index(1, 0), " New "));
    QCOMPARE(edited.count(), 1);
    // NameEdited carries the row and the typed text, blanks included.
    QCOMPARE(edited.at(0).at(0).toInt(), 1);
    QCOMPARE(edited.at(0).at(1).toString(), " New ");
    // The cell keeps the typed text; the entry keeps its name until the server renames it.
    QCOMPARE(Cell(model, 1, kFileColumnName), " New ");
    QCOMPARE(model.ItemAt(1)->Name, " old ");
    // and sorts by it.
    model.AppendItems(Items({{"a"}}));
    model.sort(kFileColumnName, Qt::AscendingOrder);
    // The cell's " New ", with its leading blank, sorts before "a"; the parent row stays first.
    QCOMPARE(Names(model), (QStringList {"../", " New ", "a"}));
}

void tst_RemoteFilesModel::countLeavesOutTheParentRow()
{
    RemoteFilesModel model;
    model.AppendItems(Items({{"../", 'd'}, {"a"}}));
    // Without parent-row mode "../" counts as a plain folder row.
    QCOMPARE(model.CountedRows(), 2); // without parent-row mode "../" is a plain folder
    model.Clear();
    model.SetParentRowMode(true);
    model.AppendItems(Items({{"../", 'd'}, {"a"}, {"b"}}));
    // In parent-row mode the parent row is left out: 2 of 3 rows.
    QCOMPARE(model.CountedRows(), 2);
    model.Clear();
    QCOMPARE(model.CountedRows(), 0);
}

void tst_RemoteFilesModel::datesAreWordedFromTheListingsStart()
{
    // The listing starts at 23:59 on 2024-03-01.
    SetNowSource([] { return Date(2024, 3, 1, 23, 59, 0); });
    RemoteFilesModel model;
    model.AppendItems(Items({{"a", 'f', 0, Date(2024, 3, 1, 9, 0)}}));
    // Past midnight, rows of the same listing still count from its start.
    SetNowSource([] { return Date(2024, 3, 2, 0, 1, 0); });
    // This batch arrives after midnight but belongs to the same listing, so its 03-01 date still
    // words as today.
    model.AppendItems(Items({{"b", 'f', 0, Date(2024, 3, 1, 9, 0)}}));
    QVERIFY(Cell(model, 0, kFileColumnDate).startsWith("Today, "));
    QVERIFY(Cell(model, 1, kFileColumnDate).startsWith("Today, "));
    // The next listing counts from its own start.
    model.Clear();
    model.AppendItems(Items({{"a", 'f', 0, Date(2024, 3, 1, 9, 0)}}));
    QVERIFY(Cell(model, 0, kFileColumnDate).startsWith("Yesterday, "));
    // Puts back the time initTestCase pinned, for the tests that follow.
    SetNowSource([] { return Date(2024, 3, 1, 12, 0, 0); });
}

// A listing's rows keep a compact form: every command still gets an entry equal to the one
// listed, the same object each time, by which the row is found, renamed and sized; what the
// compact form cannot hold keeps the listed entry itself.
void tst_RemoteFilesModel::listingRowsGiveTheirWholeEntry()
{
    // Builds an entry with every field set; the size 123456789012 is past 32 bits.
    auto listed = [](const QString& name, bool folder, bool linked, const Date& date) {
        auto item = std::make_shared<FTP_DirectoryItem>();
        item->Name = name;
        item->Folder = folder;
        item->Linked = linked;
        item->Size = 123456789012ull;
        item->ModificationDate = date;
        item->Permissions = folder ? QStringLiteral("rwxr-xr-t") : QStringLiteral("rw-r--r--");
        item->Links = 3;
        item->Owner = QStringLiteral("ann");
        item->Group = QStringLiteral("staff");
        item->Location = QStringLiteral("/pub/");
        return item;
    };
    std::vector<FTP_DirectoryItemPtr> items {
        listed(QStringLiteral(" file with blanks "), false, false, Date(2024, 2, 29, 23, 59, 58)),
        listed(QStringLiteral("dir"), true, false, Date(2023, 0, 0, 0, 0, 0)),
        listed(QStringLiteral("alias"), false, true, Date(1970, 1, 1)),
        // Kept whole: a link's target, a folder name the cell shows trimmed, a date or a link
        // count beyond the compact fields.
        listed(QStringLiteral("link"), false, true, Date(2024, 1, 1)),
        listed(QStringLiteral(" spaced dir "), true, false, Date(2024, 1, 1)),
        listed(QStringLiteral("far future"), false, false, Date(70000, 1, 1)),
        listed(QStringLiteral("many links"), false, false, Date(2024, 1, 1)),
    };
    // A link target, a different owner and 2^40 links are set after creation on rows 3, 4 and 6.
    items[3]->Link = QStringLiteral("target");
    items[4]->Owner = QStringLiteral("other owner");
    items[6]->Links = qint64(1) << 40;

    RemoteFilesModel model;
    // AppendListing returns the number of rows, here all seven.
    QCOMPARE(model.AppendListing(items), 7);
    for (int row = 0; row < 7; ++row) {
        const FTP_DirectoryItem& want = *items[std::size_t(row)];
        QCOMPARE(model.NameAt(row), want.Name);
        QCOMPARE(model.index(row, 0).data(ListRoles::IsFolder).toBool(), want.Folder);
        const FTP_DirectoryItemPtr got = model.ItemAt(row);
        QVERIFY(got);
        // Asking again gives the same object, not a new copy.
        QCOMPARE(model.ItemAt(row), got);
        QCOMPARE(got->Name, want.Name);
        QCOMPARE(got->Folder, want.Folder);
        QCOMPARE(got->Linked, want.Linked);
        QCOMPARE(got->Size, want.Size);
        QCOMPARE(got->ModificationDate, want.ModificationDate);
        QCOMPARE(got->Permissions, want.Permissions);
        QCOMPARE(got->Links, want.Links);
        QCOMPARE(got->Owner, want.Owner);
        QCOMPARE(got->Group, want.Group);
        QCOMPARE(got->Location, want.Location);
        QCOMPARE(got->Link, want.Link);
        // Rows 0 to 2 give a rebuilt entry equal in every field but not the listed object; rows 3
        // to 6 give the listed entry itself.
        QCOMPARE(got.get() == &want, row >= 3);
    }
    // Past the last row ItemAt gives null and NameAt an empty string.
    QCOMPARE(model.ItemAt(7), nullptr);
    QCOMPARE(model.NameAt(7), QString());

    // Sorting moves the entries with their rows; a renamed entry words its row again.
    const FTP_DirectoryItemPtr dir = model.ItemAt(1);
    model.sort(kFileColumnName, Qt::AscendingOrder);
    // The entry taken before the sort finds its row after rows moved.
    const int row = model.RowOf(dir.get());
    QCOMPARE(model.NameAt(row), QStringLiteral("dir"));
    QCOMPARE(model.ItemAt(row), dir);
    dir->Name = QStringLiteral("zz renamed");
    model.UpdateRow(dir.get());
    QCOMPARE(Cell(model, row, kFileColumnName), "zz renamed");
    // ShowSize sets the size cell's text for the row of that entry.
    model.ShowSize(dir.get(), QStringLiteral("42 KB"));
    QCOMPARE(Cell(model, row, kFileColumnSize), "42 KB");

    // An edited cell leaves the entry its own name, also for a row no command has asked for.
    RemoteFilesModel fresh;
    fresh.AppendListing({listed(QStringLiteral("old"), false, false, Date(2024, 1, 1))});
    // Editing a row whose entry was never fetched changes only the cell.
    QVERIFY(fresh.setData(fresh.index(0, 0), QStringLiteral("typed")));
    QCOMPARE(Cell(fresh, 0, kFileColumnName), "typed");
    QCOMPARE(fresh.NameAt(0), QStringLiteral("old"));
    // NameAt and ItemAt both keep the listed name after the edit.
    QCOMPARE(fresh.ItemAt(0)->Name, QStringLiteral("old"));
}

QTEST_MAIN(tst_RemoteFilesModel)
#include "tst_RemoteFilesModel.moc"
