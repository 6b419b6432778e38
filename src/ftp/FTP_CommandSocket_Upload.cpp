// Upload ("STOR") stages.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"

#include <utility>

namespace quobra {

namespace {

// The top-level item a row of an upload batch belongs to: the item itself, or the first folder
// of its relative path ("/tree/sub" belongs to "tree").
QString TopLevelName(const FTP_FileTransferQueue& queue)
{
    if (queue.RelativePath.isEmpty())
        return queue.ItemName;
    return queue.RelativePath.section(QLatin1Char('/'), 1, 1);
}

} // namespace

void FTP_CommandSocket::Upload(const QFileInfo& file, const QString& remoteFolder, bool refresh, const QString& type)
{
    FileTransferQueue->Append(file, type, QString());
    if (FileTransferQueue->Position() != -1)
        return;

    UploadStartPath = remoteFolder.isEmpty() ? CurrentPath : remoteFolder;
    UploadRealCurrentPath = CurrentPath;
    UploadRefreshDirectory = refresh;
    UploadStatus = 1;
    CurrentTransferType.clear();
    BatchFailed = false;
    LastFailureReason.clear();
    StartFolderReturnTried = false;
    MoveUploadsComplete.clear();
    MoveUploadsIncomplete.clear();

    if (!FileTransferQueue->NextItem() || FileTransferQueue->FolderFile.filePath().isEmpty()) {
        // Nothing to send: the list must not stay busy, or no later upload would start.
        FileTransferQueue->DeleteAll();
        return;
    }
    UploadStartAtLogin = ParentTargetRowIndex != -1;
    InterfaceHandler->Send_UploadProcessInitiated();
    InterfaceHandler->Send_FileUploadInitiated(FileTransferQueue->FolderFile, ParentTargetRowIndex);
    if (!ConnectOnDemand(QStringLiteral("STOR-START"), true))
        FTP_Route(QStringLiteral("STOR-START"));
}

void FTP_CommandSocket::Upload_GetPath()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    QString path = q.AbsolutePath.isEmpty() ? UploadStartPath + q.RelativePath : q.AbsolutePath;
    path = PathFromCurrent(path);
    if (q.Directory) {
        if (!path.isEmpty())
            path += QLatin1Char('/');
        q.TargetPath = path + q.ItemName;
    } else {
        q.TargetPath = path;
    }
}

bool FTP_CommandSocket::Upload_OpenLocalFile()
{
    // Opened before "STOR" is sent: a file that has gone or cannot be read must not make the
    // server replace its copy with an empty one.
    // Unbuffered: it is read in blocks of the upload's own size.
    auto source = std::make_unique<QFile>(FileTransferQueue->FolderFile.absoluteFilePath());
    if (FileTransferQueue->FolderFile.isDir() || !source->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString reason = FileTransferQueue->FolderFile.isDir() ? QStringLiteral("Is a folder")
                                                                     : source->errorString();
        Upload_Error(0, QStringLiteral("Cannot read the local file: %1").arg(reason));
        return false;
    }
    DataSocket->UploadSource = std::move(source);
    return true;
}

void FTP_CommandSocket::Route_Upload()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;

    if (StageIs(u"STOR-START")) {
        // A folder keeps its tree below the start folder in a background upload too.
        if (std::exchange(UploadStartAtLogin, false)) {
            UploadStartPath = CurrentPath;
            UploadRealCurrentPath = CurrentPath;
        }
        Upload_GetPath();
        if (q.Directory || (!q.TargetPath.isEmpty() && !SamePath(q.TargetPath, CurrentPath))) {
            FTP_Stage = QStringLiteral("STOR-SETDIR");
            Status_RequestedDirectory = q.TargetPath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
        } else {
            Upload_SizeStep();
        }
    } else if (StageIs(u"STOR-SETDIR")) {
        if (q.Directory)
            FTP_SendCommand(QStringLiteral("PWD"));
        else
            Upload_SizeStep();
    } else if (StageIs(u"STOR-SETDIR-2")) {
        Status_RequestedDirectory = q.TargetPath;
        FTP_SendCommand(QStringLiteral("MKD ") + q.TargetPath);
    } else if (StageIs(u"STOR-SETDIR-3")) {
        Status_RequestedDirectory = q.TargetPath;
        FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
    } else if (StageIs(u"STOR-0")) {
        if (q.Directory)
            Upload_Next();
        else
            Upload_SizeStep();
    } else if (StageIs(u"STOR-EXISTS")) {
        FTP_SendCommand(QStringLiteral("SIZE ") + q.ItemName);
    } else if (StageIs(u"STOR-2")) {
        FTP_Stage = QStringLiteral("STOR-3");
        Port_Connect();
    } else if (StageIs(u"STOR-3") || StageIs(u"STOR-RESUME")) {
        const QString type = GetTransferType(q.ItemName);
        if (CurrentTransferType != type) {
            CurrentTransferType = type;
            FTP_SendCommand(QStringLiteral("TYPE ") + type);
            return;
        }
        // Line-end conversion makes byte offsets meaningless: a text file goes whole.
        if (type == u"A" && UploadStatus == 2)
            UploadStatus = 1;
        if (UploadStatus == 2 && StageIs(u"STOR-3")) {
            FTP_Stage = QStringLiteral("STOR-RESUME");
            FTP_SendCommand(QStringLiteral("REST ") + QString::number(FileSize));
            return;
        }
        if (!Upload_OpenLocalFile())
            return;
        InterfaceHandler->Send_FileUploadAccepted(q.FolderFile);
        FTP_Stage = QStringLiteral("STOR-5");
        FTP_SendCommand(QStringLiteral("STOR ") + q.ItemName);
    } else if (StageIs(u"STOR-5")) {
        // "150": the server waits for the file.
        FTP_Stage = QStringLiteral("STOR-DONE");
        DataSocket->UploadFile(q.FolderFile);
    } else if (StageIs(u"STOR-DONE")) {
        Upload_Next();
    } else if (StageIs(u"STOR-END")) {
        FileTransferQueue->DeleteAll();
        DataSocket->UploadSource.reset();
        if (ParentTargetRowIndex != -1) {
            PendingResultToBeSent = QStringLiteral("STOR-END");
            FTP_SendPendingResult();
            CloseConnection(false);
            return;
        }
        if (!SamePath(UploadStartPath, CurrentPath) && SamePath(UploadStartPath, UploadRealCurrentPath)) {
            if (ReturnToStartFolder(UploadStartPath))
                return;
        } else if (!SamePath(UploadStartPath, UploadRealCurrentPath) && !UploadRealCurrentPath.isEmpty()) {
            // The batch went elsewhere: back to the folder on show, which needs no new listing.
            UploadRefreshDirectory = false;
            Status_RequestedDirectory = UploadRealCurrentPath;
            UploadRealCurrentPath.clear();
            FTP_SendCommand(QStringLiteral("CWD ") + Status_RequestedDirectory);
            return;
        }
        PendingResultToBeSent = QStringLiteral("STOR-END");
        if (UploadRefreshDirectory) {
            FTP_Stage = QStringLiteral("LIST-0");
            Port_Connect();
        } else {
            FTP_SendPendingResult();
        }
    }
}

void FTP_CommandSocket::Upload_SizeStep()
{
    // "SIZE" counts bytes as the binary type does; the type is set only when it is not that
    // already (a folder of files would otherwise cost a round trip per file).
    FTP_Stage = QStringLiteral("STOR-EXISTS");
    if (CurrentTransferType == u"I") {
        FTP_Route(QString());
        return;
    }
    CurrentTransferType = QStringLiteral("I");
    FTP_SendCommand(QStringLiteral("TYPE I"));
}

void FTP_CommandSocket::Upload_Next()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    const QString item = TopLevelName(q);
    if (UploadStatus != 0) {
        InterfaceHandler->Send_FileUploadComplete(q.FolderFile, CurrentPath, true, QString(), CurrentEditWindow);
        MoveUploadsComplete.insert(item);
    } else {
        InterfaceHandler->Send_FileUploadCancelled(q.FolderFile, CurrentPath);
        UploadStatus = 1;
        MoveUploadsIncomplete.insert(item);
    }
    if (!q.NextItem()) {
        FTP_Route(QStringLiteral("STOR-END"));
        return;
    }
    InterfaceHandler->Send_FileUploadInitiated(q.FolderFile, ParentTargetRowIndex);
    FTP_Route(QStringLiteral("STOR-START"));
}

QString FTP_CommandSocket::Upload_AskUser()
{
    const QFileInfo file = FileTransferQueue->FolderFile;
    const qint64 answer = InterfaceHandler->Send_FileUploadOverwrite(file);
    switch (answer) {
    case -1:
        UploadStatus = -1;
        return QStringLiteral("STOR-END");
    case 0:
        UploadStatus = 0;
        return QStringLiteral("STOR-DONE");
    case 1:
        UploadStatus = 1;
        return QStringLiteral("STOR-2");
    case 2: {
        const qint64 localLength = QFileInfo(file.absoluteFilePath()).size();
        if (FileSize > 0 && FileSize < localLength) {
            UploadStatus = 2;
            return QStringLiteral("STOR-2");
        }
        if (FileSize > 0) {
            UploadStatus = 0;
            return QStringLiteral("STOR-DONE");
        }
        UploadStatus = 1;
        return QStringLiteral("STOR-2");
    }
    default:
        return QString();
    }
}

} // namespace quobra
