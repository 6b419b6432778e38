// Upload ("STOR") stages.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

namespace quobra {

namespace {

// A row's path below the item handed to the batch ("site/id_rsa").
QString PathBelowHandedItem(const FTP_FileTransferQueue& queue)
{
    const QString folder = queue.RelativePath.mid(1);
    return folder.isEmpty() ? queue.ItemName : folder + QLatin1Char('/') + queue.ItemName;
}

// Where path really is, every link on the way followed; empty when it leads to nothing (a link
// to nothing, or links that lead round in a circle).
QString RealPath(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return QString();
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

} // namespace

void FTP_CommandSocket::Upload(const QFileInfo& file, const QString& remoteFolder, bool refresh, const QString& type)
{
    if (FileTransferQueue->Position() == -1) {
        UploadChosenFolders.clear();
        LeftOut.clear();
    }
    // Links inside the folders handed over may lead anywhere inside them, and nowhere else. A
    // link to a folder handed over is not walked, so nothing inside it counts.
    if (file.isDir() && !file.isSymLink())
        UploadChosenFolders << RealPath(file.absoluteFilePath());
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
    SkippedFolders.clear();
    UploadSkippedBelow.clear();
    MoveUploadsConfirmed.clear();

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

bool FTP_CommandSocket::Upload_LeadsInside(const QFileInfo& file, int openedHandle) const
{
    const QString real = RealPath(file.absoluteFilePath());
    if (real.isEmpty())
        return false;
    const auto holds = [&real](const QString& folder) {
        return !folder.isEmpty() && real.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    };
    const bool inside = std::any_of(UploadChosenFolders.cbegin(), UploadChosenFolders.cend(), holds);
    if (!inside || openedHandle < 0)
        return inside;
    // What was opened is that file, not one a link swapped in since the look leads to.
    struct stat opened {};
    struct stat there {};
    return ::fstat(openedHandle, &opened) == 0 && ::stat(QFile::encodeName(real).constData(), &there) == 0
        && opened.st_dev == there.st_dev && opened.st_ino == there.st_ino;
}

bool FTP_CommandSocket::Upload_OpenLocalFile()
{
    // Opened before "STOR" is sent: a file that has gone or cannot be read must not make the
    // server replace its copy with an empty one.
    // Unbuffered: it is read in blocks of the upload's own size.
    const FTP_FileTransferQueue& q = *FileTransferQueue;
    auto source = std::make_unique<QFile>(q.FolderFile.absoluteFilePath());
    if (q.FolderFile.isDir() || !source->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString reason = q.FolderFile.isDir() ? QStringLiteral("Is a folder") : source->errorString();
        Upload_Error(0, QStringLiteral("Cannot read the local file: %1").arg(reason));
        return false;
    }
    // A file of a handed folder was looked at when its turn came; what is read is what was
    // looked at, or nothing.
    if (!q.RelativePath.isEmpty() && !Upload_LeadsInside(q.FolderFile, source->handle())) {
        Upload_Error(0, QStringLiteral("Cannot read the local file: it no longer lies inside the folders being "
                                       "uploaded"));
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

void FTP_CommandSocket::Upload_Next(bool reportCurrent)
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    for (;;) {
        if (!reportCurrent) {
            reportCurrent = true;
        } else if (UploadStatus != 0) {
            InterfaceHandler->Send_FileUploadComplete(q.FolderFile, CurrentPath, true, QString(), CurrentEditWindow);
            MoveUploadsConfirmed.insert(q.FolderFile.absoluteFilePath());
        } else {
            InterfaceHandler->Send_FileUploadCancelled(q.FolderFile, CurrentPath);
            UploadStatus = 1;
        }
        if (!q.NextItem()) {
            FTP_Route(QStringLiteral("STOR-END"));
            return;
        }
        // The content of a folder that could not be made or entered is passed over with it.
        if (!UploadSkippedBelow.isEmpty()
            && (q.RelativePath == UploadSkippedBelow || q.RelativePath.startsWith(UploadSkippedBelow + QLatin1Char('/')))) {
            reportCurrent = false;
            continue;
        }
        UploadSkippedBelow.clear();
        InterfaceHandler->Send_FileUploadInitiated(q.FolderFile, ParentTargetRowIndex);
        // A link found inside a handed folder that leads out of the handed folders (to a private
        // key, say) or to nothing is never read: it counts as skipped, is named at the batch's
        // end, and the next row follows without a round trip. A plain file that has gone goes on
        // to fail when it is opened, as any unreadable file does.
        if (q.Directory || q.RelativePath.isEmpty() || !QFileInfo(q.FolderFile.absoluteFilePath()).isSymLink()
            || Upload_LeadsInside(q.FolderFile))
            break;
        const QString shown = PathBelowHandedItem(q);
        InterfaceHandler->Send_DataTransferResponse(
            QStringLiteral("Skipped (leads outside the folders being uploaded): ") + shown + QStringLiteral("\r\n"));
        LeftOut << shown;
        UploadStatus = 0;
    }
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
