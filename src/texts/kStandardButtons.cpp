/*
 * Returns the captions of buttons, and of the menu items that share them, each through
 * QCoreApplication::translate with the context "kStandardButtons", the English caption as source
 * and the function's name as disambiguation. The argument is ignored, and each call looks the
 * caption up again, so a caption fetched before a new catalogue is installed stays in the old
 * language until it is fetched again. With no matching entry the English caption is returned as
 * written. None of these captions holds a placeholder.
 */
#include "texts/kStandardButtons.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kStandardButtons {

QString kOpenBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Open", "kOpenBtn");
}

QString kCloseBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Close", "kCloseBtn");
}

QString kDeleteBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Delete", "kDeleteBtn");
}

// Passed after kOkBtn as the alert's second button by Dlg_About::RestoreFactorySettings; no other
// caption here shares its English, so its translation changes only this button.
QString kCancelBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Cancel", "kCancelBtn");
}

QString kFindBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Find", "kFindBtn");
}

QString kClearBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Clear", "kClearBtn");
}

QString kOkBtn(const QString& /*language*/)
{
    // The source text is "OK" in capitals; a catalogue entry written as "Ok" or "Okay" would not
    // match it.
    return QCoreApplication::translate("kStandardButtons", "OK", "kOkBtn");
}

QString kCreateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Create", "kCreateBtn");
}

QString kSaveBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Save", "kSaveBtn");
}

QString kReplaceBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Replace", "kReplaceBtn");
}

QString kDoNotSaveBtn(const QString& /*language*/)
{
    // The apostrophe is the straight one; Qt compares the source exactly, so an entry written with
    // a curly apostrophe would not be found.
    return QCoreApplication::translate("kStandardButtons", "Don't Save", "kDoNotSaveBtn");
}

QString kSelectBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Select", "kSelectBtn");
}

QString kSelectAsBtn(const QString& /*language*/)
{
    // Differs from kSelectBtn only by the trailing "...", which makes it a separate source text
    // and so a separate catalogue entry; the same holds for every other caption here whose English
    // ends in "...".
    return QCoreApplication::translate("kStandardButtons", "Select...", "kSelectAsBtn");
}

QString kFactorySettingsBtn(const QString& /*language*/)
{
    // A shorter caption than kRestoreFactorySettingsBtn; the two share no entry, so their
    // translations are made, and can change, apart.
    return QCoreApplication::translate("kStandardButtons", "Factory Settings", "kFactorySettingsBtn");
}

QString kStopBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Stop", "kStopBtn");
}

QString kDuplicateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Duplicate", "kDuplicateBtn");
}

QString kEditAsBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Edit...", "kEditAsBtn");
}

QString kNotYetBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Not yet", "kNotYetBtn");
}

QString kAddToFavoritesBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Add to Favorites", "kAddToFavoritesBtn");
}

QString kBrowseBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Browse", "kBrowseBtn");
}

QString kApplyBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Apply", "kApplyBtn");
}

QString kSendBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Send", "kSendBtn");
}

QString kPreferencesBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Preferences", "kPreferencesBtn");
}

QString kHelpBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Help", "kHelpBtn");
}

QString kShowBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Show", "kShowBtn");
}

QString kDownloadBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Download", "kDownloadBtn");
}

QString kResumeBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Resume", "kResumeBtn");
}

QString kAbortBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Abort", "kAbortBtn");
}

QString kUploadBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Upload", "kUploadBtn");
}

QString kActivateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Activate", "kActivateBtn");
}

QString kDeactivateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Deactivate", "kDeactivateBtn");
}

QString kBackBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Back", "kBackBtn");
}

QString kForwardBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Forward", "kForwardBtn");
}

QString kNewFolderBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "New Folder", "kNewFolderBtn");
}

QString kReloadBtn(const QString& /*language*/)
{
    // "Reload" and kRefreshBtn's "Refresh" are distinct entries; which one a window uses decides
    // the translated word shown.
    return QCoreApplication::translate("kStandardButtons", "Reload", "kReloadBtn");
}

QString kSaveAsBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Save As...", "kSaveAsBtn");
}

QString kApplyToAllBtn(const QString& /*language*/)
{
    // Lower-case "all", unlike kReplaceAllBtn's "All"; each caption is matched as written,
    // capitals included.
    return QCoreApplication::translate("kStandardButtons", "Apply to all", "kApplyToAllBtn");
}

QString kRenameAsBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Rename...", "kRenameAsBtn");
}

QString kCalculateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Calculate", "kCalculateBtn");
}

QString kAddAsBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Add...", "kAddAsBtn");
}

QString kEditBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Edit", "kEditBtn");
}

// Ends in a question mark and holds an apostrophe; both are part of the source text that the
// catalogue entry must match.
QString kWhatsNewBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "What's new?", "kWhatsNewBtn");
}

QString kRefreshBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Refresh", "kRefreshBtn");
}

QString kGetInfoBtn_Alt1(const QString& /*language*/)
{
    // Same English as kGetInfoBtn; the different disambiguation keeps two entries, so a translator
    // can word them differently where each appears.
    return QCoreApplication::translate("kStandardButtons", "Get Info", "kGetInfoBtn_Alt1");
}

QString kGetInfoBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Get Info", "kGetInfoBtn");
}

QString kLogBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Log", "kLogBtn");
}

QString kMarkBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Mark", "kMarkBtn");
}

QString kNewFileBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "New File", "kNewFileBtn");
}

QString kUploadBtn_Alt1(const QString& /*language*/)
{
    // Like kGetInfoBtn_Alt1, a second entry for the same English as kUploadBtn.
    return QCoreApplication::translate("kStandardButtons", "Upload", "kUploadBtn_Alt1");
}

QString kSkipBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Skip", "kSkipBtn");
}

QString kReplaceAllBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Replace All", "kReplaceAllBtn");
}

QString kRestoreFactorySettingsBtn(const QString& /*language*/)
{
    // Dlg_About's tools menu captions its item that resets the preferences with this text.
    return QCoreApplication::translate("kStandardButtons", "Restore Factory Settings", "kRestoreFactorySettingsBtn");
}

QString kSubmitReviewBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Submit Review", "kSubmitReviewBtn");
}

QString kSaveAsUTF8Btn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Save as UTF-8", "kSaveAsUTF8Btn");
}

QString kTrustNewCertificateBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kStandardButtons", "Trust New Certificate...", "kTrustNewCertificateBtn");
}

QString kTrustBtn(const QString& /*language*/)
{
    // A separate entry from kTrustNewCertificateBtn even though that text starts with this one,
    // since lookup compares whole source texts.
    return QCoreApplication::translate("kStandardButtons", "Trust", "kTrustBtn");
}

} // namespace quobra::kStandardButtons
