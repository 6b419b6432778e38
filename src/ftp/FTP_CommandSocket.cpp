#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"
#include "platform/Exceptions.h"
#include "texts/kErrors.h"

namespace quobra {

namespace {

const QString kPasswordMask = QStringLiteral("***********");

bool ContainsNoop(QStringView text)
{
    return text.contains(u"NOOP", Qt::CaseInsensitive);
}

} // namespace

FTP_CommandSocket::FTP_CommandSocket(FTP_InterfaceHandler* handler, FTP_ServerPtr server, qint64 rowIndex,
                                     int keepAlivePeriodMs)
    : InterfaceHandler(RequireObject(handler, "FTP_InterfaceHandler"))
    , ServerAccount(RequireObject(std::move(server), "FTP_Server"))
{
    ReportName = QStringLiteral("FTP_CommandSocket");
    ParentTargetRowIndex = rowIndex;
    SessionPathsSet = false;
    StayConnected = ServerAccount->StayConnected;

    Address = ServerAccount->Address;
    Port = ServerAccount->Port;
    InitialPath = ServerAccount->InitialPath;

    // The control connection starts in plain text for every protocol; FTPES and FTPS switch it
    // to TLS after "AUTH TLS".
    if (ServerAccount->Protocol <= FTP_Server::ProtocolFTPES) {
        SetSecure(ServerAccount->Secure);
        SetConnectionType(ServerAccount->SecurityType);
    }
    InitialSecure = Secure();

    FileTransferQueue = std::make_unique<FTP_FileTransferQueue>();
    FileDeleteQueue = std::make_unique<FTP_FileTransferQueue>();
    FileBatchProcessQueue = std::make_unique<FTP_FileTransferQueue>();
    FilePostUploadQueue = std::make_unique<FTP_FileTransferQueue>();
    FilePostDeleteQueue = std::make_unique<FTP_FileTransferQueue>();

    ActivityWatchDog = std::make_unique<FTP_ActivityWatchDog>(this, keepAlivePeriodMs);
    AbortTimer = std::make_unique<QTimer>();
    AbortTimer->setSingleShot(true);
    connect(AbortTimer.get(), &QTimer::timeout, this, [this] {
        Guard(QStringLiteral("[FTP_CommandSocket] AbortTimer (event)"), [this] { FinishAbort(); });
    });

    DataSocket = std::make_unique<FTP_DataSocket>(this, InterfaceHandler, FileDeleteQueue.get(),
                                                  FileTransferQueue.get(), FileBatchProcessQueue.get(),
                                                  ActivityWatchDog.get());
    if (ServerAccount->Protocol == FTP_Server::ProtocolFTPES) {
        DataSocket->SetSecure(true);
        DataSocket->SetConnectionType(ServerAccount->SecurityType);
    }

    Connected = [this] { OnConnected(); };
    DataAvailable = [this] { OnDataAvailable(); };
    Error = [this](int code, const QString& message) { OnError(code, message); };
    // The reply time-out stood still while the user was asked; the server gets its whole time
    // again from the answer on.
    TrustDecided = [this] { ActivityWatchDog->Reset(); };
}

FTP_CommandSocket::~FTP_CommandSocket()
{
    if (DataSocketCloseWatchDog)
        delete DataSocketCloseWatchDog.data();
    // The data connection refers back to this object; it goes first.
    DataSocket.reset();
    ActivityWatchDog.reset();
}

QString FTP_CommandSocket::GetCurrentTask() const
{
    const qsizetype dash = FTP_Stage.indexOf(QLatin1Char('-'));
    return dash < 0 ? FTP_Stage : FTP_Stage.left(dash);
}

void FTP_CommandSocket::Run(const QString& stage)
{
    FTP_Route(stage);
}

void FTP_CommandSocket::FTP_ResumeProcess()
{
    if (NextStage.isEmpty())
        return;
    const QString stage = NextStage;
    NextStage.clear();
    FTP_Route(stage);
}

bool FTP_CommandSocket::ConnectOnDemand(const QString& firstStage, bool initialPathIsCurrent)
{
    if (IsConnected()) {
        // A task starts: a reply still owed answers a command of the one before it.
        RetireOwedReplies();
        return false;
    }
    // A connection that has no folder yet (a background upload's, or one never logged in)
    // keeps the folder it was given: the login must end there, not in the server's own.
    if (initialPathIsCurrent && !CurrentPath.isEmpty())
        InitialPath = CurrentPath;
    FTP_Stage = QStringLiteral("LOGIN-0");
    NextStage = firstStage;
    RestoreInitialSecurity();
    Connect();
    return true;
}

void FTP_CommandSocket::ServiceLost(const QString& text)
{
    LastEndReason = text;
    InterfaceHandler->Send_ServiceDisconnected(ParentTargetRowIndex);
    InterfaceHandler->Send_CommandError(421, text);
    ActivityWatchDog->Stop();
    Disconnect();
    ConnectionEnded();
}

void FTP_CommandSocket::RestoreInitialSecurity()
{
    // A new login starts in plain text again; "AUTH TLS" switches it as before.
    SetSecure(InitialSecure);
    SetSSLConnectionType(0);
}

void FTP_CommandSocket::RetireOwedReplies()
{
    for (OwedReply& owed : RepliesOwed) {
        if (owed.KeepAlive)
            continue;
        owed.KeepAlive = true;
        if (owed.Verb == u"CWD" || owed.Verb == u"CDUP" || owed.Verb == u"XCWD" || owed.Verb == u"XCUP")
            CurrentPath.clear();
    }
}

void FTP_CommandSocket::ConnectionEnded()
{
    LoggedIn = false;
    AbortTimer->stop();
    LateAbortReplies.clear();
    RestoreInitialSecurity();
    RepliesOwed.clear();
    FTP_Buffer.Clear();
    DataConnectionRequested = false;
    if (DataSocketCloseWatchDog)
        DataSocketCloseWatchDog->Cancel();
    if (DataSocket) {
        // Its files are closed; nothing more is sent or written.
        DataSocket->AbortTransfer();
        DataSocket->Close();
    }
    // The destination folder is not held open until a later download, nor the local file
    // until a later upload.
    Download_ReleaseFolders();
    UploadLocalFile.reset();
    // The task in flight ends with the connection: its rows would keep every later task of
    // their kind from starting, and its completion must not be reported by a later listing.
    Reset();
    PendingResultToBeSent.clear();
    BatchFailed = false;
    // So do the counts waiting for it: a later request starts afresh.
    FolderSizeRunning = false;
    FolderSizeWaiting.clear();
}

// ---- Socket events

void FTP_CommandSocket::OnConnected()
{
    // Every connection begins with a login, whatever stage an earlier one ended in.
    FTP_Stage = QStringLiteral("LOGIN-0");
    LoggedIn = false;
    LastEndReason.clear();
    RepliesOwed.clear();
    FTP_Buffer.Clear();
    InterfaceHandler->Send_ServiceConnected(ServerAccount);
    ActivityWatchDog->Reset();
    ActivityWatchDog->AwaitReply(); // the greeting
}

void FTP_CommandSocket::OnDataAvailable()
{
    const QByteArray chunk = ReadAll();
    if (chunk.isEmpty())
        return;
    FTP_Buffer.Append(chunk);
    ActivityWatchDog->Reset();
    LogReceivedLines(false);
    FTP_ReadParse();
}

void FTP_CommandSocket::LogReceivedLines(bool unterminatedToo)
{
    // Each line reaches the log once, when its end has arrived; a keep-alive's reply never does.
    const QString text = TakeReceivedLines(FTP_Buffer, unterminatedToo);
    if (!text.isEmpty() && !ContainsNoop(text))
        InterfaceHandler->Send_ServerResponse(text, FTP_Stage);
}

void FTP_CommandSocket::OnError(int code, const QString& message)
{
    // A last line the server never ended is still part of what it said.
    LogReceivedLines(true);
    InterfaceHandler->Send_ServerResponse(QString::number(code) + QLatin1Char(' ') + message, FTP_Stage);
    LastEndReason = message;
    if (LastErrorCode() == ErrorPeerClosed) {
        CloseConnection(true);
        return;
    }
    // A failed control connection takes its data connection with it; nothing more can finish.
    if (!IsConnected())
        ConnectionEnded();
    InterfaceHandler->Send_SocketError(LastErrorCode());
    Reset();
}

// ---- Writing

void FTP_CommandSocket::FTP_SendCommand(const QString& command)
{
    // An argument with a line break or NUL would smuggle further commands to the server.
    for (const QChar c : command) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) {
            RefusedVerb = command.section(QLatin1Char(' '), 0, 0).toUpper();
            RefuseCommand();
            return;
        }
    }
    WriteCommand(command, false);

    // The password stays out of every log, a raw "PASS" command's included.
    QString logCopy = command;
    if (logCopy.startsWith(QStringLiteral("PASS "), Qt::CaseInsensitive) && logCopy.size() > 5)
        logCopy = logCopy.left(5) + kPasswordMask;
    if (ContainsNoop(logCopy))
        return;
    InterfaceHandler->Send_CommandSent(QStringLiteral("> ") + logCopy + QLatin1Char('\r'), FTP_Stage);
}

void FTP_CommandSocket::WriteCommand(const QString& command, bool keepAlive)
{
    RepliesOwed.push_back(OwedReply {keepAlive, FTP_Buffer.Received(), command.section(QLatin1Char(' '), 0, 0).toUpper()});
    const QString& verb = RepliesOwed.back().Verb;
    DataConnectionRequested = verb == u"PASV" || verb == u"PORT";
    ActivityWatchDog->AwaitReply();
    Write(command.toUtf8() + "\r\n");
    // A transfer command goes at once: the server opens its side of the data connection on it,
    // which it can do while this side sets up the connection's TLS.
    if (verb == u"RETR" || verb == u"STOR" || verb == u"LIST") {
        Flush();
        // Only now may the data connection speak: some servers drop one that does before its
        // command has arrived.
        if (DataSocket)
            DataSocket->TransferCommandSent();
    }
}

bool FTP_CommandSocket::AwaitsTransferReply() const
{
    for (const OwedReply& owed : RepliesOwed) {
        if (!owed.KeepAlive && (owed.Verb == u"RETR" || owed.Verb == u"STOR" || owed.Verb == u"LIST"))
            return true;
    }
    return false;
}

bool FTP_CommandSocket::OwesReply() const
{
    if (!IsConnected())
        return false;
    return !RepliesOwed.empty() || (!LoggedIn && StageIs(u"LOGIN-0"));
}

bool FTP_CommandSocket::IsAskingUser() const
{
    return SSLSocket::IsAskingUser() || (DataSocket && DataSocket->IsAskingUser()) || InterfaceHandler->IsAnswering();
}

bool FTP_CommandSocket::IsWorking() const
{
    if (!IsConnected())
        return IsConnecting();
    if (!LoggedIn || IsAskingUser() || AbortTimer->isActive())
        return true;
    for (const OwedReply& owed : RepliesOwed) {
        if (!owed.KeepAlive)
            return true;
    }
    if (DataSocket->IsConnected() || DataSocket->IsListening())
        return true;
    return DataSocketCloseWatchDog && !DataSocketCloseWatchDog->IsDone();
}

void FTP_CommandSocket::ReplyTimedOut()
{
    InterfaceHandler->Send_ServerResponse(QStringLiteral("421 ") + kErrors::kError_ReplyTimeout(), FTP_Stage);
    ServiceLost(kErrors::kError_ReplyTimeout());
}

void FTP_CommandSocket::KeepAlive()
{
    if (!StayConnected || !LoggedIn || !IsConnected())
        return;
    // Only between tasks (or while the window asks the user something): no reply owed and no
    // data connection at work.
    if (!RepliesOwed.empty())
        return;
    if (DataSocket->IsConnected() || DataSocket->IsListening())
        return;
    if (DataSocketCloseWatchDog && !DataSocketCloseWatchDog->IsDone())
        return;
    WriteCommand(QStringLiteral("NOOP"), true);
}

// ---- Closing and aborting

void FTP_CommandSocket::CloseConnection(bool force)
{
    if (!force) {
        if (IsConnected()) {
            if (DataSocket->IsConnected())
                DataSocket->Disconnect();
            FTP_SendCommand(QStringLiteral("QUIT"));
        }
        ActivityWatchDog->Stop();
        return;
    }
    if (DataSocket->IsConnected())
        DataSocket->Disconnect();
    ActivityWatchDog->Stop();
    Disconnect();
    ConnectionEnded();
    InterfaceHandler->Send_ServiceDisconnected(ParentTargetRowIndex);
    if (ServerAccount->Protocol == FTP_Server::ProtocolFTP)
        InterfaceHandler->Send_CommandError(421, QString());
}

void FTP_CommandSocket::AbortProcess()
{
    if (!IsConnected())
        return;
    Status_ProcessAborted = true;
    const QString task = GetCurrentTask();
    const bool upload = task.compare(u"STOR", Qt::CaseInsensitive) == 0;
    const bool download = task.compare(u"RETR", Qt::CaseInsensitive) == 0;
    if (!upload && !download)
        return;
    // Already stopping, or on its way back to the start folder: nothing left to stop.
    if (FTP_Stage.startsWith(upload ? u"STOR-END" : u"RETR-END", Qt::CaseInsensitive)
        || FTP_Stage.startsWith(upload ? u"STOR-ABOR" : u"RETR-ABOR", Qt::CaseInsensitive))
        return;
    const bool transferOwed = AwaitsTransferReply();
    if (upload && transferOwed) {
        // The server keeps what arrived, and may take it for the whole file.
        const FTP_FileTransferQueue& q = *FileTransferQueue;
        if (DataSocket->BytesTransfered < QFileInfo(q.FolderFile.absoluteFilePath()).size()) {
            CutUpload = CurrentPath.isEmpty() ? q.ItemName
                      : (CurrentPath.endsWith(QLatin1Char('/')) ? CurrentPath : CurrentPath + QLatin1Char('/')) + q.ItemName;
        }
    }
    // The task in flight ends here; what the server still answers to the commands sent so far
    // ("426" or "226" for the transfer, a late "227", "250" or "257") is read but not acted on.
    // A change of folder may have been among them, or answered just before: the folder is
    // unknown until the end of the batch has changed back to where it started.
    RetireOwedReplies();
    CurrentPath.clear();
    if (upload)
        UploadStatus = -1;
    else
        DownloadStatus = -1;
    if (transferOwed) {
        // The server still answers the transfer ("426", or "226" when it had ended) and "ABOR"
        // ("226", "225", or "500" from one that knows no "ABOR"), in either order; some answer
        // both with one "226". A command sent before those answers would get a "500" from
        // servers busy with the transfer, or its answer would come before the transfer's and
        // be taken for it: the change back to the start folder waits for them. "ABOR" goes out
        // before the data connection closes, so that a server reading both sees the abort
        // before an end of the data it could take for the end of the file.
        FTP_Stage = upload ? QStringLiteral("STOR-ABOR") : QStringLiteral("RETR-ABOR");
        WriteCommand(QStringLiteral("ABOR"), true);
        Flush();
        InterfaceHandler->Send_CommandSent(QStringLiteral("> ABOR\r"), FTP_Stage);
        AbortTimer->start(AbortReplyTimeout);
    }
    if (DataSocketCloseWatchDog)
        DataSocketCloseWatchDog->Cancel();
    DataSocket->AbortTransfer();
    if (!transferOwed)
        FTP_Route(upload ? QStringLiteral("STOR-END") : QStringLiteral("RETR-END"));
}

void FTP_CommandSocket::FinishAbort()
{
    if (!StageIs(u"RETR-ABOR") && !StageIs(u"STOR-ABOR"))
        return;
    AbortTimer->stop();
    // Answers still missing are dropped from the count, so that none of them can be taken for
    // the answer to the change of folder, should it come late after all.
    LateAbortReplies.clear();
    for (const OwedReply& owed : RepliesOwed) {
        if (owed.KeepAlive)
            LateAbortReplies.push_back(owed.Verb);
    }
    RepliesOwed.clear();
    FTP_Route(StageIs(u"STOR-ABOR") ? QStringLiteral("STOR-END") : QStringLiteral("RETR-END"));
}

} // namespace quobra
