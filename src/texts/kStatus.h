#pragma once

#include <QString>

// Status-line texts of remote operations and the progress texts of transfers.
// Each text is looked up under the key "kStatus.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::kStatus {

QString kStatus_DownloadingFile(const QString& language = QString());
QString kStatus_RenamingTo(const QString& language = QString());
QString kStatus_UploadingFile(const QString& language = QString());
QString kStatus_CancellingTransfer(const QString& language = QString());
QString kStatus_ChangingDirectory(const QString& language = QString());
QString kStatus_CreatingNewFile(const QString& language = QString());
QString kStatus_CreatingNewFolder(const QString& language = QString());
QString kStatus_DeletingFileCustom(const QString& language = QString());
QString kStatus_DeletingFolderCustom(const QString& language = QString());
QString kStatus_DeletingSelectedFiles(const QString& language = QString());
QString kStatus_LoadingDirectoryFilesList(const QString& language = QString());
// A listing failed: none of its rows is shown.
QString kStatus_ListingFailed(const QString& language = QString());
QString kStatus_RefreshingDirectory(const QString& language = QString());
QString kStatus_DisconnectingFromServer(const QString& language = QString());
QString kStatus_CancellingCurrentTask(const QString& language = QString());
QString kStatus_OpeningFile(const QString& language = QString());
QString kStatus_OpeningFileUndefined(const QString& language = QString());
QString kStatus_MovingFilesUndefined(const QString& language = QString());
QString kStatus_CopyingFilesUndefined(const QString& language = QString());
QString kStatus_DuplicatingFilesUndefined(const QString& language = QString());
QString kStatus_DuplicatingFile(const QString& language = QString());
QString kStatus_MovingFile(const QString& language = QString());
QString kStatus_CopyingFile(const QString& language = QString());

} // namespace quobra::kStatus
