#pragma once

#include <QString>

// Captions of the application's own menu items and context-menu entries.
// Each text is looked up under the key "SpecificMenus.<constant>", with the English text
// as the default.
namespace quobra::SpecificMenus {

QString kFileServerSettingsMenu(const QString& language = QString());
QString kSettingsMenu(const QString& language = QString());
QString kItemMenu(const QString& language = QString());
QString kFileNewAsMenu(const QString& language = QString());

} // namespace quobra::SpecificMenus
