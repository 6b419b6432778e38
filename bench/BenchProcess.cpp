/*
 * Runs benchmark commands as separate measured processes and condenses their figures. RunChild
 * builds the helper's argument list and a merged environment, spawns the helper with a pipe on
 * descriptor 3, reads one line of five figures from it and reaps the child. RunPairs calls
 * RunChild for each side of each pair, around the caller's Prepare and Check hooks, and gathers
 * the counted runs into a Comparison. SpreadOf turns any list of figures into median, minimum and
 * maximum, which RatioOf, SpreadOfRuns and Report build on. RunUntil stands apart: it drives an
 * event loop until a condition holds or a time limit passes.
 */
#include "BenchProcess.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's current environment, walked below to keep the inherited entries that env does not
// name.
extern char** environ;

namespace quobra::bench {

namespace {

// Pairs A and B by index, up to the shorter list, and takes A/B of the chosen field. A pair whose
// B value is 0 or below is left out rather than divided by. E.g. walls 2.0/1.0 and 3.0/2.0 give
// ratios 2.0 and 1.5, with median 1.75.
Spread RatioOf(const QList<ChildRun>& a, const QList<ChildRun>& b, double ChildRun::*field)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        if (b[i].*field > 0)
            ratios << a[i].*field / b[i].*field;
    }
    return SpreadOf(ratios);
}

// field is any callable from a run to a number, so integer fields such as PeakRssKb and PageFaults
// are widened to double here.
template <typename Field>
Spread SpreadOfRuns(const QList<ChildRun>& runs, Field field)
{
    QList<double> values;
    for (const ChildRun& run : runs)
        values << double(field(run));
    return SpreadOf(values);
}

// Prints "median (min-max)" with the given decimals, e.g. "1.234 (1.100-1.500)" for 3.
QString SpreadText(const Spread& s, int decimals)
{
    return QStringLiteral("%1 (%2-%3)").arg(s.Median, 0, 'f', decimals).arg(s.Min, 0, 'f', decimals).arg(s.Max, 0, 'f', decimals);
}

} // namespace

ChildRun RunChild(const QStringList& command, const QStringList& env, const QString& logFile)
{
    ChildRun run;
    // An empty command yields the default run, with Started false, so Ok() is false.
    if (command.isEmpty())
        return run;
    // The measuring helper forks the command and reports on it through file descriptor 3.
    QList<QByteArray> argBytes{QByteArrayLiteral(QUOBRA_BENCH_MEASURE)};
    // The helper's options come before the command: --log and its path are added only when a log
    // file is given.
    if (!logFile.isEmpty())
        argBytes << QByteArrayLiteral("--log") << QFile::encodeName(logFile);
    argBytes << QFile::encodeName(command.first());
    for (const QString& arg : command.mid(1))
        argBytes << arg.toLocal8Bit();
    // argv points into argBytes, which must outlive the spawn; the trailing null ends the list as
    // posix_spawn requires.
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // "NAME=value" sets NAME, a bare "NAME" leaves it out.
    QList<QByteArray> envBytes;
    QList<QByteArray> names;
    for (const QString& entry : env) {
        const QByteArray bytes = entry.toLocal8Bit();
        const qsizetype eq = bytes.indexOf('=');
        // Names keep their '=' so that startsWith below matches only whole names: "PATH=" does not
        // match "PATHEXT=...".
        names << (eq < 0 ? bytes + '=' : bytes.left(eq + 1));
        if (eq >= 0)
            envBytes << bytes;
    }
    // Inherited entries follow env's own, minus any whose name env sets or removes. E.g. env
    // {"LANG=C", "HOME"} gives LANG=C and drops both the inherited LANG and HOME.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const bool replaced = std::any_of(names.begin(), names.end(), [&](const QByteArray& name) { return entry.startsWith(name); });
        if (!replaced)
            envBytes << entry;
    }
    std::vector<char*> envp;
    for (QByteArray& entry : envBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int report[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 onto 3 below gives the child a
    // copy without that flag, so the write end reaches it only as descriptor 3.
    if (pipe2(report, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed at once, so read sees end of file when the child's copy
    // closes.
    close(report[1]);
    if (spawned != 0) {
        close(report[0]);
        return run;
    }
    // Reads until end of file, retrying reads interrupted by a signal; any other error stops with
    // what has arrived so far.
    QByteArray line;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(report[0], buffer, sizeof buffer);
        if (n > 0)
            line.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(report[0]);
    int status = 0;
    // Reaps the helper, again retrying on EINTR. Its status is not used: the exit code comes from
    // the report line.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The report is one line of five space-separated figures: wall seconds, CPU seconds, peak RSS
    // in KiB, exit code and page faults. Any other shape leaves Started false.
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 5)
        return run;
    run.Started = true;
    run.WallSeconds = fields[0].toDouble();
    run.CpuSeconds = fields[1].toDouble();
    run.PeakRssKb = fields[2].toLongLong();
    run.ExitCode = fields[3].toInt();
    run.PageFaults = fields[4].toLongLong();
    return run;
}

bool RunUntil(const std::function<bool()>& done, int limitMs)
{
    // Returns at once, without starting a loop, when done() already holds.
    if (done())
        return true;
    QEventLoop loop;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // aboutToBlock fires each time the dispatcher runs out of work and is about to sleep, so
    // done() is asked after every batch of events rather than on a timer.
    const QMetaObject::Connection check = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done())
            loop.exit(0);
    });
    QTimer limit;
    limit.setSingleShot(true);
    // The exit code is not read: the result is always done() asked once more after the loop.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    limit.start(limitMs);
    loop.exec();
    // Disconnected before returning, because the lambda captures loop and done by reference and
    // both go out of scope here.
    QObject::disconnect(check);
    return done();
}

// Takes the list by value so that it can sort its own copy. Even counts average the two middle
// values: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, giving median 2.5, min 1 and max 4. Empty input
// gives all zeros.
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

Spread Comparison::WallRatio() const
{
    return RatioOf(A, B, &ChildRun::WallSeconds);
}

Spread Comparison::CpuRatio() const
{
    return RatioOf(A, B, &ChildRun::CpuSeconds);
}

QString Comparison::Report(qint64 listingBytes) const
{
    // The failure line ends both branches, so a report with no counted pairs still tells how many
    // failed.
    const QString failures = Failures > 0 ? QStringLiteral("  [%1 PAIRS FAILED]\n").arg(Failures) : QString();
    if (A.isEmpty())
        return QStringLiteral("  [NO PAIR COMPLETED]\n") + failures;
    // Both names are padded to the longer one (a negative width pads on the right) so that the two
    // side lines line up.
    const int width = int(std::max(NameA.size(), NameB.size()));
    auto side = [&](const QString& name, const QList<ChildRun>& runs) -> QString {
        // Peak memory is summarized once, shown converted from KiB to MiB, and reused for the
        // listing multiple.
        const Spread peakKb = SpreadOfRuns(runs, [](const ChildRun& r) { return r.PeakRssKb; });
        QString line = QStringLiteral("  %1 wall %2 s, cpu %3 s, peak %4 MiB, page faults %5")
                           .arg(name, -width)
                           .arg(SpreadText(SpreadOfRuns(runs, [](const ChildRun& r) { return r.WallSeconds; }), 3),
                                SpreadText(SpreadOfRuns(runs, [](const ChildRun& r) { return r.CpuSeconds; }), 3),
                                SpreadText({peakKb.Median / 1024, peakKb.Min / 1024, peakKb.Max / 1024}, 1),
                                SpreadText(SpreadOfRuns(runs, [](const ChildRun& r) { return r.PageFaults; }), 0));
        if (listingBytes > 0)
            line += QStringLiteral(" (%1x the listing)").arg(peakKb.Median * 1024 / double(listingBytes), 0, 'f', 2);
        return line + QLatin1Char('\n');
    };
    QString text = QStringLiteral("  %1 pairs, whole processes; each figure median (smallest-largest):\n").arg(A.size());
    text += QStringLiteral("  wall ratio %1/%2 %3, cpu ratio %4\n")
                .arg(NameA, NameB, SpreadText(WallRatio(), 2), SpreadText(CpuRatio(), 2));
    text += side(NameA, A) + side(NameB, B);
    QStringList each;
    // A and B are the same length here, since RunPairs appends to both together.
    for (qsizetype i = 0; i < A.size(); ++i)
        each << QStringLiteral("%1/%2").arg(A[i].WallSeconds, 0, 'f', 3).arg(B[i].WallSeconds, 0, 'f', 3);
    text += QStringLiteral("  each pair (%1/%2 s): %3\n").arg(NameA, NameB, each.join(QLatin1Char(' ')));
    return text + failures;
}

Comparison RunPairs(const QString& title, const Side& a, const Side& b, int pairs, const PairOptions& options)
{
    Comparison c;
    c.NameA = a.Name;
    c.NameB = b.Name;
    // One run of one side: Prepare first when set, then an optional sync so that earlier writes do
    // not land during the timed run, then the child. Check is asked only after a zero exit.
    auto run = [&](const Side& side, ChildRun* out) {
        if (options.Prepare && !options.Prepare()) {
            std::fprintf(stderr, "%s: the set-up failed\n", qPrintable(title));
            return false;
        }
        if (options.Sync)
            ::sync();
        *out = RunChild(side.Command, options.Env, options.LogFile);
        if (out->Ok() && (!options.Check || options.Check()))
            return true;
        std::fprintf(stderr, "%s: %s failed (exit %d)%s\n", qPrintable(title), qPrintable(side.Name), out->ExitCode,
                     options.LogFile.isEmpty() ? "" : qPrintable(QStringLiteral("; its output is in ") + options.LogFile));
        return false;
    };
    ChildRun runA, runB;
    // Warm-up results are overwritten by the first pair and never appended, so a failure there is
    // not counted either.
    if (options.WarmUp) {
        run(a, &runA);
        run(b, &runB);
    }
    for (int i = 0; i < pairs; ++i) {
        // With Alternate, odd-numbered pairs run B first, so neither side always runs second. &&
        // short-circuits: when the first run fails, the second is skipped.
        const bool ok = options.Alternate && i % 2 == 1 ? run(b, &runB) && run(a, &runA)
                                                         : run(a, &runA) && run(b, &runB);
        // A failed pair is dropped whole, which keeps A and B index-aligned for the ratios.
        if (!ok) {
            ++c.Failures;
            continue;
        }
        c.A << runA;
        c.B << runB;
    }
    return c;
}

} // namespace quobra::bench
