// The remote list's drag and drop: its rows dragged out (to the local list, or onto one of its
// own folder rows to move or copy them there), and files and local rows dropped on it to upload.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "platform/Exceptions.h"
#include "ui/artwork/ArtworkFiles.h"
#include "ui/main_window/FileListDrag.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/LocalPaneRules.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/RemoteSession.h"
#include "util/cListBox.h"
#include "util/kyToolbox_System.h"

#include <QCursor>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace quobra {

void Dlg_Main::RemoteList_SetUpDragAndDrop(cListBox* list)
{
    list->setDragEnabled(true);
    list->DragRow = [this, list](Qt::DropActions) {
        auto* drag = new QDrag(list);
        if (LB_Files_DragRow(list, drag, mapFromGlobal(QCursor::pos())))
            Interface_RunOwnDrag(drag);
        else
            delete drag;
        // A drag belongs to its moment: once it ends, what it carried is gone.
        Status_DraggedItems.clear();
    };
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    new FileListDropEvents(
        list, [this](const QObject* source) { return source == LB_Files || source == LB_Files_Local; },
        [this, list](const QPoint& at) { LB_Files_DragOver(list, at.x(), at.y()); },
        [this, list](const QMimeData* data, QObject* source) { LB_Files_DropObject(list, data, source); });
}

void Dlg_Main::Interface_RunOwnDrag(QDrag* drag)
{
    m_OwnDragRunning = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    m_OwnDragRunning = false;
    if (m_AfterOwnDrag)
        QMetaObject::invokeMethod(this, std::exchange(m_AfterOwnDrag, nullptr), Qt::QueuedConnection);
}

Dlg_Main::DroppedItems Dlg_Main::Interface_RecordDrop(const QMimeData* data, QObject* source, const QString& target)
{
    DroppedItems drop;
    drop.Target = target;
    // Rows count only when they come from this window's own file lists.
    drop.OwnRows = data && data->hasFormat(QLatin1String(ListRoles::kRowsFlavour)) && source
        && (source == LB_Files || source == LB_Files_Local);
    if (drop.OwnRows) {
        drop.RemoteRows = std::exchange(Status_DraggedItems, {});
        drop.LocalRows = std::exchange(Status_Dragged_FolderItems, {});
        // The files a drag of the local pane carries are its rows, not files from elsewhere.
        return drop;
    }
    if (data && data->hasUrls()) {
        drop.HasFiles = true;
        const FileListDroppedItems items = FileList_DroppedItems(data->urls());
        drop.Files = items.Paths;
        drop.NamesNotText = items.NamesNotText;
    }
    return drop;
}

void Dlg_Main::Interface_AfterDrop(std::function<void()> work)
{
    if (m_OwnDragRunning)
        m_AfterOwnDrag = std::move(work);
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool Dlg_Main::LB_Files_DragRow(cListBox* list, QDrag* drag, const QPoint& mouseInWindow)
{
    Status_DraggedItems.clear();
    Status_Dragged_FolderItems.clear();
    const QList<int> rows = File_SelectedRows();
    if (rows.isEmpty())
        return false;
    QList<FileListDragRow> shown;
    // The lowest row on screen first, as the entries are collected.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const FTP_DirectoryItemPtr item = File_ItemAt(*row);
        Status_DraggedItems.append(item);
        const QImage icon = item->Folder ? Local_File_GetIcon(QFileInfo(App().Folder_Temporary), 16)
                                         : ArtworkFiles::FilePicture(item->Name, 16);
        shown.prepend({icon, item->Name, RemoteFiles->index(*row, kFileColumnSize).data(Qt::DisplayRole).toString()});
    }
    FileList_PrepareDrag(drag, shown, list, this, mouseInWindow);
    return true;
}

bool Dlg_Main::LB_Files_DragOver(cListBox* list, int x, int y)
{
    Status_EnableMenuItems = false;
    Guard(QStringLiteral("[Dlg_Main] LB_Files.DragOver (event)"), [&] {
        const QModelIndex index = list->indexAt(QPoint(x, y));
        QItemSelectionModel* selection = list->selectionModel();
        const bool onRow = index.isValid() && index.row() < RemoteFiles->rowCount();
        const FTP_DirectoryItemPtr item = onRow ? File_ItemAt(index.row()) : nullptr;
        // A folder row is a target; the parent row stands for no folder of this listing.
        if (item && item->Folder && !RemoteFiles->Row(index.row()).Parent) {
            if (!selection->isRowSelected(index.row(), QModelIndex()))
                selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (FocusedControl != list)
                list->setFocus(Qt::OtherFocusReason);
            Interface_SetFocusedControl(list);
            // One "/" between folder and name, also at the root ("/docs").
            Status_Upload_TargetFolder =
                RemoteSession::JoinFolder(item->Location.isEmpty() ? CurrentPath : item->Location, item->Name);
        } else {
            if (!onRow || !selection->isRowSelected(index.row(), QModelIndex()))
                selection->clearSelection();
            Status_Upload_TargetFolder.clear();
        }
    });
    Status_EnableMenuItems = true;
    return false;
}

void Dlg_Main::LB_Files_DropObject(cListBox*, const QMimeData* data, QObject* source)
{
    const DroppedItems drop = Interface_RecordDrop(data, source, Status_Upload_TargetFolder);
    Status_Upload_TargetFolder.clear();
    Status_EnableMenuItems = true;
    Interface_AfterDrop([this, drop] { File_DropItems(drop); });
}

void Dlg_Main::File_DropItems(const DroppedItems& drop)
{
    // Nothing at all while a remote task runs.
    if (!Interface_AllowActionFromLocalListControls(LocalPane::kDrop))
        return;
    kyToolbox::Application_SetToFrontmost_Mac();
    Status_ApplyToAll = false;
    const QString& target = drop.Target;
    // Local files go into the folder row they were dropped on (the shown folder is not listed
    // again), or into the shown folder, which is listed again afterwards.
    auto upload = [this, &target](const QStringList& files, const QStringList& namesNotText) {
        FTP_CommandSocket* connection = files.isEmpty() && namesNotText.isEmpty() ? nullptr : File_Connection();
        if (!connection)
            return;
        // The transfers are worded as uploads, whatever the last task was.
        Status_ProcessType = 5;
        for (const QString& file : files) {
            Status_CurrentProcess = 5;
            if (!target.isEmpty())
                connection->Upload(QFileInfo(file), target, false, QString());
            else
                connection->Upload(QFileInfo(file), QString(), true, QString());
        }
        Transfer_LeaveOutNamesNotText(connection, namesNotText);
    };
    if (drop.HasFiles) {
        upload(drop.Files, drop.NamesNotText);
    } else if (drop.OwnRows && drop.LocalRows.isEmpty()) {
        // Remote rows: onto a folder row, moved or copied there; anywhere else, nothing.
        if (!drop.RemoteRows.isEmpty() && !target.isEmpty()) {
            Status_DraggedItems = drop.RemoteRows;
            File_MoveDraggedItems(target);
            Status_DraggedItems.clear();
        }
    } else if (drop.OwnRows) {
        upload(drop.LocalRows, {});
    }
    App().Interface_RefreshMenus();
}

} // namespace quobra
