/*
 * Defines the alert sentences as lookups in the context "kAlerts": each function passes its
 * English sentence and its own name to QCoreApplication::translate and returns the installed
 * translation, or the English when none matches. Many sentences carry "%1" or "%2" for a name or
 * other detail that the caller supplies. Some come in pairs: a main sentence, then a second one
 * whose name ends in _Explanation, _comment or Remembered and which reads as following the first.
 * Several list sentences end in a colon so that names can follow them. The functions keep no
 * state.
 */
#include "texts/kAlerts.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kAlerts {

// The single quotes around '%1' are literal text, while kAlert_FolderAlreadyExistsReplace uses
// escaped double quotes instead. Both kinds of quote must stay as written for the catalogue
// entries to match.
QString kAlert_DeleteFile(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to delete the file '%1'?", "kAlert_DeleteFile");
}

QString kAlert_DeleteFolder(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to delete the folder '%1'?", "kAlert_DeleteFolder");
}

// This sentence takes no placeholder, so the selection is not named; the single-item sentences
// above name it through %1.
QString kAlert_DeleteSelectedItems(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to delete the selected items?", "kAlert_DeleteSelectedItems");
}

QString kAlert_UploadCancelled(const QString& /*language*/)
{
    // The cancellation notices have no placeholders and return the same text on every call as long
    // as the catalogue stays the same.
    return QCoreApplication::translate("kAlerts", "The upload has been cancelled.", "kAlert_UploadCancelled");
}

QString kAlert_DeleteServer(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to remove the currently selected server?", "kAlert_DeleteServer");
}

QString kAlert_DownloadCancelled(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The download has been cancelled.", "kAlert_DownloadCancelled");
}

QString kAlert_DeletionCancelled(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The file deletion has been cancelled.", "kAlert_DeletionCancelled");
}

QString kAlert_FolderSizeCancelled(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The folder size calculation has been cancelled.", "kAlert_FolderSizeCancelled");
}

QString kAlert_FolderAlreadyExistsReplace(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "A folder named \"%1\" already exists in the destination. Do you want to replace it?", "kAlert_FolderAlreadyExistsReplace");
}

// This sentence has two placeholders. With QString::arg("a.txt").arg("Backup"), the English reads
// Are you sure you want to move or copy 'a.txt' to 'Backup'?, and since arg fills by number, a
// catalogue may put %2 before %1.
QString kAlert_MoveCopySelectedItem(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to move or copy '%1' to '%2'?", "kAlert_MoveCopySelectedItem");
}

// The plural form keeps only the destination, so its single placeholder is %1, not %2.
QString kAlert_MoveCopySelectedItems(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Are you sure you want to move or copy the selected items to '%1'?", "kAlert_MoveCopySelectedItems");
}

QString kAlert_BatchProcessCancelled(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The process has been cancelled.", "kAlert_BatchProcessCancelled");
}

// This question and the next two differ in whether they mention a connection, a task in progress
// or both. They are whole sentences, not pieces joined at run time.
QString kAlert_CloseWindowWithServerConnected(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "You are currently connected to a server. Do you really want to close this window?", "kAlert_CloseWindowWithServerConnected");
}

QString kAlert_CloseWindowWithServerConnectedAndBusy(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "You are currently connected to a server and a task is in progress. Do you really want to close this window?", "kAlert_CloseWindowWithServerConnectedAndBusy");
}

QString kAlert_CloseConnectionWithServerBusy(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "A task is currently in progress. Do you really want to disconnect from the server?", "kAlert_CloseConnectionWithServerBusy");
}

QString kAlert_AbortCurrentProcess(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Do you really want to stop the current task?", "kAlert_AbortCurrentProcess");
}

// The _message and _comment texts form a pair: the short request comes first and the longer reason
// second. The _comment form has "%1" where the sentence's subject stands.
QString kAlert_PleaseSelectYourHomeFolder_message(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Please select your system Home folder.", "kAlert_PleaseSelectYourHomeFolder_message");
}

QString kAlert_PleaseSelectYourHomeFolder_comment(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "%1 needs to access your system Home folder in order to create the navigation bar. Please select your system Home folder.", "kAlert_PleaseSelectYourHomeFolder_comment");
}

// This is a third, separate wording of the same request; its "%1" sits inside double quotes,
// before "from the list below".
QString kAlert_PleaseSelectYourHomeFolder(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Please select your system Home folder \"%1\" from the list below.", "kAlert_PleaseSelectYourHomeFolder");
}

QString kAlert_UnknownHostKey(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The host key of '%1' is not known yet. Do you want to connect and remember it?", "kAlert_UnknownHostKey");
}

QString kAlert_BackgroundUploadNotAvailable(const QString& /*language*/)
{
    // This alert names the protocols as fixed English inside the sentence rather than through the
    // Multilingua protocol texts, so renaming a protocol label there does not change it.
    return QCoreApplication::translate("kAlerts", "Files can be uploaded in the background to FTP, FTPES and FTPS servers only.", "kAlert_BackgroundUploadNotAvailable");
}

QString kAlert_UntrustedCertificate(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The certificate of '%1' could not be verified. Do you want to connect anyway?", "kAlert_UntrustedCertificate");
}

// This is the second line for kAlert_UntrustedCertificate. Its "%1" ends a clause without quotes
// around it, so the filled value appears unquoted.
QString kAlert_UntrustedCertificateRemembered(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "If you connect, this certificate is trusted from now on for %1, and you will not be asked about it again.", "kAlert_UntrustedCertificateRemembered");
}

QString kAlert_ReplaceCertificate(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Do you want to trust the new certificate of '%1' in place of the one you trusted before?", "kAlert_ReplaceCertificate");
}

// This is the second line for kAlert_ReplaceCertificate; each sentence of the pair has its own
// "%1" to fill.
QString kAlert_ReplaceCertificateRemembered(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Trust it only if you know that the server's certificate was renewed. It then replaces the old certificate for %1, which is no longer trusted.", "kAlert_ReplaceCertificateRemembered");
}

QString kAlert_FileNotOpened(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The file '%1' could not be opened.", "kAlert_FileNotOpened");
}

QString kAlert_FileNotWritten(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The changes could not be written to the local copy of '%1'.", "kAlert_FileNotWritten");
}

// This sentence carries two names, the old one in %1 and the new one in %2.
QString kAlert_FileNotRenamed(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The local copy of '%1' could not be renamed to '%2'.", "kAlert_FileNotRenamed");
}

QString kAlert_TextNotRead(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The text of '%1' could not be read from the editor. Nothing was saved.", "kAlert_TextNotRead");
}

QString kAlert_SaveWhileBusy(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "'%1' was not sent to the server because a task is in progress. Save again once it has ended.", "kAlert_SaveWhileBusy");
}

QString kAlert_SaveNotConnected(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "'%1' was not sent to the server because its window is no longer connected to the server the file came from.", "kAlert_SaveNotConnected");
}

QString kAlert_InfoNotConnected(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Nothing was sent because its main window is no longer connected to the server this information comes from.", "kAlert_InfoNotConnected");
}

// The sentence ends in a colon so that a list of item names can follow; what the brackets around
// "%1" hold is up to the caller.
QString kAlert_ItemsNotUploaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These items were not uploaded because they are not ordinary files inside the folders being uploaded (%1):", "kAlert_ItemsNotUploaded");
}

QString kAlert_NamesNotTextNotUploaded(const QString& /*language*/)
{
    // "UTF-8" appears literally in the English, so a catalogue can keep it or translate it like
    // any other word.
    return QCoreApplication::translate("kAlerts", "These items were not uploaded because their names are not valid UTF-8 text (%1):", "kAlert_NamesNotTextNotUploaded");
}

QString kAlert_UploadStoppedIncomplete(const QString& /*language*/)
{
    // Here "%1" comes after the final colon, where a single name reads naturally;
    // kAlert_UploadStoppedIncomplete_Explanation carries the advice that follows.
    return QCoreApplication::translate("kAlerts", "The upload was stopped before the file was complete. The server now holds an incomplete file: %1", "kAlert_UploadStoppedIncomplete");
}

QString kAlert_UploadStoppedIncomplete_Explanation(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The server may take it for the whole file. Upload it again (or resume the upload) to complete it, or delete it.", "kAlert_UploadStoppedIncomplete_Explanation");
}

// The "either" sentences, from this one down to kAlert_FoldersOwnershipNotChanged, read as
// follow-ons to an earlier message about the same operation, so they make sense shown after it.
QString kAlert_AlsoNotDownloaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These files were not downloaded either (%1):", "kAlert_AlsoNotDownloaded");
}

QString kAlert_ItemsNotDownloaded(const QString& /*language*/)
{
    // Here the reason is part of the one sentence, ahead of the colon, unlike the pairs that split
    // the main line and the reason.
    return QCoreApplication::translate("kAlerts", "These items were not downloaded because no file on this computer can safely stand for them (%1):", "kAlert_ItemsNotDownloaded");
}

QString kAlert_AlsoNotUploaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These files were not uploaded either (%1):", "kAlert_AlsoNotUploaded");
}

QString kAlert_AlsoNotDeleted(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These files were not deleted either (%1):", "kAlert_AlsoNotDeleted");
}

QString kAlert_ItemsPermissionsNotChanged(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The permissions of these items were not changed either (%1):", "kAlert_ItemsPermissionsNotChanged");
}

QString kAlert_ItemsOwnershipNotChanged(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The owner and group of these items were not changed either (%1):", "kAlert_ItemsOwnershipNotChanged");
}

// Errors for one folder and for several folders come in pairs: the singular names the folder in
// %1, while the plural ends in a colon for a list.
QString kAlert_FolderNotDownloaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The folder '%1' was not downloaded because of an error.", "kAlert_FolderNotDownloaded");
}

QString kAlert_FoldersNotDownloaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These folders were not downloaded either (%1):", "kAlert_FoldersNotDownloaded");
}

QString kAlert_FolderNotUploaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The folder '%1' was not uploaded because of an error.", "kAlert_FolderNotUploaded");
}

QString kAlert_FoldersNotUploaded(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These folders were not uploaded either (%1):", "kAlert_FoldersNotUploaded");
}

QString kAlert_FolderNotDeleted(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The folder '%1' was not deleted because of an error.", "kAlert_FolderNotDeleted");
}

QString kAlert_FoldersNotDeleted(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These folders were not deleted either (%1):", "kAlert_FoldersNotDeleted");
}

QString kAlert_FoldersPermissionsNotChanged(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The permissions of these folders were not changed either (%1):", "kAlert_FoldersPermissionsNotChanged");
}

QString kAlert_FoldersOwnershipNotChanged(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The owner and group of these folders were not changed either (%1):", "kAlert_FoldersOwnershipNotChanged");
}

QString kAlert_FoldersNotRead(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "These folders could not be read (%1):", "kAlert_FoldersNotRead");
}

// Here "%1" names the encoding, as it also does in kAlert_FileNotKeptExactly_Explanation; the
// advice sentence after it names UTF-8 in fixed text.
QString kAlert_EncodingCannotHold(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "The text contains characters that cannot be saved as %1.", "kAlert_EncodingCannotHold");
}

QString kAlert_EncodingCannotHold_Explanation(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Save the file as UTF-8 instead, or cancel to keep editing.", "kAlert_EncodingCannotHold_Explanation");
}

// This sentence pairs with the explanation below; there "%1" holds the encoding, while here it
// holds the file's name.
QString kAlert_FileNotKeptExactly(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "'%1' cannot be saved exactly as it was opened.", "kAlert_FileNotKeptExactly");
}

QString kAlert_FileNotKeptExactly_Explanation(const QString& /*language*/)
{
    return QCoreApplication::translate("kAlerts", "Part of the file could not be read as %1, and saving would change it. Save anyway, or cancel to leave the file as it is.", "kAlert_FileNotKeptExactly_Explanation");
}

} // namespace quobra::kAlerts
