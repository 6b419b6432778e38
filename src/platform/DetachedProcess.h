#pragma once

#include <QString>
#include <QStringList>

// Starts programs that outlive us (the desktop's opener of files and addresses) with only the
// standard input, output and error of ours. Qt's own detached start hands a child every
// descriptor that lacks close-on-exec, and libraries make some: libcurl's socket pair, open for
// as long as an SFTP request runs, would stay open in the desktop's browser.
namespace quobra::DetachedProcess {

// Runs the program (found on PATH when it has no slash) in a session of its own, adopted by
// init. True once it runs; false when it is not found or could not be started. pid, when given,
// gets its process id.
bool Start(const QString& program, const QStringList& arguments, qint64* pid = nullptr);

} // namespace quobra::DetachedProcess
