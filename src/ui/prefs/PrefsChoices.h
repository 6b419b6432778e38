#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The preferences window's rules that need no widget: the rows of its pop-ups and what they
// stand for, the text-file list as rows and back, and the task-complete sounds.
namespace quobra::PrefsChoices {

// ---- Sizes

// The size rows after the Default row and the separator: "9" to "13", and "14", "16", "18" for
// the list sizes of the languages that need larger text (and always for the editor sizes).
QStringList SizeRowTexts(bool withLargerSizes);
// Whether the list-size pop-up offers 14, 16 and 18 in this language (any letter case).
bool ListSizesIncludeLarger(const QString& languageCode);
// The row that a stored size selects in a pop-up of rowCount rows; 12 and anything unlisted
// select the Default row (0).
int SizeRowFor(qint64 size, int rowCount);
// The size a row stands for; the Default row, the separator and no row stand for 12.
qint64 SizeForRow(int row);

// ---- Fonts

// The row a stored list font selects in rows (row 0 Default, row 1 separator, then families):
// "System" in any case selects the Default row; otherwise the first row named so, case ignored.
int FontRowFor(const QString& stored, const QStringList& rows);
// The font a chosen row's text stands for: "System" for the Default text, "-" and no row.
QString FontForRow(const QString& rowText, const QString& defaultText);

// ---- Themes

// The theme row a name selects: its row (case ignored), else row 0.
int ThemeRowFor(const QString& name);

// ---- Text-file extensions

// The rows a stored comma list loads as: every piece kept as it is, sorted with case ignored.
// An empty list gives no rows.
QStringList TextFileRows(const QString& commaList);
// The comma list the rows save as: trimmed, empty rows left out, sorted with case ignored.
QString SerializeTextFiles(const QStringList& rows);

// ---- Task-complete sounds

// The folders searched for sounds, in order: $XDG_DATA_HOME/sounds, then "sounds" in each
// $XDG_DATA_DIRS entry (with the freedesktop defaults when unset).
QStringList SoundFolders();

struct SoundRow
{
    QString Text;
    // What is stored for the row: the file's absolute path.
    QString Reference;
};
// The sound files the player can play in these folders and their sub-folders (never through a
// link into a folder), sorted by text with case ignored; equal texts keep the folders' order.
QList<SoundRow> FindSounds(const QStringList& folders);

// The application's own alert sound.
QString BuiltInSound();
// The file a stored choice resolves to, or "" when it names no playable file (the Default text,
// a blank value, a missing or unplayable file).
QString ResolveSound(const QString& stored);
// What plays when a task completes: the stored file, or the built-in sound when it does not
// resolve.
QString SoundToPlay(const QString& stored);

} // namespace quobra::PrefsChoices
