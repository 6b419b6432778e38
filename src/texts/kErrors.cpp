/*
 * Returns the error texts shown for failed transfers, deletions, renames, attribute changes,
 * connections, TLS and certificate checks, and for items that changed after being chosen. Each
 * function hands QCoreApplication::translate the context "kErrors", the English sentence and its
 * own name. It gets back the catalogue's text or, when none matches, the English. No state is
 * kept, and markers %1 to %4 are left for the caller to fill with QString::arg.
 */
#include "texts/kErrors.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kErrors {

// The function name, passed as disambiguation, keeps texts apart even when two functions share the
// same English sentence. Renaming a function orphans its translations just as editing its sentence
// does.
QString kError_FailedUpload(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' was not uploaded properly due to a communication error.", "kError_FailedUpload");
}

QString kError_FailedDownload(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' was not downloaded properly due to a communication error.", "kError_FailedDownload");
}

QString kError_FileNotUploaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' was not uploaded.", "kError_FileNotUploaded");
}

QString kError_FileNotSaved(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' could not be saved on this computer.", "kError_FileNotSaved");
}

QString kError_FileDeletionFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' was not deleted because of an error.", "kError_FileDeletionFailure");
}

QString kError_DownloadError(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An error ocurred during the download process.", "kError_DownloadError");
}

QString kError_UploadError(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An error ocurred during the upload process.", "kError_UploadError");
}

QString kError_CommandError(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An error has ocurred.", "kError_CommandError");
}

// %1 occurs twice here, and one arg call replaces every occurrence of the lowest marker. For
// example, .arg("/www") gives "Impossible to access '/www' on this server. Either you are not
// allowed to or '/www' doesn't exist."
QString kError_DirectoryNotFound(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "Impossible to access '%1' on this server. Either you are not allowed to or '%1' doesn't exist.", "kError_DirectoryNotFound");
}

QString kError_FileRenamingFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The file '%1' was not renamed because of an error.", "kError_FileRenamingFailure");
}

QString kError_FolderSizeFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An error ocurred while calculating the size of the folder '%1'.", "kError_FolderSizeFailure");
}

QString kError_PermissionsFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The permissions of '%1' were not changed because of an error.", "kError_PermissionsFailure");
}

QString kError_OwnershipFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The owner and group of '%1' were not changed because of an error.", "kError_OwnershipFailure");
}

QString kError_DirectoryCreationFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An error ocurred while creating the folder '%1'.", "kError_DirectoryCreationFailure");
}

// This text is paired with kError_AuthenticationFailureComment below as headline and detail.
// Neither has a marker, so both are shown as returned.
QString kError_AuthenticationFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "An authentication error occurred while communicating with the server. Check your account settings and try again.", "kError_AuthenticationFailure");
}

QString kError_AuthenticationFailureComment(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The server has rejected your login because either your Account ID or Password is invalid or your account is inactive. See the server connection log for details.", "kError_AuthenticationFailureComment");
}

QString kError_ReplyTimeout(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The server did not answer in time. The connection was closed.", "kError_ReplyTimeout");
}

// The data-connection texts from here on describe different endings and differ in certainty. This
// one and the next say nothing was transferred, while the broken, stalled and unended ones say the
// data is, or may be, incomplete.
QString kError_DataConnectionNotSecured(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The data connection ended before its encryption (TLS) was set up: nothing was transferred.", "kError_DataConnectionNotSecured");
}

QString kError_DataConnectionNotMade(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The data connection could not be made: nothing was transferred.", "kError_DataConnectionNotMade");
}

// %1 is the address that connected and %2 is the server's. Filling with .arg(peer).arg(server)
// runs the second arg over the first result, so a "%2" inside the inserted text would also be
// replaced. QString::arg(peer, server) fills both markers in one pass instead.
QString kError_DataConnectionFromElsewhere(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "A data connection from %1 was refused: only the server (%2) may connect.", "kError_DataConnectionFromElsewhere");
}

QString kError_DataConnectionBroken(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The data connection broke off (%1): what it carried is incomplete.", "kError_DataConnectionBroken");
}

QString kError_DataConnectionStalled(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The data connection stayed open with nothing more coming after the server reported the end: what it carried may be incomplete.", "kError_DataConnectionStalled");
}

QString kError_DataConnectionNotEnded(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The server closed the data connection without ending its encryption (TLS): what it carried may be incomplete.", "kError_DataConnectionNotEnded");
}

// %1 and %2 are byte counts, so .arg(4096).arg(10000) yields "The download ended after 4096 of the
// file's 10000 bytes: the file is incomplete." The numbers are inserted without digit grouping
// unless the caller formats them first.
QString kError_DownloadIncomplete(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The download ended after %1 of the file's %2 bytes: the file is incomplete.", "kError_DownloadIncomplete");
}

QString kError_CertificateChanged(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The certificate of '%1' has changed since you trusted it. The connection was refused.", "kError_CertificateChanged");
}

QString kError_CertificateNotTrusted(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The certificate of '%1' is not trusted. The connection was refused.", "kError_CertificateNotTrusted");
}

QString kError_TLSVersionRefused(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The server '%1' refused the TLS version chosen for this account.", "kError_TLSVersionRefused");
}

QString kError_TLSHandshakeFailure(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The secure connection (TLS) to '%1' could not be set up.", "kError_TLSHandshakeFailure");
}

QString kError_ConnectionLost(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The connection to '%1' was lost.", "kError_ConnectionLost");
}

// This text has four markers: the server, the item, and two amounts that the sentence joins as "%3
// of %4". So .arg("host").arg("a.txt").arg("3 MB").arg("10 MB") ends "3 MB of 10 MB had been
// transferred". A file name holding "%3" would be rewritten by the later calls in such a chain.
QString kError_ConnectionLostDuringTransfer(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The connection to '%1' was lost while transferring '%2': %3 of %4 had been transferred.", "kError_ConnectionLostDuringTransfer");
}

QString kError_ConnectionLostDuringListing(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The connection to '%1' was lost while listing '%2'.", "kError_ConnectionLostDuringListing");
}

// %1 is the server and %2 is the path that could not be written. This differs from
// kError_CertificateNotTrusted above, which takes only the server.
QString kError_CertificateNotSaved(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The new certificate of '%1' could not be trusted: '%2' could not be written.", "kError_CertificateNotSaved");
}

// The Replaced texts from here to the end hold no marker and begin with "It". They therefore read
// as a second sentence after another message that names the item.
QString kError_ReplacedByLink(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "It was replaced by a link since it was chosen.", "kError_ReplacedByLink");
}

QString kError_ReplacedByOtherKind(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "It was replaced by an item of another kind since it was chosen.", "kError_ReplacedByOtherKind");
}

QString kError_ReplacedByFileWithOtherNames(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "It was replaced by a file that has other names (hard links) since it was chosen.", "kError_ReplacedByFileWithOtherNames");
}

QString kError_ReplacedByOtherOwner(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "It was replaced by an item of another owner since it was chosen.", "kError_ReplacedByOtherOwner");
}

QString kError_FolderReplacedByLink(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "The folder that held it was replaced by a link since it was chosen.", "kError_FolderReplacedByLink");
}

// Unlike the replacement texts before it, this one reports a standing rule about links rather than
// a change made since the item was chosen.
QString kError_LinkOfAnotherUser(const QString& /*language*/)
{
    return QCoreApplication::translate("kErrors", "It is a link that another user made: such links are never followed.", "kError_LinkOfAnotherUser");
}

} // namespace quobra::kErrors
