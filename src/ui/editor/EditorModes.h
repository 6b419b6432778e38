#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The syntax editor's one table of highlighting modes and colour themes, shared by the editor
// windows, the main window's inline editor and the preferences window's theme list.
namespace quobra::EditorModes {

// The mode numbers the program sets.
inline constexpr int kModeApacheConf = 4;
inline constexpr int kModeCpp = 11;
inline constexpr int kModeHtml = 49;
inline constexpr int kModePhp = 93;
inline constexpr int kModePython = 100;
inline constexpr int kModeText = 127;
// The theme a new editor starts with ("XCode").
inline constexpr int kThemeXCode = 33;

// Which window asks: the main window's inline editor shows ".htaccess" files as plain text.
enum class Window { Editor, Main };

// The key of a file name: the text after its last "."; empty without a "." or after a final ".".
QString Key(const QString& fileName);

// What a file name selects: a mode, or nullopt for a listed key that keeps the current mode.
// Letter case is ignored; a key the table does not list selects plain text.
std::optional<int> ModeForFileName(const QString& fileName, Window window);

// The 17 modes the program sets, in number order.
const QList<int>& Modes();
// The mode's own identifier ("php", "apacheconf"); empty for a number the program never sets.
QString ModeIdentifier(int mode);
// The editor component's name of the mode ("php", "apache_conf"); empty when unknown.
QString ModeComponentName(int mode);

// The 34 theme names as the preferences keep them, in the order of their numbers (0 to 33).
const QStringList& ThemeNames();
// The number of a theme name, letter case ignored; nullopt for any other name (empty included).
std::optional<int> ThemeNumber(const QString& name);
// The editor component's name of the theme ("monokai", "clouds_midnight"); empty when unknown.
QString ThemeComponentName(int theme);

} // namespace quobra::EditorModes
