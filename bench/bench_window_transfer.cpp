// A large file (1 GiB by default) downloaded and uploaded through the main window's own commands
// against a loopback vsftpd, and through the engine alone in the same run, plain FTP and FTPES.
// Each side is a whole fresh process: it logs in (not timed), then moves the file; the window
// downloads the selected remote row into a local folder with its download command and uploads
// the selected local row with Transfer > Upload, and the engine makes the same requests (the
// upload lists the folder again at its end, as the command asks). What earlier runs wrote is
// flushed to disk before a run is timed. Reported:
//   - each side's throughput from the command to the end of the batch (the window until it is
//     idle again), and the window's as a share of the engine's (target: at least 0.9);
//   - the longest wait of a 10 ms timer while the file moves (target: at most 50 ms);
//   - whole-process times of both sides, run in interleaved pairs, the order swapped every
//     other pair.
//
// usage: bench_window_transfer [MiB] [pairs] [ftp|ftpes ...]   (root: it starts its own vsftpd
//        instances with the test-server script in quobra-bench-window-transfer/ of /dev/shm, or
//        of the build folder where there is no tmpfs; the local files go there too)
//        bench_window_transfer --prepare [MiB]   starts both servers and makes the files
//        bench_window_transfer --stop            stops them
//        bench_window_transfer --window|--engine download|upload ftp|ftpes <MiB> <figures file>
//                                                one side's run, as the comparison starts it
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/menus/Menu.h"
#include "util/cListBox.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "BenchProcess.h"
#include "BenchServers.h"
#include "BenchWindow.h"

using namespace quobra;

namespace {

// The servers' files and the local ones on one file system, tmpfs where there is one.
const QString kHome = bench::ScratchFolder(QStringLiteral("quobra-bench-window-transfer"));
const bench::BenchServers kServers(kHome);
const QString kRemoteFolder = QStringLiteral("bench-window-transfer");
const QString kDownName = QStringLiteral("down.bin");
const QString kUpName = QStringLiteral("up.bin");
constexpr int kRunLimitMs = 600000;

QString FixtureFor(const QString& protocol)
{
    return protocol == QLatin1String("ftpes") ? QStringLiteral("vsftpd_ftpes") : QStringLiteral("vsftpd_ftps");
}

QString LocalFolder()
{
    return kHome + QStringLiteral("/local");
}

QString RemoteFolder(const QHash<QString, QString>& env)
{
    return env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kRemoteFolder;
}

// The file of that size, made once and kept between runs.
bool MakeFile(const QString& path, qint64 bytes, quint32 seed)
{
    return QFileInfo(path).size() == bytes || bench::MakeRandomFile(path, bytes, seed);
}

// The server writes as the owner of its root folder.
bool GiveToServer(const QString& path, const QString& root)
{
    struct stat owner {};
    return ::stat(QFile::encodeName(root).constData(), &owner) == 0
        && ::chown(QFile::encodeName(path).constData(), owner.st_uid, owner.st_gid) == 0;
}

FTP_ServerPtr Account(const QHash<QString, QString>& env, bool tls)
{
    return bench::Account(env, tls, kRemoteFolder);
}

// Runs the event loop until done() or the run's time limit.
bool RunUntil(const std::function<bool()>& done)
{
    return bench::RunUntil(done, kRunLimitMs);
}

// A 10 ms timer and the longest wait between two of its ticks while it runs.
class TimerWatch
{
public:
    TimerWatch()
    {
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const qint64 now = Clock.nsecsElapsed();
            LongestNs = std::max(LongestNs, now - LastNs);
            LastNs = now;
        });
    }
    void Start()
    {
        Clock.start();
        LastNs = 0;
        LongestNs = 0;
        Timer.start();
    }
    // Milliseconds of the longest wait, the time since the last tick included.
    double Stop()
    {
        Timer.stop();
        LongestNs = std::max(LongestNs, Clock.nsecsElapsed() - LastNs);
        return LongestNs / 1e6;
    }

private:
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 LastNs = 0;
    qint64 LongestNs = 0;
};

// One line of a side's figures: side operation protocol seconds bytes longest-timer-wait-ms.
void Report(const QString& file, const QString& side, const QString& operation, const QString& protocol,
            double seconds, qint64 bytes, double waitMs)
{
    QFile out(file);
    if (out.open(QIODevice::Append))
        out.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                      .arg(side, operation, protocol)
                      .arg(seconds, 0, 'f', 6)
                      .arg(bytes)
                      .arg(waitMs, 0, 'f', 3)
                      .toUtf8());
}

// What both sides do before they move the file: the server's copy of the last upload and the
// local copy of the last download are gone, so that no question is asked.
// Where the moved file arrives.
QString Arrived(const QHash<QString, QString>& env, bool download)
{
    if (download)
        return LocalFolder() + QStringLiteral("/down/") + kDownName;
    return RemoteFolder(env) + QLatin1Char('/') + kUpName;
}

void ClearTargets(const QHash<QString, QString>& env)
{
    QFile::remove(Arrived(env, true));
    QFile::remove(Arrived(env, false));
}

// ---- The engine alone

int Engine(const QString& operation, const QString& protocol, qint64 bytes, const QString& figures, int argc,
           char** argv)
{
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> env = kServers.Env(FixtureFor(protocol));
    bench::TrustFixtureCA(env);
    ClearTargets(env);

    FTP_InterfaceHandler handler;
    bool listed = false;
    bool done = false;
    bool ok = false;
    handler.DirectoryListComplete = [&] { listed = true; };
    handler.DownloadProcessComplete = [&](bool success) {
        done = true;
        ok = success;
    };
    handler.UploadProcessComplete = handler.DownloadProcessComplete;
    handler.DownloadProcessCancelled = [&] { done = true; };
    handler.UploadProcessCancelled = handler.DownloadProcessCancelled;
    handler.SocketError = [&](qint64) { done = true; };
    handler.ServiceLoginError = [&](const QString&, const QString&, const QString&) { done = true; };
    FTP_CommandSocket socket(&handler, Account(env, protocol == QLatin1String("ftpes")), -1);
    socket.Connect();
    if (!RunUntil([&] { return listed || done; }) || done)
        return 1;

    // What earlier runs wrote is on disk before this one is timed.
    ::sync();
    TimerWatch watch;
    QElapsedTimer timer;
    timer.start();
    watch.Start();
    if (operation == QLatin1String("download")) {
        auto item = std::make_shared<FTP_DirectoryItem>();
        item->Name = kDownName;
        item->Size = quint64(bytes);
        socket.Download(item, QFileInfo(LocalFolder() + QStringLiteral("/down")), QString(), QString(), QString());
    } else {
        // As the window's upload command asks: the folder is listed again at the end.
        socket.Upload(QFileInfo(LocalFolder() + QLatin1Char('/') + kUpName), QString(), true, QString());
    }
    if (!RunUntil([&] { return done; }) || !ok)
        return 1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double waitMs = watch.Stop();
    const QString arrived = Arrived(env, operation == QLatin1String("download"));
    Report(figures, QStringLiteral("engine"), operation, protocol, seconds, bytes, waitMs);
    return QFileInfo(arrived).size() == bytes ? 0 : 1;
}

// ---- The window

int Window(const QString& operation, const QString& protocol, qint64 bytes, const QString& figures, int argc,
           char** argv)
{
    MainApplication app(argc, argv);
    const QHash<QString, QString> env = kServers.Env(FixtureFor(protocol));
    const bool tls = protocol == QLatin1String("ftpes");
    ClearTargets(env);

    Dlg_Main* window = bench::StartConnectedWindow(app, env, Account(env, tls), RunUntil);
    auto idle = [window] { return window->Status_Idle && window->Status_CurrentProcess == -1; };
    if (!window || !RunUntil([&] { return window->LB_Files->model()->rowCount() > 0; }))
        return 1;
    const bool download = operation == QLatin1String("download");
    if (!download) {
        window->Local_Directory_Change(LocalFolder(), window->LB_Files_Local, window->NavBar_Local,
                                       window->NavigationHistory_Local.get());
        if (!RunUntil([&] { return !window->Local_ListingInProgress(); }))
            return 1;
    }

    // The file's row selected, as a user clicks it.
    QTreeView* list = download ? static_cast<QTreeView*>(window->LB_Files) : window->LB_Files_Local;
    int row = -1;
    if (download) {
        for (int i = 0; i < window->LB_Files->model()->rowCount(); ++i) {
            if (window->File_ItemAt(i)->Name == kDownName)
                row = i;
        }
    } else {
        row = window->LB_Files_Local_Model->RowOf(LocalFolder() + QLatin1Char('/') + kUpName);
    }
    if (row < 0)
        return 1;
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setFocus();
    window->Interface_SetFocusedControl(list);

    ::sync();
    TimerWatch watch;
    QElapsedTimer timer;
    timer.start();
    watch.Start();
    if (download) {
        window->File_Download(LocalFolder() + QStringLiteral("/down"), false, false);
    } else {
        window->MenuBar->Refresh();
        QAction* upload = window->MenuBar->Item(QStringLiteral("TransferUploadMenu"));
        if (!upload || !upload->isEnabled())
            return 1;
        upload->trigger();
    }
    if (!RunUntil([&] { return !idle(); }) || !RunUntil(idle))
        return 1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double waitMs = watch.Stop();
    const QString arrived = Arrived(env, download);
    Report(figures, QStringLiteral("window"), operation, protocol, seconds, bytes, waitMs);
    // Quits as a user does: disconnects, and the windows close before the application goes.
    window->Server_Disconnect(false);
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QFileInfo(arrived).size() == bytes ? 0 : 1;
}

// ---- Set-up and the comparison

bool Prepare(qint64 bytes)
{
    QDir().mkpath(LocalFolder() + QStringLiteral("/down"));
    if (!MakeFile(LocalFolder() + QLatin1Char('/') + kUpName, bytes, 2))
        return false;
    for (const QString& protocol : {QStringLiteral("ftp"), QStringLiteral("ftpes")}) {
        const QString fixture = FixtureFor(protocol);
        if (!kServers.Run(QStringLiteral("start"), fixture))
            return false;
        const QHash<QString, QString> env = kServers.Env(fixture);
        const QString folder = RemoteFolder(env);
        QDir().mkpath(folder);
        if (!MakeFile(folder + QLatin1Char('/') + kDownName, bytes, 1)
            || !GiveToServer(folder, env.value(QStringLiteral("LOCAL_ROOT"))))
            return false;
    }
    return true;
}

void Stop()
{
    for (const QString& protocol : {QStringLiteral("ftp"), QStringLiteral("ftpes")})
        kServers.Run(QStringLiteral("stop"), FixtureFor(protocol));
}

QStringList ChildEnvironment()
{
    // Both sides get the same fresh home, settings and data folders, and no display.
    const QString home = kHome + QStringLiteral("/client-home");
    QDir().mkpath(home + QStringLiteral("/config"));
    QDir().mkpath(home + QStringLiteral("/data"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return {QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
            QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data"),
            QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/runtime"),
            QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}

struct Figures
{
    QList<double> Seconds;
    QList<double> WaitMs;
};

QHash<QString, Figures> ReadFigures(const QString& file)
{
    QHash<QString, Figures> sides;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return sides;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 6)
            continue;
        Figures& side = sides[QString::fromLatin1(f[0] + ' ' + f[1] + ' ' + f[2])];
        side.Seconds << f[3].toDouble();
        side.WaitMs << f[5].toDouble();
    }
    return sides;
}

int Compare(const QString& protocol, const QString& operation, int mib, int pairs)
{
    const QString figures = kHome + QStringLiteral("/figures.txt");
    QFile::remove(figures);
    const QString self = QCoreApplication::applicationFilePath();
    auto side = [&](const char* name) {
        return bench::Side {QString::fromLatin1(name + 2),
                            {self, QString::fromLatin1(name), operation, protocol, QString::number(mib), figures}};
    };
    const bench::Side window = side("--window");
    const bench::Side engine = side("--engine");
    bench::PairOptions options;
    options.Env = ChildEnvironment();
    options.Alternate = true;
    // One untimed run of each side warms the caches; its figures are dropped.
    const bool warm = bench::RunChild(window.Command, options.Env).Ok() && bench::RunChild(engine.Command, options.Env).Ok();
    QFile::remove(figures);
    bench::Comparison whole;
    if (warm)
        whole = bench::RunPairs(protocol.toUpper() + QLatin1Char(' ') + operation, window, engine, pairs, options);

    std::printf("%s %s of %d MiB:\n", qPrintable(protocol.toUpper()), qPrintable(operation), mib);
    const QHash<QString, Figures> sides = ReadFigures(figures);
    const Figures w = sides.value(QStringLiteral("window ") + operation + QLatin1Char(' ') + protocol);
    const Figures e = sides.value(QStringLiteral("engine ") + operation + QLatin1Char(' ') + protocol);
    if (!warm || w.Seconds.isEmpty() || e.Seconds.isEmpty()) {
        std::printf("  [NOT MEASURED: a run failed]\n");
        std::fflush(stdout);
        return 1;
    }
    QList<double> shares;
    for (qsizetype i = 0; i < w.Seconds.size() && i < e.Seconds.size(); ++i)
        shares << e.Seconds[i] / w.Seconds[i];
    std::sort(shares.begin(), shares.end());
    const double mb = double(mib) * 1048576.0 / 1e6;
    std::printf("  throughput, medians: window %.0f MB/s, engine %.0f MB/s; window/engine median %.3f, range %.3f-%.3f"
                " (target at least 0.9)\n",
                mb / bench::SpreadOf(w.Seconds).Median, mb / bench::SpreadOf(e.Seconds).Median, bench::SpreadOf(shares).Median, shares.first(),
                shares.last());
    const bench::Spread waitW = bench::SpreadOf(w.WaitMs);
    const bench::Spread waitE = bench::SpreadOf(e.WaitMs);
    std::printf("  longest wait of a 10 ms timer, median (range): window %.1f ms (%.1f-%.1f), engine %.1f ms (%.1f-%.1f)"
                " (target at most 50 ms)\n",
                waitW.Median, waitW.Min, waitW.Max, waitE.Median, waitE.Min, waitE.Max);
    auto perRun = [](const QList<double>& waits) {
        QString text;
        for (double ms : waits)
            text += QStringLiteral(" %1").arg(ms, 0, 'f', 1);
        return text;
    };
    std::printf("  longest wait of the timer in each run, in run order (ms): window%s; engine%s\n",
                qPrintable(perRun(w.WaitMs)), qPrintable(perRun(e.WaitMs)));
    std::printf("%s", qPrintable(whole.Report()));
    std::fflush(stdout);
    return whole.Failures == 0 && !whole.A.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A side's run: --window|--engine <download|upload> <protocol> <MiB> <figures file>
    if (argc == 6 && (qstrcmp(argv[1], "--window") == 0 || qstrcmp(argv[1], "--engine") == 0)) {
        const QString operation = QString::fromLocal8Bit(argv[2]);
        const QString protocol = QString::fromLocal8Bit(argv[3]);
        const qint64 bytes = qint64(atoi(argv[4])) * 1024 * 1024;
        const QString figures = QString::fromLocal8Bit(argv[5]);
        return qstrcmp(argv[1], "--window") == 0 ? Window(operation, protocol, bytes, figures, argc, argv)
                                                  : Engine(operation, protocol, bytes, figures, argc, argv);
    }

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--prepare"))
        return Prepare(qint64(args.size() > 2 ? args[2].toInt() : 1024) * 1024 * 1024) ? 0 : 1;
    if (args.value(1) == QLatin1String("--stop")) {
        Stop();
        return 0;
    }
    const int mib = args.size() > 1 ? args[1].toInt() : 1024;
    // The waits of the timer and the TLS figures can be bimodal: 9 pairs by default.
    const int pairs = std::max(3, args.size() > 2 ? args[2].toInt() : 9);
    QStringList protocols = args.mid(3);
    if (protocols.isEmpty())
        protocols = {QStringLiteral("ftp"), QStringLiteral("ftpes")};
    if (!Prepare(qint64(mib) * 1024 * 1024)) {
        std::fprintf(stderr, "could not prepare the servers and files\n");
        Stop();
        return 1;
    }
    int status = 0;
    for (const QString& protocol : protocols) {
        for (const QString& operation : {QStringLiteral("download"), QStringLiteral("upload")})
            status |= Compare(protocol, operation, mib, pairs);
    }
    Stop();
    return status;
}
