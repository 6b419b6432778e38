/*
 * Returns the general texts of the GenericStrings context: titles, size units, file-info labels,
 * counts, search options and the like. Each goes through QCoreApplication::translate with the
 * English source and the constant name as disambiguation. When the installed catalogue lacks an
 * entry, the English source comes back. Placeholders %1 and %2 are returned untouched for callers
 * to fill with QString::arg.
 */
#include "texts/GenericStrings.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericStrings {

QString kWarning(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Warning", "kWarning");
}

QString kError(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Error", "kError");
}

QString kUntitled(const QString& /*language*/)
{
    // The lower-case "untitled" is part of the key; a catalogue entry must match it.
    return QCoreApplication::translate("GenericStrings", "untitled", "kUntitled");
}

// Each unit function returns only the word; no number or scale is applied here.
QString kBytes(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Bytes", "kBytes");
}

QString kKBytes(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "KB", "kKBytes");
}

QString kMBytes(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "MB", "kMBytes");
}

QString kDefault(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Default", "kDefault");
}

QString kProgress(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Progress", "kProgress");
}

QString kCaution(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Caution", "kCaution");
}

QString kPage(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Page", "kPage");
}

QString kFavorites(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Favorites", "kFavorites");
}

QString kAutomatic(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Automatic", "kAutomatic");
}

QString kCopy(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Copy", "kCopy");
}

QString kGBytes(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "GB", "kGBytes");
}

// Example: kFileInfo().arg("report.txt") gives "report.txt Info".
QString kFileInfo(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 Info", "kFileInfo");
}

QString kFile(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "File", "kFile");
}

QString kFolder(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Folder", "kFolder");
}

QString kAlias(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Alias", "kAlias");
}

QString kMiscellaneous(const QString& /*language*/)
{
    // The abbreviation "Misc." is the source text the catalogue is keyed on.
    return QCoreApplication::translate("GenericStrings", "Misc.", "kMiscellaneous");
}

// Singular and plural are separate texts chosen by the caller, not Qt plural forms, since
// translate gets no count here. kItemsCustom().arg(3) gives "3 items", and kItemCustom().arg(1)
// gives "1 item".
QString kItemsCustom(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 items", "kItemsCustom");
}

QString kItemCustom(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 item", "kItemCustom");
}

QString kSelectFile(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Select a File", "kSelectFile");
}

QString kDocuments(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Documents", "kDocuments");
}

QString kLicenseAgreement(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "License Agreement", "kLicenseAgreement");
}

// The two placeholders are filled in order: .arg(2).arg(10) gives "2 of 10 selected". A
// translation may reorder %1 and %2.
QString kItemsofCountSelected(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 of %2 selected", "kItemsofCountSelected");
}

// The source text ends in a line break. The lookup matches it exactly, so the catalogue entry must
// end in one too.
QString kWriteReview(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Write a Review\n", "kWriteReview");
}

QString kThankYou(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Thank You!", "kThankYou");
}

// Example: .arg(140) gives "140 characters remaining".
QString kCharactersRemaining(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 characters remaining", "kCharactersRemaining");
}

// kReviews, kOneReview and kNoReviews together cover all counts. kOneReview already carries its
// number and takes no arg.
QString kReviews(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "%1 reviews", "kReviews");
}

QString kOneReview(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "1 review", "kOneReview");
}

QString kNoReviews(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "No Reviews", "kNoReviews");
}

// kPassword and kPasswordLabel differ only by the colon and are translated separately. The same
// holds for the Kind, Size and Name pairs further down.
QString kPassword(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Password", "kPassword");
}

QString kPrefPanel_Appearance(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Appearance", "kPrefPanel_Appearance");
}

QString kDateModified(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Date Modified", "kDateModified");
}

QString kPasswordLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Password:", "kPasswordLabel");
}

QString kHostLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Host:", "kHostLabel");
}

QString kEmailAddress(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "E-mail Address", "kEmailAddress");
}

QString kFileKind(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Kind", "kFileKind");
}

// Texts ending in "Label" carry their own colon, as on the other label keys.
QString kFileKindLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Kind:", "kFileKindLabel");
}

QString kFileSize(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Size", "kFileSize");
}

QString kFileSizeLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Size:", "kFileSizeLabel");
}

QString kFileLocationLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Location:", "kFileLocationLabel");
}

QString kFileCreatedLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Created:", "kFileCreatedLabel");
}

QString kFileModifiedLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Modified:", "kFileModifiedLabel");
}

QString kFilePermissions(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Permissions", "kFilePermissions");
}

// Read, Write and Execute head the permission columns, and the Owner, Group and Others labels
// below name the rows.
QString kFilePermissionsRead(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Read", "kFilePermissionsRead");
}

QString kFilePermissionsWrite(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Write", "kFilePermissionsWrite");
}

QString kFilePermissionsExecute(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Execute", "kFilePermissionsExecute");
}

QString kFilePermissionsOwnerLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Owner:", "kFilePermissionsOwnerLabel");
}

QString kFilePermissionsGroupLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Group:", "kFilePermissionsGroupLabel");
}

QString kFileOwnership(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Ownership", "kFileOwnership");
}

// kFileNameShort, kFileName and kYourName all have the English text "Name" and differ only in
// disambiguation. A catalogue needs all three keys, or a missing one borrows the translation that
// lrelease stored for the first.
QString kFileNameShort(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Name", "kFileNameShort");
}

QString kFileGeneral(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "General", "kFileGeneral");
}

QString kFilePermissionsOthersLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Others:", "kFilePermissionsOthersLabel");
}

QString kFileAllFolderContents(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "All the folder contents", "kFileAllFolderContents");
}

QString kFiles(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Files", "kFiles");
}

QString kAction(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Action", "kAction");
}

QString kFileName(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Name", "kFileName");
}

QString kFileNameLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Name:", "kFileNameLabel");
}

// Example: .arg("example.org").arg(22) gives "'example.org' (port 22)".
QString kHostAndPort(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "'%1' (port %2)", "kHostAndPort");
}

QString kPortLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Port:", "kPortLabel");
}

QString kStartup(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Startup", "kStartup");
}

QString kUserNameLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "User name:", "kUserNameLabel");
}

QString kPath(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Path", "kPath");
}

QString kListsLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Lists:", "kListsLabel");
}

// The search options from here to kMatchCase are separate keys, each with its own capitalisation.
QString kWrapAround(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Wrap around", "kWrapAround");
}

QString kWholeWord(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Whole Word", "kWholeWord");
}

QString kSearchSelectedTextOnly(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Search in selected text only", "kSearchSelectedTextOnly");
}

QString kMatchCase(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Match Case", "kMatchCase");
}

QString kAnonymousScoring(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Anonymous Scoring", "kAnonymousScoring");
}

QString kYourName(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStrings", "Name", "kYourName");
}

} // namespace quobra::GenericStrings
