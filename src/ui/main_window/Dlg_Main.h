#pragma once

#include "model/FTP_DirectoryItem.h"
#include "model/FTP_Server.h"
#include "platform/DesktopWindow.h"
#include "ui/editor/TextFileCodec.h"
#include "ui/main_window/CommandRules.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/main_window/TransferProgressText.h"
#include "util/kyToolbox_Alert.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QDrag;
class QFile;
class QFileInfo;
class QFrame;
class QGroupBox;
class QLabel;
class QImage;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMimeData;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;

namespace quobra {

namespace kyToolbox {
struct ProcessActivity;
struct ProcessInfo;
} // namespace kyToolbox

class cCanvas;
class cListBox;
class cNavBar;
class cNavigationHistory;
class cPathListBox;
class cTransferProgressData;
class Dlg_FindReplace;
class Dlg_Edit;
class Dlg_Info;
class FTP_CommandSocket;
class FTP_DirectoryItemParser;
class FTP_InterfaceHandler;
class ListColumnFit;
class LocalFilesModel;
class LocalListing;
class Menu;
class OnOffSwitch;
class RemoteFilesModel;
class SFTP_InterfaceHandler;
class SyntaxEditor;
class SFTP_Socket;
class ServerListDelegate;
struct TLSFailure;
class ServerListModel;
class Toolbar_Main;

namespace kyToolbox {
struct ProcessActivity;
struct ProcessInfo;
} // namespace kyToolbox

// The main window: one per open connection window, each with its own connections, lists,
// logs and state. One class split by concern over several files: the form and its controls
// (Dlg_Main_Form.cpp), the interface state (Dlg_Main_InterfaceState.cpp), and one file for
// each of sessions, the remote list, the server list, the local pane and the commands.
class Dlg_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Dlg_Main(QWidget* parent = nullptr);
    ~Dlg_Main() override;

    // ---- Sessions and connections

    // Every FTP connection the window opened, in order, each with its own event handler; the
    // window owns both and destroys a connection before its handler. The current connection is
    // FTP_Command[FTPCommandID].
    QList<FTP_CommandSocket*> FTP_Command;
    QList<FTP_InterfaceHandler*> FTP_Handlers;
    // -1 until the window's first browsing connection.
    qint64 FTPCommandID = -1;
    // The accounts of the window's sessions; the current one is FTPServer[FTPServerID].
    QList<FTP_ServerPtr> FTPServer;
    qint64 FTPServerID = 0;
    // The SFTP session's request options; null while the window has no SFTP session.
    std::shared_ptr<SFTP_Socket> SFTPSocket;
    // The window's SFTP event interface, handed to every SFTP request it starts.
    std::shared_ptr<SFTP_InterfaceHandler> SFTP_Handler;
    // 0 FTP, 1 FTPES, 2 FTPS, 3 SFTP.
    qint64 Status_Protocol = 0;
    // 0 browsing, 1 background upload into a server row.
    qint64 Status_ConnectionType = 0;
    qint64 Status_ConnectionID = 0;
    QString ConnectionLogFile;
    qint64 Status_LogMark_Count = 0;
    // The connection-log window, made hidden at set-up; it closes with this window.
    QPointer<QWidget> Dialog_Log;
    bool Status_Window_Log = false;

    // The current connection, or null when the window has none.
    FTP_CommandSocket* CurrentConnection() const;

    // ---- Sessions (Dlg_Main_Sessions.cpp: connect, disconnect, folder changes, raw command,
    // abort and the session log; Dlg_Main_SessionEvents.cpp: the engines' events)

    // Opens the window's connection (type 0 browse, 1 background upload into the selected
    // server row) to the selected account or to the location a connect spec names. Nothing
    // happens when no account is found.
    void Server_Connect(qint64 connectionType, const QString& connectSpec);
    // Closes the session; with ask, a busy window asks first.
    void Server_Disconnect(bool ask);
    // Lists another folder of the session (showStatus: a move, not a refresh).
    void Server_ChangeDirectory(const QString& path, bool showStatus);
    void FTP_Connect(qint64 connectionType, const QString& connectSpec);
    void FTP_Disconnect(bool ask);
    void FTP_ChangeDirectory(const QString& path, bool showStatus);
    void SFTP_Connect(qint64 connectionType, const QString& connectSpec);
    void SFTP_ChangeDirectory(const QString& path, bool showStatus);
    void SFTP_Disconnect(bool ask);
    // Asks for a raw command and sends it on the current connection.
    void FTP_SendCommand();
    // Stops the running task of the current connection; with ask, after a question.
    void FTP_AbortProcess(bool ask);
    // Shows text in the log window and appends it to the connection log file.
    void Interface_UpdateLog(const QString& text, const QString& tag, bool sent);
    // Appends one entry to the connection log file of Status_ConnectionID.
    void Log_Connection(const QString& text, qint64 code);
    // True when source is the window's live browsing connection: only its events drive the
    // window; a superseded or closed one's are logged and change nothing else.
    bool Session_IsBrowsing(const FTP_CommandSocket* source) const;
    // A task of the session is really under way (the window busy and its connection or SFTP
    // request at work): only then does closing the session ask first.
    bool Session_TaskRunning() const;
    // An editor or Get Info window opened from this window's session acts for that session's
    // account only: BindWindow notes the account on show, ActsFor is true while the window's
    // FTP session is to that account again (or still).
    void Session_BindWindow(QWidget* window);
    bool Session_ActsFor(const QWidget* window) const;
    // Alerts raised by engine events waiting to be shown, oldest first; shown in order once the
    // event that raised them has been handled, so the engine reads on while the user reads.
    qsizetype Session_AlertsWaiting() const { return m_QueuedAlerts.size(); }
    // The standard alert about an unknown SSH host key; true accepts (and keeps) the key.
    static bool SFTP_AskHostKey(const QString& host, quint16 port, const QString& keyType,
                                const QString& fingerprint);

    // FTP engine events, each with the connection that raised it.
    void FTP_Handler_CommandSent(FTP_CommandSocket* source, const QString& text, const QString& stage);
    void FTP_Handler_ServerResponse(FTP_CommandSocket* source, const QString& text, const QString& stage);
    void FTP_Handler_DataTransferResponse(FTP_CommandSocket* source, const QString& line);
    void FTP_Handler_ServiceConnected(FTP_CommandSocket* source, const FTP_ServerPtr& account);
    void FTP_Handler_ServiceReady(FTP_CommandSocket* source);
    void FTP_Handler_ServiceDisconnected(FTP_CommandSocket* source, qint64 row);
    void FTP_Handler_CommandError(FTP_CommandSocket* source, qint64 code, const QString& text);
    void FTP_Handler_SocketError(FTP_CommandSocket* source, qint64 code);
    void FTP_Handler_DataTransferError(FTP_CommandSocket* source, qint64 code);
    void FTP_Handler_ServiceLoginError(FTP_CommandSocket* source, const QString& text, const QString& stage,
                                       const QString& initialPath);
    void FTP_Handler_CurrentPathUpdated(FTP_CommandSocket* source, const QString& path);
    void FTP_Handler_HomeDirectoryFound(FTP_CommandSocket* source, const QString& home, const QString& removed,
                                        const QString& start);
    void FTP_Handler_DirectoryListInitiated(FTP_CommandSocket* source);
    void FTP_Handler_DirectoryListItem(FTP_CommandSocket* source, const FTP_DirectoryItemPtr& entry);
    void FTP_Handler_DirectoryListComplete(FTP_CommandSocket* source);
    void FTP_Handler_DirectoryCreationInitiated(FTP_CommandSocket* source, const QString& name);
    void FTP_Handler_DirectoryCreationComplete(FTP_CommandSocket* source, const QString& name);
    void FTP_Handler_DirectoryCreationError(FTP_CommandSocket* source, const QString& name, const QString& text);

    // SFTP engine events (the engine drops those of a superseded request).
    void SFTP_Handler_CommandSent(const QString& text, const QString& stage);
    void SFTP_Handler_ServiceConnected(const QString& name);
    void SFTP_Handler_CurrentPathUpdated(const QString& location);
    void SFTP_Handler_ServiceReady();
    void SFTP_Handler_DirectoryListInitiated();
    void SFTP_Handler_DataTransferResponse(const QString& line);
    void SFTP_Handler_DirectoryListItem(const QString& line);
    void SFTP_Handler_DirectoryListComplete();
    void SFTP_Handler_CommandError(const QString& text);

    // ---- Remote location

    QString CurrentPath;
    QString Status_HomeDirectory;
    QString Status_RemovedFromPath;
    QString Status_ServerDefaultStartPath;
    std::unique_ptr<cNavigationHistory> Status_NavigationHistory;
    bool Status_ShowInvisibleFiles = false;

    // ---- Task state

    bool Status_Idle = true;
    qint64 Status_CurrentProcess = -1;
    qint64 Status_ProcessType = 0;
    bool Status_ApplyToAll = false;
    qint64 Status_TransferType = 0;
    qint64 Transfered = 0;
    qint64 Status_TransferStart = 0;
    qint64 Status_TransferLast = 0;
    bool Status_EditInline = false;

    // ---- Drag and drop

    QList<FTP_DirectoryItemPtr> Status_DraggedItems;
    QStringList Status_Dragged_FolderItems;
    QString Status_Upload_TargetFolder;
    QString Status_Download_TargetFolder;
    bool Status_EnableMenuItems = true;

    // What one drop brought, read while its event runs: the local files of a drag from another
    // application, and the rows of a drag from this window's own lists with the folder they
    // were dropped on.
    struct DroppedItems
    {
        QStringList Files;
        // Local items no path reaches (their names are not UTF-8 text), by name.
        QStringList NamesNotText;
        bool HasFiles = false;
        bool OwnRows = false;
        QList<FTP_DirectoryItemPtr> RemoteRows;
        QStringList LocalRows;
        QString Target;
    };
    // Records a drop on a file list and takes the dragged rows it carried.
    DroppedItems Interface_RecordDrop(const QMimeData* data, QObject* source, const QString& target);
    // Runs what a drop asks for once the drop event, and a drag of this window's own rows, are
    // over: a dialog opened inside a drop paints black under X11, and so does every dialog
    // after it.
    void Interface_AfterDrop(std::function<void()> work);
    // Runs a drag of this window's own rows to its end.
    void Interface_RunOwnDrag(QDrag* drag);

    // ---- Server list and settings page

    qint64 Status_SelectedServerIndex = 0;
    // The account the settings page was filled from; empty while it holds a new account. Save
    // writes to that account whatever row it has moved to.
    QString Status_SelectedServerUniqueID;
    bool Status_LoadingList = false;
    bool gForceSaveList = false;
    qint64 Status_Upload_AbortBtnRow = 0;
    bool Status_Upload_AbortBtnRolledOver = false;
    bool Status_Upload_AbortBtnDepressed = false;
    bool Status_Upload_AbortBtnMouseDown = false;

    // ---- Local pane

    QString Status_CurrentPath_Local;
    QString Status_HomePath_Local;
    std::unique_ptr<cNavigationHistory> NavigationHistory_Local;
    QStringList LocalFileDeletion;

    // ---- Interface state

    qint64 Status_SelectedFilesCount = 0;
    bool Status_SelectionHasAFolder = false;
    bool isControlLocked = false;
    bool Status_FileRenamingCancelled = false;
    qint64 Status_PreviousPanel = 0;
    qint64 Status_CharacterSize = 0;
    bool isOpening = false;
    bool Status_WindowIsClosing = false;
    // True while the connection picture shows a connection.
    bool Status_Plugged = false;

    // ---- Child windows (held by guarded pointers: a closed window reads as none)

    QList<QPointer<Dlg_Info>> Dialog_Info;
    QList<QPointer<Dlg_Edit>> Dialog_Edit;
    bool Status_FindWindowVisible = false;
    QPointer<Dlg_FindReplace> DlgFind;
    // The window's index in App().OpenedDoc.
    qint64 DocumentNumber = 0;

    // ---- Controls

    Menu* MenuBar = nullptr;
    Toolbar_Main* ToolbarMain = nullptr;
    QSplitter* WS_Horizontal = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QStackedWidget* PP_ViewEdit = nullptr;

    // Page 0: the server list.
    cNavBar* NavBar_Servers = nullptr;
    QTreeView* LB_Servers = nullptr;
    // Page 1: the server settings.
    cNavBar* NavBar_Settings = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Separator3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* ED_Name = nullptr;
    QLabel* ST_Host = nullptr;
    QLineEdit* ED_Site = nullptr;
    QLabel* ST_Port = nullptr;
    QLineEdit* ED_Port = nullptr;
    QLabel* ST_Protocol = nullptr;
    QComboBox* PM_Protocol = nullptr;
    QLabel* ST_Security = nullptr;
    QComboBox* PM_Security = nullptr;
    OnOffSwitch* CS_PassiveMode = nullptr;
    OnOffSwitch* CS_StayConnected = nullptr;
    QLabel* Label4 = nullptr;
    QFrame* Separator10 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* PM_Login = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* ED_User = nullptr;
    QLabel* ST_LoginUsing = nullptr;
    QLineEdit* ED_Password = nullptr;
    QPushButton* PB_Password = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Separator2 = nullptr;
    QLabel* StaticText9 = nullptr;
    cPathListBox* LB_Paths = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* ED_BaseURL = nullptr;
    OnOffSwitch* CS_ShowHiddenFiles = nullptr;
    QPushButton* PB_Cancel = nullptr;
    QPushButton* PB_Save = nullptr;
    // Page 2: the remote files.
    cNavBar* NavBar = nullptr;
    cListBox* LB_Files = nullptr;
    QWidget* Separator4 = nullptr;
    // Page 3: the history.
    cNavBar* NavBar_History = nullptr;
    cListBox* LB_History = nullptr;
    QWidget* Separator9 = nullptr;
    // Right page 0: the local files.
    cNavBar* NavBar_Local = nullptr;
    cListBox* LB_Files_Local = nullptr;
    // Right page 1: the inline editor; its editor and picture view are made when first used.
    cCanvas* CV_BackGroundEnd1 = nullptr;
    cCanvas* Canvas1 = nullptr;
    SyntaxEditor* GSE_Edit = nullptr;
    QLabel* IV_Picture = nullptr;
    // The status row.
    cCanvas* CV_ConnectionStatus = nullptr;
    QLabel* ST_Status = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* ST_Items = nullptr;
    QLabel* ST_LocalFiles = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* ST_Items_Local = nullptr;
    // Never seen: kept for what writes to them.
    QFrame* ToolbarSeparator = nullptr;
    QLabel* StaticText5 = nullptr;
    QToolButton* DisclosureTriangle1 = nullptr;

    // The list that last took the focus or had a drag over it.
    QPointer<QWidget> FocusedControl;

    // ---- Form (Dlg_Main_Form.cpp)

    void NavBar_Open(cNavBar* bar);
    void NavBar_Servers_Open(cNavBar* bar);
    void NavBar_Settings_Open(cNavBar* bar);
    void NavBar_History_Open(cNavBar* bar);
    void NavBar_Local_Open(cNavBar* bar);
    void LB_Servers_Opening(QTreeView* list);
    void LB_Files_Opening(cListBox* list);
    void LB_History_Opening(cListBox* list);
    void LB_Files_Local_Opening(cListBox* list);
    void LB_Paths_Opening(cPathListBox* list);
    void PM_Protocol_Opening(QComboBox* popup);
    void PM_Security_Opening(QComboBox* popup);
    void PM_Login_Opening(QComboBox* popup);
    void CV_ConnectionStatus_Opening(cCanvas* canvas);
    void WS_Horizontal_SplitterMoved(QSplitter* splitter, int position, int index);
    bool Canvas1_MouseDown(cCanvas* canvas, int x, int y);
    void Canvas1_MouseUp(cCanvas* canvas, int x, int y);
    void CV_BackGroundEnd1_Paint(cCanvas* canvas, QPainter& painter);
    void ToolbarMain_Opening(Toolbar_Main* toolbar);
    void ToolbarMain_MenuItemSelected(Toolbar_Main* toolbar, QAction* item, QAction* menuItem);
    bool _EditCopy_Action();

    // The splitter's left edge, as the layout numbers count it.
    int Splitter_Left() const;
    void Splitter_SetLeft(int left);

    // ---- Interface state (Dlg_Main_InterfaceState.cpp)

    void Event_Opening();
    void Event_Activated();
    void Event_Deactivated();
    void Event_Closing();
    void Event_MenuBarSelected();
    void Event_Resizing();
    void Event_Resized();
    void Event_Moved();
    // True keeps the window open.
    bool Event_CancelClosing(bool appQuitting);

    void Interface_Init();
    void Interface_Resize();
    void Interface_SaveState();
    void Interface_RestoreState();
    void Interface_DrawBackground(QPainter& painter, int width, int height);
    void Interface_SelectPanel(qint64 panelIndex);
    void Interface_ShowProgressBar(bool showBar);
    // A task of the connection source (the current connection when null) started or ended. A
    // connection other than the current one (a background upload) changes only its own state.
    void Interface_ProcessInitiated(bool abortAllowed, qint64 processCode, FTP_CommandSocket* source = nullptr);
    void Interface_ProcessComplete(const QString& shownText, bool asError, FTP_CommandSocket* source = nullptr);
    void Interface_UpdateStatus(const QString& shownText, bool asError);
    void Interface_UpdatePlugStatus(bool isPlugged);
    void Interface_PlayTaskCompleteSound();
    void Interface_SetFocusedControl(QWidget* control);
    void Interface_AnalyseFileSelection(QAbstractItemView* list);
    void Interface_EnableMenuItems();
    // Applies the application's list font and size to the four lists.
    void Interface_SetListsFontAndSize();
    // Finishes a close that waited for an editor (its Don't Save, or its saved upload): the
    // close is tried again once the current event is over, when the window is still closing
    // and none of its editors is closing itself (the last one to close calls this again).
    void Interface_ResumeClose();
    // True while the window shows a dark palette.
    bool Interface_IsDark() const;
    // The status line's whole text, before any shortening.
    QString StatusText() const { return m_StatusText; }

    // ---- Server list (Dlg_Main_Servers.cpp)

    // Shows the application's account list (read from the Accounts file on first use) in
    // LB_Servers, sorted by the list's sort column; reading saves nothing.
    void Server_LoadList();
    void Server_SaveList();
    // True while a server row shows a background upload.
    bool Server_UploadInProgress() const;

    // The rows of LB_Servers and their painting.
    ServerListModel* Server_Model() const { return m_ServerModel; }
    ServerListDelegate* Server_Delegate() const { return m_ServerDelegate; }
    // The selected row of LB_Servers, or -1.
    qint64 Server_SelectedRow() const;

    // Adds a new account to the list (saved at once) and selects its row; null when it cannot
    // be stored.
    FTP_ServerPtr Server_AddToList(const FTP_ServerPtr& account);
    // Puts an edited record in the place of the account with its UniqueID (saved at once) and
    // selects the row; false when that account is gone.
    bool Server_Update(const FTP_ServerPtr& account);
    // Asks for a new account's name, then shows the emptied settings page with that name.
    void Server_New();
    // Fills the settings page from a row's account and shows it; beeps for no account.
    void Server_Edit(qint64 row);
    // Removes a row's account after the user confirmed.
    void Server_Delete(qint64 row);
    // Appends a copy of a row's account under a free name and selects it.
    void Server_Duplicate(qint64 row);
    // Starts typing a new name into a row.
    void Server_Rename(qint64 row);
    // Fills the settings page from an account.
    void Server_Populate(const FTP_ServerPtr& account);
    // Appends the initial-path pop-up's entries for a row's account to menu.
    void Server_ShowPathList(qint64 row, QMenu* menu);

    // The settings page.
    void PM_Protocol_SelectionChanged(QComboBox* popup);
    void PM_Security_SelectionChanged(QComboBox* popup);
    void PM_Login_SelectionChanged(QComboBox* popup);
    void PB_Save_Pressed(QPushButton* button);
    void PB_Cancel_Pressed(QPushButton* button);
    void PB_Password_Pressed(QPushButton* button);
    // Empties the page for a new account.
    void Interface_ResetSettingsPanel();

    // LB_Paths, the favourite folders: a remove button before each folder, an add row last.
    void Interface_PathList_AddRow(qint64 row, const QString& path);
    void Interface_PathList_RemoveRow(qint64 row);
    void Interface_PathList_ListButtonAction(qint64 row, qint64 x, qint64 y);
    void Interface_PathList_UpdateListButton(qint64 row, qint64 x, qint64 y);
    // The folders as the account stores them: trimmed, empty ones dropped, sorted, TAB-joined.
    QString Interface_PathList_Serialize();

    // LB_Servers' events; the Boolean ones answer whether they took the event.
    void LB_Servers_SelectionChanged();
    void LB_Servers_DoublePressed(Qt::KeyboardModifiers modifiers);
    bool LB_Servers_KeyDown(QKeyEvent* event);
    bool LB_Servers_MouseDown(QMouseEvent* event);
    void LB_Servers_MouseMove(QMouseEvent* event);
    void LB_Servers_MouseUp(QMouseEvent* event);
    // A press in a cell: the initial-path pop-up of its arrow; x and y in the cell.
    bool LB_Servers_CellPressed(qint64 row, qint64 column, int x, int y);
    void NavBar_Servers_HeadingButton(cNavBar* bar);
    void NavBar_Servers_ActionMenu(cNavBar* bar);
    void NavBar_Settings_HeadingButton(cNavBar* bar);
    void NavBar_Settings_ActionMenu(cNavBar* bar);

    // ---- Sessions (Dlg_Main_Sessions.cpp)

    // The account the window acts on: on the server list and the remote page the selected
    // row's account (null when no row is selected); on the settings page a new record built
    // from its controls; none on any other page.
    FTP_ServerPtr FTP_GetServer();

    // ---- Remote list and navigation (Dlg_Main_RemoteList.cpp)

    // LB_Files' rows: one per shown FTP_DirectoryItem.
    RemoteFilesModel* RemoteFiles = nullptr;
    // Adds the entry's row to the remote list (unless it is hidden). The rows of a listing are
    // inserted together, once the listing ends or the list is read.
    void AddItemToList(const FTP_DirectoryItemPtr& entry);
    // The count of the remote list in ST_Items.
    void Interface_UpdateItemCount();
    void File_Rename(const QString& oldName, const QString& newName, qint64 rowIndex, const DesktopWindow& caller);
    // The entry of a row of LB_Files; null for none.
    FTP_DirectoryItemPtr File_ItemAt(int row) const;
    // The first selected row of LB_Files; -1 for none.
    int LB_Files_SelectedRowIndex() const;
    // The first selected row of a list; -1 for none.
    static int Interface_FirstSelectedRow(const QAbstractItemView* list);

    void LB_Files_DoublePressed(cListBox* list);
    // True when the key was handled.
    bool LB_Files_KeyDown(cListBox* list, int key);
    // The end of an in-place rename of row's Name cell, committed with text.
    void LB_Files_CellFocusLost(cListBox* list, int row, const QString& text);
    void LB_Files_SelectionChanged(cListBox* list);
    bool LB_Files_MenuHandler_Copy(cListBox* list);
    // A contextual click on the list; true when it opened the context menu.
    bool LB_Files_ContextualClick(cListBox* list);
    void LB_Files_MouseMove(cListBox* list);

    void NavBar_Action(cNavBar* bar, qint64 index, const QString& label, const QString& path, bool fromClick);
    void NavBar_Home(cNavBar* bar);
    void NavBar_Back(cNavBar* bar);
    void NavBar_Forward(cNavBar* bar);
    void NavBar_ActionMenu(cNavBar* bar);
    void NavBar_HeadingButton(cNavBar* bar);

    // The remote navigation bar, history and saved folders.
    void Interface_UpdateNavBar(const QString& path);
    void Interface_UpdatePathSelector(const QString& path);
    void Interface_UpdateNavigationHistory(const QString& path);
    void Navigation_back();
    void Navigation_forward();
    void Navigation_AddToFavorites();

    // Remote file commands. Delete (after the user's OK), Open in Browser and Copy URL are the
    // remote file operations' (below); the others are built by the later parts of the window.
    void File_Delete(bool showStatus);
    // Opens the selected remote files from the temporary mirror (Dlg_Main_TransferCommands.cpp).
    void File_Edit(bool inlineEditor);
    void File_OpenInBrowser();
    void File_CopyURL();
    void Interface_CM_Files(bool fromBar);
    void Interface_CM_Favorites(bool fromBar);

    // ---- Remote file operations (Dlg_Main_FileOperations.cpp: delete, rename, attributes, Get
    // Info, duplicate, move, folder size and web addresses; Dlg_Main_FileEvents.cpp: the engine's
    // rename, folder-size, attribute-batch and deletion events; Dlg_Main_RemoteDrag.cpp: the
    // remote list's drag and drop)

    // The process activity held while a deletion, an attribute batch or the browsing connection's
    // transfer batch runs.
    std::shared_ptr<kyToolbox::ProcessActivity> gProcess_Activity;
    std::shared_ptr<kyToolbox::ProcessInfo> gProcess_Info;

    // Renames item (oldName to newName) in folder, "" for the current folder; caller is the Get
    // Info window that asked, or none. The answer finds the item's row again by the item,
    // wherever it went.
    void File_RenameItem(const FTP_DirectoryItemPtr& item, const QString& oldName, const QString& newName,
                         const DesktopWindow& caller, const QString& folder = QString());
    // Attribute changes of the Get Info window: one item joins the running batch; path "" is the
    // current folder. ownerAndGroup is "owner;group".
    void File_SetPermissions(const QString& name, bool isFolder, const QString& permissions, bool applyToContents,
                             const QString& path);
    void File_SetOwnerAndGroup(const QString& name, bool isFolder, const QString& ownerAndGroup, bool applyToContents,
                               const QString& path);
    // Opens one more Get Info window on the remote selection.
    void File_GetInfo();
    // A copy of each selected entry beside it under a free name.
    void File_Duplicate();
    // Moves the selected entries into destination; "" asks for it with the move dialog.
    void File_Move(const QString& destination);
    // Asks whether to move or copy the dragged entries (Status_DraggedItems) into targetPath.
    void File_MoveDraggedItems(const QString& targetPath);
    // The web address of a row's entry, and those of the selected rows one per line.
    QString File_GetURL(qint64 row);
    QString File_GetURLs();
    // Calculate Size: the size of the first selected row's folder, shown in its Size cell.
    void File_CalculateSize();
    // Asks the current connection for the size of item (a folder's whole tree); caller gets the
    // answer, and with showInList it is also shown in the item's row while that is listed.
    bool File_FolderSize(const FTP_DirectoryItemPtr& item, const DesktopWindow& caller, bool showInList);
    // One answer for all of items, each looked for in its own folder: the trees of the folders,
    // the listed sizes of files and links. False (after a beep in an SFTP session) when nothing
    // was asked.
    bool File_FolderSize(const QList<FTP_DirectoryItemPtr>& items, const DesktopWindow& caller, bool showInList);

    // Drag and drop of the remote list. A drag of rows fills Status_DraggedItems and the drag's
    // picture (mouseInWindow: the pointer in the window's coordinates); a drag over the list
    // marks the folder row under (x, y) of the viewport; source is the widget a drop came from
    // (null from other applications).
    bool LB_Files_DragRow(cListBox* list, QDrag* drag, const QPoint& mouseInWindow);
    bool LB_Files_DragOver(cListBox* list, int x, int y);
    void LB_Files_DropObject(cListBox* list, const QMimeData* data, QObject* source);
    // The uploads, moves and copies a drop on the remote list asks for.
    void File_DropItems(const DroppedItems& drop);

    // The FTP engine's rename, folder-size, attribute-batch and deletion events.
    void FTP_Handler_FileRenamingInitiated(FTP_CommandSocket* source, const QString& oldName, const QString& newName,
                                           qint64 row, const DesktopWindow& caller);
    void FTP_Handler_FileRenamingComplete(FTP_CommandSocket* source, const QString& oldName, const QString& newName,
                                          qint64 row, const DesktopWindow& caller);
    bool FTP_Handler_FileRenamingOverwrite(FTP_CommandSocket* source, const QString& oldName, const QString& newName,
                                           qint64 row, const DesktopWindow& caller);
    void FTP_Handler_FileRenamingCancelled(FTP_CommandSocket* source, const QString& oldName, const QString& newName,
                                           qint64 row, const DesktopWindow& caller);
    void FTP_Handler_FileRenamingError(FTP_CommandSocket* source, const QString& name, const QString& message,
                                       const DesktopWindow& caller);
    void FTP_Handler_FolderSizeInitiated(FTP_CommandSocket* source);
    void FTP_Handler_FolderSizeComplete(FTP_CommandSocket* source, qint64 total, const DesktopWindow& caller,
                                        qint64 index);
    void FTP_Handler_FolderSizeCancelled(FTP_CommandSocket* source, const DesktopWindow& caller);
    void FTP_Handler_FolderSizeError(FTP_CommandSocket* source, const DesktopWindow& caller, qint64 index);
    void FTP_Handler_BatchProcessInitiated(FTP_CommandSocket* source, const QString& process);
    void FTP_Handler_FileBatchProcessComplete(FTP_CommandSocket* source, const QString& process, const QString& name,
                                              bool isFolder, const QString& path, bool ok);
    void FTP_Handler_BatchProcessComplete(FTP_CommandSocket* source);
    void FTP_Handler_BatchProcessCancelled(FTP_CommandSocket* source);
    void FTP_Handler_DeletionProcessInitiated(FTP_CommandSocket* source);
    void FTP_Handler_DeletionProcessComplete(FTP_CommandSocket* source);
    void FTP_Handler_DeletionProcessCancelled(FTP_CommandSocket* source);
    void FTP_Handler_FileDeletionError(FTP_CommandSocket* source, const QString& name, const QString& message);

    // ---- Commands (Dlg_Main_Commands.cpp)

    void ToolbarMain_Pressed(Toolbar_Main* toolbar, QAction* item);
    // The server list's context menu and the settings page's action menu; true pops them up
    // below the pointer (from a navigation bar), false at it. The remote list's context menu and
    // the favourites menu (Interface_CM_Files, Interface_CM_Favorites) are built here too.
    void Interface_CM_Servers(bool fromBar);
    void Interface_CM_Server(bool fromBar);
    // The history list's menu: it offers nothing.
    void Interface_CM_History(bool fromBar);
    // The connection-log window (made again when it is gone) and the support window, shown.
    void Interface_ShowLog();
    void Interface_ShowSupport();

    // The menu bar's items bound by name to the handlers below, once, as the window is made.
    void Commands_AddMenuHandlers();
    // Menu handlers: true when the command is handled (Copy and Select None leave it to others).
    bool _FileClose_Action();
    bool _EditSelectAllMenu_Action();
    bool _EditSelectNoneMenu_Action();
    bool _ServerNewMenu_Action();
    bool _ServerSettingsMenu_Action();
    bool _ServerDeleteMenu_Action();
    bool _ServerDuplicateMenu_Action();
    bool _ServerRenameMenu_Action();
    bool _ServerConnectMenu_Action();
    bool _ServerConnectionLogMenu_Action();
    bool _ServerShowInvisibleFiles_Action();
    bool _ServerSendFTPCommandMenu_Action();
    bool _TransferUploadMenu_Action();
    bool _TransferDownloadMenu_Action();
    bool _TransferModeAutomaticMenu_Action();
    bool _TransferModeTextMenu_Action();
    bool _TransferModeBinaryMenu_Action();
    bool _TransferAbortMenu_Action();
    bool _ItemGetInfoMenu_Action();
    bool _ItemEditMenu_Action();
    bool _DirectoryRefreshMenu_Action();
    bool _DirectoryHomeDirectoryMenu_Action();
    bool _DirectoryBackMenu_Action();
    bool _DirectoryForwardMenu_Action();
    bool _DirectoryAddToFavoritesMenu_Action();
    bool _ItemDuplicateMenu_Action();
    bool _DirectoryNewMenu_Action();
    bool _ItemNewMenu_Action();
    bool _ItemRenameMenu_Action();
    bool _ItemDeleteMenu_Action();
    bool _DirectoryCalculateSizeMenu_Action();

    // What the commands act on: the focused list as the commands name it, the selected rows of
    // the three lists, and the target of the Directory and Item menus.
    CommandRules::Focus Commands_Focus() const;
    CommandRules::Selection Commands_Selection() const;
    CommandRules::Target Commands_MenuTarget() const;
    // Runs remote or local by the menu target; with needsRow only while that list has a selected
    // row. True: the command is handled.
    bool Commands_OnTarget(bool needsRow, const std::function<void()>& remote, const std::function<void()>& local);
    // A beep and true in an SFTP session: its FTP-only commands are refused.
    bool Commands_RefuseInSFTP();
    // The shared list's record of the session's account (by its UniqueID); the session's own
    // record when the list has none; null without a session.
    FTP_ServerPtr Commands_SessionRecord() const;
    // The commands the menus and buttons share; announce shows "Downloading..." first.
    void Commands_Upload();
    void Commands_Download(bool announce);
    void Commands_SetShowInvisibleFiles(bool show);
    // Asks for a name and creates the remote folder or file; the context menu's names have every
    // "/" as a blank.
    void Commands_NewRemoteItem(bool folder, bool fromContextMenu);
    // The size of an entry's folder, written into its row; the rename of its name cell.
    void Commands_CalculateRemoteSize(const FTP_DirectoryItemPtr& item);
    void Commands_RenameRemoteRow(const FTP_DirectoryItemPtr& item);
    // True while a choice in the menu has just turned the show-invisible mark itself.
    bool Status_InvisibleMarkTurned = false;

    // The history page: its list's rows, painting and events, its bar's buttons.
    void History_SetUp(cListBox* list);
    void NavBar_History_HeadingButton(cNavBar* bar);
    // True when the key was taken.
    bool LB_History_KeyDown(int key);
    // A contextual click on the list; true when it was taken.
    bool LB_History_ContextualClick();
    void LB_History_SelectionChanged();
    // The inline editor's text changed: the window holds unsaved changes.
    void GSE_Edit_Change();

    // ---- The inline editor page (Dlg_Main_InlineEditor.cpp)

    // The file shown on the page, its kind (0 text, 1 picture) and the encoding it was read in.
    QString ItemFile;
    qint64 ItemType = 0;
    TextEncoding ItemEncoding;
    // Shows the page with its loading indicator while the file comes down.
    void File_Edit_Inline_Init();
    // Shows a downloaded file on the page: a text in the editor (read as the editor windows read
    // it), a picture in the picture view. The loading indicator ends hidden in every case.
    void File_Edit_Inline_Open(const QString& file);
    // The inline editor's mode from the file's name (".htaccess" is plain text here) and its
    // theme from the preferences; its font size stays as made.
    void Interface_SetTextEditorMode(const QString& file);
    void Interface_SetTextEditorTheme();

    // ---- Local pane (Dlg_Main_LocalPane.cpp)

    // The rows of LB_Files_Local, and the listing that is reading a folder for it (none when idle).
    LocalFilesModel* LB_Files_Local_Model = nullptr;
    QPointer<LocalListing> Local_Listing;
    // The folder the rows come from (the clean path of the last listing that completed).
    QString Local_ListedFolder;

    // Set-up of the list, its model, painting, events and the navigation bar's signals; run by
    // LB_Files_Local_Opening.
    void Local_SetUpList(cListBox* list);

    // Whether a local action of this kind (1 navigation, 2 action menu, 5 drop, 6 double-click)
    // may run now.
    bool Interface_AllowActionFromLocalListControls(qint64 kind);
    void NavBar_Local_Action(cNavBar* bar, qint64 index, const QString& label, const QString& path,
                             const QVariant& tag, bool fromClick);
    void NavBar_Local_Back(cNavBar* bar);
    void NavBar_Local_Forward(cNavBar* bar);
    void NavBar_Local_Home(cNavBar* bar);
    void NavBar_Local_HomeMenu(cNavBar* bar);
    void NavBar_Local_HeadingButton(cNavBar* bar);
    void NavBar_Local_ActionMenu(cNavBar* bar);

    // Navigation: every change of the shown folder goes through Local_Directory_Change. False
    // when the path names nothing at all (the pane then stays as it was).
    bool Local_Directory_Change(const QString& path, cListBox* list, cNavBar* bar, cNavigationHistory* history);
    void Local_UpdateNavBar(cNavBar* bar, const QString& path);
    void Local_UpdateNavigationHistory(const QString& path, cNavBar* bar, cNavigationHistory* history);
    void Local_Navigation_back(cNavigationHistory* history, cListBox* list, cNavBar* bar);
    void Local_Navigation_forward(cNavigationHistory* history, cListBox* list, cNavBar* bar);
    // The first folder of a new window: the stored one, else home.
    bool Local_Directory_Restore();
    void Local_Directory_SetHomeFolderBookMark(const QByteArray& bookmark);

    // Listing: the rows of a folder replace the list's in one block once it is read.
    void Local_Directory_Load(const QString& path, cListBox* list);
    // True while a folder is still being read.
    bool Local_ListingInProgress() const;
    void Local_UpdateItemCount();
    void Local_File_Refresh(cListBox* list);
    // Lists the folder again; the rows selected before (by their exact items) are selected again.
    void Local_File_RefreshKeepingSelection(cListBox* list);
    // The picture of an item at size x size pixels; blank for none.
    QImage Local_File_GetIcon(const QFileInfo& item, int size);
    // The items of the selected rows, in row order.
    QList<QFileInfo> Local_SelectedItems(cListBox* list) const;
    // A name that is not UTF-8 text shows U+FFFD, and no path made of it reaches its item (it may
    // reach another one): an operation on such rows (the selected ones, or only row when given) is
    // refused with one alert that names them, and the answer is true. Only a rename reaches them,
    // by their bytes.
    bool Local_RefuseNamesNotText(cListBox* list, int row = -1);

    // The list's events.
    void LB_Files_Local_SelectionChanged();
    bool LB_Files_Local_MenuHandler_Copy();
    void LB_Files_Local_DoublePressed();
    // key: a Qt::Key; true when the key was used.
    bool LB_Files_Local_KeyDown(int key);
    // A context click: the list takes the focus and shows its menu at the pointer.
    bool LB_Files_Local_MouseDown(cListBox* list, const QPoint& globalPos);
    // A committed edit of a Name cell.
    void LB_Files_Local_NameEdited(int row, const QString& text);
    // realName: the item's own name bytes when its name is not UTF-8 text (item then names no
    // such item).
    void Local_File_Rename(cListBox* list, const QString& item, const QString& newName, const QString& oldName,
                           const QByteArray& realName = QByteArray());
    void Local_File_Edit(cListBox* list);

    // Drag and drop. A drag of local rows fills Status_Dragged_FolderItems and the drag's picture;
    // mouseInWindow is the pointer in the window's coordinates.
    bool LB_Files_Local_DragRow(cListBox* list, QDrag* drag, const QPoint& mouseInWindow);
    // The drop target under (x, y) of the list's viewport; always false.
    bool LB_Files_Local_DragOver(cListBox* list, int x, int y);
    // A drop on the list; source is the widget the drag came from (null from other applications).
    void LB_Files_Local_DropObject(cListBox* list, const QMimeData* data, QObject* source);
    // The downloads, moves and copies a drop on the local list asks for.
    void Local_DropItems(const DroppedItems& drop);
    void Local_File_MoveDraggedItems(const QString& target);
    // Downloads Status_DraggedItems into folder (Dlg_Main_TransferCommands.cpp).
    void File_DownloadDraggedItems(const QString& folder);

    // Menus: the local context menu, the places menu and the home button's menu.
    void Interface_CM_Files_Local(bool belowMouse);
    void Interface_CM_Favorites_Local(bool belowMouse);
    void Interface_CM_Home_Local(bool belowMouse);
    // The upload command: the local list's selection, or a file chosen in a dialog, by the focused
    // list and the page shown (Dlg_Main_TransferCommands.cpp).
    void File_Upload();

    // Folder size and move.
    qint64 Local_File_DirectorySize(const QString& item);
    void Local_File_DisplayFolderSize(cListBox* list, qint64 count);
    void Local_File_Move(cListBox* list);

    // File operations.
    void Local_File_Delete(cListBox* list);
    void Local_File_NewFolder(cListBox* list);
    void Local_File_NewFile(cListBox* list);
    void Local_File_Duplicate(cListBox* list);
    void Local_Navigation_AddToFavorites(cListBox* list);

    // ---- Transfers (Dlg_Main_Transfers.cpp: the engine's upload, download and open events and the
    // progress they show; Dlg_Main_TransferCommands.cpp: the download, open and upload commands and
    // background uploads into server rows)

    // The engine's transfer events, each with the connection that raised it. The browsing
    // connection drives the status row; a background upload only its server row.
    void FTP_Handler_DataTransferProgress(FTP_CommandSocket* source, const QString& name, qint64 bytes, qint64 size,
                                          const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount);
    void FTP_Handler_UploadProcessInitiated(FTP_CommandSocket* source);
    void FTP_Handler_FileUploadInitiated(FTP_CommandSocket* source, const QFileInfo& file, qint64 row);
    qint64 FTP_Handler_FileUploadOverwrite(FTP_CommandSocket* source, const QFileInfo& file);
    void FTP_Handler_FileUploadAccepted(FTP_CommandSocket* source, const QFileInfo& file);
    void FTP_Handler_FileUploadCancelled(FTP_CommandSocket* source, const QFileInfo& file, const QString& folder);
    void FTP_Handler_FileUploadComplete(FTP_CommandSocket* source, const QFileInfo& file, const QString& folder, bool ok,
                                        const QString& message, const DesktopWindow& editWindow);
    void FTP_Handler_UploadProcessComplete(FTP_CommandSocket* source, bool ok);
    void FTP_Handler_UploadProcessCancelled(FTP_CommandSocket* source);
    QString FTP_Handler_TransferType(FTP_CommandSocket* source);
    void FTP_Handler_DownloadProcessInitiated(FTP_CommandSocket* source);
    void FTP_Handler_FileDownloadInitiated(FTP_CommandSocket* source, const QString& name, qint64 size);
    qint64 FTP_Handler_FileDownloadOverwrite(FTP_CommandSocket* source, const QFileInfo& file);
    void FTP_Handler_FileDownloadAccepted(FTP_CommandSocket* source, const QString& name);
    void FTP_Handler_FileDownloadSkipped(FTP_CommandSocket* source, const QString& name);
    void FTP_Handler_FileDownloadComplete(FTP_CommandSocket* source, const QString& name, const QString& folder,
                                          const QFileInfo& file, bool ok);
    void FTP_Handler_DownloadProcessComplete(FTP_CommandSocket* source, bool ok);
    void FTP_Handler_DownloadProcessCancelled(FTP_CommandSocket* source);
    // Shows a file opened from the server: a text or a picture in an editor window (answered),
    // anything else through the desktop (null).
    DesktopWindow FTP_Handler_FileOpen(FTP_CommandSocket* source, const QString& name, const QString& folder,
                                       const QFileInfo& file);

    // Downloads the selected remote rows into folder (asked for when empty), or with open into
    // the temporary mirror, each file then opened (an editor already showing it comes forward).
    void File_Download(const QString& folder, bool open, bool inlineEditor);
    // Downloads the first selected remote row under a name chosen in a save dialog.
    void File_DownloadAs();
    // Uploads the local list's selection: into the current remote folder, or on the server list
    // in the background to the selected account.
    void File_UploadSelected();
    // Uploads one file chosen in a dialog into the current remote folder.
    void File_SelectAndUpload();
    // Uploads one file chosen in a dialog in the background to the selected server row's account.
    void File_SelectUploadAndQuit();
    // An editor's save: its local copy goes up into its remote folder, replacing the server's
    // copy without asking, on the current connection while that is still to the file's own
    // account. False when it was not sent.
    bool File_UploadEditedFile(Dlg_Edit* editor);
    // True while the window runs a task or its connection is still at work on one (a reply owed
    // to a task's command, a data connection); a keep-alive awaiting its reply is no task.
    bool Transfer_ConnectionBusy() const;

    // Local files dragged over and dropped on LB_Servers (x, y and at in its viewport).
    void LB_Servers_DragOver(int x, int y);
    // Whether files dropped at (x, y) would go anywhere or be told why not: a row whose account
    // has a start folder below "/" (or that refuses out loud: SFTP, an upload running). Elsewhere
    // the pointer shows that they cannot be dropped.
    bool LB_Servers_TakesDrop(int x, int y) const;
    void LB_Servers_DropObject(const QMimeData* data, const QPoint& at);
    // Uploads exactly items in the background into the account's start folder, over a connection
    // of its own drawn in the account's row. Refused with an alert for an SFTP account and with a
    // beep while the row already uploads; with requireFolder nothing starts for an account
    // without a start folder. True when it started.
    bool Server_UploadInBackground(const FTP_ServerPtr& account, const QStringList& items, bool requireFolder);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form: the controls, created in order and bound to the window's handlers.
    void CreateControls();
    QWidget* CreateServerListPage();
    QWidget* CreateSettingsPage();
    QWidget* CreateRemoteFilesPage();
    QWidget* CreateHistoryPage();
    QWidget* CreateLocalFilesPage();
    QWidget* CreateInlineEditorPage();
    // The inline page's editor and picture view, made the first time; shows the one asked for.
    void Inline_Show(bool picture);
    QWidget* m_InlinePictureView = nullptr;
    QWidget* CreateLeftStatusRow();
    QWidget* CreateRightStatusRow();
    void AddMenuHandlers();
    void ApplyFormColours();
    void BindListEvents(QAbstractItemView* list);
    // Gives a list its rows in place of the form's placeholder model, which goes.
    static void SetListRows(QAbstractItemView* list, QAbstractItemModel* rows);
    // The hidden connection-log window of a new window.
    QWidget* Interface_CreateLogWindow();

    // Sessions: the engines' events bound to this window, one FTP handler per connection.
    void FTP_Handler_Bind(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection);
    void SFTP_Handler_Bind();
    // The account of the window's session; null when there is none.
    FTP_ServerPtr Session_Account() const;
    // The account a connect spec names (its row becomes the selected one), or without a spec
    // the selected account; null when there is none.
    FTP_ServerPtr Session_FindAccount(const QString& connectSpec);
    // Ends the window's session for a new one: a live FTP connection is closed, a running SFTP
    // request superseded.
    void Session_Supersede();
    // Closes the current FTP connection politely and keeps its later events from the window.
    void Session_RetireConnection();
    void Session_StampLastConnection(const FTP_ServerPtr& account);
    // The end of a session on screen: the account stamped, the remote list, history, buttons and
    // busy state reset, and the page shown before the remote files.
    void Session_EndOnScreen();
    // The start and end of a listing, for FTP and SFTP alike.
    void Session_ListingStarted();
    void Session_ListingComplete();
    // A listing failed, of the FTP connection source or (source null) of the SFTP session: none
    // of its rows stays on show, and the status row says that it failed. The pane goes back to
    // the folder it showed whole before (listed again), when there is one other than the folder
    // that failed and the FTP connection is still there. endFollows: the engine still reports
    // the listing's end, which is then no completion.
    void Session_ListingFailed(FTP_CommandSocket* source, bool endFollows);
    // The path bar names a folder whose listing the pane does not show whole: its "PWD" came and
    // its rows did not (those on show, if any, are another folder's), or its listing failed.
    bool Session_RowsBehindPath() const;
    // A session's end or start: no listing of it runs, failed or is shown.
    void Session_ForgetListings();
    // The engine handlers' error alert: a beep, then the standard alert with one OK button,
    // shown once the running event has been handled (Session_QueueAlert).
    void Session_Alert(int icon, const QString& message, const QString& explanation);
    kyToolbox::AlertRequest Session_ErrorAlert(int icon, const QString& message, const QString& explanation);
    // then, when given, runs with the alert's answer once it has been closed.
    void Session_QueueAlert(const kyToolbox::AlertRequest& request, std::function<void(int answer)> then = {});
    // Adds failures (name, why) to one alert being put together: the first failure of the alert
    // gives its message (firstText, "%1" its name) and its why the first line; the others follow
    // under othersText ("%1" their number), one a line, each with its own why.
    static void Session_AddFailures(QString* message, QStringList* lines, const QList<std::pair<QString, QString>>& failures,
                                    const QString& firstText, const QString& othersText);
    void Session_ShowQueuedAlerts();
    // The alert of a connection that could not be made. A certificate that changed since it was
    // trusted can be trusted in its place, as a second step the user asks for; a browsing
    // session then connects the account again.
    void Session_ConnectionRefused(qint64 code, const TLSFailure& failure, const FTP_ServerPtr& account, bool browsing);
    // Asks (Cancel by default) whether to trust the certificate the server now offers in place of
    // the pinned one, and does; true when the account may be connected again.
    bool Session_TrustNewCertificate(const TLSFailure& failure);
    // Connects the account's row again, when the window is still at the server list with no session.
    void Session_ConnectAgain(const FTP_ServerPtr& account);
    // The connection source ended without this window closing it: the server closed it, the
    // network failed or the server stopped answering. The task it ran ends once, the session is
    // closed as its protocol wants (the next command connects again), and one alert with the
    // system's reason says that the connection to the account was lost, naming the task that was
    // under way, if any.
    void Session_ConnectionLost(FTP_CommandSocket* source);
    // What the window's task was doing when its connection was lost.
    RemoteSession::LostTask Session_LostTask() const;
    // The explanation of that alert: the system's reason, then what the lost batch had already
    // failed for or passed over, named as its own end would have named them (it never comes).
    QString Session_LostExplanation(FTP_CommandSocket* source);
    void Session_SortServerList();

    // Remote file operations: the engine's events bound, the remote list's drags and drops set
    // up, the selected rows and entries, and the requests that name a row.
    void FTP_Handler_BindFileEvents(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection);
    void RemoteList_SetUpDragAndDrop(cListBox* list);
    QList<int> File_SelectedRows() const;
    QList<FTP_DirectoryItemPtr> File_SelectedItems() const;
    // A request about item carries this number through the engine in place of a row: its answer
    // finds the item (and so its row, while it is listed) again. -1 for none.
    qint64 File_RowRequest(const FTP_DirectoryItemPtr& item);
    FTP_DirectoryItemPtr File_RequestItem(qint64 request) const;
    void File_RequestAnswered(qint64 request);
    // The current connection for a remote file command; null (with a beep in an SFTP session)
    // when there is none to use.
    FTP_CommandSocket* File_Connection();
    QMap<qint64, FTP_DirectoryItemPtr> m_RowRequests;
    qint64 m_NextRowRequest = 0;

    // Remote list: the model and its events, rows waiting for the end of their listing.
    void RemoteList_SetUp(cListBox* list);
    void RemoteList_Flush();
    void RemoteList_Clear();
    // A beep for a command that cannot run now (busy, or not in an SFTP session).
    bool RemoteList_Refuse(bool refused);

    // The log sink: with listingLine, the file entry may wait in the block of listing lines.
    void Log_Entry(const QString& text, bool listingLine);
    void Log_ListingLine(const QString& line);
    // text: UTF-8.
    void Log_Write(QByteArrayView text, qint64 code, bool listingLine);
    // Hands the waiting block of listing lines to the file's writer; with wait, returns once
    // every entry so far is in its file.
    void Log_Flush(bool wait = false);
    static constexpr qsizetype kLogBlockBytes = 64 * 1024;
    QByteArray m_LogBuffer;
    // The entry being logged, as UTF-8 with LF line ends.
    QByteArray m_LogLine;
    QString m_LogBufferPath;
    bool m_LogFlushQueued = false;
    // The stamp and file name of the latest entry's second.
    Date m_LogStampTime;
    qint64 m_LogStampCode = 0;
    qint64 m_LogStampConnection = -1;
    QString m_LogStampFolder;
    QByteArray m_LogStamp; // UTF-8
    QString m_LogStampPath;

    // Connections whose session ended or was replaced: their events are only logged.
    QSet<const FTP_CommandSocket*> m_RetiredConnections;
    // Connections whose end has been handled, until they connect again; and those that have
    // logged in since they connected (a failure then is a lost connection, not an unreachable
    // server).
    QSet<const FTP_CommandSocket*> m_EndedConnections;
    QSet<const FTP_CommandSocket*> m_LoggedInConnections;
    // Engine-event alerts waiting their turn; their windows held by guarded pointers.
    struct QueuedAlert
    {
        kyToolbox::AlertRequest Request;
        QPointer<QWidget> Parent;
        std::function<void(int answer)> Then;
    };
    QList<QueuedAlert> m_QueuedAlerts;
    bool m_ShowingAlerts = false;
    // The file the browsing connection transfers (empty between files) and the folder it lists.
    QString m_TransferName;
    qint64 m_TransferSize = 0;
    // A file of a transfer batch that failed, told at the batch's end.
    struct TransferFailure
    {
        QString Name;
        QString Reason;
        // On this computer: the file could not be saved, or could not be read or was replaced
        // since it was chosen.
        bool Here = false;
    };
    // Their names and reasons, as the alerts list them.
    static QList<std::pair<QString, QString>> NamesAndReasons(const QList<TransferFailure>& failures);
    // Those of the running download batch.
    QList<TransferFailure> m_DownloadFailures;
    // The same (name, why) for the running deletion and attribute batch (and the batch's
    // process), told at their end with the folders they passed over.
    QList<std::pair<QString, QString>> m_DeletionFailures;
    QList<std::pair<QString, QString>> m_BatchFailures;
    // The same for each connection's running upload batch (a background one's too).
    QHash<const FTP_CommandSocket*, QList<TransferFailure>> m_UploadFailures;
    QString m_BatchProcess;
    QString m_ListingFolder;
    // The session's listing has started and not ended; the last one failed (its end is then no
    // completion); the folder whose listing the pane last showed whole (empty for none); the
    // pane shows a failed listing (no rows, and no count).
    bool m_ListingRunning = false;
    bool m_ListingFailed = false;
    QString m_ShownFolder;
    bool m_ShowingFailedListing = false;
    // Background-upload connections and their accounts.
    QHash<const FTP_CommandSocket*, FTP_ServerPtr> m_BackgroundAccounts;
    std::unique_ptr<FTP_DirectoryItemParser> m_SFTP_Parser;
    // The modifier keys held during the last double-click on the remote list.
    Qt::KeyboardModifiers m_DoubleClickModifiers;

    // Interface state: one list's widths and sorting from the saved values, and back.
    void RestoreList(QTreeView* list, const QString& widths, qint64 column, qint64 direction);
    void SaveList(QTreeView* list, QString& widths, qint64& column, qint64& direction) const;
    void ApplyColumnWidths(QTreeView* list, const QString& widths);
    QString ColumnWidthsText(const QTreeView* list) const;
    // Makes the list's "*" column take the width the others leave (never less than room for a
    // name), and widens each other column to its heading and its widest text in the list's font.
    void Interface_FitColumns(QTreeView* list);
    QList<int> Interface_ColumnLeastWidths(const QTreeView* list) const;
    // How wide the texts of the list's rows are now, column by column (below 0: not measured).
    QList<int> Interface_ColumnShownWidths(const QTreeView* list) const;
    // The sharing of each list's width among its columns, made with the list's first widths.
    ListColumnFit* ColumnFit(QTreeView* list);
    // The server list's account names, whose column keeps their width: fitted again when the
    // widest of them changes (m_ServerNamesWidth, in the list's font).
    QStringList Server_Names() const;
    void Server_FitNameColumn();
    int m_ServerNamesWidth = -1;
    QHash<const QTreeView*, ListColumnFit*> m_ColumnFits;
    // The left half's share of the window's width while the window is resized; below 0 when
    // the splitter was placed since.
    double m_SplitterShare = -1;

    // Server list: the rows' model and painting, and a press that the list's handlers took
    // (its release is theirs too).
    ServerListModel* m_ServerModel = nullptr;
    ServerListDelegate* m_ServerDelegate = nullptr;
    bool m_ServerPressTaken = false;
    // Settings page: the page as it was filled from an account (what Save compares with), and
    // whether the user picked the start folder among the favourite folders.
    FTP_ServerPtr m_SettingsBase;
    bool m_PathPicked = false;
    // A key or mouse button of the user is down on the favourite folders: a selection they
    // make then is a pick.
    bool m_PathsUserInput = false;
    // The settings page's protocol handling and the start folder the page saves.
    void Interface_ApplyProtocol(qint64 protocol);
    std::optional<QString> Interface_PathList_PickedPath() const;
    // Every row removed, then the add row.
    void Interface_PathList_Reset();
    // The selected folder row's text without surrounding white space; "" for none.
    QString Interface_PathList_SelectedPath() const;
    // The settings page as a new account record.
    FTP_ServerPtr FTP_GetServerFromSettings();
    void Server_BindControls();
    // Selects the account's row (the selection change runs) and scrolls it into view.
    void Server_SelectAccount(const FTP_Server& account);

    // Transfers: the engine's transfer events bound per connection; the progress shown at most
    // every few ticks; each background connection's own answer for "apply to all" and activity;
    // the files that editors save (answered Replace).
    void Transfer_Bind(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection);
    void Transfer_ShowProgress();
    void Transfer_DropProgress(FTP_CommandSocket* source);
    void Transfer_SetUpServerDrops(QTreeView* list);
    // The ask-or-remembered answer to a file-exists question of source's batch; Resume is
    // neither offered nor taken from "apply to all" for a file that is not resumable.
    qint64 Transfer_AskFileExists(FTP_CommandSocket* source, const QFileInfo& file, bool resumable = true);
    void Transfer_ForgetAnswer(FTP_CommandSocket* source);
    // At a download or upload batch's end: one alert for what failed and what was left out.
    // True when it told of a failure.
    bool Transfer_ReportEnd(FTP_CommandSocket* source, bool download, bool failed);
    // Dropped items no path reaches (their names are not UTF-8 text), by name: named at the end
    // of connection's running upload batch, or at once when none runs.
    void Transfer_LeaveOutNamesNotText(FTP_CommandSocket* connection, const QStringList& names);
    // The heading of items left out (text's "%1": how many), and the one alert at a transfer's
    // end: a warning, or an error.
    static QString Transfer_LeftOutHeading(const QString& text, const QStringList& items);
    void Transfer_QueueEndAlert(bool warning, const QString& message, const QStringList& lines);
    // An upload the user stopped part way through a file: the alert says where the server keeps
    // the incomplete file.
    void Transfer_ReportStoppedUpload(FTP_CommandSocket* source);
    // A background connection that ended or failed: its row looks normal again (the engine closes
    // a connection whose batch ended). One that lost its server or could not log in (into its
    // start folder) says so and is closed; the stop button closes one that is still connecting.
    void Background_End(FTP_CommandSocket* source);
    // The progress record of source's row, made when missing; null once the row is gone.
    std::shared_ptr<cTransferProgressData> Background_Record(FTP_CommandSocket* source);
    void Background_SocketError(FTP_CommandSocket* source, qint64 code);
    void Background_LoginError(FTP_CommandSocket* source, const QString& text, const QString& stage,
                               const QString& initialPath);
    void Background_Stop(FTP_CommandSocket* source);
    // A background connection ended before its batch did: its row ends, and one alert names the
    // account, the file and how much of it went up.
    void Background_ConnectionLost(FTP_CommandSocket* source);
    struct BackgroundTransfer
    {
        bool ApplyToAll = false;
        qint64 Answer = 0;
        // The batch has ended (or was given up): a later end of the connection is its own.
        bool Ended = false;
        // The file going up (the first of the batch until the engine starts one) and its size.
        QString Name;
        qint64 Size = 0;
        std::shared_ptr<kyToolbox::ProcessActivity> Activity;
        std::shared_ptr<kyToolbox::ProcessInfo> Info;
    };
    QHash<const FTP_CommandSocket*, BackgroundTransfer> m_BackgroundTransfers;
    TransferProgressState m_SessionProgress;
    bool m_SessionProgressWaiting = false;
    QHash<QString, TransferProgressState> m_RowProgress;
    QTimer* m_ProgressTimer = nullptr;
    QHash<QString, QPointer<Dlg_Edit>> m_EditorSaves;
    // The account (UniqueID) each bound editor and Get Info window acts for.
    QHash<const QWidget*, QString> m_WindowAccounts;

    bool Status_WindowActivated = false;
    QString m_StatusText;
    bool m_StatusIsError = false;
    // The user stopped the running task and its end has not come yet: an end of the connection
    // meanwhile is no loss to report.
    bool m_AbortRequested = false;
    bool m_Opened = false;
    bool m_Closed = false;
    // The column widths each list was made with, applied once its size is known.
    QHash<QTreeView*, QString> m_PendingWidths;
    // A drag of this window's own rows is running, and what its drop asked for waits for its end.
    bool m_OwnDragRunning = false;
    std::function<void()> m_AfterOwnDrag;
};

} // namespace quobra
