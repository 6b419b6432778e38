#pragma once

#include "model/FTP_DirectoryItem.h"
#include "platform/Date.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the Get Info window shows and acts on, decided without widgets: the rows it was opened
// for, its texts for sizes, dates, names and kinds, and the values several rows share.
namespace quobra::InfoRules {

// ---- The selection

// One selected row of the remote list.
struct SelectedRow
{
    int Row = -1;
    FTP_DirectoryItemPtr Item;
    // The parent folder's row ("../"): it stands for no entry of the folder.
    bool Parent = false;
};

struct Selection
{
    qint64 Count = 0;
    // The row when exactly one entry is selected, else -1.
    qint64 Index = -1;
    // A selected entry is a folder or a link.
    bool HasFolder = false;
    // The listed sizes of the selected files, added up; a total past the 64-bit range stays at
    // its largest value.
    qint64 Size = 0;
    // The selected entries, in row order: what the window acts on.
    QList<FTP_DirectoryItemPtr> Entries;
};

// rows in row order. The parent folder's row and rows without an entry are left out.
Selection CheckSelection(const QList<SelectedRow>& rows);

// The value several rows share: the first non-empty one while every later one equals it
// (letter case ignored; the first one's case is kept); none once a later one differs. Empty
// values before the first non-empty one are passed over, one after it differs.
std::optional<QString> SharedValue(const QStringList& values);

// ---- Texts

// A size as the General section shows it: "500 Bytes", "1,024 Bytes", "1.5 KB (1,536 Bytes)",
// "1.0 MB (1,048,576 Bytes)", "1,024.0 MB (1,073,741,824 Bytes)", "3.0 GB (3,221,225,472 Bytes)".
QString SizeText(quint64 bytes, const QLocale& locale = QLocale());

// The modification line of the header ("Modified: " and the date) and the General section's
// date, by the language code ("JP", "CN", any other the locale's own forms).
struct DateTexts
{
    QString Header;
    QString Value;
};
DateTexts ModificationTexts(const Date& when, const QString& languageCode, const QLocale& locale = QLocale());

// The window's title for an item's name; for several items the name is empty.
QString Title(const QString& name);
// "3 items", "1,204 items".
QString ItemsText(qint64 count, const QLocale& locale = QLocale());
// "Misc." for several items; else "Folder", "Alias" or "File".
QString KindText(bool several, bool folder, bool linked);

// The name as it fits a label of that width: whole when its width is below width - 10, else the
// longest start that fits, one character shorter, with "…"; "" when not even that fits.
// textWidth measures a text in the label's font. Characters are never split.
QString FitName(const QString& name, int width, const std::function<int(const QString&)>& textWidth);

} // namespace quobra::InfoRules
