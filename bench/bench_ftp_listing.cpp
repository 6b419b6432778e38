// Listings of a folder of 100,000 entries against loopback servers, the engine against curl:
// plain FTP and FTPES against vsftpd, SFTP against sshd. Each run on either side is a fresh
// process that connects, logs in, lists the folder and exits; the two sides run in turn, and the
// report gives the median of the per-pair time ratios with their range and each side's own peak
// resident memory. Targets: FTP and FTPES within 1.5x curl's time; SFTP within 1.1x, its peak
// memory under three times the size of the listing.
//
// usage: bench_ftp_listing [entries] [pairs] [ftp|ftpes|sftp ...]   (root: it starts its own
// servers with the test-server script, in bench-servers/ of the build folder, and stops them)
#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "model/FTP_Server.h"
#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_SendCommand.h"
#include "sftp/SFTP_Socket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

#include "BenchProcess.h"
#include "BenchServers.h"

using namespace quobra;

namespace {

const bench::BenchServers kServers(QStringLiteral("bench-servers"));
const QString kFolder = QStringLiteral("bench-100k");
// A run that takes longer than this has failed.
constexpr int kRunLimitMs = 300000;

QString FixtureFor(const QString& protocol)
{
    if (protocol == QLatin1String("ftpes"))
        return QStringLiteral("vsftpd_ftpes");
    if (protocol == QLatin1String("sftp"))
        return QStringLiteral("sshd_sftp");
    return QStringLiteral("vsftpd_ftps");
}


// ---- The engine's side: one process, one listing

int EngineFtp(const QHash<QString, QString>& env, bool tls, int entries)
{
    if (tls)
        bench::TrustFixtureCA(env);
    FTP_InterfaceHandler handler;
    qint64 listed = 0;
    int status = 1;
    handler.DirectoryListItem = [&](const FTP_DirectoryItemPtr&) { ++listed; };
    handler.DirectoryListComplete = [&] {
        status = listed == entries ? 0 : 1;
        QCoreApplication::quit();
    };
    handler.SocketError = [](qint64 code) {
        std::fprintf(stderr, "socket error %lld\n", code);
        QCoreApplication::exit(1);
    };
    handler.CommandError = [](qint64 code, const QString& text) {
        std::fprintf(stderr, "command error %lld: %s\n", code, qPrintable(text));
        QCoreApplication::exit(1);
    };
    handler.ServiceLoginError = [](const QString& text, const QString&, const QString&) {
        std::fprintf(stderr, "login error: %s\n", qPrintable(text));
        QCoreApplication::exit(1);
    };
    // The account opens the big folder first, as curl's URL does.
    auto account = std::make_shared<FTP_Server>(
        QStringLiteral("bench"), env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")).toLongLong(),
        QString(), env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder, true,
        env.value(QStringLiteral("USER")), env.value(QStringLiteral("PASSWORD")),
        tls ? FTP_Server::ProtocolFTPES : FTP_Server::ProtocolFTP, qint64(99), QString(),
        std::make_shared<Date>(Date::Now()), false, false, qint64(0), QString());
    FTP_CommandSocket socket(&handler, account, -1);
    socket.Connect();
    QTimer::singleShot(kRunLimitMs, [] { QCoreApplication::exit(2); });
    const int loop = QCoreApplication::exec();
    if (listed != entries)
        std::fprintf(stderr, "engine listed %lld of %d entries\n", listed, entries);
    return loop != 0 ? loop : status;
}

int EngineSftp(const QHash<QString, QString>& env, int entries)
{
    // The fixture's host key, as a window that has accepted it before holds it.
    App().Prefs_CreateFolders();
    const QString knownHosts = App().GetFolderItem_KnownHosts();
    if (!QFile::exists(knownHosts))
        QFile::copy(env.value(QStringLiteral("KNOWN_HOSTS")), knownHosts);

    auto handler = std::make_shared<SFTP_InterfaceHandler>();
    qint64 lines = 0;
    bool complete = false;
    handler->DirectoryListItem = [&](const QString&) { ++lines; };
    handler->DirectoryListComplete = [&] {
        complete = true;
        QCoreApplication::quit();
    };
    handler->CommandError = [](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        QCoreApplication::quit();
    };
    // The request as the window prepares it.
    auto socket = std::make_shared<SFTP_Socket>();
    socket->CurrentPath = env.value(QStringLiteral("HOST")) + env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/')
        + kFolder + QLatin1Char('/');
    socket->OptionPort = env.value(QStringLiteral("PORT")).toLongLong();
    socket->OptionURL = SFTP_Socket::URLFor(socket->CurrentPath, socket->OptionPort);
    socket->OptionUsername = env.value(QStringLiteral("USER"));
    socket->OptionPassword = env.value(QStringLiteral("PASSWORD"));
    socket->CollectDebugMessages = true;
    socket->CollectOutputData = true;
    socket->OptionVerbose = true;
    socket->OptionDirListOnly = false;
    auto account = std::make_shared<FTP_Server>();
    account->Name = QStringLiteral("bench");
    std::make_shared<SFTP_SendCommand>(socket, account, handler)->Start();

    QTimer::singleShot(kRunLimitMs, [] { QCoreApplication::exit(2); });
    const int loop = QCoreApplication::exec();
    // The worker hands over its last message and ends.
    if (loop == 0)
        bench::RunUntil([] { return SFTP_SendCommand::RunningCount() == 0; }, kRunLimitMs);
    // The folder's own "." and ".." come with its entries.
    const bool all = lines >= entries && lines <= entries + 2;
    if (!all)
        std::fprintf(stderr, "engine delivered %lld lines for %d entries\n", lines, entries);
    return loop != 0 ? loop : (complete && all ? 0 : 1);
}

// ---- curl's side

QStringList CurlArgs(const QString& protocol, const QHash<QString, QString>& env)
{
    QStringList args{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("--user"),
                     env.value(QStringLiteral("USER")) + QLatin1Char(':') + env.value(QStringLiteral("PASSWORD"))};
    const QString hostPort = env.value(QStringLiteral("HOST")) + QLatin1Char(':') + env.value(QStringLiteral("PORT"));
    const QString root = env.value(QStringLiteral("LOCAL_ROOT"));
    if (protocol == QLatin1String("sftp")) {
        // The host key is checked against ~/.ssh/known_hosts.
        args << QStringLiteral("sftp://%1%2/%3/").arg(hostPort, root, kFolder);
        return args;
    }
    if (protocol == QLatin1String("ftpes"))
        args << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert") << env.value(QStringLiteral("CA_CERT"));
    args << QStringLiteral("ftp://%1/%2/%3/").arg(hostPort, QStringLiteral("%2F") + root.mid(1), kFolder);
    return args;
}

// The listing's size in bytes, as curl receives it into the fresh home; -1 when curl fails.
qint64 ListingBytes(const QString& protocol, const QHash<QString, QString>& env, const QString& home,
                    const QStringList& childEnv)
{
    const QString listing = home + QStringLiteral("/listing.txt");
    QStringList args = CurlArgs(protocol, env);
    args[args.indexOf(QStringLiteral("-o")) + 1] = listing;
    args << QStringLiteral("--max-time") << QString::number(kRunLimitMs / 1000);
    if (!bench::RunChild(QStringList{QStringLiteral("curl")} + args, childEnv).Ok())
        return -1;
    return QFileInfo(listing).size();
}

int Compare(const QString& protocol, int entries, int pairs)
{
    const QString fixture = FixtureFor(protocol);
    const QHash<QString, QString> env = kServers.StartWithFolder(fixture, kFolder, entries);
    if (env.isEmpty())
        return 1;

    // Both sides get the same fresh home and settings folders.
    const QString home = QStringLiteral(QUOBRA_BINARY_DIR "/bench-servers/client-home-") + protocol;
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/.ssh"));
    QDir().mkpath(home + QStringLiteral("/config"));
    if (protocol == QLatin1String("sftp"))
        QFile::copy(env.value(QStringLiteral("KNOWN_HOSTS")), home + QStringLiteral("/.ssh/known_hosts"));
    const QStringList childEnv{QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
                               QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data")};

    // One untimed run of each side: the size of the listing, and both sides' caches warm.
    const qint64 bytes = ListingBytes(protocol, env, home, childEnv);
    const bench::Side engine{QStringLiteral("engine"),
                             {QCoreApplication::applicationFilePath(), QStringLiteral("--engine"), protocol, QString::number(entries)}};
    const bool warm = bench::RunChild(engine.Command, childEnv).Ok();

    bench::Comparison result;
    bench::PairOptions options;
    options.Env = childEnv;
    if (bytes > 0 && warm)
        result = bench::RunPairs(protocol.toUpper() + QStringLiteral(" listing"), engine,
                                 {QStringLiteral("curl"), QStringList{QStringLiteral("curl")} + CurlArgs(protocol, env)},
                                 pairs, options);
    kServers.Run(QStringLiteral("stop"), fixture);

    std::printf("%s listing, %d entries, %lld bytes of listing text:\n", qPrintable(protocol.toUpper()), entries, bytes);
    if (bytes <= 0 || !warm) {
        std::printf("  [NOT MEASURED: the %s run failed]\n", bytes <= 0 ? "curl" : "engine");
        std::fflush(stdout);
        return 1;
    }
    std::printf("%s", qPrintable(result.Report(bytes)));
    std::fflush(stdout);
    return result.Failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();

    // A run of the engine's side: bench_ftp_listing --engine <protocol> <entries>
    if (args.size() == 4 && args[1] == QLatin1String("--engine")) {
        const QString protocol = args[2];
        const QHash<QString, QString> env = kServers.Env(FixtureFor(protocol));
        const int entries = args[3].toInt();
        if (protocol == QLatin1String("sftp"))
            return EngineSftp(env, entries);
        return EngineFtp(env, protocol == QLatin1String("ftpes"), entries);
    }

    const int entries = args.size() > 1 ? args[1].toInt() : 100000;
    const int pairs = std::max(5, args.size() > 2 ? args[2].toInt() : 9);
    QStringList protocols = args.mid(3);
    if (protocols.isEmpty())
        protocols = {QStringLiteral("ftp"), QStringLiteral("ftpes"), QStringLiteral("sftp")};
    int status = 0;
    for (const QString& protocol : protocols)
        status |= Compare(protocol, entries, pairs);
    return status;
}
