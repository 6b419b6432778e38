#pragma once

#include "platform/Date.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

// The texts the lists and the status row show for numbers, sizes, dates and item counts, in one
// place so every list and window words them alike.
namespace quobra::ListTexts {

// The grouping, decimal and minus marks of a locale, read once.
struct NumberMarks
{
    explicit NumberMarks(const QLocale& locale = QLocale());
    QString Group;
    QString Point;
    QString Minus;
};

// value under a number pattern made of '#', '0', ',' and '.': "###,###" (whole number, thousands
// grouped), "###,###.00" (two decimals), "####" (no grouping), "0#" (at least two digits).
// Rounds half away from zero to the decimals the pattern shows; '0' digits are always written,
// '#' decimals only when not zero. Zero is written "0", never as nothing. Grouping and decimal
// marks are the locale's.
QString Number(double value, QStringView pattern, const QLocale& locale = QLocale());
QString Number(double value, QStringView pattern, const NumberMarks& marks);

// The unit words of sizes in the current language.
struct SizeUnits
{
    SizeUnits();
    QString Bytes;
    QString KB;
    QString MB;
    QString GB;
};

// A file's size: "1,023 Bytes", "1,024 Bytes", "1 KB", "1.00 MB", "1,024.00 MB", "1.00 GB".
// Gigabytes start above 2^30 bytes, megabytes at 2^20, kilobytes above 1024.
QString Size(quint64 bytes, const QLocale& locale = QLocale());
// The unit those sizes are worded in: 0 Bytes, 1 KB, 2 MB, 3 GB.
int SizeUnit(quint64 bytes);

// The date and size texts of list rows. Dates read "Today", "Yesterday", "Two Days ago",
// "Three Days ago" or a date in the language's form, then ", " and the short time. The reference
// days come from the "now" given when the object is made, so one listing words all its rows from
// the same moment; words, marks and the texts of each day and minute are kept, which makes a
// large listing cheap.
class RowTexts
{
public:
    // now: Date::Now() by default; languageCode: Version::kLanguageCode() when empty.
    explicit RowTexts(const Date& now = Date::Now(), const QString& languageCode = QString(),
                      const QLocale& locale = QLocale());

    // Empty for a date that is not a real calendar date and time (a link whose target is gone).
    QString DateText(const Date& when) const;
    QString SizeText(quint64 bytes) const;

private:
    QString DayPart(const Date& when) const;

    qint64 Today = 0;
    qint64 Yesterday = 0;
    qint64 TwoDaysAgo = 0;
    qint64 ThreeDaysAgo = 0;
    QString LanguageCode;
    QLocale Locale;
    NumberMarks Marks;
    SizeUnits Units;
    QString AbbreviatedDateFormat;
    QString ShortTimeFormat;
    mutable QHash<qint64, QString> Days;
    mutable QHash<int, QString> Times;
};

// The status row's count of a list: "3 of 1,234 selected", "1 item", "1,234 items", "0 items".
QString ItemCount(qint64 total, qint64 selected, const QLocale& locale = QLocale());

// text with the first occurrence of what replaced by with (the placeholders "%1" and "%2").
QString ReplaceFirst(const QString& text, QStringView what, const QString& with);

} // namespace quobra::ListTexts
