#pragma once

#include "model/FTP_Server.h"
#include "platform/Date.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quobra {

// The accounts of the whole application: read once from the Accounts file, shown by every
// main window's server list, and written back whole after every change. Windows never keep
// accounts of their own, so no window can write an older list over a newer one.
//
// An account is found by its UniqueID (compared without regard to case), never by a position:
// a record that was replaced by an edit still finds the account it stood for. Every change
// is made here, announced through the signals below (after the change) and saved at once.
class AccountList : public QObject
{
    Q_OBJECT
public:
    explicit AccountList(QObject* parent = nullptr);

    // Reads the Accounts file (created empty when missing) and sorts the list by the server
    // list's sort settings of the preferences. Only the first call reads; later ones do nothing.
    // Reading saves nothing; gForceSaveList tells that the file should be written again.
    void Server_LoadList();
    bool IsLoaded() const { return Loaded; }
    // Rewrites the whole file from the list. False when nothing was written: the file cannot
    // be written (the old one stays), the preferences folder is not set, or the file could not
    // be read at loading (it is then never replaced).
    bool Server_SaveList();

    const QList<FTP_ServerPtr>& Servers() const { return List; }
    qsizetype Count() const { return List.size(); }
    FTP_ServerPtr At(qsizetype position) const;
    // -1 when no account has that ID.
    qsizetype IndexOf(const QString& uniqueID) const;
    // The list's own record of the account with that ID; null when it is gone.
    FTP_ServerPtr Find(const QString& uniqueID) const;

    // Appends a new account and saves. An account without an ID, or with one the list already
    // holds, gets a new ID. Returns the account, or null when it cannot be stored (FitsOnLine).
    FTP_ServerPtr Server_AddToList(const FTP_ServerPtr& account);
    // Puts an edited record in the place of the account with the same UniqueID and saves.
    // False when no account has that ID or the record cannot be stored.
    bool Server_Update(const FTP_ServerPtr& account);
    // Removes the account and saves. False when it is gone already.
    bool Server_Delete(const FTP_Server& account);
    // Appends a copy under a new name that no account holds yet (Server_DuplicateName), with
    // a new ID, and saves. Null when the account is gone.
    FTP_ServerPtr Server_Duplicate(const FTP_Server& account);
    // Changes the list's record of the account in place and saves. A change that leaves values
    // that cannot be stored, or changes the UniqueID, is undone and gives false.
    bool Server_Change(const FTP_Server& account, const std::function<void(FTP_Server&)>& change);
    // The commit of an in-place rename: the name exactly as typed.
    bool Server_SetName(const FTP_Server& account, const QString& name);
    // The initial folder chosen in a row's pop-up ("" for none).
    bool Server_SetInitialPath(const FTP_Server& account, const QString& path);
    // The last-connection stamp of a connection or disconnection.
    bool Server_StampLastConnection(const FTP_Server& account, const Date& when);
    // Orders the list by a column (0 name, 1 initial-path text, 2 last connection to the
    // minute) and a direction (1 ascending, -1 descending, 0 none); equal rows keep their
    // order. Returns true when the order changed, and then saves, unless the list is being
    // read.
    bool Server_SortList(qint64 column, qint64 direction);

    // The position of the account with that ID in accounts; -1 when none has it.
    static qsizetype IndexIn(const QList<FTP_ServerPtr>& accounts, const QString& uniqueID);
    // Column 1's text: the initial folder, or "None" when it is blank.
    static QString Server_InitialPathText(const FTP_Server& account);
    // " Copy", or " - Copy" in Russian.
    static QString Server_CopySuffix();
    // The name of a duplicate of an account named name, given the names of all accounts.
    static QString Server_DuplicateName(const QString& name, const QStringList& names, const QString& suffix);
    // Ascending order of two accounts by a column: -1, 0 or 1.
    static int Server_Compare(const FTP_Server& a, const FTP_Server& b, qint64 column);

    // True while the file is being read.
    bool Status_LoadingList = false;
    // Reading gave an account a new ID; cleared by the next successful save.
    bool gForceSaveList = false;

Q_SIGNALS:
    // The list was read: every row anew.
    void ListReset();
    void ServerInserted(qsizetype position, quobra::FTP_ServerPtr account);
    // The record's values changed in place.
    void ServerChanged(quobra::FTP_ServerPtr account);
    // A new record took the place of oldAccount (same UniqueID).
    void ServerReplaced(quobra::FTP_ServerPtr oldAccount, quobra::FTP_ServerPtr account);
    void ServerRemoved(quobra::FTP_ServerPtr account);
    // Same accounts, new order.
    void ListReordered();

private:
    void Sort(qint64 column, qint64 direction);
    bool IDTaken(const QString& uniqueID) const;

    QList<FTP_ServerPtr> List;
    bool Loaded = false;
    // The file exists but could not be read: saving would replace accounts never seen.
    bool FileUnreadable = false;
};

} // namespace quobra
