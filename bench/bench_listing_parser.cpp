// Listing parser throughput: lines per second for Unix and DOS listings, the usual layouts and
// those whose date is found by its shape (blanks in owner or group, no group, devices, 24-hour
// DOS times). Target: at least 1,000,000 lines per second on one core for each.
#include "model/FTP_DirectoryItemParser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace quobra;

namespace {

QStringList UnixLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            lines << QStringLiteral("-rw-r--r--    1 1000     1000       %1 Mar 07 14:05 file_%2.txt").arg(i * 37).arg(i);
            break;
        case 1:
            lines << QStringLiteral("drwxr-xr-x    2 1000     1000         4096 Jan 12  2021 folder %1").arg(i);
            break;
        case 2:
            lines << QStringLiteral("lrwxrwxrwx    1 1000     1000           11 Dec 31 23:59 link%1 -> target").arg(i);
            break;
        default:
            lines << QStringLiteral("-rw-------    1 www-data www-data 5368709120 Oct  3 08:00 Grüße %1.bin").arg(i);
        }
    }
    return lines;
}

QStringList IrregularUnixLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            lines << QStringLiteral("-rw-r--r--    1 jsmith   Domain Users %1 Mar 07 14:05 file_%2.txt").arg(i * 37).arg(i);
            break;
        case 1:
            lines << QStringLiteral("drwxr-xr-x    2 John Smith  Domain Users  4096 Jan 12  2021 folder %1").arg(i);
            break;
        case 2:
            lines << QStringLiteral("-rw-r--r--    1 ftp        %1 Dec 31 23:59 no group %2").arg(i * 11).arg(i);
            break;
        default:
            lines << QStringLiteral("crw-rw----    1 root     tty        4, %1 Oct  3 08:00 tty%1").arg(i % 256);
        }
    }
    return lines;
}

QStringList DosLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0)
            lines << QStringLiteral("03-07-21  02:05PM       <DIR>          Folder %1").arg(i);
        else
            lines << QStringLiteral("03-07-21  02:05PM       %1 report %2.pdf").arg(QLocale(QLocale::English).toString(i * 1234)).arg(i);
    }
    return lines;
}

QStringList Dos24HourLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0)
            lines << QStringLiteral("12-09-19  13:45       <DIR>          Folder %1").arg(i);
        else
            lines << QStringLiteral("12-09-19  13:45       %1 report %2.pdf").arg(QLocale(QLocale::English).toString(i * 1234)).arg(i);
    }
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
    Run(state, DosLines(100000));
}

void BM_ParseDos24HourLines(benchmark::State& state)
{
    Run(state, Dos24HourLines(100000));
}

} // namespace

BENCHMARK(BM_ParseUnixLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIrregularUnixLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDosLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDos24HourLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
