#pragma once

#include "model/FTP_Server.h"
#include "platform/Date.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

namespace quobra {

class AccountList;
class cTransferProgressData;

// One window's server list: the rows of the application's shared account list, in its order,
// each row tagged by its account. Follows every change of the shared list as it happens, so
// all windows show the same accounts. Background-upload progress is this window's own: a
// record per account (by UniqueID) that the window creates, updates and removes.
//
// Columns: 0 account name (editable: the commit of an in-place rename), 1 initial folder or
// "None", 2 last connection. Sorting a column reorders the shared list.
class ServerListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { ColumnServer = 0, ColumnInitialPath = 1, ColumnLastConnection = 2, ColumnCount = 3 };
    enum Role : int {
        // The row's FTP_ServerPtr.
        AccountRole = Qt::UserRole + 1,
        UniqueIDRole,
    };

    explicit ServerListModel(AccountList& accounts, QObject* parent = nullptr);
    ~ServerListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 0 with the edit role: renames the account to the text exactly as typed; false
    // when the name cannot be stored (TAB, CR or LF) or the account is gone.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The row tag; null for a row that does not exist.
    FTP_ServerPtr Account(int row) const;
    FTP_ServerPtr Account(const QModelIndex& index) const { return Account(index.row()); }
    // The row of an account, found by its UniqueID; -1 when it is not listed.
    int RowOf(const FTP_Server& account) const { return RowOf(account.UniqueID); }
    int RowOf(const QString& uniqueID) const;
    QModelIndex IndexOf(const FTP_Server& account, int column = ColumnServer) const;

    // The progress record of a background upload into an account's row; null when none runs.
    std::shared_ptr<cTransferProgressData> Progress(const QString& uniqueID) const;
    std::shared_ptr<cTransferProgressData> Progress(int row) const;
    // Stores (or, with null, removes) the record and repaints the row.
    void SetProgress(const QString& uniqueID, std::shared_ptr<cTransferProgressData> record);
    void RemoveProgress(const QString& uniqueID) { SetProgress(uniqueID, nullptr); }
    // Repaints the account's row after its record's values changed.
    void RefreshProgress(const QString& uniqueID);

    // Column 2's text: "Today", "Yesterday", "Two Days ago", "Three Days ago" or the
    // abbreviated date, then ", " and the short time.
    static QString Server_LastConnectionText(const Date& lastModified, const Date& now);

private:
    void Reset();
    void Inserted(qsizetype position, const FTP_ServerPtr& account);
    void Changed(const FTP_ServerPtr& account);
    void Replaced(const FTP_ServerPtr& oldAccount, const FTP_ServerPtr& account);
    void Removed(const FTP_ServerPtr& account);
    void Reordered();
    void RowChanged(int row);

    QPointer<AccountList> Accounts;
    QList<FTP_ServerPtr> Rows;
    QHash<QString, std::shared_ptr<cTransferProgressData>> ProgressRecords;
};

} // namespace quobra

Q_DECLARE_METATYPE(quobra::FTP_ServerPtr)
