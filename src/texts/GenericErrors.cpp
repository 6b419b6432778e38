#include "texts/GenericErrors.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericErrors {

QString kError_ServerCouldNotBeBound(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericErrors", "An error occurred while connecting to %1. The server could not be found or is not responding.", "kError_ServerCouldNotBeBound");
}

QString kError_UnableToPostReview(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericErrors", "Unable to post review. Please try again later.", "kError_UnableToPostReview");
}

} // namespace quobra::GenericErrors
