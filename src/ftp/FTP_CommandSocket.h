#pragma once

#include "ftp/FTP_ActivityWatchDog.h"
#include "ftp/FTP_FileTransferQueue.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/FTP_Replies.h"
#include "model/FTP_DirectoryItem.h"
#include "model/FTP_Server.h"
#include "platform/ConfinedFolder.h"
#include "platform/DesktopWindow.h"
#include "platform/LocalTargetFile.h"
#include "platform/SSLSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace quobra {

class FTP_DataSocket;
class FTP_DataSocketCloseWatchDog;

// One FTP, FTPES or FTPS control connection and the engine that works over it. Its work is a
// machine of stage strings (a task, "-" and a step: "LOGIN-0", "LIST-2"): every public operation
// sets a first stage and runs the machine, each stage sends at most one command and returns,
// and each server reply runs the machine again. It never blocks and never returns a result to
// a caller: everything is reported through the FTP_InterfaceHandler it was made with.
//
// The implementation is split by task: FTP_CommandSocket.cpp (object, life cycle, writing,
// closing), _Reply.cpp (the reply reader), _Data.cpp (data connection set-up), _Route.cpp (the
// stage router, login and listing), _Errors.cpp (error replies), _Session.cpp (server paths,
// raw command, reset and small operations), and one file per batch task.
class FTP_CommandSocket : public SSLSocket
{
    Q_OBJECT

public:
    FTP_CommandSocket(FTP_InterfaceHandler* handler, FTP_ServerPtr server, qint64 rowIndex,
                      int keepAlivePeriodMs = FTP_ActivityWatchDog::DefaultPeriod);
    ~FTP_CommandSocket() override;

    // ---- Public operations (every one but SendCommand connects on demand)
    void ChangeDirectory(const QString& path);
    void CreateDirectory(const QString& name);
    // Stops the running task. A transfer is cut: its data connection closes, "ABOR" goes to the
    // server, and the task ends (back in its start folder) once the server has answered both the
    // transfer and the "ABOR", or after AbortReplyTimeout without those answers.
    void AbortProcess();
    void CloseConnection(bool force);
    // invisibleFiles: a folder's invisible files go too, as a copy of a server's folder needs;
    // a user's own folders keep theirs.
    void Upload(const QFileInfo& file, const QString& remoteFolder, bool refresh, const QString& type,
                bool invisibleFiles = false);
    QString GetCurrentStage() const { return FTP_Stage; }
    void Delete(const QString& name, bool isFolder, const QString& folder);
    QString GetCurrentPath() const { return CurrentPath; }
    void Download(const FTP_DirectoryItemPtr& item, const QFileInfo& destination, const QString& path,
                  const QString& type, const QString& newName);
    QString GetCurrentTransferType() const { return CurrentTransferType; }
    QString GetCurrentTask() const;
    // Runs the stage machine at stage, or at the current stage when stage is empty.
    void Run(const QString& stage);
    void NewFile(const QString& name);
    void Rename(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller);
    void SetOwner(const QString& name, bool isFolder, const QString& value, bool recursive, const QString& path);
    void SetPermissions(const QString& name, bool isFolder, const QString& value, bool recursive, const QString& path);
    void SetGroup(const QString& name, bool isFolder, const QString& value, bool recursive, const QString& path);
    void SetOwnerAndGroup(const QString& name, bool isFolder, const QString& value, bool recursive, const QString& path);
    void FolderSize(const FTP_DirectoryItemPtr& item, const DesktopWindow& caller, qint64 index, const QString& path,
                    const QString& type);
    // One request for the size of items, answered exactly once: a folder counts every file of its
    // tree, a file or a link (never followed) its own listed size. Each item is looked for in
    // path, else in its own Location, else in the current folder. A request made while another
    // count runs waits for that count's answer and then gets a count of its own; one made while
    // the connection transfers files is answered with FolderSizeError at once.
    void FolderSize(const QList<FTP_DirectoryItemPtr>& items, const DesktopWindow& caller, qint64 index,
                    const QString& path, const QString& type);
    // Sends one raw command on a logged-in connection (stage "FTP_CMD").
    void SendCommand(const QString& command);
    void SetIndex(qint64 index) { Index = index; }
    void Duplicate(const FTP_DirectoryItemPtr& item, const QString& newName, const QString& path, const QString& type);
    void Open(const FTP_DirectoryItemPtr& item, const QFileInfo& destination, const QString& path, const QString& type,
              const QString& newName);
    void Move(const FTP_DirectoryItemPtr& item, const QString& destination, bool deleteOriginal, const QString& type);
    // Empties the five work lists; DownloadGoal becomes 0. Nothing else changes.
    void Reset();
    void SetInitialPath(const QString& path) { InitialPath = path; }
    qint64 GetUploadStatus() const { return UploadStatus; }
    // What the last batch left out because it has no safe counterpart on the other side: what
    // is no ordinary file inside the uploaded folders, such as a link out of them or a pipe
    // ("site/id_rsa", below the handed item), and remote entries no local file can safely stand
    // for (by their remote path). Taking them empties the list.
    QStringList TakeLeftOut() { return std::exchange(LeftOut, {}); }
    // What the last upload left out because the local names are not UTF-8 text: no path reaches
    // those items, and the server's names are text ("site/caf\uFFFD.txt", below the handed item's
    // folder). Taking them empties the list.
    QStringList TakeNamesNotText() { return std::exchange(NamesNotText, {}); }
    // Items handed for the running upload batch that no path reaches, their names not being
    // UTF-8 text (shown with U+FFFD): left out, and named with the others at the batch's end.
    // False when no upload batch runs to take them.
    bool Upload_LeaveOutNamesNotText(const QStringList& shown);
    // The remote path of the file whose upload the last abort cut short: the server keeps what
    // arrived of it. Taking it empties it.
    QString TakeCutUpload() { return std::exchange(CutUpload, {}); }
    // A remote entry of the running download is left out: kept for the batch's end.
    void Download_LeftOut(const QString& folder, const QString& name);
    // The folders the last batch passed over, each by its remote path with why: the server would
    // not let it enter, list, create or remove the folder (its reply), or the folder's listing
    // failed on the data connection. The batch went on with everything else. Taking them empties
    // the list.
    QList<std::pair<QString, QString>> TakeSkippedFolders() { return std::exchange(SkippedFolders, {}); }
    // The originals the last move kept at their old place because their copies did not go up
    // (skipped at the destination), by their remote paths. Taking them empties the list.
    QStringList TakeNotMoved() { return std::exchange(NotMoved, {}); }

    // The keep-alive timer's call: sends "NOOP" when the connection should stay connected and
    // is logged in and idle. The stage is not touched and the reply changes nothing.
    void KeepAlive();

    // A reply is owed: a command's, or the greeting of a new connection.
    bool OwesReply() const;
    // The user is being asked about a server's certificate, or the window about an answer the
    // engine waits for (a file that exists): the server is not the one waited for.
    bool IsAskingUser() const;
    // A task is under way: connecting or logging in, a reply owed to a command of a task, a
    // data connection at work, or a question the task waits on. A keep-alive is no task.
    bool IsWorking() const;
    // Why the connection ended or failed when the server or the network made it, in the system's
    // or the server's words ("The remote host closed the connection", a "421" reply's text, the
    // reply time-out); empty after a close this side asked for, and once it connects again.
    QString EndReason() const { return LastEndReason; }
    // The reply time-out's call: nothing has come for too long while a reply is owed. The task
    // ends as when the server ends the service ("421"), and the connection closes; the next
    // operation connects again.
    void ReplyTimedOut();

    // The data connection's verdict on the running transfer: the file failed (for reason, when
    // it is known). The batch's end then raises no success event; the failure events say what
    // happened.
    void MarkBatchFailed(const QString& reason = QString());
    // The data connection's verdict when the download's local file could not be written or put
    // in place: the file failed on this computer, for the system's reason.
    void MarkLocalFailure(const QString& reason);
    // Why the latest task failed, for those who hear of its failure events: the server's reply
    // ("550 Permission denied."), what went wrong on the data connection, or the system's reason
    // for a local file or folder of a download; empty when nothing is known. Kept until the next
    // task starts; a download starts each file without one, and a download batch that fails ends
    // with the reason of the latest file or folder it failed for.
    QString FailureReason() const { return LastFailureReason; }
    // The latest failure happened on this computer: a download's local folder or file could not
    // be made, written or put in place.
    bool FailedOnThisComputer() const { return LastFailureHere; }
    // The latest file an upload failed for failed on this computer: it could not be read, or
    // something else had taken its place since it was chosen.
    bool UploadFailedOnThisComputer() const { return UploadFailedHere; }
    // Tells the handler that file failed to go up, and why; here when that was on this computer.
    void Upload_FileFailed(const QFileInfo& file, const QString& text, bool here);
    // The data connection's verdict: the transfer failed, whatever the server replied. The task
    // ends as when the server refuses it ("426"), with text as the reason; a reply still owed to
    // its commands, if it ever comes, changes nothing. A batch passes over a folder whose listing
    // failed, but not one refused for its certificate (certificateRefused): that connection may
    // be intercepted, and the batch ends.
    void DataConnectionFailed(const QString& text, bool certificateRefused = false);
    // A listing's or transfer's command was sent and its final reply has not come yet.
    bool AwaitsTransferReply() const;

    FTP_DataSocket* GetDataSocket() const { return DataSocket.get(); }
    FTP_ActivityWatchDog* GetActivityWatchDog() const { return ActivityWatchDog.get(); }
    bool IsLoggedIn() const { return LoggedIn; }

    // ---- Public values
    bool UseAbsolutePaths = false;
    qint64 FolderComputedSize = 0;
    // Adds a listed size to FolderComputedSize, which stays at the largest 64-bit value rather
    // than pass it.
    void AddToFolderSize(quint64 size);
    QString ServerUserRootPath;
    qint64 ParentTargetRowIndex = -1;
    qint64 Index = 0;
    // The timer that finishes the data connection after a "226"; null before the first one.
    QPointer<FTP_DataSocketCloseWatchDog> DataSocketCloseWatchDog;
    qint64 FileSize = 0;
    DesktopWindow CurrentEditWindow;
    bool StayConnected = false;

    // What an argument with a line break or NUL ends its operation with.
    static constexpr int RefusedCommandCode = 501;
    // What a transfer that failed on the data connection ends its operation with.
    static constexpr int DataConnectionFailedCode = 426;
    // How long a cut transfer waits for the server's answers to it and to "ABOR".
    static constexpr int AbortReplyTimeout = 3000;

private:
    struct OwedReply
    {
        // Only consumed when it arrives: a keep-alive's reply, or one to a command of a task
        // that has ended since (aborted, failed, or left for another task).
        bool KeepAlive = false;
        quint64 SentAt = 0; // bytes received when the command was written
        QString Verb;       // the command word, upper case
        // A transfer command's preliminary reply ("150", "125") has come: its end may follow.
        bool Preliminary = false;
    };

    // ---- FTP_CommandSocket.cpp
    void OnConnected();
    void OnDataAvailable();
    // Hands the lines received since the last call to the log.
    void LogReceivedLines(bool unterminatedToo);
    void OnError(int code, const QString& message);
    void FTP_SendCommand(const QString& command);
    void WriteCommand(const QString& command, bool keepAlive);
    void FTP_ResumeProcess();
    bool ConnectOnDemand(const QString& firstStage, bool initialPathIsCurrent);
    void ConnectionEnded();
    // The service is gone ("421", or no reply in time): the window is told, the connection ends.
    void ServiceLost(const QString& text);
    void RestoreInitialSecurity();
    // The task that sent the commands still owed a reply is over: their replies are only
    // consumed. A change of folder among them leaves the folder unknown (CurrentPath empty)
    // until the next one is reported.
    void RetireOwedReplies();
    // The replies a cut transfer waits for have come, or their time is up: the task goes on to
    // its end stage.
    void FinishAbort();

    // ---- FTP_CommandSocket_Reply.cpp
    void FTP_ReadParse();
    void ActOnReply(const FTP_Reply& reply);
    void Reply250();
    void Reply257(const FTP_Reply& reply);
    void Reply213Checks();
    void RetrExistsCheck();

    // ---- FTP_CommandSocket_Data.cpp
    void Port_Connect();
    // Connects the data connection to the port of a "227" or "229"; false when it names none
    // that can be used, and the task has ended with its error.
    bool Port_GetPassive(const FTP_Reply& reply);
    QString Port_CreateActive();

    // ---- FTP_CommandSocket_Route.cpp
    void FTP_Route(const QString& stage);
    bool StageIs(QStringView stage) const;
    void Route_Login();
    void Route_List();

    // ---- FTP_CommandSocket_Errors.cpp
    void FTP_HandleError(int code, const QString& text);
    // The error answers the current folder row's own change into it, creation or listing (or the
    // listing's data connection failed), or a removal of an emptied folder: that folder is
    // passed over, named for the batch's end, and the batch goes on. False for any other error.
    bool SkipRefusedFolder();
    // The error is a file-system refusal of the current item's own "STOR", "DELE" or "SITE": that
    // item alone fails (its failure event carries text), and the batch goes on. False for any
    // other error.
    bool SkipRefusedItem(int code, const QString& text);
    void SkipFolder(FTP_FileTransferQueue* queue, const QString& path);
    void RefuseCommand();
    void Login_Error(int code, const QString& text);
    void Upload_Error(int code, const QString& text, bool here = false);
    void Download_Error();
    // The download's local folder or file could not be made (reason: the system's words).
    void Download_LocalError(const QString& reason);
    void CreateDirectory_Error(const QString& text);
    void Delete_Error(const QString& text);
    void Rename_Error(const QString& text);
    void Set_Error();
    void FolderSize_Error();

    // ---- FTP_CommandSocket_Session.cpp
    void GetSessionPaths();
    // path as seen from CurrentPath: a leading CurrentPath (at a "/" boundary, ignoring case)
    // is taken off, unless UseAbsolutePaths.
    QString PathFromCurrent(const QString& path) const;
    static bool SamePath(const QString& a, const QString& b);
    // At a batch's end: changes back to start when the batch left it. False when nothing was
    // sent (already there, no start folder, or the change back was already tried once).
    bool ReturnToStartFolder(const QString& start);
    // "A" or "I" for the current transfer row (the window's mode, or automatic).
    QString GetTransferType(const QString& name);

    // ---- Batch tasks: one file each (stages, their steps and questions)
    void Route_Upload();                                  // _Upload.cpp
    QString Upload_AskUser();
    void Upload_GetPath();
    // Logs each name as skipped and keeps it for TakeNamesNotText.
    void Upload_NoteNamesNotText(const QStringList& shown);
    // "STOR-EXISTS": the binary type, then the remote file's size.
    void Upload_SizeStep();
    // Moves on to the next row; the current one is reported done (or skipped) unless it was
    // passed over.
    void Upload_Next(bool reportCurrent = true);
    // Opens the current row's local file into UploadLocalFile (Done). Otherwise the row is
    // passed over and the batch goes on: as left out when it is no ordinary file inside the
    // handed folders (UploadStatus 0, named for the batch's end), or failed with why when
    // something else has taken its place since it was chosen or it cannot be read (*reported:
    // its end is told).
    ConfinedFolder::Outcome Upload_OpenLocalFile(bool* reported);
    // The current row's item (shown by its path below the handed item) is left out: skipped
    // (UploadStatus 0) and named for the batch's end.
    void Upload_LeaveOut(const QString& shown);
    // Opens the current row, a handed folder, for its content (Done). Refused: it is left out
    // with its content, or, when something else has taken its place since it was chosen, passed
    // over with why (UploadFolderRefused). Failed: the row says why (Unreadable).
    ConfinedFolder::Outcome Upload_OpenHandedFolder();
    // The current folder row is passed over with its content and named (by its remote path)
    // for the batch's end.
    void Upload_SkipFolder();
    // The current row is a local folder that could not be read: passed over as Upload_SkipFolder
    // does, with why, and true.
    bool Upload_PassUnreadable();
    void Route_Download();                                // _Download.cpp
    // Where the selected row's local file goes: its folder, reached from the destination's
    // descriptor, and its name there.
    struct LocalPlace
    {
        ConfinedFolder Folder;
        QString Name;
    };
    QFileInfo Download_GetFolderItem(const QFileInfo& destination, const QString& path,
                                     const FTP_FileTransferQueue& queue, LocalPlace* place = nullptr);
    QString Download_AskUser(const QFileInfo& file);
    void Download_GetPath();
    void Download_Next();
    void Download_LocalFileStep();
    // CurrentPath below DownloadStartPath: the local subfolder path of the mirror.
    QString Download_MirrorPath() const;
    // The current folder row's own local folder, created; empty when it cannot be.
    QFileInfo Download_LocalFolder();
    // Opens (making what is missing) path's folders below destination, each from the one above
    // it; false when one cannot be made (DownloadLocalReason says why) or is refused
    // (DownloadTargetUnsafe).
    bool MakeLocalFolder(const QFileInfo& destination, const QString& path, ConfinedFolder* folder);
    // The destination, opened once per batch: everything below it is reached from it.
    ConfinedFolder Download_Root(const QFileInfo& destination);
    // Lets go of the destination and of what is known of its folders (at a batch's start and
    // end, and when the connection ends).
    void Download_ReleaseFolders();
    void Download_Start();
    // The "/"-joined remote path of name in folder.
    static QString RemotePath(const QString& folder, const QString& name);
    // text with its control characters replaced, to be shown in an alert.
    static QString Harmless(QString text);
    void Download_Skip(const QString& why);
    // The server refused the selected file (or broke it off; reason: its reply): it is reported
    // and left out, and the batch goes on.
    void Download_FileRefused(const QString& reason);
    bool PrepareTemporaryCopy(const QString& localName);
    void Route_Delete();                                  // _Delete.cpp
    void Delete_GetPath();
    void Delete_Next(bool done = true);
    // An emptied folder holds something that could not be deleted: it stays.
    bool Delete_FolderKept(const FTP_FileTransferQueue& row) const;
    void Route_Rename();                                  // _Rename.cpp
    QString Rename_AskUser();
    void Route_CreateDirectory();
    void Route_Batch();                                   // _Batch.cpp
    void Set(const QString& process, const QString& name, bool isFolder, const QString& value, bool recursive,
             const QString& path);
    void Set_GetPath();
    void Set_SendCommand();
    void Set_Next(bool done = true);
    bool BatchSiteReply();
    void Route_FolderSize();
    void FolderSize_GetPath();
    void FolderSize_Next();
    struct FolderSizeRequest
    {
        QList<FTP_DirectoryItemPtr> Items;
        DesktopWindow Caller;
        qint64 Index = -1;
        QString Path;
        QString Type;
    };
    void FolderSize_Start(const FolderSizeRequest& request);
    // The running count has been answered: the next waiting request starts; after an abort every
    // waiting request is answered as cancelled.
    void FolderSize_Ended();
    // Starts the oldest waiting request once the answer just sent has been handled.
    void FolderSize_StartNext();
    void FTP_SendPendingResult();                         // _Pending.cpp
    // moved: the remote paths of the items the move was asked for.
    void StartMoveDeletion(const QStringList& moved);

    // ---- Properties
    FTP_InterfaceHandler* InterfaceHandler = nullptr;
    FTP_ServerPtr ServerAccount;
    std::unique_ptr<FTP_FileTransferQueue> FileTransferQueue;
    std::unique_ptr<FTP_FileTransferQueue> FileDeleteQueue;
    std::unique_ptr<FTP_FileTransferQueue> FileBatchProcessQueue;
    std::unique_ptr<FTP_FileTransferQueue> FilePostUploadQueue;
    std::unique_ptr<FTP_FileTransferQueue> FilePostDeleteQueue;
    std::unique_ptr<FTP_ActivityWatchDog> ActivityWatchDog;
    std::unique_ptr<FTP_DataSocket> DataSocket;

    FTP_ReplyBuffer FTP_Buffer;
    QString FTP_Stage = QStringLiteral("LOGIN-0");
    QString InitialPath;
    QString Status_RequestedDirectory;
    QString CurrentPath;
    QString UploadStartPath;
    // A background upload's batch starts in the folder its login ends in, known only then.
    bool UploadStartAtLogin = false;
    QString NextStage;
    QString DeleteStartPath;
    QString DownloadStartPath;
    QFileInfo DownloadDestination;
    // DownloadDestination as opened for the running batch.
    ConfinedFolder DownloadRoot;
    QString CurrentTransferType;
    QString Rename_NewName;
    QString Rename_OldName;
    QString BatchProcessStartPath;
    QString CurrentBatchProcess;
    QString BatchProcessNewValue;
    qint64 Rename_Index = 0;
    bool BatchProcessFolderItems = false;
    bool UploadRefreshDirectory = false;
    QString PendingResultToBeSent;
    qint64 BatchProcessPointer = 1;
    qint64 UploadStatus = 0;
    DesktopWindow CallerWindow;
    QString PathBeforeSettingInitialPath;
    QString PathAfterSettingInitialPath;
    QString PathPartRemoved;
    DesktopWindow Rename_Caller;
    bool Status_ProcessAborted = false;
    qint64 FileIndex = 0;
    bool BatchProcessRefreshDirectory = false;
    bool DeleteRefreshDirectory = false;
    qint64 DownloadGoal = 0;
    // A duplicate, move or copy on the server is running: its files go down and up again in
    // binary, whatever the transfer mode, so that the copy is the original byte for byte.
    bool CopyInBinary = false;
    qint64 DownloadStatus = 0;
    QString MoveDestination;
    bool SessionPathsSet = false;
    QString UploadRealCurrentPath;

    // ---- Our own bookkeeping
    bool LoggedIn = false;
    QString LastEndReason;
    QString LastFailureReason;
    bool LastFailureHere = false;
    bool UploadFailedHere = false;
    void NoteFailure(const QString& reason, bool here = false)
    {
        LastFailureReason = reason;
        LastFailureHere = here;
    }
    // LastFailureReason has been given for the error being handled (it is not a server's reply).
    bool FailureReasonGiven = false;
    // The control connection's security before the login switched it to TLS.
    bool InitialSecure = false;
    // Replies owed, oldest first; a keep-alive's reply is only consumed.
    std::deque<OwedReply> RepliesOwed;
    // The reply reader is running; replies that arrive meanwhile wait their turn.
    int ReplyDepth = 0;
    // The last command sent asks for a data connection ("PASV" or "PORT"): a refusal now means
    // there is none to transfer on.
    bool DataConnectionRequested = false;
    bool RefusingCommand = false;
    // A command was refused while the error routine of an earlier refusal ran.
    bool RefusalPending = false;
    // The running batch ended in failure: its end raises the failure events, not success.
    bool BatchFailed = false;
    // The last local target was refused as unsafe (not merely impossible to create).
    bool DownloadTargetUnsafe = false;
    QString DownloadLocalReason;
    // The file-exists question was asked for the selected row: only then may its local file be
    // replaced or continued.
    bool DownloadExistingAsked = false;
    // The selected row failed and was reported so; a file of the batch failed and the batch went
    // on past it (its end reports the failure, and nothing is built on it).
    bool DownloadFileFailed = false;
    bool DownloadFilesFailed = false;
    // Why the latest file or folder of the running download batch failed (and whether on this
    // computer): the batch's reason once it ends in failure.
    QString DownloadBatchReason;
    bool DownloadBatchHere = false;
    // The batch's end has already sent its change back to the start folder once.
    bool StartFolderReturnTried = false;
    // A "SITE" command's reply is owed at "BATCH-START" (the first part of "Owner;Group").
    bool BatchSiteReplyOwed = false;
    // A folder-size count is running (until its answer is sent), and the requests that wait for
    // it, oldest first.
    bool FolderSizeRunning = false;
    std::deque<FolderSizeRequest> FolderSizeWaiting;
    // The command the error being handled answers (upper case), "LIST" for a listing whose data
    // connection failed.
    QString RefusedVerb;
    QList<std::pair<QString, QString>> SkippedFolders;
    // Deletion: the folders that stay because something in them was not deleted.
    QStringList DeleteFoldersKept;
    // Upload: the relative path of the folder passed over; its content is passed over with it.
    QString UploadSkippedBelow;
    // Upload: a file of the batch failed alone (replaced, unreadable, or refused by the server)
    // and was passed over; the batch ends failed.
    bool UploadFilesRefused = false;
    // Upload: why the current handed folder is passed over, something else having taken its
    // place since it was chosen.
    QString UploadFolderRefused;
    // Attribute batch: the current row is a folder listed for its content, which its own command
    // does not answer.
    bool BatchRowListed = false;
    // A move: what its download brought down (remote folder and name, local copy), and the local
    // copies whose upload completed. The deletion removes exactly those sources whose copy went
    // up, and the folders of which everything did.
    struct MoveCopy
    {
        QString Folder;
        QString Name;
        QString Local;
        bool IsFolder = false;
    };
    QList<MoveCopy> MoveCopies;
    QSet<QString> MoveUploadsConfirmed;
    QStringList NotMoved;
    // The local file of the current upload row, open from its turn until "STOR" hands it over.
    std::unique_ptr<QFile> UploadLocalFile;
    QStringList LeftOut;
    QStringList NamesNotText;
    QString CutUpload;
    // Runs while a cut transfer waits for the server's answers (stage "RETR-ABOR", "STOR-ABOR").
    std::unique_ptr<QTimer> AbortTimer;
    // The commands (a cut transfer, its "ABOR") whose answers had not come when their time was
    // up, oldest first: a refusal or an end of transfer arriving before the next task's first
    // other answer is theirs.
    std::deque<QString> LateAbortReplies;
};

} // namespace quobra
