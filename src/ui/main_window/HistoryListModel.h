#pragma once

#include "model/FTP_DirectoryItem.h"

#include <QStandardItemModel>

namespace quobra {

// The rows of the history list: sixteen columns (name, action, date and hidden ones), each row
// carrying its remote entry as the tag of column 0. Sorting orders the rows by the history
// list's own rules; rows those rules do not order keep their order.
class HistoryListModel : public QStandardItemModel
{
    Q_OBJECT
public:
    // The row's FTP_DirectoryItemPtr, on column 0.
    static constexpr int ItemRole = Qt::UserRole + 20;

    explicit HistoryListModel(QObject* parent = nullptr);

    // Appends a row with its cell texts and its entry.
    void AppendRow(const QStringList& texts, const FTP_DirectoryItemPtr& item);
    FTP_DirectoryItemPtr ItemAt(int row) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

} // namespace quobra
