#pragma once

#include <QString>

// Name of the default font of plain-text areas.
// Each text is looked up under the key "Internal.<constant>", with the English text
// as the default.
namespace quobra::Internal {

QString kDefaultProportionalFont(const QString& language = QString());

} // namespace quobra::Internal
