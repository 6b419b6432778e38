#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Whole-process measurements for the benchmarks that compare the engine with other programs:
// every measurement is a fresh child process, timed from its start to its end, with the
// operating system's own account of its CPU time and its peak resident memory.
namespace quobra::bench {

struct ChildResult
{
    bool Started = false;
    int ExitCode = -1;       // -1 when it did not exit normally
    double WallSeconds = 0;
    double CpuSeconds = 0;   // user + system
    qint64 PeakRssKb = 0;    // the child's own peak, not this process's
    bool Ok() const { return Started && ExitCode == 0; }
};

// Runs argv[0] (found on PATH) with the rest as its arguments, its output appended to logFile,
// and waits for it without spinning; the figures come from bench_child_usage, which must lie
// beside the running program.
ChildResult RunChild(const QStringList& argv, const QString& logFile);

// Median, smallest and largest of a list of figures.
struct Spread
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};
Spread SpreadOf(QList<double> values);

} // namespace quobra::bench
