// Small files handed one at a time over FTPES, as a user drops or uploads files one after another:
// every file is an upload batch of its own, on one logged-in session, against the loopback vsftpd
// fixture. What each file costs beyond its own transfer shows here: the batch's start and end and
// the control connection's replies, which a bulk upload of a folder spreads thinly.
//
// Reported:
// - CPU (user + system) of whole fresh processes with the C library's heap trimming as usual and
//   held off (MALLOC_TRIM_THRESHOLD_ raised), pair after pair, the order swapped every other pair:
//   the median of the pair ratios, with the goal that trimming costs at most 5%. A heap that grows
//   and shrinks with every reply pays for it in system calls and page faults;
// - the heap's growth and shrink calls (brk) per file, counted by strace in one more run of each
//   (when strace is installed; the benchmark itself needs nothing beyond the build): goal well
//   under 0.1 a file.
//
// usage: bench_handed_uploads [--pairs N] [--files F]
// (root: it starts its own server with the test-server script and stops it at the end; all files
// are on tmpfs where there is one and are removed at the end; the output of every run goes to
// bench-handed-logs/ of the build folder)
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "BenchProcess.h"
#include "BenchLogin.h"
#include "BenchServers.h"

using namespace quobra;
using namespace quobra::bench;

namespace {

// Far above any single allocation of a session: the heap's top is never given back.
const QString kTrimHeldOff = QStringLiteral("MALLOC_TRIM_THRESHOLD_=268435456");

// ---- The engine's side: log in, then hand every file of the folder, one batch each; 0 when
// every batch ended well.

// client <env file> <local folder> <remote folder>
int RunClient(const QStringList& args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "client: three arguments expected\n");
        return 2;
    }
    const QHash<QString, QString> env = BenchServers::ReadEnvFile(args[0]);
    TrustFixtureCA(env);
    UploadSession session(FixtureAccount(env, 1, 99));
    if (!session.LogIn())
        return 1;
    const QFileInfoList files = QDir(args[1]).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!session.Upload(file, args[2])) {
            std::fprintf(stderr, "%s was not uploaded\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}

// ---- Set-up

// The heap's growth and shrink calls of one run under strace; -1 when they could not be counted.
qint64 CountBrk(const QStringList& command, const QString& logFile)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return -1;
    QTemporaryDir scratch;
    const QString summary = scratch.filePath(QStringLiteral("summary"));
    QStringList args = {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-e"), QStringLiteral("trace=brk"),
                        QStringLiteral("-o"), summary};
    QProcess p;
    p.setStandardOutputFile(logFile, QIODevice::Append);
    p.setStandardErrorFile(logFile, QIODevice::Append);
    p.start(strace, args + command);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    QFile file(summary);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // "% time  seconds  usecs/call  calls  [errors]  syscall": the calls of the brk row.
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.size() >= 5 && fields.last() == u"brk")
            return fields.at(3).toLongLong();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"client")
        return RunClient(args.mid(1));

    int pairs = 9;
    int files = 2000;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--pairs")
            pairs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--files")
            files = std::max(1, args[i + 1].toInt());
    }
    if (pairs < 9)
        std::printf("(fewer than 9 pairs: the figures are only indicative)\n");

    const OwnFixture server(QStringLiteral("quobra-bench-handed"), QStringLiteral("vsftpd_ftpes"));
    if (!server.Start())
        return 1;
    const QHash<QString, QString> env = server.Env();
    const QString root = env.value(QStringLiteral("LOCAL_ROOT"));

    QTemporaryDir local(ScratchFolder(QStringLiteral("quobra-bench-handed-XXXXXX")));
    const QString handed = local.filePath(QStringLiteral("handed"));
    if (!MakeSmallFiles(handed, files, false)) {
        std::fprintf(stderr, "could not write the test files\n");
        return 1;
    }
    const QString target = root + QStringLiteral("/handed-up");
    const QStringList client = {app.applicationFilePath(), QStringLiteral("client"), server.EnvFile(), handed, target};
    // Both sides start through env, so that neither pays for one more program start.
    const Side usual {QStringLiteral("trimming as usual"),
                      QStringList {QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("MALLOC_TRIM_THRESHOLD_")} + client};
    const Side heldOff {QStringLiteral("trimming held off"), QStringList {QStringLiteral("env"), kTrimHeldOff} + client};

    const QString logs = QStringLiteral(QUOBRA_BINARY_DIR "/bench-handed-logs");
    QDir().mkpath(logs);
    PairOptions options;
    options.LogFile = logs + QStringLiteral("/runs.log");
    QFile::remove(options.LogFile);
    options.WarmUp = true;
    options.Alternate = true;
    options.Prepare = [&] { return FreshFolder(target, root); };
    options.Check = [&] { return CountFiles(target) == files; };
    std::printf("FTPES %d small files handed one by one (output of the runs: %s)\n", files, qPrintable(options.LogFile));
    std::fflush(stdout);

    const Comparison result = RunPairs(QStringLiteral("handed one by one"), usual, heldOff, pairs, options);
    std::printf("%s", qPrintable(result.Report()));
    if (!result.A.isEmpty()) {
        const double cpu = result.CpuRatio().Median;
        std::printf("  cpu %.3f times that with trimming held off (goal <= 1.05)%s\n", cpu, cpu <= 1.05 ? "" : "   [MISSED]");
    }
    for (const Side* side : {&usual, &heldOff}) {
        if (!options.Prepare())
            return 1;
        const qint64 calls = CountBrk(side->Command, options.LogFile);
        if (calls < 0 || !options.Check()) {
            std::printf("  brk calls, %s: not counted (strace missing, or the run failed)\n", qPrintable(side->Name));
            continue;
        }
        const double perFile = double(calls) / files;
        std::printf("  brk calls, %s: %lld, %.3f a file (goal < 0.1)%s\n", qPrintable(side->Name), calls, perFile,
                    perFile < 0.1 ? "" : "   [MISSED]");
    }
    return 0;
}
