/*
 * Maps file names to editor mode numbers, and modes and themes to their identifier and component
 * strings, from two fixed tables. A file name's key, the text after its last dot, is looked up in
 * a hash built once from every mode's keys plus a list of keys that keep the current mode. Keys in
 * no list fall back to text mode. Modes() and ThemeNames() are built once in table order, so a
 * theme's number is its index in kThemes.
 */
#include "ui/editor/EditorModes.h"

#include <QHash>

#include <array>

namespace quobra::EditorModes {

namespace {

// Number is the value the public functions take and return; Identifier and Component are returned
// as they are written.
struct ModeRow
{
    int Number;
    const char* Identifier;
    const char* Component;
    // Space-separated keys that select the mode.
    const char* Keys;
};

// "htaccess" is the editor window's; the inline editor shows it as plain text.
constexpr std::array<ModeRow, 17> kModes {{
    {kModeApacheConf, "apacheconf", "apache_conf", "htaccess"},
    {kModeCpp, "c_cpp", "c_cpp", "c cpp h hh"},
    {17, "coldfusion", "coldfusion", "cfm"},
    {19, "css", "css", "css"},
    {kModeHtml, "html", "html", "dhtml hta htm html htt shtm shtml"},
    {56, "java", "java", "java"},
    {57, "javascript", "javascript", "js"},
    {60, "jsp", "jsp", "jsp"},
    {91, "perl", "perl", "cgi perl pl"},
    {kModePhp, "php", "php", "php php2 php3 php4 php5 php6 phtml"},
    {kModePython, "python", "python", "py"},
    {106, "ruby", "ruby", "ruby"},
    {113, "sh", "sh", "sh ssh"},
    {119, "sql", "sql", "sql"},
    {kModeText, "text", "text",
     "asc bak bat cfg conf csv dat grp hqx htpasswd info ini log logfile nfo old pwd readme rtf text txt uu uue"},
    {134, "vbscript", "vbscript", "asp aspx vbs"},
    {139, "xml", "xml", "rss xhtml xml xsl"},
}};

// Listed keys that leave the mode as it is.
constexpr const char* kKeepModeKeys =
    "ajx am asa awk bash cc cdf cf cnf cp ctl diz file forward hpp htc htx in inc ink l lasso m m3u m4 m4a mak "
    "map model msg nsi p pas patch pix pm po ps qmail rb rbl rbw reg session setup stm style svg tcl threads tmpl "
    "tpl ubb xrc y";

// The value kKeep marks a listed key without a mode.
constexpr int kKeep = -1;

// Keys are split on single spaces. The keep list is inserted after the modes, so a key in both
// ends as kKeep; among rows, a repeated key keeps the later row's number.
QHash<QString, int> BuildKeyTable()
{
    QHash<QString, int> table;
    for (const ModeRow& row : kModes) {
        for (const QString& key : QString::fromLatin1(row.Keys).split(QLatin1Char(' ')))
            table.insert(key, row.Number);
    }
    for (const QString& key : QString::fromLatin1(kKeepModeKeys).split(QLatin1Char(' ')))
        table.insert(key, kKeep);
    return table;
}

const QHash<QString, int>& KeyTable()
{
    // Built on the first call and shared by every later lookup.
    static const QHash<QString, int> table = BuildKeyTable();
    return table;
}

// A linear scan over the 17 rows; an unknown mode gives nullptr, which the callers turn into an
// empty string.
const ModeRow* FindMode(int mode)
{
    for (const ModeRow& row : kModes) {
        if (row.Number == mode)
            return &row;
    }
    return nullptr;
}

struct ThemeRow
{
    const char* Name;
    const char* Component;
};

constexpr std::array<ThemeRow, 34> kThemes {{
    {"Ambiance", "ambiance"},
    {"Chaos", "chaos"},
    {"Chrome", "chrome"},
    {"Clouds", "clouds"},
    {"CloudsMidnight", "clouds_midnight"},
    {"Cobalt", "cobalt"},
    {"CrimsonEditor", "crimson_editor"},
    {"Dawn", "dawn"},
    {"Dreamweaver", "dreamweaver"},
    {"Eclipse", "eclipse"},
    {"GitHub", "github"},
    {"IdleFingers", "idle_fingers"},
    {"iPlastic", "iplastic"},
    {"Katzenmilch", "katzenmilch"},
    {"KRTheme", "kr_theme"},
    {"Kuroir", "kuroir"},
    {"Merbivore", "merbivore"},
    {"MerbivoreSoft", "merbivore_soft"},
    {"MonoIndustrial", "mono_industrial"},
    {"Monokai", "monokai"},
    {"PastelOnDark", "pastel_on_dark"},
    {"SolarizedDark", "solarized_dark"},
    {"SolarizedLight", "solarized_light"},
    {"SQLServer", "sqlserver"},
    {"Terminal", "terminal"},
    {"TextMate", "textmate"},
    {"Tomorrow", "tomorrow"},
    {"TomorrowNight", "tomorrow_night"},
    {"TomorrowNightBlue", "tomorrow_night_blue"},
    {"TomorrowNightBright", "tomorrow_night_bright"},
    {"TomorrowNightEighties", "tomorrow_night_eighties"},
    {"Twilight", "twilight"},
    {"VibrantInk", "vibrant_ink"},
    {"XCode", "xcode"},
}};

} // namespace

QString Key(const QString& fileName)
{
    // Only the text after the last dot counts: "a.tar.gz" gives "gz" and ".htaccess" gives
    // "htaccess". Case is kept here and lowered by ModeForFileName.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

std::optional<int> ModeForFileName(const QString& fileName, Window window)
{
    // Examples: "notes.TXT" gives kModeText, "x.pm" gives nullopt, and "site.htaccess" gives
    // kModeText in the Main window and kModeApacheConf in any other.
    const QString key = Key(fileName).toLower();
    if (window == Window::Main && key == QLatin1String("htaccess"))
        return kModeText;
    // A key found in no list falls back to text mode.
    const auto found = KeyTable().constFind(key);
    if (found == KeyTable().constEnd())
        return kModeText;
    if (found.value() == kKeep)
        return std::nullopt;
    return found.value();
}

const QList<int>& Modes()
{
    static const QList<int> modes = [] {
        QList<int> numbers;
        for (const ModeRow& row : kModes)
            numbers << row.Number;
        return numbers;
    }();
    return modes;
}

QString ModeIdentifier(int mode)
{
    const ModeRow* row = FindMode(mode);
    return row ? QString::fromLatin1(row->Identifier) : QString();
}

QString ModeComponentName(int mode)
{
    const ModeRow* row = FindMode(mode);
    return row ? QString::fromLatin1(row->Component) : QString();
}

const QStringList& ThemeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const ThemeRow& row : kThemes)
            list << QString::fromLatin1(row.Name);
        return list;
    }();
    return names;
}

// The comparison ignores case, so "monokai" gives 19.
std::optional<int> ThemeNumber(const QString& name)
{
    const QStringList& names = ThemeNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QString ThemeComponentName(int theme)
{
    // Numbers outside 0 to 33 give an empty string: 19 gives "monokai" and 34 gives nothing.
    if (theme < 0 || theme >= int(kThemes.size()))
        return QString();
    return QString::fromLatin1(kThemes[size_t(theme)].Component);
}

} // namespace quobra::EditorModes
