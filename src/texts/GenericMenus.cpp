/*
 * Returns each caption of the GenericMenus context from the installed catalogue, with the English
 * source as the fallback. Some captions are recognised by comparing them with a fresh lookup. A
 * menu built before the catalogue was replaced therefore holds captions that no longer compare
 * equal.
 */
#include "texts/GenericMenus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericMenus {

QString kFileGetInfoMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Get Info", "kFileGetInfoMenu");
}

QString kNoneItem(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "None", "kNoneItem");
}

QString kClearRecentMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Clear Menu", "kClearRecentMenu");
}

QString kGenericEditMenu(const QString& /*language*/)
{
    // The three trailing full stops are part of the source text, so the catalogue entry must match
    // them.
    return QCoreApplication::translate("GenericMenus", "Edit...", "kGenericEditMenu");
}

QString kConnectMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Connect", "kConnectMenu");
}

QString kGenericDeleteMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Delete", "kGenericDeleteMenu");
}

QString kEditRefreshMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Refresh", "kEditRefreshMenu");
}

QString kGenericDuplicateMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Duplicate", "kGenericDuplicateMenu");
}

QString kDisconnectMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Disconnect", "kDisconnectMenu");
}

QString kOpenInBrowserMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericMenus", "Open in Browser", "kOpenInBrowserMenu");
}

} // namespace quobra::GenericMenus
