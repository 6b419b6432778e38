#pragma once

#include <QString>

#include <functional>

namespace quobra {

// The SFTP engine's events. The owner binds one handler per event slot; each Send_ method calls
// the bound handler synchronously and does nothing when none is bound. The engine raises nine of
// the events, always on the main thread; the other nine are declared for symmetry with the FTP
// engine and never raised. A handler's error goes back to the caller of Send_.
class SFTP_InterfaceHandler
{
public:
    std::function<void(const QString& serverName)> ServiceConnected;
    std::function<void()> ServiceReady;
    std::function<void()> DirectoryListInitiated;
    std::function<void(const QString& line)> DirectoryListItem;
    std::function<void()> DirectoryListComplete;
    std::function<void(const QString& text)> CommandError;
    std::function<void(const QString& text)> CommandResponse;
    std::function<void(const QString& text, const QString& context)> CommandSent;
    std::function<void(const QString& path)> CurrentPathUpdated;
    std::function<void(const QString& root, const QString& removed, const QString& before)> HomeDirectoryFound;
    std::function<void(const QString& text, const QString& stage)> ServerResponse;
    std::function<void(qint64 row)> ServiceDisconnected;
    std::function<void(const QString& text, const QString& stage, const QString& initialPath)> ServiceLoginError;
    std::function<void(qint64 code)> SocketError;
    std::function<void()> DataTransferComplete;
    std::function<void(qint64 code)> DataTransferError;
    std::function<void(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount)> DataTransferProgress;
    std::function<void(const QString& line)> DataTransferResponse;

    void Send_ServiceConnected(const QString& serverName) const;
    void Send_ServiceReady() const;
    void Send_DirectoryListInitiated() const;
    void Send_DirectoryListItem(const QString& line) const;
    void Send_DirectoryListComplete() const;
    void Send_CommandError(const QString& text) const;
    void Send_CommandResponse(const QString& text) const;
    void Send_CommandSent(const QString& text, const QString& context) const;
    void Send_CurrentPathUpdated(const QString& path) const;
    void Send_HomeDirectoryFound(const QString& root, const QString& removed, const QString& before) const;
    void Send_ServerResponse(const QString& text, const QString& stage) const;
    void Send_ServiceDisconnected(qint64 row) const;
    void Send_ServiceLoginError(const QString& text, const QString& stage, const QString& initialPath) const;
    void Send_SocketError(qint64 code) const;
    void Send_DataTransferComplete() const;
    void Send_DataTransferError(qint64 code) const;
    void Send_DataTransferProgress(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount) const;
    void Send_DataTransferResponse(const QString& line) const;

    // The engine's own bookkeeping, main thread only: the number of the newest request started
    // for this handler. Results of older requests are dropped, so a slow earlier listing never
    // overwrites the folder the user asked for last.
    qint64 LatestRequest = 0;
};

} // namespace quobra
