/*
 * Turns numbers, byte sizes, dates and item counts into the texts the file lists show. Number
 * parses a small pattern of '#', '0', ',' and '.' into a Pattern, rounds the value and writes its
 * digits with the locale's marks. Sizes pick their unit through SizeUnit and word the scaled count
 * through Number. RowTexts reads the locale's formats and the four reference day numbers once,
 * when it is made. DateText then keeps each day's text and each minute's or second's time text in
 * mutable hashes, so rows that share a day or a time reuse one string.
 */
#include "ui/main_window/ListTexts.h"

#include "texts/Dates.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "util/kyToolbox.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QVarLengthArray>

#include <cmath>

namespace quobra::ListTexts {

namespace {

struct Pattern
{
    int minimumDigits = 1; // integer digits always written (at least the one for zero)
    int decimals = 0;      // decimals rounded to
    // The count of decimals always written; zero decimals beyond it are dropped.
    int minimumDecimals = 0;
    bool grouped = false;
};

// Integer digits are counted from the first '0' onward. So "0#" asks for two digits, while "###"
// asks only for the one digit zero needs. For example, "###,###.00" gives grouped, one minimum
// digit, two decimals and two minimum decimals.
Pattern Parse(QStringView pattern)
{
    Pattern p;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? pattern : pattern.left(point);
    const QStringView fraction = point < 0 ? QStringView() : pattern.mid(point + 1);
    p.grouped = whole.contains(QLatin1Char(','));
    bool mandatory = false;
    int digits = 0;
    for (const QChar c : whole) {
        if (c == QLatin1Char('0'))
            mandatory = true;
        if (mandatory && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            ++digits;
    }
    p.minimumDigits = qMax(1, digits);
    for (const QChar c : fraction) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++p.decimals;
        if (c == QLatin1Char('0'))
            p.minimumDecimals = p.decimals;
    }
    return p;
}

// The long date without its weekday and with short month names: "MMM d, yyyy" in English.
QString AbbreviatedFormat(const QLocale& locale)
{
    // Removes the weekday code together with a comma or period after it and the spaces that
    // follow. The loop below then trims any separator the removal left at the end.
    static const QRegularExpression weekday(QStringLiteral("dddd[,.]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekday);
    while (!format.isEmpty() && (format.back().isSpace() || format.back() == QLatin1Char(',')))
        format.chop(1);
    // Full month names become short ones; a format that already uses MMM is unchanged.
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format;
}

qint64 DayNumber(const QDate& day)
{
    return kyToolbox::Date_ConvertToNumber(Date(day.year(), day.month(), day.day()));
}

// GB and MB show two decimals, KB and Bytes whole numbers. For example, 1,572,864 bytes is unit 2
// and reads "1.50 MB".
QString SizeWith(quint64 bytes, const NumberMarks& marks, const SizeUnits& units)
{
    const double length = double(bytes);
    switch (SizeUnit(bytes)) {
    case 3:
        return Number(length / 1073741824.0, u"###,###.00", marks) + QLatin1Char(' ') + units.GB;
    case 2:
        return Number(length / 1048576.0, u"###,###.00", marks) + QLatin1Char(' ') + units.MB;
    case 1:
        return Number(length / 1024.0, u"###,###", marks) + QLatin1Char(' ') + units.KB;
    default:
        return Number(length, u"###,###", marks) + QLatin1Char(' ') + units.Bytes;
    }
}

} // namespace

NumberMarks::NumberMarks(const QLocale& locale)
    : Group(locale.groupSeparator())
    , Point(locale.decimalPoint())
    , Minus(locale.negativeSign())
{
}

QString Number(double value, QStringView pattern, const QLocale& locale)
{
    return Number(value, pattern, NumberMarks(locale));
}

QString Number(double value, QStringView pattern, const NumberMarks& marks)
{
    const Pattern p = Parse(pattern);
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The table gives the power of ten for up to nine decimals; a longer pattern computes it with
    // pow.
    const double power = p.decimals < 10 ? kPowers[p.decimals] : std::pow(10.0, p.decimals);
    // Rounds half away from zero on the scaled value: with "###", 1.5 gives 2 and -1.5 gives -2.
    const double scaled = std::round(value * power);
    // An infinite or NaN result falls back to Qt's own number text.
    if (!std::isfinite(scaled))
        return QString::number(value);

    // The digits, least significant first.
    QVarLengthArray<char, 48> digits;
    const bool negative = scaled < 0;
    // Below 9e18 the magnitude fits a quint64, and its digits come from repeated division. Larger
    // values are printed by QByteArray and read back from the end.
    if (std::fabs(scaled) < 9.0e18) {
        quint64 magnitude = quint64(std::fabs(scaled));
        do {
            digits.append(char('0' + magnitude % 10));
            magnitude /= 10;
        } while (magnitude);
    } else {
        const QByteArray text = QByteArray::number(std::fabs(scaled), 'f', 0);
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            digits.append(text[i]);
    }
    // Zeros pad out the minimum integer digits and all decimals. For example, 0.05 with ".00"
    // scales to 5, giving digits 5,0,0, which are written "0.05".
    while (digits.size() < p.minimumDigits + p.decimals)
        digits.append('0');
    qsizetype shownDecimals = p.decimals;
    // Trailing zero decimals are dropped down to the pattern's minimum; digits[0] is the last
    // decimal.
    while (shownDecimals > p.minimumDecimals && digits[p.decimals - shownDecimals] == '0')
        --shownDecimals;

    const QString& separator = p.grouped ? marks.Group : QString();
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 4);
    if (negative) // rounded to a whole unit away from zero, so never "-0"
        out += marks.Minus;
    for (qsizetype i = digits.size() - 1; i >= p.decimals; --i) {
        out += QLatin1Char(digits[i]);
        const qsizetype below = i - p.decimals;
        // A group mark follows a digit whenever a whole multiple of three integer digits remains
        // below it: 1234567 becomes "1,234,567".
        if (below > 0 && below % 3 == 0)
            out += separator;
    }
    if (shownDecimals > 0) {
        out += marks.Point;
        for (qsizetype i = p.decimals - 1; i >= p.decimals - shownDecimals; --i)
            out += QLatin1Char(digits[i]);
    }
    return out;
}

SizeUnits::SizeUnits()
    : Bytes(GenericStrings::kBytes())
    , KB(GenericStrings::kKBytes())
    , MB(GenericStrings::kMBytes())
    , GB(GenericStrings::kGBytes())
{
}

int SizeUnit(quint64 bytes)
{
    constexpr quint64 kKB = 1024;
    constexpr quint64 kMB = kKB * 1024;
    constexpr quint64 kGB = kMB * 1024;
    // The limits are not symmetric: 1024 bytes is still Bytes and 2^30 still MB, while 2^20
    // already counts as MB.
    return bytes > kGB ? 3 : bytes >= kMB ? 2 : bytes > kKB ? 1 : 0;
}

QString Size(quint64 bytes, const QLocale& locale)
{
    return SizeWith(bytes, NumberMarks(locale), SizeUnits());
}

RowTexts::RowTexts(const Date& now, const QString& languageCode, const QLocale& locale)
    : LanguageCode(languageCode.isEmpty() ? Version::kLanguageCode() : languageCode)
    , Locale(locale)
    , Marks(locale)
    , AbbreviatedDateFormat(AbbreviatedFormat(locale))
    , ShortTimeFormat(locale.timeFormat(QLocale::ShortFormat))
{
    // When now is not a valid calendar day, the four reference day numbers keep their value 0.
    const QDate today(now.Year, now.Month, now.Day);
    if (today.isValid()) {
        Today = DayNumber(today);
        Yesterday = DayNumber(today.addDays(-1));
        TwoDaysAgo = DayNumber(today.addDays(-2));
        ThreeDaysAgo = DayNumber(today.addDays(-3));
    }
}

QString RowTexts::SizeText(quint64 bytes) const
{
    return SizeWith(bytes, Marks, Units);
}

QString RowTexts::DateText(const Date& when) const
{
    if (!when.IsValid())
        return {};
    const qint64 day = kyToolbox::Date_ConvertToNumber(when);
    auto dayText = Days.constFind(day);
    // Each day's text is made once and kept in Days; later rows of the same day reuse it.
    if (dayText == Days.constEnd())
        dayText = Days.insert(day, DayPart(when));

    // Formats without seconds share one text per minute.
    const bool seconds = ShortTimeFormat.contains(QLatin1Char('s'));
    // The key is seconds since midnight, with seconds left out when the format shows none. For
    // example, 10:58:30 gives 39480 without seconds, so every row of that minute shares one text.
    const int timeKey = (when.Hour * 60 + when.Minute) * 60 + (seconds ? when.Second : 0);
    auto timeText = Times.constFind(timeKey);
    if (timeText == Times.constEnd())
        timeText = Times.insert(timeKey, Locale.toString(QTime(when.Hour, when.Minute, when.Second), ShortTimeFormat));

    return *dayText + QStringLiteral(", ") + *timeText;
}

// The four named days come first. Any other date is written according to the language code: a
// fixed year-month-day form for JP, SCH/TCH and KR, the locale's short format for RU, and the
// abbreviated long format otherwise.
QString RowTexts::DayPart(const Date& when) const
{
    const qint64 day = kyToolbox::Date_ConvertToNumber(when);
    if (day == ThreeDaysAgo)
        return Dates::kDate_ThreeDaysAgo();
    if (day == TwoDaysAgo)
        return Dates::kDate_TwoDaysAgo();
    if (day == Yesterday)
        return Dates::kDate_Yesterday();
    if (day == Today)
        return Dates::kDate_Today();

    // The "####" pattern writes the year with the locale's digits but never groups it.
    const QString year = Number(when.Year, u"####", Marks);
    const QString month = QString::number(when.Month);
    const QString dayOfMonth = QString::number(when.Day);
    auto is = [&](const char* code) { return LanguageCode.compare(QLatin1String(code), Qt::CaseInsensitive) == 0; };
    if (is("JP"))
        return year + QStringLiteral("年") + month + QStringLiteral("月") + dayOfMonth + QStringLiteral("日");
    if (is("SCH") || is("TCH"))
        return year + QLatin1Char('.') + month + QLatin1Char('.') + dayOfMonth;
    if (is("KR"))
        return year + QStringLiteral(". ") + month + QStringLiteral(". ") + dayOfMonth;
    const QDate date(when.Year, when.Month, when.Day);
    if (is("RU"))
        return Locale.toString(date, QLocale::ShortFormat);
    return Locale.toString(date, AbbreviatedDateFormat);
}

QString ItemCount(qint64 total, qint64 selected, const QLocale& locale)
{
    // With a selection, %1 takes the selected count and %2 the total. Without one, a total of 1
    // takes the singular text, and every other total, 0 included, takes the plural.
    if (selected > 0) {
        const QString text = ReplaceFirst(GenericStrings::kItemsofCountSelected(), u"%1",
                                          Number(double(selected), u"###,###,###", locale));
        return ReplaceFirst(text, u"%2", Number(double(total), u"###,###,###", locale));
    }
    if (total == 1)
        return ReplaceFirst(GenericStrings::kItemCustom(), u"%1", QStringLiteral("1"));
    return ReplaceFirst(GenericStrings::kItemsCustom(), u"%1", Number(double(total), u"###,###,###", locale));
}

QString ReplaceFirst(const QString& text, QStringView what, const QString& with)
{
    const qsizetype at = text.indexOf(what);
    // An empty what would match at position 0, so text is returned unchanged.
    if (at < 0 || what.isEmpty())
        return text;
    QString out = text;
    return out.replace(at, what.size(), with);
}

} // namespace quobra::ListTexts
