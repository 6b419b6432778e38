#pragma once

#include <QString>

// Captions of menu items and context-menu entries shared by several menus;
// several are recognised by comparing the chosen caption with a fresh lookup.
// Each text is looked up under the key "GenericMenus.<constant>", with the English text
// as the default.
namespace quobra::GenericMenus {

QString kFileGetInfoMenu(const QString& language = QString());
QString kNoneItem(const QString& language = QString());
QString kClearRecentMenu(const QString& language = QString());
QString kGenericEditMenu(const QString& language = QString());
QString kConnectMenu(const QString& language = QString());
QString kGenericDeleteMenu(const QString& language = QString());
QString kEditRefreshMenu(const QString& language = QString());
QString kGenericDuplicateMenu(const QString& language = QString());
QString kDisconnectMenu(const QString& language = QString());
QString kOpenInBrowserMenu(const QString& language = QString());

} // namespace quobra::GenericMenus
