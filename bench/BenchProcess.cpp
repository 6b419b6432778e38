#include "BenchProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quobra::bench {

namespace {

QList<double> Ratios(const Comparison& c)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < c.A.size() && i < c.B.size(); ++i) {
        if (c.B[i].Seconds > 0)
            ratios << c.A[i].Seconds / c.B[i].Seconds;
    }
    return ratios;
}

template <typename Field>
double MedianOf(const QList<ChildRun>& runs, Field field)
{
    QList<double> values;
    for (const ChildRun& run : runs)
        values << double(field(run));
    return Median(values);
}

} // namespace

ChildRun RunChild(const QString& program, const QStringList& args, const QStringList& env)
{
    ChildRun run;
    // The measuring helper forks the command and reports on it through file descriptor 3.
    QList<QByteArray> argBytes{QByteArrayLiteral(QUOBRA_BENCH_MEASURE), QFile::encodeName(program)};
    for (const QString& arg : args)
        argBytes << arg.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    QList<QByteArray> envBytes;
    for (const QString& entry : env)
        envBytes << entry.toLocal8Bit();
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const bool replaced = std::any_of(envBytes.begin(), envBytes.end(),
                                          [&](const QByteArray& set) { return set.startsWith(name); });
        if (!replaced)
            envBytes << entry;
    }
    std::vector<char*> envp;
    for (QByteArray& entry : envBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    if (spawned != 0) {
        close(report[0]);
        return run;
    }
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
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 4)
        return run;
    run.Started = true;
    run.Seconds = fields[0].toDouble();
    run.CpuSeconds = fields[1].toDouble();
    run.PeakRssKb = fields[2].toLongLong();
    run.ExitCode = fields[3].toInt();
    return run;
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Comparison::MedianRatio() const
{
    return Median(Ratios(*this));
}

double Comparison::MinRatio() const
{
    const QList<double> r = Ratios(*this);
    return r.isEmpty() ? -1 : *std::min_element(r.begin(), r.end());
}

double Comparison::MaxRatio() const
{
    const QList<double> r = Ratios(*this);
    return r.isEmpty() ? -1 : *std::max_element(r.begin(), r.end());
}

QString Comparison::Report(qint64 referenceBytes) const
{
    auto side = [&](const QString& name, const QList<ChildRun>& runs) -> QString {
        const double peakKb = MedianOf(runs, [](const ChildRun& r) { return r.PeakRssKb; });
        QString line = QStringLiteral("  %1 wall %2 s, cpu %3 s, peak %4 MiB")
                           .arg(name, -8)
                           .arg(MedianOf(runs, [](const ChildRun& r) { return r.Seconds; }), 0, 'f', 3)
                           .arg(MedianOf(runs, [](const ChildRun& r) { return r.CpuSeconds; }), 0, 'f', 3)
                           .arg(peakKb / 1024, 0, 'f', 1);
        if (referenceBytes > 0)
            line += QStringLiteral(" (%1x the listing)").arg(peakKb * 1024 / double(referenceBytes), 0, 'f', 2);
        return line + QLatin1Char('\n');
    };
    QString text = QStringLiteral("  medians of %1 interleaved pairs, whole processes:\n").arg(qMin(A.size(), B.size()));
    text += side(NameA, A) + side(NameB, B);
    text += QStringLiteral("  time ratio %1/%2: median %3, range %4-%5%6\n")
                .arg(NameA, NameB)
                .arg(MedianRatio(), 0, 'f', 2)
                .arg(MinRatio(), 0, 'f', 2)
                .arg(MaxRatio(), 0, 'f', 2)
                .arg(AllOk ? QString() : QStringLiteral("   [A RUN FAILED]"));
    QStringList each;
    for (qsizetype i = 0; i < A.size() && i < B.size(); ++i)
        each << QStringLiteral("%1/%2").arg(A[i].Seconds, 0, 'f', 3).arg(B[i].Seconds, 0, 'f', 3);
    text += QStringLiteral("  each pair (%1/%2 s): %3\n").arg(NameA, NameB, each.join(QLatin1Char(' ')));
    return text;
}

Comparison RunPairs(int pairs, const QString& nameA, const QString& programA, const QStringList& argsA,
                    const QString& nameB, const QString& programB, const QStringList& argsB, const QStringList& env)
{
    Comparison c;
    c.NameA = nameA;
    c.NameB = nameB;
    for (int i = 0; i < pairs; ++i) {
        c.A << RunChild(programA, argsA, env);
        c.B << RunChild(programB, argsB, env);
        c.AllOk = c.AllOk && c.A.last().ExitCode == 0 && c.B.last().ExitCode == 0;
    }
    return c;
}

} // namespace quobra::bench
