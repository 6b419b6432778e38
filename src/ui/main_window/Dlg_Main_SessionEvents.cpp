// The main window's handlers of the FTP and SFTP engines' events: log lines, connection state,
// listings and folder creation. Only the window's live browsing connection drives the window; the
// events of a connection it closed or replaced are logged and change nothing else.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "app/TLSAlerts.h"
#include "ftp/FTP_CommandSocket.h"
#include "model/FTP_DirectoryItemParser.h"
#include "platform/CertificateTrust.h"
#include "platform/SSLSocket.h"
#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_Socket.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kErrors.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/main_window/Toolbar_Main.h"
#include "util/StringUtils.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_System.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>

namespace quobra {

namespace {

const QString kLineEnd = QStringLiteral("\n");

void RefreshMenus()
{
    App().Interface_RefreshMenus();
}

// The connection's task is a listing of its folder, being set up or under way.
bool IsListing(const FTP_CommandSocket* source)
{
    return source->GetCurrentTask().compare(u"LIST", Qt::CaseInsensitive) == 0;
}

QString ReplaceFirst(QString text, const QString& with)
{
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, with);
    return text;
}

} // namespace

// ---- Log lines

void Dlg_Main::FTP_Handler_CommandSent(FTP_CommandSocket*, const QString& text, const QString& stage)
{
    Interface_UpdateLog(text, stage, true);
}

void Dlg_Main::FTP_Handler_ServerResponse(FTP_CommandSocket*, const QString& text, const QString& stage)
{
    Interface_UpdateLog(text, stage, false);
}

void Dlg_Main::FTP_Handler_DataTransferResponse(FTP_CommandSocket*, const QString& line)
{
    Log_ListingLine(line);
}

// ---- Connection state

void Dlg_Main::FTP_Handler_ServiceConnected(FTP_CommandSocket* source, const FTP_ServerPtr& account)
{
    // A connection made again (on demand) can be lost again.
    m_EndedConnections.remove(source);
    m_LoggedInConnections.remove(source);
    if (!Session_IsBrowsing(source) || !account)
        return;
    setWindowTitle(account->Name);
    if (Status_ConnectionType == 0)
        Interface_SelectPanel(2);
    // The last connection is stamped on the account itself (by its ID) and stored at once.
    Session_StampLastConnection(account);
    RefreshMenus();
}

void Dlg_Main::FTP_Handler_ServiceReady(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source) || Status_ConnectionType != 0)
        return;
    LB_Files->setEnabled(true);
    Interface_UpdatePlugStatus(true);
}

void Dlg_Main::FTP_Handler_ServiceDisconnected(FTP_CommandSocket* source, qint64 row)
{
    if (!Session_IsBrowsing(source)) {
        // A background upload's connection ended: its row shows no upload any more.
        if (row != -1)
            Background_ConnectionLost(source);
        return;
    }
    Session_ConnectionLost(source);
}

RemoteSession::LostTask Dlg_Main::Session_LostTask() const
{
    RemoteSession::LostTask task;
    // A raw "QUIT" ends its own session; a task the user stopped is not lost with it.
    if (Status_CurrentProcess == 19 || m_AbortRequested)
        return task;
    // Nothing ran: the user is still told that the session is gone.
    if (Status_Idle && Status_CurrentProcess == -1) {
        task.What = RemoteSession::LostTask::Other;
        return task;
    }
    if (!m_TransferName.isEmpty()) {
        task.What = RemoteSession::LostTask::Transfer;
        task.Name = m_TransferName;
        task.Done = Transfered;
        task.Size = m_TransferSize;
    } else if (Status_CurrentProcess == 13) {
        task.What = RemoteSession::LostTask::Listing;
        task.Name = m_ListingFolder;
    } else {
        task.What = RemoteSession::LostTask::Other;
    }
    return task;
}

void Dlg_Main::Session_ConnectionLost(FTP_CommandSocket* source)
{
    // The engine may tell of one end several times ("221", then the close; the close, then "421").
    if (m_EndedConnections.contains(source))
        return;
    m_EndedConnections.insert(source);
    m_LoggedInConnections.remove(source);
    const RemoteSession::LostTask task = Session_LostTask();
    // A listing under way, or set up after its folder's "PWD", fails with the connection.
    const bool listingLost = m_ListingRunning || (IsListing(source) && Session_RowsBehindPath());
    const FTP_ServerPtr account = Session_Account();
    const QString explanation = Session_LostExplanation(source);
    if (m_AbortRequested)
        Transfer_ReportStoppedUpload(source);

    // The task ends here: the engine has dropped it with the connection and reports no end of
    // its own. A partial download stays where it is, for a resume.
    RemoteList_Flush();
    m_ListingRunning = false;
    m_TransferName.clear();
    kyToolbox::Application_SetAppNapStatus(true, gProcess_Activity, gProcess_Info);
    Transfer_DropProgress(source);
    Transfer_ForgetAnswer(source);
    for (const QPointer<Dlg_Edit>& editor : std::as_const(m_EditorSaves)) {
        if (editor)
            editor->Changed = true;
    }
    m_EditorSaves.clear();
    Status_WindowIsClosing = false;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);

    // Closed as its protocol wants, without a question: nobody asked for it. Plain FTP keeps the
    // list on screen; either way the next command connects again.
    if (account && account->Protocol != FTP_Server::ProtocolFTP) {
        Server_Disconnect(false);
    } else {
        Interface_UpdatePlugStatus(false);
        Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
        Status_CurrentProcess = -1;
        // Nothing of it stays on show; nothing is listed again before the next command connects.
        if (listingLost)
            Session_ListingFailed(source, false);
        RefreshMenus();
    }
    // What a download left shows in the local list, ready for a resume.
    if (task.What == RemoteSession::LostTask::Transfer)
        Local_File_Refresh(LB_Files_Local);
    if (task.What != RemoteSession::LostTask::None)
        Session_Alert(2, RemoteSession::ConnectionLostMessage(account ? account->Name : QString(), task), explanation);
}

QString Dlg_Main::Session_LostExplanation(FTP_CommandSocket* source)
{
    const QString task = source->GetCurrentTask();
    const auto taskIs = [&task](QStringView name) { return task.compare(name, Qt::CaseInsensitive) == 0; };
    QList<std::pair<QString, QString>> items;
    QString itemsText;
    QString foldersText;
    if (taskIs(u"STOR")) {
        items = NamesAndReasons(m_UploadFailures.take(source));
        itemsText = kAlerts::kAlert_AlsoNotUploaded();
        foldersText = kAlerts::kAlert_FoldersNotUploaded();
    } else if (taskIs(u"RETR")) {
        items = NamesAndReasons(std::exchange(m_DownloadFailures, {}));
        itemsText = kAlerts::kAlert_AlsoNotDownloaded();
        foldersText = kAlerts::kAlert_FoldersNotDownloaded();
    } else if (taskIs(u"DEL")) {
        items = std::exchange(m_DeletionFailures, {});
        itemsText = kAlerts::kAlert_AlsoNotDeleted();
        foldersText = kAlerts::kAlert_FoldersNotDeleted();
    } else if (taskIs(u"BATCH")) {
        const bool permissions = m_BatchProcess == u"Permissions";
        items = std::exchange(m_BatchFailures, {});
        itemsText = permissions ? kAlerts::kAlert_ItemsPermissionsNotChanged() : kAlerts::kAlert_ItemsOwnershipNotChanged();
        foldersText = permissions ? kAlerts::kAlert_FoldersPermissionsNotChanged() : kAlerts::kAlert_FoldersOwnershipNotChanged();
    }
    // The lost connection is the alert's message: every item goes under its heading.
    QString message = QStringLiteral("-");
    QStringList lines {source->EndReason()};
    if (!itemsText.isEmpty()) {
        Session_AddFailures(&message, &lines, items, QString(), itemsText);
        Session_AddFailures(&message, &lines, source->TakeSkippedFolders(), QString(), foldersText);
    }
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

void Dlg_Main::FTP_Handler_CommandError(FTP_CommandSocket* source, qint64 code, const QString& text)
{
    // The "421" that follows the end of a connection: that end has been dealt with.
    if (!Session_IsBrowsing(source) || (code == 421 && m_EndedConnections.contains(source)))
        return;
    const bool silent = code == 421 && Status_Idle;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    if (m_ListingRunning)
        Session_ListingFailed(source, true);
    if (!silent)
        Session_Alert(2, kErrors::kError_CommandError(), text);
}

void Dlg_Main::FTP_Handler_SocketError(FTP_CommandSocket* source, qint64 code)
{
    if (!Session_IsBrowsing(source))
        return Background_SocketError(source, code);
    // A connection that had logged in did reach its server: it was lost. One that failed without
    // closing is closed, so that the next command connects again.
    if (m_LoggedInConnections.contains(source)) {
        if (source->IsConnected())
            source->CloseConnection(true);
        return Session_ConnectionLost(source);
    }
    const FTP_ServerPtr account = Session_Account();
    // Read before the disconnect, which may retire the connection.
    const TLSFailure failure = source->LastTLSFailure();
    Server_Disconnect(false);
    Session_ConnectionRefused(code, failure, account, true);
}

void Dlg_Main::Session_ConnectionRefused(qint64 code, const TLSFailure& failure, const FTP_ServerPtr& account,
                                         bool browsing)
{
    const TLSAlerts::Alert alert =
        TLSAlerts::ConnectionError(code, failure, account ? account->Address : QString(), account ? account->Port : 0);
    kyToolbox::AlertRequest request = Session_ErrorAlert(1, alert.Message, alert.Explanation);
    if (!TLSAlerts::CanTrustInstead(code, failure))
        return Session_QueueAlert(request);
    request.AlternateCaption = kStandardButtons::kTrustNewCertificateBtn();
    request.ShowAlternate = true;
    Session_QueueAlert(request, [this, failure, account, browsing](int answer) {
        if (answer == 2 && Session_TrustNewCertificate(failure) && browsing)
            Session_ConnectAgain(account);
    });
}

bool Dlg_Main::Session_TrustNewCertificate(const TLSFailure& failure)
{
    const TLSAlerts::Alert text = TLSAlerts::ReplaceCertificateQuestion(failure);
    kyToolbox::AlertRequest question;
    question.Icon = 1;
    question.Title = failure.Host + QLatin1Char(':') + QString::number(failure.Port);
    question.Message = text.Message;
    question.Explanation = text.Explanation;
    question.ActionCaption = kStandardButtons::kTrustBtn();
    question.CancelCaption = kStandardButtons::kCancelBtn();
    question.ShowCancel = true;
    // Trusting is never what Return does by accident.
    question.CancelIsDefault = true;
    question.Parent = this;
    if (kyToolbox::Interface_ShowAlert(question) != 1)
        return false;
    // A pin another window changed meanwhile decides the next connection as it stands.
    if (CertificateTrust::ReplacePin(failure.Host, failure.Port, failure.TrustedFingerprint, failure.OfferedFingerprint)
        != CertificateTrust::Replacement::NotSaved)
        return true;
    Session_Alert(2, kErrors::kError_CertificateNotSaved().arg(failure.Host, CertificateTrust::StoreFile()), QString());
    return false;
}

void Dlg_Main::Session_ConnectAgain(const FTP_ServerPtr& account)
{
    // Not over a session the window has gone on to meanwhile, nor with another account.
    if (!account || PagePanel1->currentIndex() != 0 || ToolbarMain->CloseButton->isEnabled())
        return;
    Server_SelectAccount(*account);
    const FTP_ServerPtr selected = FTP_GetServer();
    if (selected && selected->UniqueID == account->UniqueID)
        LB_Servers_DoublePressed(Qt::NoModifier);
}

void Dlg_Main::FTP_Handler_DataTransferError(FTP_CommandSocket* source, qint64 code)
{
    if (!Session_IsBrowsing(source) || m_EndedConnections.contains(source))
        return;
    // A server that is gone ends every connection at once, and the data connection may be the
    // first to tell: the end of the control connection, already waiting, ends the task.
    if (source->PeerHasClosed())
        return;
    // A listing's data connection lost before the listing was ready fails that listing once its
    // command is out, with the engine's own reason, as any failed listing: nothing is to be
    // stopped here, and nothing told twice.
    if (IsListing(source))
        return;
    // Only a task still running is cancelled: one that ended meanwhile would leave the window
    // saying it cancels for ever.
    if (!Status_Idle || Status_CurrentProcess != -1)
        FTP_AbortProcess(false);
    Session_Alert(2, GenericStrings::kError() + QStringLiteral(" #") + QString::number(code) + QStringLiteral(" (data_sock)"),
                  QString());
}

void Dlg_Main::FTP_Handler_ServiceLoginError(FTP_CommandSocket* source, const QString& text, const QString& stage,
                                             const QString& initialPath)
{
    if (!Session_IsBrowsing(source))
        return Background_LoginError(source, text, stage, initialPath);
    Status_CurrentProcess = -1;
    switch (RemoteSession::LoginErrorKind(stage)) {
    case RemoteSession::LoginError::Authentication:
        // The alert is shown once this event has been handled; the session is closed now.
        Server_Disconnect(false);
        Session_Alert(2, kErrors::kError_AuthenticationFailure(), kErrors::kError_AuthenticationFailureComment());
        break;
    case RemoteSession::LoginError::InitialFolder: {
        QString message = kErrors::kError_DirectoryNotFound();
        message.replace(QLatin1String("%1"), initialPath);
        // The login goes on in the server's own folder.
        Session_Alert(2, message, text);
        break;
    }
    case RemoteSession::LoginError::Other:
        Session_Alert(2, kErrors::kError_CommandError(), text);
        break;
    }
}

void Dlg_Main::FTP_Handler_CurrentPathUpdated(FTP_CommandSocket* source, const QString& path)
{
    if (!Session_IsBrowsing(source))
        return;
    if (path.contains(QLatin1Char('/')))
        CurrentPath = path;
    m_ListingFolder = CurrentPath;
    StaticText5->setText(CurrentPath);
    Interface_UpdateNavBar(CurrentPath);
    Interface_UpdatePathSelector(CurrentPath);
    Interface_UpdateNavigationHistory(CurrentPath);
    if (const FTP_ServerPtr account = Session_Account())
        App().Interface_UpdateRecentItemMenu(account->Name, account->Address, account->Protocol, CurrentPath, CurrentPath);
}

void Dlg_Main::FTP_Handler_HomeDirectoryFound(FTP_CommandSocket* source, const QString& home, const QString& removed,
                                              const QString& start)
{
    // Every login ends here, a background upload's included.
    m_LoggedInConnections.insert(source);
    if (!Session_IsBrowsing(source))
        return;
    Status_HomeDirectory = home;
    Status_RemovedFromPath = removed;
    Status_ServerDefaultStartPath = start;
    if (Status_HomeDirectory.endsWith(QLatin1Char('/')))
        Status_HomeDirectory.chop(1);
}

// ---- Listings and folder creation

void Dlg_Main::Session_ListingStarted()
{
    m_ListingRunning = true;
    m_ListingFailed = false;
    m_ShowingFailedListing = false;
    RemoteList_Clear();
    if (App().Prefs_ShowParentFolderLinkInList == 1) {
        auto parent = std::make_shared<FTP_DirectoryItem>();
        parent->Name = QStringLiteral("../");
        parent->Folder = true;
        AddItemToList(parent);
    }
    Interface_UpdateItemCount();
}

void Dlg_Main::Session_ListingComplete()
{
    m_ListingRunning = false;
    m_ShownFolder = CurrentPath;
    RemoteList_Flush();
    Interface_ShowProgressBar(false);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
    Status_CurrentProcess = -1;
    LB_Files->verticalScrollBar()->setValue(0);
    Interface_UpdateItemCount();
    RemoteFiles->SortRows();
    RefreshMenus();
}

bool Dlg_Main::Session_RowsBehindPath() const
{
    return m_ShowingFailedListing || CurrentPath != m_ShownFolder;
}

void Dlg_Main::Session_ListingFailed(FTP_CommandSocket* source, bool endFollows)
{
    m_ListingRunning = false;
    m_ListingFailed = endFollows;
    // What arrived may be any part of the folder: shown, it would pass for the whole of it. No
    // count is shown for it either.
    m_ShowingFailedListing = true;
    RemoteList_Clear();
    Interface_UpdateItemCount();
    Interface_UpdateStatus(kStatus::kStatus_ListingFailed(), true);
    // Back to the folder shown whole before, listed again; never to the one that failed, nor
    // again when going back fails too: a server that fails every listing is not asked on and on.
    const QString shown = std::exchange(m_ShownFolder, QString());
    if (shown.isEmpty() || shown == CurrentPath || (source && !source->IsConnected()))
        return;
    // Once the engine is through with this failure (the end of the listing may follow it); not
    // over a connection that has gone meanwhile (that would connect again), nor over a new task.
    // Each SFTP request connects anew: there, a newer request is the new task.
    const qint64 request = SFTP_Handler ? SFTP_Handler->LatestRequest : 0;
    QMetaObject::invokeMethod(this, [this, source, shown, failed = CurrentPath, request] {
        const bool untouched = source ? Session_IsBrowsing(source) && source->IsConnected() && Status_CurrentProcess == -1
                                      : SFTP_Handler && SFTP_Handler->LatestRequest == request;
        if (untouched && CurrentPath == failed && Status_Idle)
            Server_ChangeDirectory(shown, true);
    }, Qt::QueuedConnection);
}

void Dlg_Main::FTP_Handler_DirectoryListInitiated(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    if (Status_ConnectionType == 0)
        Interface_UpdateStatus(kStatus::kStatus_LoadingDirectoryFilesList(), false);
    Session_ListingStarted();
}

void Dlg_Main::FTP_Handler_DirectoryListItem(FTP_CommandSocket* source, const FTP_DirectoryItemPtr& entry)
{
    if (!Session_IsBrowsing(source) || !entry)
        return;
    // Mostly the very text of the current path: the plain comparison is far cheaper.
    if (entry->Location == CurrentPath || entry->Location.compare(CurrentPath, Qt::CaseInsensitive) == 0)
        AddItemToList(entry);
}

void Dlg_Main::FTP_Handler_DirectoryListComplete(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    const bool began = std::exchange(m_ListingRunning, false);
    // The end of a listing that failed: its failure has been dealt with.
    if (std::exchange(m_ListingFailed, false))
        return;
    // None began: it had no data connection ("PASV" refused, say). Once its folder's "PWD" has
    // moved the path bar on, the rows on show are another folder's, or none.
    if (!began && Session_RowsBehindPath())
        return Session_ListingFailed(source, false);
    Session_ListingComplete();
}

void Dlg_Main::FTP_Handler_DirectoryCreationInitiated(FTP_CommandSocket* source, const QString&)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessInitiated(true, 14, source);
}

void Dlg_Main::FTP_Handler_DirectoryCreationComplete(FTP_CommandSocket* source, const QString&)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
}

void Dlg_Main::FTP_Handler_DirectoryCreationError(FTP_CommandSocket* source, const QString& name, const QString& text)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    Session_Alert(2, ReplaceFirst(kErrors::kError_DirectoryCreationFailure(), name), text);
}

// ---- SFTP

void Dlg_Main::SFTP_Handler_CommandSent(const QString& text, const QString&)
{
    Interface_UpdateLog(kLineEnd + text + kLineEnd, QString(), false);
}

void Dlg_Main::SFTP_Handler_ServiceConnected(const QString& name)
{
    setWindowTitle(name);
    if (Status_ConnectionType == 0) {
        Interface_SelectPanel(2);
        Interface_UpdatePlugStatus(true);
        repaint();
    }
    RefreshMenus();
}

void Dlg_Main::SFTP_Handler_CurrentPathUpdated(const QString& location)
{
    if (location.contains(QLatin1Char('/')))
        CurrentPath = location;
    StaticText5->setText(CurrentPath);
    Interface_UpdateNavBar(StringUtils::Trim(CurrentPath, QStringLiteral("/")));
    Interface_UpdatePathSelector(CurrentPath);
    Interface_UpdateNavigationHistory(CurrentPath);
    const FTP_ServerPtr account = Session_Account();
    if (account && SFTPSocket)
        App().Interface_UpdateRecentItemMenu(account->Name, account->Address, FTP_Server::ProtocolSFTP, CurrentPath,
                                             SFTPSocket->OptionURL);
}

void Dlg_Main::SFTP_Handler_ServiceReady()
{
    LB_Files->setEnabled(true);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
}

void Dlg_Main::SFTP_Handler_DirectoryListInitiated()
{
    if (Status_ConnectionType == 0) {
        Interface_UpdateStatus(kStatus::kStatus_LoadingDirectoryFilesList(), false);
        Interface_UpdateLog(kStatus::kStatus_LoadingDirectoryFilesList() + kLineEnd, QString(), false);
    }
    m_SFTP_Parser = std::make_unique<FTP_DirectoryItemParser>();
    Session_ListingStarted();
}

void Dlg_Main::SFTP_Handler_DataTransferResponse(const QString& line)
{
    Log_ListingLine(line);
}

void Dlg_Main::SFTP_Handler_DirectoryListItem(const QString& line)
{
    if (!m_SFTP_Parser)
        m_SFTP_Parser = std::make_unique<FTP_DirectoryItemParser>();
    if (const FTP_DirectoryItemPtr entry = RemoteSession::SFTP_ListingEntry(*m_SFTP_Parser, line))
        AddItemToList(entry);
}

void Dlg_Main::SFTP_Handler_DirectoryListComplete()
{
    Interface_UpdateLog(QStringLiteral("Directory list complete.") + kLineEnd, QString(), false);
    m_SFTP_Parser.reset();
    Session_ListingComplete();
}

void Dlg_Main::SFTP_Handler_CommandError(const QString& text)
{
    m_SFTP_Parser.reset();
    // The transfer's whole diagnostic log, in a plain box.
    kyToolbox::AlertRequest box = Session_ErrorAlert(-1, text, QString());
    box.Title.clear();
    Session_QueueAlert(box);
    Interface_UpdateLog(text + kLineEnd, QString(), false);
    Interface_ShowProgressBar(false);
    Interface_UpdateStatus(kErrors::kError_CommandError(), false);
    // A listing cut short fails as any other: none of its rows stays on show.
    if (m_ListingRunning)
        Session_ListingFailed(nullptr, false);
}

} // namespace quobra
