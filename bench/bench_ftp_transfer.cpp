// Transfers through the engine against loopback servers, compared with curl and lftp, like with
// like: every measurement is a fresh process on both sides (this program runs the engine's side
// as "bench_ftp_transfer client ..."), timed whole, its login included as curl's and lftp's
// are; the two sides run in turn, pair after pair (the order swapped every other pair), and
// each pair gives one ratio. Reported per comparison: the median ratio of wall time and of CPU
// time (user + system) with their ranges, and each side's median time, own peak resident
// memory and page faults (from the operating system's account of the finished child). Some
// figures are bimodal (a TLS download is now and then far cheaper than usual), so 9 pairs are
// the default.
//
// Comparisons and targets:
//   FTP   download 1 GiB   engine vs curl: throughput at least 0.9 of curl's
//   FTP   download 1 GiB   engine vs the loopback-to-tmpfs ceiling (shown: the engine's throughput
//                          as a fraction of the most this machine carries, see RunCeiling)
//   FTP   upload 1 GiB     engine vs curl (shown)
//   FTPES download 1 GiB   engine vs curl: CPU at most 1.0 times curl's, no pair above 1.5;
//                          page faults under 10,000 per GiB
//   FTPES upload 1 GiB     engine vs curl: CPU at most 1.3 times curl's
//   FTPES 2,000 small files of 1-16 KiB down and up, engine over TLS 1.2 and over TLS 1.3 vs
//         lftp's mirror over TLS 1.2: at most 1.2 times its time; lftp's own TLS 1.3 mirror is
//         shown apart, as no yardstick (it is far slower than its TLS 1.2 one here)
//         The floor is shown beside them: a bare client on OpenSSL alone (bench_bare_ftpes), the
//         same commands per file and the least TLS work, vs the same lftp mirror
//   FTPES the same small files down and up, engine vs that bare client, over TLS 1.2 and 1.3:
//         CPU at most 2 times its CPU (and the time at most 1.2 times its time, shown)
//   FTPES 200 small files up, engine TLS 1.3 vs engine TLS 1.2, on vsftpd and on a server that
//         sends no session tickets: at most 1.5 times
//
// usage: bench_ftp_transfer [--pairs N] [--mib M] [--files F] [--only TEXT]
// (root: it starts its own servers with the test-server script and stops them at the end; the
// servers' files and the local ones are on the same file system, tmpfs (/dev/shm) where there
// is one, so that no disk noise hides the client, and are removed at the end, also after a
// failure; the output of every run goes to bench-transfer-logs/ of the build folder)
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BenchLogin.h"
#include "BenchServers.h"
#include "BenchProcess.h"

using namespace quobra;
using namespace quobra::bench;

namespace {

// ---- The engine's side: one transfer in this process, then exit (0: it arrived whole).

// client <env file> <protocol> <security> get|get-tree <remote name> <local folder>
// client <env file> <protocol> <security> put|put-tree <local path> <remote folder>
int RunClient(const QStringList& args)
{
    if (args.size() != 6) {
        std::fprintf(stderr, "client: six arguments expected\n");
        return 2;
    }
    const QHash<QString, QString> env = BenchServers::ReadEnvFile(args[0]);
    const qint64 protocol = args[1].toLongLong();
    const qint64 security = args[2].toLongLong();
    const QString op = args[3];
    if (protocol != 0)
        TrustFixtureCA(env);
    QEventLoop loop;
    FTP_InterfaceHandler handler;
    auto end = [&loop](bool ok) { loop.exit(ok ? 0 : 1); };
    handler.DownloadProcessComplete = end;
    handler.UploadProcessComplete = end;
    handler.DownloadProcessCancelled = [end] { end(false); };
    handler.UploadProcessCancelled = [end] { end(false); };
    handler.CommandError = [end](qint64 code, const QString& text) {
        std::fprintf(stderr, "command error %lld %s\n", code, qPrintable(text));
        end(false);
    };
    handler.FileUploadOverwrite = [](const QFileInfo&) { return qint64(1); };
    handler.FileDownloadOverwrite = [](const QFileInfo&) { return qint64(1); };

    const QString root = env.value(QStringLiteral("LOCAL_ROOT"));
    FTP_CommandSocket socket(&handler, FixtureAccount(env, protocol, security), -1);
    // A session as the window has it: logged in and listed in the fixture's root; then the
    // transfer.
    if (!LogIn(socket, handler))
        return 1;
    handler.SocketError = [end](qint64 code) {
        std::fprintf(stderr, "socket error %lld\n", code);
        end(false);
    };
    if (op == u"get" || op == u"get-tree") {
        auto item = std::make_shared<FTP_DirectoryItem>();
        item->Name = args[4];
        item->Folder = op == u"get-tree";
        socket.Download(item, QFileInfo(args[5]), root, QString(), QString());
    } else if (op == u"put" || op == u"put-tree") {
        socket.Upload(QFileInfo(args[4]), args[5], false, QString());
    } else {
        std::fprintf(stderr, "client: unknown operation\n");
        return 2;
    }
    return loop.exec();
}

// ---- The machine's ceiling for a download into tmpfs over loopback

// ceiling <source file> <target file>: a thread sends the file over a loopback TCP connection
// with sendfile, as vsftpd does, and this thread writes what arrives to the target in 1 MiB reads,
// nothing else: no protocol, no checks. Its time is the least a download of that file can take
// here (both ends in one process: its CPU time is no yardstick, its wall time is).
int RunCeiling(const QString& source, const QString& target)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0)
        return 1;
    std::thread sender([&] {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        off_t offset = 0;
        while (connection >= 0 && offset < info.st_size && ::sendfile(connection, in, &offset, info.st_size - offset) > 0) {
        }
        if (connection >= 0)
            ::close(connection);
    });
    const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    qint64 total = 0;
    if (connection >= 0 && out >= 0 && ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(connection, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            if (::write(out, buffer.data(), size_t(n)) != n)
                break;
            total += n;
        }
    }
    if (connection >= 0)
        ::close(connection);
    sender.join();
    ::close(in);
    ::close(listener);
    return out >= 0 && ::close(out) == 0 && total == qint64(info.st_size) ? 0 : 1;
}

// ---- Comparisons

enum class Goal { None, ThroughputAtLeast, CpuAtMost, TimeAtMost, Throughput };

struct Trial
{
    QString Title;
    Side A; // the engine
    Side B; // the yardstick
    std::function<bool()> Prepare;      // before each run, not timed
    std::function<bool()> Arrived;      // after each run: everything arrived whole
    Goal Aim = Goal::None;
    double Target = 0;
    double PairLimit = 0;               // no single pair's ratio above it (0: none)
    qint64 Bytes = 0;                   // what one run moves, for the page faults per GiB
};

void Compare(const Trial& c, int pairs, const QString& logFolder)
{
    PairOptions options;
    options.LogFile = logFolder + QLatin1Char('/') + QString(c.Title).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")) + QStringLiteral(".log");
    QFile::remove(options.LogFile);
    // Caches and the servers warm up; the order swaps so neither side always follows the other.
    options.WarmUp = true;
    options.Alternate = true;
    options.Sync = true;
    options.Prepare = c.Prepare;
    options.Check = c.Arrived;
    const Comparison result = RunPairs(c.Title, c.A, c.B, pairs, options);

    std::printf("%s: %s vs %s\n%s", qPrintable(c.Title), qPrintable(c.A.Name), qPrintable(c.B.Name),
                qPrintable(result.Report()));
    const double wall = result.WallRatio().Median;
    const double cpu = result.CpuRatio().Median;
    switch (result.A.isEmpty() ? Goal::None : c.Aim) {
    case Goal::ThroughputAtLeast:
        std::printf("  throughput %.2f of the yardstick's (target >= %.2f)%s\n", 1 / wall, c.Target,
                    1 / wall >= c.Target ? "" : "   [MISSED]");
        break;
    case Goal::CpuAtMost: {
        const double worst = result.CpuRatio().Max;
        const bool pairsOk = c.PairLimit <= 0 || worst <= c.PairLimit;
        std::printf("  cpu %.2f times the yardstick's (target <= %.2f", cpu, c.Target);
        if (c.PairLimit > 0)
            std::printf(", no pair above %.2f: largest %.2f", c.PairLimit, worst);
        std::printf(")%s\n", cpu <= c.Target && pairsOk ? "" : "   [MISSED]");
        break;
    }
    case Goal::TimeAtMost:
        std::printf("  time %.2f times the yardstick's (target <= %.2f)%s\n", wall, c.Target,
                    wall <= c.Target ? "" : "   [MISSED]");
        break;
    case Goal::Throughput:
        std::printf("  throughput %.2f of the yardstick's (shown: what is left above the engine)\n", 1 / wall);
        break;
    case Goal::None:
        break;
    }
    if (c.Bytes > 0 && !result.A.isEmpty()) {
        const double gib = double(c.Bytes) / double(1LL << 30);
        auto perGiB = [gib](const QList<ChildRun>& runs) {
            QList<double> faults;
            for (const ChildRun& run : runs)
                faults << double(run.PageFaults) / gib;
            return SpreadOf(faults);
        };
        const Spread a = perGiB(result.A);
        const Spread b = perGiB(result.B);
        std::printf("  page faults per GiB: %s %.0f (%.0f-%.0f), %s %.0f (%.0f-%.0f) (target for %s < 10000)%s\n",
                    qPrintable(c.A.Name), a.Median, a.Min, a.Max, qPrintable(c.B.Name), b.Median, b.Min, b.Max,
                    qPrintable(c.A.Name), a.Max < 10000 ? "" : "   [MISSED]");
    }
    std::printf("\n");
    std::fflush(stdout);
}

QString FtpUrl(const QHash<QString, QString>& env, const QString& path)
{
    // "%2F" makes the path absolute on the server.
    return QStringLiteral("ftp://") + env.value(QStringLiteral("HOST")) + QLatin1Char(':') + env.value(QStringLiteral("PORT"))
         + QStringLiteral("/%2F") + path.mid(1);
}

QStringList Curl(const QHash<QString, QString>& env, bool tls, const QStringList& transfer)
{
    QStringList args = {QStringLiteral("curl"), QStringLiteral("-q"), QStringLiteral("-sS"), QStringLiteral("--user"),
                        env.value(QStringLiteral("USER")) + QLatin1Char(':') + env.value(QStringLiteral("PASSWORD"))};
    if (tls)
        args << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert") << env.value(QStringLiteral("CA_CERT"));
    return args + transfer;
}

struct Options
{
    int Pairs = 9;
    qint64 MiB = 1024;
    int Files = 2000;
    int SmallFiles = 200;
    QString Only;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"client")
        return RunClient(args.mid(1));
    if (args.size() == 3 && args.first() == u"ceiling")
        return RunCeiling(args[1], args[2]);

    Options o;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--pairs")
            o.Pairs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--mib")
            o.MiB = args[i + 1].toLongLong();
        else if (args[i] == u"--files")
            o.Files = args[i + 1].toInt();
        else if (args[i] == u"--only")
            o.Only = args[i + 1];
    }
    if (o.Pairs < 9)
        std::printf("(fewer than 9 pairs: the figures are only indicative)\n");

    // Both sides' files on one file system, in memory where it can be. The servers' folders (their
    // large files, what was uploaded) go when the run ends, also when it fails.
    // This run's own, so that two runs at once do not share servers.
    const QString serverState = ScratchFolder(QStringLiteral("quobra-bench-transfer-servers-%1").arg(QCoreApplication::applicationPid()));
    const BenchServers servers(serverState);
    const QStringList fixtures = {QStringLiteral("vsftpd_ftps"), QStringLiteral("vsftpd_ftpes"), QStringLiteral("ticketless_ftpes")};
    const auto removeAtEnd = qScopeGuard([&] {
        for (const QString& fixture : fixtures)
            servers.Run(QStringLiteral("stop"), fixture);
        QDir(serverState).removeRecursively();
    });
    for (const QString& fixture : fixtures) {
        if (!servers.Run(QStringLiteral("start"), fixture)) {
            std::fprintf(stderr, "could not start %s\n", qPrintable(fixture));
            return 1;
        }
    }
    const QHash<QString, QString> plain = servers.Env(QStringLiteral("vsftpd_ftps"));
    const QHash<QString, QString> tls = servers.Env(QStringLiteral("vsftpd_ftpes"));
    const QHash<QString, QString> ticketless = servers.Env(QStringLiteral("ticketless_ftpes"));

    QTemporaryDir local(ScratchFolder(QStringLiteral("quobra-bench-transfer-XXXXXX")));
    std::printf("Files of both sides in %s\n", qPrintable(QFileInfo(local.path()).absolutePath()));
    const QString self = app.applicationFilePath();
    const qint64 size = o.MiB * 1024 * 1024;
    const QString big = QStringLiteral("bench-big.bin");
    const QString upBig = local.filePath(QStringLiteral("up-big.bin"));
    const QString tree = QStringLiteral("bench-tree");
    const QString localTree = local.filePath(QStringLiteral("local-tree"));
    const QString smallTree = local.filePath(QStringLiteral("small-tree"));
    const QString down = local.filePath(QStringLiteral("down"));
    bool ready = MakeRandomFile(upBig, size, 2) && MakeSmallFiles(localTree, o.Files, true)
              && MakeSmallFiles(smallTree, o.SmallFiles, true);
    for (const auto* env : {&plain, &tls}) {
        const QString root = env->value(QStringLiteral("LOCAL_ROOT"));
        ready = ready && MakeRandomFile(root + QLatin1Char('/') + big, size, 1)
             && MakeSmallFiles(root + QLatin1Char('/') + tree, o.Files, true);
    }
    if (!ready) {
        std::fprintf(stderr, "could not write the test files\n");
        return 1;
    }

    auto engine = [&](const QString& fixture, qint64 protocol, qint64 security, const QString& op, const QString& a,
                      const QString& b) {
        return QStringList{self, QStringLiteral("client"), servers.EnvFile(fixture), QString::number(protocol),
                           QString::number(security), op, a, b};
    };
    auto freshDown = [&] { return FreshFolder(down, down + QStringLiteral("/..")); };
    auto bigArrived = [&] { return QFileInfo(down + QLatin1Char('/') + big).size() == size; };

    QList<Trial> trials;
    for (const bool secure : {false, true}) {
        const QHash<QString, QString>& env = secure ? tls : plain;
        const QString fixture = secure ? QStringLiteral("vsftpd_ftpes") : QStringLiteral("vsftpd_ftps");
        const QString root = env.value(QStringLiteral("LOCAL_ROOT"));
        const QString kind = secure ? QStringLiteral("FTPES") : QStringLiteral("FTP");
        const qint64 protocol = secure ? 1 : 0;
        trials << Trial {
            QStringLiteral("%1 download %2 MiB").arg(kind).arg(o.MiB),
            {QStringLiteral("engine"), engine(fixture, protocol, 99, QStringLiteral("get"), big, down)},
            {QStringLiteral("curl"), Curl(env, secure, {QStringLiteral("-o"), down + QLatin1Char('/') + big, FtpUrl(env, root + QLatin1Char('/') + big)})},
            freshDown, bigArrived, secure ? Goal::CpuAtMost : Goal::ThroughputAtLeast, secure ? 1.0 : 0.9,
            secure ? 1.5 : 0, secure ? size : 0};
        if (!secure) {
            // The same file from the same tmpfs to the same folder, with nothing but the copy.
            trials << Trial {
                QStringLiteral("FTP download %1 MiB, engine vs the loopback-to-tmpfs ceiling").arg(o.MiB),
                {QStringLiteral("engine"), engine(fixture, protocol, 99, QStringLiteral("get"), big, down)},
                {QStringLiteral("ceiling"), {self, QStringLiteral("ceiling"), root + QLatin1Char('/') + big, down + QLatin1Char('/') + big}},
                freshDown, bigArrived, Goal::Throughput, 0, 0, 0};
        }
        const QString upFolder = root + QStringLiteral("/up");
        trials << Trial {
            QStringLiteral("%1 upload %2 MiB").arg(kind).arg(o.MiB),
            {QStringLiteral("engine"), engine(fixture, protocol, 99, QStringLiteral("put"), upBig, upFolder)},
            {QStringLiteral("curl"), Curl(env, secure, {QStringLiteral("-T"), upBig, FtpUrl(env, upFolder + QStringLiteral("/up-big.bin"))})},
            [=] { return FreshFolder(upFolder, root); },
            [=] { return QFileInfo(upFolder + QStringLiteral("/up-big.bin")).size() == size; },
            secure ? Goal::CpuAtMost : Goal::None, secure ? 1.3 : 0};
    }

    const QString tlsRoot = tls.value(QStringLiteral("LOCAL_ROOT"));
    // The engine over each TLS version against the yardstick, and the floor beside it: what a
    // client that adds nothing to the protocol's and the server's work takes.
    auto smallFiles = [&](const QString& direction, const QString& op, const QString& from, const QString& to,
                          const Side& yardstick, const std::function<bool()>& prepare,
                          const std::function<bool()>& arrived) {
        for (const auto& [version, security] : {std::pair{QStringLiteral("1.2"), qint64(5)}, std::pair{QStringLiteral("1.3"), qint64(6)}}) {
            trials << Trial {
                QStringLiteral("FTPES %1 small files %2, engine TLS %3").arg(o.Files).arg(direction, version),
                {QStringLiteral("engine TLS ") + version, engine(QStringLiteral("vsftpd_ftpes"), 1, security, op, from, to)},
                yardstick, prepare, arrived, Goal::TimeAtMost, 1.2};
        }
        for (const auto& [version, security] : {std::pair{QStringLiteral("1.2"), qint64(5)}, std::pair{QStringLiteral("1.3"), qint64(6)}}) {
            trials << Trial {
                QStringLiteral("FTPES %1 small files %2, engine vs bare OpenSSL client, TLS %3").arg(o.Files).arg(direction, version),
                {QStringLiteral("engine TLS ") + version, engine(QStringLiteral("vsftpd_ftpes"), 1, security, op, from, to)},
                {QStringLiteral("bare client TLS ") + version,
                 {QStringLiteral(QUOBRA_BENCH_BARE_FTPES), servers.EnvFile(QStringLiteral("vsftpd_ftpes")), version, op, from, to}},
                prepare, arrived, Goal::CpuAtMost, 2.0};
        }
        for (const QString& version : {QStringLiteral("1.2"), QStringLiteral("1.3")}) {
            trials << Trial {
                QStringLiteral("FTPES %1 small files %2, bare OpenSSL client TLS %3 (shown only: the floor)").arg(o.Files).arg(direction, version),
                {QStringLiteral("bare client TLS ") + version,
                 {QStringLiteral(QUOBRA_BENCH_BARE_FTPES), servers.EnvFile(QStringLiteral("vsftpd_ftpes")), version, op, from, to}},
                yardstick, prepare, arrived, Goal::None, 0};
        }
    };

    const QString lftpDown = QStringLiteral("mirror '%1/%2' '%3/%2'").arg(tlsRoot, tree, down);
    auto treeArrived = [&] { return CountFiles(down + QLatin1Char('/') + tree) == o.Files; };
    smallFiles(QStringLiteral("down"), QStringLiteral("get-tree"), tree, down,
               {QStringLiteral("lftp mirror TLS 1.2"), LftpCommand(tls, QStringLiteral("TLS1.2"), lftpDown)}, freshDown, treeArrived);
    trials << Trial {
        QStringLiteral("FTPES %1 small files down, lftp TLS 1.3 (shown only: no yardstick)").arg(o.Files),
        {QStringLiteral("lftp mirror TLS 1.3"), LftpCommand(tls, QStringLiteral("TLS1.3"), lftpDown)},
        {QStringLiteral("lftp mirror TLS 1.2"), LftpCommand(tls, QStringLiteral("TLS1.2"), lftpDown)},
        freshDown, treeArrived, Goal::None, 0};

    const QString upTree = tlsRoot + QStringLiteral("/up-tree");
    const QString lftpUp = QStringLiteral("mirror -R --no-perms '%1' '%2/local-tree'").arg(localTree, upTree);
    smallFiles(QStringLiteral("up"), QStringLiteral("put-tree"), localTree, upTree,
               {QStringLiteral("lftp mirror -R TLS 1.2"), LftpCommand(tls, QStringLiteral("TLS1.2"), lftpUp)},
               [=] { return FreshFolder(upTree, tlsRoot); },
               [=, &o] { return CountFiles(upTree + QStringLiteral("/local-tree")) == o.Files; });

    for (const auto& [fixture, env] : {std::pair{QStringLiteral("vsftpd_ftpes"), &tls}, std::pair{QStringLiteral("ticketless_ftpes"), &ticketless}}) {
        const QString root = env->value(QStringLiteral("LOCAL_ROOT"));
        const QString target = root + QStringLiteral("/up-small");
        trials << Trial {
            QStringLiteral("%1 small files up to %2, TLS 1.3 vs TLS 1.2").arg(o.SmallFiles).arg(fixture),
            {QStringLiteral("engine TLS 1.3"), engine(fixture, 1, 6, QStringLiteral("put-tree"), smallTree, target)},
            {QStringLiteral("engine TLS 1.2"), engine(fixture, 1, 5, QStringLiteral("put-tree"), smallTree, target)},
            [=] { return FreshFolder(target, root); },
            [=, &o] { return CountFiles(target + QStringLiteral("/small-tree")) == o.SmallFiles; },
            Goal::TimeAtMost, 1.5};
    }

    const QString logs = QStringLiteral(QUOBRA_BINARY_DIR "/bench-transfer-logs");
    QDir().mkpath(logs);
    std::printf("Output of the runs: %s\n\n", qPrintable(logs));
    std::fflush(stdout);
    for (const Trial& c : trials) {
        if (o.Only.isEmpty() || c.Title.contains(o.Only, Qt::CaseInsensitive))
            Compare(c, o.Pairs, logs);
    }

    return 0;
}
