#include "texts/Internal.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::Internal {

QString kDefaultProportionalFont(const QString& /*language*/)
{
    return QCoreApplication::translate("Internal", "Monaco", "kDefaultProportionalFont");
}

QString kAddParametersTo(const QString& /*language*/)
{
    return QCoreApplication::translate("Internal", "Add parameters to %1?", "kAddParametersTo");
}

} // namespace quobra::Internal
