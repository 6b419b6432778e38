// The main window's transfer commands: downloading and opening remote items, uploading the local
// selection or a chosen file, the editor's save, and background uploads into a server row from
// a drop, the local selection or a chosen file. Each hands its requests to a connection and
// returns; the engine's events report the rest.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/cTransferProgressData.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/main_window/FileListDrag.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/TransferRules.h"
#include "ui/menus/Menu.h"
#include "ui/seams/Seams.h"
#include "util/StringUtils.h"
#include "util/cListBox.h"
#include "util/kyToolbox_System.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStackedWidget>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace quobra {

namespace {

// A file opened to be looked at or edited comes down, and an edited one goes back up, byte for
// byte unless the user chose text transfers: a text transfer would turn every line end of the
// file into one kind, lines the user never touched included.
const QString kEditorTransferType = QStringLiteral("I");

// The selected rows of a list, first to last.
QList<int> SelectedRowsInOrder(const QAbstractItemView* list)
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = list->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The local files and folders a drag carries, and those no path reaches (by name); none when it
// carries anything else.
FileListDroppedItems LocalItems(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    FileListDroppedItems items = FileList_DroppedItems(data->urls());
    if (items.Other)
        return {};
    for (QString& path : items.Paths)
        path = QFileInfo(path).absoluteFilePath();
    return items;
}

bool IsEmpty(const FileListDroppedItems& items)
{
    return items.Paths.isEmpty() && items.NamesNotText.isEmpty();
}

// The folder background uploads into an account go to; empty for none (no start folder, or "/").
QString BackgroundUploadFolder(const FTP_Server& account)
{
    return StringUtils::Trim(account.InitialPath, QStringLiteral("/"));
}

// One local file picked in the open dialog of the upload commands; "" when cancelled.
QString ChooseFileToUpload(QWidget* parent, const QString& start)
{
    Seams::FileRequest request;
    request.kind = Seams::FileRequest::OpenFile;
    request.parent = parent;
    request.caption = GenericStrings::kSelectFile();
    request.action = kStandardButtons::kUploadBtn_Alt1();
    request.start = start;
    return Seams::ChooseOne(request);
}

// Hands the server list's drag and drop events to the window.
class ServerDropEvents : public QObject
{
public:
    ServerDropEvents(Dlg_Main* window, QTreeView* list)
        : QObject(list)
        , Window(window)
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (IsEmpty(LocalItems(drag->mimeData())))
                return false;
            const QPoint at = drag->position().toPoint();
            Window->LB_Servers_DragOver(at.x(), at.y());
            // The list stays the drag's target from its entry on; each move says whether the
            // row under the pointer takes the files.
            if (event->type() == QEvent::DragEnter || Window->LB_Servers_TakesDrop(at.x(), at.y())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (IsEmpty(LocalItems(drop->mimeData())))
                return false;
            const QPoint at = drop->position().toPoint();
            if (!Window->LB_Servers_TakesDrop(at.x(), at.y())) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            Window->LB_Servers_DropObject(drop->mimeData(), drop->position().toPoint());
            return true;
        }
        default:
            return false;
        }
    }

private:
    Dlg_Main* Window;
};

} // namespace

void Dlg_Main::Transfer_SetUpServerDrops(QTreeView* list)
{
    new ServerDropEvents(this, list);
}

// ---- Downloads and opening

void Dlg_Main::File_Download(const QString& folder, bool open, bool inlineEditor)
{
    FTP_CommandSocket* connection = CurrentConnection();
    // Nothing is fetched in an SFTP session, nor without a session.
    if (Status_Protocol == FTP_Server::ProtocolSFTP || !Session_IsBrowsing(connection))
        return;
    Status_EditInline = inlineEditor;
    Status_ApplyToAll = false;
    QString target = folder;
    if (target.isEmpty()) {
        Seams::FileRequest request;
        request.kind = Seams::FileRequest::Folder;
        request.parent = this;
        request.start = Status_CurrentPath_Local;
        target = Seams::ChooseOne(request);
        if (target.isEmpty())
            return;
    }
    Status_ProcessType = open ? 1 : 0;
    Interface_UpdateStatus(open ? kStatus::kStatus_OpeningFileUndefined() : GenericStatus::kStatus_DownloadingUndefined(),
                           false);
    for (const int row : SelectedRowsInOrder(LB_Files)) {
        const FTP_DirectoryItemPtr entry = File_ItemAt(row);
        if (!entry)
            continue;
        if (!open) {
            Status_CurrentProcess = 0;
            connection->Download(entry, QFileInfo(target), QString(), QString(), QString());
            continue;
        }
        if (entry->Folder)
            continue;
        if (inlineEditor) {
            // The inline page shows its loading indicator while the file comes down.
            File_Edit_Inline_Init();
            Status_CurrentProcess = 1;
            connection->Open(entry, QFileInfo(target), QString(), kEditorTransferType, QString());
            continue;
        }
        // A file an editor of this window already shows comes to the front, not down again.
        Dlg_Edit* shown = nullptr;
        for (const QPointer<Dlg_Edit>& editor : std::as_const(Dialog_Edit)) {
            if (editor && editor->isVisible()
                && Transfer_SameRemoteFile(editor->ItemPath, editor->ItemName, entry->Location, entry->Name)) {
                shown = editor;
                break;
            }
        }
        if (shown) {
            Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
            shown->show();
            shown->raise();
            shown->activateWindow();
            continue;
        }
        Status_CurrentProcess = 1;
        connection->Open(entry, QFileInfo(target), QString(), kEditorTransferType, QString());
    }
}

void Dlg_Main::File_Edit(bool inlineEditor)
{
    const FTP_ServerPtr account = Session_Account();
    if (Status_Protocol == FTP_Server::ProtocolSFTP || !Session_IsBrowsing(CurrentConnection()) || !account)
        return;
    Interface_UpdateStatus(kStatus::kStatus_OpeningFileUndefined(), false);
    const QString temporary = App().Folder_Temporary;
    const QString mirror = Transfer_TemporaryMirror(temporary, account->Address, CurrentPath);
    if (mirror.isEmpty()) {
        Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
        return;
    }
    QDir().mkpath(mirror);
    // What is there must be the mirror itself, not a link out of the temporary folder.
    const QString real = QFileInfo(mirror).canonicalFilePath();
    const QString realTemporary = QFileInfo(temporary).canonicalFilePath();
    if (!real.isEmpty() && !real.startsWith(realTemporary + QLatin1Char('/'))) {
        Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
        return;
    }
    File_Download(mirror, true, inlineEditor);
}

void Dlg_Main::File_DownloadAs()
{
    FTP_CommandSocket* connection = CurrentConnection();
    if (Status_Protocol == FTP_Server::ProtocolSFTP || !Session_IsBrowsing(connection))
        return;
    Status_ApplyToAll = false;
    Status_ProcessType = 0;
    const FTP_DirectoryItemPtr entry = File_ItemAt(LB_Files_SelectedRowIndex());
    if (!entry)
        return;
    Seams::FileRequest request;
    request.kind = Seams::FileRequest::SaveFile;
    request.parent = this;
    request.start = QDir(Status_CurrentPath_Local).filePath(entry->Name);
    // A file that is there already gets the transfer's own question, which can also resume it.
    request.confirmOverwrite = false;
    const QString chosen = Seams::ChooseOne(request);
    if (chosen.isEmpty())
        return;
    Status_CurrentProcess = 0;
    Interface_UpdateStatus(GenericStatus::kStatus_DownloadingUndefined(), false);
    const QFileInfo file(chosen);
    connection->Download(entry, QFileInfo(file.absolutePath()), QString(), QString(), file.fileName());
}

void Dlg_Main::File_DownloadDraggedItems(const QString& folder)
{
    FTP_CommandSocket* connection = CurrentConnection();
    if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP) || !Session_IsBrowsing(connection))
        return;
    Status_ApplyToAll = false;
    Status_ProcessType = 0;
    Status_CurrentProcess = 0;
    Interface_UpdateStatus(GenericStatus::kStatus_DownloadingUndefined(), false);
    for (const FTP_DirectoryItemPtr& entry : std::as_const(Status_DraggedItems)) {
        if (entry)
            connection->Download(entry, QFileInfo(folder), QString(), QString(), QString());
    }
}

// ---- Uploads

void Dlg_Main::File_Upload()
{
    // Only an upload into the browsing session's folder is that session's task.
    if (PagePanel1->currentIndex() == 2) {
        Status_ProcessType = 5;
        Status_ApplyToAll = false;
    }
    if (FocusedControl == LB_Files_Local) {
        File_UploadSelected();
        return;
    }
    switch (PagePanel1->currentIndex()) {
    case 0:
        File_SelectUploadAndQuit();
        break;
    case 2:
        File_SelectAndUpload();
        break;
    default:
        break;
    }
}

void Dlg_Main::File_UploadSelected()
{
    if (FocusedControl != LB_Files_Local)
        return;
    const QList<QFileInfo> items = Local_SelectedItems(LB_Files_Local);
    switch (PagePanel1->currentIndex()) {
    case 2: {
        Status_ApplyToAll = false;
        if (items.isEmpty()) {
            File_SelectAndUpload();
            return;
        }
        // The server's names are UTF-8 text, and no path reaches such an item anyway.
        if (Local_RefuseNamesNotText(LB_Files_Local))
            return;
        FTP_CommandSocket* connection = CurrentConnection();
        if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP) || !Session_IsBrowsing(connection))
            return;
        // The first request starts the batch and the others join it, in row order.
        for (const QFileInfo& item : items) {
            Status_CurrentProcess = 5;
            connection->Upload(item, QString(), true, QString());
        }
        return;
    }
    case 0: {
        if (items.isEmpty()) {
            File_SelectUploadAndQuit();
            return;
        }
        if (Local_RefuseNamesNotText(LB_Files_Local))
            return;
        const FTP_ServerPtr account = Server_Model() ? Server_Model()->Account(int(Server_SelectedRow())) : nullptr;
        if (!account)
            return;
        QStringList paths;
        for (const QFileInfo& item : items)
            paths << item.absoluteFilePath();
        Server_UploadInBackground(account, paths, true);
        return;
    }
    default:
        return;
    }
}

void Dlg_Main::File_SelectAndUpload()
{
    FTP_CommandSocket* connection = CurrentConnection();
    if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP) || !Session_IsBrowsing(connection))
        return;
    Status_ApplyToAll = false;
    const QString file = ChooseFileToUpload(this, Status_CurrentPath_Local);
    // The session may have ended while the dialog was open.
    if (file.isEmpty() || !Session_IsBrowsing(connection))
        return;
    Status_CurrentProcess = 5;
    connection->Upload(QFileInfo(file), QString(), true, QString());
}

void Dlg_Main::File_SelectUploadAndQuit()
{
    const FTP_ServerPtr account = Server_Model() ? Server_Model()->Account(int(Server_SelectedRow())) : nullptr;
    if (!account)
        return;
    const QString file = ChooseFileToUpload(this, Status_CurrentPath_Local);
    if (file.isEmpty())
        return;
    Server_UploadInBackground(account, {QFileInfo(file).absoluteFilePath()}, false);
}

bool Dlg_Main::Transfer_ConnectionBusy() const
{
    // The listing that follows a batch runs with the window idle; its replies are still owed. A
    // keep-alive is no task: what is sent behind it waits only for its reply.
    const FTP_CommandSocket* connection = CurrentConnection();
    return !Status_Idle || (connection && connection->IsWorking());
}

bool Dlg_Main::File_UploadEditedFile(Dlg_Edit* editor)
{
    // Only to the server the file came from, and only for an editor this window opened.
    if (!editor || Dialog_Edit.value(editor->WindowID) != editor || !Session_ActsFor(editor))
        return false;
    FTP_CommandSocket* connection = CurrentConnection();
    // The connection's running batch would take the file into its own queue and folder, or read
    // it as one more download: a save waits until the window is idle.
    if (Transfer_ConnectionBusy())
        return false;
    const QFileInfo file(editor->ItemFile);
    m_EditorSaves.insert(file.absoluteFilePath(), editor);
    Status_ProcessType = 5;
    connection->Upload(file, editor->ItemPath, true, kEditorTransferType);
    editor->Changed = false;
    return true;
}

// ---- Background uploads into a server row

void Dlg_Main::LB_Servers_DragOver(int x, int y)
{
    ServerListModel* model = Server_Model();
    if (!model)
        return;
    const QModelIndex index = LB_Servers->indexAt(QPoint(x, y));
    const FTP_ServerPtr account = index.isValid() ? model->Account(index.row()) : nullptr;
    if (!account) {
        LB_Servers->selectionModel()->clearSelection();
        Status_Upload_TargetFolder.clear();
        return;
    }
    // A row that uploads already keeps the selection where it was.
    if (model->Progress(account->UniqueID))
        return;
    if (Server_SelectedRow() != index.row())
        Server_SelectAccount(*account);
    if (FocusedControl != LB_Servers)
        LB_Servers->setFocus(Qt::OtherFocusReason);
    Interface_SetFocusedControl(LB_Servers);
    Status_Upload_TargetFolder = BackgroundUploadFolder(*account);
}

bool Dlg_Main::LB_Servers_TakesDrop(int x, int y) const
{
    const ServerListModel* model = Server_Model();
    const QModelIndex index = model ? LB_Servers->indexAt(QPoint(x, y)) : QModelIndex();
    const FTP_ServerPtr account = index.isValid() ? model->Account(index.row()) : nullptr;
    if (!account)
        return false;
    return account->Protocol == FTP_Server::ProtocolSFTP || model->Progress(account->UniqueID)
        || !BackgroundUploadFolder(*account).isEmpty();
}

void Dlg_Main::LB_Servers_DropObject(const QMimeData* data, const QPoint& at)
{
    kyToolbox::Application_SetToFrontmost_Mac();
    const FileListDroppedItems items = LocalItems(data);
    ServerListModel* model = Server_Model();
    if (IsEmpty(items) || !model)
        return;
    // The row under the pointer is the target, and only it; the upload (or its refusal) starts
    // once the drop is over.
    const QModelIndex index = LB_Servers->indexAt(at);
    const FTP_ServerPtr account = index.isValid() ? model->Account(index.row()) : nullptr;
    Status_Upload_TargetFolder.clear();
    if (!account)
        return;
    Interface_AfterDrop([this, account, items] {
        // What no path reaches is named at the end of the upload, or at once when nothing else
        // was dropped; an upload refused says so itself.
        if (Server_UploadInBackground(account, items.Paths, true)) {
            const std::shared_ptr<cTransferProgressData> record = Server_Model()->Progress(account->UniqueID);
            Transfer_LeaveOutNamesNotText(record ? record->FTPCommandSocket.data() : nullptr, items.NamesNotText);
        } else if (items.Paths.isEmpty()) {
            Transfer_LeaveOutNamesNotText(nullptr, items.NamesNotText);
        }
    });
}

bool Dlg_Main::Server_UploadInBackground(const FTP_ServerPtr& account, const QStringList& items, bool requireFolder)
{
    ServerListModel* model = Server_Model();
    if (!account || items.isEmpty() || !model || model->RowOf(*account) < 0)
        return false;
    // Only FTP, FTPES and FTPS accounts take files.
    if (account->Protocol == FTP_Server::ProtocolSFTP) {
        kyToolbox::Interface_ShowAlert(Session_ErrorAlert(1, kAlerts::kAlert_BackgroundUploadNotAvailable(), QString()));
        return false;
    }
    // One upload at a time in a row.
    if (RemoteList_Refuse(model->Progress(account->UniqueID) != nullptr))
        return false;
    const QString target = BackgroundUploadFolder(*account);
    if (requireFolder && target.isEmpty())
        return false;
    Server_SelectAccount(*account);
    Status_Upload_TargetFolder = target;
    // Exactly these items: nothing an earlier drag left behind goes with them.
    Status_Dragged_FolderItems = items;
    Server_Connect(1, QString());
    Status_Dragged_FolderItems.clear();
    return model->Progress(account->UniqueID) != nullptr;
}

} // namespace quobra
