// The listing processor: 100,000 listing lines through the data connection's processor at a
// folder listing, with handlers that only count, as the window's would log and list them.
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace quobra;

namespace {

// Builds count listing lines, each ending in CRLF; the index is zero-padded to six digits (i = 42
// gives "entry 000042 of the benchmark listing.txt"), so every line has the same length up to
// count 1,000,000.
QByteArray Listing(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "-rw-r--r--    1 1001     1001            0 Dec 14 13:52 entry " + QByteArray::number(i).rightJustified(6, '0')
                + " of the benchmark listing.txt\r\n";
    return text;
}

void BM_ListingProcessor(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray listing = Listing(count);
    FTP_InterfaceHandler handler;
    qint64 items = 0;
    qint64 logged = 0;
    handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr&) { ++items; };
    handler.DataTransferResponse = [&](const QString& line) { logged += line.size(); };
    auto account = std::make_shared<FTP_Server>();
    FTP_CommandSocket socket(&handler, account, -1);
    // Done once, before the timed loop, so each processor made in the loop finds its data socket
    // already at that stage.
    socket.Run(QStringLiteral("LIST-2")); // the stage of a folder listing
    for (auto _ : state) {
        // A new processor each iteration, so nothing left in its buffer from the last pass carries
        // into the next.
        FTP_DataSocketProcess process;
        process.Parent = socket.GetDataSocket();
        process.Buffer = listing;
        process.Run();
    }
    // items adds up over every iteration, so each pass must deliver all count entries; a shortfall
    // fails the run rather than reporting a rate.
    if (items != qint64(count) * qint64(state.iterations()))
        state.SkipWithError("entries missing");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * listing.size());
}
BENCHMARK(BM_ListingProcessor)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
