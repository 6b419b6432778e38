/*
 * Holds the application's one list of accounts in memory, reads it once through AccountsFile, and
 * after each change announces it by signal and writes the whole list back. Accounts are looked up
 * by UniqueID compared without regard to case; the position-based helpers are reached through
 * IndexOf or IndexIn. Edits either swap in another record (Server_Update) or run a callback on the
 * stored record inside Server_Change, which snapshots the record first and rolls it back when the
 * result cannot be stored or has a different ID. Status_LoadingList stops adding, updating and
 * sorting from saving while the file is being read, and FileUnreadable blocks every save.
 */
#include "app/AccountList.h"

#include "app/AccountsFile.h"
#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "util/CopyNames.h"
#include "util/kyToolbox.h"

#include <QDebug>

#include <algorithm>

namespace quobra {

namespace {

// Labels that name the load and save steps for Guard.
const QString kLoadLocation = QStringLiteral("[Dlg_Main] Server_LoadList (method)");
const QString kSaveLocation = QStringLiteral("[Dlg_Main] Server_SaveList (method)");

// Reduces any comparison result to -1, 0 or 1; for example, -7 becomes -1.
int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

quint64 MinuteNumber(const FTP_Server& account)
{
    // An account without a LastModified date gets 0, so in ascending order it comes before the
    // dated accounts.
    return account.LastModified ? kyToolbox::Date_ConvertToNumber_YMDHM(*account.LastModified) : 0;
}

// A copy that shares nothing with the record (the date is an object of its own).
FTP_Server Snapshot(const FTP_Server& account)
{
    FTP_Server copy = account;
    // A plain copy would share the Date through the shared_ptr, so a callback that edits the date
    // in place with UpdateDate would change the snapshot too, and the rollback would restore
    // nothing.
    if (account.LastModified)
        copy.LastModified = std::make_shared<Date>(*account.LastModified);
    return copy;
}

// Puts the snapshot's values back, into the record's own date object.
void Restore(FTP_Server& account, const FTP_Server& snapshot)
{
    // The record keeps its current Date object, and the old value is written back into it. When
    // either side has no date, the snapshot's pointer, which may be null, stays as it was copied.
    const std::shared_ptr<Date> date = account.LastModified;
    account = snapshot;
    if (date && snapshot.LastModified) {
        *date = *snapshot.LastModified;
        account.LastModified = date;
    }
}

} // namespace

AccountList::AccountList(QObject* parent)
    : QObject(parent)
{
}

void AccountList::Server_LoadList()
{
    // Loaded is set before reading, so any later call never reads again and never overwrites List,
    // even when this read failed.
    if (Loaded)
        return;
    Loaded = true;
    // While this is set, Server_AddToList, Server_Update and Server_SortList skip their saves.
    Status_LoadingList = true;
    Guard(kLoadLocation, [&] {
        const QString path = App().GetFolderItem_Accounts();
        AccountsFile::Content content;
        // When the read fails, content stays empty and FileUnreadable blocks every later save, so
        // the empty list never replaces the file.
        if (!AccountsFile::Read(path, content)) {
            FileUnreadable = true;
            qWarning().noquote() << "Cannot read the accounts file" << path;
        }
        // Replaces whatever List held. IDs are already unique here because Parse renamed the
        // repeats.
        List = content.Accounts;
        if (content.NewIDsGiven)
            gForceSaveList = true;
        // The private Sort emits nothing, so the single ListReset after it tells views to rebuild
        // every row.
        Sort(App().Prefs_ServerListSortColumn, App().Prefs_ServerListSortDirection);
    });
    Status_LoadingList = false;
    Q_EMIT ListReset();
}

bool AccountList::Server_SaveList()
{
    // Checked before any write, so a file that could not be read is never replaced by a list that
    // never held its accounts.
    if (FileUnreadable) {
        qWarning() << "The accounts file could not be read, so it is not replaced";
        return false;
    }
    bool saved = false;
    Guard(kSaveLocation, [&] {
        const QString path = App().GetFolderItem_Accounts();
        saved = AccountsFile::Write(path, List);
        if (!saved)
            qWarning().noquote() << "Cannot save the accounts file" << path;
    });
    // After a failed write gForceSaveList stays set, so the pending rewrite is still known.
    if (saved)
        gForceSaveList = false;
    return saved;
}

FTP_ServerPtr AccountList::At(qsizetype position) const
{
    // A position out of range, including IndexOf's -1, gives a null pointer, which is why Find can
    // call At(IndexOf(...)) without a check.
    return position >= 0 && position < List.size() ? List.at(position) : FTP_ServerPtr();
}

qsizetype AccountList::IndexOf(const QString& uniqueID) const
{
    return IndexIn(List, uniqueID);
}

qsizetype AccountList::IndexIn(const QList<FTP_ServerPtr>& accounts, const QString& uniqueID)
{
    // An empty ID matches nothing, not even a record whose own ID is empty.
    if (uniqueID.isEmpty())
        return -1;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        // Null entries are skipped and the first match wins; for example, "ab12" finds a record
        // stored as "AB12".
        if (accounts[i] && accounts[i]->UniqueID.compare(uniqueID, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FTP_ServerPtr AccountList::Find(const QString& uniqueID) const
{
    return At(IndexOf(uniqueID));
}

bool AccountList::IDTaken(const QString& uniqueID) const
{
    // An empty ID counts as taken, so Server_AddToList replaces it with a generated one.
    return uniqueID.isEmpty() || IndexOf(uniqueID) >= 0;
}

FTP_ServerPtr AccountList::Server_AddToList(const FTP_ServerPtr& account)
{
    // The account is refused before any ID change, so a refused account is left untouched.
    if (!account || !AccountsFile::FitsOnLine(*account))
        return {};
    // Repeats until CreateUniqueID gives an ID the list does not hold. The ID is changed on the
    // caller's own object, which the list then shares.
    while (IDTaken(account->UniqueID))
        account->UniqueID = FTP_Server::CreateUniqueID();
    List.append(account);
    Q_EMIT ServerInserted(List.size() - 1, account);
    if (!Status_LoadingList)
        Server_SaveList();
    return account;
}

bool AccountList::Server_Update(const FTP_ServerPtr& account)
{
    if (!account || !AccountsFile::FitsOnLine(*account))
        return false;
    const qsizetype position = IndexOf(account->UniqueID);
    if (position < 0)
        return false;
    const FTP_ServerPtr old = List[position];
    // The same pointer means the stored record was edited directly, so only ServerChanged is sent.
    // A different object takes the old record's position.
    if (old == account) {
        Q_EMIT ServerChanged(account);
    } else {
        List[position] = account;
        Q_EMIT ServerReplaced(old, account);
    }
    if (!Status_LoadingList)
        Server_SaveList();
    return true;
}

bool AccountList::Server_Delete(const FTP_Server& account)
{
    const qsizetype position = IndexOf(account.UniqueID);
    if (position < 0)
        return false;
    // Unlike adding and updating, deleting saves even while the list is being read.
    const FTP_ServerPtr removed = List.takeAt(position);
    Q_EMIT ServerRemoved(removed);
    Server_SaveList();
    return true;
}

FTP_ServerPtr AccountList::Server_Duplicate(const FTP_Server& account)
{
    const FTP_ServerPtr source = Find(account.UniqueID);
    if (!source)
        return {};
    QStringList names;
    // Names of every account, so the duplicate gets a name none of them holds.
    for (const FTP_ServerPtr& other : List)
        names.append(other->Name);
    auto copy = std::make_shared<FTP_Server>(source.get());
    copy->Name = Server_DuplicateName(source->Name, names, Server_CopySuffix());
    // The copy can still be refused by Server_AddToList's FitsOnLine check, and then the result is
    // null.
    copy->UniqueID = FTP_Server::CreateUniqueID();
    return Server_AddToList(copy);
}

bool AccountList::Server_Change(const FTP_Server& account, const std::function<void(FTP_Server&)>& change)
{
    const FTP_ServerPtr record = Find(account.UniqueID);
    if (!record)
        return false;
    // Taken before the callback runs, so any edit it makes, including one to the date object, can
    // be undone.
    const FTP_Server before = Snapshot(*record);
    change(*record);
    // IDs are compared case-sensitively here, so even a change of case is undone. A rollback
    // neither signals nor saves.
    if (!AccountsFile::FitsOnLine(*record) || record->UniqueID != before.UniqueID) {
        Restore(*record, before);
        return false;
    }
    Q_EMIT ServerChanged(record);
    Server_SaveList();
    return true;
}

bool AccountList::Server_SetName(const FTP_Server& account, const QString& name)
{
    return Server_Change(account, [&](FTP_Server& record) { record.Name = name; });
}

bool AccountList::Server_SetInitialPath(const FTP_Server& account, const QString& path)
{
    return Server_Change(account, [&](FTP_Server& record) { record.InitialPath = path; });
}

bool AccountList::Server_StampLastConnection(const FTP_Server& account, const Date& when)
{
    return Server_Change(account, [&](FTP_Server& record) {
        // An existing date is updated in place through UpdateDate, keeping the same Date object; a
        // record without a date gets a new one.
        if (record.LastModified)
            record.UpdateDate(when);
        else
            record.LastModified = std::make_shared<Date>(when);
    });
}

bool AccountList::Server_SortList(qint64 column, qint64 direction)
{
    // QList equality compares the pointers, so only a change of order counts. An unchanged order
    // neither signals nor saves.
    const QList<FTP_ServerPtr> before = List;
    Sort(column, direction);
    if (List == before)
        return false;
    Q_EMIT ListReordered();
    // Sorting a list being read is part of reading it: the next change writes the new order.
    if (!Status_LoadingList)
        Server_SaveList();
    return true;
}

void AccountList::Sort(qint64 column, qint64 direction)
{
    // A column outside 0..2, or direction 0, leaves the list as it is, so Server_SortList then
    // returns false.
    if (column < 0 || column > 2 || direction == 0)
        return;
    std::stable_sort(List.begin(), List.end(), [&](const FTP_ServerPtr& a, const FTP_ServerPtr& b) {
        const int order = Server_Compare(*a, *b, column);
        // A positive direction sorts ascending and any negative one descending. Swapping the test
        // instead of negating it keeps equal rows equal, so stable_sort keeps, for example, two
        // accounts both named "Home" in their order either way.
        return direction > 0 ? order < 0 : order > 0;
    });
}

QString AccountList::Server_InitialPathText(const FTP_Server& account)
{
    // A path of only spaces shows, and sorts, as the none item; a path that is not blank is shown
    // untrimmed.
    return account.InitialPath.trimmed().isEmpty() ? GenericMenus::kNoneItem() : account.InitialPath;
}

QString AccountList::Server_CopySuffix()
{
    return CopyNames::Mark(Version::kLanguageCode(), App().Status_RTL, GenericStrings::kCopy());
}

QString AccountList::Server_DuplicateName(const QString& original, const QStringList& names, const QString& suffix)
{
    qint64 counter = 0;
    // The predicate tells NextName whether a candidate is already used, comparing without regard
    // to case, so "home Copy" counts as taken when "Home copy" exists.
    return CopyNames::NextName(original, suffix, counter, [&names](const QString& candidate) {
        return std::any_of(names.cbegin(), names.cend(), [&candidate](const QString& other) {
            return other.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    });
}

int AccountList::Server_Compare(const FTP_Server& a, const FTP_Server& b, qint64 column)
{
    switch (column) {
    case 0:
        return Sign(QString::compare(a.Name, b.Name, Qt::CaseInsensitive));
    case 1:
        // Compares the shown text, so blank paths sort by the none item's text among the real
        // paths.
        return Sign(QString::compare(Server_InitialPathText(a), Server_InitialPathText(b), Qt::CaseInsensitive));
    case 2: {
        const quint64 x = MinuteNumber(a);
        const quint64 y = MinuteNumber(b);
        // Compared directly rather than subtracted, because the unsigned difference would wrap.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return 0;
    }
}

} // namespace quobra
