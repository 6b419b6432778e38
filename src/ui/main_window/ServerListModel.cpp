/*
 * Table model that mirrors AccountList's servers in Rows and holds per-account upload progress
 * records for ServerListDelegate to draw. The constructor copies the list once, then answers each
 * AccountList signal with the matching row insert, remove, change, reorder or full reset. When a
 * signal cannot be matched to a row, the model falls back to Reset. Progress records are keyed by
 * upper-cased UniqueID apart from Rows and are dropped when their account's row is removed.
 * Renames and sorting are handed to AccountList rather than changing Rows here.
 */
#include "ui/main_window/ServerListModel.h"

#include "app/AccountList.h"
#include "ftp/cTransferProgressData.h"
#include "texts/Dates.h"
#include "texts/Multilingua.h"
#include "util/kyToolbox.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace quobra {

namespace {

QString Key(const QString& uniqueID)
{
    // Upper-casing makes record lookups ignore case, matching LookOf's comparison of UniqueIDs.
    return uniqueID.toUpper();
}

// The system's date with the month abbreviated and no weekday ("Mar 7, 2024").
QString AbbreviatedDate(const QDate& date)
{
    const QLocale locale = QLocale::system();
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The pattern removes a four-"d" weekday field, an optional Latin or Arabic comma and the
    // following spaces, and each "MMMM" becomes "MMM". "dddd, MMMM d, yyyy" thus becomes "MMM d,
    // yyyy".
    static const QRegularExpression weekday(QStringLiteral("d{4}[,،]?\\s*"));
    format.remove(weekday);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace

ServerListModel::ServerListModel(AccountList& accounts, QObject* parent)
    : QAbstractTableModel(parent)
    , Accounts(&accounts)
    , Rows(accounts.Servers())
{
    connect(&accounts, &AccountList::ListReset, this, &ServerListModel::Reset);
    connect(&accounts, &AccountList::ServerInserted, this, &ServerListModel::Inserted);
    connect(&accounts, &AccountList::ServerChanged, this, &ServerListModel::Changed);
    connect(&accounts, &AccountList::ServerReplaced, this, &ServerListModel::Replaced);
    connect(&accounts, &AccountList::ServerRemoved, this, &ServerListModel::Removed);
    connect(&accounts, &AccountList::ListReordered, this, &ServerListModel::Reordered);
    connect(&accounts, &QObject::destroyed, this, &ServerListModel::Reset);
}

ServerListModel::~ServerListModel() = default;

int ServerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Rows.size());
}

int ServerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const
{
    // A row outside Rows gives no account and an empty value for every role.
    const FTP_ServerPtr account = Account(index);
    if (!account)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColumnServer:
            return account->Name;
        case ColumnInitialPath:
            return AccountList::Server_InitialPathText(*account);
        case ColumnLastConnection:
            // The text is computed against Date::Now() at each call and is empty for an account
            // without LastModified.
            return account->LastModified ? Server_LastConnectionText(*account->LastModified, Date::Now()) : QString();
        default:
            return {};
        }
    case Qt::EditRole:
        return index.column() == ColumnServer ? QVariant(account->Name) : QVariant();
    case AccountRole:
        return QVariant::fromValue(account);
    case UniqueIDRole:
        return account->UniqueID;
    default:
        return {};
    }
}

QVariant ServerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColumnServer:
        return Multilingua::kServer();
    case ColumnInitialPath:
        return Multilingua::kInitialPath();
    case ColumnLastConnection:
        return Multilingua::kLastConnection();
    default:
        return {};
    }
}

Qt::ItemFlags ServerListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == ColumnServer)
        result |= Qt::ItemIsEditable;
    return result;
}

bool ServerListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const FTP_ServerPtr account = Account(index);
    // Only the name column is edited, matching flags. Rows is not changed here.
    if (!account || !Accounts || role != Qt::EditRole || index.column() != ColumnServer)
        return false;
    return Accounts->Server_SetName(*account, value.toString());
}

void ServerListModel::sort(int column, Qt::SortOrder order)
{
    if (Accounts)
        Accounts->Server_SortList(column, order == Qt::AscendingOrder ? 1 : -1);
}

FTP_ServerPtr ServerListModel::Account(int row) const
{
    return row >= 0 && row < Rows.size() ? Rows.at(row) : FTP_ServerPtr();
}

int ServerListModel::RowOf(const QString& uniqueID) const
{
    return int(AccountList::IndexIn(Rows, uniqueID));
}

QModelIndex ServerListModel::IndexOf(const FTP_Server& account, int column) const
{
    const int row = RowOf(account);
    return row < 0 ? QModelIndex() : index(row, column);
}

std::shared_ptr<cTransferProgressData> ServerListModel::Progress(const QString& uniqueID) const
{
    // A missing key yields a null pointer, which the delegate reads as no upload.
    return ProgressRecords.value(Key(uniqueID));
}

std::shared_ptr<cTransferProgressData> ServerListModel::Progress(int row) const
{
    const FTP_ServerPtr account = Account(row);
    return account ? Progress(account->UniqueID) : nullptr;
}

void ServerListModel::SetProgress(const QString& uniqueID, std::shared_ptr<cTransferProgressData> record)
{
    // A null record removes the entry. Either way the row's dataChanged gets the delegate to
    // redraw it.
    if (record)
        ProgressRecords.insert(Key(uniqueID), std::move(record));
    else
        ProgressRecords.remove(Key(uniqueID));
    RefreshProgress(uniqueID);
}

void ServerListModel::RefreshProgress(const QString& uniqueID)
{
    RowChanged(RowOf(uniqueID));
}

// Days are compared as kyToolbox day numbers, so the time of day plays no part. A connection two
// days before now gives TwoDaysAgo plus the short time; four days before now, or any day after
// today, gives the abbreviated date.
QString ServerListModel::Server_LastConnectionText(const Date& lastModified, const Date& now)
{
    const QDate today(now.Year, now.Month, now.Day);
    const qint64 day = kyToolbox::Date_ConvertToNumber(lastModified);
    auto daysAgo = [&](int days) {
        // addDays crosses month and year starts, so "yesterday" on the first of a month is still
        // found.
        const QDate d = today.addDays(-days);
        return kyToolbox::Date_ConvertToNumber(Date(d.year(), d.month(), d.day()));
    };

    QString word;
    if (day == daysAgo(3))
        word = Dates::kDate_ThreeDaysAgo();
    else if (day == daysAgo(2))
        word = Dates::kDate_TwoDaysAgo();
    else if (day == daysAgo(1))
        word = Dates::kDate_Yesterday();
    else if (day == daysAgo(0))
        word = Dates::kDate_Today();
    else
        word = AbbreviatedDate(QDate(lastModified.Year, lastModified.Month, lastModified.Day));
    const QTime time(lastModified.Hour, lastModified.Minute, lastModified.Second);
    return word + QStringLiteral(", ") + QLocale::system().toString(time, QLocale::ShortFormat);
}

void ServerListModel::Reset()
{
    beginResetModel();
    Rows = Accounts ? Accounts->Servers() : QList<FTP_ServerPtr>();
    endResetModel();
}

void ServerListModel::Inserted(qsizetype position, const FTP_ServerPtr& account)
{
    // A position outside 0 to size means Rows and AccountList disagree, so the model is rebuilt.
    // Position == size appends.
    if (position < 0 || position > Rows.size()) {
        Reset();
        return;
    }
    beginInsertRows(QModelIndex(), int(position), int(position));
    Rows.insert(position, account);
    endInsertRows();
}

void ServerListModel::Changed(const FTP_ServerPtr& account)
{
    RowChanged(int(Rows.indexOf(account)));
}

// Swapping the pointer in place keeps selection and current row; an unknown old account rebuilds
// everything.
void ServerListModel::Replaced(const FTP_ServerPtr& oldAccount, const FTP_ServerPtr& account)
{
    const int row = int(Rows.indexOf(oldAccount));
    if (row < 0) {
        Reset();
        return;
    }
    Rows[row] = account;
    RowChanged(row);
}

void ServerListModel::Removed(const FTP_ServerPtr& account)
{
    const int row = int(Rows.indexOf(account));
    if (row < 0) {
        Reset();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    Rows.removeAt(row);
    endRemoveRows();
    // Nothing shows a record without its row.
    ProgressRecords.remove(Key(account->UniqueID));
}

void ServerListModel::Reordered()
{
    if (!Accounts)
        return;
    const QList<FTP_ServerPtr> order = Accounts->Servers();
    // Persistent indexes (selection, current item) move to their account's new row. One whose
    // account is missing from the new order becomes invalid. Rows is swapped between the two
    // layout signals.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const qsizetype row = order.indexOf(Rows.value(index.row()));
        to.append(row < 0 ? QModelIndex() : createIndex(int(row), index.column()));
    }
    Rows = order;
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ServerListModel::RowChanged(int row)
{
    // An account not found (-1) or a stale row emits nothing; one signal spans all columns.
    if (row < 0 || row >= Rows.size())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

} // namespace quobra
