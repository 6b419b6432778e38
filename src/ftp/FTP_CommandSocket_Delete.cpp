// Deletion ("DEL") stages: files with "DELE", folders listed and emptied first, then "RMD".
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Delete(const QString& name, bool isFolder, const QString& folder)
{
    FileDeleteQueue->Append(name, folder.isEmpty() ? CurrentPath : folder, isFolder, false, QString(), 0);
    // Position -1 means no deletion run is walking the queue. Otherwise that run takes up the new
    // row, so its state must not be reset.
    if (FileDeleteQueue->Position() != -1)
        return;
    // The start path is kept so that DEL-END can return there and list it again.
    DeleteStartPath = CurrentPath;
    DeleteRefreshDirectory = true;
    Status_ProcessAborted = false;
    StartFolderReturnTried = false;
    LastFailureReason.clear();
    SkippedFolders.clear();
    DeleteFoldersKept.clear();
    NotMoved.clear();
    // When NextItem finds no row, nothing is reported and nothing is sent.
    if (!FileDeleteQueue->NextItem())
        return;
    InterfaceHandler->Send_DeletionProcessInitiated();
    InterfaceHandler->Send_FileDeletionInitiated(FileDeleteQueue->ItemName);
    // The stage is routed here only when ConnectOnDemand returns false.
    if (!ConnectOnDemand(QStringLiteral("DEL-START"), true))
        FTP_Route(QStringLiteral("DEL-START"));
}

void FTP_CommandSocket::Delete_GetPath()
{
    FTP_FileTransferQueue& q = *FileDeleteQueue;
    q.RelativePath = PathFromCurrent(q.AbsolutePath);
    // An empty RelativePath means the item sits in the current folder, so its bare name addresses
    // it. Otherwise, for example, RelativePath "b" and name "x" give "b/x".
    q.TargetPath = q.RelativePath.isEmpty() ? q.ItemName : q.RelativePath + QLatin1Char('/') + q.ItemName;
}

void FTP_CommandSocket::Route_Delete()
{
    FTP_FileTransferQueue& q = *FileDeleteQueue;

    if (StageIs(u"DEL-START")) {
        Delete_GetPath();
        // A file in the current folder is deleted at once. A file elsewhere first gets a CWD into
        // its folder, and DEL-ITEM then deletes it by its path from there.
        if (!q.Directory) {
            if (q.RelativePath.isEmpty()) {
                FTP_SendCommand(QStringLiteral("DELE ") + q.TargetPath);
            } else {
                FTP_Stage = QStringLiteral("DEL-ITEM");
                Status_RequestedDirectory = q.RelativePath;
                FTP_SendCommand(QStringLiteral("CWD ") + q.RelativePath);
            }
        } else if (!q.Dredged) {
            // A folder whose content is not yet listed is entered first.
            Status_RequestedDirectory = q.TargetPath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
        } else if (Delete_FolderKept(q)) {
            // What stays inside was named; the folder stays around it.
            DeleteFoldersKept << RemotePath(q.AbsolutePath, q.ItemName);
            Delete_Next(false);
        } else {
            // Its content is gone: the emptied folder goes, by its path from here. (A listed
            // folder's second row with an empty path is removed the same way, never listed again.)
            FTP_Stage = QStringLiteral("DEL-DONE");
            FTP_SendCommand(QStringLiteral("RMD ") + q.TargetPath);
        }
    } else if (StageIs(u"DEL-ITEM")) {
        Delete_GetPath();
        FTP_Stage = QStringLiteral("DEL-DONE");
        FTP_SendCommand(QStringLiteral("DELE ") + q.TargetPath);
    } else if (StageIs(u"DEL-LIST-0")) {
        Delete_GetPath();
        FTP_Stage = QStringLiteral("DEL-LIST-1");
        CurrentTransferType = QStringLiteral("A");
        FTP_SendCommand(QStringLiteral("TYPE A"));
    } else if (StageIs(u"DEL-LIST-1")) {
        FTP_Stage = QStringLiteral("DEL-DONE");
        // The folder's second row is inserted before the listing, so its RMD comes after the rows
        // for its content.
        FileDeleteQueue->InsertDredgedCopy();
        FTP_SendCommand(QStringLiteral("LIST -al"));
    } else if (StageIs(u"DEL-DONE")) {
        // A folder is deleted by its second row's "RMD", not when its content is listed.
        Delete_Next(!q.Directory || q.Dredged);
    } else if (StageIs(u"DEL-END")) {
        FileDeleteQueue->DeleteAll();
        if (ReturnToStartFolder(DeleteStartPath))
            return;
        // DEL-END is held back until the refreshed listing (LIST-0) arrives, or is sent at once
        // when no refresh is wanted.
        PendingResultToBeSent = QStringLiteral("DEL-END");
        if (DeleteRefreshDirectory) {
            FTP_Stage = QStringLiteral("LIST-0");
            Port_Connect();
        } else {
            FTP_SendPendingResult();
        }
    }
}

bool FTP_CommandSocket::Delete_FolderKept(const FTP_FileTransferQueue& row) const
{
    // The trailing "/" keeps siblings apart. AbsolutePath "/a" and name "b" give "/a/b/", so a
    // kept "/a/b/c" matches but "/a/bc" does not.
    const QString inside = RemotePath(RemotePath(row.AbsolutePath, row.ItemName), QString());
    for (const QString& kept : DeleteFoldersKept) {
        if (kept.startsWith(inside))
            return true;
    }
    return false;
}

void FTP_CommandSocket::Delete_Next(bool done)
{
    FTP_FileTransferQueue& q = *FileDeleteQueue;
    if (done)
        InterfaceHandler->Send_FileDeletionComplete(q.ItemName);
    // After an abort the item just finished is still reported, but no further row is started.
    if (q.NextItem() && !Status_ProcessAborted) {
        InterfaceHandler->Send_FileDeletionInitiated(q.ItemName);
        FTP_Route(QStringLiteral("DEL-START"));
        return;
    }
    // This is reached when the queue is exhausted or the process was aborted.
    FTP_Route(QStringLiteral("DEL-END"));
}

} // namespace quobra
