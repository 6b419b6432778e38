#pragma once

#include "platform/Date.h"

#include <QLocale>
#include <QString>

// The connection log files: one per connection number and day, in "Connection Logs", each
// entry stamped with its code, date and time.
namespace quobra::ConnectionLogFile {

// "Connection #1,234 - 2025-03-09.log": the number grouped by threes with the locale's
// separator (0 is "0"), the entry's date as year-month-day.
QString FileName(qint64 connectionNumber, const Date& date, const QLocale& locale = QLocale::system());

// "[00] 3/9 09:05:07 " + text: the code with at least two digits, month and day without
// padding, the time with two digits each. Code -1 gives the text alone. No line end is added.
QString Entry(const QString& text, qint64 code, const Date& date);

} // namespace quobra::ConnectionLogFile
