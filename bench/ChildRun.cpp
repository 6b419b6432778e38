/*
 * Spawns a command through the bench_child_usage helper beside the program, reads back its
 * figures, and provides SpreadOf to summarize them. The helper gets the path of a temporary file
 * and the log file before the command. It writes one line of four figures into that file, which is
 * read once the helper has been reaped.
 */
#include "ChildRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quobra::bench {

ChildResult RunChild(const QStringList& argv, const QString& logFile)
{
    ChildResult result;
    // The measuring is done by a small helper beside this program (see child_usage.cpp).
    QTemporaryFile figures;
    if (!figures.open())
        return result;
    // The helper's arguments are the figures file, the log file and then the command, e.g.
    // {helper, figures path, log, lftp, -c, script}.
    const QStringList full = QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/bench_child_usage"),
                                         figures.fileName(), logFile}
                           + argv;
    std::vector<QByteArray> args;
    for (const QString& a : full)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> pointers;
    for (QByteArray& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    pid_t pid = 0;
    // Spawned with this process's environment unchanged; a failed spawn leaves Started false.
    if (posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0)
        return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const QList<QByteArray> fields = figures.readAll().trimmed().split(' ');
    // A helper that did not exit with 0, or a report without exactly four fields, counts as not
    // started. The fields are wall seconds, CPU seconds, peak KiB and the command's exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || fields.size() != 4)
        return result;
    result.Started = true;
    result.WallSeconds = fields[0].toDouble();
    result.CpuSeconds = fields[1].toDouble();
    result.PeakRssKb = fields[2].toLongLong();
    result.ExitCode = fields[3].toInt();
    return result;
}

// Sorts its own copy; even counts average the two middle values, so {1, 2, 3, 4} has median 2.5.
// Empty input gives zeros.
Spread SpreadOf(QList<double> values)
{
    Spread s;
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    s.Median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.Min = values.first();
    s.Max = values.last();
    return s;
}

} // namespace quobra::bench
