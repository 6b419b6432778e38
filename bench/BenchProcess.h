#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Whole-process measurements for the benchmarks that compare the engine with other programs:
// every run is a fresh process, timed from its start until it is reaped, with its own peak
// resident memory and CPU time as the kernel accounted them for that child. The fork is made by
// a small helper (bench_measure), so no run's peak starts from this process's size.
namespace quobra::bench {

struct ChildRun
{
    bool Started = false;
    int ExitCode = -1;          // -1 when it did not start or ended by a signal
    double WallSeconds = 0;     // start to reaped
    double CpuSeconds = 0;      // user + system
    qint64 PeakRssKb = 0;       // the child's own peak resident memory
    qint64 PageFaults = 0;      // the child's own, minor and major
    bool Ok() const { return Started && ExitCode == 0; }
};

// Runs command[0] (found on the PATH) with the rest as its arguments, to its end, blocked in
// the wait. env adds or replaces "NAME=value" entries of this process's environment; a bare
// "NAME" leaves NAME out. With a
// logFile the child reads nothing and its output is appended there; otherwise it shares this
// process's standard streams.
ChildRun RunChild(const QStringList& command, const QStringList& env = {}, const QString& logFile = {});

// Runs a real event loop until done() holds (true) or limitMs have passed (false). done() is
// asked each time the loop is about to wait, so the loop sleeps as the application's does.
bool RunUntil(const std::function<bool()>& done, int limitMs);

// Median, smallest and largest of a list of figures (all 0 for none).
struct Spread
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};
Spread SpreadOf(QList<double> values);

struct Side
{
    QString Name;
    QStringList Command;
};

struct PairOptions
{
    QStringList Env;                  // as RunChild's
    QString LogFile;                  // as RunChild's
    bool WarmUp = false;              // one uncounted run of each side first
    bool Alternate = true;            // B before A in every other pair
    bool Sync = false;                // what the last run wrote is on the disk before each run
    std::function<bool()> Prepare;    // before each run, not timed; false fails the pair
    std::function<bool()> Check;      // after each run: its result is right
};

// Runs A and B in turn, pair after pair. A pair counts only when both runs exited with 0 and
// passed Check; the others are counted as failures (and told on stderr under title).
struct Comparison
{
    QString NameA;
    QString NameB;
    QList<ChildRun> A;          // the counted pairs, in order
    QList<ChildRun> B;
    int Failures = 0;

    Spread WallRatio() const;   // of the per-pair ratios A/B
    Spread CpuRatio() const;
    // The report block; peak memory also as a multiple of listingBytes when it is above 0.
    QString Report(qint64 listingBytes = 0) const;
};

Comparison RunPairs(const QString& title, const Side& a, const Side& b, int pairs, const PairOptions& options = {});

} // namespace quobra::bench
