#pragma once

#include <QString>

// Status-line and connection-log texts of remote connections.
// Each text is looked up under the key "GenericStatus.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::GenericStatus {

QString kStatus_LoadingCustom(const QString& language = QString());
QString kStatus_Idle(const QString& language = QString());
QString kStatus_LoadingFileUndefined(const QString& language = QString());
QString kStatus_DownloadingUndefined(const QString& language = QString());
QString kStatus_ConnectingToServer(const QString& language = QString());
QString kStatus_ConnectingToCustom(const QString& language = QString());
// Ends in four full stops.
QString kStatus_CalculatingFolderSize(const QString& language = QString());
QString kStatus_Disconnected(const QString& language = QString());

} // namespace quobra::GenericStatus
