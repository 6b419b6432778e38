/*
 * Builds the names of connection log files and the stamped lines written into them, both from a
 * Date's fields rather than from the clock.
 */
#include "ui/log_update/ConnectionLogFile.h"

namespace quobra::ConnectionLogFile {

namespace {

QString TwoDigits(qint64 value)
{
    // Pads with zeros to a width of two; a longer value keeps all its digits, so code 123 gives
    // "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FileName(qint64 connectionNumber, const Date& date, const QLocale& locale)
{
    QLocale grouping = locale;
    // Resetting the number options drops any OmitGroupSeparator the given locale carries, so the
    // connection number is grouped.
    grouping.setNumberOptions(QLocale::DefaultNumberOptions);
    return QStringLiteral("Connection #") + grouping.toString(connectionNumber) + QStringLiteral(" - ")
        + QStringLiteral("%1").arg(date.Year, 4, 10, QLatin1Char('0')) + QLatin1Char('-') + TwoDigits(date.Month)
        + QLatin1Char('-') + TwoDigits(date.Day) + QStringLiteral(".log");
}

QString Entry(const QString& text, qint64 code, const Date& date)
{
    if (code == -1)
        return text;
    return QLatin1Char('[') + TwoDigits(code) + QStringLiteral("] ") + QString::number(date.Month) + QLatin1Char('/')
        + QString::number(date.Day) + QLatin1Char(' ') + TwoDigits(date.Hour) + QLatin1Char(':')
        + TwoDigits(date.Minute) + QLatin1Char(':') + TwoDigits(date.Second) + QLatin1Char(' ') + text;
}

} // namespace quobra::ConnectionLogFile
