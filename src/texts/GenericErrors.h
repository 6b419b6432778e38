#pragma once

#include <QString>

// Messages of error alerts shared by several windows.
// Each text is looked up under the key "GenericErrors.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::GenericErrors {

QString kError_ServerCouldNotBeBound(const QString& language = QString());
QString kError_UnableToPostReview(const QString& language = QString());

} // namespace quobra::GenericErrors
