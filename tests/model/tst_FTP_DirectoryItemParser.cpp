/*
 * Tests the directory-listing line parser with data-driven rows. The rows cover Unix long-format
 * lines (read by counting columns, or by finding the date from its shape), DOS lines with 12-hour
 * and 24-hour times, DOS lines cut short, how often the clock is read, and random input. Each data
 * function pairs a line with an Expected record, and some rows also give a fixed "now". The test
 * function parses the line with a parser whose clock returns that date, then checks every field
 * through CompareItem. A fixed clock makes the guessed year of a yearless Unix date the same on
 * every run.
 */
#include "model/FTP_DirectoryItemParser.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace quobra;

namespace {

// Every field a parsed item should hold. Defaults are empty strings, zero counts, and false for
// Folder and Linked, so DOS rows only set what DOS lines carry.
struct Expected
{
    QString Name;
    bool Folder = false;
    bool Linked = false;
    // quint64, so the 2^64-1 row can be written exactly.
    quint64 Size = 0;
    QString Permissions;
    qint64 Links = 0;
    QString Owner;
    QString Group;
    // Target text after the " -> " arrow; empty when the line has none.
    QString Link;
    Date Modified;
};

// Captures the date by value, so the returned parser's clock does not depend on the caller's
// argument living on.
FTP_DirectoryItemParser ParserAt(const Date& now)
{
    return FTP_DirectoryItemParser([now] { return now; });
}

// A failed QVERIFY or QCOMPARE returns only from this helper. Every caller calls it last, so
// nothing runs after a failure, and a null item stops here before it is dereferenced.
void CompareItem(const FTP_DirectoryItemPtr& item, const Expected& e)
{
    QVERIFY(item);
    QCOMPARE(item->Name, e.Name);
    QCOMPARE(item->Folder, e.Folder);
    QCOMPARE(item->Linked, e.Linked);
    QCOMPARE(item->Size, e.Size);
    QCOMPARE(item->Permissions, e.Permissions);
    QCOMPARE(item->Links, e.Links);
    QCOMPARE(item->Owner, e.Owner);
    QCOMPARE(item->Group, e.Group);
    QCOMPARE(item->Link, e.Link);
    QCOMPARE(item->ModificationDate.SQLDateTime(), e.Modified.SQLDateTime());
    // Parse never fills Location in any row here.
    QVERIFY(item->Location.isEmpty());
}

} // namespace

// Lets Expected be stored as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Expected)

class TestFTP_DirectoryItemParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unixLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Date>("now");
        QTest::addColumn<Expected>("expected");

        // 2024-03-05 10:20:30. Yearless rows compare their month and day with this date. Year-form
        // rows take their hour and minute, 10:20, from it.
        const Date march5(2024, 3, 5, 10, 20, 30);
        // Mar 7 is two days after the clock's Mar 5, so the year falls back to 2023.
        QTest::newRow("folder with blank in name, date after today is last year")
            << QStringLiteral("drwxr-xr-x    2 web      users        4096 Mar  7 14:05 My Documents") << march5
            << Expected {QStringLiteral("My Documents"), true, false, 0, QStringLiteral("rwxr-xr-x"), 2,
                         QStringLiteral("web"), QStringLiteral("users"), {}, Date(2023, 3, 7, 14, 5)};
        // Same day as the clock but later in it (23:59 against 10:20), and it still counts as this
        // year, so only the date is compared.
        QTest::newRow("today is this year")
            << QStringLiteral("-rw-r--r--    1 ftp      ftp            12 Mar  5 23:59 notes.txt") << march5
            << Expected {QStringLiteral("notes.txt"), false, false, 12, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("ftp"), QStringLiteral("ftp"), {}, Date(2024, 3, 5, 23, 59)};
        // 5368709120 is 5 GiB, beyond 32 bits. The line gives no time, so the item carries 10:20
        // from the clock.
        QTest::newRow("year form takes the clock's time; size above 4 GiB")
            << QStringLiteral("-rw-r--r--    1 ftp      ftp      5368709120 Jan 02  2019 big.iso") << march5
            << Expected {QStringLiteral("big.iso"), false, false, 5368709120ULL, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("ftp"), QStringLiteral("ftp"), {}, Date(2019, 1, 2, 10, 20)};
        // 18446744073709551615 is 2^64-1, the largest quint64; it must come through unchanged.
        QTest::newRow("size at the 64-bit limit")
            << QStringLiteral("-rw-r--r-- 1 a b 18446744073709551615 Jan 02  2019 huge") << march5
            << Expected {QStringLiteral("huge"), false, false, 18446744073709551615ULL, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2019, 1, 2, 10, 20)};
        // Only the leading digit run counts: "0e999" gives 0 and the exponent is ignored.
        QTest::newRow("links and size with exponents are read as digits")
            << QStringLiteral("-rw-r--r-- 0e999 a b 0e999 Jan 02  2019 f") << march5
            << Expected {QStringLiteral("f"), false, false, 0, QStringLiteral("rw-r--r--"), 0,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2019, 1, 2, 10, 20)};
        // 1e400 gives 1 and 7e400 gives 7, again just the leading digits.
        QTest::newRow("links and size of 1e400")
            << QStringLiteral("-rw-r--r-- 1e400 a b 7e400 Jan 02  2019 f") << march5
            << Expected {QStringLiteral("f"), false, false, 7, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2019, 1, 2, 10, 20)};
        // Words that a float parser would accept as numbers count as zero here.
        QTest::newRow("nan and inf are no numbers")
            << QStringLiteral("-rw-r--r-- nan a b inf Jan 02  2019 f") << march5
            << Expected {QStringLiteral("f"), false, false, 0, QStringLiteral("rw-r--r--"), 0,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2019, 1, 2, 10, 20)};
        // 18446744073709551616 is one past the quint64 maximum. It becomes 0 rather than wrapping,
        // and so do the too-long links.
        QTest::newRow("size and links beyond 64 bits are no numbers")
            << QStringLiteral("-rw-r--r-- 99999999999999999999 a b 18446744073709551616 Jan 02  2019 f") << march5
            << Expected {QStringLiteral("f"), false, false, 0, QStringLiteral("rw-r--r--"), 0,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2019, 1, 2, 10, 20)};
        // An "l" type sets Linked. Size is 0 even though the line says 11. Feb 29 is valid in 2024
        // and lies before the clock's date, so the year stays 2024.
        QTest::newRow("symbolic link")
            << QStringLiteral("lrwxrwxrwx    1 0        0              11 Feb 29 12:00 link -> target.txt") << march5
            << Expected {QStringLiteral("link"), false, true, 0, QStringLiteral("rwxrwxrwx"), 1,
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("target.txt"), Date(2024, 2, 29, 12, 0)};
        // Without an arrow, the whole rest of the line is the name and Link stays empty.
        QTest::newRow("link without arrow")
            << QStringLiteral("lrwxrwxrwx 1 a b 3 Jan 1 12:00 weird") << march5
            << Expected {QStringLiteral("weird"), false, true, 0, QStringLiteral("rwxrwxrwx"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 1, 12, 0)};
        // An upper-case "L" is also a link. The name ends at the first arrow, Link is only "c d"
        // between the two arrows, and "e" after the second arrow is dropped.
        QTest::newRow("link with two arrows")
            << QStringLiteral("Lrwxrwxrwx 1 a b 3 Jan 1 12:00 a b -> c d -> e") << march5
            << Expected {QStringLiteral("a b"), false, true, 0, QStringLiteral("rwxrwxrwx"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c d"), Date(2024, 1, 1, 12, 0)};
        // Type letter and month are matched case-insensitively. A folder's listed size (512) is
        // reported as 0.
        QTest::newRow("upper-case D is a folder")
            << QStringLiteral("Drwx------ 3 a b 512 JAN 10 2020 x") << march5
            << Expected {QStringLiteral("x"), true, false, 0, QStringLiteral("rwx------"), 3,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2020, 1, 10, 10, 20)};
        // One blank separates the time from the name, so a second blank becomes part of the name.
        QTest::newRow("two blanks before the name keep a leading blank")
            << QStringLiteral("-rw-r--r-- 1 a b 10 Jan 1 12:00  lead") << march5
            << Expected {QStringLiteral(" lead"), false, false, 10, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 1, 12, 0)};
        QTest::newRow("one-character name, tab and UTF-8 kept")
            << QStringLiteral("-rw-r--r-- 1 a b 10 Jan 1 12:00 Grüße\t✓") << march5
            << Expected {QStringLiteral("Grüße\t✓"), false, false, 10, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 1, 12, 0)};
        // A "p" type is neither folder nor link; its permissions are still read.
        QTest::newRow("one-character name")
            << QStringLiteral("prw-r--r-- 1 a b 0 Jan 1 12:00 p") << march5
            << Expected {QStringLiteral("p"), false, false, 0, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 1, 12, 0)};
        // A "total" line still yields an item. Its first letter is taken as the type and the rest
        // of the word as permissions; nothing else is read.
        QTest::newRow("block-total line")
            << QStringLiteral("total 48") << march5
            << Expected {{}, false, false, 0, QStringLiteral("otal"), 0, {}, {}, {}, Date(0, 0, 0, 0, 0)};
        // In "4,  64", 4 is the major and 64 the minor number; the minor is reported as the size.
        QTest::newRow("number in the month field is the size (device line)")
            << QStringLiteral("crw-rw----   1 root     tty        4,  64 Mar  1 09:00 tty0") << march5
            << Expected {QStringLiteral("tty0"), false, false, 64, QStringLiteral("rw-rw----"), 1,
                         QStringLiteral("root"), QStringLiteral("tty"), {}, Date(2024, 3, 1, 9, 0)};
        // A line ending right after the time's blank gives an item with an empty name; the other
        // fields are still read.
        QTest::newRow("ends with a blank after the time")
            << QStringLiteral("-rw-r--r-- 1 a b 10 Jan 1 12:00 ") << march5
            << Expected {{}, false, false, 10, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 1, 12, 0)};
        // An empty line yields a non-null item with nothing set, unlike the cut-short DOS lines
        // below, which yield none.
        QTest::newRow("empty line")
            << QString() << march5 << Expected {{}, false, false, 0, {}, 0, {}, {}, {}, Date(0, 0, 0, 0, 0)};
        // An unknown month word gives month 0; the rest of the line is still read.
        QTest::newRow("unknown month word")
            << QStringLiteral("-rw-r--r-- 1 a b 10 Foo 1 12:00 f") << march5
            << Expected {QStringLiteral("f"), false, false, 10, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 0, 1, 12, 0)};

        // 2025-01-02 08:00, close to the year change.
        const Date january2(2025, 1, 2, 8, 0, 0);
        // Dec 31 comes after Jan 2 in the year, so it belongs to 2024.
        QTest::newRow("year boundary: December is last year")
            << QStringLiteral("-rw-r--r-- 1 a b 1 Dec 31 23:59 f") << january2
            << Expected {QStringLiteral("f"), false, false, 1, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 12, 31, 23, 59)};
        QTest::newRow("year boundary: today, later in the day, is this year")
            << QStringLiteral("-rw-r--r-- 1 a b 1 Jan  2 23:00 f") << january2
            << Expected {QStringLiteral("f"), false, false, 1, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2025, 1, 2, 23, 0)};
        // One day ahead of the clock already means last year.
        QTest::newRow("year boundary: tomorrow is last year")
            << QStringLiteral("-rw-r--r-- 1 a b 1 Jan  3 00:00 f") << january2
            << Expected {QStringLiteral("f"), false, false, 1, QStringLiteral("rw-r--r--"), 1,
                         QStringLiteral("a"), QStringLiteral("b"), {}, Date(2024, 1, 3, 0, 0)};
    }
    void unixLines()
    {
        QFETCH(QString, line);
        QFETCH(Date, now);
        QFETCH(Expected, expected);
        CompareItem(ParserAt(now).Parse(line), expected);
    }

    // Lines whose fields cannot be counted from the left: the date is found by its shape.
    void unixLinesFoundByTheirDate_data()
    {
        // No "now" column: the test function uses 2024-03-05 10:20:30 for every row.
        QTest::addColumn<QString>("line");
        QTest::addColumn<Expected>("expected");
        const QString rw = QStringLiteral("rw-r--r--");
        QTest::newRow("group with a blank")
            << QStringLiteral("-rw-r--r--   1 jsmith   Domain Users     1234 Mar  1 09:15 report.docx")
            << Expected {QStringLiteral("report.docx"), false, false, 1234, rw, 1, QStringLiteral("jsmith"),
                         QStringLiteral("Domain Users"), {}, Date(2024, 3, 1, 9, 15)};
        // Owner and group are split at the two-blank gap, not at the single blank inside "john
        // smith".
        QTest::newRow("owner with a blank, split at the wider gap; year form")
            << QStringLiteral("drwxr-xr-x   2 john smith  staff      4096 Feb 29  2020 My Folder")
            << Expected {QStringLiteral("My Folder"), true, false, 0, QStringLiteral("rwxr-xr-x"), 2,
                         QStringLiteral("john smith"), QStringLiteral("staff"), {}, Date(2020, 2, 29, 10, 20)};
        // Both names hold blanks, and Dec 24 after Mar 5 gives 2023.
        QTest::newRow("owner and group with blanks; date after today is last year")
            << QStringLiteral("-rw-r--r--   1 John Smith  Domain Users  52 Dec 24 18:00 gift list.txt")
            << Expected {QStringLiteral("gift list.txt"), false, false, 52, rw, 1, QStringLiteral("John Smith"),
                         QStringLiteral("Domain Users"), {}, Date(2023, 12, 24, 18, 0)};
        // With single blanks throughout, the owner is the first word and the group runs up to the
        // size.
        QTest::newRow("single blanks: the owner is one word")
            << QStringLiteral("-rw-r--r-- 1 ann Domain Users 10 Jan 1 12:00 f")
            << Expected {QStringLiteral("f"), false, false, 10, rw, 1, QStringLiteral("ann"),
                         QStringLiteral("Domain Users"), {}, Date(2024, 1, 1, 12, 0)};
        // Only one name sits before the size, so it is the owner and Group stays empty.
        QTest::newRow("no group column")
            << QStringLiteral("-rw-r--r--   1 ftp        1024 Jan 15 08:30 read me.txt")
            << Expected {QStringLiteral("read me.txt"), false, false, 1024, rw, 1, QStringLiteral("ftp"), {}, {},
                         Date(2024, 1, 15, 8, 30)};
        QTest::newRow("no group column, folder, year form")
            << QStringLiteral("drwxr-xr-x   3 www        4096 Nov 30  2019 htdocs")
            << Expected {QStringLiteral("htdocs"), true, false, 0, QStringLiteral("rwxr-xr-x"), 3,
                         QStringLiteral("www"), {}, {}, Date(2019, 11, 30, 10, 20)};
        // In "8,   0" the minor number, 0, is the size.
        QTest::newRow("block device: the minor number is the size")
            << QStringLiteral("brw-rw----   1 root     disk       8,   0 Jan 10  2021 sda")
            << Expected {QStringLiteral("sda"), false, false, 0, QStringLiteral("rw-rw----"), 1,
                         QStringLiteral("root"), QStringLiteral("disk"), {}, Date(2021, 1, 10, 10, 20)};
        QTest::newRow("device whose group holds a blank")
            << QStringLiteral("crw-rw-rw- 1 root Domain Users 1, 3 Mar 4 11:11 null")
            << Expected {QStringLiteral("null"), false, false, 3, QStringLiteral("rw-rw-rw-"), 1,
                         QStringLiteral("root"), QStringLiteral("Domain Users"), {}, Date(2024, 3, 4, 11, 11)};
        // Blanks inside the link target are kept.
        QTest::newRow("link whose owner holds a blank")
            << QStringLiteral("lrwxrwxrwx 1 john smith  users 11 Feb 20 12:00 docs -> /srv/my docs")
            << Expected {QStringLiteral("docs"), false, true, 0, QStringLiteral("rwxrwxrwx"), 1,
                         QStringLiteral("john smith"), QStringLiteral("users"), QStringLiteral("/srv/my docs"),
                         Date(2024, 2, 20, 12, 0)};
        // The first date-shaped run is the date. A later one ("Sep 12 12:00") stays in the name,
        // and the year form takes 10:20 from the clock.
        QTest::newRow("the first date is the date, one in the name stays in the name")
            << QStringLiteral("-rw-r--r-- 1 ann Domain Users 99 Aug  7  2022 Sep 12 12:00 notes")
            << Expected {QStringLiteral("Sep 12 12:00 notes"), false, false, 99, rw, 1, QStringLiteral("ann"),
                         QStringLiteral("Domain Users"), {}, Date(2022, 8, 7, 10, 20)};
    }
    void unixLinesFoundByTheirDate()
    {
        QFETCH(QString, line);
        QFETCH(Expected, expected);
        CompareItem(ParserAt(Date(2024, 3, 5, 10, 20, 30)).Parse(line), expected);
    }

    void dosLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Expected>("expected");
        // DOS lines carry no permissions, links, owner, group or link target, so those keep their
        // defaults.
        auto file = [](const QString& name, quint64 size, Date date) {
            Expected e;
            e.Name = name;
            e.Size = size;
            e.Modified = date;
            return e;
        };
        auto folder = [](const QString& name, Date date) {
            Expected e;
            e.Name = name;
            e.Folder = true;
            e.Modified = date;
            return e;
        };
        // Comma group separators are dropped: 1,234,567 gives 1234567.
        QTest::newRow("file with group separators")
            << QStringLiteral("03-07-21  02:05PM       1,234,567 annual report.pdf")
            << file(QStringLiteral("annual report.pdf"), 1234567, Date(2021, 3, 7, 14, 5));
        // 12:00AM is hour 0.
        QTest::newRow("folder, midnight")
            << QStringLiteral("12-31-99  12:00AM       <DIR>          Old Stuff")
            << folder(QStringLiteral("Old Stuff"), Date(1999, 12, 31, 0, 0));
        // 12:30PM stays hour 12, dots work as separators, and a four-digit year is taken as
        // written.
        QTest::newRow("noon, dotted size, four-digit year")
            << QStringLiteral("01-01-2021  12:30PM 1.234.567 a")
            << file(QStringLiteral("a"), 1234567, Date(2021, 1, 1, 12, 30));
        // Two-digit year 49 maps to 2049. Apostrophe separators work, and trailing blanks stay in
        // the name.
        QTest::newRow("49 is 2049, apostrophes, trailing blanks kept")
            << QStringLiteral("01-01-49 01:15PM 1'234'567 x  ")
            << file(QStringLiteral("x  "), 1234567, Date(2049, 1, 1, 13, 15));
        // Year 50 maps to 1950, so 00-49 become 20xx and 50-99 become 19xx. A lower-case "am" is
        // accepted.
        QTest::newRow("50 is 1950, lower-case marker")
            << QStringLiteral("01-01-50 01:15am 5 y") << file(QStringLiteral("y"), 5, Date(1950, 1, 1, 1, 15));
        // A three-digit year is added to 1900: 121 gives 2021.
        QTest::newRow("three-digit year")
            << QStringLiteral("01-01-121 01:15AM 5 y") << file(QStringLiteral("y"), 5, Date(2021, 1, 1, 1, 15));
        // Any angle-bracket marker means a folder, and the reader skips to the blank after it.
        QTest::newRow("folder marker text is skipped to the blank")
            << QStringLiteral("10-02-23  09:41AM  <JUNCTION>  Link Name")
            << folder(QStringLiteral("Link Name"), Date(2023, 10, 2, 9, 41));
        // Hour 2147483647 is the int maximum. With PM it is expected unchanged, so twelve is not
        // added to it.
        QTest::newRow("an hour past any clock, afternoon")
            << QStringLiteral("01-01-20 2147483647:00PM 1 x")
            << file(QStringLiteral("x"), 1, Date(2020, 1, 1, 2147483647, 0));
        QTest::newRow("size with an exponent")
            << QStringLiteral("01-01-20 01:00PM 0e999 x") << file(QStringLiteral("x"), 0, Date(2020, 1, 1, 13, 0));
        // 5368709120 is 5 GiB, past 32 bits.
        QTest::newRow("size above 4 GiB")
            << QStringLiteral("10-02-23  09:41AM 5368709120 disk.img")
            << file(QStringLiteral("disk.img"), 5368709120ULL, Date(2023, 10, 2, 9, 41));
    }
    void dosLines()
    {
        QFETCH(QString, line);
        QFETCH(Expected, expected);
        // DOS dates carry their own year; the clock is fixed only to keep the parser's input the
        // same on every run.
        CompareItem(ParserAt(Date(2024, 3, 5)).Parse(line), expected);
    }

    void dosLinesWith24HourTimes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Expected>("expected");
        auto entry = [](const QString& name, bool folder, quint64 size, Date date) {
            Expected e;
            e.Name = name;
            e.Folder = folder;
            e.Size = size;
            e.Modified = date;
            return e;
        };
        QTest::newRow("folder in the afternoon")
            << QStringLiteral("12-09-19  13:45  <DIR>  name") << entry(QStringLiteral("name"), true, 0, Date(2019, 12, 9, 13, 45));
        QTest::newRow("file in the early morning")
            << QStringLiteral("03-07-21  02:05  1234 file") << entry(QStringLiteral("file"), false, 1234, Date(2021, 3, 7, 2, 5));
        // Without a marker, 12:30 stays 12:30.
        QTest::newRow("noon stays noon")
            << QStringLiteral("06-15-23  12:30  <DIR>  Apps and Data")
            << entry(QStringLiteral("Apps and Data"), true, 0, Date(2023, 6, 15, 12, 30));
        QTest::newRow("midnight, four-digit year, separators")
            << QStringLiteral("01-31-2024  00:00       1,048,576 midnight.bin")
            << entry(QStringLiteral("midnight.bin"), false, 1048576, Date(2024, 1, 31, 0, 0));
        // A marker after a blank still applies: 07:30 PM gives hour 19.
        QTest::newRow("12-hour marker after a blank")
            << QStringLiteral("06-15-23  07:30 PM  <DIR>  Evening")
            << entry(QStringLiteral("Evening"), true, 0, Date(2023, 6, 15, 19, 30));
    }
    void dosLinesWith24HourTimes()
    {
        QFETCH(QString, line);
        QFETCH(Expected, expected);
        CompareItem(ParserAt(Date(2024, 3, 5)).Parse(line), expected);
    }

    // DOS-shaped lines cut off before a name must yield no item at all.
    void dosLinesCutShortGiveNoEntry_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("digit only") << QStringLiteral("1");
        // Starts with digits but has no dashes.
        QTest::newRow("no dashes") << QStringLiteral("2024 is a year");
        QTest::newRow("date only") << QStringLiteral("03-07-21");
        QTest::newRow("date and blanks") << QStringLiteral("03-07-21   ");
        QTest::newRow("no minutes") << QStringLiteral("03-07-21  02");
        QTest::newRow("24-hour time only") << QStringLiteral("03-07-21  13:45");
        QTest::newRow("24-hour time and blanks") << QStringLiteral("03-07-21  13:45   ");
        QTest::newRow("24-hour folder marker at end") << QStringLiteral("03-07-21  13:45  <DIR>");
        QTest::newRow("24-hour size at end") << QStringLiteral("03-07-21  13:45  123");
        QTest::newRow("nothing after marker") << QStringLiteral("03-07-21  02:05PM");
        QTest::newRow("blanks after marker") << QStringLiteral("03-07-21  02:05PM    ");
        QTest::newRow("folder marker at end") << QStringLiteral("03-07-21  02:05PM <DIR>");
        QTest::newRow("size at end") << QStringLiteral("03-07-21  02:05PM 123");
        QTest::newRow("no name") << QStringLiteral("03-07-21  02:05PM 123   ");
        // The line stops inside the AM/PM marker.
        QTest::newRow("ends at A") << QStringLiteral("03-07-21  02:05A");
    }
    void dosLinesCutShortGiveNoEntry()
    {
        QFETCH(QString, line);
        // A default-constructed parser; these lines need no clock to be rejected.
        QVERIFY(!FTP_DirectoryItemParser().Parse(line));
    }

    // The clock is counted across a yearless line and a year-form line.
    void clockIsReadOncePerLine()
    {
        int calls = 0;
        FTP_DirectoryItemParser parser([&calls] {
            ++calls;
            return Date(2024, 3, 5, 10, 0, 0);
        });
        parser.Parse(QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 12:00 a"));
        parser.Parse(QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2020 b"));
        // Exactly one clock read per Parse, whichever date form the line uses.
        QCOMPARE(calls, 2);
    }

    void defaultClockGivesThisYear()
    {
        // Takes the real date for the default clock.
        const Date today = Date::Now();
        // The C locale gives the English short month name the parser reads. A date equal to today
        // must land in today's year.
        const auto item = FTP_DirectoryItemParser().Parse(
            QStringLiteral("-rw-r--r-- 1 a b 1 %1 %2 00:00 f")
                .arg(QLocale::c().monthName(today.Month, QLocale::ShortFormat))
                .arg(today.Day));
        QCOMPARE(item->ModificationDate.Year, today.Year);
    }

    // Random bytes from a fixed seed, so every run sees the same input. Results are not checked;
    // only crashing or hanging would fail.
    void hostileInputNeverCrashesOrHangs()
    {
        FTP_DirectoryItemParser parser;
        QRandomGenerator random(20240305);
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < 20000; ++n) {
            // Lengths 0-199 with any byte value.
            QByteArray bytes(random.bounded(200), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(256));
            // Bias towards characters the readers look for.
            if (n % 3 == 0)
                bytes.prepend("01-02-03 ");
            // Every fifth buffer swaps "x" for blanks, adding more field breaks.
            if (n % 5 == 0)
                bytes.replace('x', ' ');
            // Each buffer is parsed as UTF-8, where bad sequences become replacement characters,
            // and as Latin-1, where every byte maps to one character.
            parser.Parse(QString::fromUtf8(bytes));
            parser.Parse(QString::fromLatin1(bytes));
        }
        // A 1 MiB name must come back whole.
        const QString longUnix = QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 12:00 ") + QString(1 << 20, QLatin1Char('n'));
        QCOMPARE(parser.Parse(longUnix)->Name.size(), 1 << 20);
        const QString longBlanks(1 << 20, QLatin1Char(' '));
        // A line of only blanks still gives an item, like the empty line above.
        QVERIFY(parser.Parse(longBlanks));
        const QString longDos = QStringLiteral("1") + QString(1 << 20, QLatin1Char('-'));
        // A digit followed by 2^20 dashes goes down the DOS path and gives no item.
        QVERIFY(!parser.Parse(longDos));
        const QString longDigits(1 << 20, QLatin1Char('9'));
        QVERIFY(!parser.Parse(longDigits));
        // One 30-second limit covers the random loop and the long lines together.
        QVERIFY2(timer.elapsed() < 30000, "parsing junk took too long");
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestFTP_DirectoryItemParser)
#include "tst_FTP_DirectoryItemParser.moc"
