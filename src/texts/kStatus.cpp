/*
 * Returns the status-line texts through QCoreApplication::translate under the context "kStatus",
 * with the English as source and the function's name as disambiguation, so the same English in
 * another context, or under another name, gets its own entry. The language argument is not read,
 * and '%1' and '%2' are left for the caller. Each call looks the text up again, so a text kept
 * from an earlier call stays in the language it was fetched in.
 */
#include "texts/kStatus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kStatus {

QString kStatus_DownloadingFile(const QString& /*language*/)
{
    // '%1' takes the file's name; the text ends without "...", as do kStatus_UploadingFile,
    // kStatus_OpeningFile, kStatus_DuplicatingFile, kStatus_MovingFile and kStatus_CopyingFile.
    return QCoreApplication::translate("kStatus", "Downloading '%1'", "kStatus_DownloadingFile");
}

QString kStatus_RenamingTo(const QString& /*language*/)
{
    // A translation may put '%2' before '%1'; QString::arg fills the lowest-numbered placeholder
    // wherever it stands, so filling with arg(old name) then arg(new name) still puts each name in
    // its place.
    return QCoreApplication::translate("kStatus", "Renaming '%1' to '%2'...", "kStatus_RenamingTo");
}

QString kStatus_UploadingFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Uploading '%1'", "kStatus_UploadingFile");
}

QString kStatus_CancellingTransfer(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Cancelling the file transfer...", "kStatus_CancellingTransfer");
}

QString kStatus_ChangingDirectory(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Changing directory...", "kStatus_ChangingDirectory");
}

QString kStatus_CreatingNewFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Creating new file...", "kStatus_CreatingNewFile");
}

QString kStatus_CreatingNewFolder(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Creating new folder...", "kStatus_CreatingNewFolder");
}

QString kStatus_DeletingFileCustom(const QString& /*language*/)
{
    // For one named file; kStatus_DeletingSelectedFiles covers a selection and names nothing.
    return QCoreApplication::translate("kStatus", "Deleting the file '%1'...", "kStatus_DeletingFileCustom");
}

QString kStatus_DeletingFolderCustom(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Deleting the folder '%1'...", "kStatus_DeletingFolderCustom");
}

QString kStatus_DeletingSelectedFiles(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Deleting the selected files...", "kStatus_DeletingSelectedFiles");
}

QString kStatus_LoadingDirectoryFilesList(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Loading the directory files list...", "kStatus_LoadingDirectoryFilesList");
}

// Ends with a full stop rather than "...": it reports a result, not work under way.
QString kStatus_ListingFailed(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "The folder could not be listed.", "kStatus_ListingFailed");
}

QString kStatus_RefreshingDirectory(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Refreshing the directory...", "kStatus_RefreshingDirectory");
}

QString kStatus_DisconnectingFromServer(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Disconnecting from server...", "kStatus_DisconnectingFromServer");
}

QString kStatus_CancellingCurrentTask(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Cancelling the current task...", "kStatus_CancellingCurrentTask");
}

QString kStatus_OpeningFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Opening '%1'", "kStatus_OpeningFile");
}

QString kStatus_OpeningFileUndefined(const QString& /*language*/)
{
    // For when no name is at hand; kStatus_OpeningFile is the variant with '%1'. The other
    // "Undefined" texts below pair the same way with kStatus_MovingFile, kStatus_CopyingFile and
    // kStatus_DuplicatingFile.
    return QCoreApplication::translate("kStatus", "Opening file...", "kStatus_OpeningFileUndefined");
}

QString kStatus_MovingFilesUndefined(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Moving files...", "kStatus_MovingFilesUndefined");
}

QString kStatus_CopyingFilesUndefined(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Copying files...", "kStatus_CopyingFilesUndefined");
}

QString kStatus_DuplicatingFilesUndefined(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Duplicating files...", "kStatus_DuplicatingFilesUndefined");
}

QString kStatus_DuplicatingFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Duplicating '%1'", "kStatus_DuplicatingFile");
}

QString kStatus_MovingFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Moving '%1'", "kStatus_MovingFile");
}

QString kStatus_CopyingFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kStatus", "Copying '%1'", "kStatus_CopyingFile");
}

} // namespace quobra::kStatus
