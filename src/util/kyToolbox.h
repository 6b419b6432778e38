#pragma once

#include "platform/Date.h"
#include "util/AppVersion.h"

#include <QString>

#include <memory>

namespace quobra::kyToolbox {

// The day as YYYYMMDD, for comparing calendar days.
qint64 Date_ConvertToNumber(const Date& d);
// Throws NilObjectException when d is null.
qint64 Date_ConvertToNumber(const std::shared_ptr<Date>& d);

// The minute as YYYYMMDDHHMM; seconds are ignored.
quint64 Date_ConvertToNumber_YMDHM(const Date& d);
// Throws NilObjectException when d is null.
quint64 Date_ConvertToNumber_YMDHM(const std::shared_ptr<Date>& d);

// The localized weekday name for 1 (Sunday) to 7 (Saturday); empty for any other number.
QString Date_GetDayName(int day);

// "1.5.4-US (17)": the application's version with the current language code.
QString Application_GetLongVersion();
QString Application_GetLongVersion(const AppVersion& version, const QString& languageCode);

// Text with the regular-expression metacharacters . | * ? + ( ) { } [ ] ^ $ \ escaped.
QString RegEx_Escape(const QString& text);

} // namespace quobra::kyToolbox
