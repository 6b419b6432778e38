/*
 * Small shared helpers: dates packed into sortable integers, weekday names, the long version
 * string and regular-expression escaping. The shared_ptr overloads unwrap through RequireObject
 * and then call the value overloads.
 */
#include "util/kyToolbox.h"

#include "platform/Exceptions.h"
#include "texts/Dates.h"
#include "texts/Version.h"

namespace quobra::kyToolbox {

qint64 Date_ConvertToNumber(const Date& d)
{
    // Month and Day take two decimal digits each, so Year Y, Month 3, Day 7 gives Y*10000 + 307;
    // ordering the numbers orders the days.
    return qint64(d.Year) * 10000 + qint64(d.Month) * 100 + d.Day;
}

qint64 Date_ConvertToNumber(const std::shared_ptr<Date>& d)
{
    return Date_ConvertToNumber(*RequireObject(d, "Date"));
}

quint64 Date_ConvertToNumber_YMDHM(const Date& d)
{
    // Shifts the day number four digits left and adds HHMM: Hour 9, Minute 5 adds 905.
    return quint64(Date_ConvertToNumber(d) * 10000 + qint64(d.Hour) * 100 + d.Minute);
}

quint64 Date_ConvertToNumber_YMDHM(const std::shared_ptr<Date>& d)
{
    return Date_ConvertToNumber_YMDHM(*RequireObject(d, "Date"));
}

QString Date_GetDayName(int day)
{
    switch (day) {
    case 1: return Dates::kDaySunday();
    case 2: return Dates::kDayMonday();
    case 3: return Dates::kDayTuesday();
    case 4: return Dates::kDayWednesday();
    case 5: return Dates::kDayThursday();
    case 6: return Dates::kDayFriday();
    case 7: return Dates::kDaySaturday();
    default: return {};
    }
}

QString Application_GetLongVersion()
{
    return Application_GetLongVersion(AppVersion::Current(), Version::kLanguageCode());
}

QString Application_GetLongVersion(const AppVersion& version, const QString& languageCode)
{
    // Major 1, Minor 5, Bug 4, Beta, code "US" and non-release 17 give "1.5.4b-US (17)"; a bug
    // number of 0 drops ".4", and a stage other than the three listed adds no letter.
    QString text = QString::number(version.MajorVersion) + QLatin1Char('.') + QString::number(version.MinorVersion);
    if (version.BugVersion > 0)
        text += QLatin1Char('.') + QString::number(version.BugVersion);
    switch (version.StageCode) {
    case AppVersion::Development: text += QLatin1Char('d'); break;
    case AppVersion::Alpha: text += QLatin1Char('a'); break;
    case AppVersion::Beta: text += QLatin1Char('b'); break;
    default: break;
    }
    if (!languageCode.isEmpty())
        text += QLatin1Char('-') + languageCode;
    if (version.NonReleaseVersion > 0)
        text += QStringLiteral(" (") + QString::number(version.NonReleaseVersion) + QLatin1Char(')');
    return text;
}

QString RegEx_Escape(const QString& text)
{
    static const QString metacharacters = QStringLiteral(".|*?+(){}[]^$\\");
    QString escaped;
    // Reserved for the most it can grow, where every character gets a backslash.
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (metacharacters.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace quobra::kyToolbox
