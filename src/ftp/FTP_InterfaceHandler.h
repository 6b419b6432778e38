/*
 * Binds the FTP engine to the window through one std::function slot per engine event, and a const
 * Send_ method per slot that the engine calls to raise that event. Most slots return nothing and
 * only notify. Five slots return a value the engine goes on with: FileUploadOverwrite,
 * FileDownloadOverwrite, FileRenamingOverwrite, TransferType and FileOpen. The window assigns
 * handlers to the public slots, and IsEventImplemented tells which ones are bound. Besides the
 * slots, AnswerDepth is the only data member, and IsAnswering reports on it.
 */
#pragma once

#include "model/FTP_DirectoryItem.h"
#include "model/FTP_Server.h"
#include "platform/DesktopWindow.h"

#include <QFileInfo>
#include <QString>
#include <QStringView>

#include <functional>

namespace quobra {

// The FTP engine's events. The window binds one handler per event slot; each Send_ method calls
// the bound handler synchronously and returns its answer, or the default answer when none is
// bound. A handler's error goes on into the engine code that raised the event.
class FTP_InterfaceHandler
{
public:
    // True when a handler is bound to the event of that name.
    bool IsEventImplemented(QStringView name) const;
    // An answering event (file exists, rename target exists, transfer type, file open) is
    // waiting for its handler's answer, which may take a question to the user.
    bool IsAnswering() const { return AnswerDepth > 0; }

    // Each slot holds at most one callable, and assigning another replaces the one before. An
    // empty std::function (the default, or after assigning nullptr) is the unbound state.
    // Arguments arrive as const references, so a handler that needs a value after it returns has
    // to copy it.
    std::function<void(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount)> DataTransferProgress;
    std::function<void()> DataTransferComplete;
    std::function<void(const QString& line)> DataTransferResponse;
    std::function<void(qint64 code)> DataTransferError;
    std::function<void(const QString& text, const QString& stage)> CommandSent;
    std::function<void(const QString& path)> CurrentPathUpdated;
    std::function<void(const QString& text, const QString& stage)> ServerResponse;
    std::function<void(qint64 row)> ServiceDisconnected;
    std::function<void()> ServiceReady;
    std::function<void(const QFileInfo& file)> FileUploadAccepted;
    std::function<void(qint64 code, const QString& text)> CommandError;
    std::function<void(const QString& text)> CommandResponse;
    std::function<void(const FTP_ServerPtr& server)> ServiceConnected;
    std::function<void(const QFileInfo& file, qint64 row)> FileUploadInitiated;
    std::function<void()> UploadProcessInitiated;
    std::function<void(bool ok)> UploadProcessComplete;
    std::function<void(const QFileInfo& file, const QString& path, bool ok, const QString& message, const DesktopWindow& editWindow)> FileUploadComplete;
    // An answering slot, like FileDownloadOverwrite: its qint64 result is returned by
    // Send_FileUploadOverwrite to the engine code that raised the event. This class gives the
    // number no meaning of its own.
    std::function<qint64(const QFileInfo& file)> FileUploadOverwrite;
    // entry is a std::shared_ptr to one FTP_DirectoryItem. A handler that stores a copy of the
    // pointer shares the item with the engine instead of copying its fields, so a change made
    // through either pointer is seen through both.
    std::function<void(const FTP_DirectoryItemPtr& entry)> DirectoryListItem;
    std::function<void()> DirectoryListComplete;
    std::function<void()> DirectoryListInitiated;
    std::function<void()> DeletionProcessInitiated;
    std::function<void()> DeletionProcessComplete;
    std::function<void()> DownloadProcessInitiated;
    std::function<void(const QString& name, qint64 size)> FileDownloadInitiated;
    std::function<void(const QString& name, const QString& path, const QFileInfo& file, bool ok)> FileDownloadComplete;
    std::function<void(bool ok)> DownloadProcessComplete;
    std::function<void(const QString& name)> FileDownloadAccepted;
    std::function<void(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller)> FileRenamingComplete;
    // The only answering slot with a bool result. Its four arguments match those of
    // FileRenamingInitiated, FileRenamingComplete and FileRenamingCancelled, so the same oldName,
    // newName, index and caller can be matched across all four renaming events.
    std::function<bool(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller)> FileRenamingOverwrite;
    std::function<void(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller)> FileRenamingCancelled;
    std::function<void(const QString& process)> BatchProcessInitiated;
    std::function<void()> BatchProcessComplete;
    std::function<void(const QString& name, const QString& process)> FileBatchProcessInitiated;
    std::function<void(const QString& process, const QString& name, bool isFolder, const QString& path, bool ok)> FileBatchProcessComplete;
    std::function<void(const QString& name)> FileDeletionInitiated;
    std::function<void(const QString& name)> FileDeletionComplete;
    std::function<void(const QString& name)> DirectoryCreationComplete;
    std::function<void(qint64 code)> SocketError;
    std::function<void(qint64 total, const DesktopWindow& caller, qint64 index)> FolderSizeComplete;
    std::function<void(const DesktopWindow& caller, qint64 index)> FolderSizeError;
    std::function<void()> UploadProcessCancelled;
    std::function<void(const QFileInfo& file, const QString& path)> FileUploadCancelled;
    std::function<void(const QString& name, const QString& text)> FileDeletionError;
    std::function<void(const QString& root, const QString& removed, const QString& before)> HomeDirectoryFound;
    // Takes no arguments, so the QString that Send_TransferType returns can depend only on what
    // the handler itself can reach.
    std::function<QString()> TransferType;
    std::function<void()> DownloadProcessCancelled;
    std::function<void(const QString& name, const QString& text, const DesktopWindow& caller)> FileRenamingError;
    std::function<void()> BatchProcessCancelled;
    std::function<void()> DeletionProcessCancelled;
    std::function<void(const DesktopWindow& caller)> FolderSizeCancelled;
    std::function<void()> FolderSizeInitiated;
    std::function<void(const QString& name, const QString& text)> DirectoryCreationError;
    std::function<void(const QString& name)> DirectoryCreationInitiated;
    std::function<qint64(const QFileInfo& file)> FileDownloadOverwrite;
    // An answering slot that returns a DesktopWindow object rather than a reference, and
    // Send_FileOpen hands that object back to the engine.
    std::function<DesktopWindow(const QString& name, const QString& path, const QFileInfo& file)> FileOpen;
    std::function<void(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller)> FileRenamingInitiated;
    std::function<void(const QString& text, const QString& stage, const QString& initialPath)> ServiceLoginError;
    std::function<void(const QString& name)> FileDownloadSkipped;

    // The Send_ methods are const, so the engine can raise events through a const reference to
    // this object. Inside them no slot can change; only the mutable AnswerDepth can.
    void Send_DataTransferProgress(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount) const;
    void Send_DataTransferComplete() const;
    void Send_DataTransferResponse(const QString& line) const;
    void Send_DataTransferError(qint64 code) const;
    void Send_CommandSent(const QString& text, const QString& stage) const;
    void Send_CurrentPathUpdated(const QString& path) const;
    void Send_ServerResponse(const QString& text, const QString& stage) const;
    void Send_ServiceDisconnected(qint64 row) const;
    void Send_ServiceReady() const;
    void Send_FileUploadAccepted(const QFileInfo& file) const;
    void Send_CommandError(qint64 code, const QString& text) const;
    void Send_CommandResponse(const QString& text) const;
    void Send_ServiceConnected(const FTP_ServerPtr& server) const;
    void Send_FileUploadInitiated(const QFileInfo& file, qint64 row) const;
    void Send_UploadProcessInitiated() const;
    void Send_UploadProcessComplete(bool ok) const;
    void Send_FileUploadComplete(const QFileInfo& file, const QString& path, bool ok, const QString& message, const DesktopWindow& editWindow) const;
    // Send_FileUploadOverwrite, Send_FileRenamingOverwrite, Send_TransferType,
    // Send_FileDownloadOverwrite and Send_FileOpen are the Send_ methods with results; every other
    // Send_ method returns void.
    qint64 Send_FileUploadOverwrite(const QFileInfo& file) const;
    void Send_DirectoryListItem(const FTP_DirectoryItemPtr& entry) const;
    void Send_DirectoryListComplete() const;
    void Send_DirectoryListInitiated() const;
    void Send_DeletionProcessInitiated() const;
    void Send_DeletionProcessComplete() const;
    void Send_DownloadProcessInitiated() const;
    void Send_FileDownloadInitiated(const QString& name, qint64 size) const;
    void Send_FileDownloadComplete(const QString& name, const QString& path, const QFileInfo& file, bool ok) const;
    void Send_DownloadProcessComplete(bool ok) const;
    void Send_FileDownloadAccepted(const QString& name) const;
    void Send_FileRenamingComplete(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const;
    bool Send_FileRenamingOverwrite(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const;
    void Send_FileRenamingCancelled(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const;
    void Send_BatchProcessInitiated(const QString& process) const;
    void Send_BatchProcessComplete() const;
    void Send_FileBatchProcessInitiated(const QString& name, const QString& process) const;
    void Send_FileBatchProcessComplete(const QString& process, const QString& name, bool isFolder, const QString& path, bool ok) const;
    void Send_FileDeletionInitiated(const QString& name) const;
    void Send_FileDeletionComplete(const QString& name) const;
    void Send_DirectoryCreationComplete(const QString& name) const;
    void Send_SocketError(qint64 code) const;
    void Send_FolderSizeComplete(qint64 total, const DesktopWindow& caller, qint64 index) const;
    void Send_FolderSizeError(const DesktopWindow& caller, qint64 index) const;
    void Send_UploadProcessCancelled() const;
    void Send_FileUploadCancelled(const QFileInfo& file, const QString& path) const;
    void Send_FileDeletionError(const QString& name, const QString& text) const;
    void Send_HomeDirectoryFound(const QString& root, const QString& removed, const QString& before) const;
    QString Send_TransferType() const;
    void Send_DownloadProcessCancelled() const;
    void Send_FileRenamingError(const QString& name, const QString& text, const DesktopWindow& caller) const;
    void Send_BatchProcessCancelled() const;
    void Send_DeletionProcessCancelled() const;
    void Send_FolderSizeCancelled(const DesktopWindow& caller) const;
    void Send_FolderSizeInitiated() const;
    void Send_DirectoryCreationError(const QString& name, const QString& text) const;
    void Send_DirectoryCreationInitiated(const QString& name) const;
    qint64 Send_FileDownloadOverwrite(const QFileInfo& file) const;
    DesktopWindow Send_FileOpen(const QString& name, const QString& path, const QFileInfo& file) const;
    void Send_FileRenamingInitiated(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const;
    void Send_ServiceLoginError(const QString& text, const QString& stage, const QString& initialPath) const;
    void Send_FileDownloadSkipped(const QString& name) const;

private:
    // Answer is the result type of call. The answering Send_ methods declared here return qint64,
    // bool, QString and DesktopWindow. Because call takes no arguments, any event arguments have
    // to be bound into it, for example by a lambda capture.
    template <typename Answer>
    Answer Ask(const std::function<Answer()>& call) const;
    // A count rather than a flag, which IsAnswering tests only for being above zero. It is mutable
    // so that it can change inside the const Send_ methods and Ask.
    mutable int AnswerDepth = 0;
};

} // namespace quobra
