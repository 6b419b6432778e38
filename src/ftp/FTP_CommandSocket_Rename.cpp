// Rename ("RNFR") and new-folder ("MKD") stages.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Route_Rename()
{
    // No rename stage has a step yet: routing one does nothing.
}

QString FTP_CommandSocket::Rename_AskUser()
{
    // A rename whose new name exists is cancelled whatever the answer.
    InterfaceHandler->Send_FileRenamingOverwrite(Rename_OldName, Rename_NewName, Rename_Index, Rename_Caller);
    return QStringLiteral("RNFR-CANCEL");
}

void FTP_CommandSocket::Route_CreateDirectory()
{
    // No new-folder stage has a step yet: routing one does nothing.
}

} // namespace quobra
