#pragma once

#include "platform/LocalFolderReader.h"
#include "ui/main_window/FileListModel.h"

#include <QFileInfo>

namespace quobra {

// Whether a local item is listed, by App.Prefs_FileLocalListHiddenFilesVisible: never with an
// empty name or as ".DS_Store" (any letter case); with 1 always; with 0 only when its name does
// not begin with "." and it is not hidden; with any other value never.
bool LocalFiles_IsListed(const QFileInfo& item, qint64 hiddenFilesVisible);
// The same for an entry a folder reader gave (hidden here means a name beginning with ".").
bool LocalFiles_IsListed(const LocalEntry& entry, qint64 hiddenFilesVisible);

// What a local row keeps of its item: its path, and its modification date for the date text
// (not valid for none). Far smaller than a QFileInfo, which a large folder would feel.
struct LocalFileItem
{
    QString Path;
    Date Modified;
    // A counted folder size shown in the Size cell until the next listing; empty for none.
    QString ShownSize;
    // The name's own bytes when they are not UTF-8 text (Path then names no such item).
    QByteArray RealName;
};

// The row of a local entry: the Name cell and sort keys, and what the row keeps. A folder (also
// through a link) is a folder row, another link an alias row. An item without a modification
// date (a link whose target is gone) shows no date and sorts as the earliest. The date is
// converted once, in the time zone as last read (a folder reader reads it once per folder).
std::pair<FileRow, LocalFileItem> LocalFiles_Row(const LocalEntry& entry);

// The rows of the local list (LB_Files_Local): one per listed item, which each row keeps and by
// whose path it is found again.
class LocalFilesModel : public FileListModelOf<LocalFileItem>
{
    Q_OBJECT
public:
    explicit LocalFilesModel(QObject* parent = nullptr);

    // Besides the shared cells: ListRoles::IsFolder, and a shown folder size in the Size cell.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // App.Prefs_FileLocalListHiddenFilesVisible: takes effect with the next items appended.
    void SetHiddenFilesVisible(qint64 value) { HiddenFilesVisible = value; }

    // Appends the rows of the listed items, in their order, in one insert block. Does not sort.
    // Returns the number of rows added.
    int AppendItems(const QFileInfoList& items);
    // The same for the contents of a folder, in the order the file system gives them, reading one
    // item at a time (a large folder never stands in memory twice). Nothing for a folder that
    // cannot be read.
    int AppendFolder(const QString& path);

    // The item of a row, read afresh from the file system; an empty QFileInfo for a row that does
    // not exist.
    QFileInfo ItemAt(int row) const;
    // The row of the item at this absolute path, compared exactly; -1 when none. A name that is
    // not UTF-8 text is told apart from the one it shows by its own bytes (realName).
    int RowOf(const QString& absolutePath, const QByteArray& realName = QByteArray()) const;
    // What tells a row's item from every other: its path, and the name's own bytes when they
    // are not text. Only for RowsOf: never a path.
    QString KeyOf(int row) const;
    // The rows of the items with these keys, in row order, found in one pass.
    QList<int> RowsOf(const QStringList& keys) const;
    // The row stands for this item from now on (its new name after a rename).
    void UpdateRow(int row, const QFileInfo& item);
    // The row shows its item as the disk has it now (its own name again after an edit).
    void RereadRow(int row);

    // The name's own bytes when they are not UTF-8 text: no path made of the name the row shows
    // reaches the item, and only a rename by these bytes can. Empty for every other row.
    QByteArray RealNameAt(int row) const;
    // The item's path in the file system's own bytes.
    QByteArray NativePathAt(int row) const;
    // Rows made from LocalFiles_Row beforehand (a listing read in pieces),
    // appended in one insert block.
    using FileListModelOf<LocalFileItem>::AppendMade;
    // Shows a size text in the Size cell of a row until the folder is listed again.
    void ShowSize(int row, const QString& text);

protected:
    QString FileNameOf(int row) const override;
    Date ModificationDateOf(int row) const override;

private:
    qint64 HiddenFilesVisible = 0;
};

} // namespace quobra
