#include "texts/kMenus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kMenus {

QString kFileNewServerAsMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "New Server...", "kFileNewServerAsMenu");
}

QString kSendFTPCommand(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Send a FTP Command...", "kSendFTPCommand");
}

QString kTransfer(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Transfer", "kTransfer");
}

QString kModeMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Mode", "kModeMenu");
}

QString kModeTextMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Text", "kModeTextMenu");
}

QString kModeBinaryMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Binary", "kModeBinaryMenu");
}

QString kConnectionLogMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Connection Log", "kConnectionLogMenu");
}

QString kShowInvisibleFilesMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Show Invisible Files", "kShowInvisibleFilesMenu");
}

QString kCopyURLMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("kMenus", "Copy URL", "kCopyURLMenu");
}

} // namespace quobra::kMenus
