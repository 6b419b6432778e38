// Listing parser throughput: lines per second for Unix and DOS listings, the usual layouts and
// those whose date is found by its shape (blanks in owner or group, no group, devices, 24-hour
// DOS times). Target: at least 1,000,000 lines per second on one core for each.
#include "model/FTP_DirectoryItemParser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <initializer_list>

using namespace quobra;

namespace {

using LineMaker = QString (*)(int i);

// count lines, made in turn by each of makers.
QStringList Lines(int count, std::initializer_list<LineMaker> makers)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << makers.begin()[i % makers.size()](i);
    return lines;
}

QStringList UnixLines(int count)
{
    return Lines(count, {
        [](int i) { return QStringLiteral("-rw-r--r--    1 1000     1000       %1 Mar 07 14:05 file_%2.txt").arg(i * 37).arg(i); },
        [](int i) { return QStringLiteral("drwxr-xr-x    2 1000     1000         4096 Jan 12  2021 folder %1").arg(i); },
        [](int i) { return QStringLiteral("lrwxrwxrwx    1 1000     1000           11 Dec 31 23:59 link%1 -> target").arg(i); },
        [](int i) { return QStringLiteral("-rw-------    1 www-data www-data 5368709120 Oct  3 08:00 Grüße %1.bin").arg(i); },
    });
}

QStringList IrregularUnixLines(int count)
{
    return Lines(count, {
        [](int i) { return QStringLiteral("-rw-r--r--    1 jsmith   Domain Users %1 Mar 07 14:05 file_%2.txt").arg(i * 37).arg(i); },
        [](int i) { return QStringLiteral("drwxr-xr-x    2 John Smith  Domain Users  4096 Jan 12  2021 folder %1").arg(i); },
        [](int i) { return QStringLiteral("-rw-r--r--    1 ftp        %1 Dec 31 23:59 no group %2").arg(i * 11).arg(i); },
        [](int i) { return QStringLiteral("crw-rw----    1 root     tty        4, %1 Oct  3 08:00 tty%1").arg(i % 256); },
    });
}

// A folder line and two file lines, in turn, each starting with stamp (date and time).
QStringList DosLines(int count, const QString& stamp)
{
    QStringList lines = Lines(count, {
        [](int i) { return QStringLiteral("       <DIR>          Folder %1").arg(i); },
        [](int i) { return QStringLiteral("       %1 report %2.pdf").arg(QLocale(QLocale::English).toString(i * 1234)).arg(i); },
        [](int i) { return QStringLiteral("       %1 report %2.pdf").arg(QLocale(QLocale::English).toString(i * 1234)).arg(i); },
    });
    for (QString& line : lines)
        line.prepend(stamp);
    return lines;
}

void Run(benchmark::State& state, const QStringList& lines)
{
    const FTP_DirectoryItemParser parser;
    for (auto _ : state) {
        for (const QString& line : lines)
            benchmark::DoNotOptimize(parser.Parse(line));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

void BM_ParseUnixLines(benchmark::State& state)
{
    Run(state, UnixLines(100000));
}

void BM_ParseIrregularUnixLines(benchmark::State& state)
{
    Run(state, IrregularUnixLines(100000));
}

void BM_ParseDosLines(benchmark::State& state)
{
    Run(state, DosLines(100000, QStringLiteral("03-07-21  02:05PM")));
}

void BM_ParseDos24HourLines(benchmark::State& state)
{
    Run(state, DosLines(100000, QStringLiteral("12-09-19  13:45")));
}

} // namespace

BENCHMARK(BM_ParseUnixLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIrregularUnixLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDosLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDos24HourLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
