// The stage router, the login stages, the listing stages and the change of folder.
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"

namespace quobra {

// Steps each task through string stages, compared without regard to case. FTP_Route keeps or
// replaces the stage, then hands control to the Route_ function of the task named by
// GetCurrentTask. Each Route_ step sets the next stage before sending one command, so the reply
// reader, which calls FTP_Route(QString()) on a fitting answer, reads that answer against the step
// it belongs to. ChangeDirectory either starts a listing on the open connection or stores the
// folder and begins a fresh login that resumes with the listing.
bool FTP_CommandSocket::StageIs(QStringView stage) const
{
    return FTP_Stage.compare(stage, Qt::CaseInsensitive) == 0;
}

void FTP_CommandSocket::FTP_Route(const QString& stage)
{
    // An empty stage re-enters the current step: at "LOGIN-1", FTP_Route(QString()) sends "PASS"
    // and moves to "LOGIN-2".
    if (!stage.isEmpty())
        FTP_Stage = stage;
    const QString task = GetCurrentTask();
    auto is = [&task](QStringView name) { return task.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"LOGIN"))
        Route_Login();
    else if (is(u"LIST"))
        Route_List();
    else if (is(u"STOR"))
        Route_Upload();
    else if (is(u"RETR"))
        Route_Download();
    else if (is(u"DEL"))
        Route_Delete();
    else if (is(u"RNFR"))
        Route_Rename();
    else if (is(u"MKD"))
        Route_CreateDirectory();
    else if (is(u"BATCH"))
        Route_Batch();
    else if (is(u"SIZE"))
        Route_FolderSize();
    // Any other stage ("FTP_CMD" among them) has no step.
}

void FTP_CommandSocket::Route_Login()
{
    const qint64 protocol = ServerAccount->Protocol;
    if (StageIs(u"LOGIN-0")) {
        if (protocol == FTP_Server::ProtocolFTPES) {
            FTP_Stage = QStringLiteral("LOGIN-AUTH-1");
            FTP_SendCommand(QStringLiteral("AUTH TLS"));
        } else if (protocol == FTP_Server::ProtocolFTPS) {
            FTP_Stage = QStringLiteral("LOGIN-AUTH-3");
            FTP_SendCommand(QStringLiteral("AUTH TLS"));
        } else {
            FTP_Stage = QStringLiteral("LOGIN-1");
            FTP_SendCommand(QStringLiteral("USER ") + ServerAccount->UserID);
        }
    } else if (StageIs(u"LOGIN-AUTH-1")) {
        FTP_Stage = QStringLiteral("LOGIN-AUTH-2");
        FTP_SendCommand(QStringLiteral("PBSZ 0"));
    } else if (StageIs(u"LOGIN-AUTH-2")) {
        FTP_Stage = QStringLiteral("LOGIN-AUTH-3");
        FTP_SendCommand(QStringLiteral("PROT P"));
    } else if (StageIs(u"LOGIN-AUTH-3")) {
        FTP_Stage = QStringLiteral("LOGIN-1");
        FTP_SendCommand(QStringLiteral("USER ") + ServerAccount->UserID);
    } else if (StageIs(u"LOGIN-1")) {
        FTP_Stage = QStringLiteral("LOGIN-2");
        FTP_SendCommand(QStringLiteral("PASS ") + ServerAccount->Password);
    } else if (StageIs(u"LOGIN-2")) {
        FTP_Stage = QStringLiteral("LOGIN-FEAT");
        FTP_SendCommand(QStringLiteral("FEAT"));
    } else if (StageIs(u"LOGIN-FEAT")) {
        FTP_Stage = QStringLiteral("LOGIN-PROT");
        FTP_SendCommand(QStringLiteral("NOOP"));
    } else if (StageIs(u"LOGIN-PROT")) {
        // With nothing to resume and no initial folder, the "215" to "SYST" goes straight to
        // "LOGIN-3"; otherwise "LOGIN-PWD" first asks where the server starts, and that "257"
        // fills PathBeforeSettingInitialPath.
        FTP_Stage = NextStage.isEmpty() && InitialPath.isEmpty() ? QStringLiteral("LOGIN-3") : QStringLiteral("LOGIN-PWD");
        FTP_SendCommand(QStringLiteral("SYST"));
    } else if (StageIs(u"LOGIN-PWD")) {
        FTP_Stage = QStringLiteral("LOGIN-3");
        FTP_SendCommand(QStringLiteral("PWD"));
    } else if (StageIs(u"LOGIN-3")) {
        FTP_Stage = QStringLiteral("LOGIN-4");
        // The "250" to this "CWD" makes the reply reader send "PWD", and the "257" arriving at
        // "LOGIN-4" ends the login.
        if (!InitialPath.isEmpty()) {
            Status_RequestedDirectory = InitialPath;
            FTP_SendCommand(QStringLiteral("CWD ") + InitialPath);
        } else {
            FTP_SendCommand(QStringLiteral("PWD"));
        }
    }
    // "LOGIN-4" waits for the last "257"; the reply reader ends the login there.
}

void FTP_CommandSocket::Route_List()
{
    if (StageIs(u"LIST-CWD")) {
        FTP_Stage = QStringLiteral("LIST-0");
        // Its "250" leads to "PWD", and the "257" updates CurrentPath and calls Port_Connect,
        // since "LIST-0" is not one of the batch stages.
        FTP_SendCommand(QStringLiteral("CWD ") + Status_RequestedDirectory);
    } else if (StageIs(u"LIST-0")) {
        FTP_Stage = QStringLiteral("LIST-1");
        CurrentTransferType = QStringLiteral("A");
        FTP_SendCommand(QStringLiteral("TYPE A"));
    } else if (StageIs(u"LIST-1")) {
        FTP_Stage = QStringLiteral("LIST-2");
        InterfaceHandler->Send_DirectoryListInitiated();
        FTP_SendCommand(QStringLiteral("LIST -al"));
    } else if (StageIs(u"LIST-2")) {
        InterfaceHandler->Send_DirectoryListComplete();
        FTP_SendPendingResult();
    }
}

void FTP_CommandSocket::ChangeDirectory(const QString& path)
{
    // Set on both paths: "LIST-CWD" sends its "CWD" to this folder.
    Status_RequestedDirectory = path;
    if (IsConnected()) {
        RetireOwedReplies();
        FTP_Route(QStringLiteral("LIST-CWD"));
        return;
    }
    // Unconnected, the folder becomes the login's initial folder, which also makes "LOGIN-PROT"
    // pick "LOGIN-PWD", and the reply reader resumes with "LIST-CWD" once the login's last "257"
    // has come.
    InitialPath = path;
    FTP_Stage = QStringLiteral("LOGIN-0");
    NextStage = QStringLiteral("LIST-CWD");
    RestoreInitialSecurity();
    Connect();
}

} // namespace quobra
