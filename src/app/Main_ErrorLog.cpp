#include "app/ErrorLog.h"
#include "app/Main.h"

#include <QDir>
#include <QLocale>

namespace quobra {

void Main::Log_Exception(const QString& location, const QString& kind)
{
    // One reading of the clock, so the line and the file name agree on the day.
    const Date now = Log_Clock ? Log_Clock() : Date::Now();
    const QString folder = Folder_ErrorLogs;
    if (folder.isEmpty()) {
        // Never reports through itself: there is nowhere to write this one.
        const QString message = QStringLiteral("[Main] Log_Exception (method) Nil Object Exception.");
        if (Log_ShowFailure)
            Log_ShowFailure(message);
        return;
    }
    const QString file = QDir(folder).filePath(ErrorLog::FileName(now, QLocale::system()));
    // A file that cannot be written loses only its own line; the system log still gets the report.
    ErrorLog::Append(file, ErrorLog::Line(now, location, kind));
    ErrorLog::SendToSystemLog(ErrorLog::SystemLogMessage(location, kind));
}

} // namespace quobra
