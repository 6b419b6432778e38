#include "texts/GenericLabels.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericLabels {

QString kWebURLLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Web URL:", "kWebURLLabel");
}

QString kProtocolLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Protocol:", "kProtocolLabel");
}

QString kDestinationFolderLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Destination folder:", "kDestinationFolderLabel");
}

QString kFindLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Find:", "kFindLabel");
}

QString kReplaceWithLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Replace with:", "kReplaceWithLabel");
}

} // namespace quobra::GenericLabels
