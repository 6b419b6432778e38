#pragma once

#include <QString>

// Confirmations, the status texts of cancelled processes and the home-folder question.
// Each text is looked up under the key "kAlerts.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::kAlerts {

QString kAlert_DeleteFile(const QString& language = QString());
QString kAlert_DeleteFolder(const QString& language = QString());
QString kAlert_DeleteSelectedItems(const QString& language = QString());
QString kAlert_UploadCancelled(const QString& language = QString());
QString kAlert_DeleteServer(const QString& language = QString());
QString kAlert_DownloadCancelled(const QString& language = QString());
QString kAlert_DeletionCancelled(const QString& language = QString());
QString kAlert_FolderSizeCancelled(const QString& language = QString());
QString kAlert_FolderAlreadyExistsReplace(const QString& language = QString());
QString kAlert_MoveCopySelectedItem(const QString& language = QString());
QString kAlert_MoveCopySelectedItems(const QString& language = QString());
QString kAlert_BatchProcessCancelled(const QString& language = QString());
QString kAlert_CloseWindowWithServerConnected(const QString& language = QString());
QString kAlert_CloseWindowWithServerConnectedAndBusy(const QString& language = QString());
QString kAlert_CloseConnectionWithServerBusy(const QString& language = QString());
QString kAlert_AbortCurrentProcess(const QString& language = QString());
QString kAlert_PleaseSelectYourHomeFolder_message(const QString& language = QString());
QString kAlert_PleaseSelectYourHomeFolder_comment(const QString& language = QString());
QString kAlert_PleaseSelectYourHomeFolder(const QString& language = QString());
// An SFTP server's host key that "Known Hosts" does not hold yet.
QString kAlert_UnknownHostKey(const QString& language = QString());
QString kAlert_BackgroundUploadNotAvailable(const QString& language = QString());
// A server certificate that failed verification, and what answering Connect does.
QString kAlert_UntrustedCertificate(const QString& language = QString());
QString kAlert_UntrustedCertificateRemembered(const QString& language = QString());
// Whether the certificate a server ("%1") now offers replaces the one trusted for it, and what
// that means for the host and port ("%1").
QString kAlert_ReplaceCertificate(const QString& language = QString());
QString kAlert_ReplaceCertificateRemembered(const QString& language = QString());
// A downloaded file the editor cannot read or show.
QString kAlert_FileNotOpened(const QString& language = QString());
QString kAlert_FileNotWritten(const QString& language = QString());
QString kAlert_FileNotRenamed(const QString& language = QString());
QString kAlert_TextNotRead(const QString& language = QString());
// An editor's save that its main window cannot send now, or not to the file's own server.
QString kAlert_SaveWhileBusy(const QString& language = QString());
QString kAlert_SaveNotConnected(const QString& language = QString());
// A Get Info command whose main window has left the account the window was opened on.
QString kAlert_InfoNotConnected(const QString& language = QString());
// What an upload passed over as no ordinary file inside its folders (links leading elsewhere,
// pipes, sockets, devices), counted in "%1"; their paths follow, one a line.
QString kAlert_ItemsNotUploaded(const QString& language = QString());
// Items inside uploaded folders whose local names are not UTF-8 text ("%1": how many; they
// follow, one a line).
QString kAlert_NamesNotTextNotUploaded(const QString& language = QString());
// An upload stopped by the user part way through a file: the server keeps what arrived, at the
// remote path in "%1", and may take it for the whole file.
QString kAlert_UploadStoppedIncomplete(const QString& language = QString());
QString kAlert_UploadStoppedIncomplete_Explanation(const QString& language = QString());
// A download batch's end: further files that failed, and remote items left out because no
// local file can safely stand for them (a name that is empty once made local, a link met on
// the way), each counted in "%1"; their names follow, one a line.
QString kAlert_AlsoNotDownloaded(const QString& language = QString());
QString kAlert_ItemsNotDownloaded(const QString& language = QString());
// An upload, deletion or attribute batch's end: further items the server refused (each counted
// in "%1"), which follow one a line, each with the server's reply.
QString kAlert_AlsoNotUploaded(const QString& language = QString());
QString kAlert_AlsoNotDeleted(const QString& language = QString());
QString kAlert_ItemsPermissionsNotChanged(const QString& language = QString());
QString kAlert_ItemsOwnershipNotChanged(const QString& language = QString());
// A batch's end: a folder it passed over because the server would not let it in (or out of
// its listing, or make or remove it), named by its remote path in "%1"; the others it passed
// over, counted in "%1", follow one a line, each with the server's reply.
QString kAlert_FolderNotDownloaded(const QString& language = QString());
QString kAlert_FoldersNotDownloaded(const QString& language = QString());
QString kAlert_FolderNotUploaded(const QString& language = QString());
QString kAlert_FoldersNotUploaded(const QString& language = QString());
QString kAlert_FolderNotDeleted(const QString& language = QString());
QString kAlert_FoldersNotDeleted(const QString& language = QString());
QString kAlert_FoldersPermissionsNotChanged(const QString& language = QString());
QString kAlert_FoldersOwnershipNotChanged(const QString& language = QString());
QString kAlert_FoldersNotRead(const QString& language = QString());
// A text whose encoding cannot hold what was typed: save as UTF-8, or cancel.
QString kAlert_EncodingCannotHold(const QString& language = QString());
QString kAlert_EncodingCannotHold_Explanation(const QString& language = QString());
// A file its encoding did not read whole (a UTF-16 file of odd length): save anyway, or cancel.
QString kAlert_FileNotKeptExactly(const QString& language = QString());
QString kAlert_FileNotKeptExactly_Explanation(const QString& language = QString());

} // namespace quobra::kAlerts
