// Download ("RETR") stages, the transfer type, and the operations that download first:
// duplicate, open and move.
#include "ftp/FTP_CommandSocket.h"

#include "app/Main.h"
#include "ftp/FTP_DataSocket.h"
#include "platform/Exceptions.h"
#include "ftp/FTP_DataSocketProcess.h"
#include "util/StringUtils.h"

#include "platform/LocalTargetFile.h"

#include <QDir>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace quobra {

namespace {

// The "/"-separated parts of a local folder path below a destination; false when one of them
// would leave it or, once ":" is taken out of it, names no folder of its own (it would merge
// into the one above).
bool FolderParts(const QString& path, QStringList* parts)
{
    parts->clear();
    for (QString part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        part.remove(QLatin1Char(':'));
        if (FTP_DataSocketProcess::IsUnsafeName(part))
            return false;
        *parts << part;
    }
    return true;
}

// A local file or folder name taken from the server or from a caller's new name.
bool IsSafeLocalName(const QString& name)
{
    return !FTP_DataSocketProcess::IsUnsafeName(name);
}

void RemoveLocalItem(const QFileInfo& item)
{
    // Never through a link: a link is removed itself.
    if (item.isSymLink() || !item.isDir())
        QFile::remove(item.absoluteFilePath());
    else
        QDir(item.absoluteFilePath()).removeRecursively();
}

// A folder's new name names the local folder its content goes to: it ends with "/".
QString FolderNewName(const FTP_DirectoryItem& entry, const QString& newName)
{
    if (entry.Folder && !newName.trimmed().isEmpty() && !newName.endsWith(QLatin1Char('/')))
        return newName + QLatin1Char('/');
    return newName;
}

} // namespace

// ---- Public operations

void FTP_CommandSocket::Download(const FTP_DirectoryItemPtr& item, const QFileInfo& destination, const QString& path,
                                 const QString& type, const QString& newName)
{
    const FTP_DirectoryItem& entry = *RequireObject(item.get(), "FTP_DirectoryItem");
    FileTransferQueue->Append(entry, path.isEmpty() ? CurrentPath : path, false, type, FolderNewName(entry, newName));
    if (FileTransferQueue->Position() != -1)
        return;
    DownloadDestination = destination;
    DownloadGoal = 0;
    DownloadStatus = 1;
    CurrentEditWindow.clear();
    Download_Start();
}

void FTP_CommandSocket::Download_Start()
{
    Download_ReleaseFolders();
    DownloadFilesFailed = false;
    DownloadFileFailed = false;
    DownloadBatchReason.clear();
    DownloadBatchHere = false;
    CurrentTransferType.clear();
    DownloadStartPath = CurrentPath;
    BatchFailed = false;
    NoteFailure(QString());
    LeftOut.clear();
    SkippedFolders.clear();
    MoveCopies.clear();
    NotMoved.clear();
    StartFolderReturnTried = false;
    if (!FileTransferQueue->NextItem())
        return;
    InterfaceHandler->Send_DownloadProcessInitiated();
    InterfaceHandler->Send_FileDownloadInitiated(FileTransferQueue->ItemName, FileTransferQueue->ItemSize);
    if (!ConnectOnDemand(QStringLiteral("RETR-START"), true))
        FTP_Route(QStringLiteral("RETR-START"));
}

bool FTP_CommandSocket::PrepareTemporaryCopy(const QString& localName)
{
    // The copy must stay inside the temporary folder, whatever the name says.
    if (App().Folder_Temporary.isEmpty() || !IsSafeLocalName(localName))
        return false;
    const QFileInfo copy(QDir(App().Folder_Temporary).filePath(localName));
    if (copy.exists() || copy.isSymLink())
        RemoveLocalItem(copy);
    FilePostUploadQueue->Append(copy, QString(), QString());
    return true;
}

void FTP_CommandSocket::Duplicate(const FTP_DirectoryItemPtr& item, const QString& newName, const QString& path,
                                  const QString& type)
{
    const FTP_DirectoryItem& entry = *RequireObject(item.get(), "FTP_DirectoryItem");
    const QString folder = path.isEmpty() ? CurrentPath : path;
    const QString localName = newName.endsWith(QLatin1Char('/')) ? newName.chopped(1) : newName;
    if (!PrepareTemporaryCopy(localName)) {
        InterfaceHandler->Send_FileDownloadComplete(entry.Name, folder, QFileInfo(), false);
        if (FileTransferQueue->Position() == -1)
            InterfaceHandler->Send_DownloadProcessComplete(false);
        return;
    }
    FileTransferQueue->Append(entry, folder, false, type, FolderNewName(entry, newName));
    DownloadDestination = QFileInfo(App().Folder_Temporary);
    DownloadStatus = 3;
    DownloadGoal = 1;
    CopyInBinary = true;
    if (FileTransferQueue->Position() != -1)
        return;
    Download_Start();
}

void FTP_CommandSocket::Open(const FTP_DirectoryItemPtr& item, const QFileInfo& destination, const QString& path,
                             const QString& type, const QString& newName)
{
    const FTP_DirectoryItem& entry = *RequireObject(item.get(), "FTP_DirectoryItem");
    FileTransferQueue->Append(entry, path.isEmpty() ? CurrentPath : path, false, type, FolderNewName(entry, newName));
    DownloadDestination = destination;
    DownloadStatus = 3;
    DownloadGoal = 4;
    if (FileTransferQueue->Position() != -1)
        return;
    Download_Start();
}

void FTP_CommandSocket::Move(const FTP_DirectoryItemPtr& item, const QString& destination, bool deleteOriginal,
                             const QString& type)
{
    const FTP_DirectoryItem& entry = *RequireObject(item.get(), "FTP_DirectoryItem");
    if (!PrepareTemporaryCopy(entry.Name)) {
        InterfaceHandler->Send_FileDownloadComplete(entry.Name, CurrentPath, QFileInfo(), false);
        if (FileTransferQueue->Position() == -1)
            InterfaceHandler->Send_DownloadProcessComplete(false);
        return;
    }
    FileTransferQueue->Append(entry, CurrentPath, false, type, QString());
    DownloadDestination = QFileInfo(App().Folder_Temporary);
    DownloadStatus = 3;
    MoveDestination = destination;
    CopyInBinary = true;
    if (deleteOriginal) {
        DownloadGoal = 2;
        FilePostDeleteQueue->Append(entry.Name, CurrentPath, entry.Folder, false, QString(), 0);
    } else {
        DownloadGoal = 3;
    }
    if (FileTransferQueue->Position() != -1)
        return;
    DeleteStartPath = CurrentPath;
    DeleteRefreshDirectory = true;
    Status_ProcessAborted = false;
    Download_Start();
}

// ---- Transfer type

QString FTP_CommandSocket::GetTransferType(const QString& name)
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    if (CopyInBinary) {
        q.ItemType = QStringLiteral("I");
        return q.ItemType;
    }
    const QString answer = InterfaceHandler->Send_TransferType();
    if (answer == u"A" || answer == u"I") {
        q.ItemType = answer;
    } else if (q.ItemType.trimmed().isEmpty()) {
        q.ItemType = QStringLiteral("I");
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        if (!extension.isEmpty()) {
            const QString list = QLatin1Char(',') + App().Prefs_TextFile_Ext + QLatin1Char(',');
            if (list.contains(QLatin1Char(',') + extension + QLatin1Char(','), Qt::CaseInsensitive))
                q.ItemType = QStringLiteral("A");
        }
    }
    return q.ItemType;
}

// ---- Paths

void FTP_CommandSocket::Download_GetPath()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    q.RelativePath = PathFromCurrent(q.AbsolutePath);
    q.TargetPath = q.RelativePath.isEmpty() ? q.ItemName : q.RelativePath + QLatin1Char('/') + q.ItemName;
}

QString FTP_CommandSocket::Download_MirrorPath() const
{
    // Only below the start folder at a "/" boundary; anything else is mirrored whole.
    if (DownloadStartPath.isEmpty() || SamePath(CurrentPath, DownloadStartPath))
        return SamePath(CurrentPath, DownloadStartPath) ? QString() : CurrentPath;
    const QString start = DownloadStartPath.endsWith(QLatin1Char('/')) ? DownloadStartPath
                                                                       : DownloadStartPath + QLatin1Char('/');
    if (CurrentPath.startsWith(start, Qt::CaseInsensitive))
        return CurrentPath.mid(start.size());
    return CurrentPath;
}

void FTP_CommandSocket::Download_ReleaseFolders()
{
    DownloadRoot = ConfinedFolder();
}

ConfinedFolder FTP_CommandSocket::Download_Root(const QFileInfo& destination)
{
    const QString path = destination.absoluteFilePath();
    if (!DownloadRoot.IsOpen() || DownloadRoot.Path() != path)
        DownloadRoot = destination.filePath().isEmpty() ? ConfinedFolder() : ConfinedFolder::Open(path);
    return DownloadRoot;
}

QFileInfo FTP_CommandSocket::Download_GetFolderItem(const QFileInfo& destination, const QString& path,
                                                    const FTP_FileTransferQueue& queue, LocalPlace* place)
{
    DownloadTargetUnsafe = false;
    const QString newName = queue.ItemNewName.trimmed();
    const bool newFolder = !newName.isEmpty() && queue.ItemNewName.contains(QLatin1Char('/'));
    const QString folderPath = newFolder ? StringUtils::Chop(queue.ItemNewName, QStringLiteral("/")) : path;
    const QString name = !newName.isEmpty() && !newFolder ? queue.ItemNewName : queue.ItemName;
    if (!IsSafeLocalName(name)) {
        DownloadTargetUnsafe = true;
        return QFileInfo();
    }
    ConfinedFolder folder;
    if (!MakeLocalFolder(destination, folderPath, &folder))
        return QFileInfo();
    if (place)
        *place = {folder, name};
    return QFileInfo(folder.Path() + QLatin1Char('/') + name);
}

bool FTP_CommandSocket::MakeLocalFolder(const QFileInfo& destination, const QString& path, ConfinedFolder* folder)
{
    QStringList parts;
    if (!FolderParts(path, &parts)) {
        DownloadTargetUnsafe = true;
        return false;
    }
    const ConfinedFolder root = Download_Root(destination);
    ConfinedFolder::Outcome outcome = ConfinedFolder::Outcome::Failed;
    *folder = root.Folder(parts, true, &outcome);
    if (outcome == ConfinedFolder::Outcome::Refused)
        DownloadTargetUnsafe = true;
    else if (outcome == ConfinedFolder::Outcome::Failed)
        DownloadLocalReason = qt_error_string(errno);
    return outcome == ConfinedFolder::Outcome::Done;
}

QFileInfo FTP_CommandSocket::Download_LocalFolder()
{
    // The folder itself, so that an empty remote folder still arrives, and a duplicate or move
    // of a folder holding empty folders keeps them.
    DownloadTargetUnsafe = false;
    const FTP_FileTransferQueue& q = *FileTransferQueue;
    QString path;
    const bool newFolder = !q.ItemNewName.trimmed().isEmpty() && q.ItemNewName.contains(QLatin1Char('/'));
    if (newFolder) {
        path = StringUtils::Chop(q.ItemNewName, QStringLiteral("/"));
    } else if (SamePath(q.TargetPath, CurrentPath)) {
        path = Download_MirrorPath();
    } else {
        const QString name = q.ItemNewName.trimmed().isEmpty() ? q.ItemName : q.ItemNewName;
        if (!IsSafeLocalName(name)) {
            DownloadTargetUnsafe = true;
            return QFileInfo();
        }
        path = Download_MirrorPath() + QLatin1Char('/') + name;
    }
    ConfinedFolder folder;
    if (!MakeLocalFolder(DownloadDestination, path, &folder))
        return QFileInfo();
    return QFileInfo(folder.Path());
}

// ---- Stages

void FTP_CommandSocket::Download_Skip(const QString& why)
{
    // Never written, never asked for: logged and told at the end, and the batch goes on.
    InterfaceHandler->Send_DataTransferResponse(why + QStringLiteral("\r\n"));
    Download_LeftOut(FileTransferQueue->AbsolutePath, FileTransferQueue->ItemName);
    FileTransferQueue->ItemSize = -1;
    FTP_Route(QStringLiteral("RETR-DONE"));
}

void FTP_CommandSocket::Download_LeftOut(const QString& folder, const QString& name)
{
    LeftOut << Harmless(RemotePath(folder, name));
}

QString FTP_CommandSocket::RemotePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

QString FTP_CommandSocket::Harmless(QString text)
{
    // Shown in an alert: a line break or other control character in a hostile name must not
    // shape it.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

void FTP_CommandSocket::Route_Download()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;

    if (StageIs(u"RETR-START")) {
        if (!IsSafeLocalName(q.ItemName)) {
            Download_Skip(QStringLiteral("Skipped (unsafe name): ") + q.ItemName);
            return;
        }
        const QString type = GetTransferType(q.ItemName);
        if (CurrentTransferType != type) {
            CurrentTransferType = type;
            FTP_SendCommand(QStringLiteral("TYPE ") + type);
            return;
        }
        Download_GetPath();
        // Known again only from this item's own "SIZE" reply and question.
        FileSize = -1;
        DownloadExistingAsked = false;
        if (q.Directory && q.Dredged) {
            FTP_Stage = QStringLiteral("RETR-UPD");
            Status_RequestedDirectory = q.AbsolutePath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.AbsolutePath);
        } else if (q.Directory) {
            const QFileInfo local = Download_LocalFolder();
            if (local.filePath().isEmpty()) {
                if (DownloadTargetUnsafe)
                    Download_Skip(QStringLiteral("Skipped (no safe local place for it): ") + q.ItemName);
                else
                    Download_LocalError(DownloadLocalReason);
                return;
            }
            DataSocket->FileToDownload = local;
            q.FolderFile = local;
            if (SamePath(q.TargetPath, CurrentPath)) {
                FTP_Stage = QStringLiteral("RETR-LIST-0");
                Port_Connect();
            } else {
                Status_RequestedDirectory = q.TargetPath;
                FTP_SendCommand(QStringLiteral("CWD ") + q.TargetPath);
            }
        } else if (q.RelativePath.isEmpty()) {
            FTP_Stage = QStringLiteral("RETR-EXISTS");
            FTP_SendCommand(QStringLiteral("SIZE ") + q.ItemName);
        } else {
            Status_RequestedDirectory = q.RelativePath;
            FTP_SendCommand(QStringLiteral("CWD ") + q.RelativePath);
        }
    } else if (StageIs(u"RETR-LIST-0")) {
        FTP_Stage = QStringLiteral("RETR-LIST-1");
        CurrentTransferType = QStringLiteral("A");
        FTP_SendCommand(QStringLiteral("TYPE A"));
    } else if (StageIs(u"RETR-LIST-1")) {
        FTP_Stage = QStringLiteral("RETR-LIST-2");
        FileTransferQueue->InsertDredgedCopy();
        FTP_SendCommand(QStringLiteral("LIST -al"));
    } else if (StageIs(u"RETR-LIST-2") || StageIs(u"RETR-DONE")) {
        Download_Next();
    } else if (StageIs(u"RETR-EXISTS")) {
        FTP_Stage = QStringLiteral("RETR-PORT");
        Port_Connect();
    } else if (StageIs(u"RETR-PORT") || StageIs(u"RETR-RESUME")) {
        Download_LocalFileStep();
    } else if (StageIs(u"RETR-END")) {
        FileTransferQueue->DeleteAll();
        DataSocket->CloseDownload();
        Download_ReleaseFolders();
        if (ReturnToStartFolder(DownloadStartPath))
            return;
        PendingResultToBeSent = QStringLiteral("RETR-END");
        FTP_SendPendingResult();
    }
}

void FTP_CommandSocket::Download_LocalFileStep()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    // After a change into the item's folder its name alone addresses it.
    Download_GetPath();
    LocalPlace place;
    const QFileInfo local = Download_GetFolderItem(DownloadDestination, Download_MirrorPath(), q, &place);
    if (local.filePath().isEmpty()) {
        if (DownloadTargetUnsafe)
            Download_Skip(QStringLiteral("Skipped (no safe local place for it): ") + q.ItemName);
        else
            Download_LocalError(DownloadLocalReason);
        return;
    }
    DataSocket->FileToDownload = local;

    // What is there is replaced or continued only when the user was asked about it; anything
    // that came since is not ours to touch. Resume only a binary plain file (never through a
    // link): a text file's line ends change byte offsets. A file with other names too (a hard
    // link, perhaps to a file outside the destination) is replaced instead: the new file takes
    // this name only, and the other names keep what they have.
    struct stat existing {};
    const bool exists = DownloadExistingAsked && place.Folder.Inspect(place.Name, &existing);
    const bool resume = DownloadStatus == 2 && exists && CurrentTransferType == u"I"
                     && !ConfinedFolder::HasOtherNames(existing);
    if (resume && !S_ISREG(existing.st_mode)) {
        Download_Skip(QStringLiteral("Skipped (no safe local place for it): ") + q.ItemName);
        return;
    }
    const qint64 localLength = resume ? qint64(existing.st_size) : 0;
    if (resume && StageIs(u"RETR-PORT")) {
        FTP_Stage = QStringLiteral("RETR-RESUME");
        FTP_SendCommand(QStringLiteral("REST ") + QString::number(localLength));
        return;
    }

    // A file that exists is replaced by a new one that takes its place once complete. What an
    // earlier replacement of this name left here, stopped midway, goes first.
    const QString& records = App().Folder_UnfinishedDownloads;
    LeftoverReplacements::RemoveFor(records, place.Folder, place.Name);
    LocalTargetFile target;
    ConfinedFolder::Outcome outcome = ConfinedFolder::Outcome::Failed;
    const LocalTargetFile::Mode mode = resume ? LocalTargetFile::Mode::Continue
                                     : exists ? LocalTargetFile::Mode::Replace
                                              : LocalTargetFile::Mode::Create;
    if (!target.Open(place.Folder, place.Name, mode, records, &outcome)) {
        if (outcome == ConfinedFolder::Outcome::Refused)
            Download_Skip(QStringLiteral("Skipped (no safe local place for it): ") + q.ItemName);
        else
            Download_LocalError(qt_error_string(errno));
        return;
    }

    FTP_Stage = QStringLiteral("RETR-DONE");
    InterfaceHandler->Send_FileDownloadAccepted(q.ItemName);
    q.FolderFile = local;

    if (!DataSocket->OpenDownload(std::move(target), CurrentTransferType == u"I", resume)) {
        Download_Error();
        return;
    }
    // The server's "SIZE" answer, or else the listing's size: a download that ends short of
    // either is not whole, whatever the server replies.
    DataSocket->ExpectedDownloadBytes = FileSize >= 0 ? FileSize : q.ListedSize;
    if (resume) {
        DataSocket->BytesDownloaded = localLength;
        DataSocket->SendBytesTransfered(localLength);
    }
    FTP_SendCommand(QStringLiteral("RETR ") + q.TargetPath);
}

void FTP_CommandSocket::Download_FileRefused(const QString& reason)
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    NoteFailure(reason);
    // Nothing more is written; what it was to replace stays as it was.
    DataSocket->AbortTransfer();
    DownloadFileFailed = true;
    DownloadFilesFailed = true;
    InterfaceHandler->Send_FileDownloadComplete(q.ItemName, q.AbsolutePath, q.FolderFile, false);
    FTP_Route(QStringLiteral("RETR-DONE"));
}

void FTP_CommandSocket::Download_Next()
{
    FTP_FileTransferQueue& q = *FileTransferQueue;
    // A file that failed was reported where it failed, and is not opened.
    const bool failed = std::exchange(DownloadFileFailed, false);
    if (failed) {
        DownloadBatchReason = LastFailureReason;
        DownloadBatchHere = LastFailureHere;
    }
    if (!failed && q.ItemSize != -1) {
        InterfaceHandler->Send_FileDownloadComplete(q.ItemName, q.AbsolutePath, q.FolderFile, true);
        if (DownloadGoal == 2 && !q.Dredged)
            MoveCopies.append({q.AbsolutePath, q.ItemName, q.FolderFile.absoluteFilePath(), q.Directory});
    } else if (!failed)
        InterfaceHandler->Send_FileDownloadSkipped(q.ItemName);
    if (DownloadGoal == 4 && !failed)
        CurrentEditWindow = InterfaceHandler->Send_FileOpen(q.ItemName, q.AbsolutePath, q.FolderFile);

    if (!q.NextItem()) {
        FTP_Route(QStringLiteral("RETR-END"));
        return;
    }
    // A run of finished folders: only the outermost needs its change of folder.
    if (q.Directory && q.Dredged) {
        while (q.isNextItemADredgedFolder() && q.NextItem()) {
        }
    }
    // Each file is told with its own reason, never with one an earlier file failed for.
    NoteFailure(QString());
    InterfaceHandler->Send_FileDownloadInitiated(q.ItemName, q.ItemSize);
    FTP_Route(QStringLiteral("RETR-START"));
}

QString FTP_CommandSocket::Download_AskUser(const QFileInfo& file)
{
    const qint64 answer = InterfaceHandler->Send_FileDownloadOverwrite(file);
    switch (answer) {
    case -1:
        DownloadStatus = -1;
        return QStringLiteral("RETR-END");
    case 0:
        DownloadStatus = 0;
        FileTransferQueue->ItemSize = -1;
        // The local file that stays is the item's local copy (an open shows it).
        FileTransferQueue->FolderFile = file;
        return QStringLiteral("RETR-DONE");
    case 2:
        // As for an upload: a binary local file already as long as the remote one has nothing
        // left to fetch, and resuming one that is longer would report a wrong file as received.
        if (CurrentTransferType == u"I" && FileSize >= 0 && file.size() >= FileSize) {
            DownloadStatus = answer;
            FileTransferQueue->ItemSize = -1;
            FileTransferQueue->FolderFile = file;
            return QStringLiteral("RETR-DONE");
        }
        [[fallthrough]];
    case 1:
        DownloadStatus = answer;
        return QStringLiteral("RETR-EXISTS");
    default:
        return QString();
    }
}

} // namespace quobra
