#pragma once

#include "model/FTP_DirectoryItem.h"
#include "ui/main_window/FileListModel.h"

#include <QHash>

#include <vector>

namespace quobra {

// Whether a remote entry gets a row: a name that is not empty, and either invisible files are
// shown or the name does not begin with "."; the parent entry "../" always.
bool RemoteFiles_IsShown(const FTP_DirectoryItem& item, bool showInvisibleFiles);

// The Name cell and sort keys of a remote entry. In parent-row mode an entry named "../" is the
// parent row.
FileRow RemoteFiles_Row(const FTP_DirectoryItem& item, bool parentRowMode);

// The rows of the remote list (LB_Files): one per shown FTP_DirectoryItem, which each row keeps
// (the same object, shared) and by which it is found again.
class RemoteFilesModel : public FileListModelOf<FTP_DirectoryItemPtr>
{
    Q_OBJECT
public:
    explicit RemoteFilesModel(QObject* parent = nullptr);

    // Besides the shared cells: a computed folder size in the Size cell.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Status_ShowInvisibleFiles: takes effect with the next entries appended.
    void SetShowInvisibleFiles(bool show) { ShowInvisible = show; }
    // App.Prefs_ShowParentFolderLinkInList is 1: a "../" entry is the parent row, first whatever
    // the sorting, not editable and not counted.
    void SetParentRowMode(bool on) { ParentRowMode = on; }

    // Appends the rows of the entries that are shown, in their order, in one insert block. Does
    // not sort (SortRows does, once the listing is complete). Returns the number of rows added.
    int AppendItems(const std::vector<FTP_DirectoryItemPtr>& items);

    // The entry of a row; null for a row that does not exist.
    FTP_DirectoryItemPtr ItemAt(int row) const;
    // The row of an entry, -1 when it has none (any longer).
    int RowOf(const FTP_DirectoryItem* item) const;
    // Words the entry's row again from the entry (after a rename changed its Name); nothing when
    // the entry has no row.
    void UpdateRow(const FTP_DirectoryItem* item);
    // Shows a size text in the Size cell of the entry's row until the folder is listed again;
    // nothing when the entry has no row.
    void ShowSize(const FTP_DirectoryItem* item, const QString& text);

protected:
    QString FileNameOf(int row) const override;
    Date ModificationDateOf(int row) const override;
    void ClearItems() override;

private:
    QHash<const FTP_DirectoryItem*, QString> ShownSizes;
    bool ShowInvisible = false;
    bool ParentRowMode = false;
};

} // namespace quobra
