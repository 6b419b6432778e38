#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/resource.h>

namespace quobra::test {

// One line "KEY=value" file written by a server fixture, read back as a map lookup.
// Returns an empty string when the fixture or the key is missing.
QString ServerValue(const QString& fixture, const QString& key);

// Runs the event loop until a timer of periodMs, started now and started again each time it
// fires (as the engine's timers are), has fired rounds times. A timer of the same period that
// was already running has then had about as many chances to fire, however slow the machine:
// the wait before a check that such a timer did nothing. False after timeoutMs.
bool LetTimerRounds(int periodMs, int rounds, int timeoutMs = 60000);

// While an instance lives, this process's writes that would make a file larger than bytes fail
// with EFBIG ("File too large"), as on a disk that is full; root is held to it too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Saved {};
    void (*OldHandler)(int) = nullptr;
};

// A new file at path, given in the file system's own bytes, so that its name need not be UTF-8
// text (Qt's file classes take text); false when it cannot be made and written whole.
bool WriteNativeFile(const QByteArray& path, const QByteArray& content);

// A port of 127.0.0.1 that nothing listens on (it was free a moment ago); 0 when none could be
// found.
quint16 ClosedPort();

// The path of a file in the source tree (test data).
QString SourcePath(const QString& relative);

// Where a test saves a picture of a window for a person to look at: name + ".png" in the build
// folder's "screenshots", which is created when missing.
QString ScreenshotPath(const QString& name);

// The descriptors of a running process beyond standard input, output and error that this process
// has open too, each with what it is ("7 -> socket:[1234]", "8 -> /path"): what it inherited from
// us, and not what the program opens and closes itself while it starts.
QStringList InheritedDescriptors(qint64 pid);

// A program started now that only waits, as a window starts the desktop's browser: what it
// inherits shows what any child of the process would. Ended with the object.
class WaitingChild
{
public:
    WaitingChild();
    ~WaitingChild();
    bool IsRunning() const { return Process.state() == QProcess::Running; }
    // Its open descriptors that are TCP sockets ("7 -> socket:[1234]"): connections it would
    // keep open whatever their owner does.
    QStringList TcpSockets() const;

private:
    QProcess Process;
};

} // namespace quobra::test
