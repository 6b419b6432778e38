#pragma once

#include <QDateTime>
#include <QString>

namespace quobra {

// A local date and time to the whole second, as the application stores and compares it.
// Fields are kept as given (a listing line may name month 0 or day 0); ToQDateTime()
// is invalid for such a date, while the number conversions still work on the fields.
class Date
{
public:
    Date() = default;
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
        : Year(year), Month(month), Day(day), Hour(hour), Minute(minute), Second(second)
    {}

    static Date Now();
    static Date FromQDateTime(const QDateTime& dateTime);
    // The local time of a moment (seconds since the epoch), in the time zone as the process last
    // read it (tzset); not valid when the system cannot convert it. Reads nothing itself: for a
    // whole folder of file dates at the cost of one.
    static Date FromEpochSeconds(qint64 seconds);

    // "YYYY-MM-DD HH:MM:SS"
    QString SQLDateTime() const;
    // Reads "YYYY-MM-DD HH:MM:SS" (or the date alone); returns false and changes nothing
    // when the text is not of that form.
    bool SetSQLDateTime(const QString& text);

    QDateTime ToQDateTime() const;
    bool IsValid() const;
    // 1 = Sunday ... 7 = Saturday; 0 for an invalid date.
    int DayOfWeek() const;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

} // namespace quobra
