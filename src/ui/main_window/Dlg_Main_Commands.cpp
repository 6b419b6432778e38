// The main window's commands: the toolbar, the menu bar's handlers, the context menus of the
// server list, the remote list and the history list, the remote favourites menu, the settings
// page's action menu and the history page's small events.
#include "ui/main_window/Dlg_Main.h"

#include "app/AccountList.h"
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStatus.h"
#include "texts/Multilingua.h"
#include "texts/SpecificMenus.h"
#include "texts/kMenus.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/artwork/ArtworkCommandMenus.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/Dlg_NewDirectory.h"
#include "ui/dialogs/Dlg_NewFile.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/main_window/CommandRules.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/HistoryListModel.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Controls.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace quobra {

namespace {

using CommandRules::Target;

// Asks the application to bring the menu items' marks and enabled states up to date. The
// transfer-mode handlers, the history selection and select-all call it after changing what the
// menus depend on.
void RefreshMenus()
{
    App().Interface_RefreshMenus();
}

// Where a menu opens: at the pointer, or 22 points below it when a bar's button opened it.
QPoint MenuPosition(bool belowPointer)
{
    // Worked example: with the pointer at (100, 40), a bar's button gives (100, 62) and a click in
    // the list gives (100, 40).
    return QCursor::pos() + QPoint(0, belowPointer ? 22 : 0);
}

// Adds an entry with the named artwork icon and caption. It returns the new action so each context
// menu can map that action back to the entry it stands for.
QAction* AddEntry(QMenu& menu, const QString& caption, const char* icon)
{
    return menu.addAction(ArtworkCommandMenus::Icon(QLatin1String(icon)), caption);
}

// The history list's keys, contextual clicks and the pointer entering it.
class HistoryListEvents : public QObject
{
public:
    // The filter is parented to the list, so it lives and dies with it. It holds the window
    // without owning it.
    HistoryListEvents(Dlg_Main* window, cListBox* list)
        : QObject(list)
        , Window(window)
        , List(list)
    {
        // Key presses reach the list itself, while the context-menu and Enter events arrive at its
        // viewport, so both objects need the filter.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    // Returning true swallows the event. A key is swallowed only when LB_History_KeyDown says so,
    // and a contextual click only when LB_History_ContextualClick accepts it; every other event
    // goes on to the list.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == List && event->type() == QEvent::KeyPress)
            return Window->LB_History_KeyDown(static_cast<QKeyEvent*>(event)->key());
        // Any other event on the list itself, and any event on another object, passes through
        // untouched.
        if (watched != List->viewport())
            return false;
        if (event->type() == QEvent::ContextMenu)
            return Window->LB_History_ContextualClick();
        if (event->type() == QEvent::Enter)
            List->viewport()->setCursor(Qt::ArrowCursor);
        return false;
    }

private:
    // Not owned: the filter only calls the window's handlers.
    Dlg_Main* Window;
    // Both the object being filtered and this filter's parent.
    cListBox* List;
};

} // namespace

// ---- Toolbar

void Dlg_Main::ToolbarMain_Pressed(Toolbar_Main* toolbar, QAction* item)
{
    // A press that reports no action does nothing.
    if (!item)
        return;
    // Buttons are told apart by comparing the action pointer with each of the toolbar's own
    // actions; an action matching none of them does nothing.
    if (item == toolbar->OpenButton) {
        Server_Connect(0, QString());
    } else if (item == toolbar->CloseButton) {
        Server_Disconnect(true);
    } else if (item == toolbar->DownloadButton) {
        // The SFTP check comes first, and Commands_Download(false) then downloads without posting
        // the downloading status that the menu's Download posts.
        if (!Commands_RefuseInSFTP())
            Commands_Download(false);
    } else if (item == toolbar->UploadButton) {
        Commands_Upload();
    } else if (item == toolbar->AbortButton) {
        FTP_AbortProcess(true);
    } else if (item == toolbar->EditButton) {
        // CommandRules picks the list that Edit acts on from the shown page, the recorded focus
        // and which lists have a selected row. None means nothing happens.
        switch (CommandRules::EditTarget(PagePanel1->currentIndex(), Commands_Focus(), Commands_Selection())) {
        case Target::Remote:
            // Even when the rules choose the remote list, a remote edit is refused in an SFTP
            // session.
            if (!Commands_RefuseInSFTP())
                File_Edit(false);
            break;
        case Target::Local:
            Local_File_Edit(LB_Files_Local);
            break;
        case Target::Servers:
            Server_Edit(Server_SelectedRow());
            break;
        case Target::None:
            break;
        }
    } else if (item == toolbar->DeleteButton) {
        // The same decision as Edit, taken by the rules' DeleteTarget, so the two buttons can
        // choose differently for the same state.
        switch (CommandRules::DeleteTarget(PagePanel1->currentIndex(), Commands_Focus(), Commands_Selection())) {
        case Target::Remote:
            if (!Commands_RefuseInSFTP())
                File_Delete(true);
            break;
        case Target::Local:
            Local_File_Delete(LB_Files_Local);
            break;
        case Target::Servers:
            Server_Delete(Server_SelectedRow());
            break;
        case Target::None:
            break;
        }
    } else if (item == toolbar->GetInfoButton) {
        if (!Commands_RefuseInSFTP())
            File_GetInfo();
    } else if (item == toolbar->LogButton) {
        Interface_ShowLog();
    } else if (item == toolbar->HelpButton) {
        Interface_ShowSupport();
    } else if (item == toolbar->PreferencesButton) {
        // The preferences window finds its main window here; ShowDialog would clear it.
        App().ParentWindow = this;
        // Window_Preferences is a callable that may be unset, and what it returns may be null;
        // only a real window is shown, and modally.
        if (App().Window_Preferences) {
            if (QWidget* preferences = App().Window_Preferences())
                App().ShowModal(preferences);
        }
    }
}

// Creates the log window on first use or when the held pointer is null or the flag is false, and
// otherwise reuses it. Raising and activating bring an already open log to the front.
void Dlg_Main::Interface_ShowLog()
{
    App().ParentWindow = this;
    if (!Status_Window_Log || !Dialog_Log) {
        Dialog_Log = Interface_CreateLogWindow();
        Status_Window_Log = true;
    }
    // If what is held is not a Dlg_Main log window, nothing is shown.
    auto* log = qobject_cast<Dlg_Log*>(Dialog_Log.data());
    if (!log)
        return;
    // The saved state is restored before show(), so the window appears already in that state.
    log->Interface_RestoreState();
    log->show();
    log->raise();
    log->activateWindow();
}

void Dlg_Main::Interface_ShowSupport()
{
    // ParentWindow is set before the chat window is fetched, so the callable sees this window as
    // its parent.
    Main& app = App();
    app.ParentWindow = this;
    // With no callable set, or a null window returned, nothing opens.
    QWidget* chat = app.Window_SupportChat ? app.Window_SupportChat() : nullptr;
    if (!chat)
        return;
    // Never placed yet: it has no place of its own, so it opens cascaded from this window;
    // otherwise where it was left. Either way wholly on screen.
    if (app.Prefs_KnowledgeBaseWindow_Left == 0 || app.Prefs_KnowledgeBaseWindow_Top == 0)
        chat->setAttribute(Qt::WA_Moved, false);
    chat->show();
    chat->raise();
}

// ---- What the commands act on

CommandRules::Focus Dlg_Main::Commands_Focus() const
{
    using Focus = CommandRules::Focus;
    // Uses the control the window recorded as focused, which can differ from Qt's current focus
    // widget.
    const QWidget* focus = FocusedControl.data();
    if (!focus)
        return Focus::None;
    if (focus == LB_Files)
        return Focus::Files;
    if (focus == LB_Files_Local)
        return Focus::Local;
    if (focus == LB_Servers)
        return Focus::Servers;
    if (focus == LB_History)
        return Focus::History;
    // Any other recorded control, such as a text field, counts as no list.
    return Focus::None;
}

CommandRules::Selection Dlg_Main::Commands_Selection() const
{
    // Each flag tells only whether that list has some selected row; -1 is every row query's answer
    // for no selection.
    CommandRules::Selection selection;
    selection.RemoteRow = LB_Files_SelectedRowIndex() != -1;
    selection.LocalRow = Interface_FirstSelectedRow(LB_Files_Local) != -1;
    selection.ServerRow = Server_SelectedRow() != -1;
    return selection;
}

CommandRules::Target Dlg_Main::Commands_MenuTarget() const
{
    // Decides from the page and the recorded focus alone; whether a row is selected is checked
    // afterwards by Commands_OnTarget.
    return CommandRules::MenuTarget(PagePanel1->currentIndex(), Commands_Focus());
}

// Runs the remote or the local action for the menu target. With needsRow set, the action runs only
// when that list has a selected row. It always returns true, so a handler reports itself handled
// even when nothing ran; for example, Rename on the local list with no row selected does nothing
// and still returns true.
bool Dlg_Main::Commands_OnTarget(bool needsRow, const std::function<void()>& remote, const std::function<void()>& local)
{
    switch (Commands_MenuTarget()) {
    case Target::Remote:
        if (!needsRow || LB_Files_SelectedRowIndex() != -1)
            remote();
        break;
    case Target::Local:
        if (!needsRow || Interface_FirstSelectedRow(LB_Files_Local) != -1)
            local();
        break;
    default:
        break;
    }
    return true;
}

// Callers stop when this is true. RemoteList_Refuse gets true only in an SFTP session, so in FTP
// sessions the command always goes ahead.
bool Dlg_Main::Commands_RefuseInSFTP()
{
    // An SFTP session only lists folders: nothing may reach an FTP connection of the window.
    return RemoteList_Refuse(Status_Protocol == FTP_Server::ProtocolSFTP);
}

FTP_ServerPtr Dlg_Main::Commands_SessionRecord() const
{
    // The shared list's record of the session's account, found by its ID: an edit may have
    // replaced the record the session started with.
    const FTP_ServerPtr session = Session_Account();
    if (!session)
        return nullptr;
    const FTP_ServerPtr listed = App().Accounts().Find(session->UniqueID);
    // If the shared list no longer holds that ID, the session's own record is used instead, so a
    // session with an account always gets a record.
    return listed ? listed : session;
}

void Dlg_Main::Commands_Upload()
{
    // On the remote page the upload goes into the session's folder: not in an SFTP session.
    if (PagePanel1->currentIndex() == 2 && Commands_RefuseInSFTP())
        return;
    // On any other page the upload goes ahead without the SFTP check.
    File_Upload();
}

// The window's flag is set first, so the choice is kept even with no session; only with a session
// is the account changed and the folder listed again.
void Dlg_Main::Commands_SetShowInvisibleFiles(bool show)
{
    Status_ShowInvisibleFiles = show;
    const FTP_ServerPtr session = Session_Account();
    if (!session)
        return;
    auto apply = [show](FTP_Server& account) { account.SetHiddenFilesVisibility(show); };
    // The session's own record changes first. The shared list is then asked to apply the same
    // change, and when it reports false the window saves the list itself.
    apply(*session);
    if (!App().Accounts().Server_Change(*session, apply))
        Server_SaveList();
    // Lists the current folder again so the rows follow the new setting.
    Server_ChangeDirectory(CurrentPath, false);
}

// Asks for a folder or file name in a modal prompt and sends the create request on the session's
// connection. With no connection, nothing opens at all.
void Dlg_Main::Commands_NewRemoteItem(bool folder, bool fromContextMenu)
{
    if (!File_Connection())
        return;
    // A prompt closed without Create hands back nothing, never an earlier prompt's text.
    App().Transfer_Str_Data.clear();
    if (folder) {
        Dlg_NewDirectory prompt(this);
        App().ShowDialog(&prompt, this, true);
    } else {
        Dlg_NewFile prompt(this);
        App().ShowDialog(&prompt, this, true);
    }
    // A name of only blanks counts as no name, and nothing is created.
    if (App().Transfer_Str_Data.trimmed().isEmpty())
        return;
    // The session may have ended while the prompt was open.
    FTP_CommandSocket* connection = File_Connection();
    if (!connection)
        return;
    Interface_UpdateStatus(folder ? kStatus::kStatus_CreatingNewFolder() : kStatus::kStatus_CreatingNewFile(), false);
    // Only names typed from the context menu pass through ContextMenuName; the menu bar's commands
    // send the typed text as it is.
    if (fromContextMenu)
        App().Transfer_Str_Data = CommandRules::ContextMenuName(App().Transfer_Str_Data);
    // Status_CurrentProcess is set before the request is sent, never after it.
    Status_CurrentProcess = folder ? 14 : 10;
    if (folder)
        connection->CreateDirectory(App().Transfer_Str_Data);
    else
        connection->NewFile(App().Transfer_Str_Data);
}

// A null entry or a missing connection does nothing and leaves the status untouched.
void Dlg_Main::Commands_CalculateRemoteSize(const FTP_DirectoryItemPtr& item)
{
    if (!item || !File_Connection())
        return;
    Interface_UpdateStatus(GenericStatus::kStatus_CalculatingFolderSize(), false);
    Status_CurrentProcess = 15;
    // The answer finds the entry's row again, wherever a listing put it.
    File_FolderSize(item, DesktopWindow(this), true);
}

void Dlg_Main::Commands_RenameRemoteRow(const FTP_DirectoryItemPtr& item)
{
    if (!item || Commands_RefuseInSFTP())
        return;
    // The entry's current row is looked up again, because a listing may have moved it since it was
    // picked. If the entry is gone (-1), no editor opens.
    const int row = RemoteFiles->RowOf(item.get());
    if (row < 0)
        return;
    // Column 0 holds the name, so the inline editor opens on that cell after it becomes the
    // current index.
    const QModelIndex name = RemoteFiles->index(row, 0);
    LB_Files->setCurrentIndex(name);
    LB_Files->edit(name);
}

void Dlg_Main::Commands_Download(bool announce)
{
    // The selection is analysed first so Status_SelectedFilesCount matches the current rows.
    // Exactly one item goes through File_DownloadAs; zero or several go through File_Download.
    Interface_AnalyseFileSelection(LB_Files);
    if (announce)
        Interface_UpdateStatus(GenericStatus::kStatus_DownloadingUndefined(), false);
    if (Status_SelectedFilesCount == 1)
        File_DownloadAs();
    else
        File_Download(QString(), false, false);
}

// ---- Menu handlers

void Dlg_Main::Commands_AddMenuHandlers()
{
    using Handler = bool (Dlg_Main::*)();
    // Each menu-bar item name is bound to its handler. The table is built once and handed to the
    // menu bar, which runs a handler by the item's name.
    static const struct
    {
        const char* Name;
        Handler Run;
    } bindings[] = {
        {"EditCopy", &Dlg_Main::_EditCopy_Action},
        {"FileClose", &Dlg_Main::_FileClose_Action},
        {"ServerConnectMenu", &Dlg_Main::_ServerConnectMenu_Action},
        {"ItemGetInfoMenu", &Dlg_Main::_ItemGetInfoMenu_Action},
        {"EditSelectAllMenu", &Dlg_Main::_EditSelectAllMenu_Action},
        {"EditSelectNoneMenu", &Dlg_Main::_EditSelectNoneMenu_Action},
        {"ItemEditMenu", &Dlg_Main::_ItemEditMenu_Action},
        {"ServerNewMenu", &Dlg_Main::_ServerNewMenu_Action},
        {"ServerSettingsMenu", &Dlg_Main::_ServerSettingsMenu_Action},
        {"ServerDeleteMenu", &Dlg_Main::_ServerDeleteMenu_Action},
        {"ServerDuplicateMenu", &Dlg_Main::_ServerDuplicateMenu_Action},
        {"ServerRenameMenu", &Dlg_Main::_ServerRenameMenu_Action},
        {"ServerSendFTPCommandMenu", &Dlg_Main::_ServerSendFTPCommandMenu_Action},
        {"TransferUploadMenu", &Dlg_Main::_TransferUploadMenu_Action},
        {"TransferDownloadMenu", &Dlg_Main::_TransferDownloadMenu_Action},
        {"TransferModeAutomaticMenu", &Dlg_Main::_TransferModeAutomaticMenu_Action},
        {"TransferModeTextMenu", &Dlg_Main::_TransferModeTextMenu_Action},
        {"TransferModeBinaryMenu", &Dlg_Main::_TransferModeBinaryMenu_Action},
        {"TransferAbortMenu", &Dlg_Main::_TransferAbortMenu_Action},
        {"DirectoryRefreshMenu", &Dlg_Main::_DirectoryRefreshMenu_Action},
        {"DirectoryHomeDirectoryMenu", &Dlg_Main::_DirectoryHomeDirectoryMenu_Action},
        {"DirectoryBackMenu", &Dlg_Main::_DirectoryBackMenu_Action},
        {"DirectoryForwardMenu", &Dlg_Main::_DirectoryForwardMenu_Action},
        {"DirectoryAddToFavoritesMenu", &Dlg_Main::_DirectoryAddToFavoritesMenu_Action},
        {"ServerConnectionLogMenu", &Dlg_Main::_ServerConnectionLogMenu_Action},
        {"ItemDuplicateMenu", &Dlg_Main::_ItemDuplicateMenu_Action},
        {"DirectoryNewMenu", &Dlg_Main::_DirectoryNewMenu_Action},
        {"ItemNewMenu", &Dlg_Main::_ItemNewMenu_Action},
        {"ItemRenameMenu", &Dlg_Main::_ItemRenameMenu_Action},
        {"ItemDeleteMenu", &Dlg_Main::_ItemDeleteMenu_Action},
        {"ServerShowInvisibleFiles", &Dlg_Main::_ServerShowInvisibleFiles_Action},
        {"DirectoryCalculateSizeMenu", &Dlg_Main::_DirectoryCalculateSizeMenu_Action},
    };
    for (const auto& binding : bindings) {
        // The member pointer is copied into the lambda, so each handler keeps its own target
        // rather than the loop variable.
        const Handler run = binding.Run;
        MenuBar->AddMenuHandler(QString::fromLatin1(binding.Name), [this, run] { return (this->*run)(); });
    }
    // A choice in the menu (or its key) turns a checkable item's mark before the handler runs;
    // a choice by name does not. The handler turns it only when nothing did.
    if (QAction* invisible = MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"))) {
        // The flag is raised while the toggle is being processed, and a zero-delay timer clears it
        // once control returns to the event loop. A handler run by the same choice therefore sees
        // it, and a later choice by name does not.
        connect(invisible, &QAction::toggled, this, [this] {
            Status_InvisibleMarkTurned = true;
            QTimer::singleShot(0, this, [this] { Status_InvisibleMarkTurned = false; });
        });
    }
}

bool Dlg_Main::_FileClose_Action()
{
    // Closing goes through the window's normal close handling.
    close();
    return true;
}

bool Dlg_Main::_EditSelectAllMenu_Action()
{
    // Only a list counts here. isControlLocked keeps the selection-changed handlers from
    // refreshing the menus for every row while everything is selected; one refresh follows at the
    // end.
    const bool list = qobject_cast<QAbstractItemView*>(FocusedControl.data()) != nullptr;
    if (list)
        isControlLocked = true;
    // Selects everything in Qt's current focus widget, whatever kind of control it is.
    kyToolbox::Interface_Control_SelectAll(focusWidget());
    isControlLocked = false;
    // The parent-folder row is never part of a selection of everything.
    if (App().Prefs_ShowParentFolderLinkInList == 1 && RemoteFiles && RemoteFiles->rowCount() > 0)
        LB_Files->selectionModel()->select(RemoteFiles->index(0, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // For a list, the selection is analysed once and the menus refreshed once, after the lock is
    // released.
    if (list) {
        Interface_AnalyseFileSelection(qobject_cast<QAbstractItemView*>(FocusedControl.data()));
        RefreshMenus();
    }
    return true;
}

bool Dlg_Main::_EditSelectNoneMenu_Action()
{
    // A text field or text area loses its selection by moving the cursor to the end, and a list
    // clears its selection model. Any other control is left alone.
    QWidget* focus = focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        field->deselect();
        field->setCursorPosition(int(field->text().size()));
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
        area->moveCursor(QTextCursor::End);
    } else if (auto* area = qobject_cast<QTextEdit*>(focus)) {
        area->moveCursor(QTextCursor::End);
    } else if (auto* list = qobject_cast<QAbstractItemView*>(focus)) {
        if (list->selectionModel())
            list->selectionModel()->clearSelection();
    }
    // Reports false, where every other handler reports true.
    return false;
}

bool Dlg_Main::_ServerNewMenu_Action()
{
    Server_New();
    return true;
}

bool Dlg_Main::_ServerSettingsMenu_Action()
{
    // -1 means no server row is selected; the rename, duplicate, delete and settings handlers
    // below do nothing in that case.
    if (const qint64 row = Server_SelectedRow(); row != -1)
        Server_Edit(row);
    return true;
}

bool Dlg_Main::_ServerDeleteMenu_Action()
{
    if (const qint64 row = Server_SelectedRow(); row != -1)
        Server_Delete(row);
    return true;
}

bool Dlg_Main::_ServerDuplicateMenu_Action()
{
    if (const qint64 row = Server_SelectedRow(); row != -1)
        Server_Duplicate(row);
    return true;
}

bool Dlg_Main::_ServerRenameMenu_Action()
{
    if (const qint64 row = Server_SelectedRow(); row != -1)
        Server_Rename(row);
    return true;
}

bool Dlg_Main::_ServerConnectMenu_Action()
{
    // The toolbar's Open and Close buttons tell whether a session is open, whatever the item reads.
    if (ToolbarMain->OpenButton->isEnabled())
        Server_Connect(0, QString());
    else if (ToolbarMain->CloseButton->isEnabled())
        Server_Disconnect(true);
    return true;
}

bool Dlg_Main::_ServerConnectionLogMenu_Action()
{
    Interface_ShowLog();
    return true;
}

bool Dlg_Main::_ServerShowInvisibleFiles_Action()
{
    // Without the menu-bar item nothing changes, not even the window's flag.
    QAction* item = MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"));
    if (!item)
        return true;
    // Worked example: a click in the menu turns the mark from off to on and raises the flag, so
    // the handler leaves the mark on. A choice by name finds the flag down and turns the mark
    // itself. Either way the mark ends up on.
    if (!Status_InvisibleMarkTurned)
        item->setChecked(!item->isChecked());
    Status_InvisibleMarkTurned = false;
    // Only on the remote page (index 2) is the setting applied to the session; elsewhere only the
    // mark changes.
    if (PagePanel1->currentIndex() == 2)
        Commands_SetShowInvisibleFiles(item->isChecked());
    return true;
}

bool Dlg_Main::_ServerSendFTPCommandMenu_Action()
{
    // Raw FTP commands have no place in an SFTP session, so they are refused there.
    if (!Commands_RefuseInSFTP())
        FTP_SendCommand();
    return true;
}

bool Dlg_Main::_TransferUploadMenu_Action()
{
    // The same path as the toolbar's Upload, with the check for the remote page.
    Commands_Upload();
    return true;
}

bool Dlg_Main::_TransferDownloadMenu_Action()
{
    // Unlike the toolbar, the menu's Download announces the downloading status.
    if (!Commands_RefuseInSFTP())
        Commands_Download(true);
    return true;
}

bool Dlg_Main::_TransferModeAutomaticMenu_Action()
{
    // One choice for the whole application; every window's menu shows it.
    App().Transfer_Mode = Main::TransferMode_Automatic;
    RefreshMenus();
    return true;
}

bool Dlg_Main::_TransferModeTextMenu_Action()
{
    // The choice is stored in the application, then the menus are refreshed so the mode's mark
    // follows it.
    App().Transfer_Mode = Main::TransferMode_Text;
    RefreshMenus();
    return true;
}

bool Dlg_Main::_TransferModeBinaryMenu_Action()
{
    App().Transfer_Mode = Main::TransferMode_Binary;
    RefreshMenus();
    return true;
}

bool Dlg_Main::_TransferAbortMenu_Action()
{
    FTP_AbortProcess(true);
    return true;
}

bool Dlg_Main::_ItemGetInfoMenu_Action()
{
    if (!Commands_RefuseInSFTP())
        File_GetInfo();
    return true;
}

bool Dlg_Main::_ItemEditMenu_Action()
{
    // A row is required: with no selected row in the target list, nothing happens.
    return Commands_OnTarget(
        true, [this] {
            if (!Commands_RefuseInSFTP())
                File_Edit(false);
        },
        [this] { Local_File_Edit(LB_Files_Local); });
}

bool Dlg_Main::_DirectoryRefreshMenu_Action()
{
    // Refresh needs no row. The remote side posts the refreshing status before listing the current
    // folder again.
    return Commands_OnTarget(
        false, [this] {
            Interface_UpdateStatus(kStatus::kStatus_RefreshingDirectory(), false);
            Server_ChangeDirectory(CurrentPath, false);
        },
        [this] { Local_File_Refresh(LB_Files_Local); });
}

bool Dlg_Main::_DirectoryHomeDirectoryMenu_Action()
{
    return Commands_OnTarget(
        false, [this] { Server_ChangeDirectory(Status_HomeDirectory, true); },
        [this] {
            // A sandboxed application goes to the window's own local home path; otherwise it goes
            // to the user's home folder.
            Local_Directory_Change(App().isSandBoxed ? Status_HomePath_Local : App().SpecialFolder_UserHome,
                                   LB_Files_Local, NavBar_Local, NavigationHistory_Local.get());
        });
}

bool Dlg_Main::_DirectoryBackMenu_Action()
{
    // Each list keeps its own history: the remote side uses the window's navigation, the local
    // side its own history, list and bar.
    return Commands_OnTarget(
        false, [this] { Navigation_back(); },
        [this] { Local_Navigation_back(NavigationHistory_Local.get(), LB_Files_Local, NavBar_Local); });
}

bool Dlg_Main::_DirectoryForwardMenu_Action()
{
    return Commands_OnTarget(
        false, [this] { Navigation_forward(); },
        [this] { Local_Navigation_forward(NavigationHistory_Local.get(), LB_Files_Local, NavBar_Local); });
}

bool Dlg_Main::_DirectoryAddToFavoritesMenu_Action()
{
    // Both sides need a selected row, in the list being acted on.
    return Commands_OnTarget(
        true, [this] { Navigation_AddToFavorites(); }, [this] { Local_Navigation_AddToFavorites(LB_Files_Local); });
}

bool Dlg_Main::_ItemDuplicateMenu_Action()
{
    return Commands_OnTarget(
        true, [this] {
            // The local duplicate always runs, and the remote one only outside an SFTP session.
            if (!Commands_RefuseInSFTP())
                File_Duplicate();
        },
        [this] { Local_File_Duplicate(LB_Files_Local); });
}

bool Dlg_Main::_DirectoryNewMenu_Action()
{
    // New folder and new file need no row. The remote side prompts without the context-menu
    // naming.
    return Commands_OnTarget(
        false, [this] { Commands_NewRemoteItem(true, false); }, [this] { Local_File_NewFolder(LB_Files_Local); });
}

bool Dlg_Main::_ItemNewMenu_Action()
{
    return Commands_OnTarget(
        false, [this] { Commands_NewRemoteItem(false, false); }, [this] { Local_File_NewFile(LB_Files_Local); });
}

bool Dlg_Main::_ItemRenameMenu_Action()
{
    return Commands_OnTarget(
        true, [this] { Commands_RenameRemoteRow(File_ItemAt(LB_Files_SelectedRowIndex())); },
        [this] {
            // The cancelled flag is cleared before the editor opens, so an earlier cancel cannot
            // apply to this rename.
            Status_FileRenamingCancelled = false;
            const QModelIndex name = LB_Files_Local_Model->index(Interface_FirstSelectedRow(LB_Files_Local), 0);
            LB_Files_Local->setCurrentIndex(name);
            LB_Files_Local->edit(name);
        });
}

bool Dlg_Main::_ItemDeleteMenu_Action()
{
    return Commands_OnTarget(
        true, [this] {
            if (!Commands_RefuseInSFTP())
                File_Delete(true);
        },
        [this] { Local_File_Delete(LB_Files_Local); });
}

bool Dlg_Main::_DirectoryCalculateSizeMenu_Action()
{
    // The first selected row only.
    return Commands_OnTarget(
        true, [this] { Commands_CalculateRemoteSize(File_ItemAt(LB_Files_SelectedRowIndex())); },
        [this] {
            // Only the first selected row is measured.
            const int row = Interface_FirstSelectedRow(LB_Files_Local);
            // When the name check refuses the row, no size is computed.
            if (Local_RefuseNamesNotText(LB_Files_Local, row))
                return;
            const QFileInfo item = LB_Files_Local_Model->ItemAt(row);
            // The folder's size is computed in full before it is shown.
            Local_File_DisplayFolderSize(LB_Files_Local, Local_File_DirectorySize(item.absoluteFilePath()));
        });
}

// ---- Context menus

void Dlg_Main::Interface_CM_Servers(bool fromBar)
{
    using Entry = CommandRules::ServerEntry;
    // Entries come from CommandRules according to whether a server row is selected. Each action is
    // mapped to its entry, and the choice is dispatched once the menu closes.
    QMenu menu(this);
    QHash<QAction*, Entry> actions;
    for (const Entry entry : CommandRules::ServerMenuEntries(Server_SelectedRow() != -1)) {
        QAction* action = nullptr;
        switch (entry) {
        case Entry::Connect:
            action = AddEntry(menu, GenericMenus::kConnectMenu(), "Icon_Menu_Server");
            break;
        case Entry::NewServer:
            action = AddEntry(menu, kMenus::kFileNewServerAsMenu(), "Icon_Menu_Add");
            break;
        case Entry::Duplicate:
            action = AddEntry(menu, GenericMenus::kGenericDuplicateMenu(), "Icon_Menu_Duplicate");
            break;
        case Entry::Rename:
            action = AddEntry(menu, kStandardButtons::kRenameAsBtn(), "Icon_Menu_Rename");
            break;
        case Entry::Settings:
            action = AddEntry(menu, SpecificMenus::kSettingsMenu(), "Icon_Menu_Prefs");
            break;
        case Entry::Delete:
            action = AddEntry(menu, GenericMenus::kGenericDeleteMenu(), "Icon_Menu_Remove");
            break;
        case Entry::Separator:
            menu.addSeparator();
            break;
        }
        // Separators produce no action, so they are never mapped and cannot be chosen.
        if (action)
            actions.insert(action, entry);
    }
    QAction* chosen = Seams::ChooseFromMenu(&menu, MenuPosition(fromBar));
    // An empty choice (the menu dismissed) or an action not in the map does nothing.
    if (!chosen || !actions.contains(chosen))
        return;
    const Entry entry = actions.value(chosen);
    // Connect and New Server act without a row.
    if (entry == Entry::Connect) {
        Server_Connect(0, QString());
        return;
    }
    if (entry == Entry::NewServer) {
        Server_New();
        return;
    }
    // The row as it is now.
    const qint64 row = Server_SelectedRow();
    if (row == -1)
        return;
    if (entry == Entry::Duplicate)
        Server_Duplicate(row);
    else if (entry == Entry::Rename)
        Server_Rename(row);
    else if (entry == Entry::Settings)
        Server_Edit(row);
    else if (entry == Entry::Delete)
        Server_Delete(row);
}

void Dlg_Main::Interface_CM_Server(bool fromBar)
{
    QMenu menu(this);
    // The settings page's menu has a single Clear entry, which resets the panel.
    QAction* clear = AddEntry(menu, kStandardButtons::kClearBtn(), "Icon_Menu_Clear");
    if (Seams::ChooseFromMenu(&menu, MenuPosition(fromBar)) == clear)
        Interface_ResetSettingsPanel();
}

void Dlg_Main::Interface_CM_History(bool)
{
    // The history list offers no commands.
}

void Dlg_Main::Interface_CM_Files(bool fromBar)
{
    using Entry = CommandRules::RemoteEntry;
    // The selection is analysed before its count and folder flag are read, because both choose the
    // entries.
    Interface_AnalyseFileSelection(LB_Files);
    const qint64 selected = Status_SelectedFilesCount;
    // The entry the row commands were offered for, wherever a listing puts its row meanwhile.
    const FTP_DirectoryItemPtr first = File_ItemAt(LB_Files_SelectedRowIndex());
    // The account's stored flag sets the invisible-files mark and decides its toggle.
    const FTP_ServerPtr account = Commands_SessionRecord();
    const bool sftp = Status_Protocol == FTP_Server::ProtocolSFTP;

    QMenu menu(this);
    QHash<QAction*, Entry> actions;
    // The entries depend on the count of selected items, on whether the first is a folder, and on
    // whether the selection holds a folder.
    for (const Entry entry : CommandRules::RemoteMenuEntries(selected, first && first->Folder, Status_SelectionHasAFolder)) {
        QAction* action = nullptr;
        switch (entry) {
        case Entry::Download:
            action = AddEntry(menu, kStandardButtons::kDownloadBtn(), "Icon_Menu_Import_2");
            break;
        case Entry::GetInfo:
            action = AddEntry(menu, kStandardButtons::kGetInfoBtn(), "Icon_Menu_GetInfo");
            break;
        case Entry::CopyURL:
            action = AddEntry(menu, kMenus::kCopyURLMenu(), "Icon_Menu_Clipboard");
            break;
        case Entry::CalculateSize:
            action = AddEntry(menu, Multilingua::kCalculateSizeBtn(), "Icon_Menu_Compute");
            break;
        case Entry::ShowEdit:
            action = AddEntry(menu, kStandardButtons::kShowBtn() + QLatin1Char('/') + kStandardButtons::kEditAsBtn(),
                              "Icon_Menu_Edit2");
            break;
        case Entry::OpenInBrowser:
            action = AddEntry(menu, GenericMenus::kOpenInBrowserMenu(), "Icon_Menu_OpenInBrowser");
            break;
        case Entry::Rename:
            action = AddEntry(menu, kStandardButtons::kRenameAsBtn(), "Icon_Menu_Rename");
            break;
        case Entry::Duplicate:
            action = AddEntry(menu, kStandardButtons::kDuplicateBtn(), "Icon_Menu_Duplicate");
            break;
        case Entry::Move:
            action = AddEntry(menu, Multilingua::kMoveAsBtn(), "Icon_Menu_Move");
            break;
        case Entry::Delete:
            action = AddEntry(menu, GenericMenus::kGenericDeleteMenu(), "Icon_Menu_Remove");
            break;
        case Entry::NewFolder:
            action = AddEntry(menu, kStandardButtons::kNewFolderBtn(), "Icon_Menu_NewFolder");
            break;
        case Entry::NewFile:
            action = AddEntry(menu, kStandardButtons::kNewFileBtn(), "Icon_Menu_NewFile");
            break;
        case Entry::AddToFavorites:
            action = AddEntry(menu, kStandardButtons::kAddToFavoritesBtn(), "Icon_Menu_Add");
            break;
        case Entry::ShowInvisibleFiles:
            action = AddEntry(menu, kMenus::kShowInvisibleFilesMenu(), "Icon_Menu_ShowInvisible");
            action->setCheckable(true);
            // With no account record, the mark is shown off.
            action->setChecked(account && account->HiddenFilesVisible);
            break;
        case Entry::Refresh:
            action = AddEntry(menu, kStandardButtons::kRefreshBtn(), "Icon_Menu_Refresh");
            break;
        case Entry::Separator:
            // Separators follow the idle state like the entries.
            menu.addSeparator()->setEnabled(Status_Idle);
            break;
        }
        if (!action)
            continue;
        // While a task runs nothing can be chosen; an SFTP session has no FTP requests to offer.
        action->setEnabled(Status_Idle && !(sftp && CommandRules::RemoteEntryNeedsFTP(entry)));
        actions.insert(action, entry);
    }

    QAction* chosen = Seams::ChooseFromMenu(&menu, MenuPosition(fromBar));
    // A disabled action is ignored even if the menu hands it back.
    if (!chosen || !chosen->isEnabled() || !actions.contains(chosen))
        return;
    // A task that started while the menu was open keeps the connection.
    if (RemoteList_Refuse(!Status_Idle))
        return;
    switch (actions.value(chosen)) {
    case Entry::Download:
        Commands_Download(true);
        break;
    case Entry::GetInfo:
        File_GetInfo();
        break;
    case Entry::CopyURL:
        File_CopyURL();
        break;
    case Entry::CalculateSize:
        // Size and Rename act on the entry captured before the menu opened, not on whatever row is
        // selected now.
        Commands_CalculateRemoteSize(first);
        break;
    case Entry::ShowEdit:
        File_Edit(false);
        break;
    case Entry::OpenInBrowser:
        File_OpenInBrowser();
        break;
    case Entry::Rename:
        Commands_RenameRemoteRow(first);
        break;
    case Entry::Duplicate:
        File_Duplicate();
        break;
    case Entry::Move:
        File_Move(QString());
        break;
    case Entry::Delete:
        File_Delete(true);
        break;
    case Entry::NewFolder:
        Commands_NewRemoteItem(true, true);
        break;
    case Entry::NewFile:
        Commands_NewRemoteItem(false, true);
        break;
    case Entry::AddToFavorites:
        Navigation_AddToFavorites();
        break;
    case Entry::ShowInvisibleFiles: {
        // The account's stored flag decides, not the entry's mark.
        const bool show = !(account && account->HiddenFilesVisible);
        if (QAction* item = MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"))) {
            item->setCheckable(true);
            item->setChecked(show);
        }
        Commands_SetShowInvisibleFiles(show);
        break;
    }
    case Entry::Refresh:
        Interface_UpdateStatus(kStatus::kStatus_RefreshingDirectory(), false);
        Server_ChangeDirectory(CurrentPath, false);
        break;
    case Entry::Separator:
        break;
    }
}

void Dlg_Main::Interface_CM_Favorites(bool fromBar)
{
    using Kind = CommandRules::FavoriteEntry::Kind;
    // Builds the remote favourites menu from the account's saved folders, with the home folder and
    // an Add entry. The rules decide the captions, targets and which entries are marked.
    const FTP_ServerPtr account = Commands_SessionRecord();
    const bool sftp = Status_Protocol == FTP_Server::ProtocolSFTP;
    QStringList paths;
    if (account) {
        // The saved folders stay in the order the menu shows them.
        paths = account->Paths;
        // If sorting changed the order, the sorted list is stored in the shared list's record.
        // When the list reports false, it is stored on the record directly.
        DialogFrame::SortAscending(paths);
        if (paths != account->Paths) {
            const QStringList sorted = paths;
            if (!App().Accounts().Server_Change(*account, [&sorted](FTP_Server& record) { record.Paths = sorted; }))
                account->Paths = sorted;
        }
    }

    CommandRules::FavoritesSession session;
    session.HomeDirectory = Status_HomeDirectory;
    // SFTP sessions pass an empty prefix.
    session.RemovedFromPath = sftp ? QString() : Status_RemovedFromPath;
    session.CurrentPath = CurrentPath;
    session.SFTP = sftp;
    session.Address = account ? account->Address : QString();

    QMenu menu(this);
    QHash<QAction*, CommandRules::FavoriteEntry> actions;
    for (const CommandRules::FavoriteEntry& entry : CommandRules::FavoritesMenu(paths, session)) {
        QAction* action = nullptr;
        switch (entry.EntryKind) {
        case Kind::Home:
            action = AddEntry(menu, Multilingua::kHomeDirectory(), "Icon_Menu_Home");
            break;
        case Kind::Folder:
            action = AddEntry(menu, entry.Caption, "Icon_Menu_Folder");
            break;
        case Kind::Add:
            action = AddEntry(menu, kStandardButtons::kAddToFavoritesBtn(), "Icon_Menu_Add");
            break;
        case Kind::Separator:
            // Here separators are actions too, so they are mapped as well; choosing one does
            // nothing.
            action = menu.addSeparator();
            break;
        }
        // Every kind sets an action, and each one is disabled while a task runs.
        action->setEnabled(Status_Idle);
        if (entry.EntryKind == Kind::Home || entry.EntryKind == Kind::Folder) {
            action->setCheckable(true);
            action->setChecked(entry.Checked);
        }
        actions.insert(action, entry);
    }

    QAction* chosen = Seams::ChooseFromMenu(&menu, MenuPosition(fromBar));
    // The busy refusal is asked only after the other checks pass, so a dismissed or disabled
    // choice never triggers it.
    if (!chosen || !chosen->isEnabled() || !actions.contains(chosen) || RemoteList_Refuse(!Status_Idle))
        return;
    const CommandRules::FavoriteEntry entry = actions.value(chosen);
    if (entry.EntryKind == Kind::Add) {
        Navigation_AddToFavorites();
    } else if (entry.EntryKind != Kind::Separator) {
        // The folder change shows the window busy until the folder is listed.
        if (sftp)
            SFTP_ChangeDirectory(entry.Target, true);
        else
            FTP_ChangeDirectory(entry.Target, false);
    }
}

// ---- History page and small control events

void Dlg_Main::History_SetUp(cListBox* list)
{
    // The model is parented to the list.
    SetListRows(list, new HistoryListModel(list));
    list->setItemDelegate(new FileListDelegate(FileListDelegate::LocalEvenRows(), list));
    // The indicator is set before sorting is enabled, and enabling sorting immediately sorts by
    // that section, so the rows start in ascending order of column 2.
    list->header()->setSortIndicator(2, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    // Owned by the list, so it needs no pointer kept here.
    new HistoryListEvents(this, list);
    // The selection model is fetched after SetListRows, since a view's selection model is replaced
    // whenever its model is set.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { LB_History_SelectionChanged(); });
    connect(NavBar_History, &cNavBar::HeadingButton, this, [this] { NavBar_History_HeadingButton(NavBar_History); });
    // The bar's action button opens the menu below the pointer.
    connect(NavBar_History, &cNavBar::Action, this, [this] { Interface_CM_History(true); });
}

void Dlg_Main::NavBar_History_HeadingButton(cNavBar*)
{
    // The heading button leads to panel 0.
    Interface_SelectPanel(0);
}

bool Dlg_Main::LB_History_KeyDown(int key)
{
    // Nothing is removed from the history: the keys that would are taken and do nothing.
    return Interface_FirstSelectedRow(LB_History) != -1 && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
}

bool Dlg_Main::LB_History_ContextualClick()
{
    // Only when the history list is the recorded focus is the click taken; otherwise it returns
    // false and the event reaches the list.
    if (FocusedControl != LB_History)
        return false;
    Interface_SetFocusedControl(LB_History);
    Interface_CM_History(false);
    return true;
}

void Dlg_Main::LB_History_SelectionChanged()
{
    // While select-all holds the lock, the many selection changes refresh nothing.
    if (!isControlLocked)
        RefreshMenus();
}

void Dlg_Main::GSE_Edit_Change()
{
    // Any edit in the settings field marks the window as modified.
    setWindowModified(true);
}

} // namespace quobra
