#pragma once

#include <QString>

// Captions of push, alert and toolbar buttons and of the chooser action buttons;
// many of them also caption menu items and context-menu entries.
// Each text is looked up under the key "kStandardButtons.<constant>", with the English text
// as the default.
namespace quobra::kStandardButtons {

QString kOpenBtn(const QString& language = QString());
QString kCloseBtn(const QString& language = QString());
QString kDeleteBtn(const QString& language = QString());
QString kCancelBtn(const QString& language = QString());
QString kFindBtn(const QString& language = QString());
QString kClearBtn(const QString& language = QString());
QString kOkBtn(const QString& language = QString());
QString kCreateBtn(const QString& language = QString());
QString kSaveBtn(const QString& language = QString());
QString kReplaceBtn(const QString& language = QString());
QString kDoNotSaveBtn(const QString& language = QString());
QString kSelectBtn(const QString& language = QString());
QString kSelectAsBtn(const QString& language = QString());
QString kFactorySettingsBtn(const QString& language = QString());
QString kStopBtn(const QString& language = QString());
QString kDuplicateBtn(const QString& language = QString());
QString kEditAsBtn(const QString& language = QString());
QString kNotYetBtn(const QString& language = QString());
QString kAddToFavoritesBtn(const QString& language = QString());
QString kBrowseBtn(const QString& language = QString());
QString kApplyBtn(const QString& language = QString());
QString kSendBtn(const QString& language = QString());
QString kPreferencesBtn(const QString& language = QString());
QString kHelpBtn(const QString& language = QString());
QString kShowBtn(const QString& language = QString());
QString kDownloadBtn(const QString& language = QString());
QString kResumeBtn(const QString& language = QString());
QString kAbortBtn(const QString& language = QString());
QString kUploadBtn(const QString& language = QString());
QString kActivateBtn(const QString& language = QString());
QString kDeactivateBtn(const QString& language = QString());
QString kBackBtn(const QString& language = QString());
QString kForwardBtn(const QString& language = QString());
QString kNewFolderBtn(const QString& language = QString());
QString kReloadBtn(const QString& language = QString());
QString kSaveAsBtn(const QString& language = QString());
QString kApplyToAllBtn(const QString& language = QString());
QString kRenameAsBtn(const QString& language = QString());
QString kCalculateBtn(const QString& language = QString());
QString kAddAsBtn(const QString& language = QString());
QString kEditBtn(const QString& language = QString());
QString kWhatsNewBtn(const QString& language = QString());
QString kRefreshBtn(const QString& language = QString());
QString kGetInfoBtn_Alt1(const QString& language = QString());
QString kGetInfoBtn(const QString& language = QString());
QString kLogBtn(const QString& language = QString());
QString kMarkBtn(const QString& language = QString());
QString kNewFileBtn(const QString& language = QString());
QString kUploadBtn_Alt1(const QString& language = QString());
QString kSkipBtn(const QString& language = QString());
QString kReplaceAllBtn(const QString& language = QString());
QString kRestoreFactorySettingsBtn(const QString& language = QString());
QString kSubmitReviewBtn(const QString& language = QString());
// The editor saves a text its file's encoding cannot hold as UTF-8.
QString kSaveAsUTF8Btn(const QString& language = QString());
// The changed-certificate alert's way to the question that trusts the new certificate, and that
// question's action.
QString kTrustNewCertificateBtn(const QString& language = QString());
QString kTrustBtn(const QString& language = QString());

} // namespace quobra::kStandardButtons
