/*
 * Passes events from the FTP service on to a listener. Each event is a std::function member, and
 * each Send_ method calls it only when it is set, so a listener may leave out any event and the
 * service can send any event without checking first. IsEventImplemented lets a caller ask, by an
 * event's name, whether its listener is set. A few events ask the listener for an answer: an
 * overwrite choice, the transfer type, or a window for an opened file. These return a fixed
 * default when no listener is set, and otherwise go through Ask, which keeps AnswerDepth raised
 * for exactly as long as the listener runs.
 */
#include "ftp/FTP_InterfaceHandler.h"

#include <QScopeGuard>

namespace quobra {

// Runs call and returns its result with AnswerDepth one higher for the whole call, so anything
// that reads AnswerDepth while a listener is answering sees it above zero. Questions asked from
// inside an answer stack up: with one Ask nested in another, AnswerDepth is two higher inside the
// inner call than it was before the outer one.
template <typename Answer>
Answer FTP_InterfaceHandler::Ask(const std::function<Answer()>& call) const
{
    ++AnswerDepth;
    // The guard lowers the count on every way out of call, whether a normal return or an exception
    // thrown by the listener, so AnswerDepth always returns to its earlier value. A decrement
    // written after the call instead would be skipped by a throw and leave the count raised for
    // good.
    const auto done = qScopeGuard([this] { --AnswerDepth; });
    // The returned value is built from the listener's answer before the guard runs, so the answer
    // is complete before the depth drops.
    return call();
}

// Compares name exactly and case-sensitively with each event's name, and is true only when that
// event's listener is set. A misspelled or differently cased name gives false, the same answer as
// a known event with no listener, so a caller cannot tell the two apart. The checks run one after
// another, so a name near the end pays for every comparison before it.
bool FTP_InterfaceHandler::IsEventImplemented(QStringView name) const
{
    // bool() on a std::function is true only while it holds a target; a member assigned an empty
    // function or nullptr counts as not implemented.
    if (name == u"DataTransferProgress")
        return bool(DataTransferProgress);
    if (name == u"DataTransferComplete")
        return bool(DataTransferComplete);
    if (name == u"DataTransferResponse")
        return bool(DataTransferResponse);
    if (name == u"DataTransferError")
        return bool(DataTransferError);
    if (name == u"CommandSent")
        return bool(CommandSent);
    if (name == u"CurrentPathUpdated")
        return bool(CurrentPathUpdated);
    if (name == u"ServerResponse")
        return bool(ServerResponse);
    if (name == u"ServiceDisconnected")
        return bool(ServiceDisconnected);
    if (name == u"ServiceReady")
        return bool(ServiceReady);
    if (name == u"FileUploadAccepted")
        return bool(FileUploadAccepted);
    if (name == u"CommandError")
        return bool(CommandError);
    if (name == u"CommandResponse")
        return bool(CommandResponse);
    if (name == u"ServiceConnected")
        return bool(ServiceConnected);
    if (name == u"FileUploadInitiated")
        return bool(FileUploadInitiated);
    if (name == u"UploadProcessInitiated")
        return bool(UploadProcessInitiated);
    if (name == u"UploadProcessComplete")
        return bool(UploadProcessComplete);
    if (name == u"FileUploadComplete")
        return bool(FileUploadComplete);
    if (name == u"FileUploadOverwrite")
        return bool(FileUploadOverwrite);
    if (name == u"DirectoryListItem")
        return bool(DirectoryListItem);
    if (name == u"DirectoryListComplete")
        return bool(DirectoryListComplete);
    if (name == u"DirectoryListInitiated")
        return bool(DirectoryListInitiated);
    if (name == u"DeletionProcessInitiated")
        return bool(DeletionProcessInitiated);
    if (name == u"DeletionProcessComplete")
        return bool(DeletionProcessComplete);
    if (name == u"DownloadProcessInitiated")
        return bool(DownloadProcessInitiated);
    if (name == u"FileDownloadInitiated")
        return bool(FileDownloadInitiated);
    if (name == u"FileDownloadComplete")
        return bool(FileDownloadComplete);
    if (name == u"DownloadProcessComplete")
        return bool(DownloadProcessComplete);
    if (name == u"FileDownloadAccepted")
        return bool(FileDownloadAccepted);
    if (name == u"FileRenamingComplete")
        return bool(FileRenamingComplete);
    if (name == u"FileRenamingOverwrite")
        return bool(FileRenamingOverwrite);
    if (name == u"FileRenamingCancelled")
        return bool(FileRenamingCancelled);
    if (name == u"BatchProcessInitiated")
        return bool(BatchProcessInitiated);
    if (name == u"BatchProcessComplete")
        return bool(BatchProcessComplete);
    if (name == u"FileBatchProcessInitiated")
        return bool(FileBatchProcessInitiated);
    if (name == u"FileBatchProcessComplete")
        return bool(FileBatchProcessComplete);
    if (name == u"FileDeletionInitiated")
        return bool(FileDeletionInitiated);
    if (name == u"FileDeletionComplete")
        return bool(FileDeletionComplete);
    if (name == u"DirectoryCreationComplete")
        return bool(DirectoryCreationComplete);
    if (name == u"SocketError")
        return bool(SocketError);
    if (name == u"FolderSizeComplete")
        return bool(FolderSizeComplete);
    if (name == u"FolderSizeError")
        return bool(FolderSizeError);
    if (name == u"UploadProcessCancelled")
        return bool(UploadProcessCancelled);
    if (name == u"FileUploadCancelled")
        return bool(FileUploadCancelled);
    if (name == u"FileDeletionError")
        return bool(FileDeletionError);
    if (name == u"HomeDirectoryFound")
        return bool(HomeDirectoryFound);
    if (name == u"TransferType")
        return bool(TransferType);
    if (name == u"DownloadProcessCancelled")
        return bool(DownloadProcessCancelled);
    if (name == u"FileRenamingError")
        return bool(FileRenamingError);
    if (name == u"BatchProcessCancelled")
        return bool(BatchProcessCancelled);
    if (name == u"DeletionProcessCancelled")
        return bool(DeletionProcessCancelled);
    if (name == u"FolderSizeCancelled")
        return bool(FolderSizeCancelled);
    if (name == u"FolderSizeInitiated")
        return bool(FolderSizeInitiated);
    if (name == u"DirectoryCreationError")
        return bool(DirectoryCreationError);
    if (name == u"DirectoryCreationInitiated")
        return bool(DirectoryCreationInitiated);
    if (name == u"FileDownloadOverwrite")
        return bool(FileDownloadOverwrite);
    if (name == u"FileOpen")
        return bool(FileOpen);
    if (name == u"FileRenamingInitiated")
        return bool(FileRenamingInitiated);
    if (name == u"ServiceLoginError")
        return bool(ServiceLoginError);
    if (name == u"FileDownloadSkipped")
        return bool(FileDownloadSkipped);
    // Reached by every name that matched none of the events above.
    return false;
}

// Each plain Send_ method below calls the listener with its arguments as given, and does nothing
// when no listener is set, so sending to an absent listener is never an error. No argument is
// checked here: bytes, size, row and the item counts reach the listener exactly as the caller
// computed them, even if bytes exceeds size.
void FTP_InterfaceHandler::Send_DataTransferProgress(const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row, qint64 itemNumber, qint64 itemCount) const
{
    if (DataTransferProgress)
        DataTransferProgress(name, bytes, size, task, row, itemNumber, itemCount);
}

void FTP_InterfaceHandler::Send_DataTransferComplete() const
{
    if (DataTransferComplete)
        DataTransferComplete();
}

void FTP_InterfaceHandler::Send_DataTransferResponse(const QString& line) const
{
    if (DataTransferResponse)
        DataTransferResponse(line);
}

void FTP_InterfaceHandler::Send_DataTransferError(qint64 code) const
{
    if (DataTransferError)
        DataTransferError(code);
}

void FTP_InterfaceHandler::Send_CommandSent(const QString& text, const QString& stage) const
{
    if (CommandSent)
        CommandSent(text, stage);
}

void FTP_InterfaceHandler::Send_CurrentPathUpdated(const QString& path) const
{
    if (CurrentPathUpdated)
        CurrentPathUpdated(path);
}

void FTP_InterfaceHandler::Send_ServerResponse(const QString& text, const QString& stage) const
{
    if (ServerResponse)
        ServerResponse(text, stage);
}

// The row goes to the listener unchanged; the handler keeps no state of its own about the
// connection, so repeated calls each reach the listener.
void FTP_InterfaceHandler::Send_ServiceDisconnected(qint64 row) const
{
    if (ServiceDisconnected)
        ServiceDisconnected(row);
}

void FTP_InterfaceHandler::Send_ServiceReady() const
{
    if (ServiceReady)
        ServiceReady();
}

void FTP_InterfaceHandler::Send_FileUploadAccepted(const QFileInfo& file) const
{
    if (FileUploadAccepted)
        FileUploadAccepted(file);
}

void FTP_InterfaceHandler::Send_CommandError(qint64 code, const QString& text) const
{
    if (CommandError)
        CommandError(code, text);
}

void FTP_InterfaceHandler::Send_CommandResponse(const QString& text) const
{
    if (CommandResponse)
        CommandResponse(text);
}

// The listener receives the server pointer as passed; the handler keeps no copy of it after the
// call.
void FTP_InterfaceHandler::Send_ServiceConnected(const FTP_ServerPtr& server) const
{
    if (ServiceConnected)
        ServiceConnected(server);
}

void FTP_InterfaceHandler::Send_FileUploadInitiated(const QFileInfo& file, qint64 row) const
{
    if (FileUploadInitiated)
        FileUploadInitiated(file, row);
}

void FTP_InterfaceHandler::Send_UploadProcessInitiated() const
{
    if (UploadProcessInitiated)
        UploadProcessInitiated();
}

void FTP_InterfaceHandler::Send_UploadProcessComplete(bool ok) const
{
    if (UploadProcessComplete)
        UploadProcessComplete(ok);
}

// editWindow is handed to the listener as the caller gave it, during this call only; the handler
// stores nothing from it.
void FTP_InterfaceHandler::Send_FileUploadComplete(const QFileInfo& file, const QString& path, bool ok, const QString& message, const DesktopWindow& editWindow) const
{
    if (FileUploadComplete)
        FileUploadComplete(file, path, ok, message, editWindow);
}

// With no listener the answer is 0, so a caller that receives 0 cannot tell whether a listener
// chose it or none was set.
qint64 FTP_InterfaceHandler::Send_FileUploadOverwrite(const QFileInfo& file) const
{
    if (!FileUploadOverwrite)
        return 0;
    // The lambda captures by reference; that holds because Ask runs it before this method returns,
    // while file is still alive.
    return Ask<qint64>([&] { return FileUploadOverwrite(file); });
}

// The entry pointer is passed to the listener as it is, once per call; the handler keeps no list
// of its own.
void FTP_InterfaceHandler::Send_DirectoryListItem(const FTP_DirectoryItemPtr& entry) const
{
    if (DirectoryListItem)
        DirectoryListItem(entry);
}

void FTP_InterfaceHandler::Send_DirectoryListComplete() const
{
    if (DirectoryListComplete)
        DirectoryListComplete();
}

void FTP_InterfaceHandler::Send_DirectoryListInitiated() const
{
    if (DirectoryListInitiated)
        DirectoryListInitiated();
}

void FTP_InterfaceHandler::Send_DeletionProcessInitiated() const
{
    if (DeletionProcessInitiated)
        DeletionProcessInitiated();
}

void FTP_InterfaceHandler::Send_DeletionProcessComplete() const
{
    if (DeletionProcessComplete)
        DeletionProcessComplete();
}

void FTP_InterfaceHandler::Send_DownloadProcessInitiated() const
{
    if (DownloadProcessInitiated)
        DownloadProcessInitiated();
}

void FTP_InterfaceHandler::Send_FileDownloadInitiated(const QString& name, qint64 size) const
{
    if (FileDownloadInitiated)
        FileDownloadInitiated(name, size);
}

void FTP_InterfaceHandler::Send_FileDownloadComplete(const QString& name, const QString& path, const QFileInfo& file, bool ok) const
{
    if (FileDownloadComplete)
        FileDownloadComplete(name, path, file, ok);
}

void FTP_InterfaceHandler::Send_DownloadProcessComplete(bool ok) const
{
    if (DownloadProcessComplete)
        DownloadProcessComplete(ok);
}

void FTP_InterfaceHandler::Send_FileDownloadAccepted(const QString& name) const
{
    if (FileDownloadAccepted)
        FileDownloadAccepted(name);
}

// The renaming events share one argument order (oldName, newName, index, caller), so one listener
// shape fits all of them.
void FTP_InterfaceHandler::Send_FileRenamingComplete(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const
{
    if (FileRenamingComplete)
        FileRenamingComplete(oldName, newName, index, caller);
}

bool FTP_InterfaceHandler::Send_FileRenamingOverwrite(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const
{
    // False when no listener is set, the same value a listener answering false gives.
    if (!FileRenamingOverwrite)
        return false;
    // Asked through Ask like the other answering events, so AnswerDepth stays raised while the
    // listener decides.
    return Ask<bool>([&] { return FileRenamingOverwrite(oldName, newName, index, caller); });
}

void FTP_InterfaceHandler::Send_FileRenamingCancelled(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const
{
    if (FileRenamingCancelled)
        FileRenamingCancelled(oldName, newName, index, caller);
}

void FTP_InterfaceHandler::Send_BatchProcessInitiated(const QString& process) const
{
    if (BatchProcessInitiated)
        BatchProcessInitiated(process);
}

void FTP_InterfaceHandler::Send_BatchProcessComplete() const
{
    if (BatchProcessComplete)
        BatchProcessComplete();
}

void FTP_InterfaceHandler::Send_FileBatchProcessInitiated(const QString& name, const QString& process) const
{
    if (FileBatchProcessInitiated)
        FileBatchProcessInitiated(name, process);
}

void FTP_InterfaceHandler::Send_FileBatchProcessComplete(const QString& process, const QString& name, bool isFolder, const QString& path, bool ok) const
{
    if (FileBatchProcessComplete)
        FileBatchProcessComplete(process, name, isFolder, path, ok);
}

void FTP_InterfaceHandler::Send_FileDeletionInitiated(const QString& name) const
{
    if (FileDeletionInitiated)
        FileDeletionInitiated(name);
}

void FTP_InterfaceHandler::Send_FileDeletionComplete(const QString& name) const
{
    if (FileDeletionComplete)
        FileDeletionComplete(name);
}

void FTP_InterfaceHandler::Send_DirectoryCreationComplete(const QString& name) const
{
    if (DirectoryCreationComplete)
        DirectoryCreationComplete(name);
}

void FTP_InterfaceHandler::Send_SocketError(qint64 code) const
{
    if (SocketError)
        SocketError(code);
}

// The order here is total, caller, index, while FolderSizeError and FolderSizeCancelled pass
// caller first; a listener written for one cannot be reused for the other without care.
void FTP_InterfaceHandler::Send_FolderSizeComplete(qint64 total, const DesktopWindow& caller, qint64 index) const
{
    if (FolderSizeComplete)
        FolderSizeComplete(total, caller, index);
}

void FTP_InterfaceHandler::Send_FolderSizeError(const DesktopWindow& caller, qint64 index) const
{
    if (FolderSizeError)
        FolderSizeError(caller, index);
}

void FTP_InterfaceHandler::Send_UploadProcessCancelled() const
{
    if (UploadProcessCancelled)
        UploadProcessCancelled();
}

void FTP_InterfaceHandler::Send_FileUploadCancelled(const QFileInfo& file, const QString& path) const
{
    if (FileUploadCancelled)
        FileUploadCancelled(file, path);
}

void FTP_InterfaceHandler::Send_FileDeletionError(const QString& name, const QString& text) const
{
    if (FileDeletionError)
        FileDeletionError(name, text);
}

void FTP_InterfaceHandler::Send_HomeDirectoryFound(const QString& root, const QString& removed, const QString& before) const
{
    if (HomeDirectoryFound)
        HomeDirectoryFound(root, removed, before);
}

QString FTP_InterfaceHandler::Send_TransferType() const
{
    // An empty QString when nothing is set; a listener that returns an empty string yields the
    // same value, so callers see no difference.
    if (!TransferType)
        return QString();
    return Ask<QString>([&] { return TransferType(); });
}

void FTP_InterfaceHandler::Send_DownloadProcessCancelled() const
{
    if (DownloadProcessCancelled)
        DownloadProcessCancelled();
}

void FTP_InterfaceHandler::Send_FileRenamingError(const QString& name, const QString& text, const DesktopWindow& caller) const
{
    if (FileRenamingError)
        FileRenamingError(name, text, caller);
}

void FTP_InterfaceHandler::Send_BatchProcessCancelled() const
{
    if (BatchProcessCancelled)
        BatchProcessCancelled();
}

void FTP_InterfaceHandler::Send_DeletionProcessCancelled() const
{
    if (DeletionProcessCancelled)
        DeletionProcessCancelled();
}

void FTP_InterfaceHandler::Send_FolderSizeCancelled(const DesktopWindow& caller) const
{
    if (FolderSizeCancelled)
        FolderSizeCancelled(caller);
}

void FTP_InterfaceHandler::Send_FolderSizeInitiated() const
{
    if (FolderSizeInitiated)
        FolderSizeInitiated();
}

void FTP_InterfaceHandler::Send_DirectoryCreationError(const QString& name, const QString& text) const
{
    if (DirectoryCreationError)
        DirectoryCreationError(name, text);
}

void FTP_InterfaceHandler::Send_DirectoryCreationInitiated(const QString& name) const
{
    if (DirectoryCreationInitiated)
        DirectoryCreationInitiated(name);
}

// Same rule as the upload case: 0 without a listener, otherwise the listener's number, asked
// inside Ask.
qint64 FTP_InterfaceHandler::Send_FileDownloadOverwrite(const QFileInfo& file) const
{
    if (!FileDownloadOverwrite)
        return 0;
    return Ask<qint64>([&] { return FileDownloadOverwrite(file); });
}

DesktopWindow FTP_InterfaceHandler::Send_FileOpen(const QString& name, const QString& path, const QFileInfo& file) const
{
    // With no listener the result is a default-constructed DesktopWindow, the same value a
    // listener could return itself.
    if (!FileOpen)
        return DesktopWindow();
    // name, path and file are captured by reference and read only while Ask runs the call, before
    // this method returns.
    return Ask<DesktopWindow>([&] { return FileOpen(name, path, file); });
}

void FTP_InterfaceHandler::Send_FileRenamingInitiated(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller) const
{
    if (FileRenamingInitiated)
        FileRenamingInitiated(oldName, newName, index, caller);
}

// text, stage and initialPath reach the listener unchanged, in that order.
void FTP_InterfaceHandler::Send_ServiceLoginError(const QString& text, const QString& stage, const QString& initialPath) const
{
    if (ServiceLoginError)
        ServiceLoginError(text, stage, initialPath);
}

// Like every event above, this one does nothing without a listener, and nothing is queued: a
// listener set later receives only events sent after it was set.
void FTP_InterfaceHandler::Send_FileDownloadSkipped(const QString& name) const
{
    if (FileDownloadSkipped)
        FileDownloadSkipped(name);
}

} // namespace quobra
