// The reply reader: frames the server's replies and acts on each with the current stage.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"
#include "platform/Exceptions.h"

#include <QScopeGuard>

#include <sys/stat.h>

namespace quobra {

namespace {

const QString kReadParseLocation = QStringLiteral("[FTP_CommandSocket] FTP_ReadParse (method)");

// More than this without a complete reply is not a server we can talk to.
constexpr qsizetype kMaxPendingReplyBytes = 1 << 20;

bool StageIn(const QString& stage, std::initializer_list<const char16_t*> stages)
{
    for (const char16_t* s : stages) {
        if (stage.compare(QStringView(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "200", "211" and "227" run the current stage again, and "250" and "257" ask where the server
// now is and go on from there, whatever command they answer; they move a task on only as the
// answer to a command that asks for them. To any other command they would make the stage send
// a command again (for ever, if the server insists) or go on without what it was for ("200"
// to "AUTH TLS" would leave the login in plain text).
bool RouteReplyFits(int code, const QString& verb)
{
    static const QStringList ok200 = {QStringLiteral("TYPE"), QStringLiteral("PORT"), QStringLiteral("NOOP"),
                                      QStringLiteral("PBSZ"), QStringLiteral("PROT"), QStringLiteral("SITE"),
                                      QStringLiteral("MODE"), QStringLiteral("STRU"), QStringLiteral("OPTS"),
                                      QStringLiteral("ALLO")};
    static const QStringList ok250 = {QStringLiteral("CWD"), QStringLiteral("CDUP"), QStringLiteral("DELE"),
                                      QStringLiteral("RMD"), QStringLiteral("RNTO"), QStringLiteral("MKD"),
                                      QStringLiteral("SITE"), QStringLiteral("LIST"), QStringLiteral("NLST"),
                                      QStringLiteral("RETR"), QStringLiteral("STOR"), QStringLiteral("APPE")};
    switch (code) {
    case 200: return ok200.contains(verb);
    case 211: return verb == u"FEAT" || verb == u"STAT";
    case 227:
    case 229: return verb == u"PASV";
    case 250: return ok250.contains(verb);
    case 257: return verb == u"PWD" || verb == u"MKD";
    default: return true;
    }
}

// What a cut transfer or its "ABOR" may still be answered with, late: the end of a transfer
// ("225", "226") or any refusal ("426", "451", "500" or "502" from a server that knows no
// "ABOR"). Never "421", which ends the service, nor, for an "ABOR", the "550" of a change of
// folder from a server that answered the transfer and the "ABOR" with one reply.
bool IsLateAbortAnswer(int code, const QString& verb)
{
    if (code == 421 || (code == 550 && verb == u"ABOR"))
        return false;
    return code == 225 || code == 226 || code >= 400;
}

// The end of a data transfer ("225", "226") answers "ABOR" or a transfer command, and a transfer
// command only once its preliminary reply has come (or after it was given up, when any answer
// is only consumed). Any other is a reply that belongs to no command owed: taken as the answer
// to the next one, it would put every later reply one command off.
bool TransferEndFits(int code, const QString& verb, bool preliminary, bool givenUp)
{
    if (code != 225 && code != 226)
        return true;
    static const QStringList transfers = {QStringLiteral("RETR"), QStringLiteral("STOR"), QStringLiteral("STOU"),
                                          QStringLiteral("APPE"), QStringLiteral("LIST"), QStringLiteral("NLST"),
                                          QStringLiteral("MLSD")};
    return verb == u"ABOR" || (transfers.contains(verb) && (preliminary || givenUp));
}

} // namespace

void FTP_CommandSocket::FTP_ReadParse()
{
    // A handler may run a nested event loop while a reply is being acted on; what arrives
    // meanwhile waits here until that reply is done, then is read in order.
    if (ReplyDepth > 0)
        return;
    ++ReplyDepth;
    const auto depthGuard = qScopeGuard([this] { --ReplyDepth; });

    while (std::optional<FTP_Reply> reply = TakeReply(FTP_Buffer)) {
        Guard(kReadParseLocation, [&] { ActOnReply(*reply); });
    }
    if (FTP_Buffer.Pending() > kMaxPendingReplyBytes) {
        FTP_Buffer.Clear();
        CloseConnection(true);
    }
}

void FTP_CommandSocket::ActOnReply(const FTP_Reply& reply)
{
    const int code = reply.Code;
    const QString& text = reply.Text;

    // A final reply answers the oldest command still owed one, if it arrived after that command
    // was sent; a keep-alive's is only consumed. Any other (a server's extra or repeated reply)
    // is logged but not acted on, so it can neither skip a stage nor make one send its command
    // again. The greeting and "421" come unasked.
    bool solicited = true;
    QString answered; // the command word this reply answers
    if (code >= 200 && !LateAbortReplies.empty()) {
        // A cut transfer's or its "ABOR"'s answer that came after its time, whatever it says:
        // only consumed. The next task's first answer of another kind shows that none is still
        // to come.
        if (IsLateAbortAnswer(code, LateAbortReplies.front())) {
            LateAbortReplies.pop_front();
            return;
        }
        LateAbortReplies.clear();
    }
    const bool owedFirst = !RepliesOwed.empty() && reply.EndOffset > RepliesOwed.front().SentAt;
    if (code >= 100 && code < 200 && owedFirst)
        RepliesOwed.front().Preliminary = true;
    if (code >= 200) {
        if (owedFirst && TransferEndFits(code, RepliesOwed.front().Verb, RepliesOwed.front().Preliminary,
                                         RepliesOwed.front().KeepAlive)) {
            const bool keepAlive = RepliesOwed.front().KeepAlive;
            answered = RepliesOwed.front().Verb;
            RepliesOwed.pop_front();
            if (keepAlive && code != 421) {
                // A cut transfer goes on once every answer it waits for has come.
                if (RepliesOwed.empty())
                    FinishAbort();
                return;
            }
        } else {
            solicited = code == 421 || (code == 220 && StageIs(u"LOGIN-0") && RepliesOwed.empty());
        }
    }

    if (code < 400)
        InterfaceHandler->Send_CommandResponse(text);
    if (!solicited)
        return;
    RefusedVerb = answered;
    // A transfer refused because its data connection showed another certificate may hear the
    // server's answer to the broken handshake first: the certificate is what it failed for.
    if (code >= 400 && (answered == u"RETR" || answered == u"STOR" || answered == u"LIST")
        && DataSocket->FailForRefusedCertificate())
        return;
    // A raw command's stage has no step: its replies move nothing.
    if (!answered.isEmpty() && !StageIs(u"FTP_CMD") && !RouteReplyFits(code, answered)) {
        FTP_HandleError(code, text);
        return;
    }
    // A file-system refusal ("x5x": busy, unavailable, a read error) of one file of a download,
    // also after its transfer began: that file fails alone. Connection and command trouble
    // still ends the batch.
    if ((code / 100 == 4 || code / 100 == 5) && code / 10 % 10 == 5 && answered == u"RETR" && StageIs(u"RETR-DONE")) {
        Download_FileRefused(QString::number(code) + QLatin1Char(' ') + text);
        return;
    }

    switch (code) {
    case 110:
    case 120:
        return;
    case 125:
    case 150:
        // Some servers open an upload with "125" where others say "150".
        if (StageIs(u"STOR-5"))
            FTP_Route(QString());
        return;
    case 200:
    case 211:
        FTP_Route(QString());
        return;
    case 202:
        // A "SITE" command the server finds superfluous: the batch goes on.
        if (BatchSiteReply() || StageIs(u"BATCH-DONE"))
            FTP_Route(QString());
        return;
    case 212:
    case 214:
    case 225:
        return;
    case 213:
        FileSize = ReplySize(reply.Line);
        Reply213Checks();
        return;
    case 215:
        if (StageIs(u"LOGIN-PWD") || StageIs(u"LOGIN-3"))
            FTP_Route(QString());
        return;
    case 220:
        InterfaceHandler->Send_ServiceReady();
        if (StageIs(u"LOGIN-0"))
            FTP_Route(QString());
        return;
    case 221:
        ActivityWatchDog->Stop();
        InterfaceHandler->Send_ServiceDisconnected(ParentTargetRowIndex);
        return;
    case 226:
        // An upload is judged once its connection has ended too: a failure of our end may
        // still be on its way.
        if (StageIn(FTP_Stage, {u"LIST-2", u"DEL-DONE", u"BATCH-DONE", u"RETR-LIST-2", u"SIZE-DONE", u"RETR-DONE",
                                u"STOR-DONE"})) {
            if (DataSocketCloseWatchDog) {
                DataSocketCloseWatchDog->Cancel();
                DataSocketCloseWatchDog->deleteLater();
            }
            DataSocketCloseWatchDog = new FTP_DataSocketCloseWatchDog(DataSocket.get());
            DataSocketCloseWatchDog->setParent(this);
            DataSocketCloseWatchDog->Start();
        } else {
            DataSocket->Finish();
        }
        return;
    case 227:
    case 229:
        if (Port_GetPassive(reply))
            FTP_Route(QString());
        return;
    case 230:
        if (StageIs(u"LOGIN-2"))
            FTP_Route(QString());
        else if (StageIs(u"LOGIN-1"))
            FTP_Route(QStringLiteral("LOGIN-2")); // logged in without a password
        return;
    case 234:
        if (StageIs(u"LOGIN-AUTH-1") || StageIs(u"LOGIN-AUTH-3")) {
            SetSSLConnectionType(TypeTLS13);
            SetSecure(true);
            FTP_Route(QString());
        }
        return;
    case 250:
        Reply250();
        return;
    case 257:
        Reply257(reply);
        return;
    case 331:
        if (StageIs(u"LOGIN-1"))
            FTP_Route(QString());
        return;
    case 350:
        if (StageIs(u"RNFR-1"))
            FTP_Route(QString());
        if (UploadStatus == 2 && StageIs(u"STOR-RESUME"))
            FTP_Route(QString());
        if (DownloadStatus == 2 && StageIs(u"RETR-RESUME"))
            FTP_Route(QString());
        return;
    case 421:
        ServiceLost(text);
        return;
    case 550:
        if (StageIs(u"STOR-SETDIR") && FileTransferQueue->Directory) {
            FTP_Route(QStringLiteral("STOR-SETDIR-2"));
        } else if (StageIs(u"STOR-EXISTS")) {
            FileSize = 0;
            FTP_Route(QStringLiteral("STOR-2"));
        } else if (StageIs(u"RETR-EXISTS")) {
            RetrExistsCheck();
        } else if (StageIs(u"RNFR-EXISTS")) {
            FTP_Route(QStringLiteral("RNFR-0"));
        } else {
            FTP_HandleError(code, text);
        }
        return;
    default:
        // Every refusal ends or repairs the task, also codes the usual lists do not name.
        if (code >= 400)
            FTP_HandleError(code, text);
        return;
    }
}

void FTP_CommandSocket::Reply213Checks()
{
    if (StageIs(u"STOR-EXISTS"))
        FTP_Route(Upload_AskUser());
    if (StageIs(u"RNFR-EXISTS"))
        FTP_Route(Rename_AskUser());
    if (StageIs(u"RETR-EXISTS"))
        RetrExistsCheck();
}

void FTP_CommandSocket::RetrExistsCheck()
{
    // Whatever stands at the name (a link too, not followed) is what the user is asked about.
    LocalPlace place;
    const QFileInfo item = Download_GetFolderItem(DownloadDestination, Download_MirrorPath(), *FileTransferQueue, &place);
    struct stat existing {};
    if (item.filePath().isEmpty()) {
        if (DownloadTargetUnsafe)
            Download_Skip(QStringLiteral("Skipped (no safe local place for it): ") + FileTransferQueue->ItemName);
        else
            Download_LocalError(DownloadLocalReason);
    } else if (place.Folder.Inspect(place.Name, &existing)) {
        DownloadExistingAsked = true;
        FTP_Route(Download_AskUser(item));
    } else {
        FTP_Route(QString());
    }
}

void FTP_CommandSocket::Reply250()
{
    if (BatchSiteReply()) {
        FTP_Route(QString());
        return;
    }
    static const std::initializer_list<const char16_t*> checkFolder = {
        u"STOR-SETDIR", u"STOR-SETDIR-3", u"STOR-END", u"RETR-START", u"RETR-UPD", u"RETR-END",
        u"DEL-START", u"DEL-ITEM", u"DEL-END", u"BATCH-START", u"BATCH-ITEM", u"BATCH-END",
        u"SIZE-START", u"SIZE-UPD", u"SIZE-END"};
    if (StageIn(FTP_Stage, checkFolder)) {
        FTP_Stage += QStringLiteral("-CWD");
        FTP_SendCommand(QStringLiteral("PWD"));
    } else if (StageIn(FTP_Stage, {u"DEL-DONE", u"BATCH-DONE", u"RNFR-2"})) {
        FTP_Route(QString());
    } else {
        FTP_SendCommand(QStringLiteral("PWD"));
    }
}

void FTP_CommandSocket::Reply257(const FTP_Reply& reply)
{
    const QString path = QuotedPath(reply.Line);

    if (StageIs(u"LOGIN-3")) {
        CurrentPath = path;
        PathBeforeSettingInitialPath = CurrentPath;
        FTP_Route(QString());
    } else if (StageIs(u"LOGIN-4")) {
        CurrentPath = path;
        PathAfterSettingInitialPath = CurrentPath;
        if (!SessionPathsSet)
            GetSessionPaths();
        LoggedIn = true;
        InterfaceHandler->Send_CurrentPathUpdated(CurrentPath);
        InterfaceHandler->Send_HomeDirectoryFound(ServerUserRootPath, PathPartRemoved, PathBeforeSettingInitialPath);
        if (!NextStage.isEmpty()) {
            FTP_ResumeProcess();
        } else {
            FTP_Stage = QStringLiteral("LIST-0");
            Port_Connect();
        }
    } else if (StageIs(u"MKD-0")) {
        FTP_Route(QString());
    } else if (StageIs(u"STOR-SETDIR")) {
        FTP_Route(QStringLiteral("STOR-0"));
    } else if (StageIs(u"STOR-SETDIR-2")) {
        FTP_Route(QStringLiteral("STOR-SETDIR-3"));
    } else if (StageIs(u"STOR-SETDIR-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("STOR-SETDIR"));
    } else if (StageIs(u"STOR-SETDIR-3-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("STOR-0"));
    } else if (StageIs(u"STOR-END-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("STOR-END"));
    } else if (StageIs(u"RETR-START-CWD")) {
        CurrentPath = path;
        if (FileTransferQueue->Directory) {
            FTP_Stage = QStringLiteral("RETR-LIST-0");
            Port_Connect();
        } else {
            FTP_Stage = QStringLiteral("RETR-EXISTS");
            FTP_SendCommand(QStringLiteral("SIZE ") + FileTransferQueue->ItemName);
        }
    } else if (StageIs(u"RETR-UPD-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("RETR-DONE"));
    } else if (StageIs(u"RETR-END-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("RETR-END"));
    } else if (StageIs(u"DEL-START-CWD")) {
        CurrentPath = path;
        if (FileDeleteQueue->Directory) {
            FTP_Stage = QStringLiteral("DEL-LIST-0");
            Port_Connect();
        } else {
            FTP_Route(QStringLiteral("DEL-DONE"));
        }
    } else if (StageIs(u"DEL-ITEM-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("DEL-ITEM"));
    } else if (StageIs(u"DEL-END-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("DEL-END"));
    } else if (StageIs(u"BATCH-START-CWD")) {
        CurrentPath = path;
        if (FileBatchProcessQueue->Directory) {
            FTP_Stage = QStringLiteral("BATCH-LIST-0");
            Port_Connect();
        } else {
            FTP_Route(QStringLiteral("BATCH-DONE"));
        }
    } else if (StageIs(u"BATCH-ITEM-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("BATCH-ITEM"));
    } else if (StageIs(u"BATCH-END-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("BATCH-END"));
    } else if (StageIs(u"SIZE-START-CWD")) {
        CurrentPath = path;
        if (FileTransferQueue->Directory) {
            FTP_Stage = QStringLiteral("SIZE-LIST-0");
            Port_Connect();
        } else {
            FTP_Route(QStringLiteral("SIZE-DONE"));
        }
    } else if (StageIs(u"SIZE-UPD-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("SIZE-DONE"));
    } else if (StageIs(u"SIZE-END-CWD")) {
        CurrentPath = path;
        FTP_Route(QStringLiteral("SIZE-END"));
    } else {
        // "LIST-0" after a change of folder, a raw "PWD" or "CWD", and the like.
        CurrentPath = path;
        InterfaceHandler->Send_CurrentPathUpdated(CurrentPath);
        Port_Connect();
    }
}

} // namespace quobra
