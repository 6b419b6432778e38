#pragma once

#include <QString>

#include <array>
#include <deque>
#include <vector>

namespace quobra {

// Columns of the remote and the local file list.
enum FileListColumn { kFileColumnName = 0, kFileColumnDate = 1, kFileColumnSize = 2, kFileColumnKind = 3,
                      kFileColumnCount = 4 };

// A folder row wins over an alias row, an alias row over a file row.
enum class FileKind : quint8 { Folder = 0, Alias = 1, File = 2 };

// What one row of a file list keeps besides its item: the Name cell and the sort keys, worked out
// once when the row is made. The date and size texts are worded from the item when shown.
struct FileRow
{
    QString Name;        // the Name cell: folders and aliases trimmed, files as they are
    quint64 Minute = 0;  // the modification date as YYYYMMDDHHMM; 0 without a date
    quint64 Bytes = 0;   // the stored size, whatever the Size cell shows
    FileKind Kind = FileKind::File;
    bool Parent = false; // the remote list's "../" row, first whatever the sorting
};

// The three kind words ("Folder", "Alias", "File") and how they order without regard to letter case.
class FileKindTexts
{
public:
    FileKindTexts(); // in the current language
    FileKindTexts(const QString& folder, const QString& alias, const QString& file);

    const QString& Text(FileKind kind) const { return Texts[std::size_t(kind)]; }
    int Rank(FileKind kind) const { return Ranks[std::size_t(kind)]; }

private:
    std::array<QString, 3> Texts;
    std::array<int, 3> Ranks {};
};

// The Size cell of folders and aliases: "--".
const QString& FileRow_NoSize();

// How two rows order for ascending sorting by a column: -1 before, 1 after, 0 equal. Name and
// Kind compare their cell texts without regard to letter case, Date Modified to the minute, Size
// by the stored byte count. The parent row comes first in either direction, which needs the
// direction; columns beyond Kind leave every row equal.
int FileRow_Compare(const FileRow& a, const FileRow& b, int column, Qt::SortOrder order, const FileKindTexts& kinds);

// The order of rows (indices into rows) sorted by the column and direction as FileRow_Compare
// orders them; equal rows keep their order, and columns beyond Kind leave the order as it is.
std::vector<int> FileRow_SortedOrder(const std::deque<FileRow>& rows, int column, Qt::SortOrder order,
                                     const FileKindTexts& kinds);

} // namespace quobra
