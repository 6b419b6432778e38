#pragma once

#include <QString>

// A column heading, the day names (Sunday first) and the words shown for recent dates.
// Each text is looked up under the key "Dates.<constant>", with the English text
// as the default.
namespace quobra::Dates {

QString kDate(const QString& language = QString());
QString kDaySunday(const QString& language = QString());
QString kDayMonday(const QString& language = QString());
QString kDayTuesday(const QString& language = QString());
QString kDayWednesday(const QString& language = QString());
QString kDayThursday(const QString& language = QString());
QString kDayFriday(const QString& language = QString());
QString kDaySaturday(const QString& language = QString());
QString kDate_Yesterday(const QString& language = QString());
QString kDate_Today(const QString& language = QString());
QString kDate_ThreeDaysAgo(const QString& language = QString());
QString kDate_TwoDaysAgo(const QString& language = QString());

} // namespace quobra::Dates
