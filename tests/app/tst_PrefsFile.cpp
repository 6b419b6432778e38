/*
 * Tests PrefsFile directly on in-memory text. ReadNumber reads the leading number of a text, and
 * ResetDefaults sets the values that a load resets. Apply reads text into a Main and returns the
 * file version and whether a save is needed; FirstRunText and FullText write the file's text. Each
 * line is "Key=\tvalue", and list keys start with a backslash and may repeat. Probe turns short
 * names into the values a row compares, so one load test covers many layouts. Round-trip and
 * line-breaking cases write with FullText and read back with Apply; the recent-location cases
 * drive Interface_UpdateRecentItemMenu.
 */
#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/kyReview.h"

#include "PrefsFixture.h"

#include <QTest>

#include <limits>

using namespace quobra;
using namespace quobra::test;

namespace {

// The values the load cases look at, by a short name.
QString Probe(const Main& app, const PrefsFile::ReadResult& read, const QString& name)
{
    // Read-result fields come from the returned ReadResult, and everything else from the app or
    // from the kyReview values. This lets a row mix both kinds.
    if (name == u"Version")
        return QString::number(read.Version);
    if (name == u"SaveNeeded")
        return QString::number(read.SaveNeeded);
    if (name == u"FileVersion")
        return QString::number(app.Prefs_FileVersion);
    if (name == u"WindowLeft")
        return QString::number(app.Prefs_Window_Left);
    if (name == u"WindowTop")
        return QString::number(app.Prefs_Window_Top);
    if (name == u"CheckForUpdates")
        return QString::number(app.Prefs_CheckForUpdatesAtLaunch);
    if (name == u"ListFont")
        return app.Prefs_ListFont;
    if (name == u"ListSize")
        return QString::number(app.Prefs_ListFontSize);
    if (name == u"LocalPath")
        return app.Prefs_LocalPath;
    if (name == u"Theme")
        return app.Prefs_TextEditorTheme;
    if (name == u"Sound")
        return app.Prefs_TaskComplete_Sound;
    if (name == u"Printer")
        return QString::fromLatin1(app.Prefs_PrinterSettings.toHex());
    // The long default extension list is reported as "default" so that rows can name it without
    // spelling it out.
    if (name == u"TextExt")
        return app.Prefs_TextFile_Ext == Main::DefaultTextFileExtensions() ? QStringLiteral("default") : app.Prefs_TextFile_Ext;
    if (name == u"Favorites")
        return app.Prefs_FileLocalListFavorites.join(u'|');
    // Only visible entries are listed, in RecentMenuItem order, with each TAB shown as '>' so rows
    // can write a tag on one line.
    if (name == u"Recent") {
        QStringList visible;
        for (const cRecentMenuItem& entry : app.RecentMenuItem) {
            if (entry.Visible)
                visible << QString(entry.Tag).replace(u'\t', u'>');
        }
        return visible.join(u'|');
    }
    if (name == u"Reviewed")
        return QString::number(kyReview::Reviewed);
    if (name == u"LaunchCount")
        return QString::number(kyReview::LaunchCount);
    if (name == u"ReviewTitle")
        return kyReview::Review_Title;
    // An unknown name returns a marker text, so a misspelt probe in a row fails the comparison
    // instead of passing.
    return QStringLiteral("<unknown probe %1>").arg(name);
}

} // namespace

class tst_PrefsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readNumber_data();
    void readNumber();

    void defaults();
    void load_data();
    void load();
    void launchCountRaisedInThisRunIsKept();

    void firstRunText();
    void fullSaveText();
    void roundTrip();

    void valuesThatWouldBreakALine_data();
    void valuesThatWouldBreakALine();

    void recentLocations();
    void recentCaption_data();
    void recentCaption();
};

void tst_PrefsFile::init()
{
    ResetAppForTesting();
}

void tst_PrefsFile::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");

    // The rows trace the rules. The leading number is read, a fraction is cut toward zero ("-5.9"
    // gives -5, "-0.9" gives 0), and an exponent counts ("2.5E1x" gives 25). A leading blank, hex
    // or full-width digits give 0.
    QTest::newRow("plain") << "40" << qint64(40);
    QTest::newRow("trailing letters") << "12abc" << qint64(12);
    QTest::newRow("negative fraction cut toward zero") << "-5.9" << qint64(-5);
    QTest::newRow("small negative fraction") << "-0.9" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("plus sign") << "+7" << qint64(7);
    QTest::newRow("exponent") << "1e3" << qint64(1000);
    QTest::newRow("fraction and exponent") << "2.5E1x" << qint64(25);
    QTest::newRow("exponent without digits") << "7e" << qint64(7);
    QTest::newRow("leading blank") << " 5" << qint64(0);
    QTest::newRow("trailing blank") << "5 " << qint64(5);
    QTest::newRow("hex is not read") << "0x1F" << qint64(0);
    QTest::newRow("full-width digits") << QStringLiteral("１２") << qint64(0);
    // The limits of qint64 are read exactly, and anything beyond them, including "1e999", is
    // clamped to the nearest limit rather than wrapped.
    QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
    QTest::newRow("too large") << "99999999999999999999" << std::numeric_limits<qint64>::max();
    QTest::newRow("too small") << "-99999999999999999999" << std::numeric_limits<qint64>::min();
    QTest::newRow("huge exponent") << "1e999" << std::numeric_limits<qint64>::max();
    QTest::newRow("YYYYMMDD") << "20240307" << qint64(20240307);
}

void tst_PrefsFile::readNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(PrefsFile::ReadNumber(text), expected);
}

void tst_PrefsFile::defaults()
{
    // Non-default values are set before ResetDefaults, so every reset field can be seen to change,
    // while Window_Left shows a field that is kept.
    Main app;
    app.Prefs_ImageFile_Ext = QStringLiteral("svg");
    app.Prefs_DefaultTextEditorTheme = QStringLiteral("other");
    app.Prefs_ShowParentFolderLinkInList = 1;
    app.Prefs_FileLocalListFavorites = {QStringLiteral("/old")};
    app.Prefs_Window_Left = 77; // kept: a load does not reset it
    PrefsFile::ResetDefaults(app);

    QCOMPARE(app.Prefs_FileVersion, 3);
    QCOMPARE(app.Prefs_CheckForUpdatesAtLaunch, -1);
    QCOMPARE(app.Prefs_ServerListSortDirection, 1);
    QCOMPARE(app.Prefs_FileListSortDirection, 1);
    QCOMPARE(app.Prefs_FileLocalListSortDirection, 1);
    QCOMPARE(app.Prefs_FindWindow_WholeWord, 1);
    QCOMPARE(app.Prefs_FindWindow_MatchCase, 0);
    QCOMPARE(app.Prefs_FindWindow_WrapAround, 1);
    QCOMPARE(app.Prefs_ListFont, QStringLiteral("System"));
    QCOMPARE(app.Prefs_ListFontSize, 12);
    QCOMPARE(app.Prefs_TextEditorSize, 12);
    QCOMPARE(app.Prefs_TaskComplete_Sound, QStringLiteral("Default"));
    // The default text extension list is 501 characters long, with 116 comma-separated entries.
    QCOMPARE(app.Prefs_TextFile_Ext.size(), 501);
    QCOMPARE(app.Prefs_TextFile_Ext.split(u',').size(), 116);
    QCOMPARE(app.Prefs_ImageFile_Ext, QStringLiteral("jpg,jpeg,gif,png,tif,tiff,bmp"));
    QCOMPARE(app.Prefs_DefaultTextEditorTheme, QStringLiteral("VibrantInk"));
    QCOMPARE(app.Prefs_ShowParentFolderLinkInList, 0);
    QVERIFY(app.Prefs_FileLocalListFavorites.isEmpty());
    QVERIFY(app.Prefs_TextEditorTheme.isEmpty());
    QCOMPARE(app.Prefs_Window_Left, 77);
}

void tst_PrefsFile::load_data()
{
    QTest::addColumn<QByteArray>("content");
    // "Probe=value" pairs, see Probe().
    QTest::addColumn<QStringList>("expected");

    // An empty file gives version 0 with no save needed. The reset values take their defaults,
    // while kept ones such as WindowLeft 77 and LocalPath /kept stay.
    QTest::newRow("empty file") << QByteArray()
        << QStringList {"Version=0", "SaveNeeded=0", "ListFont=System", "CheckForUpdates=-1", "WindowLeft=77",
                        "LocalPath=/kept", "TextExt=default", "Sound=Default"};
    QTest::newRow("missing keys: reset values default, kept values stay")
        << QByteArray("FileVersion=\t3\nListSize=\t14\n")
        << QStringList {"Version=3", "ListSize=14", "ListFont=System", "CheckForUpdates=-1", "WindowLeft=77",
                        "LocalPath=/kept"};
    QTest::newRow("key in any case") << QByteArray("windowleft=\t40\nLISTFONT=\tMonaco\n")
        << QStringList {"WindowLeft=40", "ListFont=Monaco"};
    // Without a TAB the whole line is read as the key "WindowLeft=40", which matches nothing, so
    // the value stays 77.
    QTest::newRow("no TAB: the whole line is the key") << QByteArray("WindowLeft=40\n")
        << QStringList {"WindowLeft=77"};
    // Each value is read through ReadNumber: "12abc" gives 12, "abc" gives 0, and an empty value
    // also gives 0.
    QTest::newRow("numbers as their leading number")
        << QByteArray("WindowLeft=\t12abc\nWindowTop=\t-5.9\nListSize=\tabc\nCheckForUpdatesAtLaunch=\t\n")
        << QStringList {"WindowLeft=12", "WindowTop=-5", "ListSize=0", "CheckForUpdates=0"};
    // For a plain key the last line wins. For a list key every line is appended, duplicates
    // included.
    QTest::newRow("last line of a key wins, list keys repeat")
        << QByteArray("ListFont=\tCourier\nListFont=\tMonaco\n\\FileLocalListFavorites=\t/a\n"
                      "\\FileLocalListFavorites=\t/a\n\\FileLocalListFavorites=\t/b\n")
        << QStringList {"ListFont=Monaco", "Favorites=/a|/a|/b"};
    QTest::newRow("second TAB ends the value") << QByteArray("ListFont=\tMonaco\textra\n")
        << QStringList {"ListFont=Monaco"};
    QTest::newRow("CRLF line ends") << QByteArray("FileVersion=\t3\r\nListFont=\tMonaco\r\nWindowLeft=\t5\r\n")
        << QStringList {"Version=3", "ListFont=Monaco", "WindowLeft=5"};
    // Lone CRs also end lines, and the last line needs no line end.
    QTest::newRow("CR line ends") << QByteArray("FileVersion=\t3\rListFont=\tMonaco\rWindowLeft=\t5")
        << QStringList {"Version=3", "ListFont=Monaco", "WindowLeft=5"};
    // Lines with no known key are skipped without stopping the load. The line that starts with
    // tabs does not match ListFont, which therefore stays System.
    QTest::newRow("garbage and unknown lines skipped")
        << Raw("FileVersion=\t3\n\x00\xff\xfe\x01garbage\n=\t=\nUnknownKey=\t9\n\t\tListFont=\tX\n"
               "ListSize=\t14\n\xc3\x28\tbad utf8\n")
        << QStringList {"Version=3", "ListSize=14", "ListFont=System"};
    // A line cut off without a line end is still read, so ListFont becomes "Mon".
    QTest::newRow("truncated in the middle of a line") << QByteArray("FileVersion=\t3\nListSize=\t14\nListFont=\tMon")
        << QStringList {"ListSize=14", "ListFont=Mon"};
    // The version in the file only goes into the read result. Prefs_FileVersion stays 3 from
    // ResetDefaults.
    QTest::newRow("file version is only read")
        << QByteArray("FileVersion=\t7\n") << QStringList {"Version=7", "FileVersion=3"};
    // In a version-2 file, some colon-form favourites are converted to slash paths and others are
    // left alone, as the expected value shows. SaveNeeded is set only because a conversion took
    // place.
    QTest::newRow("version 2: favourite of the colon form converted")
        << QByteArray("FileVersion=\t2\n\\FileLocalListFavorites=\tMacintosh HD:Users:ann:Documents:\n"
                      "\\FileLocalListFavorites=\tMacintosh HD:Applications:\n")
        << QStringList {"Version=2", "SaveNeeded=1", "Favorites=/Users/ann/Documents|Macintosh HD:Applications:"};
    QTest::newRow("version 2: nothing to convert")
        << QByteArray("FileVersion=\t2\n\\FileLocalListFavorites=\tMacintosh HD:Applications:\n")
        << QStringList {"Version=2", "SaveNeeded=0", "Favorites=Macintosh HD:Applications:"};
    QTest::newRow("version 3 keeps the colon form")
        << QByteArray("FileVersion=\t3\n\\FileLocalListFavorites=\tdisk:Users:ann:\n")
        << QStringList {"SaveNeeded=0", "Favorites=disk:Users:ann:"};
    // When the favourite is read, no version line has been seen yet, so it is treated as version 0
    // and converted, even though the file later says 3.
    QTest::newRow("favourite before the version line counts as version 0")
        << QByteArray("\\FileLocalListFavorites=\tHD:Users:bob:Sites:Users:x\nFileVersion=\t3\n")
        << QStringList {"Version=3", "SaveNeeded=1", "Favorites=/Users/bob/Sites"};
    // The file lists recent locations oldest first, and the menu shows them newest first.
    QTest::newRow("recent locations in file order, newest last")
        << QByteArray("\\Recent_Location=\tA\th1\t/p\t/p\t0\n\\Recent_Location=\tB\th2\t/q\tsftp://h2/q\t3\n")
        << QStringList {"Recent=B>h2>/q>sftp://h2/q>3|A>h1>/p>/p>0"};
    // A line with fewer fields gets empty paths and protocol 0.
    QTest::newRow("recent location with three fields")
        << QByteArray("\\Recent_Location=\tOffice\thost\n") << QStringList {"Recent=Office>host>>>0"};
    // Tags that match ignoring case give one entry, and the later line's spelling is the one kept.
    QTest::newRow("two equal recent lines give one entry")
        << QByteArray("\\Recent_Location=\tA\th\t/p\t/p\t1\n\\Recent_Location=\ta\tH\t/p\t/p\t1\n")
        << QStringList {"Recent=a>H>/p>/p>1"};
    QTest::newRow("Base64 values")
        << QByteArray("TaskComplete_Sound=\tR2xhc3M=\nPrinterSettings=\tAAFwYWdl/w==\n"
                      "Review_Title=\tR3JhbmQg4oCUIMOnYSBtYXJjaGU=\n")
        << QStringList {"Sound=Glass", "Printer=000170616765ff", QStringLiteral("ReviewTitle=Grand — ça marche")};
    // A malformed value only affects its own key; the lines after it are still read.
    QTest::newRow("malformed Base64 does not stop the load")
        << QByteArray("TaskComplete_Sound=\t***\nListSize=\t9\n") << QStringList {"ListSize=9"};
    // Only the exact text "1" sets Reviewed; the next row shows that "true" leaves it at 0.
    QTest::newRow("only 1 means reviewed") << QByteArray("Reviewed=\t1\n") << QStringList {"Reviewed=1"};
    QTest::newRow("true is not 1") << QByteArray("Reviewed=\ttrue\n") << QStringList {"Reviewed=0"};
    QTest::newRow("launch count") << QByteArray("LaunchCount=\t14.7\n") << QStringList {"LaunchCount=14"};
    // Text values are kept exactly as written, so the leading blank in the extensions and the
    // space in the path remain.
    QTest::newRow("text values as they are")
        << QByteArray("TextFileExtensions=\t txt,md\nTextEditorTheme=\tmonokai\nFileLocalPath=\t/home/ann/a b\n")
        << QStringList {"TextExt= txt,md", "Theme=monokai", "LocalPath=/home/ann/a b"};
}

void tst_PrefsFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    Main app;
    // The values are set before ResetDefaults so rows can tell reset fields (CheckForUpdates
    // becomes -1, ListFont becomes System) from kept ones.
    app.Prefs_Window_Left = 77;
    app.Prefs_LocalPath = QStringLiteral("/kept");
    app.Prefs_CheckForUpdatesAtLaunch = 1;
    app.Prefs_ListFont = QStringLiteral("before");
    PrefsFile::ResetDefaults(app);
    const PrefsFile::ReadResult read = PrefsFile::Apply(app, content);

    for (const QString& pair : expected) {
        // Each pair is split at its first '=', the probe name before it and the expected text
        // after it.
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = pair.left(eq);
        QCOMPARE(Probe(app, read, name), pair.mid(eq + 1));
    }
}

void tst_PrefsFile::launchCountRaisedInThisRunIsKept()
{
    Main app;
    // The load sets the count to 9, and RaiseLaunchCount then makes it 10. Applying the same text
    // again must not put the file's 9 back.
    PrefsFile::Apply(app, "LaunchCount=\t9\n");
    QCOMPARE(kyReview::LaunchCount, 9);
    kyReview::RaiseLaunchCount();
    // A new main window re-reads the file; the count raised at start-up stays.
    PrefsFile::Apply(app, "LaunchCount=\t9\n");
    QCOMPARE(kyReview::LaunchCount, 10);
}

void tst_PrefsFile::firstRunText()
{
    Main app;
    PrefsFile::ResetDefaults(app);
    QCOMPARE(PrefsFile::FirstRunText(app), TestData(QStringLiteral("prefs_first_run.txt")));
}

void tst_PrefsFile::fullSaveText()
{
    Main app;
    FillAllPreferences(app);
    QCOMPARE(PrefsFile::FullText(app), TestData(QStringLiteral("prefs_full_save.txt")));
}

void tst_PrefsFile::roundTrip()
{
    Main first;
    FillAllPreferences(first);
    // The full text from every filled value is read into a fresh app and written again, so it must
    // come back byte for byte.
    const QByteArray saved = PrefsFile::FullText(first);

    // The shared kyReview values are reset between writing and reading, so the checks below see
    // what Apply read rather than what was left over.
    ResetAppForTesting();
    Main second;
    PrefsFile::ResetDefaults(second);
    const PrefsFile::ReadResult read = PrefsFile::Apply(second, saved);
    QCOMPARE(read.Version, 3);
    QVERIFY(!read.SaveNeeded);
    QCOMPARE(PrefsFile::FullText(second), saved);
    // Binary printer settings with a zero byte and 0xff, a review text containing a newline and a
    // TAB, a negative window position and a connection ID above 32 bits all survive the line-based
    // file.
    QCOMPARE(second.Prefs_PrinterSettings, QByteArray("\x00\x01page\xff", 7));
    QCOMPARE(kyReview::Review_Text, QStringLiteral("Line one\nLine two\tand a tab"));
    QCOMPARE(second.Prefs_Window_Left, -1280);
    QCOMPARE(second.Prefs_ConnectionID, 987654321012);
}

void tst_PrefsFile::valuesThatWouldBreakALine_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("value");

    // Each value carries a TAB, CR or LF. Written raw, it would split its line, and the LF and CR
    // cases would inject a CheckForUpdatesAtLaunch line.
    QTest::newRow("TAB in the local path") << "FileLocalPath" << "/home/a\tb";
    QTest::newRow("LF in the local path") << "FileLocalPath" << "/home/a\nCheckForUpdatesAtLaunch=\t1";
    QTest::newRow("CR in the list font") << "ListFont" << "Mono\rCheckForUpdatesAtLaunch=\t1";
    QTest::newRow("LF in the extensions") << "TextFileExtensions" << "txt\nCheckForUpdatesAtLaunch=\t1";
    QTest::newRow("LF in a favourite") << "Favorite" << "/tmp/x\nCheckForUpdatesAtLaunch=\t1";
    QTest::newRow("TAB in a favourite") << "Favorite" << "/tmp/x\t/y";
    QTest::newRow("TAB in a recent path") << "RecentPath" << "/pub\tmore";
    QTest::newRow("LF in a recent path") << "RecentPath" << "/pub\nCheckForUpdatesAtLaunch=\t1";
}

void tst_PrefsFile::valuesThatWouldBreakALine()
{
    QFETCH(QString, where);
    QFETCH(QString, value);

    Main app;
    PrefsFile::ResetDefaults(app);
    app.Prefs_CheckForUpdatesAtLaunch = 0;
    app.Prefs_FileLocalListFavorites = {QStringLiteral("/good")};
    if (where == u"FileLocalPath")
        app.Prefs_LocalPath = value;
    else if (where == u"ListFont")
        app.Prefs_ListFont = value;
    else if (where == u"TextFileExtensions")
        app.Prefs_TextFile_Ext = value;
    else if (where == u"Favorite")
        app.Prefs_FileLocalListFavorites.append(value);
    else if (where == u"RecentPath")
        app.Interface_UpdateRecentItemMenu(QStringLiteral("n"), QStringLiteral("h"), 0, value, value);
    // A second, clean recent entry is added, which must come back as the only entry after the
    // read.
    app.Interface_UpdateRecentItemMenu(QStringLiteral("ok"), QStringLiteral("h"), 1, QStringLiteral("/"),
                                       QStringLiteral("/"));

    const QByteArray text = PrefsFile::FullText(app);
    // The raw value must not appear anywhere in the written text.
    QVERIFY(!text.contains(value.toUtf8()));
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(line.count('\t') == 1 || line.startsWith("\\Recent_Location=\t"), line.constData());
    }

    // Read back, nothing shifted: the other values are whole and nothing was injected.
    Main back;
    PrefsFile::ResetDefaults(back);
    // Setting /before lets the check below accept either of two outcomes: the local-path line was
    // left out, or it was written empty.
    back.Prefs_LocalPath = QStringLiteral("/before");
    const PrefsFile::ReadResult read = PrefsFile::Apply(back, text);
    QCOMPARE(read.Version, 3);
    QCOMPARE(back.Prefs_CheckForUpdatesAtLaunch, 0);
    QCOMPARE(back.Prefs_FileLocalListFavorites, QStringList {QStringLiteral("/good")});
    QCOMPARE(back.RecentMenuItem.size(), 1);
    QCOMPARE(back.RecentMenuItem.first().Tag, QStringLiteral("ok\th\t/\t/\t1"));
    QVERIFY(back.Prefs_LocalPath == u"/before" || back.Prefs_LocalPath.isEmpty());
}

void tst_PrefsFile::recentLocations()
{
    Main app;
    // Thirty adds keep only 26 entries, newest first: S29 down to S4.
    for (int i = 0; i < 30; ++i)
        app.Interface_UpdateRecentItemMenu(QStringLiteral("S%1").arg(i), QStringLiteral("h"), 0, QStringLiteral("/"),
                                           QStringLiteral("/"));
    QCOMPARE(app.RecentMenuItem.size(), 26);
    QCOMPARE(app.RecentMenuItem.first().Tag, QStringLiteral("S29\th\t/\t/\t0"));
    QCOMPARE(app.RecentMenuItem.last().Tag, QStringLiteral("S4\th\t/\t/\t0"));

    // The same location in another case replaces the visible entry; the old one stays hidden.
    app.Interface_UpdateRecentItemMenu(QStringLiteral("s10"), QStringLiteral("H"), 0, QStringLiteral("/"),
                                       QStringLiteral("/"));
    QCOMPARE(app.RecentMenuItem.size(), 26);
    qsizetype visible = 0;
    for (const cRecentMenuItem& entry : app.RecentMenuItem) {
        visible += entry.Visible ? 1 : 0;
        if (entry.Tag.compare(QStringLiteral("S10\th\t/\t/\t0"), Qt::CaseInsensitive) == 0)
            QCOMPARE(entry.Visible, &entry == &app.RecentMenuItem.first());
    }
    QCOMPARE(visible, 25);

    // Saved oldest first and read back in the same order, hidden entries left out.
    Main back;
    // FullText writes the visible entries oldest first, and Apply shows them newest first again.
    // The order matches, and hidden entries are left out.
    PrefsFile::Apply(back, PrefsFile::FullText(app));
    QStringList before, after;
    for (const cRecentMenuItem& entry : app.RecentMenuItem)
        if (entry.Visible)
            before << entry.Tag;
    for (const cRecentMenuItem& entry : back.RecentMenuItem)
        after << entry.Tag;
    QCOMPARE(after, before);
}

void tst_PrefsFile::recentCaption_data()
{
    QTest::addColumn<qint64>("protocol");
    QTest::addColumn<QString>("expected");
    // The protocol codes 0 to 3 give the FTP, FTPES, FTPS and SFTP prefixes, and an unknown code
    // gives an empty prefix. The SFTP caption shows the path without the host.
    QTest::newRow("FTP") << qint64(0) << "FTP > Office > ftp.example.com/pub";
    QTest::newRow("FTPES") << qint64(1) << "FTPES > Office > ftp.example.com/pub";
    QTest::newRow("FTPS") << qint64(2) << "FTPS > Office > ftp.example.com/pub";
    QTest::newRow("SFTP shows the second path alone") << qint64(3) << "SFTP > Office > /pub";
    QTest::newRow("unknown code") << qint64(9) << " > Office > ftp.example.com/pub";
}

void tst_PrefsFile::recentCaption()
{
    QFETCH(qint64, protocol);
    QFETCH(QString, expected);
    Main app;
    app.Interface_UpdateRecentItemMenu(QStringLiteral("Office"), QStringLiteral("ftp.example.com"), protocol,
                                       QStringLiteral("/pub"), QStringLiteral("/pub"));
    QCOMPARE(app.RecentMenuItem.first().Text, expected);
}

QTEST_GUILESS_MAIN(tst_PrefsFile)
#include "tst_PrefsFile.moc"
