/*
 * Returns each update-check text from the installed Qt translation catalogue. Each function passes
 * QCoreApplication::translate the context "kCheckForUpdates", the English sentence and its own
 * name as disambiguation. When no installed translator holds a match, translate returns the
 * English sentence as written. The functions keep no state and can be called in any order. Callers
 * substitute %1 and %2 afterwards with QString::arg.
 */
#include "texts/kCheckForUpdates.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kCheckForUpdates {

// A catalogue entry is matched on context, English text and this name together. Editing either the
// sentence or the function name leaves existing translations unmatched, and English is shown until
// the catalogue is updated.
QString kCheckForUpdatesMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Check for Updates...", "kCheckForUpdatesMenu");
}

// %1 takes the offered version and %2 the running one. Chained arg fills the lowest marker first,
// so .arg("2.1").arg("2.0") yields "Version 2.1 is now available. You are using version 2.0. ..."
// and so on.
QString kFreeUpgradeAvailable(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Version %1 is now available. You are using version %2. This is a free upgrade. Would you like to automatically download this update?", "kFreeUpgradeAvailable");
}

QString kVersionUpToDate(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "You are using the latest version of %1.", "kVersionUpToDate");
}

QString kCheckingForUpdates(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Checking for updates...", "kCheckingForUpdates");
}

QString kErrorContactingServer(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "The %1 update server could not be contacted. Please check your Internet connection or try again later.", "kErrorContactingServer");
}

QString kErrorCorruptData(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Could not retrieve version Data. Corrupt data.", "kErrorCorruptData");
}

QString kDownloadSuccessful(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Download successful. Press 'Ok' to quit %1 and complete the update process.", "kDownloadSuccessful");
}

QString kStatusDownloadingNewVersion(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Downloading new version...", "kStatusDownloadingNewVersion");
}

QString kDownloadSuccessfulComment(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "To finish the installation, exit the application, double-click on the %1 disk image you just have downloaded and follow the instructions.", "kDownloadSuccessfulComment");
}

// The whole title is %1 followed by one word, so an empty argument yields " Update" with a leading
// space.
QString kUpdateTitle(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "%1 Update", "kUpdateTitle");
}

QString kVersionUpToDateCommentShort(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "There is no update for %1 available at this time. Please try again later.", "kVersionUpToDateCommentShort");
}

QString kSoftwareUpdate(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Software Update", "kSoftwareUpdate");
}

// Like the status and button texts above, this one holds no marker and is shown as returned.
// Calling arg on it leaves the text unchanged, and Qt logs a warning about the missing argument
// marker.
QString kCheckforUpdatesatLaunchComment(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "This helps make sure that you always have the latest version. This check may be turned off in the General preferences.", "kCheckforUpdatesatLaunchComment");
}

QString kCheckforUpdatesatLaunch(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Check for updates at launch", "kCheckforUpdatesatLaunch");
}

QString kCheckNowBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "Check Now", "kCheckNowBtn");
}

QString kCheckforUpdatesatLaunchMessage(const QString& /*language*/)
{
    return QCoreApplication::translate("kCheckForUpdates", "%1 can inform you when new versions are available.", "kCheckforUpdatesatLaunchMessage");
}

} // namespace quobra::kCheckForUpdates
