// The main window's handlers of the FTP and SFTP engines' events: log lines, connection state,
// listings and folder creation. Only the window's live browsing connection drives the window; the
// events of a connection it closed or replaced are logged and change nothing else.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "model/FTP_DirectoryItemParser.h"
#include "sftp/SFTP_Socket.h"
#include "texts/GenericErrors.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kErrors.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/RemoteSession.h"
#include "util/StringUtils.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"

#include <QLabel>
#include <QScrollBar>

namespace quobra {

namespace {

const QString kLineEnd = QStringLiteral("\n");

void RefreshMenus()
{
    App().Interface_RefreshMenus();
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
    Interface_UpdateLog(line, QString(), false);
}

// ---- Connection state

void Dlg_Main::FTP_Handler_ServiceConnected(FTP_CommandSocket* source, const FTP_ServerPtr& account)
{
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
            Background_End(source);
        return;
    }
    const FTP_ServerPtr account = Session_Account();
    if (account && account->Protocol != FTP_Server::ProtocolFTP) {
        Server_Disconnect(true);
        return;
    }
    // Plain FTP shows the disconnected state only; the next command connects again.
    Interface_UpdatePlugStatus(false);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
    Status_CurrentProcess = -1;
    RefreshMenus();
}

void Dlg_Main::FTP_Handler_CommandError(FTP_CommandSocket* source, qint64 code, const QString& text)
{
    if (!Session_IsBrowsing(source))
        return;
    // A listing cut short keeps the rows that arrived.
    RemoteList_Flush();
    const bool silent = code == 421 && Status_Idle;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    if (!silent)
        Session_Alert(2, kErrors::kError_CommandError(), text);
}

void Dlg_Main::FTP_Handler_SocketError(FTP_CommandSocket* source, qint64)
{
    if (!Session_IsBrowsing(source))
        return Background_SocketError(source);
    const FTP_ServerPtr account = Session_Account();
    const QString address = account ? account->Address : QString();
    Server_Disconnect(false);
    Session_Alert(1, ReplaceFirst(GenericErrors::kError_ServerCouldNotBeBound(), address), QString());
}

void Dlg_Main::FTP_Handler_DataTransferError(FTP_CommandSocket* source, qint64 code)
{
    if (!Session_IsBrowsing(source) || code == 102)
        return;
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
        Session_Alert(2, kErrors::kError_AuthenticationFailure(), kErrors::kError_AuthenticationFailureComment());
        Server_Disconnect(false);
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
    RemoteList_Flush();
    Interface_ShowProgressBar(false);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
    Status_CurrentProcess = -1;
    LB_Files->verticalScrollBar()->setValue(0);
    Interface_UpdateItemCount();
    RemoteFiles->SortRows();
    RefreshMenus();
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
    if (entry->Location.compare(CurrentPath, Qt::CaseInsensitive) == 0)
        AddItemToList(entry);
}

void Dlg_Main::FTP_Handler_DirectoryListComplete(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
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
    Interface_UpdateLog(line, QString(), false);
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
    RemoteList_Flush();
    m_SFTP_Parser.reset();
    // The transfer's whole diagnostic log, in a plain box.
    kyToolbox::Interface_ShowAlert(-1, QString(), text, QString(), kStandardButtons::kOkBtn(), QString(), QString(),
                                   false, false, this, true);
    Interface_UpdateLog(text + kLineEnd, QString(), false);
    Interface_ShowProgressBar(false);
    Interface_UpdateStatus(kErrors::kError_CommandError(), false);
}

} // namespace quobra
