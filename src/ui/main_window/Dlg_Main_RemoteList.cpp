// The main window's remote list: its rows, keys, double-click, in-place rename and Copy; the
// remote navigation bar with its tabs, back and forward history and saved folders.
#include "ui/main_window/Dlg_Main.h"

#include "app/AccountList.h"
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "texts/GenericStatus.h"
#include "texts/kStatus.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QTreeView>

namespace quobra {

namespace {

void RefreshMenus()
{
    App().Interface_RefreshMenus();
}

// The form's remote list has 16 columns, as the saved column widths name them; the rows fill
// the first four and the others stay hidden.
class RemoteListRows final : public RemoteFilesModel
{
public:
    using RemoteFilesModel::RemoteFilesModel;
    // The model stays flat: the invisible root reports 16 columns and every real index reports
    // none, so no row can have children.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 16;
    }
};

// The remote list's keys, contextual clicks, pointer moves and the modifiers of a double-click,
// handed to the window's handlers.
class RemoteListEvents : public QObject
{
public:
    // Parented to the list, so it is deleted with it. Key presses reach the list itself, while
    // mouse and context-menu events reach its viewport, so both get the filter. Mouse tracking
    // lets pointer moves arrive with no button held.
    RemoteListEvents(Dlg_Main* window, cListBox* list)
        : QObject(list)
        , Window(window)
        , List(list)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->viewport()->setMouseTracking(true);
    }

    // The doubleClicked signal carries no modifiers. They are stored here when the double-click
    // event passes the filter, before the view emits the signal, and read and reset by the handler
    // in RemoteList_SetUp.
    Qt::KeyboardModifiers DoubleClickModifiers;

protected:
    // A key press is consumed only when LB_Files_KeyDown returns true. A context menu is consumed
    // only when LB_Files_ContextualClick takes it. Every other viewport event returns false so the
    // view still handles it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == List && event->type() == QEvent::KeyPress)
            return Window->LB_Files_KeyDown(List, static_cast<QKeyEvent*>(event)->key());
        if (watched != List->viewport())
            return false;
        switch (event->type()) {
        case QEvent::ContextMenu:
            return Window->LB_Files_ContextualClick(List);
        case QEvent::MouseMove:
            // Only hover moves count; moves with a button held, as while selecting or dragging,
            // are left alone.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                Window->LB_Files_MouseMove(List);
            return false;
        case QEvent::MouseButtonDblClick:
            DoubleClickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
            return false;
        default:
            return false;
        }
    }

private:
    Dlg_Main* Window;
    cListBox* List;
};

} // namespace

// ---- Rows

void Dlg_Main::RemoteList_SetUp(cListBox* list)
{
    RemoteFiles = new RemoteListRows(list);
    // The parent-folder row is shown only when the preference is exactly 1.
    RemoteFiles->SetParentRowMode(App().Prefs_ShowParentFolderLinkInList == 1);
    SetListRows(list, RemoteFiles);
    list->setItemDelegate(new FileListDelegate(FileListDelegate::RemoteEvenRows(), list));
    list->setSortingEnabled(true);

    // Kept in the double-click lambda below, which reads its captured modifiers.
    auto* events = new RemoteListEvents(this, list);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, list] { LB_Files_SelectionChanged(list); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, list, events] {
        const Qt::KeyboardModifiers modifiers = events->DoubleClickModifiers;
        // Reset after reading, so a double-click that arrives without a filtered event never
        // reuses older modifiers.
        events->DoubleClickModifiers = Qt::NoModifier;
        m_DoubleClickModifiers = modifiers;
        LB_Files_DoublePressed(list);
    });
    // The in-place editor's result goes through LB_Files_CellFocusLost, which decides whether it
    // is a rename.
    connect(RemoteFiles, &FileListModel::NameEdited, this,
            [this, list](int row, const QString& text) { LB_Files_CellFocusLost(list, row, text); });
    list->MenuHandler_Copy = [this, list] { return LB_Files_MenuHandler_Copy(list); };
    RemoteList_SetUpDragAndDrop(list);

    connect(NavBar, &cNavBar::Action, this,
            [this](qint64 index, const QString& label, const QString& path, const QVariant&, bool fromClick) {
                NavBar_Action(NavBar, index, label, path, fromClick);
            });
    connect(NavBar, &cNavBar::Home, this, [this] { NavBar_Home(NavBar); });
    connect(NavBar, &cNavBar::Back, this, [this] { NavBar_Back(NavBar); });
    connect(NavBar, &cNavBar::Forward, this, [this] { NavBar_Forward(NavBar); });
    connect(NavBar, &cNavBar::ActionMenu, this, [this] { NavBar_ActionMenu(NavBar); });
    connect(NavBar, &cNavBar::HeadingButton, this, [this] { NavBar_HeadingButton(NavBar); });
}

// Entries are only staged here. The list shows them once RemoteList_Flush commits the listing. The
// invisible-files setting is reapplied per entry so staging follows its current value.
void Dlg_Main::AddItemToList(const FTP_DirectoryItemPtr& entry)
{
    if (!entry || !RemoteFiles)
        return;
    // Each entry becomes a compact row as it arrives, so no whole entries wait.
    RemoteFiles->SetShowInvisibleFiles(Status_ShowInvisibleFiles);
    RemoteFiles->StageListing(entry);
}

void Dlg_Main::RemoteList_Flush()
{
    if (RemoteFiles)
        RemoteFiles->CommitListing();
}

// The selection cleared is always LB_Files', whichever list the model belongs to.
void Dlg_Main::RemoteList_Clear()
{
    if (RemoteFiles)
        RemoteFiles->Clear();
    LB_Files->clearSelection();
}

FTP_DirectoryItemPtr Dlg_Main::File_ItemAt(int row) const
{
    return RemoteFiles ? RemoteFiles->ItemAt(row) : nullptr;
}

int Dlg_Main::LB_Files_SelectedRowIndex() const
{
    return Interface_FirstSelectedRow(LB_Files);
}

// The flush comes first so the count includes entries still staged. After a failed listing the
// count text is blanked.
void Dlg_Main::Interface_UpdateItemCount()
{
    RemoteList_Flush();
    if (m_ShowingFailedListing) {
        ST_Items->setText(QString());
        return;
    }
    // Without a selection model the selected count is 0.
    const qint64 selected = LB_Files->selectionModel() ? LB_Files->selectionModel()->selectedRows().size() : 0;
    ST_Items->setText(ListTexts::ItemCount(RemoteFiles->CountedRows(), selected));
}

// A negative row sends no entry with the rename.
void Dlg_Main::File_Rename(const QString& oldName, const QString& newName, qint64 rowIndex, const DesktopWindow& caller)
{
    // The row's entry goes with the request: the answer finds its row again by it.
    File_RenameItem(rowIndex >= 0 ? File_ItemAt(int(rowIndex)) : nullptr, oldName, newName, caller);
}

// Plays the sound and returns the condition unchanged, so callers can write if
// (RemoteList_Refuse(cond)) return.
bool Dlg_Main::RemoteList_Refuse(bool refused)
{
    if (refused)
        Seams::PlaySound(QString());
    return refused;
}

// ---- List events

void Dlg_Main::LB_Files_DoublePressed(cListBox*)
{
    // Set by the doubleClicked handler just before this call.
    const Qt::KeyboardModifiers modifiers = m_DoubleClickModifiers;
    const int row = LB_Files_SelectedRowIndex();
    const FTP_DirectoryItemPtr entry = File_ItemAt(row);
    if (!entry)
        return;
    // Busy means busy: a second task would be started on the same connection.
    if (RemoteList_Refuse(!Status_Idle))
        return;
    // Folders and links open as folders. "./" and "../" go to the server as they are; other names
    // are joined to the shown path, e.g. "/docs" and "a" give "/docs/a".
    if (entry->Folder || entry->Linked) {
        // The entry's own name: the cell shows a folder's name trimmed.
        if (entry->Name == QLatin1String("./") || entry->Name == QLatin1String("../"))
            Server_ChangeDirectory(entry->Name, true);
        else
            Server_ChangeDirectory(RemoteSession::JoinFolder(CurrentPath, entry->Name), true);
        return;
    }
    // Over SFTP a file row is not opened at all; the refusal sound plays instead.
    if (RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP))
        return;
    Interface_UpdateStatus(GenericStatus::kStatus_DownloadingUndefined(), false);
    // Alt opens the file in the browser; otherwise it is edited, with Shift passed on as the
    // edit's flag.
    if (modifiers & Qt::AltModifier)
        File_OpenInBrowser();
    else
        File_Edit(modifiers & Qt::ShiftModifier);
}

// With no selected row every key goes to the view. Backspace and Delete are always consumed, even
// when refused, so the view never acts on them. Return and Enter start the name edit but are still
// passed on.
bool Dlg_Main::LB_Files_KeyDown(cListBox* list, int key)
{
    const int row = LB_Files_SelectedRowIndex();
    if (row < 0)
        return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (!RemoteList_Refuse(!Status_Idle || Status_Protocol == FTP_Server::ProtocolSFTP))
            File_Delete(true);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!RemoteList_Refuse(!Status_Idle || Status_Protocol == FTP_Server::ProtocolSFTP)) {
            // Column 0 is the name cell, the one the in-place editor edits.
            const QModelIndex name = RemoteFiles->index(row, 0);
            list->setCurrentIndex(name);
            list->edit(name);
        }
        return false;
    }
    return false;
}

void Dlg_Main::LB_Files_CellFocusLost(cListBox*, int row, const QString& text)
{
    const FTP_DirectoryItemPtr entry = File_ItemAt(row);
    // An edit ended with Escape commits nothing; an unchanged name (letter case counts) renames
    // nothing.
    if (!entry || text == entry->Name)
        return;
    File_Rename(entry->Name, text, row, DesktopWindow());
}

// While controls are locked the menus are not refreshed, but the item count always is.
void Dlg_Main::LB_Files_SelectionChanged(cListBox*)
{
    if (!isControlLocked)
        RefreshMenus();
    Interface_UpdateItemCount();
}

bool Dlg_Main::LB_Files_MenuHandler_Copy(cListBox*)
{
    File_CopyURL();
    return true;
}

// The menu opens only when the list already has focus; otherwise the event goes on to the view.
bool Dlg_Main::LB_Files_ContextualClick(cListBox* list)
{
    if (FocusedControl != list)
        return false;
    Interface_SetFocusedControl(list);
    Interface_CM_Files(false);
    return true;
}

void Dlg_Main::LB_Files_MouseMove(cListBox*)
{
    // Hovering with no button drops the folder a drag-over last chose as upload target.
    Status_Upload_TargetFolder.clear();
}

// ---- Navigation bar

void Dlg_Main::NavBar_Action(cNavBar*, qint64, const QString&, const QString& path, bool)
{
    // Clicks on a path tab are ignored while a task runs.
    if (Status_Idle)
        Server_ChangeDirectory(path, true);
}

void Dlg_Main::NavBar_Home(cNavBar* bar)
{
    if (!Status_Idle)
        return;
    Server_ChangeDirectory(Status_HomeDirectory, true);
    // The path tabs are removed after the change to the home folder is requested.
    bar->DeleteAllTabs();
}

void Dlg_Main::NavBar_Back(cNavBar*)
{
    if (Status_Idle)
        Navigation_back();
}

void Dlg_Main::NavBar_Forward(cNavBar*)
{
    if (Status_Idle)
        Navigation_forward();
}

void Dlg_Main::NavBar_ActionMenu(cNavBar*)
{
    Interface_CM_Files(true);
}

void Dlg_Main::NavBar_HeadingButton(cNavBar*)
{
    Interface_CM_Favorites(true);
}

// ---- Remote navigation bar, history and saved folders

void Dlg_Main::Interface_UpdateNavBar(const QString& path)
{
    // The tabs are built from the path, with SFTP paths treated apart.
    NavBar->SetPathTabs(RemoteSession::NavBarTabs(path, Status_Protocol == FTP_Server::ProtocolSFTP));
}

void Dlg_Main::Interface_UpdatePathSelector(const QString&)
{
}

void Dlg_Main::Interface_UpdateNavigationHistory(const QString& path)
{
    // AddPlace returns the new place's index. With 3 places and index 2, Back is enabled and
    // Forward is not.
    const qint64 index = Status_NavigationHistory->AddPlace(path);
    NavBar->EnableBackButton(index > 0);
    NavBar->EnableForwardButton(index < Status_NavigationHistory->Count() - 1);
    RefreshMenus();
}

void Dlg_Main::Navigation_back()
{
    // An empty answer, with no earlier place, changes nothing.
    const QString path = Status_NavigationHistory->GetPrevious();
    if (!path.isEmpty())
        Server_ChangeDirectory(path, true);
}

void Dlg_Main::Navigation_forward()
{
    const QString path = Status_NavigationHistory->GetNext();
    if (!path.isEmpty())
        Server_ChangeDirectory(path, true);
}

void Dlg_Main::Navigation_AddToFavorites()
{
    const FTP_ServerPtr account = Session_Account();
    if (!account)
        return;
    // A selected folder row is saved instead of the shown folder, joined with one "/": "/" and
    // "docs" give "/docs", "/pub" and "docs" give "/pub/docs".
    QString p = CurrentPath;
    const FTP_DirectoryItemPtr entry = File_ItemAt(LB_Files_SelectedRowIndex());
    if (entry && entry->Folder)
        p = CurrentPath + (CurrentPath.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + entry->Name;
    // SFTP paths are keyed to the account address; FTP paths are made from the home folder and
    // Status_RemovedFromPath.
    const QString saved = Status_Protocol == FTP_Server::ProtocolSFTP
        ? RemoteSession::SFTP_FavoritePath(p, account->Address)
        : RemoteSession::FTP_FavoritePath(p, Status_HomeDirectory, Status_RemovedFromPath);
    // A path already saved is not added twice.
    auto add = [&saved](FTP_Server& record) {
        if (!record.Paths.contains(saved))
            record.Paths.append(saved);
    };
    // The session's account in the shared list, found by its ID; stored at once.
    if (!App().Accounts().Server_Change(*account, add))
        add(*account);
}

} // namespace quobra
