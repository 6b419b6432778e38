// The editor's decisions that need no window: the mode and theme table, the text files'
// encodings, the plain-text page's text and search, which menu items are enabled, and what is
// printed.
#include "app/Main.h"
#include "ui/editor/DocumentFind.h"
#include "ui/editor/EditorMenuRules.h"
#include "ui/editor/EditorModes.h"
#include "ui/editor/EditorPrinting.h"
#include "ui/editor/FindRules.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/TextCases.h"
#include "ui/editor/TextFileCodec.h"
#include "ui/editor/cFindSettings.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace quobra;
using EditorModes::Window;

// Registering these types lets QTest data columns hold TextEncoding, LineEndEdit::Then and
// Situation values; addColumn and QFETCH refuse a type the meta-type system does not know.
Q_DECLARE_METATYPE(quobra::TextEncoding)
Q_DECLARE_METATYPE(quobra::test::LineEndEdit::Then)
Q_DECLARE_METATYPE(quobra::EditorMenuRules::Situation)

namespace {

// Stands for "no value" in the data rows: ModeOf and themeNames turn an empty optional into -1, so
// a row expecting kKeep asserts that the lookup returned nothing at all.
constexpr int kKeep = -1;

// Flattens the optional mode into an int so data rows can hold it and QCOMPARE can report it;
// "main.hpp", for which the table gives no mode, comes out as -1.
int ModeOf(const QString& name, Window window)
{
    return EditorModes::ModeForFileName(name, window).value_or(kKeep);
}

// Splits on single blanks and drops empty parts, so "a  b " gives {a, b} and an empty string gives
// an empty set; the menu checks then ignore the order in which Decide lists its items.
QSet<QString> Words(const QString& words)
{
    const QStringList list = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

// Keeps the names whose flag is true; a name listed twice is in the set if any of its entries is
// enabled.
QSet<QString> Enabled(const QList<QPair<QString, bool>>& items)
{
    QSet<QString> on;
    for (const auto& [name, enabled] : items) {
        if (enabled)
            on.insert(name);
    }
    return on;
}

// Collects every name Decide gave a verdict on, enabled or not; Decided minus Enabled is the
// disabled set, and a name missing here was left undecided.
QSet<QString> Decided(const QList<QPair<QString, bool>>& items)
{
    QSet<QString> names;
    for (const auto& item : items)
        names.insert(item.first);
    return names;
}

// Block text holds no separator, so the list shows the lines as displayed and hides which kind of
// line end each one had.
QStringList Blocks(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Replaces the characters from..to of the page's document by text, as new text goes in there.
void Edit(QTextEdit& area, int from, int to, const QString& text)
{
    QTextCursor cursor(area.document());
    // The anchor stays at from and the position moves to to, so the selection covers the range;
    // the replacement then goes through PlainTextLines::Insert instead of a bare insertText.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    PlainTextLines::Insert(cursor, text);
}

// Fails unless the bytes the page saves, read back as the editor opens a file, are the lines it
// shows: through the page and through a plain reader.
bool ReadsBackAsShown(const QTextEdit& area)
{
    // The text as the page would save it, with the line ends the page keeps.
    const QString written = PlainTextLines::Text(*area.document());
    // If encoding fails, the bytes "lost" are used instead; they read back as one line "lost", so
    // the comparison below fails unless the page showed exactly that.
    const QByteArray saved = TextFileCodec::Encode(written, TextEncoding {TextEncoding::Utf8, false}).value_or("lost");
    QTextEdit reopened;
    // Detect then Decode, the same steps the editor takes to open a file, so this is what a
    // reopened file would show.
    PlainTextLines::Show(reopened, TextFileCodec::Decode(saved, TextFileCodec::Detect(saved)));
    const QStringList shown = Blocks(*area.document());
    // Two independent readings must agree with the display: the page's own reopening and
    // test::LinesOf splitting the saved text.
    if (Blocks(*reopened.document()) == shown && test::LinesOf(written) == shown)
        return true;
    // Lines are joined with | so the warning shows where the displayed and reread lines part.
    qWarning("shows %s, reads back as %s", qPrintable(shown.join(QLatin1Char('|'))),
             qPrintable(Blocks(*reopened.document()).join(QLatin1Char('|'))));
    return false;
}

} // namespace

// Each private slot is a test; QTest runs each X_data first and then X once per row it added.
class tst_EditorRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeFromFileName_data();
    void modeFromFileName();
    void everyTextExtensionIsListed();
    void modesAndThemesHaveComponentNames();
    void themeNames_data();
    void themeNames();
    void encodingDetected_data();
    void encodingDetected();
    void encodingWrittenBack();
    void textRoundTrip_data();
    void textRoundTrip();
    void readWithALoss();
    void plainTextLineEnds_data();
    void plainTextLineEnds();
    void plainTextReadsBackAsShown_data();
    void plainTextReadsBackAsShown();
    void find_data();
    void find();
    void findAgreesWithAPlainSearch();
    void replaceAll_data();
    void replaceAll();
    void replaceAllManyMatches();
    void findWindowRange_data();
    void findWindowRange();
    void findWindowLayout_data();
    void findWindowLayout();
    void menuEnabling_data();
    void menuEnabling();
    void headerTitle_data();
    void headerTitle();
    void pagesPrinted_data();
    void pagesPrinted();
};

void tst_EditorRules::modeFromFileName_data()
{
    // Each row gives a file name and the mode expected for it in the editor window and on the
    // inline page (Window::Main).
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("inlinePage");

    QTest::newRow("php") << "index.php" << 93 << 93;
    QTest::newRow("letter case ignored") << "index.PHP" << 93 << 93;
    QTest::newRow("phtml") << "page.phtml" << 93 << 93;
    // The only row where the two windows disagree, matching the everyTextExtensionIsListed check
    // that exempts htaccess alone.
    QTest::newRow("htaccess differs inline") << ".htaccess" << 4 << 127;
    QTest::newRow("htpasswd is text") << ".htpasswd" << 127 << 127;
    QTest::newRow("c header") << "main.h" << 11 << 11;
    // An empty optional for hpp, bash and rb means opening such a file leaves the current mode as
    // it is.
    QTest::newRow("hpp keeps the mode") << "main.hpp" << kKeep << kKeep;
    QTest::newRow("bash keeps the mode") << "deploy.bash" << kKeep << kKeep;
    QTest::newRow("sh") << "deploy.sh" << 113 << 113;
    QTest::newRow("rb keeps the mode") << "module.rb" << kKeep << kKeep;
    QTest::newRow("ruby") << "module.ruby" << 106 << 106;
    QTest::newRow("cgi is perl") << "form.cgi" << 91 << 91;
    QTest::newRow("shtml") << "x.shtml" << 49 << 49;
    QTest::newRow("xhtml is xml") << "x.xhtml" << 139 << 139;
    QTest::newRow("asp is vbscript") << "x.asp" << 134 << 134;
    QTest::newRow("bak is text") << "old.bak" << 127 << 127;
    // A name with no dot, one ending in a dot, an unlisted extension and "..." all give the same
    // value as .bak.
    QTest::newRow("no dot") << "README" << 127 << 127;
    QTest::newRow("ends with a dot") << "notes." << 127 << 127;
    // Only the field after the last dot counts, so archive.tar.gz is judged by gz alone.
    QTest::newRow("last field only") << "archive.tar.gz" << 127 << 127;
    QTest::newRow("not listed") << "notes.md" << 127 << 127;
    QTest::newRow("key of a dot name") << "..." << 127 << 127;
}

void tst_EditorRules::modeFromFileName()
{
    QFETCH(QString, name);
    QFETCH(int, editor);
    QFETCH(int, inlinePage);
    QCOMPARE(ModeOf(name, Window::Editor), editor);
    QCOMPARE(ModeOf(name, Window::Main), inlinePage);
}

void tst_EditorRules::everyTextExtensionIsListed()
{
    // The table holds the 116 text extensions of the factory list and "bak": each one either
    // selects a mode or keeps it, never falls through to plain text by accident.
    const QStringList extensions = Main::DefaultTextFileExtensions().split(QLatin1Char(','));
    // Guards the list's length; split keeps duplicates and empty fields, so a doubled or empty
    // entry would still count here.
    QCOMPARE(extensions.size(), 116);
    int withMode = 0;
    int keeping = 0;
    // 116 listed extensions plus bak make 117 lookups, which the two counts at the end must split
    // as 62 with a mode and 55 keeping it.
    for (const QString& extension : extensions + QStringList {QStringLiteral("bak")}) {
        const std::optional<int> mode = EditorModes::ModeForFileName(QStringLiteral("f.") + extension, Window::Editor);
        if (!mode)
            ++keeping;
        else
            ++withMode;
        // The inline page differs in one key only.
        if (extension != QLatin1String("htaccess"))
            QCOMPARE(EditorModes::ModeForFileName(QStringLiteral("f.") + extension, Window::Main), mode);
    }
    QCOMPARE(withMode, 62);
    QCOMPARE(keeping, 55);
}

void tst_EditorRules::modesAndThemesHaveComponentNames()
{
    // Seventeen modes, each with a component name; 4, 93 and 50 are then probed one by one.
    QCOMPARE(EditorModes::Modes().size(), 17);
    for (const int mode : EditorModes::Modes())
        QVERIFY2(!EditorModes::ModeComponentName(mode).isEmpty(), qPrintable(QString::number(mode)));
    // For mode 4 the identifier and the component name differ (apacheconf against apache_conf), so
    // the two lookups cannot share one table column.
    QCOMPARE(EditorModes::ModeIdentifier(4), QStringLiteral("apacheconf"));
    QCOMPARE(EditorModes::ModeComponentName(4), QStringLiteral("apache_conf"));
    QCOMPARE(EditorModes::ModeComponentName(93), QStringLiteral("php"));
    QVERIFY(EditorModes::ModeComponentName(50).isEmpty());
    // Themes are numbered 0 to 33; 34 and -1 lie outside the table and give an empty name instead
    // of failing.
    for (int theme = 0; theme < 34; ++theme)
        QVERIFY(!EditorModes::ThemeComponentName(theme).isEmpty());
    QVERIFY(EditorModes::ThemeComponentName(34).isEmpty());
    QVERIFY(EditorModes::ThemeComponentName(-1).isEmpty());
}

void tst_EditorRules::themeNames_data()
{
    // Each row gives a theme name, the number expected for it and the component name of that
    // number.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("component");
    QTest::newRow("first") << "Ambiance" << 0 << "ambiance";
    // The component name is not derived from capitals alone: CloudsMidnight gains an underscore,
    // while iPlastic and SQLServer gain none.
    QTest::newRow("two words") << "CloudsMidnight" << 4 << "clouds_midnight";
    QTest::newRow("lower-case start") << "iPlastic" << 12 << "iplastic";
    QTest::newRow("letter case ignored") << "monokai" << 19 << "monokai";
    QTest::newRow("capitals") << "SQLServer" << 23 << "sqlserver";
    QTest::newRow("last") << "XCode" << 33 << "xcode";
    // Neither the blank-containing name nor the empty name matches; both give -1, and
    // ThemeComponentName(-1) must then be empty.
    QTest::newRow("a blank inside matches nothing") << "Solarized Dark" << kKeep << "";
    QTest::newRow("empty matches nothing") << "" << kKeep << "";
}

void tst_EditorRules::themeNames()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, component);
    QCOMPARE(EditorModes::ThemeNumber(name).value_or(kKeep), number);
    QCOMPARE(EditorModes::ThemeComponentName(number), component);
    // The size and the last entry are checked in every row; they agree with the "last" row, where
    // XCode is number 33.
    QCOMPARE(EditorModes::ThemeNames().size(), 34);
    QCOMPARE(EditorModes::ThemeNames().at(33), QStringLiteral("XCode"));
}

void tst_EditorRules::encodingDetected_data()
{
    // Each row gives the file bytes, the encoding and mark flag Detect must report, and the text
    // Decode must give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    const TextEncoding utf8 {TextEncoding::Utf8, false};
    const TextEncoding latin1 {TextEncoding::Latin1, false};
    QTest::newRow("ASCII is UTF-8") << QByteArray("abc\n") << utf8 << "abc\n";
    // C3 A9 and E2 82 AC are the UTF-8 forms of é and €, so valid multi-byte sequences keep the
    // file UTF-8.
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << utf8 << QStringLiteral("café €");
    // E9 alone is no valid UTF-8 sequence, so detection falls back to Latin-1, where the byte is
    // é.
    QTest::newRow("a lone E9 is Latin-1") << QByteArray("\xE9") << latin1 << QStringLiteral("é");
    // CRLF stays in the decoded text; line ends are not normalised when reading.
    QTest::newRow("CRLF untouched") << QByteArray("a\r\nb\r\n") << utf8 << "a\r\nb\r\n";
    QTest::newRow("empty") << QByteArray() << utf8 << "";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFhi") << TextEncoding {TextEncoding::Utf8, true} << "hi";
    // The length is given because the bytes hold zeros, which would end a plain C string early.
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFEh\0i\0", 6) << TextEncoding {TextEncoding::Utf16LE, true}
                                   << "hi";
    QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\0h\0i", 6) << TextEncoding {TextEncoding::Utf16BE, true}
                                   << "hi";
    // A mark followed by what it cannot be: every byte kept through Latin-1.
    QTest::newRow("UTF-8 mark, then not UTF-8") << QByteArray("\xEF\xBB\xBF\xE9") << latin1
                                                << QStringLiteral("\u00EF\u00BB\u00BF\u00E9");
}

void tst_EditorRules::encodingDetected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    const TextEncoding detected = TextFileCodec::Detect(bytes);
    // The encoding and the mark flag are compared one field at a time.
    QCOMPARE(detected.Encoding, encoding.Encoding);
    QCOMPARE(detected.ByteOrderMark, encoding.ByteOrderMark);
    QCOMPARE(TextFileCodec::Decode(bytes, detected), text);
    // Read and written back unchanged, byte for byte.
    QCOMPARE(TextFileCodec::Encode(TextFileCodec::Decode(bytes, detected), detected).value_or("lost"), bytes);
}

void tst_EditorRules::encodingWrittenBack()
{
    const TextEncoding latin1 {TextEncoding::Latin1, false};
    // é becomes the single byte E9 and the CRLF passes through untouched.
    QCOMPARE(TextFileCodec::Encode(QStringLiteral("é\r\n"), latin1).value_or("lost"), QByteArray("\xE9\r\n"));
    // ÿ, U+00FF, is the highest character Latin-1 holds and becomes byte FF.
    QCOMPARE(TextFileCodec::Encode(QStringLiteral("ÿ"), latin1).value_or("lost"), QByteArray("\xFF"));
    // A character Latin-1 cannot hold: no bytes at all, never a question mark.
    QVERIFY(!TextFileCodec::Encode(QStringLiteral("price: 5 €"), latin1));
    // With the mark flag set, UTF-8 output starts with EF BB BF ahead of the text.
    QCOMPARE(TextFileCodec::Encode(QStringLiteral("5 €"), TextEncoding {TextEncoding::Utf8, true}).value_or("lost"),
             QByteArray("\xEF\xBB\xBF" "5 \xE2\x82\xAC"));
    QCOMPARE(latin1.Name(), QStringLiteral("ISO-8859-1"));
    // UTF-8 cannot hold an unpaired surrogate: no replacement character is written for it.
    QVERIFY(!TextFileCodec::Encode(QStringLiteral("a") + QChar(0xD800), TextEncoding {TextEncoding::Utf8, false}));
}

// Read, "x" typed at the start of the text, written: through the codec alone and through the
// plain-text page's document, only the typed character differs from the file.
void tst_EditorRules::textRoundTrip_data()
{
    // Rows come from test::RoundTrips: the file's bytes and the bytes expected once "x" is typed
    // at the start of its text.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("edited");
    for (const test::RoundTrip& trip : test::RoundTrips())
        QTest::newRow(trip.Name) << trip.File << trip.Edited;
}

void tst_EditorRules::textRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, edited);
    const TextEncoding encoding = TextFileCodec::Detect(file);
    // Lossless must be set, or the byte-for-byte comparisons below would not be expected to hold.
    QVERIFY(encoding.Lossless);
    const QString text = TextFileCodec::Decode(file, encoding);
    QCOMPARE(TextFileCodec::Encode(text, encoding).value_or("lost"), file);
    // Prepending to the decoded string shows where the typed character lands in the output, after
    // any byte order mark.
    QCOMPARE(TextFileCodec::Encode(QStringLiteral("x") + text, encoding).value_or("lost"), edited);

    QTextEdit area;
    PlainTextLines::Show(area, text);
    // Showing and then reading the page's text back must lose nothing, line ends included.
    QCOMPARE(TextFileCodec::Encode(PlainTextLines::Text(*area.document()), encoding).value_or("lost"), file);
    // A fresh cursor sits at position 0, so this types x before the first character, like the
    // codec step above.
    QTextCursor(area.document()).insertText(QStringLiteral("x"));
    QCOMPARE(TextFileCodec::Encode(PlainTextLines::Text(*area.document()), encoding).value_or("lost"), edited);
}

// Half a UTF-16 code unit at the end is no character: the reading says that writing back would
// change the file.
void tst_EditorRules::readWithALoss()
{
    // Both inputs are five bytes: a UTF-16 mark, one whole code unit, then a single byte that is
    // half of one; the lengths are explicit because of the zero bytes.
    for (const QByteArray& odd : {QByteArray("\xFF\xFE" "a\0b", 5), QByteArray("\xFE\xFF\0a\0", 5)}) {
        const TextEncoding encoding = TextFileCodec::Detect(odd);
        // The mark still decides the encoding; only Lossless reports that the odd byte cannot
        // survive.
        QVERIFY(encoding.Encoding == TextEncoding::Utf16LE || encoding.Encoding == TextEncoding::Utf16BE);
        QVERIFY(!encoding.Lossless);
        // Encoding the decoded text cannot give the odd last byte back, which is what a cleared
        // Lossless warns of.
        QVERIFY(TextFileCodec::Encode(TextFileCodec::Decode(odd, encoding), encoding) != odd);
    }
}

// An edit of the plain-text page's document keeps the line ends of the lines it did not touch;
// undo and redo put back the ones they had.
void tst_EditorRules::plainTextLineEnds_data()
{
    // Rows come from test::LineEndEdits; after says what follows the edit: nothing, an undo, or an
    // undo then a redo.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<test::LineEndEdit::Then>("after");
    QTest::addColumn<QString>("expected");
    for (const test::LineEndEdit& edit : test::LineEndEdits())
        QTest::newRow(edit.Name) << edit.Text << edit.From << edit.To << edit.Inserted << edit.After << edit.Expected;
}

void tst_EditorRules::plainTextLineEnds()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(test::LineEndEdit::Then, after);
    QFETCH(QString, expected);

    QTextEdit area;
    PlainTextLines::Show(area, text);
    // Showing the text is no edit to undo.
    QVERIFY(!area.document()->isUndoAvailable());
    Edit(area, from, to, inserted);
    // Undo runs for both non-Nothing values and redo only for UndoRedo, which ends back in the
    // edited state.
    if (after != test::LineEndEdit::Nothing)
        area.document()->undo();
    if (after == test::LineEndEdit::UndoRedo)
        area.document()->redo();
    QCOMPARE(PlainTextLines::Text(*area.document()), expected);
    // Whatever state the undo steps leave, the saved bytes must reopen as the lines shown.
    QVERIFY(ReadsBackAsShown(area));
}

// Whatever kinds of line end meet after an edit, the text written reads back as the lines shown.
void tst_EditorRules::plainTextReadsBackAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    // Name passes through qPrintable because newRow takes a C string.
    for (const test::ReadBackEdit& edit : test::LineEndNeighbours())
        QTest::newRow(qPrintable(edit.Name)) << edit.Text << edit.From << edit.To << edit.Inserted;
}

void tst_EditorRules::plainTextReadsBackAsShown()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);

    QTextEdit area;
    PlainTextLines::Show(area, text);
    // Checked before the edit as well, so a failure after the edit cannot come from merely showing
    // the text.
    QVERIFY(ReadsBackAsShown(area));
    Edit(area, from, to, inserted);
    QVERIFY(ReadsBackAsShown(area));
    area.document()->undo();
    // A single undo must restore the text exactly, the line end kinds included.
    QCOMPARE(PlainTextLines::Text(*area.document()), text);
}

void tst_EditorRules::find_data()
{
    // Columns: the text, the search and its two options, the range start, the current position,
    // the direction, and the expected match position and length; a position of -1 with length 0
    // means no match. The range stops at the text's end.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("length");

    const QString cat = QStringLiteral("a cat. concatenate");
    // In "a cat. concatenate" the whole word "cat" is at 2; from 5 the only other "cat" sits
    // inside "concatenate" at 10, so whole-word finds nothing and a plain search finds 10.
    QTest::newRow("whole word from the start") << cat << "cat" << true << false << 0LL << 0LL << false << 2LL << 3LL;
    QTest::newRow("whole word, after it: none") << cat << "cat" << true << false << 5LL << 2LL << false << -1LL << 0LL;
    QTest::newRow("part of a word") << cat << "cat" << false << false << 5LL << 2LL << false << 10LL << 3LL;
    QTest::newRow("case ignored") << "x abc" << "ABC" << false << false << 0LL << 0LL << false << 2LL << 3LL;
    QTest::newRow("case counts") << "x abc" << "ABC" << false << true << 0LL << 0LL << false << -1LL << 0LL;
    QTest::newRow("dot taken literally") << "axb a.b" << "a.b" << false << false << 0LL << 0LL << false << 4LL << 3LL;
    // Positions count UTF-16 characters: é is one, so x lies at 4.
    QTest::newRow("characters, not bytes") << QStringLiteral("été x") << "x" << false << false << 0LL << 0LL << false
                                           << 4LL << 1LL;
    // ö is a letter, so the "cat" at 1 is part of a word and the whole-word match is at 5.
    QTest::newRow("Unicode letters are word characters") << QStringLiteral("öcat cat") << "cat" << true << false
                                                         << 0LL << 0LL << false << 5LL << 3LL;
    QTest::newRow("a match at the stop position counts") << "ab ab" << "ab" << false << false << 3LL << 0LL << false
                                                         << 3LL << 2LL;
    QTest::newRow("backward: none before the first") << "ab ab ab" << "ab" << false << false << 0LL << 0LL << true
                                                     << -1LL << 0LL;
    // Matches stand at 0, 3 and 6; backward from current 6 the last one starting before it is at
    // 3.
    QTest::newRow("backward: the last before the current") << "ab ab ab" << "ab" << false << false << 8LL << 6LL
                                                            << true << 3LL << 2LL;
    const QString unpaired(QChar(0xD800));
    // The unpaired surrogate at 0 is no word character, so the whole-word "cat" at 2 still has a
    // boundary before it.
    QTest::newRow("after an unpaired surrogate") << QString(unpaired + " cat") << "cat" << true << false << 0LL << 0LL << false
                                                 << 2LL << 3LL;
    // A lone surrogate can be part of the search itself: "a" plus it matches at 0 with length 2.
    QTest::newRow("an unpaired surrogate found") << QString("a" + unpaired + "b") << QString("a" + unpaired) << false << false << 0LL
                                                 << 0LL << false << 0LL << 2LL;
    // A match that overlaps another still counts.
    QTest::newRow("overlapping, from inside the first") << "aaa" << "aa" << false << false << 1LL << 0LL << false << 1LL
                                                        << 2LL;
    // The three blanks sit at 1 to 3; from 2 the pair 2..3 is found though it overlaps the pair at
    // 1.
    QTest::newRow("two spaces from after the first space") << "a   b" << "  " << false << false << 2LL << 0LL << false
                                                           << 2LL << 2LL;
    // In "aaaa" the matches start at 0, 1 and 2; backward from current 2 the last one before it is
    // at 1.
    QTest::newRow("backward: the overlapping one before the current") << "aaaa" << "aa" << false << false << 4LL << 2LL
                                                                      << true << 1LL << 2LL;
    QTest::newRow("backward: two spaces overlapping") << "a   b" << "  " << false << false << 5LL << 3LL << true << 2LL
                                                      << 2LL;
    // Forward from 1 the first match is at 1; the backward search returns only matches before that
    // one as well as before current 3, leaving 0.
    QTest::newRow("backward: before the first match of the range") << "aaaa" << "aa" << false << false << 1LL << 3LL
                                                                   << true << 0LL << 2LL;
    // Each emoji is a surrogate pair of two characters, so the matches start at 0, 2 and 5 in a
    // text of length 7.
    const QString smiles = QStringLiteral("\U0001F600\U0001F600x\U0001F600");
    QTest::newRow("backward over surrogate pairs") << smiles << QStringLiteral("\U0001F600") << false << false << 7LL
                                                   << 5LL << true << 2LL << 2LL;
    // Position 1 is the low half of the first pair; the search moves on to the whole pair at 2, of
    // length 2.
    QTest::newRow("from inside a surrogate pair") << smiles << QStringLiteral("\U0001F600") << false << false << 1LL
                                                  << 0LL << false << 2LL << 2LL;
}

void tst_EditorRules::find()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(bool, wholeWord);
    QFETCH(bool, caseSensitive);
    QFETCH(qint64, start);
    QFETCH(qint64, current);
    QFETCH(bool, backwards);
    QFETCH(qint64, position);
    QFETCH(qint64, length);

    // The arguments are search, whole word, case, selected only, range start, range stop, length
    // and replacement; the stop is the text's size, and the current position is set separately
    // just below.
    cFindSettings request(nullptr, search, wholeWord, caseSensitive, false, start, text.size(), 0, QString());
    request.mCurrentPosition = current;
    const FindOutcome outcome = Document_Find(text, request, backwards);
    QCOMPARE(outcome.Result, position < 0 ? FindOutcome::NoMatch : FindOutcome::Found);
    QCOMPARE(outcome.Position, position);
    QCOMPARE(outcome.Length, length);
}

// Find and Find Previous against a plain search, character by character, over many small texts
// of letters, an underscore, blanks and an accented letter: every option, every range.
void tst_EditorRules::findAgreesWithAPlainSearch()
{
    const QString alphabet = QStringLiteral("aAb _\u00E9\u00C9");
    auto isWord = [](const QString& text, qsizetype i) {
        if (i < 0 || i >= text.size())
            return false;
        const QChar c = text.at(i);
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    // Reference match: the compared slice must fit in the text, not within the stop, so a match
    // may start at the stop and run past it.
    auto matchesAt = [&](const QString& text, qsizetype p, const cFindSettings& request) {
        const QString& search = request.mTextToSearch;
        if (p + search.size() > text.size()
            || QStringView(text).mid(p, search.size())
                       .compare(search, request.mCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
                   != 0)
            return false;
        if (!request.mWholeWord)
            return true;
        const qsizetype end = p + search.size();
        // Whole word asks for a change of wordness at both ends: in "a_b" searching "_" fails at
        // the start because a and _ are both word characters.
        return isWord(text, p - 1) != isWord(text, p) && isWord(text, end - 1) != isWord(text, end);
    };

    // A fixed seed makes all 5000 rounds the same in every run, so a failure repeats.
    QRandomGenerator random(44);
    auto pick = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 5000; ++round) {
        // The text is 1 to 12 characters and the search 1 to 3, both drawn from the alphabet
        // above, which includes é and É for the case option.
        const QString text = pick(random.bounded(1, 13));
        const int size = int(text.size());
        cFindSettings request(nullptr, pick(random.bounded(1, 4)), random.bounded(2) == 1, random.bounded(2) == 1,
                              false, random.bounded(size + 1), 0, 0, QString());
        // The stop lies between the start and the text's end; the current position is anywhere
        // from 0 to the end.
        request.mStopPosition = random.bounded(int(request.mStartPosition), size + 1);
        request.mCurrentPosition = random.bounded(size + 1);

        qint64 found = -1;
        // Forward expectation: the first match whose start lies from the range start up to the
        // stop inclusive.
        for (qint64 p = request.mStartPosition; p <= request.mStopPosition && found < 0; ++p) {
            if (matchesAt(text, p, request))
                found = p;
        }
        qint64 previous = -1;
        // Backward expectation: the last match starting before the current position, and also
        // before the forward result when there is one.
        for (qint64 p = 0; p < request.mCurrentPosition && (found < 0 || p < found); ++p) {
            if (matchesAt(text, p, request))
                previous = p;
        }
        for (const bool backwards : {false, true}) {
            const qint64 expected = backwards ? previous : found;
            const FindOutcome outcome = Document_Find(text, request, backwards);
            const QString what = QStringLiteral("'%1' in '%2', whole word %3, case %4, from %5 to %6, current %7, %8")
                                     .arg(request.mTextToSearch, text)
                                     .arg(request.mWholeWord)
                                     .arg(request.mCaseSensitive)
                                     .arg(request.mStartPosition)
                                     .arg(request.mStopPosition)
                                     .arg(request.mCurrentPosition)
                                     .arg(backwards ? "backward" : "forward");
            // The message carries every input, so a failing case can be rebuilt by hand.
            QVERIFY2(outcome.Position == expected, qPrintable(what + QStringLiteral(": found %1").arg(outcome.Position)));
            QCOMPARE(outcome.Result, expected < 0 ? FindOutcome::NoMatch : FindOutcome::Found);
            if (expected >= 0)
                QCOMPARE(outcome.Length, request.mTextToSearch.size());
        }
    }
}

void tst_EditorRules::replaceAll_data()
{
    // Each row gives the text, the search, the replacement, the selected-only flag, the
    // selection's start and length, and the text expected after Replace All.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("result");

    QTest::newRow("every match") << "foo foo" << "foo" << "x" << false << 0LL << 0LL << "x x";
    QTest::newRow("no match: the same text") << "foo foo" << "bar" << "x" << false << 0LL << 0LL << "foo foo";
    // Case is ignored and whole word is off, so cat, Cat and the "cat" inside concatenate all go,
    // leaving "  conenate".
    QTest::newRow("empty replacement deletes") << "cat Cat concatenate" << "cat" << "" << false << 0LL << 0LL
                                               << "  conenate";
    // The replacement is inserted character for character: $0 and \1 are not expanded as
    // references.
    QTest::newRow("replacement taken literally") << "a.b" << "." << "$0\\1" << false << 0LL << 0LL << "a$0\\1b";
    // The selection 1..5 holds neither foo whole, so nothing is replaced, yet the result below is
    // still Replaced.
    QTest::newRow("selection cutting the matches") << "foo foo" << "foo" << "x" << true << 1LL << 4LL << "foo foo";
    QTest::newRow("selection holding the first") << "foo foo" << "foo" << "x" << true << 0LL << 3LL << "x foo";
    // Replaced text is not searched again, so "abab" does not produce further matches.
    QTest::newRow("longer replacement") << "ab ab" << "ab" << "abab" << false << 0LL << 0LL << "abab abab";
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    QTest::newRow("unpaired surrogates stay") << QString(high + "cat" + low + " cat") << "cat" << "dog" << false << 0LL
                                              << 0LL << QString(high + "dog" + low + " dog");
    QTest::newRow("a pair is one character") << QStringLiteral("\U0001F600cat") << "cat" << "x" << false << 0LL << 0LL
                                             << QStringLiteral("\U0001F600x");
}

void tst_EditorRules::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(bool, selectedOnly);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    QFETCH(QString, result);

    // The stop is start plus length; with selected only off the rows still expect every match
    // replaced though the stop is 0.
    cFindSettings request(nullptr, search, false, false, selectedOnly, start, start + length, length, replacement);
    request.mReplaceAll = true;
    const FindOutcome outcome = Document_Find(text, request, false);
    QCOMPARE(outcome.Result, FindOutcome::Replaced);
    QCOMPARE(outcome.Text, result);
    // The matches, where they stood: replacing just these gives the same text.
    QString replaced = text;
    // Walking from the last match to the first keeps earlier positions valid: the positions refer
    // to the original text, and "ab" to "abab" would move a later match by 2 for each replacement
    // before it.
    for (auto match = outcome.Matches.crbegin(); match != outcome.Matches.crend(); ++match)
        replaced.replace(match->Position, match->Length, replacement);
    QCOMPARE(replaced, result);
}

// A text of millions of matches is replaced in one pass: replacing them one by one in the text
// would move its tail once per match.
void tst_EditorRules::replaceAllManyMatches()
{
    // Four million "ab" pairs make eight million characters, with an "a" at every even position.
    constexpr qsizetype pairs = 4'000'000;
    cFindSettings request(nullptr, QStringLiteral("a"), false, true, false, 0, 0, 0, QString());
    request.mReplaceAll = true;
    const FindOutcome outcome = Document_Find(QStringLiteral("ab").repeated(pairs), request, false);
    QCOMPARE(outcome.Matches.size(), pairs);
    // The last "a" is at 2 × 3,999,999 = 7,999,998, with length 1.
    QCOMPARE(outcome.Matches.last(), (TextSpan {2 * (pairs - 1), 1}));
    QCOMPARE(outcome.Text, QStringLiteral("b").repeated(pairs));
}

// The find window's range: a new search by the two options, or a search going on after the
// selection; then which match the editor's search takes in "cat dog cat cat" (matches at 0, 8
// and 12).
void tst_EditorRules::findWindowRange_data()
{
    // Columns: whether the search is new, the two options, the selection start and length, the
    // previous stop, the expected range, and the first whole-word "cat" found in it (-1 for none).
    QTest::addColumn<bool>("newSearch");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("wrapAround");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("oldStop");
    QTest::addColumn<int>("rangeStart");
    QTest::addColumn<int>("rangeStop");
    QTest::addColumn<int>("found");

    // text length 15
    QTest::newRow("wrap around: the first match wherever the caret is") << true << false << true << 10 << 0 << 0 << 0 << 15 << 0;
    // Without wrap the range runs from the caret at 10, so the "cat" at 8 is skipped and 12 is
    // found.
    QTest::newRow("no wrap: from the caret on") << true << false << false << 10 << 0 << 0 << 10 << 15 << 12;
    // From 13 nothing starts at or after the caret; the match at 12 begins before it.
    QTest::newRow("no wrap, no match after the caret") << true << false << false << 13 << 0 << 0 << 13 << 15 << -1;
    QTest::newRow("selected only, either wrap: the selection") << true << true << true << 4 << 8 << 0 << 4 << 12 << 8;
    // The selection 9..12 gives the range 9..12; the "cat" starting at 12 counts because a match
    // may start at the stop.
    QTest::newRow("selected only: a match at its very end counts") << true << true << false << 9 << 3 << 0 << 9 << 12 << 12;
    QTest::newRow("selected only, nothing selected: only at the caret") << true << true << false << 5 << 0 << 0 << 5 << 5 << -1;
    // Going on from selection 0..3 starts after it at 3 and runs to the end, finding 8.
    QTest::newRow("going on: after the selection to the end") << false << false << true << 0 << 3 << 3 << 3 << 15 << 8;
    // Going on after selection 8..11 starts at 11 but keeps the old stop 9, so the start lies past
    // the stop and nothing is found.
    QTest::newRow("going on in the selection keeps its end") << false << true << true << 8 << 3 << 9 << 11 << 9 << -1;
}

void tst_EditorRules::findWindowRange()
{
    QFETCH(bool, newSearch);
    QFETCH(bool, selectedOnly);
    QFETCH(bool, wrapAround);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, oldStop);
    QFETCH(int, rangeStart);
    QFETCH(int, rangeStop);
    QFETCH(int, found);
    const QString text = QStringLiteral("cat dog cat cat");
    const FindRules::Range range = newSearch
        ? FindRules::NewSearchRange(selectedOnly, wrapAround, start, length, text.size())
        : FindRules::ContinueRange(selectedOnly, oldStop, start, length, text.size());
    QCOMPARE(range, (FindRules::Range {rangeStart, rangeStop}));
    cFindSettings request(nullptr, QStringLiteral("cat"), true, false, selectedOnly, range.Start, range.Stop, length,
                          QString());
    const FindOutcome outcome = Document_Find(text, request, false);
    // Any result other than Found is compared as -1.
    QCOMPARE(outcome.Result == FindOutcome::Found ? outcome.Position : -1, qint64(found));
}

// The window's layout from measured captions: the label column fits the wider label, the fields
// end 20 from the right edge, the boxes follow their captions, buttons are at least 92 wide and
// stand right-aligned 12 apart; a second option row too wide for the window wraps.
void tst_EditorRules::findWindowLayout_data()
{
    QTest::addColumn<QList<int>>("captions");
    // ST_Find width, ED_Find left and width, CK_MatchCase left, CK_WrapAround left and top,
    // PB_Next, PB_Replace and PB_ReplaceAll left and width, buttons' top, window height.
    QTest::addColumn<QList<int>>("expected");
    using L = QList<int>;
    // English: the wider label is 84, so the label column is 89 and the field starts at 113 with
    // width 547 up to 660; buttons of captions 30 and 55 rise to the minimum 92, 75 becomes 100,
    // and 352 + 100 + 12 = 464, 464 + 92 + 12 = 568, 568 + 92 = 660.
    QTest::newRow("English") << L {30, 84, 80, 76, 180, 80, 30, 55, 75}
                             << L {89, 113, 547, 145, 245, 129, 568, 92, 464, 92, 352, 100, 180, 220};
    // Button widths are the caption plus 25 when above 92: 100, 90 and 120 give 125, 115 and 145,
    // and right-aligned they start at 535, 408 and 251.
    QTest::newRow("equal labels, wide buttons") << L {60, 60, 80, 76, 180, 80, 100, 90, 120}
                                                << L {65, 89, 571, 145, 245, 129, 535, 125, 408, 115, 251, 145, 180, 220};
    // A second option row of 560 wraps: Wrap Around moves to left 20, top 154 instead of 129, and
    // the buttons and window height move down by the same 25.
    QTest::newRow("second row too wide") << L {30, 84, 80, 76, 560, 80, 30, 55, 75}
                                         << L {89, 113, 547, 145, 20, 154, 568, 92, 464, 92, 352, 100, 205, 245};
}

void tst_EditorRules::findWindowLayout()
{
    QFETCH(QList<int>, captions);
    QFETCH(QList<int>, expected);
    const FindRules::Captions c {captions[0], captions[1], captions[2], captions[3], captions[4],
                                 captions[5], captions[6], captions[7], captions[8]};
    // The window is 680 wide and 220 high; the fields' right edge at 660 is 20 from that width.
    const FindRules::Layout l = FindRules::Arrange(c, 680, 220);
    QCOMPARE(l.ST_ReplaceWith.width(), l.ST_Find.width());
    QCOMPARE(l.ED_ReplaceWith.left(), l.ED_Find.left());
    QCOMPARE(l.ED_Find.left() + l.ED_Find.width(), 660);
    // The Whole Word box is its caption plus 25, here with caption index 2.
    QCOMPARE(l.CK_WholeWord.width(), captions[2] + 25);
    const QList<int> actual {l.ST_Find.width(), l.ED_Find.left(), l.ED_Find.width(), l.CK_MatchCase.left(),
                             l.CK_WrapAround.left(), l.CK_WrapAround.top(), l.PB_Next.left(), l.PB_Next.width(),
                             l.PB_Replace.left(), l.PB_Replace.width(), l.PB_ReplaceAll.left(),
                             l.PB_ReplaceAll.width(), l.PB_Next.top(), l.WindowHeight};
    QCOMPARE(actual, expected);
}

void tst_EditorRules::menuEnabling_data()
{
    QTest::addColumn<EditorMenuRules::Situation>("situation");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");

    using S = EditorMenuRules::Situation;
    // Cut, Copy and Paste are enabled in every row.
    const QString always = QStringLiteral("EditCut EditCopy EditPaste ");
    // Rows with six values leave the remaining Situation fields at their defaults.
    QTest::newRow("syntax editor, idle") << S {2, true, true, false, true, true}
                                         << always + "FileSave FilePrint FileSaveAs EditFindAsMenu"
                                         << "EditUndo EditRedo";
    QTest::newRow("syntax editor, busy") << S {2, true, false, false, true, true}
                                         << always + "FilePrint FileSaveAs EditFindAsMenu"
                                         << "FileSave EditUndo EditRedo";
    QTest::newRow("syntax editor with an edit to undo")
        << S {2, true, true, false, true, true, true, false}
        << always + "FileSave FilePrint FileSaveAs EditFindAsMenu EditUndo" << "EditRedo";
    QTest::newRow("syntax editor with edits to undo and redo")
        << S {2, true, false, false, true, true, true, true}
        << always + "FilePrint FileSaveAs EditFindAsMenu EditUndo EditRedo" << "FileSave";
    QTest::newRow("syntax editor page with the editor off") << S {2, false, true, false, true, true, true, true}
                                                            << always + "EditFindAsMenu"
                                                            << "FileSave FilePrint FileSaveAs";
    // For the picture page the Find items are neither enabled nor disabled: they are absent from
    // both lists.
    QTest::newRow("picture") << S {1, true, true, true, false, false, true, true} << always
                             << "FileSave FilePrint FileSaveAs";
    QTest::newRow("plain text without a request")
        << S {0, false, true, false, true, false, true, true} << always + "FileSave FilePrint FileSaveAs EditFindAsMenu"
        << "EditFindNextMenu EditFindPreviousMenu EditUseSelectionForFindMenu";
    QTest::newRow("plain text, request without text")
        << S {0, false, true, true, true, true} << always + "FileSave FilePrint FileSaveAs EditFindAsMenu"
        << "EditFindNextMenu EditFindPreviousMenu EditUseSelectionForFindMenu";
    QTest::newRow("plain text, request and selection")
        << S {0, false, true, true, false, false}
        << always + "FileSave FilePrint FileSaveAs EditFindAsMenu EditFindNextMenu EditFindPreviousMenu "
                    "EditUseSelectionForFindMenu"
        << "";
}

void tst_EditorRules::menuEnabling()
{
    QFETCH(EditorMenuRules::Situation, situation);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    const auto items = EditorMenuRules::Decide(situation);
    QCOMPARE(Enabled(items), Words(enabled));
    // The disabled set must match exactly, so an item decided by mistake fails here as well.
    QCOMPARE(Decided(items) - Enabled(items), Words(disabled));
    // Jump to Selection and Preferences are never the window's to enable; Undo and Redo only on
    // the syntax editor's page (the plain-text area keeps no history the menu offers).
    for (const char* name : {"EditJumpToSelectionMenu", "EditPreferences"})
        QVERIFY(!Decided(items).contains(QLatin1String(name)));
    // Page 2 is the value the syntax editor rows use, and this check reads the editor switch by
    // name.
    if (situation.Page != 2 || !situation.SyntaxEditorOn)
        QVERIFY(!Decided(items).contains(QStringLiteral("EditUndo"))
                && !Decided(items).contains(QStringLiteral("EditRedo")));
}

void tst_EditorRules::headerTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("header");

    // A 14-character folder plus 62 letters plus ".txt" gives exactly 80 characters, which are
    // kept unchanged.
    const QString folder = QStringLiteral("/home/ann/www/");
    const QString eighty = folder + QString(80 - folder.size() - 4, QLatin1Char('n')) + QStringLiteral(".txt");
    QTest::newRow("80 characters unchanged") << eighty << eighty;
    // 5 + 40 + 1 + 30 + 10 = 86 characters; the kept tail begins at the slash before the b's,
    // behind "...".
    const QString longPath = QStringLiteral("/srv/") + QString(40, QLatin1Char('a')) + QStringLiteral("/")
                           + QString(30, QLatin1Char('b')) + QStringLiteral("/page.html");
    QTest::newRow("tail from a slash") << longPath
                                       << QStringLiteral("...") + QStringLiteral("/") + QString(30, QLatin1Char('b'))
                                              + QStringLiteral("/page.html");
    const QString early = QStringLiteral("/x/") + QString(90, QLatin1Char('c'));
    // The last 77 characters of this 93-character title are all c's, and the row expects the
    // header "...c".
    QTest::newRow("no slash in the last 77") << early << QStringLiteral("...c");
    const QString noSlash(81, QLatin1Char('d'));
    // 81 characters with no slash at all: the row expects all of them kept, with "..." in front.
    QTest::newRow("no slash at all") << noSlash << QStringLiteral("...") + noSlash;
}

void tst_EditorRules::headerTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, header);
    QCOMPARE(EditorPrinting::HeaderTitle(title), header);
    // Checked in every row: the page label is "Page " followed by the number.
    QCOMPARE(EditorPrinting::PageText(3), QStringLiteral("Page 3"));
}

void tst_EditorRules::pagesPrinted_data()
{
    // Each row gives the page count, the first and last page asked for (0 and 0 meaning all), the
    // copies, and the page numbers expected in print order.
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QList<int>>("pages");

    QTest::newRow("all") << 3 << 0 << 0 << 1 << QList<int> {1, 2, 3};
    // An empty text still counts as one page, which is printed.
    QTest::newRow("empty text: one page") << 1 << 0 << 0 << 1 << QList<int> {1};
    QTest::newRow("range 2 to 3 of 5") << 5 << 2 << 3 << 1 << QList<int> {2, 3};
    // A range starting after the last page prints nothing; a range running past it is cut at the
    // last page.
    QTest::newRow("range past the end") << 2 << 4 << 6 << 1 << QList<int> {};
    QTest::newRow("range beyond the text") << 3 << 2 << 9 << 1 << QList<int> {2, 3};
    // Copies are whole runs in order, 1 2 then 1 2, not each page repeated.
    QTest::newRow("two copies, each whole") << 2 << 0 << 0 << 2 << QList<int> {1, 2, 1, 2};
    QTest::newRow("copies of a range") << 5 << 4 << 4 << 3 << QList<int> {4, 4, 4};
}

void tst_EditorRules::pagesPrinted()
{
    QFETCH(int, pageCount);
    QFETCH(int, firstPage);
    QFETCH(int, lastPage);
    QFETCH(int, copies);
    QFETCH(QList<int>, pages);
    QCOMPARE(EditorPrinting::PagesToPrint(pageCount, firstPage, lastPage, copies), pages);
}


// QTEST_MAIN supplies main with an application object, which the QTextEdit tests need; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_EditorRules)
#include "tst_EditorRules.moc"
