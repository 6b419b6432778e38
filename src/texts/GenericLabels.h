#pragma once

#include <QString>

// Field labels shared by several windows.
// Each text is looked up under the key "GenericLabels.<constant>", with the English text
// as the default.
namespace quobra::GenericLabels {

QString kWebURLLabel(const QString& language = QString());
QString kProtocolLabel(const QString& language = QString());
QString kDestinationFolderLabel(const QString& language = QString());
QString kFindLabel(const QString& language = QString());
QString kReplaceWithLabel(const QString& language = QString());

} // namespace quobra::GenericLabels
