/*
 * Keeps the rows of the remote list: each row pairs a FileRow with a 24-byte RemoteEntry.
 * AppendItems keeps every entry whole in WholeItems, while AppendListing, or StageListing then
 * CommitListing, keep a compact form with a packed date and text fields stored once in Texts,
 * falling back to the whole entry where the compact form cannot hold it. ItemAt rebuilds a compact
 * row's entry the first time and keeps it, so RowOf, UpdateRow and ShowSize find rows by that
 * object's address. ClearItems resets the rows together with Texts, WholeItems and the staging.
 */
#include "ui/main_window/RemoteFilesModel.h"

#include "ui/main_window/ListRoles.h"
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
    // "../" is shown even with invisible files hidden, though it begins with ".".
    return item.Name == ParentName() || showInvisibleFiles || !item.Name.startsWith(QLatin1Char('.'));
}

FileRow RemoteFiles_Row(const FTP_DirectoryItem& item, bool parentRowMode)
{
    FileRow row;
    // Folder wins over Linked, so a linked folder is a folder row.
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

namespace {

// A date whose fields fit 16 bits for the year and 8 for each other; others keep their entry.
bool Packable(const Date& d)
{
    // Limits are exclusive and negatives fail: a year of 65535 packs, 65536 keeps the whole entry.
    auto fits = [](int value, int limit) { return value >= 0 && value < limit; };
    return fits(d.Year, 1 << 16) && fits(d.Month, 256) && fits(d.Day, 256) && fits(d.Hour, 256)
        && fits(d.Minute, 256) && fits(d.Second, 256);
}

quint64 Pack(const Date& d)
{
    // The year takes bits 40-55 and the other fields a byte each below it, 56 bits in all, which
    // is what When holds.
    return quint64(d.Year) << 40 | quint64(d.Month) << 32 | quint64(d.Day) << 24 | quint64(d.Hour) << 16
        | quint64(d.Minute) << 8 | quint64(d.Second);
}

Date Unpack(quint64 p)
{
    // The inverse of Pack for every Packable date.
    return Date(int(p >> 40 & 0xffff), int(p >> 32 & 0xff), int(p >> 24 & 0xff), int(p >> 16 & 0xff),
                int(p >> 8 & 0xff), int(p & 0xff));
}

} // namespace

int RemoteFilesModel::AppendItems(const std::vector<FTP_DirectoryItemPtr>& items)
{
    return AppendShown(
        items, [this](const FTP_DirectoryItemPtr& item) { return IsShown(item); },
        [this](const FTP_DirectoryItemPtr& item) {
            FileRow row = RemoteFiles_Row(*item, ParentRowMode);
            // Not compact: each row keeps the very entry handed in, so RowOf finds it by that
            // pointer.
            return std::pair(std::move(row), EntryOf(item, false));
        });
}

int RemoteFilesModel::AppendListing(const std::vector<FTP_DirectoryItemPtr>& items)
{
    for (const FTP_DirectoryItemPtr& item : items)
        StageListing(item);
    return CommitListing();
}

bool RemoteFilesModel::IsShown(const FTP_DirectoryItemPtr& item) const
{
    return item && RemoteFiles_IsShown(*item, ShowInvisible);
}

void RemoteFilesModel::StageListing(const FTP_DirectoryItemPtr& item)
{
    if (!IsShown(item))
        return;
    StagedRows.push_back(RemoteFiles_Row(*item, ParentRowMode));
    StagedEntries.push_back(EntryOf(item, true));
}

int RemoteFilesModel::CommitListing()
{
    // std::exchange leaves both staging deques empty for the next listing.
    return AppendMade(std::exchange(StagedRows, {}), std::exchange(StagedEntries, {}));
}

bool RemoteFilesModel::TextIndex(const QString& text, int field, quint16* index)
{
    int& last = LastTextIndex[std::size_t(field)];
    // A per-field cache: consecutive entries mostly share owner, group, permissions and location,
    // so the hash is rarely consulted. ClearItems resets it to -1, so it never indexes into
    // emptied Texts.
    if (last >= 0 && Texts.at(last) == text) {
        *index = quint16(last);
        return true;
    }
    const auto known = TextIndices.constFind(text);
    if (known != TextIndices.cend()) {
        *index = *known;
        last = *index;
        return true;
    }
    // Indices are 16 bits: once 65536 texts exist no more fit, and the caller keeps that entry
    // whole.
    if (Texts.size() > 0xffff)
        return false;
    *index = quint16(Texts.size());
    last = *index;
    Texts.append(text);
    TextIndices.insert(text, *index);
    return true;
}

quint32 RemoteFilesModel::Keep(FTP_DirectoryItemPtr item) const
{
    WholeItems.push_back(std::move(item));
    // The size after the push is the index plus 1, so the first kept entry is 1 and 0 keeps
    // meaning none.
    return quint32(WholeItems.size());
}

const FTP_DirectoryItemPtr* RemoteFilesModel::WholeOf(const RemoteEntry& entry) const
{
    return entry.Whole > 0 ? &WholeItems[entry.Whole - 1] : nullptr;
}

RemoteEntry RemoteFilesModel::EntryOf(const FTP_DirectoryItemPtr& item, bool compact)
{
    RemoteEntry entry;
    entry.Folder = item->Folder;
    entry.Linked = item->Linked;
    // The row's Name cell stands for the entry's name only where it is the name as it is; what
    // the compact form cannot hold keeps the whole entry.
    const bool nameAsIs = !item->Folder && !item->Linked ? true : item->Name == item->Name.trimmed();
    // Any field the compact form cannot hold (a link target, an unpackable date, Links beyond 32
    // bits, a full text table) keeps the whole entry; When and Links then stay 0, and only Folder
    // and Linked are set.
    if (!compact || !nameAsIs || !item->Link.isEmpty() || !Packable(item->ModificationDate)
        || item->Links != qint64(qint32(item->Links)) || !TextIndex(item->Permissions, 0, &entry.Permissions)
        || !TextIndex(item->Owner, 1, &entry.Owner) || !TextIndex(item->Group, 2, &entry.Group)
        || !TextIndex(item->Location, 3, &entry.Location)) {
        entry.Whole = Keep(item);
        return entry;
    }
    entry.When = Pack(item->ModificationDate);
    entry.Links = qint32(item->Links);
    return entry;
}

FTP_DirectoryItemPtr RemoteFilesModel::ItemAt(int row) const
{
    const RemoteEntry* entry = ItemPointer(row);
    if (!entry)
        return nullptr;
    if (const FTP_DirectoryItemPtr* whole = WholeOf(*entry))
        return *whole;
    auto item = std::make_shared<FTP_DirectoryItem>(FTP_DirectoryItem::NoDate {});
    const FileRow& keys = Row(row);
    // The row's Name equals the entry's name here, since EntryOf only made a compact row where the
    // name is as it is.
    item->Name = keys.Name;
    item->Size = keys.Bytes;
    item->ModificationDate = Unpack(entry->When);
    item->Folder = bool(entry->Folder);
    item->Linked = bool(entry->Linked);
    item->Links = entry->Links;
    item->Permissions = Texts.value(entry->Permissions);
    item->Owner = Texts.value(entry->Owner);
    item->Group = Texts.value(entry->Group);
    item->Location = Texts.value(entry->Location);
    // Whole is mutable, so this const call records the made entry, and each later call returns the
    // same object.
    entry->Whole = Keep(item);
    return item;
}

QString RemoteFilesModel::NameAt(int row) const
{
    const RemoteEntry* entry = ItemPointer(row);
    if (!entry)
        return QString();
    const FTP_DirectoryItemPtr* whole = WholeOf(*entry);
    // Reads the name without making the entry; a compact row's Name cell holds the name unchanged.
    return whole ? (*whole)->Name : Row(row).Name;
}

int RemoteFilesModel::RowOf(const FTP_DirectoryItem* item) const
{
    // A linear search comparing addresses; a compact row whose entry has not been made yet never
    // matches.
    return item ? FindRow([this, item](const RemoteEntry& candidate) {
        const FTP_DirectoryItemPtr* whole = WholeOf(candidate);
        return whole && whole->get() == item;
    })
                : -1;
}

void RemoteFilesModel::UpdateRow(const FTP_DirectoryItem* item)
{
    const int row = RowOf(item);
    if (row >= 0)
        ReplaceRow(row, RemoteFiles_Row(*item, ParentRowMode));
}

bool RemoteFilesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == kFileColumnName)
        ItemAt(index.row());
    return FileListModelOf::setData(index, value, role);
}

QVariant RemoteFilesModel::data(const QModelIndex& index, int role) const
{
    if (role == ListRoles::IsFolder) {
        const RemoteEntry* entry = index.isValid() ? ItemPointer(index.row()) : nullptr;
        if (!entry)
            return QVariant();
        const FTP_DirectoryItemPtr* whole = WholeOf(*entry);
        return QVariant(whole ? (*whole)->Folder : bool(entry->Folder));
    }
    // Sizes are keyed by entry address, so only rows whose entry was made can show one.
    if (role == Qt::DisplayRole && index.column() == kFileColumnSize && !ShownSizes.isEmpty()) {
        // Only an entry a command was given can have a size shown.
        const RemoteEntry* entry = ItemPointer(index.row());
        const FTP_DirectoryItemPtr* whole = entry ? WholeOf(*entry) : nullptr;
        const auto shown = whole ? ShownSizes.constFind(whole->get()) : ShownSizes.cend();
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
    // A second size for the same entry replaces the first; dataChanged repaints only that cell.
    ShownSizes.insert(item, text);
    const QModelIndex cell = index(row, kFileColumnSize);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void RemoteFilesModel::ClearItems()
{
    // RemoteEntry values hold indices into Texts and WholeItems, so these tables are cleared
    // together with the rows; stale indices would name entries of another listing.
    ShownSizes.clear();
    Texts.clear();
    TextIndices.clear();
    LastTextIndex.fill(-1);
    WholeItems.clear();
    StagedRows.clear();
    StagedEntries.clear();
    FileListModelOf::ClearItems();
}

QString RemoteFilesModel::FileNameOf(int row) const
{
    return NameAt(row);
}

Date RemoteFilesModel::ModificationDateOf(int row) const
{
    const RemoteEntry* entry = ItemPointer(row);
    if (!entry)
        return Date();
    const FTP_DirectoryItemPtr* whole = WholeOf(*entry);
    // A row's made entry wins over the packed date.
    return whole ? (*whole)->ModificationDate : Unpack(entry->When);
}

} // namespace quobra
