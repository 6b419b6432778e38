// The completion events a finished batch still owes, sent once the engine is back in the
// batch's start folder (and, where asked, has listed it again); and the phases that follow a
// download or upload batch of a duplicate, move or copy.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::FTP_SendPendingResult()
{
    if (PendingResultToBeSent.trimmed().isEmpty())
        return;
    const QString pending = PendingResultToBeSent;
    // A batch that failed has told the window so with its failure events; its end reports no
    // success, and nothing is built on it.
    const bool failed = std::exchange(BatchFailed, false);
    StartFolderReturnTried = false;
    // A copy's transfers end with their batch, unless its download hands on to its uploads.
    const bool copying = std::exchange(CopyInBinary, false);

    if (pending == u"STOR-END") {
        if (UploadStatus == -1) {
            InterfaceHandler->Send_UploadProcessCancelled();
        } else if (!failed) {
            InterfaceHandler->Send_UploadProcessComplete(true);
            if (UploadStatus != 0 && DownloadGoal == 2)
                StartMoveDeletion();
            if (UploadStatus != 0)
                DownloadGoal = 0;
        }
    } else if (pending == u"RETR-END") {
        const bool filesFailed = std::exchange(DownloadFilesFailed, false);
        // A copy or move goes on only with everything it was to copy.
        const bool copyIncomplete = (DownloadGoal == 1 || DownloadGoal == 2 || DownloadGoal == 3) && !LeftOut.isEmpty();
        if (failed) {
            // The failure events follow from the routine that found it.
        } else if ((filesFailed || copyIncomplete) && DownloadStatus != -1) {
            // A file was left out after it failed, or had no safe place here: the batch did not
            // succeed, and a copy or move does not go on with what came.
            Reset();
            InterfaceHandler->Send_DownloadProcessComplete(false);
        } else if (DownloadStatus == 1 || DownloadStatus == 3) {
            if (DownloadGoal == 1 || DownloadGoal == 2 || DownloadGoal == 3) {
                const QString target = DownloadGoal == 1 ? QString() : MoveDestination;
                const bool refresh = DownloadGoal == 1;
                // The first call starts one upload batch; the others join it.
                QList<QFileInfo> copies;
                while (FilePostUploadQueue->NextItem())
                    copies << FilePostUploadQueue->FolderFile;
                FilePostUploadQueue->DeleteAll();
                if (DownloadGoal != 2)
                    DownloadGoal = 0;
                PendingResultToBeSent.clear();
                if (copies.isEmpty()) {
                    // Nothing came down to go up again: the batch ends as a download.
                    InterfaceHandler->Send_DownloadProcessComplete(true);
                    return;
                }
                CopyInBinary = copying;
                for (const QFileInfo& copy : copies)
                    Upload(copy, target, refresh, QString());
                return;
            }
            InterfaceHandler->Send_DownloadProcessComplete(true);
        } else if (DownloadStatus == -1) {
            InterfaceHandler->Send_DownloadProcessCancelled();
        } else if (DownloadStatus == 0 || DownloadStatus == 2) {
            InterfaceHandler->Send_DownloadProcessComplete(true);
        }
    } else if (pending == u"BATCH-END") {
        if (Status_ProcessAborted)
            InterfaceHandler->Send_BatchProcessCancelled();
        else
            InterfaceHandler->Send_BatchProcessComplete();
    } else if (pending == u"SIZE-END") {
        if (Status_ProcessAborted)
            InterfaceHandler->Send_FolderSizeCancelled(CallerWindow);
        else if (!failed)
            // After a failure the total is partial: only FolderSizeError is reported.
            InterfaceHandler->Send_FolderSizeComplete(FolderComputedSize, CallerWindow, FileIndex);
        FolderSize_Ended();
    } else if (pending == u"DEL-END") {
        if (Status_ProcessAborted)
            InterfaceHandler->Send_DeletionProcessCancelled();
        else
            InterfaceHandler->Send_DeletionProcessComplete();
    } else if (pending == u"MKD-0") {
        InterfaceHandler->Send_DirectoryCreationComplete(Status_RequestedDirectory);
    }
    if (PendingResultToBeSent == pending)
        PendingResultToBeSent.clear();
}

void FTP_CommandSocket::StartMoveDeletion()
{
    // Only the sources whose own upload completed in full; a source of which anything was
    // skipped stays where it is.
    FileDeleteQueue->DeleteAll();
    while (FilePostDeleteQueue->NextItem()) {
        const FTP_FileTransferQueue& row = *FilePostDeleteQueue;
        if (!MoveUploadsComplete.contains(row.ItemName) || MoveUploadsIncomplete.contains(row.ItemName))
            continue;
        FileDeleteQueue->Append(row.ItemName, row.AbsolutePath, row.Directory, false, QString(), 0);
    }
    FilePostDeleteQueue->DeleteAll();
    StartFolderReturnTried = false;
    LastFailureReason.clear();
    if (!FileDeleteQueue->NextItem())
        return;
    InterfaceHandler->Send_DeletionProcessInitiated();
    InterfaceHandler->Send_FileDeletionInitiated(FileDeleteQueue->ItemName);
    if (!ConnectOnDemand(QStringLiteral("DEL-START"), true))
        FTP_Route(QStringLiteral("DEL-START"));
}

} // namespace quobra
