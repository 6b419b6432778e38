/*
 * Turns every event a connection raises into a text line, so tests can check what happened, and in
 * what order, by comparing strings. The constructor binds each handler callback to a lambda that
 * appends "Name" or "Name:arguments" to Events. A few callbacks also fill side tables: bare
 * commands, the last reply, listed entries and progress sums. The query methods scan Events from
 * the front, and a name matches a line equal to it or followed by ":", so "Foo" never matches
 * "FooBar". WaitForAny polls those queries while running the event loop, and Clear resets every
 * recorded table between steps of a test.
 */
#include "EventRecorder.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace quobra::test {

// Every closure captures this, directly or through add, so a Handler copied out of this recorder
// still writes into this recorder's lists.
EventRecorder::EventRecorder()
{
    // The text arrives with a "> " prefix and may end in a CR; both are stripped. For example ">
    // USER ann\r" is stored as "USER ann" and logged as "CommandSent:USER ann|" followed by the
    // stage.
    Handler.CommandSent = [this](const QString& text, const QString& stage) {
        QString command = text;
        if (command.startsWith(QStringLiteral("> ")))
            command.remove(0, 2);
        if (command.endsWith(QLatin1Char('\r')))
            command.chop(1);
        CommandsSent << command;
        Events << QStringLiteral("CommandSent:%1|%2").arg(command, stage);
    };
    // The last reply is also kept on its own, so a test can inspect it without searching Events.
    Handler.ServerResponse = [this](const QString& text, const QString& stage) {
        LastServerResponse = text;
        Events << QStringLiteral("ServerResponse:%1|%2").arg(text, stage);
    };
    Handler.CommandResponse = [this](const QString& text) { Events << QStringLiteral("CommandResponse:") + text; };
    // The code comes before the text, e.g. "CommandError:550 No such file".
    Handler.CommandError = [this](qint64 code, const QString& text) {
        Events << QStringLiteral("CommandError:%1 %2").arg(code).arg(text);
    };
    Handler.ServiceConnected = [this](const FTP_ServerPtr&) { Events << QStringLiteral("ServiceConnected"); };
    Handler.ServiceReady = [this] { Events << QStringLiteral("ServiceReady"); };
    Handler.ServiceDisconnected = [this](qint64 row) { Events << QStringLiteral("ServiceDisconnected:%1").arg(row); };
    Handler.SocketError = [this](qint64 code) { Events << QStringLiteral("SocketError:%1").arg(code); };
    Handler.CurrentPathUpdated = [this](const QString& path) { Events << QStringLiteral("CurrentPathUpdated:") + path; };
    Handler.HomeDirectoryFound = [this](const QString& root, const QString& removed, const QString& before) {
        Events << QStringLiteral("HomeDirectoryFound:%1|%2|%3").arg(root, removed, before);
    };
    Handler.ServiceLoginError = [this](const QString& text, const QString& stage, const QString& initial) {
        Events << QStringLiteral("ServiceLoginError:%1|%2|%3").arg(text, stage, initial);
    };
    Handler.DirectoryListInitiated = [this] { Events << QStringLiteral("DirectoryListInitiated"); };
    // The full entry goes to Items in arrival order, while the event line carries only its name.
    Handler.DirectoryListItem = [this](const FTP_DirectoryItemPtr& entry) {
        Items << entry;
        Events << QStringLiteral("DirectoryListItem:") + entry->Name;
    };
    Handler.DirectoryListComplete = [this] { Events << QStringLiteral("DirectoryListComplete"); };
    Handler.DataTransferResponse = [this](const QString& line) { Events << QStringLiteral("DataTransferResponse:") + line; };
    Handler.DataTransferError = [this](qint64 code) { Events << QStringLiteral("DataTransferError:%1").arg(code); };
    // Progress adds no line to Events. FirstProgress keeps only the byte count of the first call
    // for a name, while Progress adds up every call. Calls of 100 and then 50 bytes for "a" give
    // FirstProgress 100 and Progress 150. The other arguments are ignored.
    Handler.DataTransferProgress = [this](const QString& name, qint64 bytes, qint64, const QString&, qint64, qint64,
                                          qint64) {
        if (!FirstProgress.contains(name))
            FirstProgress.insert(name, bytes);
        Progress[name] += bytes;
    };

    // Formats success flags as "true" or "false", so they can be compared as text.
    auto ok = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // Only a null arguments string drops the colon. An empty but non-null string still logs
    // "Name:".
    auto add = [this](const QString& name, const QString& arguments = QString()) {
        Events << (arguments.isNull() ? name : name + QLatin1Char(':') + arguments);
    };
    Handler.UploadProcessInitiated = [add] { add(QStringLiteral("UploadProcessInitiated")); };
    Handler.FileUploadInitiated = [add](const QFileInfo& file, qint64) { add(QStringLiteral("FileUploadInitiated"), file.fileName()); };
    Handler.FileUploadAccepted = [add](const QFileInfo& file) { add(QStringLiteral("FileUploadAccepted"), file.fileName()); };
    // Logs the file name, the success flag and the message, e.g. "FileUploadComplete:a.txt|true|".
    // The path and the window are dropped.
    Handler.FileUploadComplete = [add, ok](const QFileInfo& file, const QString&, bool success, const QString& message,
                                           const DesktopWindow&) {
        add(QStringLiteral("FileUploadComplete"), QStringLiteral("%1|%2|%3").arg(file.fileName(), ok(success), message));
    };
    Handler.FileUploadCancelled = [add](const QFileInfo& file, const QString&) { add(QStringLiteral("FileUploadCancelled"), file.fileName()); };
    Handler.UploadProcessComplete = [add, ok](bool success) { add(QStringLiteral("UploadProcessComplete"), ok(success)); };
    Handler.UploadProcessCancelled = [add] { add(QStringLiteral("UploadProcessCancelled")); };
    Handler.DownloadProcessInitiated = [add] { add(QStringLiteral("DownloadProcessInitiated")); };
    Handler.FileDownloadInitiated = [add](const QString& name, qint64) { add(QStringLiteral("FileDownloadInitiated"), name); };
    Handler.FileDownloadAccepted = [add](const QString& name) { add(QStringLiteral("FileDownloadAccepted"), name); };
    Handler.FileDownloadComplete = [add, ok](const QString& name, const QString&, const QFileInfo&, bool success) {
        add(QStringLiteral("FileDownloadComplete"), QStringLiteral("%1|%2").arg(name, ok(success)));
    };
    Handler.FileDownloadSkipped = [add](const QString& name) { add(QStringLiteral("FileDownloadSkipped"), name); };
    Handler.DownloadProcessComplete = [add, ok](bool success) { add(QStringLiteral("DownloadProcessComplete"), ok(success)); };
    Handler.DownloadProcessCancelled = [add] { add(QStringLiteral("DownloadProcessCancelled")); };
    Handler.DeletionProcessInitiated = [add] { add(QStringLiteral("DeletionProcessInitiated")); };
    Handler.FileDeletionInitiated = [add](const QString& name) { add(QStringLiteral("FileDeletionInitiated"), name); };
    Handler.FileDeletionComplete = [add](const QString& name) { add(QStringLiteral("FileDeletionComplete"), name); };
    Handler.FileDeletionError = [add](const QString& name, const QString& text) {
        add(QStringLiteral("FileDeletionError"), name + QLatin1Char('|') + text);
    };
    Handler.DeletionProcessComplete = [add] { add(QStringLiteral("DeletionProcessComplete")); };
    Handler.DeletionProcessCancelled = [add] { add(QStringLiteral("DeletionProcessCancelled")); };
    // Makes one handler per event name, so the three renaming events share the "old|new|index"
    // format.
    auto renaming = [add](const QString& event) {
        return [add, event](const QString& oldName, const QString& newName, qint64 index, const DesktopWindow&) {
            add(event, QStringLiteral("%1|%2|%3").arg(oldName, newName).arg(index));
        };
    };
    Handler.FileRenamingInitiated = renaming(QStringLiteral("FileRenamingInitiated"));
    Handler.FileRenamingComplete = renaming(QStringLiteral("FileRenamingComplete"));
    Handler.FileRenamingCancelled = renaming(QStringLiteral("FileRenamingCancelled"));
    Handler.FileRenamingError = [add](const QString& name, const QString& text, const DesktopWindow&) {
        add(QStringLiteral("FileRenamingError"), name + QLatin1Char('|') + text);
    };
    Handler.DirectoryCreationInitiated = [add](const QString& name) { add(QStringLiteral("DirectoryCreationInitiated"), name); };
    Handler.DirectoryCreationComplete = [add](const QString& name) { add(QStringLiteral("DirectoryCreationComplete"), name); };
    Handler.DirectoryCreationError = [add](const QString& name, const QString& text) {
        add(QStringLiteral("DirectoryCreationError"), name + QLatin1Char('|') + text);
    };
    Handler.BatchProcessInitiated = [add](const QString& process) { add(QStringLiteral("BatchProcessInitiated"), process); };
    Handler.FileBatchProcessInitiated = [add](const QString& name, const QString& process) {
        add(QStringLiteral("FileBatchProcessInitiated"), name + QLatin1Char('|') + process);
    };
    // Only the process, the name and the final success flag are logged; the other flag and the
    // string are dropped.
    Handler.FileBatchProcessComplete = [add, ok](const QString& process, const QString& name, bool, const QString&,
                                                 bool success) {
        add(QStringLiteral("FileBatchProcessComplete"), QStringLiteral("%1|%2|%3").arg(process, name, ok(success)));
    };
    Handler.BatchProcessComplete = [add] { add(QStringLiteral("BatchProcessComplete")); };
    Handler.BatchProcessCancelled = [add] { add(QStringLiteral("BatchProcessCancelled")); };
    Handler.FolderSizeInitiated = [add] { add(QStringLiteral("FolderSizeInitiated")); };
    // Logs the total before the index, e.g. "FolderSizeComplete:4096|2".
    Handler.FolderSizeComplete = [add](qint64 total, const DesktopWindow&, qint64 index) {
        add(QStringLiteral("FolderSizeComplete"), QStringLiteral("%1|%2").arg(total).arg(index));
    };
    Handler.FolderSizeError = [add](const DesktopWindow&, qint64 index) { add(QStringLiteral("FolderSizeError"), QString::number(index)); };
    Handler.FolderSizeCancelled = [add](const DesktopWindow&) { add(QStringLiteral("FolderSizeCancelled")); };
}

// Scans from index from to the end and returns -1 when nothing matches, including when from is
// past the end. With the colon rule, "ServiceReady" matches "ServiceReady" but not
// "ServiceReadyX".
qsizetype EventRecorder::IndexOf(const QString& name, qsizetype from) const
{
    for (qsizetype i = from; i < Events.size(); ++i) {
        const QString& e = Events[i];
        if (e == name || e.startsWith(name + QLatin1Char(':')))
            return i;
    }
    return -1;
}

// Uses the same matching rule as IndexOf, applied over the whole list.
qsizetype EventRecorder::Count(const QString& name) const
{
    qsizetype n = 0;
    for (const QString& e : Events) {
        if (e == name || e.startsWith(name + QLatin1Char(':')))
            ++n;
    }
    return n;
}

// Uses a plain prefix with no colon rule, so "FileDownload" matches every FileDownload* event, and
// "FileDownloadComplete:a.txt|" can pin down the arguments too.
qsizetype EventRecorder::IndexOfPrefix(const QString& prefix) const
{
    for (qsizetype i = 0; i < Events.size(); ++i) {
        if (Events[i].startsWith(prefix))
            return i;
    }
    return -1;
}

// Returns the whole matching line, arguments included, so a test can compare it directly.
QString EventRecorder::First(const QString& prefix) const
{
    for (const QString& e : Events) {
        if (e.startsWith(prefix))
            return e;
    }
    return QString();
}

// Each qWait(5) runs the event loop, which is how the awaited events get raised. The check after
// the loop catches an event raised during the last wait. The loop can run up to one wait past
// timeoutMs.
bool EventRecorder::WaitForAny(const QStringList& names, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // Has searches from index 0, so events recorded before the call also count. Call Clear first
    // to wait only for new ones.
    auto raised = [&] { return std::any_of(names.begin(), names.end(), [this](const QString& n) { return Has(n); }); };
    while (!raised() && timer.elapsed() < timeoutMs)
        QTest::qWait(5);
    return raised();
}

// Keeps every other event in its original order, so a test can compare the sequence of outcomes
// without the varying protocol chatter.
QStringList EventRecorder::Milestones() const
{
    QStringList out;
    for (const QString& e : Events) {
        if (e.startsWith(QStringLiteral("CommandSent:")) || e.startsWith(QStringLiteral("ServerResponse:"))
            || e.startsWith(QStringLiteral("CommandResponse:")) || e.startsWith(QStringLiteral("DataTransferResponse:")))
            continue;
        out << e;
    }
    return out;
}

// Only the recorded data is reset; the Handler bindings stay in place.
void EventRecorder::Clear()
{
    Events.clear();
    Items.clear();
    CommandsSent.clear();
    LastServerResponse.clear();
    Progress.clear();
    FirstProgress.clear();
}

} // namespace quobra::test
