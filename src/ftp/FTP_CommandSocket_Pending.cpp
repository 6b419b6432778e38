// The completion events a finished batch still owes, sent once the engine is back in the
// batch's start folder (and, where asked, has listed it again); and the phases that follow a
// download or upload batch of a duplicate, move or copy.
#include "ftp/FTP_CommandSocket.h"

#include <algorithm>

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
        const bool filesRefused = std::exchange(UploadFilesRefused, false);
        if (UploadStatus == -1) {
            InterfaceHandler->Send_UploadProcessCancelled();
        } else if (!failed) {
            // A folder passed over fails the batch, and a move then deletes nothing. A file
            // refused fails it too, but the move goes on with what went up: the original of the
            // refused copy stays, and is named.
            const bool moveOn = SkippedFolders.isEmpty() && UploadStatus != 0 && DownloadGoal == 2;
            // Taken before the window hears of the end: it resets the work lists of a batch that
            // failed.
            QStringList moved;
            if (moveOn) {
                while (FilePostDeleteQueue->NextItem())
                    moved << RemotePath(FilePostDeleteQueue->AbsolutePath, FilePostDeleteQueue->ItemName);
                FilePostDeleteQueue->DeleteAll();
            }
            InterfaceHandler->Send_UploadProcessComplete(SkippedFolders.isEmpty() && !filesRefused);
            if (moveOn)
                StartMoveDeletion(moved);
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
            // succeed, and a copy or move does not go on with what came. Its reason is that of the
            // latest file or folder that failed, whatever came after.
            if (filesFailed)
                NoteFailure(DownloadBatchReason, DownloadBatchHere);
            Reset();
            InterfaceHandler->Send_DownloadProcessComplete(false);
        } else if (DownloadStatus == 1 || DownloadStatus == 3) {
            if (DownloadGoal == 1 || DownloadGoal == 2 || DownloadGoal == 3) {
                const QString target = DownloadGoal == 1 ? QString() : MoveDestination;
                const bool refresh = DownloadGoal == 1;
                // The first call starts one upload batch; the others join it. A copy carries the
                // server's folders whole, their invisible files too.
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
                    Upload(copy, target, refresh, QString(), true);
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
        else if (!failed && !SkippedFolders.isEmpty())
            // Every other folder was counted, but the total leaves out what could not be read.
            InterfaceHandler->Send_FolderSizeError(CallerWindow, FileIndex);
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

void FTP_CommandSocket::StartMoveDeletion(const QStringList& moved)
{
    // Exactly what came down and went up again, never what a new listing would find: each file
    // whose copy arrived, then, deepest first, each folder all of whose known content did. A
    // folder holding anything else stays (the server refuses to remove it, and says so); an
    // original whose copy did not go up stays too, and is named at the end.
    const auto isMoved = [&moved](const QString& path) {
        return std::any_of(moved.cbegin(), moved.cend(), [&path](const QString& item) {
            return path == item || path.startsWith(RemotePath(item, QString()));
        });
    };
    QSet<QString> kept;
    NotMoved.clear();
    for (const MoveCopy& copy : std::as_const(MoveCopies)) {
        if (MoveUploadsConfirmed.contains(copy.Local))
            continue;
        NotMoved << Harmless(RemotePath(copy.Folder, copy.Name));
        for (QString folder = copy.Folder; !folder.isEmpty() && !kept.contains(folder);
             folder = folder.section(QLatin1Char('/'), 0, -2)) {
            kept.insert(folder);
        }
    }
    FileDeleteQueue->DeleteAll();
    QList<const MoveCopy*> folders;
    for (const MoveCopy& copy : std::as_const(MoveCopies)) {
        const QString path = RemotePath(copy.Folder, copy.Name);
        if (!MoveUploadsConfirmed.contains(copy.Local) || !isMoved(path))
            continue;
        if (!copy.IsFolder)
            FileDeleteQueue->Append(copy.Name, copy.Folder, false, false, QString(), 0);
        else if (!kept.contains(path))
            folders << &copy;
    }
    std::stable_sort(folders.begin(), folders.end(), [](const MoveCopy* a, const MoveCopy* b) {
        return RemotePath(a->Folder, a->Name).count(QLatin1Char('/')) > RemotePath(b->Folder, b->Name).count(QLatin1Char('/'));
    });
    // Already emptied: removed without a listing of their own.
    for (const MoveCopy* folder : std::as_const(folders))
        FileDeleteQueue->Append(folder->Name, folder->Folder, true, true, QString(), 0);
    MoveCopies.clear();
    StartFolderReturnTried = false;
    LastFailureReason.clear();
    SkippedFolders.clear();
    DeleteFoldersKept.clear();
    // With nothing to delete the phase still ends as one does, so that the move ends.
    const bool any = FileDeleteQueue->NextItem();
    InterfaceHandler->Send_DeletionProcessInitiated();
    if (any)
        InterfaceHandler->Send_FileDeletionInitiated(FileDeleteQueue->ItemName);
    const QString first = any ? QStringLiteral("DEL-START") : QStringLiteral("DEL-END");
    if (!ConnectOnDemand(first, true))
        FTP_Route(first);
}

} // namespace quobra
