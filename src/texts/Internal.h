#pragma once

#include <QString>

// Name of the default font of plain-text areas.
// Each text is looked up under the key "Internal.<constant>", with the English text
// as the default.
namespace quobra::Internal {

QString kDefaultProportionalFont(const QString& language = QString());
// The question before a web address opens with Shift held; "%1" is the address.
QString kAddParametersTo(const QString& language = QString());

} // namespace quobra::Internal
