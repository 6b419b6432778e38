#pragma once

#include <QString>

// Every text of the update check.
// Each text is looked up under the key "kCheckForUpdates.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::kCheckForUpdates {

QString kCheckForUpdatesMenu(const QString& language = QString());
QString kFreeUpgradeAvailable(const QString& language = QString());
QString kVersionUpToDate(const QString& language = QString());
QString kCheckingForUpdates(const QString& language = QString());
QString kErrorContactingServer(const QString& language = QString());
QString kErrorCorruptData(const QString& language = QString());
QString kDownloadSuccessful(const QString& language = QString());
QString kStatusDownloadingNewVersion(const QString& language = QString());
QString kDownloadSuccessfulComment(const QString& language = QString());
QString kUpdateTitle(const QString& language = QString());
QString kVersionUpToDateCommentShort(const QString& language = QString());
QString kSoftwareUpdate(const QString& language = QString());
QString kCheckforUpdatesatLaunchComment(const QString& language = QString());
QString kCheckforUpdatesatLaunch(const QString& language = QString());
QString kCheckNowBtn(const QString& language = QString());
QString kCheckforUpdatesatLaunchMessage(const QString& language = QString());

} // namespace quobra::kCheckForUpdates
