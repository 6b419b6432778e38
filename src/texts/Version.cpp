#include "texts/Version.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::Version {

QString kLanguageCode(const QString& /*language*/)
{
    return QCoreApplication::translate("Version", "US", "kLanguageCode");
}

} // namespace quobra::Version
