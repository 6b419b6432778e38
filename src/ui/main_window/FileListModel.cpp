/*
 * Holds the file rows of a list as a flat table of Name, Date, Size and Kind columns and turns
 * each row into the view's text, icon and alignment. Date and size texts come from Texts, kind
 * texts from Kinds, and icons from the artwork files. sort remembers its column and order so
 * SortRows can reapply them, reorders Rows together with the items kept beside them, and moves
 * persistent indexes so the selection follows its items. ParentRows counts parent rows so
 * CountedRows can leave them out, and ReplaceRow and Clear keep that count in step.
 */
#include "ui/main_window/FileListModel.h"

#include "texts/GenericStrings.h"
#include "ui/artwork/ArtworkFiles.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace quobra {

namespace {

// Size is right-aligned, in its cells and its heading.
int Alignment(int column)
{
    return int((column == kFileColumnSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

} // namespace

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // Children of any index get no rows or columns, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(Rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFileColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // Rows beyond the current vector give nothing, even for an index made before rows were
    // removed.
    if (!index.isValid() || index.row() >= int(Rows.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // CellText reads Texts for the Date and Size columns, so Texts has to be set before those
        // cells are asked for.
        return index.column() < kFileColumnCount ? QVariant(CellText(index.row(), index.column())) : QVariant();
    case Qt::EditRole:
        return index.column() == kFileColumnName ? QVariant(Rows[std::size_t(index.row())].Name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == kFileColumnName ? QVariant(RowIcon(index.row())) : QVariant();
    case Qt::TextAlignmentRole:
        return Alignment(index.column());
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return Alignment(section);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kFileColumnName: return GenericStrings::kFileName();
    case kFileColumnDate: return GenericStrings::kDateModified();
    case kFileColumnSize: return GenericStrings::kFileSize();
    case kFileColumnKind: return GenericStrings::kFileKind();
    default: return {};
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected and dragged; only the Name cell may also become editable.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // The parent row's name is not editable.
    if (index.column() == kFileColumnName && !Rows[std::size_t(index.row())].Parent)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags here makes the parent row refuse edits the same way the view does.
    if (role != Qt::EditRole || !index.isValid() || index.column() != kFileColumnName
        || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // The name is stored before the signals, so receivers of dataChanged and NameEdited read the
    // new text.
    Rows[std::size_t(index.row())].Name = text;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    Q_EMIT NameEdited(index.row(), text);
    return true;
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    // Column and order are stored even when nothing is sorted, so a later SortRows uses them.
    Column = column;
    Order = order;
    if (Rows.size() < 2)
        return;
    // sorted[i] is the old row that moves to position i: for sorted = {2, 0, 1}, old row 2 becomes
    // row 0.
    const std::vector<int> sorted = FileRow_SortedOrder(Rows, column, order, Kinds);
    // Rows already in order: nothing moves, and the view keeps its layout.
    if (std::is_sorted(sorted.begin(), sorted.end()))
        return;

    // The layout signals bracket the reordering so views do not read rows mid-move.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    Reorder(Rows, sorted);
    // Rows and the items beside them take the same permutation, keeping row i of each together.
    ReorderItems(sorted);
    // Selection and current row stay on their items.
    std::vector<int> newRow(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        newRow[std::size_t(sorted[i])] = int(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? createIndex(newRow[std::size_t(index.row())], index.column()) : index);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::SortRows()
{
    // Reapplies the last column and order given to sort.
    sort(Column, Order);
}

void FileListModel::Clear()
{
    beginResetModel();
    Rows.clear();
    // ParentRows and Texts reset with the rows, inside the reset bracket, so views reload
    // everything.
    ParentRows = 0;
    Texts.reset();
    ClearItems();
    endResetModel();
}

QStringList FileListModel::ShownTexts(int column) const
{
    QStringList texts;
    // Without Texts there is nothing to word, so every column gives an empty list.
    if (!Texts)
        return texts;
    switch (column) {
    case kFileColumnDate: {
        // The wording of a date depends on its day; of the time, only the digits and whether it
        // is morning or evening.
        QSet<quint64> days;
        for (const FileRow& row : Rows) {
            // Minute packs decimal digits as year, month, day, hour and minute, so dividing by
            // 10000 leaves year-month-day; zero means no date and is skipped.
            if (row.Minute != 0)
                days.insert(row.Minute / 10000);
        }
        for (const quint64 day : std::as_const(days)) {
            for (const int hour : {10, 22})
                texts << Texts->DateText(Date(int(day / 10000), int(day / 100 % 100), int(day % 100), hour, 58, 58));
        }
        break;
    }
    case kFileColumnSize: {
        // Within one unit, the largest size has the most digits.
        std::array<std::optional<quint64>, 4> largest;
        bool noSize = false;
        for (const FileRow& row : Rows) {
            // Folders and aliases show the no-size text, added once after the sizes.
            if (row.Kind != FileKind::File) {
                noSize = true;
                continue;
            }
            const auto unit = std::size_t(ListTexts::SizeUnit(row.Bytes));
            largest[unit] = std::max(largest[unit].value_or(0), row.Bytes);
        }
        for (const std::optional<quint64>& bytes : largest) {
            if (bytes)
                texts << Texts->SizeText(*bytes);
        }
        if (noSize)
            texts << FileRow_NoSize();
        break;
    }
    case kFileColumnKind: {
        // Indexed by FileKind's value; kinds appear in the fixed order folder, alias, file,
        // whatever the rows' order.
        std::array<bool, 3> present {};
        for (const FileRow& row : Rows)
            present[std::size_t(row.Kind)] = true;
        for (const FileKind kind : {FileKind::Folder, FileKind::Alias, FileKind::File}) {
            if (present[std::size_t(kind)])
                texts << Kinds.Text(kind);
        }
        break;
    }
    default:
        break;
    }
    return texts;
}

qint64 FileListModel::CountedRows() const
{
    // Parent rows are not counted, so a list holding only its parent row counts 0.
    return qint64(Rows.size()) - ParentRows;
}

QString FileListModel::CellText(int row, int column) const
{
    const FileRow& keys = Rows[std::size_t(row)];
    switch (column) {
    case kFileColumnName: return keys.Name;
    case kFileColumnDate: return Texts->DateText(ModificationDateOf(row));
    case kFileColumnSize: return keys.Kind == FileKind::File ? Texts->SizeText(keys.Bytes) : FileRow_NoSize();
    // Any column past Size falls to the kind text.
    default: return Kinds.Text(keys.Kind);
    }
}

QIcon FileListModel::RowIcon(int row) const
{
    switch (Rows[std::size_t(row)].Kind) {
    case FileKind::Folder: return ArtworkFiles::Folder();
    case FileKind::Alias: return ArtworkFiles::Alias();
    case FileKind::File: break;
    }
    return ArtworkFiles::File(FileNameOf(row));
}

void FileListModel::ReplaceRow(int row, FileRow&& keys)
{
    FileRow& target = Rows.at(std::size_t(row));
    // Keeps ParentRows in step: turning a parent row into an ordinary one adds 0 - 1, one fewer.
    ParentRows += (keys.Parent ? 1 : 0) - (target.Parent ? 1 : 0);
    target = std::move(keys);
    // All columns of the row are refreshed, since any of its texts may change.
    Q_EMIT dataChanged(index(row, 0), index(row, kFileColumnCount - 1));
}

} // namespace quobra
