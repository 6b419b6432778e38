#pragma once

#include "ui/main_window/FileListRows.h"
#include "ui/main_window/ListTexts.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace quobra {

// What the remote and the local file list share: four columns (Name, Date Modified, Size, Kind)
// with sort keys worked out once per row, sorting that keeps the selection on its items, and the
// Name cell's in-place editing. Date and size texts are worded when a row is shown, against the
// moment the listing began (so a row listed before midnight keeps "Today"). The subclasses keep
// each row's item beside it.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A committed edit of a Name cell: the cell keeps the text and NameEdited reports it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Sorts the rows and remembers the column and direction for SortRows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Sorts again by the last column and direction (Name ascending at first): once per listing.
    void SortRows();
    int SortColumn() const { return Column; }
    Qt::SortOrder SortOrder() const { return Order; }

    // Removes every row; the next rows start a new listing.
    void Clear();
    // Texts that stand for the widest the Date Modified, Size or Kind cells of the rows show now,
    // any digit standing for every digit: one per day and time of day, per unit of size, per kind.
    // None for the Name column, and none without rows.
    QStringList ShownTexts(int column) const;
    const FileRow& Row(int row) const { return Rows.at(std::size_t(row)); }
    // The rows the item count counts: all but the parent row.
    qint64 CountedRows() const;

Q_SIGNALS:
    // The Name cell of row was edited and committed with text (an edit ended with Escape commits
    // nothing). Whether that renames anything is the window's decision.
    void NameEdited(int row, const QString& text);

protected:
    explicit FileListModel(QObject* parent = nullptr);

    // Adds rows at the end in one insert block; appendItems adds their items, in the same order.
    template <class AppendItems>
    void AppendRows(std::deque<FileRow>&& rows, AppendItems appendItems)
    {
        if (!Texts)
            Texts = std::make_unique<ListTexts::RowTexts>();
        if (rows.empty())
            return;
        const int first = int(Rows.size());
        for (const FileRow& row : rows)
            ParentRows += row.Parent ? 1 : 0;
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        MoveTo(Rows, std::move(rows));
        appendItems();
        endInsertRows();
    }
    // Puts new keys into a row and repaints it.
    void ReplaceRow(int row, FileRow&& keys);

    // The name a file row's picture is chosen by.
    virtual QString FileNameOf(int row) const = 0;
    // The modification date the Date Modified cell words; not valid for none.
    virtual Date ModificationDateOf(int row) const = 0;
    // The items follow the rows: order[i] is the old index of the row now at i.
    virtual void ReorderItems(const std::vector<int>& order) = 0;
    virtual void ClearItems() = 0;

    // Appends values at the end of list; an empty list takes them over whole.
    template <class T>
    static void MoveTo(std::deque<T>& list, std::deque<T>&& values)
    {
        if (list.empty())
            list = std::move(values);
        else
            list.insert(list.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    }

    // In place, a cycle of the permutation at a time: no second array of values.
    template <class T>
    static void Reorder(std::deque<T>& values, const std::vector<int>& order)
    {
        std::vector<bool> placed(order.size());
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (placed[start])
                continue;
            T carried = std::move(values[start]);
            std::size_t to = start;
            for (;;) {
                placed[to] = true;
                const auto from = std::size_t(order[to]);
                if (from == start) {
                    values[to] = std::move(carried);
                    break;
                }
                values[to] = std::move(values[from]);
                to = from;
            }
        }
    }

private:
    QIcon RowIcon(int row) const;
    QString CellText(int row, int column) const;

    const FileKindTexts Kinds;
    // The words of the current listing, made when its first rows arrive.
    std::unique_ptr<ListTexts::RowTexts> Texts;
    // Rows and items are kept in chunks: a large listing's rows are neither moved nor copied
    // while they arrive, nor when the list takes them over.
    std::deque<FileRow> Rows;
    qint64 ParentRows = 0;
    int Column = kFileColumnName;
    Qt::SortOrder Order = Qt::AscendingOrder;
};

// A file list whose rows each keep an Item.
template <class Item>
class FileListModelOf : public FileListModel
{
public:
    using FileListModel::FileListModel;

protected:
    // Appends a row for each source that isShown accepts, in one insert block; makeRow(source)
    // gives the row's keys and the Item it keeps.
    template <class Sources, class IsShown, class MakeRow>
    int AppendShown(const Sources& sources, IsShown isShown, MakeRow makeRow)
    {
        std::deque<FileRow> rows;
        std::deque<Item> items;
        for (const auto& source : sources) {
            if (!isShown(source))
                continue;
            std::pair<FileRow, Item> made = makeRow(source);
            rows.push_back(std::move(made.first));
            items.push_back(std::move(made.second));
        }
        return AppendMade(std::move(rows), std::move(items));
    }
    // Appends rows and their items, in the same order, in one insert block.
    int AppendMade(std::deque<FileRow>&& rows, std::deque<Item>&& items)
    {
        const int added = int(rows.size());
        AppendRows(std::move(rows), [&] { MoveTo(ItemList, std::move(items)); });
        return added;
    }

    const Item* ItemPointer(int row) const
    {
        return row >= 0 && row < int(ItemList.size()) ? &ItemList[std::size_t(row)] : nullptr;
    }
    // Gives an existing row another item and its keys.
    void ReplaceItem(int row, Item item, FileRow&& keys)
    {
        ItemList.at(std::size_t(row)) = std::move(item);
        ReplaceRow(row, std::move(keys));
    }
    // The first row whose item matches, -1 when none.
    template <class Matches>
    int FindRow(Matches matches) const
    {
        for (std::size_t i = 0; i < ItemList.size(); ++i) {
            if (matches(ItemList[i]))
                return int(i);
        }
        return -1;
    }

    void ReorderItems(const std::vector<int>& order) override { Reorder(ItemList, order); }
    void ClearItems() override { ItemList.clear(); }

private:
    std::deque<Item> ItemList;
};

} // namespace quobra
