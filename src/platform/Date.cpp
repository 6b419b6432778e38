#include "platform/Date.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace quobra {

// Replaceable through SetNowSource (platform/Clock.h).
std::function<Date()>& DateNowSource();

Date Date::Now()
{
    if (const auto& source = DateNowSource())
        return source();
    // A listing logs a line per entry with the time: one conversion per second (and thread).
    thread_local std::time_t converted = -1;
    thread_local Date now;
    const std::time_t t = std::time(nullptr);
    if (t != converted) {
        std::tm local {};
        localtime_r(&t, &local);
        now = Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        converted = t;
    }
    return now;
}

Date Date::FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return Date(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

Date Date::FromEpochSeconds(qint64 seconds)
{
    const std::time_t t = std::time_t(seconds);
    std::tm local {};
    if (!localtime_r(&t, &local))
        return {};
    return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

QString Date::SQLDateTime() const
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(Year, 4, 10, QLatin1Char('0'))
        .arg(Month, 2, 10, QLatin1Char('0'))
        .arg(Day, 2, 10, QLatin1Char('0'))
        .arg(Hour, 2, 10, QLatin1Char('0'))
        .arg(Minute, 2, 10, QLatin1Char('0'))
        .arg(Second, 2, 10, QLatin1Char('0'));
}

bool Date::SetSQLDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringList parts = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    const QStringList ymd = parts[0].split(QLatin1Char('-'));
    if (ymd.size() != 3)
        return false;
    int values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = ymd[i].toInt(&ok);
        if (!ok)
            return false;
    }
    if (parts.size() == 2) {
        const QStringList hms = parts[1].split(QLatin1Char(':'));
        if (hms.size() < 2 || hms.size() > 3)
            return false;
        for (int i = 0; i < hms.size(); ++i) {
            // Fractions of a second are dropped: dates keep whole seconds. Only digits count:
            // "1e10", "nan" or "inf" seconds are no time.
            QStringView field = hms[i];
            if (i == 2) {
                const qsizetype point = field.indexOf(QLatin1Char('.'));
                if (point >= 0) {
                    if (!std::all_of(field.begin() + point + 1, field.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                        return false;
                    field = field.left(point);
                }
            }
            bool ok = false;
            values[3 + i] = field.toInt(&ok);
            if (!ok)
                return false;
        }
    }
    *this = Date(values[0], values[1], values[2], values[3], values[4], values[5]);
    return true;
}

QDateTime Date::ToQDateTime() const
{
    const QDate d(Year, Month, Day);
    const QTime t(Hour, Minute, Second);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

bool Date::IsValid() const
{
    return QDate::isValid(Year, Month, Day) && QTime::isValid(Hour, Minute, Second);
}

int Date::DayOfWeek() const
{
    const QDate d(Year, Month, Day);
    if (!d.isValid())
        return 0;
    return d.dayOfWeek() % 7 + 1; // Qt: Monday = 1 ... Sunday = 7
}

} // namespace quobra
