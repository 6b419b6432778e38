/*
 * Relays each engine event to the std::function slot of the same name, passing the arguments
 * through unchanged. SFTP_SendCommand's main-thread delivery calls these methods, one for each
 * queued message and inside a guard, so an exception thrown by a bound handler reaches that guard.
 */
#include "sftp/SFTP_InterfaceHandler.h"

namespace quobra {

void SFTP_InterfaceHandler::Send_ServiceConnected(const QString& serverName) const
{
    // The emptiness test matters: calling an unbound std::function throws std::bad_function_call,
    // so an event with no handler is skipped instead.
    if (ServiceConnected)
        ServiceConnected(serverName);
}

void SFTP_InterfaceHandler::Send_ServiceReady() const
{
    if (ServiceReady)
        ServiceReady();
}

void SFTP_InterfaceHandler::Send_DirectoryListInitiated() const
{
    if (DirectoryListInitiated)
        DirectoryListInitiated();
}

void SFTP_InterfaceHandler::Send_DirectoryListItem(const QString& line) const
{
    // The line arrives already decoded, without its line end and never blank; DataTransferResponse
    // gets the same line with CR LF appended.
    if (DirectoryListItem)
        DirectoryListItem(line);
}

void SFTP_InterfaceHandler::Send_DirectoryListComplete() const
{
    if (DirectoryListComplete)
        DirectoryListComplete();
}

void SFTP_InterfaceHandler::Send_CommandError(const QString& text) const
{
    if (CommandError)
        CommandError(text);
}

// SFTP_SendCommand's Deliver has no branch for this event; the same holds for HomeDirectoryFound
// through DataTransferProgress below.
void SFTP_InterfaceHandler::Send_CommandResponse(const QString& text) const
{
    if (CommandResponse)
        CommandResponse(text);
}

void SFTP_InterfaceHandler::Send_CommandSent(const QString& text, const QString& context) const
{
    // Deliver splits the queued text at its second TAB; when there is no second TAB, context
    // arrives empty.
    if (CommandSent)
        CommandSent(text, context);
}

void SFTP_InterfaceHandler::Send_CurrentPathUpdated(const QString& path) const
{
    if (CurrentPathUpdated)
        CurrentPathUpdated(path);
}

void SFTP_InterfaceHandler::Send_HomeDirectoryFound(const QString& root, const QString& removed, const QString& before) const
{
    if (HomeDirectoryFound)
        HomeDirectoryFound(root, removed, before);
}

void SFTP_InterfaceHandler::Send_ServerResponse(const QString& text, const QString& stage) const
{
    if (ServerResponse)
        ServerResponse(text, stage);
}

void SFTP_InterfaceHandler::Send_ServiceDisconnected(qint64 row) const
{
    if (ServiceDisconnected)
        ServiceDisconnected(row);
}

void SFTP_InterfaceHandler::Send_ServiceLoginError(const QString& text, const QString& stage, const QString& initialPath) const
{
    if (ServiceLoginError)
        ServiceLoginError(text, stage, initialPath);
}

void SFTP_InterfaceHandler::Send_SocketError(qint64 code) const
{
    if (SocketError)
        SocketError(code);
}

void SFTP_InterfaceHandler::Send_DataTransferComplete() const
{
    if (DataTransferComplete)
        DataTransferComplete();
}

void SFTP_InterfaceHandler::Send_DataTransferError(qint64 code) const
{
    if (DataTransferError)
        DataTransferError(code);
}

void SFTP_InterfaceHandler::Send_DataTransferProgress(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount) const
{
    if (DataTransferProgress)
        DataTransferProgress(name, bytes, size, task, row, itemNumber, itemCount);
}

void SFTP_InterfaceHandler::Send_DataTransferResponse(const QString& line) const
{
    // Deliver passes on everything after the first TAB, so a line that holds TABs arrives whole.
    if (DataTransferResponse)
        DataTransferResponse(line);
}

} // namespace quobra
