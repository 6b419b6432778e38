// The main window's remote list with a folder of 100,000 entries of a loopback vsftpd, against the
// engine alone listing the same folder, in the same run. Both sides log in first and list the
// login folder (not timed); then each changes to the big folder: the engine until its listing
// has ended (entries dropped by the handler), the window until it is idle again with every row
// in its model, sorted, and every line in its log window and log file. Reported:
//   - each side's time for the change of folder, and the window's as a multiple of the engine's
//     (target: at most 1.3);
//   - re-sorting the window's 100,000 rows by another column (target: under 0.3 s);
//   - the window's heap growth during the listing against the listing's text (target: under 3x);
//   - whole-process figures of both sides, run in interleaved pairs (which side runs first
//     alternates), each figure as median and range.
// The clients' home and temporary folder, where the window writes its connection log, are on
// tmpfs (/dev/shm).
//
// usage: bench_window_listing [entries] [pairs] [ftp|ftpes ...]   (root: it starts its own vsftpd
// instances with the test-server script in /dev/shm/quobra-bench-window-listing/servers)
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/FileListRows.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "util/cListBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>

#include "BenchProcess.h"
#include "BenchServers.h"
#include "BenchWindow.h"

using namespace quobra;

// Heap in use, blocks the allocator maps on their own (a large text, a large array) included.
// Reading it walks the allocator's lists, which costs a process with many threads (the window)
// far more than the engine: both sides read it every kHeapEvery entries only.
constexpr qint64 kHeapEvery = 4000;
qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

namespace {

// The servers and their folder of 100,000 files on tmpfs: made again at every run, listed without
// the disk's noise, and removed at its end.
const QString kScratch = QStringLiteral("/dev/shm/quobra-bench-window-listing");
const bench::BenchServers kServers(kScratch + QStringLiteral("/servers"));
const QString kFolder = QStringLiteral("bench-100k");
constexpr int kRunLimitMs = 300000;

QString FixtureFor(const QString& protocol)
{
    return protocol == QLatin1String("ftpes") ? QStringLiteral("vsftpd_ftpes") : QStringLiteral("vsftpd_ftps");
}


FTP_ServerPtr Account(const QHash<QString, QString>& env, bool tls)
{
    return bench::Account(env, tls, QString());
}

// Runs the event loop until done() or the run's time limit.
bool RunUntil(const std::function<bool()>& done)
{
    return bench::RunUntil(done, kRunLimitMs);
}

// One line of a child's figures: seconds of the folder change, bytes of listing text, heap
// growth in bytes, re-sort seconds (window only), entries.
void Report(const QString& file, const QString& side, double seconds, qint64 text, qint64 heap, double resort,
            qint64 entries)
{
    QFile out(file);
    if (out.open(QIODevice::Append))
        out.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                      .arg(side)
                      .arg(seconds, 0, 'f', 6)
                      .arg(text)
                      .arg(heap)
                      .arg(resort, 0, 'f', 6)
                      .arg(entries)
                      .toUtf8());
}

// ---- The engine alone

int Engine(const QString& protocol, int entries, const QString& results, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> env = kServers.Env(FixtureFor(protocol));
    bench::TrustFixtureCA(env);

    FTP_InterfaceHandler handler;
    int listings = 0;
    qint64 items = 0;
    qint64 text = 0;
    qint64 heapStart = 0;
    qint64 heapPeak = 0;
    bool failed = false;
    handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr&) {
        if (++items % kHeapEvery == 0)
            heapPeak = std::max(heapPeak, HeapInUse() - heapStart);
    };
    handler.DataTransferResponse = [&](const QString& line) { text += line.size(); };
    handler.DirectoryListComplete = [&] { ++listings; };
    handler.SocketError = [&](qint64) { failed = true; };
    handler.CommandError = [&](qint64, const QString&) { failed = true; };
    handler.ServiceLoginError = [&](const QString&, const QString&, const QString&) { failed = true; };
    FTP_CommandSocket socket(&handler, Account(env, protocol == QLatin1String("ftpes")), -1);
    socket.Connect();
    if (!RunUntil([&] { return listings == 1 || failed; }) || failed)
        return 1;

    items = 0;
    text = 0;
    heapStart = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    socket.ChangeDirectory(env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder);
    if (!RunUntil([&] { return listings == 2 || failed; }) || failed)
        return 1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    heapPeak = std::max(heapPeak, HeapInUse() - heapStart);
    Report(results, QStringLiteral("engine"), seconds, text, heapPeak, 0, items);
    return items == entries ? 0 : 1;
}

// ---- The window

int Window(const QString& protocol, int entries, const QString& results, int argc, char** argv)
{
    MainApplication app(argc, argv);
    const QHash<QString, QString> env = kServers.Env(FixtureFor(protocol));
    Dlg_Main* window = bench::StartConnectedWindow(app, env, Account(env, protocol == QLatin1String("ftpes")), RunUntil);
    if (!window)
        return 1;
    auto idle = [window] { return window->Status_Idle && window->Status_CurrentProcess == -1; };

    // The measuring hook: the listing's text and the heap while it arrives, counted beside the
    // window's own handler.
    FTP_InterfaceHandler* handler = window->FTP_Handlers.last();
    qint64 text = 0;
    qint64 lines = 0;
    qint64 heapStart = 0;
    qint64 heapPeak = 0;
    const auto logLine = handler->DataTransferResponse;
    handler->DataTransferResponse = [&, logLine](const QString& line) {
        text += line.size();
        if (++lines % kHeapEvery == 0)
            heapPeak = std::max(heapPeak, HeapInUse() - heapStart);
        logLine(line);
    };

    heapStart = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    window->Server_ChangeDirectory(env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder, true);
    if (!RunUntil([&] { return idle() && window->LB_Files->model()->rowCount() > 1; }))
        return 1;
    // What the listing left for the rest of this turn (the log window's lines) is its work too.
    QCoreApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    heapPeak = std::max(heapPeak, HeapInUse() - heapStart);
    const qint64 rows = window->LB_Files->model()->rowCount();

    // Another column, as a click on its heading sorts it.
    timer.restart();
    window->LB_Files->sortByColumn(kFileColumnSize, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    const double resort = timer.nsecsElapsed() / 1e9;
    const bool sorted = window->File_ItemAt(0)->Size >= window->File_ItemAt(int(rows) - 1)->Size;

    Report(results, QStringLiteral("window"), seconds, text, heapPeak, resort, rows);
    // Quits as a user does: disconnects, and the windows close before the application goes.
    window->Server_Disconnect(false);
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rows == entries && sorted ? 0 : 1;
}

// ---- The comparison

struct Figures
{
    QList<double> Seconds;
    QList<double> Resort;
    QList<double> HeapPerText;
    qint64 Text = 0;
};

QHash<QString, Figures> ReadFigures(const QString& file)
{
    QHash<QString, Figures> figures;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return figures;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 6)
            continue;
        Figures& side = figures[QString::fromLatin1(f[0])];
        side.Seconds << f[1].toDouble();
        side.Text = f[2].toLongLong();
        side.HeapPerText << (side.Text > 0 ? f[3].toDouble() / double(side.Text) : 0);
        side.Resort << f[4].toDouble();
    }
    return figures;
}

int Compare(const QString& protocol, int entries, int pairs)
{
    const QString fixture = FixtureFor(protocol);
    // Stopped whatever happens below.
    const auto stop = qScopeGuard([&] { kServers.Run(QStringLiteral("stop"), fixture); });
    const QHash<QString, QString> env = kServers.StartWithFolder(fixture, kFolder, entries);
    if (env.isEmpty())
        return 1;

    // Both sides get the same fresh home, settings and data folders, and no display.
    const QString home = kScratch + QStringLiteral("/client-home-") + protocol;
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/config"));
    QDir().mkpath(home + QStringLiteral("/data"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList childEnv{QStringLiteral("HOME=") + home, QStringLiteral("TMPDIR=") + home + QStringLiteral("/tmp"),
                               QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
                               QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data"),
                               QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/runtime"),
                               QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    const QString results = home + QStringLiteral("/figures.txt");
    const QString self = QCoreApplication::applicationFilePath();
    const bench::Side window{QStringLiteral("window"),
                             {self, QStringLiteral("--window"), protocol, QString::number(entries), results}};
    const bench::Side engine{QStringLiteral("engine"),
                             {self, QStringLiteral("--engine"), protocol, QString::number(entries), results}};

    // One untimed run of each side warms the caches; its figures are dropped.
    const bool warm = bench::RunChild(window.Command, childEnv).Ok() && bench::RunChild(engine.Command, childEnv).Ok();
    QFile::remove(results);
    bench::Comparison whole;
    bench::PairOptions options;
    options.Env = childEnv;
    if (warm)
        whole = bench::RunPairs(protocol.toUpper() + QStringLiteral(" window listing"), window, engine, pairs, options);

    std::printf("%s, a folder of %d entries:\n", qPrintable(protocol.toUpper()), entries);
    const QHash<QString, Figures> figures = ReadFigures(results);
    if (!warm || !figures.contains(QStringLiteral("window")) || !figures.contains(QStringLiteral("engine"))) {
        std::printf("  [NOT MEASURED: a run failed]\n");
        std::fflush(stdout);
        return 1;
    }
    const Figures& w = figures[QStringLiteral("window")];
    const Figures& e = figures[QStringLiteral("engine")];
    QList<double> ratios;
    for (qsizetype i = 0; i < w.Seconds.size() && i < e.Seconds.size(); ++i)
        ratios << w.Seconds[i] / e.Seconds[i];
    std::printf("  listing text %lld bytes\n", w.Text);
    auto spread = [](const QList<double>& values, int decimals) {
        const bench::Spread s = bench::SpreadOf(values);
        return QStringLiteral("%1 (%2-%3)").arg(s.Median, 0, 'f', decimals).arg(s.Min, 0, 'f', decimals).arg(s.Max, 0, 'f', decimals);
    };
    std::printf("  each figure median (smallest-largest) of %lld runs\n", qint64(w.Seconds.size()));
    std::printf("  change of folder: window %s s, engine %s s; window/engine per pair %s (target at most 1.3)\n",
                qPrintable(spread(w.Seconds, 3)), qPrintable(spread(e.Seconds, 3)), qPrintable(spread(ratios, 2)));
    std::printf("  re-sort by Size %s s (target under 0.3 s)\n", qPrintable(spread(w.Resort, 3)));
    std::printf("  heap growth while listing: window %sx the listing text (target under 3), engine %sx\n",
                qPrintable(spread(w.HeapPerText, 2)), qPrintable(spread(e.HeapPerText, 2)));
    std::printf("%s", qPrintable(whole.Report(w.Text)));
    std::fflush(stdout);
    return whole.Failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A side's run: bench_window_listing --window|--engine <protocol> <entries> <figures file>
    if (argc == 5 && qstrcmp(argv[1], "--window") == 0)
        return Window(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]), argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--engine") == 0)
        return Engine(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]), argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? args[1].toInt() : 100000;
    const int pairs = std::max(3, args.size() > 2 ? args[2].toInt() : 9);
    QStringList protocols = args.mid(3);
    if (protocols.isEmpty())
        protocols = {QStringLiteral("ftp"), QStringLiteral("ftpes")};
    // The servers' folders of 100,000 files and the clients' homes (about 800 MB of tmpfs) go
    // when the run ends, also when it fails.
    const auto removeAtEnd = qScopeGuard([] { QDir(kScratch).removeRecursively(); });
    int status = 0;
    for (const QString& protocol : protocols)
        status |= Compare(protocol, entries, pairs);
    return status;
}
