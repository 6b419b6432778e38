// Server paths of the session, the raw command, the reset of the work lists, and the path
// helpers every batch shares.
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
    // The task under way, if any, is left: its replies move nothing now.
    RetireOwedReplies();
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
    CopyInBinary = false;
}

bool FTP_CommandSocket::SamePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString FTP_CommandSocket::PathFromCurrent(const QString& path) const
{
    if (UseAbsolutePaths || CurrentPath.isEmpty())
        return path;
    // Only at a folder boundary: "/home/ann" is no prefix of "/home/anna/www".
    if (SamePath(path, CurrentPath))
        return QString();
    const QString withSlash = CurrentPath.endsWith(QLatin1Char('/')) ? CurrentPath : CurrentPath + QLatin1Char('/');
    if (path.startsWith(withSlash, Qt::CaseInsensitive))
        return path.mid(withSlash.size());
    return path;
}

bool FTP_CommandSocket::ReturnToStartFolder(const QString& start)
{
    // A server that reports the folder under another spelling than the one asked for must not
    // keep the end of a batch changing folder for ever: one try, then the batch ends where it is.
    if (start.isEmpty() || SamePath(start, CurrentPath) || StartFolderReturnTried)
        return false;
    StartFolderReturnTried = true;
    Status_RequestedDirectory = start;
    FTP_SendCommand(QStringLiteral("CWD ") + start);
    return true;
}

} // namespace quobra
