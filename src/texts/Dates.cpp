/*
 * Returns each Dates text from QCoreApplication::translate, which looks up the context, English
 * source and constant name in the installed translators and returns the English source when none
 * has it. The lookup matches the source text exactly, so editing an English string here leaves its
 * existing translations unused.
 */
#include "texts/Dates.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::Dates {

QString kDate(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Date", "kDate");
}

// The seven day names have distinct source texts, so each reaches its own catalogue entry.
QString kDaySunday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Sunday", "kDaySunday");
}

QString kDayMonday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Monday", "kDayMonday");
}

QString kDayTuesday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Tuesday", "kDayTuesday");
}

QString kDayWednesday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Wednesday", "kDayWednesday");
}

QString kDayThursday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Thursday", "kDayThursday");
}

QString kDayFriday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Friday", "kDayFriday");
}

QString kDaySaturday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Saturday", "kDaySaturday");
}

QString kDate_Yesterday(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Yesterday", "kDate_Yesterday");
}

QString kDate_Today(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Today", "kDate_Today");
}

// "Three Days ago" and "Two Days ago" keep this exact capitalisation, because the catalogues are
// keyed on these spellings.
QString kDate_ThreeDaysAgo(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Three Days ago", "kDate_ThreeDaysAgo");
}

QString kDate_TwoDaysAgo(const QString& /*language*/)
{
    return QCoreApplication::translate("Dates", "Two Days ago", "kDate_TwoDaysAgo");
}

} // namespace quobra::Dates
