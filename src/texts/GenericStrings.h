/*
 * Declares the shared text functions: each takes an optional language and returns one user-visible
 * string, so a window asks for its text each time it builds a label instead of holding a literal.
 * The declarations fall into two runs, general words and phrases first, then the labels, headings
 * and captions after the comment in the middle of the list. Every parameter defaults to an empty
 * QString, so the usual call passes no argument. Because no function takes any other input, a
 * count or a name can only enter a text through placeholders or through a choice between separate
 * functions.
 */
#pragma once

#include <QString>

// General words, titles, size units and counted phrases, then the field labels,
// headings, column headings, check-box captions and field hints shared by windows.
// Each text is looked up under the key "GenericStrings.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::GenericStrings {

QString kWarning(const QString& language = QString());
QString kError(const QString& language = QString());
QString kUntitled(const QString& language = QString());
// The size units are separate texts: kBytes, kKBytes, kMBytes and, further down, kGBytes. None of
// them takes the number, so the caller picks the unit and places the figure itself.
QString kBytes(const QString& language = QString());
QString kKBytes(const QString& language = QString());
QString kMBytes(const QString& language = QString());
QString kDefault(const QString& language = QString());
QString kProgress(const QString& language = QString());
QString kCaution(const QString& language = QString());
QString kPage(const QString& language = QString());
QString kFavorites(const QString& language = QString());
QString kAutomatic(const QString& language = QString());
QString kCopy(const QString& language = QString());
// This unit is declared apart from the other size units. The order of this list has no effect,
// since each text is reached through its own function.
QString kGBytes(const QString& language = QString());
QString kFileInfo(const QString& language = QString());
QString kFile(const QString& language = QString());
QString kFolder(const QString& language = QString());
QString kAlias(const QString& language = QString());
QString kMiscellaneous(const QString& language = QString());
// The plural and singular forms are separate functions rather than one counted text, so each
// catalogue can word both forms freely.
QString kItemsCustom(const QString& language = QString());
QString kItemCustom(const QString& language = QString());
QString kSelectFile(const QString& language = QString());
QString kDocuments(const QString& language = QString());
QString kLicenseAgreement(const QString& language = QString());
QString kItemsofCountSelected(const QString& language = QString());
// Ends in a line feed.
QString kWriteReview(const QString& language = QString());
QString kThankYou(const QString& language = QString());
QString kCharactersRemaining(const QString& language = QString());
QString kReviews(const QString& language = QString());
// Together with kReviews and kNoReviews this makes three texts about reviews. None of them takes a
// count, so choosing between them is left to the caller.
QString kOneReview(const QString& language = QString());
QString kNoReviews(const QString& language = QString());
QString kPassword(const QString& language = QString());

// Labels, headings and captions.
QString kPrefPanel_Appearance(const QString& language = QString());
QString kDateModified(const QString& language = QString());
// kPassword above and this function are distinct entries, and the same holds for the other plain
// and Label pairs below, so each form can be worded on its own.
QString kPasswordLabel(const QString& language = QString());
QString kHostLabel(const QString& language = QString());
QString kEmailAddress(const QString& language = QString());
QString kFileKind(const QString& language = QString());
QString kFileKindLabel(const QString& language = QString());
QString kFileSize(const QString& language = QString());
QString kFileSizeLabel(const QString& language = QString());
QString kFileLocationLabel(const QString& language = QString());
QString kFileCreatedLabel(const QString& language = QString());
QString kFileModifiedLabel(const QString& language = QString());
QString kFilePermissions(const QString& language = QString());
QString kFilePermissionsRead(const QString& language = QString());
QString kFilePermissionsWrite(const QString& language = QString());
QString kFilePermissionsExecute(const QString& language = QString());
QString kFilePermissionsOwnerLabel(const QString& language = QString());
QString kFilePermissionsGroupLabel(const QString& language = QString());
QString kFileOwnership(const QString& language = QString());
// kFileNameShort, kFileName and kFileNameLabel are three separate texts for a file's name, so
// changing one leaves the other two as they are.
QString kFileNameShort(const QString& language = QString());
QString kFileGeneral(const QString& language = QString());
QString kFilePermissionsOthersLabel(const QString& language = QString());
QString kFileAllFolderContents(const QString& language = QString());
QString kFiles(const QString& language = QString());
QString kAction(const QString& language = QString());
QString kFileName(const QString& language = QString());
QString kFileNameLabel(const QString& language = QString());
// A server's host ("%1") and port ("%2") as alerts name them.
QString kHostAndPort(const QString& language = QString());
QString kPortLabel(const QString& language = QString());
QString kStartup(const QString& language = QString());
QString kUserNameLabel(const QString& language = QString());
QString kPath(const QString& language = QString());
QString kListsLabel(const QString& language = QString());
// These four are captions only; no function here carries an option's state.
QString kWrapAround(const QString& language = QString());
QString kWholeWord(const QString& language = QString());
QString kSearchSelectedTextOnly(const QString& language = QString());
QString kMatchCase(const QString& language = QString());
QString kAnonymousScoring(const QString& language = QString());
QString kYourName(const QString& language = QString());

} // namespace quobra::GenericStrings
