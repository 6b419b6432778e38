// Rename ("RNFR"), new folder ("MKD") and new file.
#include "ftp/FTP_CommandSocket.h"

#include "app/Main.h"
#include "ftp/FTP_DataSocketProcess.h"

#include <QDir>
#include <QFile>

namespace quobra {

// Keeps the names, index and caller for the later stages and events; the requested folder becomes
// the one shown now. If ConnectOnDemand does not take the start stage over, the route begins at
// once.
void FTP_CommandSocket::Rename(const QString& oldName, const QString& newName, qint64 index, const DesktopWindow& caller)
{
    Rename_OldName = oldName;
    Rename_NewName = newName;
    Rename_Index = index;
    Rename_Caller = caller;
    Status_RequestedDirectory = CurrentPath;
    InterfaceHandler->Send_FileRenamingInitiated(oldName, newName, index, caller);
    if (!ConnectOnDemand(QStringLiteral("RNFR-START"), true))
        FTP_Route(QStringLiteral("RNFR-START"));
}

void FTP_CommandSocket::Route_Rename()
{
    // Binary type is set before "SIZE", so that "SIZE" on the new name can act as a test of
    // whether that name already exists.
    if (StageIs(u"RNFR-START")) {
        FTP_Stage = QStringLiteral("RNFR-EXISTS");
        CurrentTransferType = QStringLiteral("I");
        FTP_SendCommand(QStringLiteral("TYPE I"));
    } else if (StageIs(u"RNFR-EXISTS")) {
        // The stage stays "RNFR-EXISTS" here: the step after this probe is chosen by whatever
        // handles the reply to "SIZE", not by this routine.
        FTP_SendCommand(QStringLiteral("SIZE ") + Rename_NewName);
    } else if (StageIs(u"RNFR-0")) {
        FTP_Stage = QStringLiteral("RNFR-1");
        FTP_SendCommand(QStringLiteral("RNFR ") + Rename_OldName);
    } else if (StageIs(u"RNFR-1")) {
        FTP_Stage = QStringLiteral("RNFR-2");
        FTP_SendCommand(QStringLiteral("RNTO ") + Rename_NewName);
    } else if (StageIs(u"RNFR-2")) {
        InterfaceHandler->Send_FileRenamingComplete(Rename_OldName, Rename_NewName, Rename_Index, Rename_Caller);
        // Only a finished rename resumes paused work; the cancelled branch below sends its event
        // and nothing more.
        FTP_ResumeProcess();
    } else if (StageIs(u"RNFR-CANCEL")) {
        InterfaceHandler->Send_FileRenamingCancelled(Rename_OldName, Rename_NewName, Rename_Index, Rename_Caller);
    }
}

QString FTP_CommandSocket::Rename_AskUser()
{
    // A rename whose new name exists is cancelled whatever the answer.
    InterfaceHandler->Send_FileRenamingOverwrite(Rename_OldName, Rename_NewName, Rename_Index, Rename_Caller);
    // The returned stage ends the rename through the cancel branch of Route_Rename.
    return QStringLiteral("RNFR-CANCEL");
}

void FTP_CommandSocket::CreateDirectory(const QString& name)
{
    Status_RequestedDirectory = name;
    InterfaceHandler->Send_DirectoryCreationInitiated(name);
    if (!ConnectOnDemand(QStringLiteral("MKD-START"), true))
        FTP_Route(QStringLiteral("MKD-START"));
}

void FTP_CommandSocket::Route_CreateDirectory()
{
    if (StageIs(u"MKD-START")) {
        FTP_Stage = QStringLiteral("MKD-0");
        FTP_SendCommand(QStringLiteral("MKD ") + Status_RequestedDirectory);
    } else if (StageIs(u"MKD-0")) {
        // The creation event is held back: FTP_SendPendingResult sends it for "MKD-0" only after
        // the folder shown has been listed again through "LIST-0".
        PendingResultToBeSent = QStringLiteral("MKD-0");
        FTP_Stage = QStringLiteral("LIST-0");
        Port_Connect();
    }
}

void FTP_CommandSocket::NewFile(const QString& name)
{
    // The empty local file lives in the temporary folder and nowhere else.
    QString failure;
    const QString folder = App().Folder_Temporary;
    QFile file(folder.isEmpty() ? QString() : QDir(folder).filePath(name));
    // Checked in order: no temporary folder, an unsafe name, a symlink that cannot be removed,
    // then a failed open with truncation.
    if (folder.isEmpty())
        failure = QStringLiteral("No temporary folder.");
    else if (FTP_DataSocketProcess::IsUnsafeName(name))
        failure = QStringLiteral("Not a file name: %1").arg(name);
    else if (QFileInfo(file.fileName()).isSymLink() && !QFile::remove(file.fileName()))
        failure = QStringLiteral("Cannot replace the link %1").arg(file.fileName());
    else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failure = file.errorString();
    if (!failure.isEmpty()) {
        // Reported as a local failure ("true"), as an upload that never started.
        Upload_FileFailed(QFileInfo(file.fileName()), failure, true);
        InterfaceHandler->Send_UploadProcessComplete(false);
        return;
    }
    file.close();
    // The file is closed while still empty, and is then uploaded to the folder shown.
    Upload(QFileInfo(file.fileName()), QString(), true, QString());
}

} // namespace quobra
