// Upload ("STOR") stages.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "texts/kErrors.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace quobra {

namespace {

// A row's path below the item handed to the batch ("site/id_rsa").
QString PathBelowHandedItem(const FTP_FileTransferQueue& queue)
{
    const QString folder = queue.RelativePath.mid(1);
    return folder.isEmpty() ? queue.ItemName : folder + QLatin1Char('/') + queue.ItemName;
}

// Why a local item was not taken at its turn, in the user's words.
QString RefusalText(ConfinedFolder::Refusal refusal)
{
    switch (refusal) {
    case ConfinedFolder::Refusal::ReplacedByLink:
        return kErrors::kError_ReplacedByLink();
    case ConfinedFolder::Refusal::ReplacedByOtherKind:
        return kErrors::kError_ReplacedByOtherKind();
    case ConfinedFolder::Refusal::ReplacedByFileWithOtherNames:
        return kErrors::kError_ReplacedByFileWithOtherNames();
    case ConfinedFolder::Refusal::ReplacedByOtherOwner:
        return kErrors::kError_ReplacedByOtherOwner();
    case ConfinedFolder::Refusal::FolderReplacedByLink:
        return kErrors::kError_FolderReplacedByLink();
    case ConfinedFolder::Refusal::LinkOfAnotherUser:
        return kErrors::kError_LinkOfAnotherUser();
    case ConfinedFolder::Refusal::NotOrdinary:
        break;
    }
    return QString();
}

} // namespace

void FTP_CommandSocket::Upload(const QFileInfo& file, const QString& remoteFolder, bool refresh, const QString& type,
                               bool invisibleFiles)
{
    if (FileTransferQueue->Position() == -1) {
        LeftOut.clear();
        NamesNotText.clear();
        UploadLocalFile.reset();
    }
    FileTransferQueue->Append(file, type, QString(), invisibleFiles);
    Upload_NoteNamesNotText(FileTransferQueue->TakeNamesNotText());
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
    UploadFilesRefused = false;
    UploadFolderRefused.clear();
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

bool FTP_CommandSocket::Upload_LeaveOutNamesNotText(const QStringList& shown)
{
    // An upload batch's current row is a local item.
    if (!FileTransferQueue->Exists() || FileTransferQueue->FolderFile.filePath().isEmpty())
        return false;
    Upload_NoteNamesNotText(shown);
    return true;
}

void FTP_CommandSocket::Upload_NoteNamesNotText(const QStringList& shown)
{
    for (const QString& name : shown) {
        InterfaceHandler->Send_DataTransferResponse(QStringLiteral("Skipped (name not UTF-8 text): ") + name
                                                    + QStringLiteral("\r\n"));
        NamesNotText << name;
    }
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

ConfinedFolder::Outcome FTP_CommandSocket::Upload_OpenLocalFile(bool* reported)
{
    // Opened once, when its turn comes, and read from then on, whatever happens to its name: a
    // file of a handed folder is reached from that folder, one handed over itself from the
    // folder that held it, either only while it is still what it was then, or the same owner's
    // file saved again in its place. Opening never waits, so a pipe cannot hold the window.
    *reported = false;
    UploadLocalFile.reset();
    FTP_FileTransferQueue& q = *FileTransferQueue;
    const QString shown = PathBelowHandedItem(q);
    ConfinedFolder::Outcome outcome;
    ConfinedFolder::Refusal refusal;
    const int fd = q.OpenLocalFile(&outcome, &refusal);
    const QString reason = fd < 0 ? qt_error_string(errno) : QString();
    if (outcome == ConfinedFolder::Outcome::Done) {
        // Unbuffered: it is read in blocks of the upload's own size.
        auto file = std::make_unique<QFile>();
        if (file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            UploadLocalFile = std::move(file);
            return outcome;
        }
        ::close(fd);
        outcome = ConfinedFolder::Outcome::Failed;
    }
    if (outcome == ConfinedFolder::Outcome::Refused && refusal == ConfinedFolder::Refusal::NotOrdinary) {
        Upload_LeaveOut(shown);
        return outcome;
    }
    // Something else has taken its place since it was chosen, or it has gone or cannot be read:
    // nothing is sent for it (the server's copy is never replaced with an empty one), it fails
    // with why, and the batch goes on.
    UploadFilesRefused = true;
    Upload_FileFailed(q.FolderFile,
                      outcome == ConfinedFolder::Outcome::Refused
                          ? RefusalText(refusal)
                          : QStringLiteral("Cannot read the local file: %1").arg(reason),
                      true);
    *reported = true;
    return outcome;
}

void FTP_CommandSocket::Upload_LeaveOut(const QString& shown)
{
    // Never read (a link out of the handed folders or to nothing, a pipe, a socket, a device):
    // skipped, named at the batch's end, and the batch goes on.
    InterfaceHandler->Send_DataTransferResponse(
        QStringLiteral("Skipped (not an ordinary file inside the folders being uploaded): ") + shown + QStringLiteral("\r\n"));
    LeftOut << shown;
    UploadStatus = 0;
}

ConfinedFolder::Outcome FTP_CommandSocket::Upload_OpenHandedFolder()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    ConfinedFolder::Refusal refusal;
    const ConfinedFolder::Outcome outcome = q.OpenHandedFolder(&refusal);
    if (outcome == ConfinedFolder::Outcome::Refused && refusal == ConfinedFolder::Refusal::NotOrdinary) {
        Upload_LeaveOut(q.ItemName);
        UploadSkippedBelow = QLatin1Char('/') + q.ItemName;
    } else if (outcome == ConfinedFolder::Outcome::Refused) {
        UploadFolderRefused = RefusalText(refusal);
    } else if (outcome == ConfinedFolder::Outcome::Failed) {
        q.Unreadable = qt_error_string(errno);
    }
    return outcome;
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
        // A handed folder is opened at its turn, from the folder that held it. One that could not
        // be read, or that something else has taken the place of since it was walked, is passed
        // over once the server has answered (the binary type, which the files need anyway): a
        // batch never ends inside the call that started it, and the items handed after it join it.
        if (q.Directory
            && (!q.Unreadable.isEmpty()
                || (q.RelativePath.isEmpty() && Upload_OpenHandedFolder() != ConfinedFolder::Outcome::Done))) {
            FTP_Stage = QStringLiteral("STOR-PASS");
            CurrentTransferType = QStringLiteral("I");
            FTP_SendCommand(QStringLiteral("TYPE I"));
            return;
        }
        Upload_GetPath();
        if (q.Directory || (!q.TargetPath.isEmpty() && !SamePath(q.TargetPath, CurrentPath))) {
            FTP_Stage = QStringLiteral("STOR-SETDIR");
            Status_RequestedDirectory = q.TargetPath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
        } else {
            Upload_SizeStep();
        }
    } else if (StageIs(u"STOR-PASS")) {
        // One left out is reported skipped.
        Upload_Next(!Upload_PassUnreadable());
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
        // The batch's first file is opened here, once the server has answered: one skipped or
        // failing at once must not end the batch inside the call that started it.
        if (!UploadLocalFile) {
            bool reported;
            if (Upload_OpenLocalFile(&reported) != ConfinedFolder::Outcome::Done) {
                Upload_Next(!reported);
                return;
            }
        }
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
        if (!UploadLocalFile) {
            Upload_Error(0, QStringLiteral("Cannot read the local file"), true);
            return;
        }
        DataSocket->UploadSource = std::move(UploadLocalFile);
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
        UploadLocalFile.reset();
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
        UploadLocalFile.reset();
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
        if (Upload_PassUnreadable()) {
            reportCurrent = false;
            continue;
        }
        InterfaceHandler->Send_FileUploadInitiated(q.FolderFile, ParentTargetRowIndex);
        // A file that is skipped costs no round trip: the next row follows at once.
        if (q.Directory)
            break;
        bool reported;
        if (Upload_OpenLocalFile(&reported) == ConfinedFolder::Outcome::Done)
            break;
        reportCurrent = !reported;
    }
    FTP_Route(QStringLiteral("STOR-START"));
}

void FTP_CommandSocket::Upload_SkipFolder()
{
    const FTP_FileTransferQueue& q = *FileTransferQueue;
    const QString folder = q.AbsolutePath.isEmpty() ? RemotePath(UploadStartPath, q.RelativePath.mid(1)) : q.AbsolutePath;
    SkipFolder(nullptr, RemotePath(folder, q.ItemName));
    UploadSkippedBelow = q.RelativePath + QLatin1Char('/') + q.ItemName;
}

bool FTP_CommandSocket::Upload_PassUnreadable()
{
    const FTP_FileTransferQueue& q = *FileTransferQueue;
    const QString refused = std::exchange(UploadFolderRefused, QString());
    if (!q.Directory || (q.Unreadable.isEmpty() && refused.isEmpty()))
        return false;
    // Nothing of it is known (or what is there is not what was chosen), so nothing of it goes
    // up, not even the folder: it is passed over and named, the batch fails, and a move deletes
    // nothing of it.
    RefusedVerb.clear();
    NoteFailure(refused.isEmpty() ? QStringLiteral("Cannot read the local folder: %1").arg(q.Unreadable) : refused, true);
    Upload_SkipFolder();
    return true;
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
        const qint64 localLength = UploadLocalFile ? UploadLocalFile->size() : 0;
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
