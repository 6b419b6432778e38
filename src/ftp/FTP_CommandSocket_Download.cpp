// Download ("RETR") stages.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Route_Download()
{
    // No download stage has a step yet: routing one does nothing.
}

QFileInfo FTP_CommandSocket::Download_GetFolderItem(const QFileInfo& /*destination*/, const QString& /*path*/,
                                                    const FTP_FileTransferQueue& /*queue*/)
{
    // No local target is worked out yet, so no existing file is ever reported.
    return QFileInfo();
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
        return QStringLiteral("RETR-DONE");
    case 1:
    case 2:
        DownloadStatus = answer;
        return QStringLiteral("RETR-EXISTS");
    default:
        return QString();
    }
}

} // namespace quobra
