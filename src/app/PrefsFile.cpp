/*
 * Translates between Main's preference values and the line-based preferences text. A table of key
 * definitions pairs each key with a writer and a reader. FullText and FirstRunText walk that table
 * to build text, while Apply splits text into lines and sends each one through ApplyLine to the
 * table, or to the favourites and recent-location handlers. ResetDefaults gives the starting state
 * that a load's text is applied over. ReadNumber and FitsOnLine guard the numeric and single-line
 * forms that every value takes.
 */
#include "app/PrefsFile.h"

#include "app/Main.h"
#include "app/kyReview.h"
#include "texts/GenericStrings.h"
#include "util/StringUtils.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace quobra {

namespace {

// The layout that every save writes into FileVersion=. Readers compare the declared version
// against 2 and 3 to choose conversions.
constexpr qint64 kLayoutVersion = 3;

// One key, including its trailing "=", with how to render its value from Main and how to store a
// read value back.
struct KeyDef
{
    QString Key;
    std::function<QString(const Main&)> Write;
    std::function<void(Main&, const QString&)> Read;
};

QString Base64Of(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray BytesOfBase64(const QString& value)
{
    return QByteArray::fromBase64(value.toLatin1());
}

// Numbers go through ReadNumber, so "12.9" reads as 12, and text with no leading number reads as
// 0.
KeyDef Integer(const char* key, qint64 Main::*value)
{
    return {QString::fromLatin1(key), [value](const Main& app) { return QString::number(app.*value); },
            [value](Main& app, const QString& text) { app.*value = PrefsFile::ReadNumber(text); }};
}

KeyDef Text(const char* key, QString Main::*value)
{
    return {QString::fromLatin1(key), [value](const Main& app) { return app.*value; },
            [value](Main& app, const QString& text) { app.*value = text; }};
}

// The value is encoded as UTF-8 and then Base64, so a value holding TAB, CR or LF still fits on
// one line. Base64 output has none of those characters, so AppendLine never drops these lines.
KeyDef Base64Text(const char* key, QString Main::*value)
{
    return {QString::fromLatin1(key), [value](const Main& app) { return Base64Of((app.*value).toUtf8()); },
            [value](Main& app, const QString& text) { app.*value = QString::fromUtf8(BytesOfBase64(text)); }};
}

KeyDef Base64Bytes(const char* key, QByteArray Main::*value)
{
    return {QString::fromLatin1(key), [value](const Main& app) { return Base64Of(app.*value); },
            [value](Main& app, const QString& text) { app.*value = BytesOfBase64(text); }};
}

// Base64 for a text of the review module.
KeyDef ReviewText(const char* key, QString* value)
{
    // The pointer targets storage of the review module rather than a member of Main, so app is
    // unused in both directions.
    return {QString::fromLatin1(key), [value](const Main&) { return Base64Of(value->toUtf8()); },
            [value](Main&, const QString& text) { *value = QString::fromUtf8(BytesOfBase64(text)); }};
}

// The keys in the order a full save writes them.
const std::vector<KeyDef>& Keys()
{
    // Built once, on the first call. KeysByName keeps pointers into this vector, and they stay
    // valid because the vector is never changed afterwards.
    static const std::vector<KeyDef> keys = {
        // The reader only chooses conversions by this number; what is written is this layout.
        {QStringLiteral("FileVersion="), [](const Main&) { return QString::number(kLayoutVersion); },
         [](Main&, const QString&) {}},
        {QStringLiteral("LaunchCount="), [](const Main&) { return QString::number(kyReview::LaunchCount); },
         [](Main&, const QString& text) {
             // Start-up's raised count holds for the rest of the run.
             if (!kyReview::LaunchCountRaised())
                 kyReview::LaunchCount = PrefsFile::ReadNumber(text);
         }},
        {QStringLiteral("Reviewed="), [](const Main&) { return QString::fromLatin1(kyReview::Reviewed ? "1" : "0"); },
         [](Main&, const QString& text) { kyReview::Reviewed = text == QLatin1String("1"); }},
        ReviewText("Review_Title=", &kyReview::Review_Title),
        ReviewText("Review_Text=", &kyReview::Review_Text),
        Integer("CheckForUpdatesAtLaunch=", &Main::Prefs_CheckForUpdatesAtLaunch),
        Integer("LastUpdateCheckDate=", &Main::Prefs_LastUpdateCheckDate),
        Base64Bytes("PrinterSettings=", &Main::Prefs_PrinterSettings),
        Integer("WindowLeft=", &Main::Prefs_Window_Left),
        Integer("WindowTop=", &Main::Prefs_Window_Top),
        Integer("WindowHeight=", &Main::Prefs_Window_Height),
        Integer("WindowWidth=", &Main::Prefs_Window_Width),
        Integer("FullScreen=", &Main::Prefs_FullScreen),
        Integer("WindowHorizontalSplitter=", &Main::Prefs_HorizontalSplitter),
        Text("ServerListColumnWidth=", &Main::Prefs_ServerListColumnWidth),
        Integer("ServerListSortColumn=", &Main::Prefs_ServerListSortColumn),
        Integer("ServerListSortDirection=", &Main::Prefs_ServerListSortDirection),
        Text("FileListColumnWidth=", &Main::Prefs_FileListColumnWidth),
        Integer("FileListSortColumn=", &Main::Prefs_FileListSortColumn),
        Integer("FileListSortDirection=", &Main::Prefs_FileListSortDirection),
        Text("FileLocalListColumnWidth=", &Main::Prefs_FileLocalListColumnWidth),
        Integer("FileLocalListSortColumn=", &Main::Prefs_FileLocalListSortColumn),
        Integer("FileLocalListSortDirection=", &Main::Prefs_FileLocalListSortDirection),
        Integer("KnowledgeBaseWindow_Top=", &Main::Prefs_KnowledgeBaseWindow_Top),
        Integer("KnowledgeBaseWindow_Left=", &Main::Prefs_KnowledgeBaseWindow_Left),
        Integer("KnowledgeBaseWindow_Width=", &Main::Prefs_KnowledgeBaseWindow_Width),
        Integer("KnowledgeBaseWindow_Height=", &Main::Prefs_KnowledgeBaseWindow_Height),
        Integer("KnowledgeBaseWindow_Splitter_Top=", &Main::Prefs_KnowledgeBaseWindow_Splitter_Top),
        Integer("LogWindow_Top=", &Main::Prefs_LogWindow_Top),
        Integer("LogWindow_Left=", &Main::Prefs_LogWindow_Left),
        Integer("LogWindow_Width=", &Main::Prefs_LogWindow_Width),
        Integer("LogWindow_Height=", &Main::Prefs_LogWindow_Height),
        Integer("EditWindow_Top=", &Main::Prefs_EditWindow_Top),
        Integer("EditWindow_Left=", &Main::Prefs_EditWindow_Left),
        Integer("EditWindow_Width=", &Main::Prefs_EditWindow_Width),
        Integer("EditWindow_Height=", &Main::Prefs_EditWindow_Height),
        Integer("FindWindow_Top=", &Main::Prefs_FindWindow_Top),
        Integer("FindWindow_Left=", &Main::Prefs_FindWindow_Left),
        Integer("FindWindow_Width=", &Main::Prefs_FindWindow_Width),
        Integer("FindWindow_Height=", &Main::Prefs_FindWindow_Height),
        Integer("FindWindow_WholeWord=", &Main::Prefs_FindWindow_WholeWord),
        Integer("FindWindow_MatchCase=", &Main::Prefs_FindWindow_MatchCase),
        Integer("FindWindow_WrapAround=", &Main::Prefs_FindWindow_WrapAround),
        Integer("GetInfoWindow_Top=", &Main::Prefs_GetInfoWindow_Top),
        Integer("GetInfoWindow_Left=", &Main::Prefs_GetInfoWindow_Left),
        Integer("ConnectionID=", &Main::Prefs_ConnectionID),
        Text("ListFont=", &Main::Prefs_ListFont),
        Integer("ListSize=", &Main::Prefs_ListFontSize),
        Text("TextEditorTheme=", &Main::Prefs_TextEditorTheme),
        Integer("TextEditorSize=", &Main::Prefs_TextEditorSize),
        Text("TextFileExtensions=", &Main::Prefs_TextFile_Ext),
        Integer("TaskComplete_PlaySound=", &Main::Prefs_TaskComplete_PlaySound),
        Base64Text("TaskComplete_Sound=", &Main::Prefs_TaskComplete_Sound),
        Integer("FileLocalListHiddenFilesVisible=", &Main::Prefs_FileLocalListHiddenFilesVisible),
        Text("FileLocalPath=", &Main::Prefs_LocalPath),
        Base64Bytes("HomeFolderBookMark=", &Main::HomeFolderBookMark),
    };
    return keys;
}

// Key, case-folded, to its definition.
const QHash<QString, const KeyDef*>& KeysByName()
{
    // Case folding lets a line's key match in any letter case; for example, "windowleft=" finds
    // WindowLeft=.
    static const QHash<QString, const KeyDef*> byName = [] {
        QHash<QString, const KeyDef*> map;
        for (const KeyDef& def : Keys())
            map.insert(def.Key.toCaseFolded(), &def);
        return map;
    }();
    return byName;
}

// Keys of repeatable lines. They sit outside the table because each line adds one entry instead of
// setting a single value.
const QString kFavoritesKey = QStringLiteral("\\FileLocalListFavorites=");
const QString kRecentKey = QStringLiteral("\\Recent_Location=");

// Writes key, TAB, value, LF. A dropped line leaves that key out of the file, so the next load
// keeps the value the key already had.
void AppendLine(QString& out, const QString& key, const QString& value)
{
    // A value that would split or shift its line is left out rather than corrupt the file.
    if (!PrefsFile::FitsOnLine(value))
        return;
    out += key;
    out += QLatin1Char('\t');
    out += value;
    out += QLatin1Char('\n');
}

// The key is everything before the first TAB, and the value is the text between the first and
// second TAB. Text after a second TAB is ignored except for recent locations. A line with no TAB
// gets an empty value.
void ApplyLine(Main& app, const QString& line, PrefsFile::ReadResult& result)
{
    const QChar tab = QLatin1Char('\t');
    const qsizetype firstTab = line.indexOf(tab);
    const QString key = firstTab < 0 ? line : line.left(firstTab);
    QString value;
    if (firstTab >= 0) {
        const qsizetype secondTab = line.indexOf(tab, firstTab + 1);
        value = secondTab < 0 ? line.mid(firstTab + 1) : line.mid(firstTab + 1, secondTab - firstTab - 1);
    }
    const QString folded = key.toCaseFolded();

    // The version is recorded in result instead of going through the table, whose FileVersion=
    // reader does nothing.
    if (folded == QLatin1String("fileversion=")) {
        result.Version = PrefsFile::ReadNumber(value);
    } else if (folded == kFavoritesKey.toCaseFolded()) {
        QString path = value;
        // Version is what has been read so far: the "FileVersion=" line comes first.
        if (result.Version < 3 && path.contains(QLatin1String(":Users:"), Qt::CaseInsensitive)) {
            path = PrefsFile::ConvertOldFavorite(path);
            result.SaveNeeded = true;
        }
        // Favourites accumulate line by line. ResetDefaults clears the list before a load, so
        // reading the same file twice does not double it.
        app.Prefs_FileLocalListFavorites.append(path);
    } else if (folded == kRecentKey.toCaseFolded()) {
        // Splits the whole line: field 0 is the key, followed by name, address, path, path2 and
        // protocol, in the tag order FullText writes. A missing field reads as empty, and a
        // missing protocol as 0.
        const QStringList fields = line.split(tab);
        app.Interface_UpdateRecentItemMenu(fields.value(1), fields.value(2), PrefsFile::ReadNumber(fields.value(5)),
                                           fields.value(3), fields.value(4));
    } else if (const KeyDef* def = KeysByName().value(folded)) {
        def->Read(app, value);
    }
}

} // namespace

// Values not set here keep whatever app held before; the file then overrides any of them that it
// carries a key for.
void PrefsFile::ResetDefaults(Main& app)
{
    app.Prefs_FileVersion = kLayoutVersion;
    app.Prefs_CheckForUpdatesAtLaunch = -1;
    app.Prefs_LastUpdateCheckDate = 0;
    app.Prefs_PrinterSettings.clear();
    app.Prefs_ServerListColumnWidth.clear();
    app.Prefs_ServerListSortColumn = 0;
    app.Prefs_ServerListSortDirection = 1;
    app.Prefs_FileListColumnWidth.clear();
    app.Prefs_FileListSortColumn = 0;
    app.Prefs_FileListSortDirection = 1;
    app.Prefs_FileLocalListColumnWidth.clear();
    app.Prefs_FileLocalListSortColumn = 0;
    app.Prefs_FileLocalListSortDirection = 1;
    app.Prefs_FindWindow_WholeWord = 1;
    app.Prefs_FindWindow_MatchCase = 0;
    app.Prefs_FindWindow_WrapAround = 1;
    app.Prefs_ConnectionID = 0;
    app.Prefs_ListFont = QStringLiteral("System");
    app.Prefs_ListFontSize = 12;
    app.Prefs_TextEditorSize = 12;
    app.Prefs_TaskComplete_PlaySound = 0;
    app.Prefs_TaskComplete_Sound = GenericStrings::kDefault();
    app.Prefs_FileLocalListHiddenFilesVisible = 0;
    app.Prefs_FileLocalListFavorites.clear();

    // Of these four, only Prefs_TextFile_Ext has a key (TextFileExtensions=). The other three keep
    // these values after every load.
    app.Prefs_DefaultTextEditorTheme = QStringLiteral("VibrantInk");
    app.Prefs_ShowParentFolderLinkInList = 0;
    app.Prefs_TextFile_Ext = Main::DefaultTextFileExtensions();
    app.Prefs_ImageFile_Ext = Main::DefaultImageFileExtensions();
}

PrefsFile::ReadResult PrefsFile::Apply(Main& app, const QByteArray& content)
{
    ReadResult result;
    // Invalid UTF-8 becomes replacement characters instead of stopping the read.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    // A line ends with LF, CR or CR LF.
    qsizetype start = 0;
    const qsizetype size = text.size();
    // start <= size lets a final empty line be visited, which ApplyLine ignores. Example: "a\r\nb"
    // gives "a", then start skips both CR and LF to reach "b". "a\r\r" gives "a", "" and "", since
    // a CR alone ends each line.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        ApplyLine(app, text.mid(start, end - start), result);
        if (end >= size)
            break;
        start = end + 1;
        if (text[end] == QLatin1Char('\r') && start < size && text[start] == QLatin1Char('\n'))
            ++start;
    }
    return result;
}

QByteArray PrefsFile::FullText(const Main& app)
{
    QString out;
    for (const KeyDef& def : Keys())
        AppendLine(out, def.Key, def.Write(app));
    for (const QString& path : app.Prefs_FileLocalListFavorites)
        AppendLine(out, kFavoritesKey, path);
    // Oldest first, so reading the file back puts the newest on top again.
    for (qsizetype i = app.RecentMenuItem.size() - 1; i >= 0; --i) {
        const cRecentMenuItem& entry = app.RecentMenuItem.at(i);
        if (entry.Tag.isEmpty() || !entry.Visible)
            continue;
        // Exactly five fields, or the line would read back as another location.
        const QString& tag = entry.Tag;
        if (tag.count(QLatin1Char('\t')) != 4 || tag.contains(QLatin1Char('\n')) || tag.contains(QLatin1Char('\r')))
            continue;
        // Written directly instead of through AppendLine, whose line check would reject the TABs
        // inside tag.
        out += kRecentKey + QLatin1Char('\t') + tag + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray PrefsFile::FirstRunText(const Main& app)
{
    // A subset of the table, written on the first run. Each name must match a table key, because
    // the lookup result is used without a check.
    static const char* const kFirstRunKeys[] = {
        "FileVersion=", "CheckForUpdatesAtLaunch=", "LastUpdateCheckDate=", "PrinterSettings=", "WindowLeft=",
        "WindowTop=", "WindowHeight=", "WindowWidth=", "FullScreen=", "LogWindow_Top=", "LogWindow_Left=",
        "LogWindow_Width=", "LogWindow_Height=", "EditWindow_Top=", "EditWindow_Left=", "EditWindow_Width=",
        "EditWindow_Height=", "GetInfoWindow_Top=", "GetInfoWindow_Left=", "FindWindow_WholeWord=",
        "FindWindow_MatchCase=", "FindWindow_WrapAround=", "ConnectionID=", "ListFont=", "ListSize=",
        "TextEditorTheme=", "TextEditorSize=", "TextFileExtensions=", "TaskComplete_PlaySound=",
        "TaskComplete_Sound=", "FileLocalListHiddenFilesVisible=",
    };
    QString out;
    for (const char* key : kFirstRunKeys) {
        const KeyDef* def = KeysByName().value(QString::fromLatin1(key).toCaseFolded());
        AppendLine(out, def->Key, def->Write(app));
    }
    return out.toUtf8();
}

// Takes one of two paths. With no exponent, only the integer digits are summed, in unsigned 64-bit
// arithmetic that saturates at the type's limits. With an exponent, the scanned prefix is parsed
// as a double and truncated. Examples: "-3.7" gives -3, "1.5e2" gives 150, "1e" gives 1 since a
// bare e is not an exponent, and "." or "abc" gives 0.
qint64 PrefsFile::ReadNumber(QStringView value)
{
    const qsizetype size = value.size();
    auto isDigit = [&](qsizetype i) { return i < size && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); };
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype integerStart = i;
    while (isDigit(i))
        ++i;
    const qsizetype integerEnd = i;
    qsizetype fractionDigits = 0;
    if (i < size && value[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (isDigit(j))
            ++j;
        fractionDigits = j - i - 1;
        // A lone "." with no digits on either side is not consumed. ".5" passes the next test and
        // yields 0 from its empty integer part.
        if (integerEnd > integerStart || fractionDigits > 0)
            i = j;
    }
    if (integerEnd == integerStart && fractionDigits == 0)
        return 0;
    bool exponent = false;
    if (i < size && (value[i] == QLatin1Char('e') || value[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < size && (value[j] == QLatin1Char('-') || value[j] == QLatin1Char('+')))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            exponent = true;
            i = j;
        }
    }

    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    if (!exponent) {
        // The fraction only cuts toward zero; exact for every 64-bit value.
        quint64 magnitude = 0;
        // The negative limit is one larger, because -2^63 fits in qint64 but 2^63 does not.
        const quint64 limit = negative ? quint64(kMax) + 1 : quint64(kMax);
        for (qsizetype k = integerStart; k < integerEnd; ++k) {
            const quint64 digit = quint64(value[k].unicode() - '0');
            // The bound is checked before multiplying, so magnitude * 10 + digit cannot wrap. For
            // example, twenty nines saturate to the maximum.
            if (magnitude > (limit - digit) / 10) {
                magnitude = limit;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (negative)
            return magnitude == quint64(kMax) + 1 ? kMin : -qint64(magnitude);
        return qint64(magnitude);
    }
    const double number = std::trunc(value.left(i).toString().toDouble());
    // Doubles at or beyond ±2^63 are clamped, because converting them to qint64 is undefined in
    // C++.
    if (number >= 9223372036854775807.0)
        return kMax;
    if (number <= -9223372036854775808.0)
        return kMin;
    return qint64(number);
}

// Keeps only the part after the first ":Users:" and before any second one, prefixes "/Users/", and
// turns every colon into a slash. Example: "Disk:Users:me:Docs:" becomes "/Users/me/Docs/" and
// "A:Users:b:Users:c" becomes "/Users/b", both before the StringUtils::Chop call with "/".
QString PrefsFile::ConvertOldFavorite(const QString& path)
{
    const QString marker = QStringLiteral(":Users:");
    const qsizetype first = path.indexOf(marker, 0, Qt::CaseInsensitive);
    if (first < 0)
        return path;
    QString rest = path.mid(first + marker.size());
    const qsizetype second = rest.indexOf(marker, 0, Qt::CaseInsensitive);
    if (second >= 0)
        rest.truncate(second);
    QString result = QStringLiteral("/Users/") + rest;
    result.replace(QLatin1Char(':'), QLatin1Char('/'));
    return StringUtils::Chop(result, QStringLiteral("/"));
}

bool PrefsFile::FitsOnLine(QStringView value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

} // namespace quobra
