// Small files uploaded over FTPES against the loopback vsftpd fixture, this engine beside another
// build of the engine (an earlier commit built from the same benchmark source, see --previous)
// and beside lftp: what the end of each upload's data connection costs. Every upload of a small
// file ends its data connection, so a wait at that end (a retransmission the server needs before
// its "226", a close the client waits for) shows in every file's time.
//
// Compared, over TLS 1.3 and TLS 1.2:
//   2,000 files of 1-16 KiB handed one by one (each its own batch, as bench_handed_uploads), and
//   as one folder (folders of 100 files, as bench_ftp_transfer's put-tree):
//     this engine vs the previous one: wall time within 5% (0.95-1.05), CPU shown;
//   the folder, this engine vs lftp's mirror -R over TLS 1.2 (the yardstick of
//     bench_ftp_transfer): at most 1.2 times its time; lftp's own TLS 1.3 mirror is shown too.
// Every measurement is a whole fresh process on each side, timed from its start until it is
// reaped, its login included; the two sides run in turn, pair after pair, the order swapped
// every other pair, both into the same emptied folder of the server; each pair gives one ratio,
// and the median ratio is given with its range. The engines also report how long each upload
// took (one by one: from the upload's start to its batch's end; in a folder: from one file's end
// to the next one's): the count of uploads over 150 ms tells the waits at an upload's end (a
// lost FIN waits some 200 ms for its retransmission) from the machine's noise. The load of the
// machine (its 1-minute average) is shown before and after each comparison.
//
// usage: bench_upload_ends [--pairs N] [--files F] [--previous PATH] [--only TEXT]
//   --previous PATH   this benchmark built against the engine to compare with (its "client"
//                     mode runs the other side); without it only the lftp comparisons run
// (root: it starts its own server with the test-server script and stops it at the end; all files
// are on tmpfs where there is one and are removed at the end; the output of every run and the
// upload times go to bench-upload-ends-logs/ of the build folder)
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "BenchLogin.h"
#include "BenchProcess.h"
#include "BenchServers.h"

using namespace quobra;
using namespace quobra::bench;

namespace {

constexpr double kSlowMs = 150;

// ---- The engine's side: log in, upload, and append how long each upload took (ms, a line each,
// after a "# run" line) to the times file; 0 when everything went up.

// client <env file> <security> one-by-one|folder <local folder> <remote folder> <times file>
int RunClient(const QStringList& args)
{
    if (args.size() != 6) {
        std::fprintf(stderr, "client: six arguments expected\n");
        return 2;
    }
    const QHash<QString, QString> env = BenchServers::ReadEnvFile(args[0]);
    TrustFixtureCA(env);
    UploadSession session(FixtureAccount(env, 1, args[1].toLongLong()));
    if (!session.LogIn())
        return 1;

    QList<double> times;
    times.reserve(4096);
    QElapsedTimer clock;
    if (args[2] == u"one-by-one") {
        const QFileInfoList files = QDir(args[3]).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            clock.start();
            const bool ok = session.Upload(file, args[4]);
            times << clock.nsecsElapsed() / 1e6;
            if (!ok) {
                std::fprintf(stderr, "%s was not uploaded\n", qPrintable(file.fileName()));
                return 1;
            }
        }
    } else {
        session.Handler.FileUploadComplete = [&](const QFileInfo& file, const QString&, bool, const QString&,
                                                 const DesktopWindow&) {
            // The files' ends only: a folder's time goes into its first file's.
            if (!file.fileName().endsWith(QLatin1String(".bin")))
                return;
            times << clock.nsecsElapsed() / 1e6;
            clock.start();
        };
        clock.start();
        if (!session.Upload(QFileInfo(args[3]), args[4]))
            return 1;
    }
    QFile out(args[5]);
    if (!out.open(QIODevice::Append | QIODevice::Text))
        return 1;
    QByteArray text = "# run\n";
    for (const double ms : std::as_const(times))
        text += QByteArray::number(ms, 'f', 3) + '\n';
    out.write(text);
    return 0;
}

// ---- Set-up

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0)
                                          : QStringLiteral("?");
}

// The upload times of a times file, the first run (the warm-up) left out.
QList<double> CountedTimes(const QString& path)
{
    QFile file(path);
    QList<double> times;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return times;
    int runs = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('#'))
            ++runs;
        else if (runs > 1 && !line.isEmpty())
            times << line.toDouble();
    }
    return times;
}

QString TimesText(const QList<double>& times)
{
    if (times.isEmpty())
        return QStringLiteral("none recorded");
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype slow = std::count_if(sorted.cbegin(), sorted.cend(), [](double ms) { return ms > kSlowMs; });
    return QStringLiteral("%1 of %2 over %3 ms; median %4 ms, 99th percentile %5 ms, longest %6 ms")
        .arg(slow)
        .arg(sorted.size())
        .arg(kSlowMs, 0, 'f', 0)
        .arg(sorted[sorted.size() / 2], 0, 'f', 1)
        .arg(sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], 0, 'f', 1)
        .arg(sorted.last(), 0, 'f', 1);
}

struct Trial
{
    QString Title;
    Side A;
    Side B;
    QString TimesA; // the sides' upload times files (empty: none)
    QString TimesB;
    QString Target; // the server's folder both sides upload into
    double Low = 0; // the wall ratio's target range (0: none; Low 0 and High above 0: at most)
    double High = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"client")
        return RunClient(args.mid(1));

    int pairs = 9;
    int files = 2000;
    QString previous;
    QString only;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--pairs")
            pairs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--files")
            files = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--previous")
            previous = QFileInfo(args[i + 1]).absoluteFilePath();
        else if (args[i] == u"--only")
            only = args[i + 1];
    }
    if (pairs < 9)
        std::printf("(fewer than 9 pairs: the figures are only indicative)\n");
    if (!previous.isEmpty() && !QFileInfo(previous).isExecutable()) {
        std::fprintf(stderr, "%s is no program\n", qPrintable(previous));
        return 1;
    }

    const OwnFixture server(QStringLiteral("quobra-bench-upload-ends"), QStringLiteral("vsftpd_ftpes"));
    if (!server.Start())
        return 1;
    const QHash<QString, QString> env = server.Env();
    const QString root = env.value(QStringLiteral("LOCAL_ROOT"));

    QTemporaryDir local(ScratchFolder(QStringLiteral("quobra-bench-upload-ends-XXXXXX")));
    const QString flat = local.filePath(QStringLiteral("handed"));
    const QString tree = local.filePath(QStringLiteral("tree"));
    if (!MakeSmallFiles(flat, files, false) || !MakeSmallFiles(tree, files, true)) {
        std::fprintf(stderr, "could not write the test files\n");
        return 1;
    }
    const QString logs = QStringLiteral(QUOBRA_BINARY_DIR "/bench-upload-ends-logs");
    QDir().mkpath(logs);

    const QString envFile = server.EnvFile();
    const QString self = app.applicationFilePath();
    const QString oneTarget = root + QStringLiteral("/one-by-one");
    const QString treeTarget = root + QStringLiteral("/up-tree");
    auto engine = [&](const QString& program, const QString& security, bool oneByOne, const QString& times) {
        return QStringList {program, QStringLiteral("client"), envFile, security,
                            oneByOne ? QStringLiteral("one-by-one") : QStringLiteral("folder"), oneByOne ? flat : tree,
                            oneByOne ? oneTarget : treeTarget, times};
    };
    auto timesFile = [&](const QString& title, const QString& side) -> QString {
        return logs + QLatin1Char('/') + QString(title).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"))
             + QLatin1Char('-') + side + QStringLiteral(".times");
    };

    QList<Trial> trials;
    for (const auto& [version, security] : {std::pair {QStringLiteral("1.3"), QStringLiteral("6")},
                                            std::pair {QStringLiteral("1.2"), QStringLiteral("5")}}) {
        if (!previous.isEmpty()) {
            for (const bool oneByOne : {true, false}) {
                Trial t;
                t.Title = QStringLiteral("FTPES %1 small files %2, TLS %3, this engine vs the previous one")
                              .arg(files)
                              .arg(oneByOne ? QStringLiteral("one by one") : QStringLiteral("as a folder"), version);
                t.TimesA = timesFile(t.Title, QStringLiteral("this"));
                t.TimesB = timesFile(t.Title, QStringLiteral("previous"));
                t.A = {QStringLiteral("this engine"), engine(self, security, oneByOne, t.TimesA)};
                t.B = {QStringLiteral("previous engine"), engine(previous, security, oneByOne, t.TimesB)};
                t.Target = oneByOne ? oneTarget : treeTarget;
                t.Low = 0.95;
                t.High = 1.05;
                trials << t;
            }
        }
        const QString mirror = QStringLiteral("mirror -R --no-perms '%1' '%2/tree'").arg(tree, treeTarget);
        Trial t;
        t.Title = QStringLiteral("FTPES %1 small files as a folder, this engine TLS %2 vs lftp mirror -R TLS 1.2").arg(files).arg(version);
        t.TimesA = timesFile(t.Title, QStringLiteral("this"));
        t.A = {QStringLiteral("this engine TLS ") + version, engine(self, security, false, t.TimesA)};
        t.B = {QStringLiteral("lftp TLS 1.2"), LftpCommand(env, QStringLiteral("TLS1.2"), mirror)};
        t.Target = treeTarget;
        t.High = 1.2;
        trials << t;
        if (version == u"1.3") {
            Trial l;
            l.Title = QStringLiteral("FTPES %1 small files as a folder, this engine TLS 1.3 vs lftp mirror -R TLS 1.3 (shown only)").arg(files);
            l.TimesA = timesFile(l.Title, QStringLiteral("this"));
            l.A = {QStringLiteral("this engine TLS 1.3"), engine(self, security, false, l.TimesA)};
            l.B = {QStringLiteral("lftp TLS 1.3"), LftpCommand(env, QStringLiteral("TLS1.3"), mirror)};
            l.Target = treeTarget;
            trials << l;
        }
    }

    std::printf("Output of the runs and the upload times: %s\n\n", qPrintable(logs));
    std::fflush(stdout);
    for (const Trial& t : std::as_const(trials)) {
        if (!only.isEmpty() && !t.Title.contains(only, Qt::CaseInsensitive))
            continue;
        for (const QString& times : {t.TimesA, t.TimesB}) {
            if (!times.isEmpty())
                QFile::remove(times);
        }
        PairOptions options;
        options.LogFile = logs + QLatin1Char('/') + QFileInfo(t.TimesA).completeBaseName() + QStringLiteral(".log");
        QFile::remove(options.LogFile);
        options.WarmUp = true;
        options.Alternate = true;
        const QString target = t.Target;
        options.Prepare = [&, target] { return FreshFolder(target, root); };
        options.Check = [&, target] { return CountFiles(target) == files; };
        const QString loadBefore = LoadAverage();
        const Comparison result = RunPairs(t.Title, t.A, t.B, pairs, options);
        std::printf("%s\n%s", qPrintable(t.Title), qPrintable(result.Report()));
        if (!result.A.isEmpty() && t.High > 0) {
            const double wall = result.WallRatio().Median;
            const bool met = wall <= t.High && wall >= t.Low;
            if (t.Low > 0)
                std::printf("  wall %.3f times the other's (target %.2f-%.2f)%s\n", wall, t.Low, t.High, met ? "" : "   [MISSED]");
            else
                std::printf("  wall %.3f times the other's (target <= %.2f)%s\n", wall, t.High, met ? "" : "   [MISSED]");
        }
        if (!t.TimesA.isEmpty())
            std::printf("  upload times, %s: %s\n", qPrintable(t.A.Name), qPrintable(TimesText(CountedTimes(t.TimesA))));
        if (!t.TimesB.isEmpty())
            std::printf("  upload times, %s: %s\n", qPrintable(t.B.Name), qPrintable(TimesText(CountedTimes(t.TimesB))));
        std::printf("  load (1-minute average) before %s, after %s\n\n", qPrintable(loadBefore), qPrintable(LoadAverage()));
        std::fflush(stdout);
    }
    return 0;
}
