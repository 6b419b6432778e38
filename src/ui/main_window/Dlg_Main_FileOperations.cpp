// The main window's remote file commands: delete, rename, permissions, owner and group, Get Info,
// duplicate, move (by the move dialog and by a drop of rows), folder size and the web addresses
// of entries. Each makes its requests on the current FTP connection and returns; the outcome
// comes back as the engine's events (Dlg_Main_FileEvents.cpp and the transfer handlers).
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/Internal.h"
#include "texts/Multilingua.h"
#include "texts/Version.h"
#include "texts/kGenericAlerts.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/dialogs/Dlg_Move.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/LocalPaneRules.h"
#include "ui/main_window/RemoteFileRules.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/seams/Seams.h"
#include "util/CopyNames.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace quobra {

namespace {

// The requests that name a row are few at a time; the oldest unanswered ones are let go.
constexpr qsizetype kRowRequestsKept = 64;

// The full path of an entry of the listed folder.
QString EntryPath(const FTP_DirectoryItem& item, const QString& currentPath)
{
    return RemoteSession::JoinFolder(item.Location.isEmpty() ? currentPath : item.Location, item.Name);
}

// The address to hand to the browser: the account's own address (the part before the entry's
// path) as typed, the path below it taken as a path, so that a "#" or "?" in a name stays part
// of it. No address without a scheme.
QUrl BrowserUrl(const QString& address, const QString& baseURL)
{
    const QString base = baseURL.endsWith(QLatin1Char('/')) ? baseURL.chopped(1) : baseURL;
    if (base.isEmpty() || !address.startsWith(base, Qt::CaseInsensitive))
        return {};
    QUrl url(base);
    if (!url.isValid() || url.scheme().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    url.setPath(url.path(QUrl::FullyDecoded) + address.mid(base.size()), QUrl::DecodedMode);
    return url;
}

} // namespace

// ---- Rows and requests

QList<int> Dlg_Main::File_SelectedRows() const
{
    QList<int> rows;
    if (!LB_Files->selectionModel() || !RemoteFiles)
        return rows;
    for (const QModelIndex& index : LB_Files->selectionModel()->selectedRows()) {
        // The parent row stands for no entry of this folder.
        if (index.row() < RemoteFiles->rowCount() && !RemoteFiles->Row(index.row()).Parent)
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<FTP_DirectoryItemPtr> Dlg_Main::File_SelectedItems() const
{
    QList<FTP_DirectoryItemPtr> items;
    for (const int row : File_SelectedRows())
        items.append(File_ItemAt(row));
    return items;
}

qint64 Dlg_Main::File_RowRequest(const FTP_DirectoryItemPtr& item)
{
    if (!item)
        return -1;
    const qint64 request = m_NextRowRequest++;
    m_RowRequests.insert(request, item);
    while (m_RowRequests.size() > kRowRequestsKept)
        m_RowRequests.erase(m_RowRequests.begin());
    return request;
}

FTP_DirectoryItemPtr Dlg_Main::File_RequestItem(qint64 request) const
{
    return m_RowRequests.value(request);
}

void Dlg_Main::File_RequestAnswered(qint64 request)
{
    m_RowRequests.remove(request);
}

FTP_CommandSocket* Dlg_Main::File_Connection()
{
    // Remote file commands reach FTP connections only: an SFTP session has none to use.
    if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP))
        return nullptr;
    FTP_CommandSocket* connection = CurrentConnection();
    return Session_IsBrowsing(connection) ? connection : nullptr;
}

// ---- Delete, rename, attributes, Get Info

void Dlg_Main::File_Delete(bool showStatus)
{
    const QList<FTP_DirectoryItemPtr> items = File_SelectedItems();
    FTP_CommandSocket* connection = items.isEmpty() ? nullptr : File_Connection();
    if (!connection)
        return;

    QList<std::pair<QString, bool>> selected;
    for (const FTP_DirectoryItemPtr& item : items.mid(0, 2))
        selected.append({item->Name, item->Folder});
    const int answer = kyToolbox::Interface_ShowAlert(
        3, GenericStrings::kWarning(), LocalPane::DeleteMessage(selected), kGenericAlerts::kAlert_ActionCannotBeUndone(),
        kStandardButtons::kOkBtn(), kStandardButtons::kCancelBtn(), QString(), true, false, this, false);
    if (answer != 1)
        return;
    if (showStatus) {
        QString status = kStatus::kStatus_DeletingSelectedFiles();
        if (items.size() == 1)
            status = (items.first()->Folder ? kStatus::kStatus_DeletingFolderCustom() : kStatus::kStatus_DeletingFileCustom())
                         .arg(items.first()->Name);
        Interface_UpdateStatus(status, false);
    }
    // One request per entry, in row order: the first starts the deletion batch, the others join it.
    for (const FTP_DirectoryItemPtr& item : std::as_const(items)) {
        Status_CurrentProcess = 11;
        connection->Delete(item->Name, item->Folder, QString());
    }
}

void Dlg_Main::File_RenameItem(const FTP_DirectoryItemPtr& item, const QString& oldName, const QString& newName,
                               const DesktopWindow& caller, const QString& folder)
{
    FTP_CommandSocket* connection = File_Connection();
    if (!connection) {
        // Nothing is renamed: a cell typed over shows the entry's own name again.
        if (item)
            RemoteFiles->UpdateRow(item.get());
        return;
    }
    Status_CurrentProcess = 12;
    Interface_UpdateStatus(kStatus::kStatus_RenamingTo().arg(oldName, newName), false);
    // In a folder of its own the entry is named by full paths; its answer brings them back.
    auto path = [&folder](const QString& name) {
        return folder.isEmpty() ? name : RemoteSession::JoinFolder(folder, name);
    };
    connection->Rename(path(oldName), path(newName), File_RowRequest(item), caller);
}

void Dlg_Main::File_SetPermissions(const QString& name, bool isFolder, const QString& permissions,
                                   bool applyToContents, const QString& path)
{
    FTP_CommandSocket* connection = File_Connection();
    if (!connection)
        return;
    Status_CurrentProcess = 16;
    connection->SetPermissions(name, isFolder, permissions, applyToContents, path);
}

void Dlg_Main::File_SetOwnerAndGroup(const QString& name, bool isFolder, const QString& ownerAndGroup,
                                     bool applyToContents, const QString& path)
{
    FTP_CommandSocket* connection = File_Connection();
    if (!connection)
        return;
    Status_CurrentProcess = 17;
    connection->SetOwnerAndGroup(name, isFolder, ownerAndGroup, applyToContents, path);
}

void Dlg_Main::File_GetInfo()
{
    if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP))
        return;
    // Get Info shows a selection: without one there is nothing to show.
    if (File_SelectedRows().isEmpty())
        return;
    App().ParentWindow = this;
    Dlg_Info* info = Seams::CreateInfoWindow(Dialog_Info.size());
    if (!info)
        return;
    Dialog_Info.append(info);
    Session_BindWindow(info);
    info->show();
}

// ---- Duplicate and move

void Dlg_Main::File_Duplicate()
{
    const QList<FTP_DirectoryItemPtr> items = File_SelectedItems();
    FTP_CommandSocket* connection = items.isEmpty() ? nullptr : File_Connection();
    if (!connection)
        return;
    QSet<QString> taken;
    for (int row = 0; row < RemoteFiles->rowCount(); ++row)
        taken.insert(RemoteFiles->NameAt(row).toCaseFolded());
    // The counter runs on from item to item of one Duplicate.
    qint64 counter = 0;
    for (const FTP_DirectoryItemPtr& item : items) {
        const QString mark = CopyNames::Mark(Version::kLanguageCode(), App().Status_RTL, GenericStrings::kCopy());
        const QString name = CopyNames::DuplicateName(item->Name, mark, counter, [&taken](const QString& candidate) {
            return taken.contains(candidate.toCaseFolded());
        });
        // The folder is not listed between items: a name given to an earlier item is taken too.
        taken.insert(name.toCaseFolded());
        Interface_UpdateStatus(kStatus::kStatus_DuplicatingFilesUndefined(), false);
        Status_ProcessType = 2;
        Status_CurrentProcess = 2;
        connection->Duplicate(item, item->Folder ? name + QLatin1Char('/') : name, QString(), QString());
    }
}

void Dlg_Main::File_Move(const QString& destination)
{
    const QList<FTP_DirectoryItemPtr> items = File_SelectedItems();
    FTP_CommandSocket* connection = items.isEmpty() ? nullptr : File_Connection();
    if (!connection)
        return;
    QString answer = destination.trimmed();
    if (answer.isEmpty()) {
        const FTP_ServerPtr account = Session_Account();
        const QString name = account ? account->Name : QString();
        const QString address = account ? account->Address : QString();
        App().Transfer_Str_Data = name + QLatin1Char('\t') + address + QLatin1Char('\t') + CurrentPath;
        Dlg_Move dialog(address, CurrentPath, App().RecentMenuItem, this);
        App().ShowDialog(&dialog, this, true);
        answer = App().Transfer_Str_Data.trimmed();
        if (answer.isEmpty())
            return;
    }
    // The folder the answer names, whatever its form; never the items' own folder, and never one
    // of the items or a folder inside one.
    const QString target = Dlg_Move::DestinationFolder(answer, CurrentPath);
    QStringList paths;
    for (const FTP_DirectoryItemPtr& item : std::as_const(items))
        paths.append(EntryPath(*item, CurrentPath));
    if (target == Dlg_Move::DestinationFolder(CurrentPath, QStringLiteral("/")))
        return;
    if (RemoteList_Refuse(Dlg_Move::DestinationRefused(target, CurrentPath, paths)))
        return;
    Interface_UpdateStatus(kStatus::kStatus_MovingFilesUndefined(), false);
    Status_ProcessType = 3;
    Status_CurrentProcess = 3;
    for (const FTP_DirectoryItemPtr& item : std::as_const(items))
        connection->Move(item, target, true, QString());
}

void Dlg_Main::File_MoveDraggedItems(const QString& targetPath)
{
    const QList<FTP_DirectoryItemPtr> items = Status_DraggedItems;
    if (items.isEmpty())
        return;
    const QString target = Dlg_Move::DestinationFolder(targetPath, CurrentPath);
    QStringList paths;
    QStringList names;
    for (const FTP_DirectoryItemPtr& item : items) {
        paths.append(EntryPath(*item, CurrentPath));
        names.append(item->Name);
    }
    // Dropped on the shown folder, on one of the dragged folders or inside one: nothing to do.
    if (Dlg_Move::DestinationRefused(target, CurrentPath, paths))
        return;
    FTP_CommandSocket* connection = File_Connection();
    if (!connection)
        return;

    const QString message = RemoteFileRules::MoveQuestion(names, RemoteFileRules::MoveTargetLabel(target, CurrentPath));
    // Closing the question must do nothing: Cancel is its cancel button, Copy the other one.
    const int answer = kyToolbox::Interface_ShowAlert(
        3, GenericStrings::kWarning(), message, kGenericAlerts::kAlert_ActionCannotBeUndone(), Multilingua::kMoveBtn(),
        kStandardButtons::kCancelBtn(), GenericStrings::kCopy(), true, true, this, false);
    Status_ApplyToAll = false;
    if (answer != 1 && answer != 2)
        return;
    const bool move = answer == 1;
    Interface_UpdateStatus(move ? kStatus::kStatus_MovingFilesUndefined() : kStatus::kStatus_CopyingFilesUndefined(),
                           false);
    Status_ProcessType = move ? 3 : 4;
    Status_CurrentProcess = Status_ProcessType;
    for (const FTP_DirectoryItemPtr& item : items)
        connection->Move(item, target, move, QString());
}

// ---- Folder size

void Dlg_Main::File_CalculateSize()
{
    const QList<FTP_DirectoryItemPtr> items = File_SelectedItems();
    if (items.isEmpty() || !File_Connection())
        return;
    Interface_UpdateStatus(GenericStatus::kStatus_CalculatingFolderSize(), false);
    Status_CurrentProcess = 15;
    File_FolderSize(items.first(), this, true);
}

bool Dlg_Main::File_FolderSize(const FTP_DirectoryItemPtr& item, const DesktopWindow& caller, bool showInList)
{
    return item && File_FolderSize(QList<FTP_DirectoryItemPtr> {item}, caller, showInList);
}

bool Dlg_Main::File_FolderSize(const QList<FTP_DirectoryItemPtr>& items, const DesktopWindow& caller, bool showInList)
{
    if (items.isEmpty() || items.contains(nullptr))
        return false;
    FTP_CommandSocket* connection = File_Connection();
    if (!connection)
        return false;
    // A row shows the size of its own entry only.
    const qint64 request = showInList && items.size() == 1 ? File_RowRequest(items.first()) : -1;
    // No folder given: each entry is looked for in its own.
    connection->FolderSize(items, caller, request, QString(), QString());
    return true;
}

// ---- Web addresses

QString Dlg_Main::File_GetURL(qint64 row)
{
    const FTP_DirectoryItemPtr item = File_ItemAt(int(row));
    if (!item)
        return QString();
    const FTP_ServerPtr account = Session_Account();
    const QString base = account ? account->BaseURL : QString();
    QString location = item->Location;
    QString home = Status_HomeDirectory;
    QString removed = Status_RemovedFromPath;
    if (Status_Protocol == FTP_Server::ProtocolSFTP) {
        // SFTP entries carry no folder and the session's paths start with the host: the shown
        // folder and the home folder as the server names them.
        location = RemoteFileRules::SFTP_ServerFolder(CurrentPath);
        home = RemoteFileRules::SFTP_ServerFolder(Status_HomeDirectory);
        removed.clear();
    }
    const QString address = RemoteFileRules::WebAddress(base, location, item->Name, home, removed);
    if (!address.startsWith(base, Qt::CaseInsensitive)) {
        const QString lineEnd = QStringLiteral("\n");
        App().Log_Exception(QStringLiteral("Dlg_Main.File_CopyURL"),
                            lineEnd + QStringLiteral("FTPServer( FTPServerID ).BaseURL= ") + base + lineEnd
                                + QStringLiteral("Status_ServerDefaultStartPath= ") + Status_ServerDefaultStartPath
                                + lineEnd + QStringLiteral("aItem.Location= ") + item->Location + lineEnd
                                + QStringLiteral("Status_HomeDirectory= ") + Status_HomeDirectory + lineEnd
                                + QStringLiteral("aURL= ") + address);
    }
    return address;
}

QString Dlg_Main::File_GetURLs()
{
    QStringList addresses;
    for (const int row : File_SelectedRows())
        addresses.append(File_GetURL(row));
    return addresses.join(QLatin1Char('\n'));
}

void Dlg_Main::File_CopyURL()
{
    QGuiApplication::clipboard()->setText(File_GetURLs());
}

void Dlg_Main::File_OpenInBrowser()
{
    const int row = LB_Files_SelectedRowIndex();
    if (row < 0)
        return;
    const QString address = File_GetURL(row);
    const FTP_ServerPtr account = Session_Account();
    // An address without a scheme (no web address for the account) is not opened.
    const QUrl url = BrowserUrl(address, account ? account->BaseURL : QString());
    if (url.isEmpty())
        return;
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        kyToolbox::Interface_ShowAlert(-1, QString(), Internal::kAddParametersTo().arg(address), QString(),
                                       kStandardButtons::kOkBtn(), QString(), QString(), false, false, this, false);
    Seams::OpenUrl(url);
}

} // namespace quobra
