/*
 * Checks LocalFilesModel and its free functions against real files in temporary folders. It covers
 * which items a listing admits under each hidden-files preference, the name, date, size and kind
 * texts of a row, finding rows by path or by raw name bytes, sorting per column, and date wording
 * across daylight-saving changes. initTestCase fills one shared folder and pins the locale to US
 * English and the clock to 1 March 2024 10:00, so "Today", "Yesterday" and the size texts are
 * fixed for every test; cleanupTestCase clears that clock. Tests that need their own layout make a
 * local QTemporaryDir instead.
 */
#include "ui/main_window/LocalFilesModel.h"

#include "FileListCells.h"
#include "ZoneForTest.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "ui/artwork/ArtworkFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace quobra;
using quobra::test::Cell;
using quobra::test::Names;
using quobra::test::ZoneForTest;

namespace {

// A file of that many bytes, modified at that local time when one is given.
QString MakeFile(const QDir& dir, const QString& name, qint64 bytes, const QDateTime& modified = QDateTime())
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The content is exactly `bytes` copies of 'x', so the size cell and the size sort see a known
    // length.
    file.write(QByteArray(bytes, 'x'));
    // The data is pushed out before the time is set, so no buffered write can land later and move
    // the modification time away from the one set below.
    file.flush();
    // The default, invalid QDateTime leaves whatever time the write gave the file.
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}

// A file modified at that moment, given in UTC.
void MakeFileAt(const QDir& dir, const QString& name, const QDateTime& utc)
{
    // One byte is enough here; only the modification instant matters to the callers.
    MakeFile(dir, name, 1);
    // Seconds since the epoch fix the instant itself, whatever zone the process is in; the first
    // entry is the access time, the second the modification time, both on a whole second.
    const struct timespec times[2] = {{utc.toSecsSinceEpoch(), 0}, {utc.toSecsSinceEpoch(), 0}};
    // AT_FDCWD with an absolute path and flags 0, so a link would be followed; qFatal stops the
    // run instead of testing against a wrong date.
    if (::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), times, 0) != 0)
        qFatal("cannot date %s", qPrintable(name));
}

QFileInfoList Children(const QDir& dir)
{
    // Every entry, hidden and system ones included, without "." and "..", in name order: the raw
    // children, before any listing rule filters them.
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class tst_LocalFilesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Clears the fixed clock set in initTestCase once all tests have run.
    void cleanupTestCase() { SetNowSource({}); }
    void listingRule_data();
    void listingRule();
    void rows_data();
    void rows();
    void appendIsOneBlockAndRowsAreFoundByPath();
    void realNames_data();
    void realNames();
    void namesThatAreNotTextKeepTheirItems();
    void sorting_data();
    void sorting();
    void datesInSummerAndWinterTime_data();
    void datesInSummerAndWinterTime();

private:
    // Owns the shared folder for the whole run; Dir points at it once initTestCase has checked it
    // is valid.
    QTemporaryDir Temp;
    QDir Dir;
};

void tst_LocalFilesModel::initTestCase()
{
    QVERIFY(Temp.isValid());
    // US English fixes the short time format and the wording of size texts that rows and rows_data
    // compare.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With now at 1 March 2024 10:00, 9:41 that day reads "Today" and 29 February (2024 is a leap
    // year) reads "Yesterday".
    SetNowSource([] { return Date(2024, 3, 1, 10, 0, 0); });
    Dir.setPath(Temp.path());

    MakeFile(Dir, "visible.txt", 3);
    // A dot-file that only the "show hidden" preference lists.
    MakeFile(Dir, ".hidden", 3);
    // Both letter cases of this name are made, to show it stays out whichever way it is written.
    MakeFile(Dir, ".DS_Store", 3);
    MakeFile(Dir, ".ds_store", 3);
    // A folder whose name starts and ends with a space; its Name cell shows it trimmed.
    QVERIFY(Dir.mkdir(" sp "));
    // 1025 bytes is one byte over 1024 and still shows as "1 KB"; the leading space of this file
    // name is kept in its cell.
    MakeFile(Dir, " lead.txt", 1025, QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    // A single byte shows as "1 Bytes"; modified 19 minutes before the fixed now, so its day word
    // is "Today".
    MakeFile(Dir, "one", 1, QDateTime(QDate(2024, 3, 1), QTime(9, 41)));
    // 1048576 bytes, 1024 × 1024, shows as "1.00 MB"; nine days back, the date is written out in
    // full.
    MakeFile(Dir, "old.JPG", 1048576, QDateTime(QDate(2024, 2, 20), QTime(14, 5)));
    // Links to a file, to a folder and to a target that does not exist: the pane shows the first
    // as an alias and the second as a folder.
    QVERIFY(QFile::link(Dir.filePath("one"), Dir.filePath("tofile")));
    QVERIFY(QFile::link(Dir.filePath(" sp "), Dir.filePath("todir")));
    QVERIFY(QFile::link(Dir.filePath("nowhere"), Dir.filePath("broken")));
}

void tst_LocalFilesModel::listingRule_data()
{
    QTest::addColumn<QString>("name");
    // 0 lists visible items only, 1 adds dot-files, and 2 lists nothing, as the rows below check.
    QTest::addColumn<qint64>("preference");
    QTest::addColumn<bool>("listed");

    QTest::newRow("visible, 0") << "visible.txt" << qint64(0) << true;
    QTest::newRow("visible, 1") << "visible.txt" << qint64(1) << true;
    QTest::newRow("visible, 2: nothing") << "visible.txt" << qint64(2) << false;
    QTest::newRow("hidden, 0") << ".hidden" << qint64(0) << false;
    QTest::newRow("hidden, 1") << ".hidden" << qint64(1) << true;
    QTest::newRow(".DS_Store, 1") << ".DS_Store" << qint64(1) << false;
    QTest::newRow(".ds_store, 1") << ".ds_store" << qint64(1) << false;
    // An empty QFileInfo stands for no item at all and is never listed.
    QTest::newRow("no name") << "" << qint64(1) << false;
}

void tst_LocalFilesModel::listingRule()
{
    QFETCH(QString, name);
    QFETCH(qint64, preference);
    // The empty name is turned into a default QFileInfo rather than a path to the folder itself.
    const QFileInfo item = name.isEmpty() ? QFileInfo() : QFileInfo(Dir.filePath(name));
    QTEST(LocalFiles_IsListed(item, preference), "listed");
}

void tst_LocalFilesModel::rows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("nameCell");
    QTest::addColumn<QString>("dateCell");
    QTest::addColumn<QString>("sizeCell");
    QTest::addColumn<QString>("kindCell");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Builds the expected date text, "<day word or date>, <short local time>", with the same
    // locale initTestCase set as default.
    auto at = [&](const char* day, int h, int m) -> QString {
        return QString::fromUtf8(day) + QStringLiteral(", ") + english.toString(QTime(h, m), QLocale::ShortFormat);
    };
    // 29 February at 12:00 seen on 1 March: one day before the fixed now, so "Yesterday".
    QTest::newRow("file, 29 February seen on 1 March") << " lead.txt" << " lead.txt" << at("Yesterday", 12, 0) << "1 KB" << "File";
    QTest::newRow("file today") << "one" << "one" << at("Today", 9, 41) << "1 Bytes" << "File";
    QTest::newRow("older file") << "old.JPG" << "old.JPG" << at("Feb 20, 2024", 14, 5) << "1.00 MB" << "File";
    // The Name cell drops both spaces of " sp "; folders and links show "--" as their size.
    QTest::newRow("folder trimmed") << " sp " << "sp" << "" << "--" << "Folder";
    QTest::newRow("link to a file") << "tofile" << "tofile" << at("Today", 9, 41) << "--" << "Alias";
    QTest::newRow("link to a folder") << "todir" << "todir" << "" << "--" << "Folder";
    // A link whose target is missing has no date to show, so its Date cell is empty.
    QTest::newRow("broken link: no date") << "broken" << "broken" << "" << "--" << "Alias";
}

void tst_LocalFilesModel::rows()
{
    QFETCH(QString, file);
    QFETCH(QString, dateCell);
    LocalFilesModel model;
    // AppendItems returns how many rows it added: one per item given here.
    QCOMPARE(model.AppendItems({QFileInfo(Dir.filePath(file))}), 1);
    QTEST(Cell(model, 0, kFileColumnName), "nameCell");
    QTEST(Cell(model, 0, kFileColumnSize), "sizeCell");
    QTEST(Cell(model, 0, kFileColumnKind), "kindCell");
    // Folders are listed now, so their day word is "Today"; only the date of fixed files is compared.
    if (!dateCell.isEmpty() || file == QLatin1String("broken"))
        QCOMPARE(Cell(model, 0, kFileColumnDate), dateCell);
    // The item keeps the untrimmed path on disk, even where its Name cell is trimmed.
    QCOMPARE(model.ItemAt(0).absoluteFilePath(), Dir.filePath(file));

    // A folder read whole gives the same row.
    LocalFilesModel folder;
    // The same item read as part of its whole folder must give the same cells and row facts as
    // when it is read alone.
    QVERIFY(folder.AppendFolder(Dir.path()) > 0);
    const int row = folder.RowOf(Dir.filePath(file));
    QVERIFY(row >= 0);
    for (int column : {kFileColumnName, kFileColumnSize, kFileColumnKind, kFileColumnDate})
        QCOMPARE(Cell(folder, row, column), Cell(model, 0, column));
    // Kind, Bytes and Minute are the raw facts behind the cells; they must agree too, not only the
    // texts.
    QCOMPARE(folder.Row(row).Kind, model.Row(0).Kind);
    QCOMPARE(folder.Row(row).Bytes, model.Row(0).Bytes);
    QCOMPARE(folder.Row(row).Minute, model.Row(0).Minute);

    const FileKind kind = model.Row(0).Kind;
    const QIcon expected = kind == FileKind::Folder ? ArtworkFiles::Folder()
        : kind == FileKind::Alias ? ArtworkFiles::Alias() : ArtworkFiles::File(file);
    // Icons are compared by cacheKey, so the row must use the very icon ArtworkFiles hands out for
    // its kind, or for its name when it is a file.
    QCOMPARE(model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().cacheKey(), expected.cacheKey());
}

void tst_LocalFilesModel::appendIsOneBlockAndRowsAreFoundByPath()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    MakeFile(dir, "a.txt", 1);
    // Two bytes against one, so a descending size sort puts A.txt first whatever the name order
    // would be.
    MakeFile(dir, "A.txt", 2);
    // A dot-file: under the default preference the folder gives two rows, not three.
    MakeFile(dir, ".dot", 2);

    LocalFilesModel model;
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    // The two visible files arrive as one block, announced by a single rowsAboutToBeInserted.
    QCOMPARE(model.AppendFolder(dir.path()), 2);
    QCOMPARE(inserts.count(), 1);
    // A folder that does not exist adds no rows and sends no insert signal.
    QCOMPARE(model.AppendFolder(dir.filePath("missing")), 0);
    QCOMPARE(inserts.count(), 1);
    // Descending by size: A.txt with 2 bytes becomes row 0 and a.txt with 1 byte row 1.
    model.sort(kFileColumnSize, Qt::DescendingOrder);
    QCOMPARE(model.RowOf(dir.filePath("A.txt")), 0);
    QCOMPARE(model.RowOf(dir.filePath("a.txt")), 1);
    QCOMPARE(model.RowOf(dir.filePath("b.txt")), -1);
    // A row past the end gives an empty QFileInfo rather than failing.
    QVERIFY(model.ItemAt(2).filePath().isEmpty());

    // After a rename the row stands for the item under its new name.
    QVERIFY(QFile::rename(dir.filePath("a.txt"), dir.filePath("c.png")));
    // UpdateRow re-reads row 1 from the new path, so the row's lookup key and its cells follow the
    // rename.
    model.UpdateRow(1, QFileInfo(dir.filePath("c.png")));
    QCOMPARE(model.RowOf(dir.filePath("c.png")), 1);
    QCOMPARE(model.RowOf(dir.filePath("a.txt")), -1);
    QCOMPARE(Cell(model, 1, kFileColumnName), "c.png");
    // The icon follows the new suffix: any ".png" name gets the same file icon as "x.png".
    QCOMPARE(model.data(model.index(1, 0), Qt::DecorationRole).value<QIcon>().cacheKey(),
             ArtworkFiles::File("x.png").cacheKey());
    // The renamed item is still the one-byte a.txt under a new name.
    QCOMPARE(model.ItemAt(1).size(), 1);

    // Hidden items come with the next listing once the preference lists them.
    model.Clear();
    // With preference 1 the dot-file passes the listing rule too, so all three children are added.
    model.SetHiddenFilesVisible(1);
    QCOMPARE(model.AppendItems(Children(dir)), 3);
}

// The bytes of a name are kept exactly when the text made of them does not give them back.
void tst_LocalFilesModel::realNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("kept");
    // Each row pairs raw name bytes with whether LocalRealName must keep them.
    QTest::newRow("ASCII") << QByteArray("plain.txt") << false;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.txt") << false;
    QTest::newRow("a real U+FFFD") << QByteArray("caf\xef\xbf\xbd.txt") << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt") << true;
    QTest::newRow("cut-off sequence at the end") << QByteArray("abc\xc3") << true;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf" "b") << true;
    QTest::newRow("UTF-16 surrogate") << QByteArray("a\xed\xa0\x80" "b") << true;
}

void tst_LocalFilesModel::realNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, kept);
    // LocalRealName returns the bytes only when the text decoded from them cannot give them back,
    // and an empty array otherwise.
    QCOMPARE(LocalRealName(name.constData()), kept ? name : QByteArray());
}

// A Latin-1 name lists as U+FFFD, beside a file really named so: each row keeps its own item,
// found by its own bytes, and reads its own facts again.
void tst_LocalFilesModel::namesThatAreNotTextKeepTheirItems()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
    // Written by raw bytes, as no QString path reaches a name that is not valid UTF-8.
    QVERIFY(test::WriteNativeFile(latin1, "latin"));
    // Qt's own folder removal cannot reach it.
    const auto removed = qScopeGuard([&] { ::unlink(latin1.constData()); });
    const QString shown = QStringLiteral("caf\uFFFD.txt");
    // 11 bytes against the 5 of "latin", so a size sort fixes which row is which.
    MakeFile(dir, shown, 11);

    LocalFilesModel model;
    QCOMPARE(model.AppendFolder(dir.path()), 2);
    // Ascending by size: the 5-byte Latin-1 file is row 0 and the 11-byte file row 1.
    model.sort(kFileColumnSize, Qt::AscendingOrder);
    QCOMPARE(Names(model), QStringList({shown, shown}));
    // Row 0 is read from its own bytes; reading it through the shown name would have given the
    // other file's 11 bytes.
    QCOMPARE(model.Row(0).Bytes, quint64(5));
    QCOMPARE(model.RealNameAt(0), QByteArray("caf\xe9.txt"));
    QCOMPARE(model.NativePathAt(0), latin1);
    QVERIFY(model.RealNameAt(1).isEmpty());
    // The U+FFFD file has no real name of its own, so its native path is simply the encoded shown
    // path.
    QCOMPARE(model.NativePathAt(1), QFile::encodeName(dir.filePath(shown)));
    // The path both show finds the real U+FFFD file only; the bytes find the other.
    QCOMPARE(model.RowOf(dir.filePath(shown)), 1);
    QCOMPARE(model.RowOf(dir.filePath(shown), "caf\xe9.txt"), 0);
    // Each row has its own key even though both show the same name, so selections kept by key
    // never swap them.
    QVERIFY(model.KeyOf(0) != model.KeyOf(1));
    QCOMPARE(model.RowsOf({model.KeyOf(0)}), QList<int> {0});
    QCOMPARE(model.RowsOf({model.KeyOf(1)}), QList<int> {1});

    // An edit that did not rename anything: the row shows its own item again, not the other.
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("typed.txt")));
    // RereadRow must reach the item through its real name bytes; through the shown name it would
    // read the U+FFFD file.
    model.RereadRow(0);
    QCOMPARE(Cell(model, 0, kFileColumnName), shown);
    QCOMPARE(model.Row(0).Bytes, quint64(5));
    QCOMPARE(model.RealNameAt(0), QByteArray("caf\xe9.txt"));
}

void tst_LocalFilesModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("names");

    // Folders mix with files by name; sizes by exact length; dates to the minute, no date first.
    QTest::newRow("name") << int(kFileColumnName) << QStringList {"Apple.txt", "apple.txt", "b999", "c1000", "dir", "gone"};
    // By size: the broken link has no length and comes first, both apples have 5 bytes and keep
    // their arrival order, and the folder is over 1000.
    QTest::newRow("size") << int(kFileColumnSize) << QStringList {"gone", "Apple.txt", "apple.txt", "b999", "c1000", "dir"};
    // By date: the broken link has no date and comes first; c1000 at 23:59:59 and b999 at 23:59:00
    // fall in the same minute, so arrival order puts c1000 first; the folder was made when the
    // test ran, after every other date.
    QTest::newRow("date") << int(kFileColumnDate) << QStringList {"gone", "c1000", "b999", "Apple.txt", "apple.txt", "dir"};
}

void tst_LocalFilesModel::sorting()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    MakeFile(dir, "Apple.txt", 5, QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    MakeFile(dir, "apple.txt", 5, QDateTime(QDate(2024, 1, 1), QTime(0, 0, 40)));
    MakeFile(dir, "c1000", 1000, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    MakeFile(dir, "b999", 999, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 0)));
    QVERIFY(dir.mkdir("dir"));
    QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("gone")));
    // A folder's length is what the file system reports; make it the largest here.
    QVERIFY(QFileInfo(dir.filePath("dir")).size() > 1000);

    LocalFilesModel model;
    // Arrival order decides between equal keys: Apple.txt before apple.txt.
    QFileInfoList items;
    // c1000 is appended before b999 on purpose, so the date sort shows that equal minutes keep
    // this order.
    for (const char* name : {"Apple.txt", "apple.txt", "c1000", "b999", "dir", "gone"})
        items << QFileInfo(dir.filePath(name));
    model.AppendItems(items);
    QFETCH(int, column);
    // One sort per data row; names come back top to bottom through Names.
    model.sort(column, Qt::AscendingOrder);
    QTEST(Names(model), "names");
}

void tst_LocalFilesModel::datesInSummerAndWinterTime_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("shown");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto at = [&](const char* day, int h, int m) -> QString {
        return QString::fromUtf8(day) + QStringLiteral(", ") + english.toString(QTime(h, m), QLocale::ShortFormat);
    };
    // Builds a QDateTime in UTC, the instant MakeFileAt writes to the file.
    auto utc = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); };
    // Berlin is an hour ahead of UTC in winter and two in summer; the clocks go forward at 01:00
    // UTC on 31 March 2024 and back at 01:00 UTC on 27 October 2024.
    QTest::newRow("January") << utc(2024, 1, 15, 11, 30) << at("Jan 15, 2024", 12, 30);
    QTest::newRow("July") << utc(2024, 7, 15, 11, 30) << at("Jul 15, 2024", 13, 30);
    // 00:59 UTC plus one hour is 01:59 Berlin time.
    QTest::newRow("last winter minute") << utc(2024, 3, 31, 0, 59) << at("Mar 31, 2024", 1, 59);
    // 01:00 UTC plus two hours is 03:00; local 02:00 to 02:59 does not happen that night.
    QTest::newRow("first summer minute") << utc(2024, 3, 31, 1, 0) << at("Mar 31, 2024", 3, 0);
    // 00:59 UTC plus two hours is 02:59, still summer time.
    QTest::newRow("last summer minute") << utc(2024, 10, 27, 0, 59) << at("Oct 27, 2024", 2, 59);
    // 01:00 UTC plus one hour is 02:00 again, so the 02 hour is shown twice that night.
    QTest::newRow("first winter minute again") << utc(2024, 10, 27, 1, 0) << at("Oct 27, 2024", 2, 0);
    // 23:00 UTC on 31 December 1999 plus one hour is midnight, so the shown date rolls into the
    // next day and year.
    QTest::newRow("winter of another year") << utc(1999, 12, 31, 23, 0) << at("Jan 1, 2000", 0, 0);
}

void tst_LocalFilesModel::datesInSummerAndWinterTime()
{
    QFETCH(QDateTime, utc);
    // The Berlin zone holds for the whole test function, for both the folder read and the single
    // read.
    const ZoneForTest zone("Europe/Berlin");
    QTemporaryDir temp;
    const QDir dir(temp.path());
    MakeFileAt(dir, "dated.txt", utc);

    // Read with the folder, as the pane lists, and alone, as a renamed or dropped item is.
    LocalFilesModel folder;
    // The folder read and the single-item read below take different paths through the model, and
    // both must show the same local time.
    QCOMPARE(folder.AppendFolder(dir.path()), 1);
    QTEST(Cell(folder, 0, kFileColumnDate), "shown");
    LocalFilesModel single;
    // The same file appended alone, as a renamed or dropped item is.
    QCOMPARE(single.AppendItems({QFileInfo(dir.filePath("dated.txt"))}), 1);
    QTEST(Cell(single, 0, kFileColumnDate), "shown");
    // Sorting by date goes by the same local minute.
    QCOMPARE(folder.Row(0).Minute, single.Row(0).Minute);
}

QTEST_MAIN(tst_LocalFilesModel)
#include "tst_LocalFilesModel.moc"
