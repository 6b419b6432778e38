// The Get Info window's decisions as tables: the sections stacked, the columns fitted to their
// captions, the rows that grow, the selection it acts on, its size, date, name and shared
// texts, and the permission conversions.
#include "ui/info/InfoLayout.h"
#include "ui/info/InfoPermissions.h"
#include "ui/info/InfoRules.h"

#include <QtTest>

#include <limits>

using namespace quobra;

// Registering these types lets QTest::addColumn and QFETCH carry a whole ColumnsInput or a list of
// selected rows as one data column; without the declarations those data-driven tables would not
// compile.
Q_DECLARE_METATYPE(InfoLayout::ColumnsInput)
Q_DECLARE_METATYPE(QList<InfoRules::SelectedRow>)

namespace {

// A fixed US English locale, so that separators and decimal points in the expected texts ("1,024
// Bytes", "1.5 KB", "1,204 items") do not depend on the test machine; it is passed explicitly to
// SizeText, ItemsText and ModificationTexts.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Builds a bare directory entry with only its name, size, folder and link flags set, so the
// selection rules are tested on exactly those fields and every other field keeps its default.
FTP_DirectoryItemPtr Item(const QString& name, quint64 size, bool folder = false, bool linked = false)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = name;
    item->Size = size;
    item->Folder = folder;
    item->Linked = linked;
    return item;
}

// The form's captions, all narrower than their columns; buttons captioned 40 pixels wide.
InfoLayout::ColumnsInput NarrowCaptions()
{
    // Pixel widths of the captions: General's widest is 52 and Ownership's is 40, both below the
    // 65-pixel caption column the baseline row expects, so no column is widened by its captions
    // here.
    InfoLayout::ColumnsInput in;
    in.General = {30, 28, 50, 45, 52};
    in.Ownership = {40, 38};
    in.Heads = {25, 30, 44};
    in.PermissionRows = {40, 38, 42, 27};
    // Three buttons captioned 40 pixels wide; the columns check expects each to come out 60 wide
    // and to end at 260.
    in.Buttons = {40, 40, 40};
    return in;
}

} // namespace

// Table-driven checks of the Get Info window's pure layout, selection, text and permission
// functions; each _data slot builds rows and its twin slot fetches one row, calls the function and
// compares plain numbers or strings, so no window is created.
class tst_InfoRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The sections stacked under each other

    void sections_data()
    {
        // Four open flags in section order: the first section, the one under Separator1 holding
        // the name, the one under Separator2 holding owner and group, and the one under Separator3
        // holding the permissions.
        QTest::addColumn<QList<bool>>("open");
        QTest::addColumn<bool>("several");
        QTest::addColumn<int>("modifiedBottom");
        // Separators 1 to 3, the permissions triangle, the window's height, the three buttons.
        QTest::addColumn<QList<int>>("expected");
        const QList<bool> all {true, true, true, true};
        // Worked numbers: Separator1 is 5 below modifiedBottom (166 + 5 = 171), Separator2 is 90
        // further down and Separator3 116 further (261, 377), and the triangle sits 4 below it at
        // 381.
        QTest::newRow("one item, all open") << all << false << 166 << QList<int> {171, 261, 377, 381, 561, 231, 347, 531};
        QTest::newRow("one item, all closed")
            << QList<bool> {false, false, false, false} << false << 166 << QList<int> {74, 101, 128, 132, 155, 103, 143, 204};
        QTest::newRow("Permissions closed") << QList<bool> {true, true, true, false} << false << 166
                                            << QList<int> {171, 261, 377, 381, 404, 231, 347, 453};
        // Closing the ownership section lifts Separator3, the window's bottom and the last button
        // by 89 each: 377 to 288, 561 to 472, 531 to 442.
        QTest::newRow("Ownership closed: 89 less") << QList<bool> {true, true, false, true} << false << 166
                                                   << QList<int> {171, 261, 288, 292, 472, 231, 303, 442};
        // With several items the name section takes no height: Separator2 equals Separator1 (171),
        // so everything below moves up 90.
        QTest::newRow("several items, all open") << all << true << 166 << QList<int> {171, 171, 287, 291, 471, 186, 257, 441};
        // A location on three lines with a line step of 10 (23 more) pushes everything down.
        QTest::newRow("location on three lines") << all << false << 189 << QList<int> {194, 284, 400, 404, 584, 254, 370, 554};
    }

    void sections()
    {
        QFETCH(QList<bool>, open);
        QFETCH(bool, several);
        QFETCH(int, modifiedBottom);
        QFETCH(QList<int>, expected);
        InfoLayout::SectionsInput in;
        // The fetched list is copied in order into the fixed four flags the layout takes.
        in.Open = {open[0], open[1], open[2], open[3]};
        in.Several = several;
        in.ModifiedBottom = modifiedBottom;
        // SectionsFor is a pure function of its input, so each row checks one result without any
        // widget.
        const InfoLayout::Sections s = InfoLayout::SectionsFor(in);
        QCOMPARE((QList<int> {s.Separator1, s.Separator2, s.Separator3, s.Triangle4, s.WindowHeight, s.Buttons[0],
                              s.Buttons[1], s.Buttons[2]}),
                 expected);
        // Each section's controls keep their places under its line, open or closed.
        QCOMPARE(s.Triangle2, s.Separator1 + 4);
        // The name field keeps 27 below Separator1 whether the section is open or not, so only the
        // separators move when sections close.
        QCOMPARE(s.FileName, s.Separator1 + 27);
        QCOMPARE((QList<int> {s.Triangle3, s.OwnerLabel, s.Owner, s.GroupLabel, s.Group}),
                 (QList<int> {s.Separator2 + 4, s.Separator2 + 26, s.Separator2 + 25, s.Separator2 + 54, s.Separator2 + 53}));
        QCOMPARE((QList<int> {s.Heads, s.PermissionRows[0], s.PermissionRows[1], s.PermissionRows[2], s.Octal, s.Perm}),
                 (QList<int> {s.Separator3 + 25, s.Separator3 + 46, s.Separator3 + 70, s.Separator3 + 95,
                              s.Separator3 + 121, s.Separator3 + 122}));
        // The name header shows only for a single item; for several items the name body stays
        // closed even when its flag is open, as the Body check requires.
        QCOMPARE(s.NameHeader, !several);
        QCOMPARE(s.Body, (std::array<bool, 4> {open[0], open[1] && !several, open[2], open[3]}));
    }

    // ---- Columns fitted to the captions

    void columns_data()
    {
        // The whole set of caption widths travels as one column, thanks to the metatype declared
        // above.
        QTest::addColumn<InfoLayout::ColumnsInput>("in");
        // General captions, values' left and width, ownership captions, fields' left and width,
        // head width, heads' and boxes' lefts, permission captions, octal and rwx lefts.
        QTest::addColumn<QList<int>>("expected");
        // The baseline; every other row copies it and changes one or two captions to show which
        // columns react.
        const InfoLayout::ColumnsInput narrow = NarrowCaptions();
        // Worked numbers: captions column 65, values start 5 later at 70 and are 190 wide, ending
        // at 260; three heads 51 wide start at 59, 113 and 167, each step being the head width
        // plus 3.
        QTest::newRow("every caption narrower (the worked example)")
            << narrow << QList<int> {65, 70, 190, 65, 70, 190, 51, 59, 113, 167, 74, 128, 182, 65, 74, 112};

        // A General caption of 61 and a head of 51 leave every value unchanged, so a caption
        // widens its column only once it exceeds the column less 4, while heads get no such
        // margin.
        InfoLayout::ColumnsInput exact = narrow;
        exact.General[2] = 61;
        exact.Heads[1] = 51;
        QTest::newRow("a caption exactly as wide as the column")
            << exact << QList<int> {65, 70, 190, 65, 70, 190, 51, 59, 113, 167, 74, 128, 182, 65, 74, 112};

        // Only the General column widens; the others are fitted on their own.
        InfoLayout::ColumnsInput general = narrow;
        // 80 + 4 = 84 for the captions, values start at 89 and shrink to 260 - 89 = 171; ownership
        // and permission columns keep their baseline values.
        general.General[4] = 80;
        QTest::newRow("a long General caption")
            << general << QList<int> {84, 89, 171, 65, 70, 190, 51, 59, 113, 167, 74, 128, 182, 65, 74, 112};

        // Heads take no extra 4 pixels; 65 - 30 + 20 = 55.
        InfoLayout::ColumnsInput head = narrow;
        // A 60-pixel head makes heads 60 wide and 63 apart (55, 118, 181); the boxes follow at 75,
        // 138, 201 and the octal field moves with the first box.
        head.Heads[2] = 60;
        QTest::newRow("a wide head") << head << QList<int> {65, 70, 190, 65, 70, 190, 60, 55, 118, 181, 75, 138, 201, 65, 75, 113};

        // 74 - 25.5 + 20 = 68.5, rounded toward zero.
        InfoLayout::ColumnsInput rows = narrow;
        // 74 is this caption plus 4; the head left uses half the 51 head width, 25.5, which is why
        // a fraction appears.
        rows.PermissionRows[3] = 70;
        // 66 + 4 = 70 widens the ownership captions, so fields start at 75 and are 260 - 75 = 185
        // wide.
        rows.Ownership[0] = 66;
        QTest::newRow("wide permission and owner captions")
            << rows << QList<int> {65, 70, 190, 70, 75, 185, 51, 68, 122, 176, 83, 137, 191, 74, 83, 121};
    }

    void columns()
    {
        QFETCH(InfoLayout::ColumnsInput, in);
        QFETCH(QList<int>, expected);
        const InfoLayout::Columns c = InfoLayout::ColumnsFor(in);
        QCOMPARE((QList<int> {c.GeneralCaptions, c.ValueLeft, c.ValueWidth, c.OwnershipCaptions, c.FieldLeft,
                              c.FieldWidth, c.HeadWidth, c.HeadLeft[0], c.HeadLeft[1], c.HeadLeft[2], c.BoxLeft[0],
                              c.BoxLeft[1], c.BoxLeft[2], c.PermissionCaptions, c.OctalLeft, c.PermLeft}),
                 expected);
        // Every button is its caption and 20 wide and ends 10 from the right edge.
        for (int k = 0; k < 3; ++k) {
            // Every button is its caption plus 20 and ends at 260, the same right edge as the
            // value fields.
            QCOMPARE(c.Buttons[k].Width, in.Buttons[k] + 20);
            QCOMPARE(c.Buttons[k].Left + c.Buttons[k].Width, 260);
        }
    }

    // ---- Rows that grow with their texts

    void extraHeight_data()
    {
        // Text width in pixels against the room it gets, with a line step of 10, and the extra
        // height expected.
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("extra");
        QTest::newRow("fits exactly") << 190 << 190 << 0;
        // One pixel over the width already costs a full line of 11 more.
        QTest::newRow("a little wider: one line more") << 191 << 190 << 11;
        QTest::newRow("twice as wide: one line more") << 380 << 190 << 11;
        // Three widths give 23 and just over three give 36, so each added line costs a little more
        // than the one before in this table.
        QTest::newRow("three times as wide: two more") << 570 << 190 << 23;
        QTest::newRow("just over three times: three more") << 571 << 190 << 36;
        // Zero room yields no extra height instead of dividing by zero.
        QTest::newRow("no room at all") << 500 << 0 << 0;
    }

    void extraHeight()
    {
        QFETCH(int, text);
        QFETCH(int, width);
        QFETCH(int, extra);
        // The line step is passed as 10, the step the rows test derives from a 13-pixel line.
        QCOMPARE(InfoLayout::ExtraHeight(text, width, 10), extra);
    }

    void rows_data()
    {
        QTest::addColumn<int>("whereText");
        QTest::addColumn<int>("modifiedText");
        QTest::addColumn<bool>("lineBreak");
        // Location top and height, Created top, Modified caption top, value top and height.
        QTest::addColumn<QList<int>>("expected");
        // Location top, location height, Created top, Modified caption top, Modified value top and
        // height, for texts placed in 190-pixel rows.
        QTest::newRow("everything fits") << 100 << 100 << false << QList<int> {111, 16, 130, 150, 150, 16};
        // 570 pixels in 190 is three lines; the location grows by 23 to 39 and the rows below move
        // down.
        QTest::newRow("location on three lines") << 570 << 100 << false << QList<int> {112, 39, 154, 173, 173, 16};
        QTest::newRow("date with a line break") << 100 << 100 << true << QList<int> {111, 16, 130, 150, 151, 26};
        // A date needing three lines grows only by one line, 16 to 26, exactly as an explicit line
        // break does.
        QTest::newRow("date on three lines grows once") << 100 << 570 << false << QList<int> {111, 16, 130, 150, 151, 26};
    }

    void rows()
    {
        QFETCH(int, whereText);
        QFETCH(int, modifiedText);
        QFETCH(bool, lineBreak);
        QFETCH(QList<int>, expected);
        InfoLayout::RowsInput in;
        // A line 13 high in a label 16 high: a step of 10.
        in.LineHeight = 13;
        in.WhereText = whereText;
        // 190 matches the value width the columns test expects for the narrow captions.
        in.WhereWidth = 190;
        in.ModifiedText = modifiedText;
        in.ModifiedBreak = lineBreak;
        in.ModifiedWidth = 190;
        const InfoLayout::Rows r = InfoLayout::RowsFor(in);
        QCOMPARE((QList<int> {r.WhereTop, r.WhereHeight, r.CreatedTop, r.ModifiedCaptionTop, r.ModifiedTop, r.ModifiedHeight}),
                 expected);
    }

    // ---- The rows a window is opened for

    void selection_data()
    {
        QTest::addColumn<QList<InfoRules::SelectedRow>>("rows");
        // Count, index (the row only when exactly one entry is selected, else -1), whether any
        // entry is a folder or a link, and the summed size.
        QTest::addColumn<QList<qint64>>("expected"); // count, index, has a folder, size
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("no row") << QList<InfoRules::SelectedRow> {} << QList<qint64> {0, -1, 0, 0} << QStringList {};
        QTest::newRow("one file at row 7") << QList<InfoRules::SelectedRow> {{7, Item("a.txt", 1000)}}
                                           << QList<qint64> {1, 7, 0, 1000} << QStringList {"a.txt"};
        // A link that is not a folder still sets the folder flag.
        QTest::newRow("a link") << QList<InfoRules::SelectedRow> {{2, Item("l", 0, false, true)}}
                                << QList<qint64> {1, 2, 1, 0} << QStringList {"l"};
        // Four rows give index -1 and 10 + 20 + 30 = 60 bytes; the folder adds its listed 0.
        QTest::newRow("three files and a folder")
            << QList<InfoRules::SelectedRow> {{1, Item("d", 0, true)}, {3, Item("a", 10)}, {4, Item("b", 20)}, {8, Item("c", 30)}}
            << QList<qint64> {4, -1, 1, 60} << QStringList {"d", "a", "b", "c"};
        // The parent folder's row stands for no entry: acting on it would change the folder above.
        QTest::newRow("\"../\" and a file of 5 bytes")
            << QList<InfoRules::SelectedRow> {{0, Item("../", 0, true), true}, {5, Item("f", 5)}}
            << QList<qint64> {1, 5, 0, 5} << QStringList {"f"};
        // Listed sizes come from the server: a total past the 64-bit range stays at its end.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // 2^62 + 2^62 = 2^63, one past the largest qint64, so the total stops at the largest
        // value.
        QTest::newRow("two sizes adding up past the range")
            << QList<InfoRules::SelectedRow> {{1, Item("a", quint64(1) << 62)}, {2, Item("b", quint64(1) << 62)}}
            << QList<qint64> {2, -1, 0, largest} << QStringList {"a", "b"};
        // A size already beyond the qint64 range clamps on its own, and adding 1 after it stays
        // clamped.
        QTest::newRow("a size past the range alone")
            << QList<InfoRules::SelectedRow> {{1, Item("a", std::numeric_limits<quint64>::max())}, {2, Item("b", 1)}}
            << QList<qint64> {2, -1, 0, largest} << QStringList {"a", "b"};
    }

    void selection()
    {
        QFETCH(QList<InfoRules::SelectedRow>, rows);
        QFETCH(QList<qint64>, expected);
        QFETCH(QStringList, entries);
        const InfoRules::Selection s = InfoRules::CheckSelection(rows);
        // The folder flag is widened to qint64 so all four results compare as one list.
        QCOMPARE((QList<qint64> {s.Count, s.Index, qint64(s.HasFolder), s.Size}), expected);
        QStringList names;
        for (const FTP_DirectoryItemPtr& entry : s.Entries)
            names << entry->Name;
        QCOMPARE(names, entries);
    }

    void sharedValue_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("shared"); // "<none>" when they differ
        QTest::newRow("alice, alice") << QStringList {"alice", "alice"} << "alice";
        QTest::newRow("alice, bob") << QStringList {"alice", "bob"} << "<none>";
        // An empty first value gives way to a later one, but a later empty value after "bob" means
        // the values differ.
        QTest::newRow("empty, bob") << QStringList {"", "bob"} << "bob";
        QTest::newRow("bob, empty") << QStringList {"bob", ""} << "<none>";
        // The comparison ignores case and keeps the first value's spelling.
        QTest::newRow("case differs: the first one's") << QStringList {"Alice", "ALICE", "alice"} << "Alice";
        QTest::newRow("all empty") << QStringList {"", ""} << "";
        QTest::newRow("a value named like the mark") << QStringList {"--", "--"} << "--";
    }

    void sharedValue()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, shared);
        QCOMPARE(InfoRules::SharedValue(values).value_or(QStringLiteral("<none>")), shared);
    }

    // ---- Texts

    void sizeText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0 Bytes";
        QTest::newRow("500") << quint64(500) << "500 Bytes";
        // Up to 1,024 bytes the text stays in bytes; from 1,025 it becomes one decimal of KB with
        // the exact bytes in brackets.
        QTest::newRow("1024: still bytes") << quint64(1024) << "1,024 Bytes";
        QTest::newRow("1025") << quint64(1025) << "1.0 KB (1,025 Bytes)";
        QTest::newRow("1536") << quint64(1536) << "1.5 KB (1,536 Bytes)";
        QTest::newRow("1 MB") << quint64(1048576) << "1.0 MB (1,048,576 Bytes)";
        // GB starts only above 1,024 MB, so exactly 1 GiB reads 1,024.0 MB.
        QTest::newRow("1 GB: still MB") << quint64(1073741824) << "1,024.0 MB (1,073,741,824 Bytes)";
        QTest::newRow("3 GB") << quint64(3221225472) << "3.0 GB (3,221,225,472 Bytes)";
    }

    void sizeText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(InfoRules::SizeText(bytes, kEnglish), text);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("language");
        // Header and value texts up to the time, which is appended afterwards.
        QTest::addColumn<QString>("header"); // before the time
        QTest::addColumn<QString>("value");  // before the time
        QTest::newRow("English") << "US" << "Modified: 3/5/24 " << "Tuesday, March 5, 2024\n";
        QTest::newRow("Japanese") << "JP" << "Modified: 2024年3月5日 " << "2024年3月5日(T) ";
        // Language codes are given as they arrive, including the lower-case "cn".
        QTest::newRow("Chinese") << "cn" << "Modified: 2024.3.5 " << "2024年3月5日 ";
    }

    void dates()
    {
        QFETCH(QString, language);
        QFETCH(QString, header);
        QFETCH(QString, value);
        // The expected time uses the English locale's short format, and both texts end with it.
        const QString time = kEnglish.toString(QTime(14, 7, 9), QLocale::ShortFormat);
        const InfoRules::DateTexts texts = InfoRules::ModificationTexts(Date(2024, 3, 5, 14, 7, 9), language, kEnglish);
        QCOMPARE(texts.Header, header + time);
        QCOMPARE(texts.Value, value + time);

        // A listing's month 0 is no date.
        const InfoRules::DateTexts none = InfoRules::ModificationTexts(Date(2024, 0, 5), language, kEnglish);
        // Month 0 in a listing gives the "--" mark for both texts.
        QCOMPARE(none.Header, QStringLiteral("Modified: --"));
        QCOMPARE(none.Value, QStringLiteral("--"));
    }

    void titleKindAndCount()
    {
        QCOMPARE(InfoRules::Title(QStringLiteral("readme.txt")), QStringLiteral("readme.txt Info"));
        // An empty name still gets the space and "Info".
        QCOMPARE(InfoRules::Title(QString()), QStringLiteral(" Info"));
        // Percent markers stay literal, so the name is not used as a format string.
        QCOMPARE(InfoRules::Title(QStringLiteral("%1 and %2")), QStringLiteral("%1 and %2 Info"));
        QCOMPARE(InfoRules::ItemsText(3, kEnglish), QStringLiteral("3 items"));
        QCOMPARE(InfoRules::ItemsText(1204, kEnglish), QStringLiteral("1,204 items"));
        // A true first flag wins over the others; then folder, then alias, else File.
        QCOMPARE(InfoRules::KindText(true, true, false), QStringLiteral("Misc."));
        QCOMPARE(InfoRules::KindText(false, true, true), QStringLiteral("Folder"));
        QCOMPARE(InfoRules::KindText(false, false, true), QStringLiteral("Alias"));
        QCOMPARE(InfoRules::KindText(false, false, false), QStringLiteral("File"));
    }

    // Ten pixels a UTF-16 unit: a label of 212 leaves room below 202.
    void fitName_data()
    {
        // Each name is measured at 10 pixels per UTF-16 unit against the label width.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << QString(20, u'a') << 212 << QString(20, u'a');
        // 19 units plus the ellipsis make 200 pixels, below the 202 limit.
        QTest::newRow("one too many") << QString(21, u'a') << 212 << QString(19, u'a') + QChar(0x2026);
        QTest::newRow("far too long") << QString(500, u'b') << 212 << QString(19, u'b') + QChar(0x2026);
        const QString smile = QStringLiteral("\U0001F600");
        // Each emoji is two UTF-16 units, 20 pixels; ten plus the ellipsis would make 210, so nine
        // remain and no surrogate pair is split.
        QTest::newRow("never half a character") << smile.repeated(15) << 212 << smile.repeated(9) + QChar(0x2026);
        // 21 pixels fit only the ellipsis; 10 pixels fit nothing, giving an empty string.
        QTest::newRow("room for one character") << QStringLiteral("abc") << 21 << QStringLiteral("…");
        QTest::newRow("no room") << QStringLiteral("abc") << 10 << QString();
    }

    void fitName()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, shown);
        // The measuring function is passed in, so no font is needed.
        QCOMPARE(InfoRules::FitName(name, width, [](const QString& text) { return int(text.size()) * 10; }), shown);
    }

    // A hostile server's very long name costs a few measures, not one per character.
    void fitNameOfAHugeName()
    {
        // The measuring function counts its calls to prove the cut does not measure each of
        // 100,000 prefixes.
        int measures = 0;
        const QString shown = InfoRules::FitName(QString(100000, u'n'), 212, [&measures](const QString& text) {
            ++measures;
            return int(text.size()) * 10;
        });
        QCOMPARE(shown, QString(19, u'n') + QChar(0x2026));
        // The count is printed on failure to show how far it went over.
        QVERIFY2(measures < 40, qPrintable(QString::number(measures)));
    }

    // ---- Permissions

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("octal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rwxr-x---") << "rwxr-x---" << "750" << "rwxr-x---";
        // Letters are read case-insensitively and shown in lower case.
        QTest::newRow("capitals") << "RWXR-XR-X" << "755" << "rwxr-xr-x";
        QTest::newRow("a tenth character") << "rwxr-xr-x@" << "755" << "rwxr-xr-x";
        // s and t count as execute, S and T as none; the set-id and sticky bits themselves never
        // reach the octal text.
        QTest::newRow("set-id and sticky with execute") << "rwsr-sr-t" << "755" << "rwxr-xr-x";
        QTest::newRow("set-id and sticky without") << "rwSr-Sr-T" << "644" << "rw-r--r--";
        // An s in a read slot is not r, so that read box stays off.
        QTest::newRow("s out of place") << "swxr-xr-x" << "355" << "-wxr-xr-x";
        // Short or empty text leaves the missing boxes off.
        QTest::newRow("short") << "rw" << "600" << "rw-------";
        QTest::newRow("empty") << "" << "000" << "---------";
    }

    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(QString, octal);
        QFETCH(QString, shown);
        // Converting text to boxes and back checks both the octal form and the normalised rwx
        // form.
        const InfoPermissions::Boxes boxes = InfoPermissions::FromString(text);
        QCOMPARE(InfoPermissions::ToOctal(boxes), octal);
        QCOMPARE(InfoPermissions::ToString(boxes), shown);
    }

    void fromOctal_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("755") << "000" << "755" << "755";
        // Typed text goes through Padded first, so short entries fill the rest with zeros: 7 gives
        // 700, 75 gives 750.
        QTest::newRow("7 reads as 700") << "000" << "7" << "700";
        QTest::newRow("75 reads as 750") << "777" << "75" << "750";
        // 8 and 9 keep the current triad in their place, while padding still clears the others.
        QTest::newRow("8 keeps the owner's boxes") << "750" << "8" << "700";
        QTest::newRow("9 keeps every triad") << "754" << "999" << "754";
        QTest::newRow("x5 reads as 050") << "777" << "x5" << "050";
        QTest::newRow("empty clears") << "644" << "" << "000";
        // Arabic-Indic sevens clear everything instead of reading as 7.
        QTest::newRow("a foreign digit is no digit") << "777" << QStringLiteral("\u0667\u0667\u0667") << "000";
        // Only the first three characters count.
        QTest::newRow("only three count") << "000" << "7654" << "765";
    }

    void fromOctal()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // The starting boxes are built from the "before" octal, with empty boxes as the base.
        const InfoPermissions::Boxes current = InfoPermissions::FromOctal(before, {});
        QCOMPARE(InfoPermissions::ToOctal(InfoPermissions::FromOctal(InfoPermissions::Padded(typed), current)), after);
    }
};

// The tests create no widgets, so a GUI-less application is enough to run them.
QTEST_GUILESS_MAIN(tst_InfoRules)
#include "tst_InfoRules.moc"
