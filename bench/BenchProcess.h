#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Whole-process measurements for the benchmarks that compare the engine with other clients:
// every run is a fresh process, timed from its start until it is reaped, with its own peak
// resident memory and CPU time as the kernel accounted them for that child. The fork is made by
// a small helper (bench_measure), so no run's peak starts from this process's size.
namespace quobra::bench {

struct ChildRun
{
    bool Started = false;
    int ExitCode = -1;          // -1 when it did not start or ended by a signal
    double Seconds = 0;         // wall clock, start to reaped
    double CpuSeconds = 0;      // user + system
    qint64 PeakRssKb = 0;       // the child's own peak resident memory
};

// Runs program (found on the PATH) with args to its end. env adds or replaces "NAME=value"
// entries of this process's environment. The child shares this process's standard streams.
ChildRun RunChild(const QString& program, const QStringList& args, const QStringList& env = {});

double Median(QList<double> values);

// Runs A and B in turn, pairs times (A B A B ...), and reports each side's median time, CPU and
// peak memory and the median of the per-pair time ratios A/B with their range. A run whose exit
// code is not 0 (a check of its own failed) fails the comparison.
struct Comparison
{
    QString NameA;
    QString NameB;
    QList<ChildRun> A;
    QList<ChildRun> B;
    bool AllOk = true;

    double MedianRatio() const;
    double MinRatio() const;
    double MaxRatio() const;
    // The report block; peak memory also as a multiple of referenceBytes when it is above 0.
    QString Report(qint64 referenceBytes = 0) const;
};

Comparison RunPairs(int pairs, const QString& nameA, const QString& programA, const QStringList& argsA,
                    const QString& nameB, const QString& programB, const QStringList& argsB,
                    const QStringList& env = {});

} // namespace quobra::bench
