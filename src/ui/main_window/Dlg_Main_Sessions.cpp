// The main window's remote sessions: opening, moving and closing FTP, FTPES, FTPS and SFTP
// sessions, the raw command and the abort, the engines' event binding and the session log.
#include "ui/main_window/Dlg_Main.h"

#include "app/AccountList.h"
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/cTransferProgressData.h"
#include "platform/BackgroundAppend.h"
#include "platform/Exceptions.h"
#include "platform/TextValue.h"
#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_SendCommand.h"
#include "sftp/SFTP_Socket.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/dialogs/Dlg_FTPCommand.h"
#include "ui/log_update/ConnectionLogFile.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/ServerSettings.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "util/StringUtils.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

namespace quobra {

namespace {

const QString kLineEnd = QStringLiteral("\n");

void RefreshMenus()
{
    App().Interface_RefreshMenus();
}

// The caution alert of a disconnect asked for while a task runs; true to go on.
bool ConfirmDisconnectWhileBusy(QWidget* parent)
{
    return kyToolbox::Interface_ShowAlert(1, GenericStrings::kWarning(), kAlerts::kAlert_CloseConnectionWithServerBusy(),
                                          QString(), kStandardButtons::kOkBtn(), kStandardButtons::kCancelBtn(),
                                          QString(), true, false, parent, true)
        == 1;
}

} // namespace

// ---- The engines' events, bound per connection

void Dlg_Main::FTP_Handler_Bind(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection)
{
    // Each slot carries the connection it belongs to, so every event knows its source.
    FTP_CommandSocket* const c = connection;
    handler.DataTransferResponse = [this, c](const QString& line) { FTP_Handler_DataTransferResponse(c, line); };
    handler.DataTransferError = [this, c](qint64 code) { FTP_Handler_DataTransferError(c, code); };
    handler.CurrentPathUpdated = [this, c](const QString& path) { FTP_Handler_CurrentPathUpdated(c, path); };
    handler.ServerResponse = [this, c](const QString& text, const QString& stage) {
        FTP_Handler_ServerResponse(c, text, stage);
    };
    handler.ServiceDisconnected = [this, c](qint64 row) { FTP_Handler_ServiceDisconnected(c, row); };
    handler.ServiceReady = [this, c] { FTP_Handler_ServiceReady(c); };
    handler.CommandError = [this, c](qint64 code, const QString& text) { FTP_Handler_CommandError(c, code, text); };
    // The reply is logged through ServerResponse already.
    handler.CommandResponse = [](const QString&) {};
    handler.ServiceConnected = [this, c](const FTP_ServerPtr& account) { FTP_Handler_ServiceConnected(c, account); };
    handler.DirectoryListItem = [this, c](const FTP_DirectoryItemPtr& entry) { FTP_Handler_DirectoryListItem(c, entry); };
    handler.DirectoryListComplete = [this, c] { FTP_Handler_DirectoryListComplete(c); };
    handler.DirectoryListInitiated = [this, c] { FTP_Handler_DirectoryListInitiated(c); };
    handler.CommandSent = [this, c](const QString& text, const QString& stage) { FTP_Handler_CommandSent(c, text, stage); };
    handler.SocketError = [this, c](qint64 code) { FTP_Handler_SocketError(c, code); };
    handler.HomeDirectoryFound = [this, c](const QString& home, const QString& removed, const QString& start) {
        FTP_Handler_HomeDirectoryFound(c, home, removed, start);
    };
    handler.DirectoryCreationComplete = [this, c](const QString& name) { FTP_Handler_DirectoryCreationComplete(c, name); };
    handler.DirectoryCreationError = [this, c](const QString& name, const QString& text) {
        FTP_Handler_DirectoryCreationError(c, name, text);
    };
    handler.DirectoryCreationInitiated = [this, c](const QString& name) {
        FTP_Handler_DirectoryCreationInitiated(c, name);
    };
    handler.ServiceLoginError = [this, c](const QString& text, const QString& stage, const QString& initialPath) {
        FTP_Handler_ServiceLoginError(c, text, stage, initialPath);
    };
    FTP_Handler_BindFileEvents(handler, connection);
    Transfer_Bind(handler, connection);
}

void Dlg_Main::SFTP_Handler_Bind()
{
    SFTP_Handler = std::make_shared<SFTP_InterfaceHandler>();
    SFTP_InterfaceHandler& handler = *SFTP_Handler;
    handler.ServiceConnected = [this](const QString& name) { SFTP_Handler_ServiceConnected(name); };
    handler.ServiceReady = [this] { SFTP_Handler_ServiceReady(); };
    handler.DirectoryListInitiated = [this] { SFTP_Handler_DirectoryListInitiated(); };
    handler.DataTransferResponse = [this](const QString& line) { SFTP_Handler_DataTransferResponse(line); };
    handler.DirectoryListComplete = [this] { SFTP_Handler_DirectoryListComplete(); };
    handler.DirectoryListItem = [this](const QString& line) { SFTP_Handler_DirectoryListItem(line); };
    handler.CurrentPathUpdated = [this](const QString& location) { SFTP_Handler_CurrentPathUpdated(location); };
    handler.CommandError = [this](const QString& text) { SFTP_Handler_CommandError(text); };
    handler.CommandSent = [this](const QString& text, const QString& stage) { SFTP_Handler_CommandSent(text, stage); };
}

bool Dlg_Main::Session_IsBrowsing(const FTP_CommandSocket* source) const
{
    return source && source == CurrentConnection() && !m_RetiredConnections.contains(source);
}

FTP_ServerPtr Dlg_Main::Session_Account() const
{
    if (FTPServerID < 0 || FTPServerID >= FTPServer.size())
        return nullptr;
    return FTPServer.at(FTPServerID);
}

bool Dlg_Main::SFTP_AskHostKey(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint)
{
    const QString where = host + QLatin1Char(':') + QString::number(port);
    QString message = kAlerts::kAlert_UnknownHostKey();
    message.replace(message.indexOf(QLatin1String("%1")), 2, where);
    const QString details = keyType + QLatin1Char('\n') + fingerprint;
    return kyToolbox::Interface_ShowAlert(1, where, message, details, GenericMenus::kConnectMenu(),
                                          kStandardButtons::kCancelBtn(), QString(), true, false, nullptr, true)
        == 1;
}

kyToolbox::AlertRequest Dlg_Main::Session_ErrorAlert(int icon, const QString& message, const QString& explanation)
{
    kyToolbox::AlertRequest request;
    request.Icon = icon;
    request.Title = GenericStrings::kError();
    request.Message = message;
    request.Explanation = explanation;
    request.ActionCaption = kStandardButtons::kOkBtn();
    request.Parent = this;
    request.Beep = true;
    return request;
}

void Dlg_Main::Session_Alert(int icon, const QString& message, const QString& explanation)
{
    Session_QueueAlert(Session_ErrorAlert(icon, message, explanation));
}

void Dlg_Main::Session_AddFailures(QString* message, QStringList* lines, const QList<std::pair<QString, QString>>& failures,
                                   const QString& firstText, const QString& othersText)
{
    qsizetype from = 0;
    if (message->isEmpty() && !failures.isEmpty()) {
        *message = ListTexts::ReplaceFirst(firstText, u"%1", failures.first().first);
        *lines << failures.first().second;
        from = 1;
    }
    if (failures.size() <= from)
        return;
    *lines << QString();
    if (!othersText.isEmpty())
        *lines << ListTexts::ReplaceFirst(othersText, u"%1", QString::number(failures.size() - from));
    for (qsizetype i = from; i < failures.size(); ++i)
        *lines << failures.at(i).first + QStringLiteral(": ") + failures.at(i).second;
}

void Dlg_Main::Session_QueueAlert(const kyToolbox::AlertRequest& request, std::function<void(int answer)> then)
{
    // A modal alert inside an engine event would hold the engine where it stands (its replies
    // unread) while its reply time-out runs on: it is shown once the event has been handled.
    m_QueuedAlerts.append({request, request.Parent, std::move(then)});
    QMetaObject::invokeMethod(this, [this] { Session_ShowQueuedAlerts(); }, Qt::QueuedConnection);
}

void Dlg_Main::Session_ShowQueuedAlerts()
{
    // One at a time, in order: those queued while one is open wait for it.
    if (m_ShowingAlerts)
        return;
    m_ShowingAlerts = true;
    const QPointer<Dlg_Main> self(this);
    while (!m_QueuedAlerts.isEmpty()) {
        QueuedAlert next = m_QueuedAlerts.takeFirst();
        // Its window (a Get Info window) may have closed meanwhile: this one stands in.
        next.Request.Parent = next.Parent ? next.Parent.data() : this;
        const int answer = kyToolbox::Interface_ShowAlert(next.Request);
        if (!self)
            return;
        if (next.Then) {
            next.Then(answer);
            if (!self)
                return;
        }
    }
    m_ShowingAlerts = false;
}

bool Dlg_Main::Session_TaskRunning() const
{
    // A window left busy by a task that has ended (or whose connection has) runs nothing.
    if (Status_Idle)
        return false;
    if (Status_Protocol == FTP_Server::ProtocolSFTP)
        return SFTP_SendCommand::RunningCount() > 0;
    const FTP_CommandSocket* connection = CurrentConnection();
    return Session_IsBrowsing(connection) && connection->IsWorking();
}

void Dlg_Main::Session_BindWindow(QWidget* window)
{
    const FTP_ServerPtr account = Session_Account();
    if (!window || !account)
        return;
    m_WindowAccounts.insert(window, account->UniqueID);
    connect(window, &QObject::destroyed, this, [this, window] { m_WindowAccounts.remove(window); });
}

bool Dlg_Main::Session_ActsFor(const QWidget* window) const
{
    const FTP_ServerPtr account = Session_Account();
    const auto bound = m_WindowAccounts.constFind(window);
    return account && bound != m_WindowAccounts.cend() && *bound == account->UniqueID
        && Status_Protocol != FTP_Server::ProtocolSFTP && Session_IsBrowsing(CurrentConnection());
}

// ---- Accounts of sessions

FTP_ServerPtr Dlg_Main::Session_FindAccount(const QString& connectSpec)
{
    if (connectSpec.trimmed().isEmpty())
        return FTP_GetServer();
    // A location connects only with a listed account of its own host (and name, when it has
    // one); the login of one account is never sent to another host.
    const QString name = RemoteSession::SpecField(connectSpec, 1);
    const QString address = RemoteSession::SpecField(connectSpec, 2);
    ServerListModel* model = Server_Model();
    if (address.isEmpty() || !model)
        return nullptr;
    for (int row = 0; row < model->rowCount(); ++row) {
        const FTP_ServerPtr account = model->Account(row);
        if (!account || account->Address.compare(address, Qt::CaseInsensitive) != 0)
            continue;
        if (!name.isEmpty() && account->Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Server_SelectAccount(*account);
        return account;
    }
    return nullptr;
}

void Dlg_Main::Session_StampLastConnection(const FTP_ServerPtr& account)
{
    const Date now = Date::Now();
    // The shared list's record of the account, found by its ID, is stamped and saved; a record
    // that is not listed (built on the settings page) only carries the date.
    if (App().Accounts().Server_StampLastConnection(*account, now))
        return;
    if (account->LastModified)
        account->UpdateDate(now);
    else
        account->LastModified = std::make_shared<Date>(now);
}

void Dlg_Main::Session_SortServerList()
{
    const int column = LB_Servers->header()->sortIndicatorSection();
    if (column >= 0 && column < LB_Servers->model()->columnCount())
        LB_Servers->model()->sort(column, LB_Servers->header()->sortIndicatorOrder());
}

void Dlg_Main::Session_RetireConnection()
{
    // The closed session's connection reports its end ("221", the server's close) to the log only.
    FTP_CommandSocket* connection = CurrentConnection();
    if (!connection || m_RetiredConnections.contains(connection))
        return;
    if (connection->IsConnected())
        connection->CloseConnection(false);
    m_RetiredConnections.insert(connection);
}

void Dlg_Main::Session_Supersede()
{
    Session_RetireConnection();
    if (SFTP_Handler)
        SFTP_Handler->LatestRequest += 1;
    SFTPSocket.reset();
    RemoteList_Clear();
    Session_ForgetListings();
}

// ---- The account the window acts on

FTP_ServerPtr Dlg_Main::FTP_GetServer()
{
    switch (PagePanel1->currentIndex()) {
    case 0:
    case 2:
        // The listed account itself, so that what a session changes in it shows in the list.
        return m_ServerModel ? m_ServerModel->Account(int(Server_SelectedRow())) : nullptr;
    case 1:
        return FTP_GetServerFromSettings();
    default:
        return nullptr;
    }
}

FTP_ServerPtr Dlg_Main::FTP_GetServerFromSettings()
{
    using namespace ServerSettings;
    auto now = std::make_shared<Date>(Date::Now());
    const QString name = ED_Name->text();
    const QString address = ED_Site->text();
    const qint64 port = ValInt(ED_Port->text());
    const QString initialPath = Interface_PathList_SelectedPath();
    const QString paths = Interface_PathList_Serialize();
    const bool passive = CS_PassiveMode->Value();
    const QString user = ED_User->text();
    const QString password = ED_Password->text();
    const QString baseURL = ED_BaseURL->text();
    const qint64 protocol = ProtocolCode(PM_Protocol->currentText());
    const qint64 security = SecurityCode(PM_Security->currentText());
    const qint64 login = LoginCode(PM_Login->currentText());
    const bool hidden = CS_ShowHiddenFiles->Value();
    const bool stay = CS_StayConnected->Value();
    return std::make_shared<FTP_Server>(name, address, port, paths, initialPath, passive, user, password, protocol,
                                        security, baseURL, now, hidden, stay, login, FTP_Server::CreateUniqueID());
}

void Dlg_Main::Session_ForgetListings()
{
    m_ListingRunning = false;
    m_ListingFailed = false;
    m_ShownFolder.clear();
    m_ShowingFailedListing = false;
}

void Dlg_Main::Session_EndOnScreen()
{
    // The session's account is stamped with its last connection (found by its ID, stored).
    if (const FTP_ServerPtr account = Session_Account()) {
        Session_StampLastConnection(account);
        Session_SortServerList();
    }
    RemoteList_Clear();
    Session_ForgetListings();
    ToolbarMain->OpenButton->setEnabled(true);
    ToolbarMain->CloseButton->setEnabled(false);
    Status_NavigationHistory->Reset();
    Interface_ShowProgressBar(false);
    NavBar->EnableBackButton(false);
    NavBar->EnableForwardButton(false);
    ST_Items->setText(QString());
    Interface_SelectPanel(-1);
    Status_CurrentProcess = -1;
}

// ---- Dispatch

void Dlg_Main::Server_Connect(qint64 connectionType, const QString& connectSpec)
{
    qint64 protocol = 0;
    if (!connectSpec.trimmed().isEmpty()) {
        protocol = ValInt(RemoteSession::SpecField(connectSpec, 5));
    } else if (const FTP_ServerPtr account = FTP_GetServer()) {
        protocol = account->Protocol;
    } else {
        return;
    }
    // A background upload keeps to its own connection: the browsing session's protocol stays.
    if (connectionType == 0)
        Status_Protocol = protocol;
    if (protocol == FTP_Server::ProtocolSFTP)
        SFTP_Connect(connectionType, connectSpec);
    else
        FTP_Connect(connectionType, connectSpec);
}

void Dlg_Main::Server_ChangeDirectory(const QString& path, bool showStatus)
{
    if (Status_Protocol == FTP_Server::ProtocolSFTP)
        SFTP_ChangeDirectory(path, showStatus);
    else
        FTP_ChangeDirectory(path, showStatus);
}

void Dlg_Main::Server_Disconnect(bool ask)
{
    // The window's own session decides, not the selected server row.
    if (Status_Protocol == FTP_Server::ProtocolSFTP)
        SFTP_Disconnect(ask);
    else
        FTP_Disconnect(ask);
}

// ---- FTP, FTPES and FTPS sessions

void Dlg_Main::FTP_Connect(qint64 connectionType, const QString& connectSpec)
{
    const FTP_ServerPtr account = Session_FindAccount(connectSpec);
    if (!account)
        return;
    const bool browsing = connectionType == 0;
    const QString specFolder =
        connectSpec.trimmed().isEmpty() ? QString() : RemoteSession::SpecField(connectSpec, 3).trimmed();
    const qint64 selectedRow = Server_SelectedRow();

    if (browsing) {
        Session_Supersede();
        Status_ConnectionType = 0;
        Status_HomeDirectory.clear();
        Status_RemovedFromPath.clear();
        Status_LogMark_Count = 0;
        ToolbarMain->OpenButton->setEnabled(false);
        ToolbarMain->CloseButton->setEnabled(true);
        ProgressBar1->setRange(0, 0);
        Interface_ShowProgressBar(true);
        Interface_UpdateStatus(GenericStatus::kStatus_ConnectingToServer(), false);

        FTPServer.append(account);
        FTPServerID = FTPServer.size() - 1;
        account->SetIndex(FTPServerID);
        Main& app = App();
        app.Prefs_ConnectionID += 1;
        Status_ConnectionID = app.Prefs_ConnectionID;
        app.Prefs_Save();
        Status_CurrentProcess = -1;
    }

    Interface_UpdateLog(RemoteSession::BannerLine(), QString(), false);
    Interface_UpdateLog(RemoteSession::ConnectingLine(account->Address, account->Port), QString(), true);

    auto* handler = new FTP_InterfaceHandler;
    auto* connection = new FTP_CommandSocket(handler, account, browsing ? -1 : selectedRow);
    FTP_Handler_Bind(*handler, connection);
    FTP_Command.append(connection);
    FTP_Handlers.append(handler);
    // The listed account keeps its stored folder; the connection gets it without outer slashes.
    connection->SetInitialPath(specFolder.isEmpty() ? StringUtils::Trim(account->InitialPath, QStringLiteral("/"))
                                                    : specFolder);

    if (browsing) {
        FTPCommandID = FTP_Command.size() - 1;
        connection->SetIndex(FTPCommandID);
        Status_ShowInvisibleFiles = account->HiddenFilesVisible;
        if (QAction* item = MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"))) {
            item->setCheckable(true);
            item->setChecked(Status_ShowInvisibleFiles);
        }
        Status_CurrentProcess = 20;
        connection->Connect();
    } else {
        // A background upload keeps to its own connection and row: the browsing session, its
        // connection and its state stay as they are.
        connection->SetIndex(FTP_Command.size() - 1);
        m_BackgroundAccounts.insert(connection, account);
        auto record = std::make_shared<cTransferProgressData>();
        record->SetStatusString(GenericStatus::kStatus_ConnectingToServer());
        record->FTPCommandSocket = connection;
        if (ServerListModel* model = Server_Model())
            model->SetProgress(account->UniqueID, record);
        // Until the engine starts a file, a lost connection names the first one to go up.
        if (!Status_Dragged_FolderItems.isEmpty() && QFileInfo(Status_Dragged_FolderItems.first()).isFile()) {
            const QFileInfo first(Status_Dragged_FolderItems.first());
            m_BackgroundTransfers[connection].Name = first.fileName();
            m_BackgroundTransfers[connection].Size = first.size();
        }
        for (const QString& file : std::as_const(Status_Dragged_FolderItems))
            connection->Upload(QFileInfo(file), Status_Upload_TargetFolder, false, QString());
        Status_Dragged_FolderItems.clear();
    }
    RefreshMenus();
}

void Dlg_Main::FTP_Disconnect(bool ask)
{
    if (ask && Session_TaskRunning() && !ConfirmDisconnectWhileBusy(this))
        return;
    if (Status_ConnectionType == 0)
        Interface_UpdateStatus(kStatus::kStatus_DisconnectingFromServer(), false);
    Session_EndOnScreen();

    Session_RetireConnection();

    LB_Servers->setFocus();
    RefreshMenus();
    Interface_UpdatePlugStatus(false);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
}

void Dlg_Main::FTP_ChangeDirectory(const QString& path, bool showStatus)
{
    FTP_CommandSocket* connection = CurrentConnection();
    // No session, nothing to list: the window would stay busy for ever.
    if (!Session_IsBrowsing(connection))
        return;
    const QString target = path.trimmed().isEmpty() ? QStringLiteral("/") : path;
    ProgressBar1->setRange(0, 0);
    Interface_ShowProgressBar(true);
    if (showStatus && Status_ConnectionType == 0)
        Interface_UpdateStatus(kStatus::kStatus_ChangingDirectory(), false);
    Status_CurrentProcess = 13;
    m_ListingFolder = target;
    connection->ChangeDirectory(target);
}

// ---- SFTP sessions

void Dlg_Main::SFTP_Connect(qint64 connectionType, const QString& connectSpec)
{
    // SFTP sessions only list folders: there is nothing to upload in the background.
    if (connectionType != 0)
        return;
    const FTP_ServerPtr account = Session_FindAccount(connectSpec);
    if (!account)
        return;
    QString location;
    if (connectSpec.trimmed().isEmpty()) {
        // Without a start folder the session opens in the login folder, as an FTP one does:
        // libcurl reads a path that begins with "~/" from the user's home folder.
        const QString folder = StringUtils::Trim(account->InitialPath, QStringLiteral("/"));
        location = RemoteSession::SFTP_Location(account->Address + QLatin1Char('/')
                                                + (folder.isEmpty() ? QStringLiteral("~") : folder));
    } else {
        location = RemoteSession::SFTP_Location(RemoteSession::SpecField(connectSpec, 3).trimmed());
        // The location must be on the account's own host.
        if (RemoteSession::SFTP_LocationHost(location).compare(account->Address, Qt::CaseInsensitive) != 0)
            return;
    }

    Status_ConnectionType = 0;
    Session_Supersede();
    ToolbarMain->OpenButton->setEnabled(false);
    ToolbarMain->CloseButton->setEnabled(true);

    FTPServer.append(account);
    FTPServerID = FTPServer.size() - 1;
    account->SetIndex(FTPServerID);
    Status_ShowInvisibleFiles = account->HiddenFilesVisible;

    SFTPSocket = std::make_shared<SFTP_Socket>();
    SFTP_Socket& socket = *SFTPSocket;
    socket.HostKeyPrompt = &Dlg_Main::SFTP_AskHostKey;
    socket.CurrentPath = location;
    Status_HomeDirectory = location;
    socket.CollectDebugMessages = true;
    socket.CollectOutputData = true;
    socket.OptionVerbose = true;
    socket.OptionURL = SFTP_Socket::URLFor(location, account->Port);
    switch (account->LoginUsing) {
    case FTP_Server::LoginPassword:
        socket.OptionUsername = account->UserID;
        socket.OptionPassword = account->Password;
        break;
    case FTP_Server::LoginKeyFile:
        socket.OptionUsername = account->UserID;
        socket.OptionSSHPrivateKeyfile = account->Password;
        break;
    case FTP_Server::LoginAnonymous:
        socket.OptionUsername = QStringLiteral("Anonymous");
        socket.OptionPassword = account->Password;
        break;
    default:
        break;
    }
    socket.OptionPort = account->Port;
    socket.OptionDirListOnly = false;

    ProgressBar1->setRange(0, 0);
    Interface_ShowProgressBar(true);
    Interface_UpdateStatus(GenericStatus::kStatus_ConnectingToServer(), false);

    Interface_UpdateLog(RemoteSession::BannerLine(), QString(), false);
    Interface_UpdateLog(RemoteSession::ConnectingLine(account->Address, account->Port), QString(), true);
    if (account->LoginUsing == FTP_Server::LoginKeyFile)
        Interface_UpdateLog(QStringLiteral("Key File: ") + account->Password + kLineEnd, QString(), false);

    std::make_shared<SFTP_SendCommand>(SFTPSocket, account, SFTP_Handler)->Start();
}

void Dlg_Main::SFTP_ChangeDirectory(const QString& path, bool showStatus)
{
    const FTP_ServerPtr account = Session_Account();
    if (!SFTPSocket || !account)
        return;
    const QString location = RemoteSession::SFTP_Location(path);
    // Every folder of the session is on the account's own host.
    if (RemoteSession::SFTP_LocationHost(location).compare(account->Address, Qt::CaseInsensitive) != 0)
        return;
    ProgressBar1->setRange(0, 0);
    Interface_ShowProgressBar(true);
    if (showStatus && Status_ConnectionType == 0) {
        Interface_UpdateStatus(kStatus::kStatus_ChangingDirectory(), false);
        Interface_UpdateLog(kStatus::kStatus_ChangingDirectory() + kLineEnd, QString(), false);
    }
    Status_CurrentProcess = 13;
    SFTPSocket->CurrentPath = location;
    SFTPSocket->OptionURL = SFTP_Socket::URLFor(location, SFTPSocket->OptionPort);
    // The new request supersedes any that still runs: its results are dropped.
    std::make_shared<SFTP_SendCommand>(SFTPSocket, account, SFTP_Handler)->Start();
}

void Dlg_Main::SFTP_Disconnect(bool ask)
{
    if (ask && Session_TaskRunning() && !ConfirmDisconnectWhileBusy(this))
        return;
    if (Status_ConnectionType == 0) {
        Interface_UpdateStatus(kStatus::kStatus_DisconnectingFromServer(), false);
        Interface_UpdateLog(kStatus::kStatus_DisconnectingFromServer() + kLineEnd, QString(), false);
        Interface_UpdateLog(GenericStatus::kStatus_Disconnected() + kLineEnd, QString(), false);
    }
    Session_EndOnScreen();
    // A request still running reports to nobody.
    SFTP_Handler->LatestRequest += 1;
    SFTPSocket.reset();
    Interface_UpdatePlugStatus(false);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
    LB_Servers->setFocus();
    RefreshMenus();
}

// ---- Raw command and abort

void Dlg_Main::FTP_SendCommand()
{
    // Only on the session's own live FTP connection (never an earlier session's in an SFTP one).
    FTP_CommandSocket* connection = CurrentConnection();
    if (Status_Protocol == FTP_Server::ProtocolSFTP || !Session_IsBrowsing(connection) || !connection->IsConnected())
        return;
    // A dialog closed without Send hands back nothing, never an earlier dialog's text.
    App().Transfer_Str_Data.clear();
    Dlg_FTPCommand dialog(this);
    App().ShowDialog(&dialog, this, true);
    const QString command = App().Transfer_Str_Data;
    App().Transfer_Str_Data.clear();
    if (command.isEmpty() || !Session_IsBrowsing(connection))
        return;
    Status_CurrentProcess = 19;
    connection->SendCommand(command);
}

void Dlg_Main::FTP_AbortProcess(bool ask)
{
    if (Status_Protocol == FTP_Server::ProtocolSFTP)
        return;
    if (ask
        && kyToolbox::Interface_ShowAlert(1, GenericStrings::kWarning(), kAlerts::kAlert_AbortCurrentProcess(), QString(),
                                          kStandardButtons::kOkBtn(), kStandardButtons::kCancelBtn(), QString(), true,
                                          false, this, true)
            != 1)
        return;
    // The task may have ended while the question was open: nothing is left to stop, and no
    // cancelling text may stay on an idle window.
    if (Status_Idle)
        return;
    m_AbortRequested = true;
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    Interface_UpdateStatus(kStatus::kStatus_CancellingCurrentTask(), false);
    Status_CurrentProcess = -1;
    if (FTP_CommandSocket* connection = CurrentConnection())
        connection->AbortProcess();
}

// ---- Session log

QWidget* Dlg_Main::Interface_CreateLogWindow()
{
    Dlg_Log::Host host;
    host.Window = this;
    host.SetStatus_Window_Log = [this](bool exists) { Status_Window_Log = exists; };
    host.Status_LogMark_Count = [this]() -> qint64& { return Status_LogMark_Count; };
    // Reload reads the file whole: the lines still waiting go in first.
    host.ConnectionLogFile = [this] {
        Log_Flush(true);
        return ConnectionLogFile;
    };
    host.Interface_UpdateLog = [this](const QString& text, const QString& tag, bool flag) {
        Interface_UpdateLog(text, tag, flag);
    };
    return new Dlg_Log(std::move(host));
}

void Dlg_Main::Interface_UpdateLog(const QString& text, const QString& /*tag*/, bool /*sent*/)
{
    Log_Entry(text, false);
}

void Dlg_Main::Log_ListingLine(const QString& line)
{
    Log_Entry(line, true);
}

void Dlg_Main::Log_Entry(const QString& text, bool listingLine)
{
    // CR LF and CR become LF, in one conversion for the log window and the file.
    m_LogLine.truncate(0);
    StringUtils::AppendUtf8LineFeeds(m_LogLine, text);
    if (Status_Window_Log) {
        if (auto* log = qobject_cast<Dlg_Log*>(Dialog_Log.data()))
            log->AppendUtf8(m_LogLine);
    }
    Log_Write(m_LogLine, 0, listingLine);
}

void Dlg_Main::Log_Connection(const QString& text, qint64 code)
{
    QByteArray utf8;
    StringUtils::AppendUtf8(utf8, text);
    Log_Write(utf8, code, false);
}

void Dlg_Main::Log_Write(QByteArrayView text, qint64 code, bool listingLine)
{
    Guard(QStringLiteral("[Dlg_Main] Log_Connection (method)"), [&] {
        // One reading of the clock for the stamp and the file's date.
        const Date now = Date::Now();
        const QString& folder = App().Folder_ConnectionLogs;
        if (folder.isEmpty())
            return;
        // A listing logs a line per entry: the stamp and the file's name are worked out again
        // only when the second, the connection number or the folder changes.
        if (now != m_LogStampTime || code != m_LogStampCode || Status_ConnectionID != m_LogStampConnection
            || folder != m_LogStampFolder) {
            m_LogStamp = quobra::ConnectionLogFile::Entry(QString(), code, now).toUtf8();
            m_LogStampPath = folder + QLatin1Char('/') + quobra::ConnectionLogFile::FileName(Status_ConnectionID, now);
            m_LogStampTime = now;
            m_LogStampCode = code;
            m_LogStampConnection = Status_ConnectionID;
            m_LogStampFolder = folder;
            ConnectionLogFile = m_LogStampPath;
        }
        // Listing lines wait in a block (written when it fills, at the end of this turn of the
        // event loop, or before any other entry); every other entry is in the file, with all
        // before it, when this returns.
        if (m_LogBufferPath != m_LogStampPath) {
            Log_Flush();
            m_LogBufferPath = m_LogStampPath;
        }
        // A block of listing lines takes its room at once.
        if (listingLine && m_LogBuffer.isEmpty())
            m_LogBuffer.reserve(kLogBlockBytes + 1024);
        m_LogBuffer += m_LogStamp;
        m_LogBuffer += text;
        if (!listingLine || m_LogBuffer.size() >= kLogBlockBytes)
            Log_Flush(!listingLine);
        else if (!m_LogFlushQueued) {
            m_LogFlushQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_LogFlushQueued = false;
                Log_Flush();
            });
        }
    });
}

void Dlg_Main::Log_Flush(bool wait)
{
    // The log holds what servers said: written readable by its owner only.
    if (!m_LogBuffer.isEmpty())
        BackgroundAppend::Append(m_LogBufferPath, std::exchange(m_LogBuffer, QByteArray()));
    if (wait)
        BackgroundAppend::Wait();
}

} // namespace quobra
