#include "texts/Version.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::Version {

QString kLanguageCode(const QString& /*language*/)
{
    return QCoreApplication::translate("Version", "US", "kLanguageCode");
}

QString kAppCopyright(const QString& /*language*/)
{
    return QCoreApplication::translate("Version", "Copyright \u00A9 2012-2026 Vendrel.\nAll rights reserved.",
                                       "kAppCopyright");
}

} // namespace quobra::Version
