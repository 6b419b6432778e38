#pragma once

#include "model/FTP_DirectoryItem.h"
#include "ui/main_window/FileListModel.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <deque>
#include <vector>

namespace quobra {

// Whether a remote entry gets a row: a name that is not empty, and either invisible files are
// shown or the name does not begin with "."; the parent entry "../" always.
bool RemoteFiles_IsShown(const FTP_DirectoryItem& item, bool showInvisibleFiles);

// The Name cell and sort keys of a remote entry. In parent-row mode an entry named "../" is the
// parent row.
FileRow RemoteFiles_Row(const FTP_DirectoryItem& item, bool parentRowMode);

// What a remote row keeps of its entry besides its FileRow (which holds the name and the size).
// A listing's rows keep the other fields in a compact form and make the whole FTP_DirectoryItem
// when a command first asks for it; from then on the row keeps that object (among the model's
// whole entries), so the row is found by it as by any kept entry.
struct RemoteEntry
{
    // The modification date's fields, packed in 56 bits, and the kind: 24 bytes a row.
    quint64 When : 56 = 0;
    quint64 Folder : 1 = 0;
    quint64 Linked : 1 = 0;
    qint32 Links = 0;
    mutable quint32 Whole = 0; // 1 + the index of the whole entry among the model's, 0 for none yet
    // Indices into the model's texts: a listing's entries mostly share them.
    quint16 Permissions = 0;
    quint16 Owner = 0;
    quint16 Group = 0;
    quint16 Location = 0;
};
static_assert(sizeof(RemoteEntry) == 24);

// The rows of the remote list (LB_Files): one per shown FTP_DirectoryItem, by which each row is
// found again.
class RemoteFilesModel : public FileListModelOf<RemoteEntry>
{
    Q_OBJECT
public:
    explicit RemoteFilesModel(QObject* parent = nullptr);

    // Besides the shared cells: ListRoles::IsFolder (the entry's own Folder flag), and a computed
    // folder size in the Size cell.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Status_ShowInvisibleFiles: takes effect with the next entries appended.
    void SetShowInvisibleFiles(bool show) { ShowInvisible = show; }
    // App.Prefs_ShowParentFolderLinkInList is 1: a "../" entry is the parent row, first whatever
    // the sorting, not editable and not counted.
    void SetParentRowMode(bool on) { ParentRowMode = on; }

    // Appends the rows of the entries that are shown, in their order, in one insert block. Does
    // not sort (SortRows does, once the listing is complete). Returns the number of rows added.
    // Each row keeps the entry handed in.
    int AppendItems(const std::vector<FTP_DirectoryItemPtr>& items);
    // The same for a listing's entries, of which the rows keep only what the list shows and what
    // commands ask for: ItemAt gives an equal entry, made when first asked for.
    int AppendListing(const std::vector<FTP_DirectoryItemPtr>& items);
    // AppendListing in steps: the row of each of a listing's entries made as it arrives (the
    // entry can go), and all put into the list in one block by CommitListing. Clear drops what
    // waits.
    void StageListing(const FTP_DirectoryItemPtr& item);
    int CommitListing();

    // The entry of a row; null for a row that does not exist. The same object each time.
    FTP_DirectoryItemPtr ItemAt(int row) const;
    // The entry's own name, without making the entry; empty for a row that does not exist.
    QString NameAt(int row) const;
    // The row of an entry, -1 when it has none (any longer).
    int RowOf(const FTP_DirectoryItem* item) const;
    // Words the entry's row again from the entry (after a rename changed its Name); nothing when
    // the entry has no row.
    void UpdateRow(const FTP_DirectoryItem* item);
    // Shows a size text in the Size cell of the entry's row until the folder is listed again;
    // nothing when the entry has no row.
    void ShowSize(const FTP_DirectoryItem* item, const QString& text);

    // A Name cell's edit: the row's entry is made first, so it keeps its own name.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    QString FileNameOf(int row) const override;
    Date ModificationDateOf(int row) const override;
    void ClearItems() override;

private:
    bool IsShown(const FTP_DirectoryItemPtr& item) const;
    RemoteEntry EntryOf(const FTP_DirectoryItemPtr& item, bool compact);
    // The index of a text among Texts, added when new; false when they are full. field (0-3)
    // names the entry's field: a listing's entries mostly repeat the one before them.
    bool TextIndex(const QString& text, int field, quint16* index);
    const FTP_DirectoryItemPtr* WholeOf(const RemoteEntry& entry) const;
    quint32 Keep(FTP_DirectoryItemPtr item) const;

    QHash<const FTP_DirectoryItem*, QString> ShownSizes;
    // The listing's owners, groups, permissions and folders, each once.
    QStringList Texts;
    QHash<QString, quint16> TextIndices;
    std::array<int, 4> LastTextIndex {-1, -1, -1, -1};
    // The whole entries the rows keep.
    mutable std::vector<FTP_DirectoryItemPtr> WholeItems;
    // Staged rows and their entries, taken over whole by the list at the end.
    std::deque<FileRow> StagedRows;
    std::deque<RemoteEntry> StagedEntries;
    bool ShowInvisible = false;
    bool ParentRowMode = false;
};

} // namespace quobra
