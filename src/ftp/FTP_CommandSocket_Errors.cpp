// Error replies: each task's error routine ends or repairs the task and tells the window.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"

#include <utility>

namespace quobra {

namespace {

bool TaskIs(const QString& task, QStringView name)
{
    return task.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

void FTP_CommandSocket::FTP_HandleError(int code, const QString& text)
{
    // The task ends or is repaired here: a reply still owed to one of its commands (a transfer's
    // after the data connection's verdict) moves nothing, in it or in the next task.
    RetireOwedReplies();
    // What the task's failure events are about: a refusal is quoted as the server gave it.
    if (!std::exchange(FailureReasonGiven, false))
        NoteFailure(QString::number(code) + QLatin1Char(' ') + text);
    // One folder refused never drops the rest of the batch. (A reply that does not fit its
    // command is no refusal: a server that sends one is not to be walked on with.)
    if (code >= 400 && SkipRefusedFolder())
        return;
    if (SkipRefusedItem(code, text))
        return;
    const QString task = GetCurrentTask();
    if (TaskIs(task, u"LOGIN")) {
        Login_Error(code, text);
    } else if (TaskIs(task, u"STOR")) {
        Upload_Error(code, text);
    } else if (TaskIs(task, u"RETR")) {
        Download_Error();
    } else if (TaskIs(task, u"MKD")) {
        CreateDirectory_Error(text);
    } else if (TaskIs(task, u"BATCH")) {
        Set_Error();
    } else if (TaskIs(task, u"SIZE")) {
        FolderSize_Error();
    } else if (TaskIs(task, u"DEL")) {
        Delete_Error(text);
    } else if (TaskIs(task, u"RNFR")) {
        Rename_Error(text);
    } else {
        Reset();
        InterfaceHandler->Send_CommandError(code, text);
        if (!StageIs(u"LIST-0"))
            FTP_Route(QString());
        else if (DataConnectionRequested)
            // No data connection to list on (refused, or no port that can be used): the listing
            // ends here, with what waits for its end.
            FTP_Route(QStringLiteral("LIST-2"));
        else
            // A refused change of folder (or its "PWD") leaves "LIST-0" without the data
            // connection that stage relies on: the folder shown is listed again instead.
            Port_Connect();
    }
}

bool FTP_CommandSocket::SkipRefusedFolder()
{
    const QString task = GetCurrentTask();
    const bool enter = RefusedVerb == u"CWD";
    const bool list = RefusedVerb == u"LIST";
    if (TaskIs(task, u"RETR")) {
        FTP_FileTransferQueue& q = *FileTransferQueue;
        if (!q.Directory || q.Dredged || !((enter && StageIs(u"RETR-START")) || (list && StageIs(u"RETR-LIST-2"))))
            return false;
        SkipFolder(&q, RemotePath(q.AbsolutePath, q.ItemName));
        // The batch fails, and nothing is reported done for the folder.
        DownloadFilesFailed = true;
        DownloadFileFailed = true;
        FTP_Route(QStringLiteral("RETR-DONE"));
        return true;
    }
    if (TaskIs(task, u"SIZE")) {
        FTP_FileTransferQueue& q = *FileTransferQueue;
        if (!q.Directory || q.Dredged || !((enter && StageIs(u"SIZE-START")) || (list && StageIs(u"SIZE-DONE"))))
            return false;
        SkipFolder(&q, RemotePath(q.AbsolutePath, q.ItemName));
        FolderSize_Next();
        return true;
    }
    if (TaskIs(task, u"BATCH")) {
        FTP_FileTransferQueue& q = *FileBatchProcessQueue;
        if (!q.Directory || q.Dredged || !BatchProcessFolderItems
            || !((enter && StageIs(u"BATCH-START")) || (list && StageIs(u"BATCH-DONE"))))
            return false;
        SkipFolder(&q, RemotePath(q.AbsolutePath, q.ItemName));
        Set_Next(false);
        return true;
    }
    if (TaskIs(task, u"DEL")) {
        FTP_FileTransferQueue& q = *FileDeleteQueue;
        const bool notEntered = !q.Dredged && ((enter && StageIs(u"DEL-START")) || (list && StageIs(u"DEL-DONE")));
        const bool notRemoved = q.Dredged && RefusedVerb == u"RMD" && StageIs(u"DEL-DONE");
        if (!q.Directory || (!notEntered && !notRemoved))
            return false;
        const QString path = RemotePath(q.AbsolutePath, q.ItemName);
        SkipFolder(&q, path);
        // The folders around it are not empty now.
        DeleteFoldersKept << path;
        Delete_Next(false);
        return true;
    }
    if (TaskIs(task, u"STOR")) {
        const FTP_FileTransferQueue& q = *FileTransferQueue;
        if (!q.Directory || !(enter || RefusedVerb == u"MKD")
            || !(StageIs(u"STOR-SETDIR") || StageIs(u"STOR-SETDIR-2") || StageIs(u"STOR-SETDIR-3")))
            return false;
        Upload_SkipFolder();
        Upload_Next(false);
        return true;
    }
    return false;
}

bool FTP_CommandSocket::SkipRefusedItem(int code, const QString& text)
{
    // A file-system refusal ("x5x": no permission, busy, no room) of an item's own command, as a
    // download's file gets it: that item fails alone. Connection and command trouble still ends
    // the task.
    if ((code / 100 != 4 && code / 100 != 5) || code / 10 % 10 != 5)
        return false;
    const QString task = GetCurrentTask();
    if (TaskIs(task, u"STOR")) {
        const FTP_FileTransferQueue& q = *FileTransferQueue;
        if (q.Directory || RefusedVerb != u"STOR" || !(StageIs(u"STOR-5") || StageIs(u"STOR-DONE")))
            return false;
        // Nothing more goes out; what the server made of it is the server's.
        DataSocket->AbortTransfer();
        UploadFilesRefused = true;
        Upload_FileFailed(q.FolderFile, text, false);
        Upload_Next(false);
        return true;
    }
    if (TaskIs(task, u"DEL")) {
        const FTP_FileTransferQueue& q = *FileDeleteQueue;
        if (q.Directory || RefusedVerb != u"DELE")
            return false;
        // The folder around it is still tried: its removal is refused and named in turn.
        InterfaceHandler->Send_FileDeletionError(q.ItemName, text);
        Delete_Next(false);
        return true;
    }
    if (TaskIs(task, u"BATCH")) {
        const FTP_FileTransferQueue& q = *FileBatchProcessQueue;
        if (RefusedVerb != u"SITE")
            return false;
        // The item's other parts are not tried.
        BatchProcessPointer = 1;
        InterfaceHandler->Send_FileBatchProcessComplete(CurrentBatchProcess, q.ItemName, q.Directory, CurrentPath, false);
        Set_Next(false);
        return true;
    }
    return false;
}

void FTP_CommandSocket::SkipFolder(FTP_FileTransferQueue* queue, const QString& path)
{
    // A listing cut short is not walked: its data connection goes, and what it listed with it.
    if (RefusedVerb == u"LIST")
        DataSocket->AbortTransfer();
    if (queue)
        queue->DropDredgedCopy();
    const QString shown = Harmless(path);
    SkippedFolders.append({shown, LastFailureReason});
    InterfaceHandler->Send_DataTransferResponse(QStringLiteral("Skipped: ") + shown + QStringLiteral("\r\n"));
}

void FTP_CommandSocket::MarkBatchFailed(const QString& reason)
{
    BatchFailed = true;
    if (!reason.isEmpty())
        NoteFailure(reason);
}

void FTP_CommandSocket::MarkLocalFailure(const QString& reason)
{
    BatchFailed = true;
    NoteFailure(reason, true);
}

void FTP_CommandSocket::DataConnectionFailed(const QString& text, bool certificateRefused)
{
    // Logged as well: a download's failure events carry no reason.
    InterfaceHandler->Send_DataTransferResponse(text + QStringLiteral("\r\n"));
    const bool listing = StageIs(u"LIST-2") || StageIs(u"RETR-LIST-2") || StageIs(u"DEL-DONE") || StageIs(u"BATCH-DONE")
                      || StageIs(u"SIZE-DONE");
    RefusedVerb = listing && !certificateRefused ? QStringLiteral("LIST") : QString();
    NoteFailure(text);
    FailureReasonGiven = true;
    FTP_HandleError(DataConnectionFailedCode, text);
}

void FTP_CommandSocket::RefuseCommand()
{
    // The error routine may route to a stage whose command is refused too (a batch passing
    // over one refused folder to the next): one refusal at a time, each in turn, so that none
    // is lost and the task still ends.
    if (RefusingCommand) {
        RefusalPending = true;
        return;
    }
    RefusingCommand = true;
    do {
        RefusalPending = false;
        const QString why = QStringLiteral("Command not sent: it contains a line break or a NUL character.");
        NoteFailure(why);
        FailureReasonGiven = true;
        FTP_HandleError(RefusedCommandCode, why);
    } while (RefusalPending);
    RefusingCommand = false;
}

void FTP_CommandSocket::Login_Error(int /*code*/, const QString& text)
{
    const QString initial = InitialPath;
    if (StageIs(u"LOGIN-4")) {
        // The initial folder was refused: the login ends in the server's own folder. Without
        // an initial folder it was the last "PWD" that failed, and asking again would not help.
        if (!InitialPath.isEmpty()) {
            InitialPath.clear();
            Status_RequestedDirectory.clear();
            FTP_Route(QStringLiteral("LOGIN-3"));
        }
    } else if (StageIs(u"LOGIN-FEAT") || StageIs(u"LOGIN-PROT") || StageIs(u"LOGIN-PWD") || StageIs(u"LOGIN-3")) {
        // "FEAT", "NOOP", "SYST" and the first "PWD" only inform: the login goes on without them.
        FTP_Route(QString());
        return;
    }
    InterfaceHandler->Send_ServiceLoginError(text, FTP_Stage, initial);
}

void FTP_CommandSocket::Upload_Error(int /*code*/, const QString& text, bool here)
{
    const QFileInfo file = FileTransferQueue->FolderFile;
    Reset();
    BatchFailed = true;
    // The local file is not held open until a later upload.
    UploadLocalFile.reset();
    if (ParentTargetRowIndex == -1) {
        if (!StageIs(u"STOR-END"))
            FTP_Route(QStringLiteral("STOR-END"));
    } else {
        CloseConnection(false);
    }
    Upload_FileFailed(file, text, here);
    InterfaceHandler->Send_UploadProcessComplete(false);
}

void FTP_CommandSocket::Upload_FileFailed(const QFileInfo& file, const QString& text, bool here)
{
    UploadFailedHere = here;
    InterfaceHandler->Send_FileUploadComplete(file, CurrentPath, false, text, CurrentEditWindow);
}

void FTP_CommandSocket::Download_Error()
{
    const QString name = FileTransferQueue->ItemName;
    Reset();
    BatchFailed = true;
    FTP_Route(QStringLiteral("RETR-END"));
    InterfaceHandler->Send_FileDownloadComplete(name, FileTransferQueue->AbsolutePath, FileTransferQueue->FolderFile,
                                                false);
    InterfaceHandler->Send_DownloadProcessComplete(false);
}

void FTP_CommandSocket::Download_LocalError(const QString& reason)
{
    NoteFailure(reason, true);
    Download_Error();
}

void FTP_CommandSocket::CreateDirectory_Error(const QString& text)
{
    Reset();
    InterfaceHandler->Send_DirectoryCreationError(Status_RequestedDirectory, text);
}

void FTP_CommandSocket::Delete_Error(const QString& text)
{
    const QString name = FileDeleteQueue->ItemName;
    Reset();
    FTP_Route(QStringLiteral("DEL-END"));
    InterfaceHandler->Send_FileDeletionError(name, text);
}

void FTP_CommandSocket::Rename_Error(const QString& text)
{
    Reset();
    FTP_Route(QStringLiteral("RNFR-CANCEL"));
    InterfaceHandler->Send_FileRenamingError(Rename_OldName, text, Rename_Caller);
}

void FTP_CommandSocket::Set_Error()
{
    Reset();
    FTP_Route(QStringLiteral("BATCH-END"));
    InterfaceHandler->Send_FileBatchProcessComplete(CurrentBatchProcess, FileBatchProcessQueue->ItemName, false,
                                                    CurrentPath, false);
}

void FTP_CommandSocket::FolderSize_Error()
{
    Reset();
    BatchFailed = true;
    FTP_Route(QStringLiteral("SIZE-END"));
    InterfaceHandler->Send_FolderSizeError(CallerWindow, FileIndex);
}

} // namespace quobra
