/*
 * Keeps the history list's rows as non-editable standard cells, each row's entry stored on its
 * column 0 cell under ItemRole. Sorting takes every row out of the model, orders the rows with
 * CommandRules::History_RowComparison on column 0's text and entry, and appends them again in the
 * new order.
 */
#include "ui/main_window/HistoryListModel.h"

#include "app/Main.h"
#include "ui/main_window/CommandRules.h"

#include <algorithm>

namespace quobra {

HistoryListModel::HistoryListModel(QObject* parent)
    : QStandardItemModel(0, 16, parent)
{
}

void HistoryListModel::AppendRow(const QStringList& texts, const FTP_DirectoryItemPtr& item)
{
    QList<QStandardItem*> cells;
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new QStandardItem(texts.value(column));
        cell->setEditable(false);
        cells << cell;
    }
    // ItemAt and sort read the entry back from this cell only, so it has to sit on column 0.
    cells.first()->setData(QVariant::fromValue(item), ItemRole);
    appendRow(cells);
}

FTP_DirectoryItemPtr HistoryListModel::ItemAt(int row) const
{
    const QStandardItem* cell = item(row, 0);
    return cell ? cell->data(ItemRole).value<FTP_DirectoryItemPtr>() : nullptr;
}

void HistoryListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount() || rowCount() < 2)
        return;
    const bool ascending = order == Qt::AscendingOrder;
    const bool parentLink = App().Prefs_ShowParentFolderLinkInList == 1;
    struct Row
    {
        QString Text;
        FTP_DirectoryItemPtr Item;
        QList<QStandardItem*> Cells;
    };
    QList<Row> rows;
    // takeRow(0) removes the row but hands back its cells, which are appended again below; the
    // text and entry are read first, while the row is still row 0.
    while (rowCount() > 0) {
        const QString text = item(0, 0) ? item(0, 0)->text() : QString();
        const FTP_DirectoryItemPtr entry = ItemAt(0);
        rows.append({text, entry, takeRow(0)});
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const std::optional<int> result = CommandRules::History_RowComparison(
            a.Text, a.Item.get(), b.Text, b.Item.get(), column, parentLink, ascending);
        // A comparison the rules leave open counts as "not before", so stable_sort keeps such rows
        // in their order; otherwise the sign is read against the direction.
        if (!result)
            return false;
        return ascending ? *result < 0 : *result > 0;
    });
    for (const Row& row : std::as_const(rows))
        appendRow(row.Cells);
}

} // namespace quobra
