#pragma once

#include <QString>

// The code of the language the texts are shown in ("US" in English); each
// catalogue gives its own code.
// Each text is looked up under the key "Version.<constant>", with the English text
// as the default.
namespace quobra::Version {

QString kLanguageCode(const QString& language = QString());
// The copyright notice, two lines in English.
QString kAppCopyright(const QString& language = QString());

} // namespace quobra::Version
