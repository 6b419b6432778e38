#include "ui/main_window/RemoteFilesModel.h"

#include "util/kyToolbox.h"

namespace quobra {

namespace {

const QString& ParentName()
{
    static const QString name = QStringLiteral("../");
    return name;
}

} // namespace

bool RemoteFiles_IsShown(const FTP_DirectoryItem& item, bool showInvisibleFiles)
{
    if (item.Name.isEmpty())
        return false;
    return item.Name == ParentName() || showInvisibleFiles || !item.Name.startsWith(QLatin1Char('.'));
}

FileRow RemoteFiles_Row(const FTP_DirectoryItem& item, bool parentRowMode)
{
    FileRow row;
    row.Kind = item.Folder ? FileKind::Folder : (item.Linked ? FileKind::Alias : FileKind::File);
    // Names are trimmed for display only; operations use the entry's own Name.
    row.Name = row.Kind == FileKind::File ? item.Name : item.Name.trimmed();
    row.Minute = kyToolbox::Date_ConvertToNumber_YMDHM(item.ModificationDate);
    row.Bytes = item.Size;
    row.Parent = parentRowMode && item.Name == ParentName();
    return row;
}

RemoteFilesModel::RemoteFilesModel(QObject* parent)
    : FileListModelOf(parent)
{
}

int RemoteFilesModel::AppendItems(const std::vector<FTP_DirectoryItemPtr>& items)
{
    return AppendShown(
        items, [this](const FTP_DirectoryItemPtr& item) { return item && RemoteFiles_IsShown(*item, ShowInvisible); },
        [this](const FTP_DirectoryItemPtr& item) { return std::pair(RemoteFiles_Row(*item, ParentRowMode), item); });
}

FTP_DirectoryItemPtr RemoteFilesModel::ItemAt(int row) const
{
    const FTP_DirectoryItemPtr* item = ItemPointer(row);
    return item ? *item : nullptr;
}

int RemoteFilesModel::RowOf(const FTP_DirectoryItem* item) const
{
    return item ? FindRow([item](const FTP_DirectoryItemPtr& candidate) { return candidate.get() == item; }) : -1;
}

void RemoteFilesModel::UpdateRow(const FTP_DirectoryItem* item)
{
    const int row = RowOf(item);
    if (row >= 0)
        ReplaceRow(row, RemoteFiles_Row(*item, ParentRowMode));
}

QVariant RemoteFilesModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == kFileColumnSize && !ShownSizes.isEmpty()) {
        const FTP_DirectoryItemPtr item = ItemAt(index.row());
        const auto shown = item ? ShownSizes.constFind(item.get()) : ShownSizes.cend();
        if (shown != ShownSizes.cend())
            return *shown;
    }
    return FileListModelOf::data(index, role);
}

void RemoteFilesModel::ShowSize(const FTP_DirectoryItem* item, const QString& text)
{
    const int row = RowOf(item);
    if (row < 0)
        return;
    ShownSizes.insert(item, text);
    const QModelIndex cell = index(row, kFileColumnSize);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void RemoteFilesModel::ClearItems()
{
    ShownSizes.clear();
    FileListModelOf::ClearItems();
}

QString RemoteFilesModel::FileNameOf(int row) const
{
    return ItemAt(row)->Name;
}

Date RemoteFilesModel::ModificationDateOf(int row) const
{
    return ItemAt(row)->ModificationDate;
}

} // namespace quobra
