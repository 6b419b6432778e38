// The file lists' models with 100,000 rows: one listing appended (row texts, sort keys) and
// sorted once, a re-sort by another column, and a local folder listed, appended and sorted.
// heap_per_row counts the model's own memory beside the entries it is handed.
#include "BenchServers.h"

#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/RemoteFilesModel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quobra;

namespace {

constexpr int kRows = 100000;

// A listing of folders, links and files with varied names, sizes and times over a year.
std::vector<FTP_DirectoryItemPtr> Listing()
{
    static const char* extensions[] = {".txt", ".jpg", ".PDF", ".tar.gz", ".cpp", "", ".mp3", ".html"};
    std::vector<FTP_DirectoryItemPtr> items;
    items.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto item = std::make_shared<FTP_DirectoryItem>();
        const int kind = i % 20;
        item->Folder = kind == 0;
        item->Linked = kind == 1;
        const int n = (i * 7919) % kRows;
        item->Name = (n % 3 ? QStringLiteral("File_%1") : QStringLiteral("report %1")).arg(n)
            + QLatin1String(extensions[i % 8]);
        item->Size = quint64(n) * 104729 % 5000000000ULL;
        item->ModificationDate = Date(2024, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60);
        item->Location = QStringLiteral("/pub/big");
        items.push_back(std::move(item));
    }
    return items;
}

const std::vector<FTP_DirectoryItemPtr>& SharedListing()
{
    static const std::vector<FTP_DirectoryItemPtr> listing = Listing();
    return listing;
}

void BM_RemoteAppendAndSort(benchmark::State& state)
{
    const auto& listing = SharedListing();
    for (auto _ : state) {
        auto model = std::make_unique<RemoteFilesModel>();
        model->AppendItems(listing);
        model->SortRows();
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    const qint64 before = bench::HeapInUse();
    RemoteFilesModel model;
    model.AppendItems(listing);
    model.SortRows();
    state.counters["rows"] = kRows;
    state.counters["heap_per_row"] = double(bench::HeapInUse() - before) / kRows;
}

void BM_RemoteResort(benchmark::State& state)
{
    RemoteFilesModel model;
    model.AppendItems(SharedListing());
    model.SortRows();
    const int columns[] = {kFileColumnSize, kFileColumnDate, kFileColumnKind, kFileColumnName};
    int next = 0;
    for (auto _ : state) {
        model.sort(columns[next % 4], next % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        ++next;
        benchmark::DoNotOptimize(model.Row(0).Bytes);
    }
}

// A folder of 100,000 files listed into the local model: the listing (and its stat calls), the
// rows and the sort.
void BM_LocalListAppendAndSort(benchmark::State& state)
{
    QTemporaryDir temp;
    QDir dir(temp.path());
    for (int i = 0; i < kRows; ++i) {
        QFile file(dir.filePath(QStringLiteral("file %1.txt").arg((i * 7919) % kRows)));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot make the folder");
        file.write(QByteArray(i % 4096, 'x'));
    }
    for (auto _ : state) {
        LocalFilesModel model;
        model.AppendFolder(dir.path());
        model.SortRows();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = kRows;
}

} // namespace

BENCHMARK(BM_RemoteAppendAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteResort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalListAppendAndSort)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
