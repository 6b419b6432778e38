// Upload ("STOR") stages.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Route_Upload()
{
    // No upload stage has a step yet: routing one does nothing.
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
