// Server paths of the session, the raw command, the reset of the work lists.
#include "ftp/FTP_CommandSocket.h"

#include "util/StringUtils.h"

namespace quobra {

void FTP_CommandSocket::GetSessionPaths()
{
    if (SessionPathsSet)
        return;
    SessionPathsSet = true;
    PathPartRemoved.clear();

    if (InitialPath.isEmpty()) {
        ServerUserRootPath = PathAfterSettingInitialPath;
        PathBeforeSettingInitialPath = PathAfterSettingInitialPath;
    } else if (PathAfterSettingInitialPath.left(InitialPath.size()).compare(InitialPath, Qt::CaseInsensitive) == 0) {
        if (PathAfterSettingInitialPath.compare(InitialPath, Qt::CaseInsensitive) == 0) {
            ServerUserRootPath = PathBeforeSettingInitialPath;
        } else {
            ServerUserRootPath = StringUtils::Chop(PathAfterSettingInitialPath, InitialPath);
            PathPartRemoved = InitialPath;
        }
    } else {
        // The server shows the initial folder under a shorter path: take leading folders off
        // the initial folder until the rest is what the reported path ends with.
        QString rest = InitialPath;
        for (;;) {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            const QString tail = slash < 0 ? QString() : rest.mid(slash);
            const QString head = slash < 0 ? rest : rest.left(slash + 1);
            rest.remove(0, head.size());
            ServerUserRootPath = StringUtils::Chop(PathAfterSettingInitialPath, tail);
            PathPartRemoved += head;
            if (ServerUserRootPath != PathAfterSettingInitialPath || !tail.contains(QLatin1Char('/')))
                break;
        }
    }

    if (!PathPartRemoved.isEmpty()) {
        PathPartRemoved = StringUtils::Trim(PathPartRemoved, QStringLiteral("/"));
        if (ParentTargetRowIndex != -1 && UploadStartPath.startsWith(PathPartRemoved, Qt::CaseInsensitive)) {
            UploadStartPath.remove(0, PathPartRemoved.size());
            UploadStartPath = StringUtils::Trim(UploadStartPath, QStringLiteral("/"));
        }
    }
}

void FTP_CommandSocket::SendCommand(const QString& command)
{
    FTP_Stage = QStringLiteral("FTP_CMD");
    FTP_SendCommand(command);
}

void FTP_CommandSocket::Reset()
{
    for (FTP_FileTransferQueue* queue : {FileTransferQueue.get(), FileBatchProcessQueue.get(), FileDeleteQueue.get(),
                                         FilePostDeleteQueue.get(), FilePostUploadQueue.get()}) {
        if (queue)
            queue->DeleteAll();
    }
    DownloadGoal = 0;
}

} // namespace quobra
