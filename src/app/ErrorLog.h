#pragma once

#include "platform/Date.h"

#include <QLocale>
#include <QString>

namespace quobra {

// The forms of an error report and the writing of one report line.
class ErrorLog
{
public:
    // "3/7 09:05:02 [Main] Prefs_Load (method) - Nil Object Exception"
    static QString Line(const Date& when, const QString& location, const QString& kind);
    // "Error Log " and the day in the locale's short date format; characters that a file name
    // cannot hold become "-".
    static QString FileName(const Date& when, const QLocale& locale);
    // "*** EXCEPTION - [Main] Prefs_Load (method) - Nil Object Exception"
    static QString SystemLogMessage(const QString& location, const QString& kind);

    // Appends line and a line end to the file at path with a single write, creating the file
    // with mode 0600. False when the file cannot be opened or written.
    static bool Append(const QString& path, const QString& line);
    // The message at error severity, never used as a format.
    static void SendToSystemLog(const QString& message);
};

} // namespace quobra
