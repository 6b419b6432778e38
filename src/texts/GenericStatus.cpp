/*
 * Returns each status text of the GenericStatus context from the installed catalogue, with the
 * English source as the fallback.
 */
#include "texts/GenericStatus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericStatus {

QString kStatus_LoadingCustom(const QString& /*language*/)
{
    // The double quotes are escaped only in the C++ literal. The source text the catalogue sees is
    // Loading "%1"..., and the caller fills %1 with arg.
    return QCoreApplication::translate("GenericStatus", "Loading \"%1\"...", "kStatus_LoadingCustom");
}

QString kStatus_Idle(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Idle...", "kStatus_Idle");
}

QString kStatus_LoadingFileUndefined(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Loading file...", "kStatus_LoadingFileUndefined");
}

QString kStatus_DownloadingUndefined(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Downloading...", "kStatus_DownloadingUndefined");
}

QString kStatus_ConnectingToServer(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Connecting to server...", "kStatus_ConnectingToServer");
}

QString kStatus_ConnectingToCustom(const QString& /*language*/)
{
    // Uses single quotes around %1, unlike kStatus_LoadingCustom. A translation may move %1 but
    // must keep it.
    return QCoreApplication::translate("GenericStatus", "Connecting to '%1'...", "kStatus_ConnectingToCustom");
}

QString kStatus_CalculatingFolderSize(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Calculating folder size....", "kStatus_CalculatingFolderSize");
}

QString kStatus_Disconnected(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericStatus", "Disconnected", "kStatus_Disconnected");
}

} // namespace quobra::GenericStatus
