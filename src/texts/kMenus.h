#pragma once

#include <QString>

// Captions of the FTP menus and of the FTP entries of the context menus.
// Each text is looked up under the key "kMenus.<constant>", with the English text
// as the default.
namespace quobra::kMenus {

QString kFileNewServerAsMenu(const QString& language = QString());
QString kSendFTPCommand(const QString& language = QString());
QString kTransfer(const QString& language = QString());
QString kModeMenu(const QString& language = QString());
QString kModeTextMenu(const QString& language = QString());
QString kModeBinaryMenu(const QString& language = QString());
QString kConnectionLogMenu(const QString& language = QString());
QString kShowInvisibleFilesMenu(const QString& language = QString());
QString kCopyURLMenu(const QString& language = QString());

} // namespace quobra::kMenus
