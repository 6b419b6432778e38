// Attribute-batch ("BATCH": "SITE CHMOD", "SITE CHOWN", "SITE CHGRP") and folder-size ("SIZE")
// stages. Both walk a remote tree like a folder download: a folder is entered and listed, its
// entries go in front of its second (dredged) row.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "platform/Exceptions.h"

#include <QTimer>

#include <limits>
#include <utility>

namespace quobra {

// ---- Attribute batch

void FTP_CommandSocket::SetOwner(const QString& name, bool isFolder, const QString& value, bool recursive,
                                 const QString& path)
{
    Set(QStringLiteral("Owner"), name, isFolder, value, recursive, path);
}

void FTP_CommandSocket::SetPermissions(const QString& name, bool isFolder, const QString& value, bool recursive,
                                       const QString& path)
{
    Set(QStringLiteral("Permissions"), name, isFolder, value, recursive, path);
}

void FTP_CommandSocket::SetGroup(const QString& name, bool isFolder, const QString& value, bool recursive,
                                 const QString& path)
{
    Set(QStringLiteral("Group"), name, isFolder, value, recursive, path);
}

void FTP_CommandSocket::SetOwnerAndGroup(const QString& name, bool isFolder, const QString& value, bool recursive,
                                         const QString& path)
{
    Set(QStringLiteral("Owner;Group"), name, isFolder, value, recursive, path);
}

void FTP_CommandSocket::Set(const QString& process, const QString& name, bool isFolder, const QString& value,
                            bool recursive, const QString& path)
{
    FileBatchProcessQueue->Append(name, path.isEmpty() ? CurrentPath : path, isFolder, false, QString(), 0);
    // The latest call's values apply to every row still to come.
    CurrentBatchProcess = process;
    BatchProcessNewValue = value;
    BatchProcessFolderItems = recursive;
    if (FileBatchProcessQueue->Position() != -1)
        return;
    BatchProcessStartPath = CurrentPath;
    BatchProcessRefreshDirectory = true;
    Status_ProcessAborted = false;
    BatchProcessPointer = 1;
    StartFolderReturnTried = false;
    LastFailureReason.clear();
    SkippedFolders.clear();
    if (!FileBatchProcessQueue->NextItem())
        return;
    InterfaceHandler->Send_BatchProcessInitiated(CurrentBatchProcess);
    InterfaceHandler->Send_FileBatchProcessInitiated(FileBatchProcessQueue->ItemName, CurrentBatchProcess);
    if (!ConnectOnDemand(QStringLiteral("BATCH-START"), true))
        FTP_Route(QStringLiteral("BATCH-START"));
}

void FTP_CommandSocket::Set_GetPath()
{
    FTP_FileTransferQueue& q = *FileBatchProcessQueue;
    QString p = PathFromCurrent(q.AbsolutePath);
    q.RelativePath = p;
    if (!p.isEmpty())
        p += QLatin1Char('/');
    q.TargetPath = p + q.ItemName;
}

void FTP_CommandSocket::Set_SendCommand()
{
    QString part = CurrentBatchProcess;
    QString partValue = BatchProcessNewValue;
    if (CurrentBatchProcess.contains(QLatin1Char(';'))) {
        const QStringList parts = CurrentBatchProcess.split(QLatin1Char(';'));
        const QStringList values = BatchProcessNewValue.split(QLatin1Char(';'));
        const qsizetype at = qBound<qsizetype>(1, BatchProcessPointer, parts.size()) - 1;
        part = parts[at];
        partValue = values.value(at);
        ++BatchProcessPointer;
        if (BatchProcessPointer > parts.size()) {
            BatchProcessPointer = 1;
        } else {
            // The reply to this part runs the row again for the next part.
            FTP_Stage = QStringLiteral("BATCH-START");
            BatchSiteReplyOwed = true;
        }
    }

    const QString target = FileBatchProcessQueue->TargetPath;
    if (part == u"Owner")
        FTP_SendCommand(QStringLiteral("SITE CHOWN ") + partValue + QLatin1Char(' ') + target);
    else if (part == u"Group")
        FTP_SendCommand(QStringLiteral("SITE CHGRP ") + partValue + QLatin1Char(' ') + target);
    else if (part == u"Permissions")
        FTP_SendCommand(QStringLiteral("SITE CHMOD ") + partValue + QLatin1Char(' ') + target);
    else
        // Nothing to send for an unknown part; waiting for a reply would wait for ever.
        FTP_Route(QString());
}

void FTP_CommandSocket::Set_Next(bool done)
{
    FTP_FileTransferQueue& q = *FileBatchProcessQueue;
    if (done)
        InterfaceHandler->Send_FileBatchProcessComplete(CurrentBatchProcess, q.ItemName, q.Directory, CurrentPath, true);
    if (q.NextItem() && !Status_ProcessAborted) {
        InterfaceHandler->Send_FileBatchProcessInitiated(q.ItemName, CurrentBatchProcess);
        FTP_Route(QStringLiteral("BATCH-START"));
        return;
    }
    FTP_Route(QStringLiteral("BATCH-END"));
}

void FTP_CommandSocket::Route_Batch()
{
    FTP_FileTransferQueue& q = *FileBatchProcessQueue;

    if (StageIs(u"BATCH-START")) {
        BatchSiteReplyOwed = false;
        Set_GetPath();
        BatchRowListed = q.Directory && BatchProcessFolderItems && !q.Dredged;
        if (q.Directory && (!BatchProcessFolderItems || q.Dredged)) {
            // The folder alone, or the folder after its content (then by its full path).
            FTP_Stage = QStringLiteral("BATCH-DONE");
            Set_SendCommand();
        } else if (q.Directory) {
            Status_RequestedDirectory = q.TargetPath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
        } else if (!q.RelativePath.isEmpty()) {
            FTP_Stage = QStringLiteral("BATCH-ITEM");
            Status_RequestedDirectory = q.RelativePath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.RelativePath);
        } else {
            FTP_Stage = QStringLiteral("BATCH-DONE");
            Set_SendCommand();
        }
    } else if (StageIs(u"BATCH-ITEM")) {
        // After the change into the item's folder its name alone addresses it.
        Set_GetPath();
        FTP_Stage = QStringLiteral("BATCH-DONE");
        Set_SendCommand();
    } else if (StageIs(u"BATCH-LIST-0")) {
        FTP_Stage = QStringLiteral("BATCH-LIST-1");
        CurrentTransferType = QStringLiteral("A");
        FTP_SendCommand(QStringLiteral("TYPE A"));
    } else if (StageIs(u"BATCH-LIST-1")) {
        FTP_Stage = QStringLiteral("BATCH-DONE");
        FileBatchProcessQueue->InsertDredgedCopy();
        FTP_SendCommand(QStringLiteral("LIST -al"));
    } else if (StageIs(u"BATCH-DONE")) {
        // A folder is done once its own command is answered, not when its content is listed.
        Set_Next(!BatchRowListed);
    } else if (StageIs(u"BATCH-END")) {
        FileBatchProcessQueue->DeleteAll();
        if (ReturnToStartFolder(BatchProcessStartPath))
            return;
        PendingResultToBeSent = QStringLiteral("BATCH-END");
        if (BatchProcessRefreshDirectory) {
            FTP_Stage = QStringLiteral("LIST-0");
            Port_Connect();
        } else {
            FTP_SendPendingResult();
        }
    }
}

bool FTP_CommandSocket::BatchSiteReply()
{
    // "250" (or "202") answering a "SITE" command of a two-part change: as "200".
    return BatchSiteReplyOwed && StageIs(u"BATCH-START");
}

// ---- Folder size

void FTP_CommandSocket::AddToFolderSize(quint64 size)
{
    // Sizes come from the server: a total they would carry past the 64-bit range stays at its end.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    FolderComputedSize = size >= quint64(max - FolderComputedSize) ? max : FolderComputedSize + qint64(size);
}

void FTP_CommandSocket::FolderSize(const FTP_DirectoryItemPtr& item, const DesktopWindow& caller, qint64 index,
                                   const QString& path, const QString& type)
{
    FolderSize(QList<FTP_DirectoryItemPtr> {item}, caller, index, path, type);
}

void FTP_CommandSocket::FolderSize(const QList<FTP_DirectoryItemPtr>& items, const DesktopWindow& caller, qint64 index,
                                   const QString& path, const QString& type)
{
    for (const FTP_DirectoryItemPtr& item : items)
        RequireObject(item.get(), "FTP_DirectoryItem");
    const FolderSizeRequest request {items, caller, index, path, type};
    // Each request gets its own total and its own answer, in the order asked.
    if (FolderSizeRunning || !FolderSizeWaiting.empty())
        FolderSizeWaiting.push_back(request);
    else
        FolderSize_Start(request);
}

void FTP_CommandSocket::FolderSize_Start(const FolderSizeRequest& request)
{
    if (FileTransferQueue->Position() != -1) {
        // The rows of a transfer are no count's: mixed in, they would be transferred.
        InterfaceHandler->Send_FolderSizeError(request.Caller, request.Index);
        FolderSize_StartNext();
        return;
    }
    UseAbsolutePaths = true;
    FolderComputedSize = 0;
    CallerWindow = request.Caller;
    FileIndex = request.Index;
    bool listing = false;
    for (const FTP_DirectoryItemPtr& item : request.Items) {
        if (!item->Folder) {
            AddToFolderSize(item->Size);
            continue;
        }
        const QString folder = !request.Path.isEmpty() ? request.Path
            : !item->Location.isEmpty()                ? item->Location
                                                       : CurrentPath;
        FileTransferQueue->Append(*item, folder, false, request.Type, QString());
        listing = true;
    }
    // Files and links alone have nothing to list: their sum is the answer, at once.
    if (!listing) {
        InterfaceHandler->Send_FolderSizeComplete(FolderComputedSize, request.Caller, request.Index);
        FolderSize_StartNext();
        return;
    }
    FolderSizeRunning = true;
    CurrentTransferType.clear();
    DownloadStartPath = CurrentPath;
    Status_ProcessAborted = false;
    BatchFailed = false;
    LastFailureReason.clear();
    SkippedFolders.clear();
    StartFolderReturnTried = false;
    FileTransferQueue->NextItem();
    InterfaceHandler->Send_FolderSizeInitiated();
    if (!ConnectOnDemand(QStringLiteral("SIZE-START"), true))
        FTP_Route(QStringLiteral("SIZE-START"));
}

void FTP_CommandSocket::FolderSize_Ended()
{
    FolderSizeRunning = false;
    if (Status_ProcessAborted) {
        // Abort stops the counts that wait as well as the one that ran.
        const std::deque<FolderSizeRequest> cancelled = std::exchange(FolderSizeWaiting, {});
        for (const FolderSizeRequest& request : cancelled)
            InterfaceHandler->Send_FolderSizeCancelled(request.Caller);
        return;
    }
    FolderSize_StartNext();
}

void FTP_CommandSocket::FolderSize_StartNext()
{
    if (FolderSizeWaiting.empty())
        return;
    // After the answer just sent has been handled: its handlers may show a dialog or ask more.
    QTimer::singleShot(0, this, [this] {
        if (FolderSizeRunning || FolderSizeWaiting.empty())
            return;
        const FolderSizeRequest next = FolderSizeWaiting.front();
        FolderSizeWaiting.pop_front();
        FolderSize_Start(next);
    });
}

void FTP_CommandSocket::FolderSize_GetPath()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    QString p = PathFromCurrent(q.AbsolutePath);
    if (!p.isEmpty())
        p += QLatin1Char('/');
    q.TargetPath = p + q.ItemName;
    q.RelativePath = q.TargetPath;
}

void FTP_CommandSocket::FolderSize_Next()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    if (!q.NextItem() || Status_ProcessAborted) {
        FTP_Route(QStringLiteral("SIZE-END"));
        return;
    }
    if (q.Directory && q.Dredged) {
        while (q.isNextItemADredgedFolder() && q.NextItem()) {
        }
    }
    FTP_Route(QStringLiteral("SIZE-START"));
}

void FTP_CommandSocket::Route_FolderSize()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;

    if (StageIs(u"SIZE-START")) {
        FolderSize_GetPath();
        if (q.Directory && q.Dredged) {
            FTP_Stage = QStringLiteral("SIZE-UPD");
            Status_RequestedDirectory = q.AbsolutePath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.AbsolutePath);
        } else if (q.Directory) {
            if (SamePath(q.RelativePath, CurrentPath)) {
                FTP_Stage = QStringLiteral("SIZE-LIST-0");
                Port_Connect();
            } else {
                Status_RequestedDirectory = q.TargetPath;
                FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
            }
        } else {
            // Not a folder (a row another batch left): nothing to list.
            FolderSize_Next();
        }
    } else if (StageIs(u"SIZE-LIST-0")) {
        FTP_Stage = QStringLiteral("SIZE-LIST-1");
        CurrentTransferType = QStringLiteral("A");
        FTP_SendCommand(QStringLiteral("TYPE A"));
    } else if (StageIs(u"SIZE-LIST-1")) {
        FTP_Stage = QStringLiteral("SIZE-DONE");
        FileTransferQueue->InsertDredgedCopy();
        FTP_SendCommand(QStringLiteral("LIST -al"));
    } else if (StageIs(u"SIZE-DONE")) {
        FolderSize_Next();
    } else if (StageIs(u"SIZE-END")) {
        FileTransferQueue->DeleteAll();
        if (ReturnToStartFolder(DownloadStartPath))
            return;
        PendingResultToBeSent = QStringLiteral("SIZE-END");
        FTP_SendPendingResult();
    }
}

} // namespace quobra
