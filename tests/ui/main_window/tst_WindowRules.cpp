// The main window's decisions that need no widget: which commands are enabled, how the status
// text is shortened, where the splitter and the fitted labels go, and the lists' column widths.
#include "ui/main_window/WindowEnabling.h"
#include "ui/main_window/WindowLayout.h"

#include <QSet>
#include <QTest>

#include <numeric>

using namespace quobra;
using Focus = EnablingSnapshot::Focus;

Q_DECLARE_METATYPE(quobra::EnablingSnapshot)
Q_DECLARE_METATYPE(quobra::WindowLayout::ColumnRoom)

namespace {

QSet<QString> Names(const QString& words)
{
    const QStringList list = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

QSet<QString> On(const QMap<QString, bool>& flags)
{
    QSet<QString> on;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (it.value())
            on.insert(it.key());
    }
    return on;
}

EnablingSnapshot State(int page, Focus focus)
{
    EnablingSnapshot s;
    s.Page = page;
    s.FocusedList = focus;
    return s;
}

} // namespace

class tst_WindowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enabling_data();
    void enabling();
    void enablingSetsEveryItemAndButton();
    void nothingChangesDuringADrag();
    void connectItemFollowsTheToolbar();
    void statusTextFitting_data();
    void statusTextFitting();
    void characterSize();
    void splitterNumbers();
    void labelFitting();
    void columnWidths();
    void columnSharing_data();
    void columnSharing();
    void columnWidthsFromAHandEditedFile_data();
    void columnWidthsFromAHandEditedFile();
    void sortColumnOutsideTheColumnsMeansNoSort();
};

void tst_WindowRules::enabling_data()
{
    QTest::addColumn<EnablingSnapshot>("state");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("buttons");

    // ---- Page 2, remote list focused
    EnablingSnapshot s = State(2, Focus::Files);
    s.BackAvailable = true;
    QTest::newRow("remote, idle, nothing selected, back available")
        << s
        << "ItemNewMenu DirectoryNewMenu DirectoryHomeDirectoryMenu DirectoryRefreshMenu DirectoryBackMenu "
           "DirectoryAddToFavoritesMenu ServerShowInvisibleFiles ServerSendFTPCommandMenu TransferUploadMenu "
           "TransferModeAutomaticMenu TransferModeTextMenu TransferModeBinaryMenu"
        << "UploadButton";

    s = State(2, Focus::Files);
    s.RemoteRowSelected = true;
    s.RemoteSelectionHasFolder = true;
    s.ForwardAvailable = true;
    // A file first and a folder further down: no Edit; the size can still be calculated.
    QTest::newRow("remote, idle, file then folder selected")
        << s
        << "ItemNewMenu DirectoryNewMenu DirectoryHomeDirectoryMenu DirectoryRefreshMenu DirectoryForwardMenu "
           "DirectoryAddToFavoritesMenu ServerShowInvisibleFiles ServerSendFTPCommandMenu TransferUploadMenu "
           "TransferModeAutomaticMenu TransferModeTextMenu TransferModeBinaryMenu ItemRenameMenu ItemDuplicateMenu "
           "ItemDeleteMenu ItemGetInfoMenu TransferDownloadMenu DirectoryCalculateSizeMenu"
        << "UploadButton DownloadButton GetInfoButton DeleteButton";

    s = State(2, Focus::Files);
    s.RemoteRowSelected = true;
    QTest::newRow("remote, idle, one file selected")
        << s
        << "ItemNewMenu DirectoryNewMenu DirectoryHomeDirectoryMenu DirectoryRefreshMenu DirectoryAddToFavoritesMenu "
           "ServerShowInvisibleFiles ServerSendFTPCommandMenu TransferUploadMenu TransferModeAutomaticMenu "
           "TransferModeTextMenu TransferModeBinaryMenu ItemRenameMenu ItemDuplicateMenu ItemDeleteMenu "
           "ItemEditMenu ItemGetInfoMenu TransferDownloadMenu DirectoryCalculateSizeMenu"
        << "UploadButton DownloadButton GetInfoButton EditButton DeleteButton";

    s = State(2, Focus::Files);
    s.RemoteRowSelected = true;
    s.Idle = false;
    s.BackAvailable = true;
    s.AbortEnabled = true;
    QTest::newRow("remote, busy, selection: only Abort") << s << "TransferAbortMenu" << "";

    // ---- Page 2, local list focused
    s = State(2, Focus::Local);
    QTest::newRow("local on page 2, idle, nothing selected")
        << s
        << "ItemNewMenu DirectoryNewMenu TransferUploadMenu DirectoryHomeDirectoryMenu DirectoryBackMenu "
           "DirectoryForwardMenu DirectoryRefreshMenu"
        << "UploadButton";

    s = State(2, Focus::Local);
    s.LocalRowSelected = true;
    QTest::newRow("local on page 2, a file selected")
        << s
        << "ItemNewMenu DirectoryNewMenu TransferUploadMenu DirectoryHomeDirectoryMenu DirectoryBackMenu "
           "DirectoryForwardMenu DirectoryRefreshMenu ItemRenameMenu ItemDuplicateMenu ItemDeleteMenu ItemEditMenu "
           "DirectoryAddToFavoritesMenu DirectoryCalculateSizeMenu"
        << "UploadButton EditButton DeleteButton";

    s.LocalSelectionHasFolder = true;
    QTest::newRow("local on page 2, a folder selected")
        << s
        << "ItemNewMenu DirectoryNewMenu TransferUploadMenu DirectoryHomeDirectoryMenu DirectoryBackMenu "
           "DirectoryForwardMenu DirectoryRefreshMenu ItemRenameMenu ItemDuplicateMenu ItemDeleteMenu "
           "DirectoryAddToFavoritesMenu DirectoryCalculateSizeMenu"
        << "UploadButton DeleteButton";

    s = State(2, Focus::Servers);
    s.ServerRowSelected = true;
    s.RemoteRowSelected = true;
    QTest::newRow("page 2 with the hidden server list recorded as focused") << s << "" << "";

    // ---- Page 2 in an SFTP session: browsing only
    s = State(2, Focus::Files);
    s.Protocol = 3;
    s.RemoteRowSelected = true;
    s.BackAvailable = true;
    QTest::newRow("SFTP, remote, a file selected")
        << s
        << "DirectoryHomeDirectoryMenu DirectoryRefreshMenu DirectoryBackMenu DirectoryAddToFavoritesMenu "
           "ServerShowInvisibleFiles"
        << "";

    s = State(2, Focus::Local);
    s.Protocol = 3;
    s.LocalRowSelected = true;
    QTest::newRow("SFTP, local file selected: no upload")
        << s
        << "ItemNewMenu DirectoryNewMenu DirectoryHomeDirectoryMenu DirectoryBackMenu DirectoryForwardMenu "
           "DirectoryRefreshMenu ItemRenameMenu ItemDuplicateMenu ItemDeleteMenu ItemEditMenu "
           "DirectoryAddToFavoritesMenu DirectoryCalculateSizeMenu"
        << "EditButton DeleteButton";

    // ---- Page 0
    s = State(0, Focus::Servers);
    s.ServerRowSelected = true;
    QTest::newRow("servers, a row selected")
        << s << "ServerNewMenu ServerSettingsMenu ServerDuplicateMenu ServerDeleteMenu ServerRenameMenu TransferUploadMenu"
        << "EditButton DeleteButton UploadButton";

    s = State(0, Focus::Servers);
    QTest::newRow("servers, nothing selected") << s << "ServerNewMenu" << "";

    s = State(0, Focus::Local);
    s.ServerRowSelected = true;
    s.LocalRowSelected = true;
    s.LocalSelectionHasFolder = true;
    s.Idle = false;
    // Nothing on this page tests idle or the folder flag.
    QTest::newRow("page 0, local focused, server and local rows, busy")
        << s
        << "ServerNewMenu TransferUploadMenu ItemNewMenu DirectoryNewMenu ItemRenameMenu ItemDuplicateMenu "
           "ItemDeleteMenu ItemEditMenu DirectoryAddToFavoritesMenu DirectoryCalculateSizeMenu "
           "DirectoryHomeDirectoryMenu DirectoryBackMenu DirectoryForwardMenu DirectoryRefreshMenu"
        << "UploadButton EditButton DeleteButton";

    s = State(0, Focus::Local);
    QTest::newRow("page 0, local focused, nothing selected")
        << s
        << "ServerNewMenu ItemNewMenu DirectoryNewMenu DirectoryHomeDirectoryMenu DirectoryBackMenu "
           "DirectoryForwardMenu DirectoryRefreshMenu"
        << "";

    s = State(0, Focus::None);
    s.ServerRowSelected = true;
    QTest::newRow("page 0, no list focused") << s << "ServerNewMenu" << "";

    // ---- Pages 1 and 3
    s = State(1, Focus::Servers);
    s.ServerRowSelected = true;
    QTest::newRow("settings page") << s << "" << "";
    s = State(3, Focus::Files);
    s.RemoteRowSelected = true;
    QTest::newRow("history page") << s << "" << "";
}

void tst_WindowRules::enabling()
{
    QFETCH(EnablingSnapshot, state);
    QFETCH(QString, items);
    QFETCH(QString, buttons);

    const EnablingResult result = Interface_EnablingRules(state);
    QVERIFY(result.Apply);
    QSet<QString> on = On(result.Items);
    on.remove(QStringLiteral("ServerConnectMenu"));
    QCOMPARE(on, Names(items));
    QCOMPARE(On(result.Buttons), Names(buttons));
}

void tst_WindowRules::enablingSetsEveryItemAndButton()
{
    // No run leaves an item or button to whatever an earlier run set.
    for (int page : {0, 1, 2, 3}) {
        for (Focus focus : {Focus::None, Focus::Servers, Focus::Files, Focus::Local, Focus::History}) {
            const EnablingResult result = Interface_EnablingRules(State(page, focus));
            QCOMPARE(result.Items.size(), 27);
            QCOMPARE(result.Buttons.size(), 5);
        }
    }
}

void tst_WindowRules::nothingChangesDuringADrag()
{
    EnablingSnapshot s = State(2, Focus::Files);
    s.EnableMenuItems = false;
    s.OpenEnabled = true;
    const EnablingResult result = Interface_EnablingRules(s);
    QVERIFY(!result.Apply);
    QVERIFY(result.Items.isEmpty());
    QVERIFY(result.Buttons.isEmpty());
    QCOMPARE(result.Connect, EnablingResult::ConnectCaption::Keep);
}

void tst_WindowRules::connectItemFollowsTheToolbar()
{
    using Caption = EnablingResult::ConnectCaption;
    struct Row
    {
        bool open, close;
        Caption caption;
        bool enabled;
    };
    for (const Row& row : {Row {true, true, Caption::Connect, true}, Row {true, false, Caption::Connect, true},
                           Row {false, true, Caption::Disconnect, true}, Row {false, false, Caption::Keep, false}}) {
        EnablingSnapshot s = State(1, Focus::None);
        s.OpenEnabled = row.open;
        s.CloseEnabled = row.close;
        const EnablingResult result = Interface_EnablingRules(s);
        QCOMPARE(result.Connect, row.caption);
        QCOMPARE(result.Items.value(QStringLiteral("ServerConnectMenu")), row.enabled);
    }
}

void tst_WindowRules::statusTextFitting_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("characterSize");
    QTest::addColumn<int>("shownCharacters");

    // 300 < 60 x 6: the first 300 / 6 - 3 = 47 characters and "...".
    QTest::newRow("worked example") << 60 << 300 << 6 << 47;
    QTest::newRow("exactly as wide is shown whole") << 50 << 300 << 6 << 50;
    QTest::newRow("one character more is shortened") << 51 << 300 << 6 << 47;
    QTest::newRow("7-point average: 100 / 7 - 3 = 11.29") << 40 << 100 << 7 << 11;
    QTest::newRow("too narrow for any character") << 40 << 20 << 6 << 0;
    QTest::newRow("no measured width: whole text") << 500 << 100 << 0 << 500;
}

void tst_WindowRules::statusTextFitting()
{
    QFETCH(int, characters);
    QFETCH(int, width);
    QFETCH(int, characterSize);
    QFETCH(int, shownCharacters);

    const QString text = QString(characters, QLatin1Char('x'));
    const QString shown = WindowLayout::Status_FitText(text, width, characterSize);
    if (shownCharacters == characters)
        QCOMPARE(shown, text);
    else
        QCOMPARE(shown, QString(shownCharacters, QLatin1Char('x')) + QStringLiteral("..."));
}

void tst_WindowRules::characterSize()
{
    QCOMPARE(WindowLayout::Status_CharacterSize(6, 3, 10), 6);
    QCOMPARE(WindowLayout::Status_CharacterSize(7, 3, 12), 7);
    QCOMPARE(WindowLayout::Status_CharacterSize(0, 0, 0), 0);
}

void tst_WindowRules::splitterNumbers()
{
    // At most two thirds of the width minus 25, cut toward zero; no lower bound.
    QCOMPARE(WindowLayout::Splitter_Cap(1124, 725), 724);
    QCOMPARE(WindowLayout::Splitter_Cap(1124, 724), 724);
    QCOMPARE(WindowLayout::Splitter_Cap(1000, 900), 641);
    QCOMPARE(WindowLayout::Splitter_Cap(1000, 100), 100);
    // Restored at 400 or more.
    QCOMPARE(WindowLayout::Splitter_Restore(0), 400);
    QCOMPARE(WindowLayout::Splitter_Restore(399), 400);
    QCOMPARE(WindowLayout::Splitter_Restore(557), 557);
}

void tst_WindowRules::labelFitting()
{
    // The port label ends 3 before the port field and the host field ends 5 before the label.
    WindowLayout::LabelFit port = WindowLayout::Label_FitBefore(419, 30, 162);
    QCOMPARE(port.LabelLeft, 386);
    QCOMPARE(port.LabelWidth, 30);
    QCOMPARE(port.FieldWidth, 219);
    // A text 20 points longer moves the label 20 left and narrows the field as much.
    WindowLayout::LabelFit longer = WindowLayout::Label_FitBefore(419, 50, 162);
    QCOMPARE(longer.LabelLeft, port.LabelLeft - 20);
    QCOMPARE(longer.FieldWidth, port.FieldWidth - 20);
    // Security against its pop-up at 349, the protocol pop-up from 162.
    WindowLayout::LabelFit security = WindowLayout::Label_FitBefore(349, 60, 162);
    QCOMPARE(security.LabelLeft, 286);
    QCOMPARE(security.FieldWidth, 119);
}

void tst_WindowRules::columnWidths()
{
    // The form's texts resolved for a 534-point list.
    QList<int> expected(16, 0);
    expected[0] = 534 - 160 - 53 - 53;
    expected[1] = 160;
    expected[2] = 53;
    expected[3] = 53;
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("*,30%,10%,10%,0,0,0,0,0,0,0,0,0,0,0,0"), 16, 534),
             expected);
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("180,*,150"), 3, 534), QList<int>({180, 204, 150}));

    // What a list reports reads back to the same widths, 16 entries for the file lists.
    const QString text = WindowLayout::ColumnWidths_Text(expected);
    QCOMPARE(text.split(QLatin1Char(',')).size(), 16);
    QCOMPARE(text, QStringLiteral("268,160,53,53,0,0,0,0,0,0,0,0,0,0,0,0"));
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(text, 16, 900), expected);

    // Short or unreadable texts leave the other columns at the default; extra entries are ignored.
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("120"), 3, 534, 80), QList<int>({120, 80, 80}));
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("abc,-5,7,9"), 3, 534, 80), QList<int>({80, 80, 7}));
    // "*" never goes below nothing when the fixed columns take more than the list.
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("400,*,300"), 3, 534), QList<int>({400, 0, 300}));
    // Widths no list can have are cut to the widest a column is read as; "nan" is no width.
    constexpr int most = WindowLayout::kLargestColumnWidth;
    QCOMPARE(WindowLayout::ColumnWidths_Resolve(QStringLiteral("1e300,inf,1e300%,nan,*"), 5, 534, 80),
             QList<int>({most, most, most, 80, 0}));
}

void tst_WindowRules::columnSharing_data()
{
    using Room = WindowLayout::ColumnRoom;
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("freeColumn");
    QTest::addColumn<int>("freeLeast");
    QTest::addColumn<int>("yielding");
    QTest::addColumn<QList<Room>>("columns");
    // The column that gives way for the free one's least alone; -1 for none.
    QTest::addColumn<int>("forFree");
    QTest::addColumn<QList<int>>("expected");

    // A file list: the name (20 characters take 148, its heading 60), the date, the size and the
    // kind, each as given, its texts' width and its heading's.
    const Room name {0, 0, 60};
    const Room date {165, 150, 105};
    const Room size {90, 80, 45};
    const Room kind {55, 50, 45};
    const QList<Room> files {name, date, size, kind};
    QTest::newRow("room for every column: the name takes the rest")
        << 600 << 0 << 148 << 3 << files << -1 << QList<int> {290, 165, 90, 55};
    QTest::newRow("exactly enough") << 458 << 0 << 148 << 3 << files << -1 << QList<int> {148, 165, 90, 55};
    // 18 too many: the date gives 5 alone, then with the size 10, then all three 3.
    QTest::newRow("the name down to 20 characters, then the others down to their texts, the widest first")
        << 440 << 0 << 148 << 3 << files << -1 << QList<int> {148, 154, 84, 54};
    QTest::newRow("a column widened past the list never takes the name's room")
        << 440 << 0 << 148 << 3 << QList<Room> {name, {5000, 150, 105}, size, kind} << -1 << QList<int> {148, 154, 84, 54};
    QTest::newRow("then the kind gives way, keeping its heading whole")
        << 425 << 0 << 148 << 3 << files << -1 << QList<int> {148, 150, 80, 47};
    QTest::newRow("or all of it rather than a sliver, before any size or date is cut")
        << 380 << 0 << 148 << 3 << files << -1 << QList<int> {150, 150, 80, 0};
    QTest::newRow("then the name below its 20 characters, down to its heading")
        << 300 << 0 << 148 << 3 << files << -1 << QList<int> {70, 150, 80, 0};
    // 75 too many once the name is down to its heading.
    QTest::newRow("only then the sizes and dates, down to their headings")
        << 215 << 0 << 148 << 3 << files << -1 << QList<int> {60, 107, 48, 0};
    QTest::newRow("narrower than the headings: every column, the widest first")
        << 150 << 0 << 148 << 3 << files << -1 << QList<int> {52, 53, 45, 0};
    QTest::newRow("hidden columns stay hidden")
        << 376 << 0 << 148 << 3 << QList<Room> {name, date, Room {}, kind, Room {}} << -1 << QList<int> {156, 165, 0, 55, 0};
    // The rows show dates, sizes and kinds narrower than the widest there can be (all of today,
    // say): that room goes to the name before the kind gives way, never a heading's.
    const QList<Room> shown {name, {165, 150, 105, 100}, {90, 80, 45, 60}, {55, 50, 45, 40}};
    QTest::newRow("the room no row's text uses goes to the name first")
        << 403 << 0 << 148 << 3 << shown << -1 << QList<int> {148, 125, 80, 50};
    QTest::newRow("down to the rows' texts, the widest first, before the kind gives way")
        << 360 << 0 << 148 << 3 << shown << -1 << QList<int> {148, 105, 61, 46};
    QTest::newRow("never below a heading: then the kind gives way")
        << 355 << 0 << 148 << 3 << shown << -1 << QList<int> {190, 105, 60, 0};
    QTest::newRow("no column yields first: the name gives way before the texts")
        << 380 << 0 << 148 << -1 << files << -1 << QList<int> {100, 150, 80, 50};
    // A free column that yields itself: the account's name, the start folder taking the rest (20
    // characters take 184) and giving way first, the last connection.
    const QList<Room> servers {{180, 124, 60}, {0, 0, 95}, {160, 160, 110}};
    QTest::newRow("a free column that yields itself goes before the others' texts, then takes what they leave")
        << 376 << 1 << 184 << 1 << servers << -1 << QList<int> {124, 92, 160};
    QTest::newRow("wide enough, the names keep the width given")
        << 600 << 1 << 184 << 1 << servers << -1 << QList<int> {180, 260, 160};
    // The start folders whole ("None", 73); the last connection (its rows' dates 148, its heading
    // 133) cut to its heading where that keeps them whole; where nothing does, a start folder that
    // yields itself gives way before any name or date is cut.
    QTest::newRow("the last connection cut to its heading to keep the start folders whole")
        << 376 << 1 << 73 << 1 << QList<Room> {{180, 168, 69}, {0, 0, 99}, {166, 166, 133, 148}} << 2
        << QList<int> {168, 73, 135};
    QTest::newRow("a free column that yields itself gives way where that cut is not enough")
        << 376 << 1 << 235 << 1 << QList<Room> {{180, 168, 69}, {0, 0, 99}, {166, 166, 133, 148}} << 2
        << QList<int> {168, 60, 148};
    // The server list as the window shares it: the last connection (its rows' date-times 148,
    // its heading 133, an upload's stop button 26) yields first, the start folders (183 for the
    // widest) last, beside 20-character names (156).
    const Room names {180, 156, 69};
    const Room folders {0, 0, 99};
    const Room last {166, 166, 133, 148, 26};
    QTest::newRow("server list: the last connection cut below its heading, as far as the start folders need")
        << 376 << 1 << 183 << 2 << QList<Room> {names, folders, last} << 2 << QList<int> {156, 183, 37};
    QTest::newRow("server list: never below the stop button's room, where the start folders give way last")
        << 300 << 1 << 183 << 2 << QList<Room> {names, folders, last} << 2 << QList<int> {156, 118, 26};
    QTest::newRow("a width narrower than the texts is no floor")
        << 200 << 0 << 150 << -1 << QList<Room> {{0, 0, 100}, {40, 60, 60}, {40, 60, 60}} << -1 << QList<int> {120, 40, 40};
}

void tst_WindowRules::columnSharing()
{
    QFETCH(int, listWidth);
    QFETCH(int, freeColumn);
    QFETCH(int, freeLeast);
    QFETCH(int, yielding);
    QFETCH(QList<WindowLayout::ColumnRoom>, columns);
    QFETCH(int, forFree);
    QFETCH(QList<int>, expected);
    const QList<int> widths = WindowLayout::ColumnWidths_Share(listWidth, freeColumn, freeLeast, yielding, columns, forFree);
    QCOMPARE(widths, expected);
    QCOMPARE(std::accumulate(widths.cbegin(), widths.cend(), 0), listWidth);
}

void tst_WindowRules::columnWidthsFromAHandEditedFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listWidth");

    const QString hidden = QStringLiteral(",0,0,0,0,0,0,0,0,0,0,0,0");
    QTest::newRow("a date column of 1e300") << "*,1e300,10%,10%" + hidden << 376;
    QTest::newRow("two columns adding up past 2^31") << "*,2000000000,2000000000,100" + hidden << 376;
    QTest::newRow("three adding up past 2^32") << "*,1500000000,1500000000,1500000000" + hidden << 534;
    QTest::newRow("every column 1e300") << "1e300,1e300,1e300,1e300" + hidden << 600;
    QTest::newRow("shares of 1e300 per cent") << "*,1e300%,1e300%,1e300%" + hidden << 376;
}

// Widths read from a preferences file edited by hand never overflow the sharing: the name keeps
// its room for 20 characters beside the others at their texts' width, and the columns fill the
// list.
void tst_WindowRules::columnWidthsFromAHandEditedFile()
{
    using Room = WindowLayout::ColumnRoom;
    QFETCH(QString, text);
    QFETCH(int, listWidth);
    const QList<int> read = WindowLayout::ColumnWidths_Resolve(text, 16, listWidth);
    // The name's 20 characters take 148; the date's, size's and kind's texts 150, 80 and 50 at most.
    constexpr int kFreeLeast = 148;
    const QList<Room> least {{0, 0, 60}, {0, 150, 105}, {0, 80, 45}, {0, 50, 45}};
    QList<Room> columns;
    for (int column = 0; column < 16; ++column) {
        const Room shape = least.value(column);
        columns.append(column < 4 ? Room {read.at(column), shape.Content, shape.Heading} : Room {});
    }
    const QList<int> widths = WindowLayout::ColumnWidths_Share(listWidth, 0, kFreeLeast, 3, columns);
    QVERIFY2(widths.at(0) >= qMin(kFreeLeast, listWidth - 150 - 80),
             qPrintable(QStringLiteral("name %1 of %2").arg(widths.at(0)).arg(listWidth)));
    qint64 total = 0;
    for (const int width : widths) {
        QVERIFY(width >= 0);
        total += width;
    }
    QCOMPARE(total, qint64(listWidth));
}

void tst_WindowRules::sortColumnOutsideTheColumnsMeansNoSort()
{
    QCOMPARE(WindowLayout::SortColumn_Restore(0, 3), 0);
    QCOMPARE(WindowLayout::SortColumn_Restore(2, 3), 2);
    QCOMPARE(WindowLayout::SortColumn_Restore(3, 3), -1);
    QCOMPARE(WindowLayout::SortColumn_Restore(-1, 16), -1);
    QCOMPARE(WindowLayout::SortColumn_Restore(99, 16), -1);
}

QTEST_APPLESS_MAIN(tst_WindowRules)
#include "tst_WindowRules.moc"
