/*
 * Fills and serves the model behind the local pane's file list. Each listed item becomes a pair: a
 * FileRow with the keys the list sorts and shows (kind, name, minute, bytes), and a LocalFileItem
 * with the path, the modification date, an optional size text and the raw name bytes. Items arrive
 * either as QFileInfo lists or from a LocalFolderReader walk, and both are filtered by the same
 * rule for hidden files. Rows are found again by path and raw name, or by a text key that joins
 * the two.
 */
#include "ui/main_window/LocalFilesModel.h"

#include "ui/main_window/ListRoles.h"
#include "util/kyToolbox.h"

#include <QFile>
#include <QSet>

namespace quobra {

namespace {

bool IsListed(const QString& name, bool hidden, qint64 hiddenFilesVisible)
{
    // An empty name and ".DS_Store", in any letter case, are never listed.
    if (name.isEmpty() || name.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) == 0)
        return false;
    // hiddenFilesVisible set to 1 lists everything. Set to 0, it lists only names that neither
    // start with '.' nor are hidden. Any other value lists nothing.
    if (hiddenFilesVisible == 1)
        return true;
    return hiddenFilesVisible == 0 && !name.startsWith(QLatin1Char('.')) && !hidden;
}

// A row's keys and what it keeps of the item.
std::pair<FileRow, LocalFileItem> Made(const QFileInfo& item)
{
    return LocalFiles_Row(LocalEntry::From(item));
}

} // namespace

bool LocalFiles_IsListed(const QFileInfo& item, qint64 hiddenFilesVisible)
{
    return IsListed(item.fileName(), item.isHidden(), hiddenFilesVisible);
}

bool LocalFiles_IsListed(const LocalEntry& entry, qint64 hiddenFilesVisible)
{
    // An entry carries no hidden flag here, so only a leading dot hides it.
    return IsListed(entry.Name, false, hiddenFilesVisible);
}

std::pair<FileRow, LocalFileItem> LocalFiles_Row(const LocalEntry& entry)
{
    std::pair<FileRow, LocalFileItem> made;
    FileRow& row = made.first;
    // When Folder and Link are both set, Folder wins; only a link that is not a folder becomes an
    // Alias.
    row.Kind = entry.Folder ? FileKind::Folder : (entry.Link ? FileKind::Alias : FileKind::File);
    // Only plain files keep spaces around their name; folders and aliases show it trimmed.
    row.Name = row.Kind == FileKind::File ? entry.Name : entry.Name.trimmed();
    const Date modified = entry.HasModified ? Date::FromEpochSeconds(entry.Modified) : Date();
    // An entry without a valid modification date keeps the row's Minute as it is.
    if (modified.IsValid())
        row.Minute = kyToolbox::Date_ConvertToNumber_YMDHM(modified);
    // A negative size is shown as 0 bytes.
    row.Bytes = quint64(qMax<qint64>(entry.Size, 0));
    made.second = LocalFileItem {entry.Path, modified, QString(), entry.RealName};
    return made;
}

LocalFilesModel::LocalFilesModel(QObject* parent)
    : FileListModelOf(parent)
{
}

int LocalFilesModel::AppendItems(const QFileInfoList& items)
{
    return AppendShown(
        items, [this](const QFileInfo& item) { return LocalFiles_IsListed(item, HiddenFilesVisible); }, Made);
}

int LocalFilesModel::AppendFolder(const QString& path)
{
    // Rows and items are built in matching order, so the n-th row belongs to the n-th item when
    // AppendMade receives them.
    std::deque<FileRow> rows;
    std::deque<LocalFileItem> items;
    LocalFolderReader children(path);
    LocalEntry entry;
    while (children.Next(&entry)) {
        if (!LocalFiles_IsListed(entry, HiddenFilesVisible))
            continue;
        auto [keys, kept] = LocalFiles_Row(entry);
        rows.push_back(std::move(keys));
        items.push_back(std::move(kept));
    }
    return AppendMade(std::move(rows), std::move(items));
}

QFileInfo LocalFilesModel::ItemAt(int row) const
{
    const LocalFileItem* item = ItemPointer(row);
    return item ? QFileInfo(item->Path) : QFileInfo();
}

int LocalFilesModel::RowOf(const QString& absolutePath, const QByteArray& realName) const
{
    return FindRow(
        [&](const LocalFileItem& item) { return item.Path == absolutePath && item.RealName == realName; });
}

// A key is the path alone, or the path, a NUL and the raw name in lowercase hex when raw bytes are
// kept. For example, a raw byte 0xFF adds "ff".
QString LocalFilesModel::KeyOf(int row) const
{
    const LocalFileItem* item = ItemPointer(row);
    if (!item)
        return QString();
    // No path holds a NUL.
    return item->RealName.isEmpty() ? item->Path
                                    : item->Path + QChar(0) + QString::fromLatin1(item->RealName.toHex());
}

QList<int> LocalFilesModel::RowsOf(const QStringList& keys) const
{
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    QList<int> rows;
    // The scan stops once as many rows have been found as there are distinct keys.
    for (int row = 0; row < rowCount() && rows.size() < wanted.size(); ++row) {
        if (wanted.contains(KeyOf(row)))
            rows.append(row);
    }
    return rows;
}

void LocalFilesModel::UpdateRow(int row, const QFileInfo& item)
{
    if (!ItemPointer(row))
        return;
    auto [keys, kept] = Made(item);
    ReplaceItem(row, std::move(kept), std::move(keys));
}

void LocalFilesModel::RereadRow(int row)
{
    const LocalFileItem* item = ItemPointer(row);
    if (!item)
        return;
    // An item without raw name bytes is read again through its path. Any other item is read again
    // through the native path that only its raw name reaches.
    if (item->RealName.isEmpty()) {
        UpdateRow(row, QFileInfo(item->Path));
        return;
    }
    auto [keys, kept] = LocalFiles_Row(LocalEntry::At(NativePathAt(row)));
    ReplaceItem(row, std::move(kept), std::move(keys));
}

QByteArray LocalFilesModel::RealNameAt(int row) const
{
    const LocalFileItem* item = ItemPointer(row);
    return item ? item->RealName : QByteArray();
}

QByteArray LocalFilesModel::NativePathAt(int row) const
{
    const LocalFileItem* item = ItemPointer(row);
    if (!item)
        return QByteArray();
    if (item->RealName.isEmpty())
        return QFile::encodeName(item->Path);
    // The raw name takes the place of the last part of Path: the folder part of Path, then
    // RealName.
    return QFile::encodeName(item->Path.left(item->Path.lastIndexOf(QLatin1Char('/')) + 1)) + item->RealName;
}

QVariant LocalFilesModel::data(const QModelIndex& index, int role) const
{
    const LocalFileItem* item = index.isValid() ? ItemPointer(index.row()) : nullptr;
    if (item && role == ListRoles::IsFolder)
        return Row(index.row()).Kind == FileKind::Folder;
    // A size text set by ShowSize replaces the size column's display text for that row.
    if (item && role == Qt::DisplayRole && index.column() == kFileColumnSize && !item->ShownSize.isEmpty())
        return item->ShownSize;
    return FileListModelOf::data(index, role);
}

void LocalFilesModel::ShowSize(int row, const QString& text)
{
    const LocalFileItem* item = ItemPointer(row);
    if (!item)
        return;
    // The item is copied with the new text and put back together with its unchanged row keys.
    LocalFileItem shown = *item;
    shown.ShownSize = text;
    FileRow keys = Row(row);
    ReplaceItem(row, std::move(shown), std::move(keys));
}

QString LocalFilesModel::FileNameOf(int row) const
{
    const QString& path = ItemPointer(row)->Path;
    // The name is the part of Path after its last slash.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

Date LocalFilesModel::ModificationDateOf(int row) const
{
    return ItemPointer(row)->Modified;
}

} // namespace quobra
