#include "texts/SpecificMenus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::SpecificMenus {

QString kFileServerSettingsMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("SpecificMenus", "Server Settings...", "kFileServerSettingsMenu");
}

QString kSettingsMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("SpecificMenus", "Settings...", "kSettingsMenu");
}

QString kItemMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("SpecificMenus", "Item", "kItemMenu");
}

QString kFileNewAsMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("SpecificMenus", "New...", "kFileNewAsMenu");
}

} // namespace quobra::SpecificMenus
