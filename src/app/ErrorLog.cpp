/*
 * Builds the three forms of an error report (the dated report line, the day's log file name and
 * the system-log message) and writes them out. Append serializes writers with one function-local
 * mutex and opens the file unbuffered in append mode, so each line goes out as a single write.
 * SendToSystemLog passes the text as the argument of a fixed "%s" format.
 */
#include "app/ErrorLog.h"

#include <QDate>
#include <QFile>
#include <QMutex>

#include <syslog.h>

namespace quobra {

QString ErrorLog::Line(const Date& when, const QString& location, const QString& kind)
{
    // Month and day are unpadded, while the time fields are padded to two digits. Month 3, day 7,
    // 9:05:02 gives "3/7 09:05:02 ".
    return QStringLiteral("%1/%2 %3:%4:%5 ")
               .arg(when.Month)
               .arg(when.Day)
               .arg(when.Hour, 2, 10, QLatin1Char('0'))
               .arg(when.Minute, 2, 10, QLatin1Char('0'))
               .arg(when.Second, 2, 10, QLatin1Char('0'))
        + location + QStringLiteral(" - ") + kind;
}

QString ErrorLog::FileName(const Date& when, const QLocale& locale)
{
    QString date = locale.toString(QDate(when.Year, when.Month, when.Day), QLocale::ShortFormat);
    // Most locales write "/" between the fields; Linux file names cannot hold it (nor NUL).
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A NUL from the locale text would cut the path short at the system call.
    date.replace(QChar(0), QLatin1Char('-'));
    return QStringLiteral("Error Log ") + date;
}

QString ErrorLog::SystemLogMessage(const QString& location, const QString& kind)
{
    return QStringLiteral("*** EXCEPTION - ") + location + QStringLiteral(" - ") + kind;
}

bool ErrorLog::Append(const QString& path, const QString& line)
{
    // Reports come from worker threads too; each line must reach the file whole.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The line end is added before encoding, so the line goes out as one buffer. The result is
    // true only when every byte was written.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    return file.write(bytes) == bytes.size();
}

void ErrorLog::SendToSystemLog(const QString& message)
{
    syslog(LOG_ERR, "%s", message.toUtf8().constData());
}

} // namespace quobra
