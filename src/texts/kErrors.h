#pragma once

#include <QString>

// Messages of failed remote operations. Spelling is kept as shipped ("ocurred"),
// since catalogues are keyed on these texts.
// Each text is looked up under the key "kErrors.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::kErrors {

QString kError_FailedUpload(const QString& language = QString());
QString kError_FailedDownload(const QString& language = QString());
// A downloaded file ("%1") that could not be written, or put in place, on this computer.
QString kError_FileNotSaved(const QString& language = QString());
// An upload's file that failed on this computer (unreadable, or replaced since it was chosen).
QString kError_FileNotUploaded(const QString& language = QString());
QString kError_FileDeletionFailure(const QString& language = QString());
QString kError_DownloadError(const QString& language = QString());
QString kError_UploadError(const QString& language = QString());
QString kError_CommandError(const QString& language = QString());
QString kError_DirectoryNotFound(const QString& language = QString());
QString kError_FileRenamingFailure(const QString& language = QString());
QString kError_FolderSizeFailure(const QString& language = QString());
// A refused change of an item's ("%1") permissions, or of its owner and group.
QString kError_PermissionsFailure(const QString& language = QString());
QString kError_OwnershipFailure(const QString& language = QString());
QString kError_DirectoryCreationFailure(const QString& language = QString());
QString kError_AuthenticationFailure(const QString& language = QString());
QString kError_AuthenticationFailureComment(const QString& language = QString());
// A reply owed for too long while nothing came or went: the connection was given up.
QString kError_ReplyTimeout(const QString& language = QString());
// A protected data connection that never finished its TLS handshake.
QString kError_DataConnectionNotSecured(const QString& language = QString());
// A plain data connection that could not be made.
QString kError_DataConnectionNotMade(const QString& language = QString());
// A data connection to the listening port came from another address ("%1") than the server's
// ("%2") and was refused.
QString kError_DataConnectionFromElsewhere(const QString& language = QString());
// A listing or download whose data connection failed ("%1": the system's words), and one whose
// data connection stayed open with nothing more coming after the server reported the end.
QString kError_DataConnectionBroken(const QString& language = QString());
QString kError_DataConnectionStalled(const QString& language = QString());
// A listing or download whose TLS data connection ended without the server's close alert.
QString kError_DataConnectionNotEnded(const QString& language = QString());
// A download that ended short of the file's size: after "%1" of its "%2" bytes.
QString kError_DownloadIncomplete(const QString& language = QString());
// Refused TLS connections: the certificate, the TLS version, the handshake.
QString kError_CertificateChanged(const QString& language = QString());
QString kError_CertificateNotTrusted(const QString& language = QString());
QString kError_TLSVersionRefused(const QString& language = QString());
QString kError_TLSHandshakeFailure(const QString& language = QString());
// The connection to an account ("%1") ended while a task ran: the task alone, a file ("%2") and
// how much of it had been moved ("%3" of "%4"), or a folder being listed ("%2").
QString kError_ConnectionLost(const QString& language = QString());
QString kError_ConnectionLostDuringTransfer(const QString& language = QString());
QString kError_ConnectionLostDuringListing(const QString& language = QString());
// The new certificate of a server ("%1") could not be stored in the file of trusted ones ("%2").
QString kError_CertificateNotSaved(const QString& language = QString());
// Why a local item chosen for an upload was not sent at its turn: something has taken its place
// since it was chosen (a link, an item of another kind, a file with other names, an item of
// another owner), a link has taken the place of the folder that held it; or it is a link another
// user made, which is never followed.
QString kError_ReplacedByLink(const QString& language = QString());
QString kError_ReplacedByOtherKind(const QString& language = QString());
QString kError_ReplacedByFileWithOtherNames(const QString& language = QString());
QString kError_ReplacedByOtherOwner(const QString& language = QString());
QString kError_FolderReplacedByLink(const QString& language = QString());
QString kError_LinkOfAnotherUser(const QString& language = QString());

} // namespace quobra::kErrors
