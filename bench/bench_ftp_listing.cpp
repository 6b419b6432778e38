// Listing throughput against a loopback vsftpd: the engine lists a folder of 100,000 entries,
// from "LIST -al" sent to DirectoryListComplete, and curl lists the same folder in the same run
// (its time from the moment its transfer is about to begin to the end). Plain FTP and FTPES.
// Target: at most 1.5 times curl's time. Peak memory growth of the engine's run is shown too:
// with the entries dropped by the handler it stays well below the size of the listing text.
//
// usage: bench_ftp_listing [entries] [runs]   (root: it starts its own vsftpd instances with
// the test-server script, in bench-servers/ of the build folder, and stops them at the end)
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "BenchServers.h"

using namespace quobra;
using bench::HeapInUse;
using bench::PeakRssKb;

namespace {

const bench::BenchServers kServers(QStringLiteral("bench-servers"));
const QString kFolder = QStringLiteral("bench-100k");

void MakeFolder(const QString& root, int entries)
{
    QDir dir(root);
    dir.mkdir(kFolder);
    const QString path = dir.filePath(kFolder);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    for (int i = 0; i < entries; ++i) {
        QFile f(path + QStringLiteral("/entry %1 of the benchmark listing.txt").arg(i, 6, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
}

// Peak resident memory right before the first listing of the big folder (after the login).
qint64 gPeakBeforeListing = 0;
// Heap in use: at the start of a listing, and the most seen while entries arrive.
qint64 gHeapAtStart = 0;
qint64 gHeapGrowth = 0;

// One logged-in connection that lists the big folder on request; the login is not timed.
class EngineSession
{
public:
    EngineSession(const QHash<QString, QString>& env, qint64 protocol)
        : Folder(env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder)
    {
        Handler.DirectoryListInitiated = [this] {
            gHeapAtStart = HeapInUse();
            Timer.start();
        };
        Handler.DirectoryListItem = [this](const FTP_DirectoryItemPtr&) {
            if (++Entries % 500 == 0)
                gHeapGrowth = std::max(gHeapGrowth, HeapInUse() - gHeapAtStart);
        };
        Handler.DataTransferResponse = [this](const QString& line) { Logged += line.size(); };
        Handler.DirectoryListComplete = [this] {
            Seconds = Timer.nsecsElapsed() / 1e9;
            Complete = true;
        };
        Handler.SocketError = [](qint64 code) { std::fprintf(stderr, "socket error %lld\n", code); };
        auto account = std::make_shared<FTP_Server>(
            QStringLiteral("bench"), env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")).toLongLong(),
            QString(), QString(), true, env.value(QStringLiteral("USER")), env.value(QStringLiteral("PASSWORD")),
            protocol, qint64(99), QString(), std::make_shared<Date>(Date::Now()), false, false, qint64(0), QString());
        Socket = std::make_unique<FTP_CommandSocket>(&Handler, account, -1);
        Socket->Connect();
        Ready = Wait();
        gPeakBeforeListing = PeakRssKb();
    }

    // Seconds from "LIST -al" to DirectoryListComplete, or -1; entries counted in *entries.
    double List(qint64* entries)
    {
        Complete = false;
        Entries = 0;
        Socket->ChangeDirectory(Folder);
        const bool ok = Wait();
        *entries = Entries;
        return ok ? Seconds : -1;
    }

    bool Ready = false;

private:
    bool Wait()
    {
        QElapsedTimer limit;
        limit.start();
        while (!Complete && limit.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return Complete;
    }

    QString Folder;
    FTP_InterfaceHandler Handler;
    std::unique_ptr<FTP_CommandSocket> Socket;
    QElapsedTimer Timer;
    bool Complete = false;
    double Seconds = -1;
    qint64 Entries = 0;
    qint64 Logged = 0;
};

double CurlListing(const QHash<QString, QString>& env, bool tls, qint64* bytes)
{
    QProcess curl;
    QStringList args = {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                        QStringLiteral("%{time_pretransfer} %{time_total} %{size_download}"),
                        QStringLiteral("--user"),
                        env.value(QStringLiteral("USER")) + QLatin1Char(':') + env.value(QStringLiteral("PASSWORD"))};
    if (tls)
        args << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert") << env.value(QStringLiteral("CA_CERT"));
    args << QStringLiteral("ftp://%1:%2/%3/%4/")
                .arg(env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")),
                     QStringLiteral("%2F") + QString(env.value(QStringLiteral("LOCAL_ROOT"))).mid(1), kFolder);
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return -1;
    const QStringList parts = QString::fromUtf8(curl.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() < 3)
        return -1;
    *bytes = parts[2].toLongLong();
    return parts[1].toDouble() - parts[0].toDouble();
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int RunOne(const QString& fixture, qint64 protocol, bool tls, int entries, int runs)
{
    if (!kServers.Run(QStringLiteral("start"), fixture)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(fixture));
        return 1;
    }
    const QHash<QString, QString> env = kServers.Env(fixture);
    MakeFolder(env.value(QStringLiteral("LOCAL_ROOT")), entries);
    if (tls) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(env.value(QStringLiteral("CA_CERT")));
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // Turn about, so both see the same load on the machine.
    QList<double> curlTimes;
    QList<double> engineTimes;
    qint64 listingBytes = 0;
    bool allEntries = true;
    {
        EngineSession engine(env, protocol);
        for (int i = 0; i < runs && engine.Ready; ++i) {
            curlTimes << CurlListing(env, tls, &listingBytes);
            qint64 listed = 0;
            engineTimes << engine.List(&listed);
            allEntries = allEntries && listed == entries;
        }
        allEntries = allEntries && engine.Ready && engineTimes.size() == runs;
    }
    const qint64 peakGrowth = PeakRssKb() - gPeakBeforeListing;
    kServers.Run(QStringLiteral("stop"), fixture);

    const double c = Median(curlTimes);
    const double e = Median(engineTimes);
    std::printf("%s, %d entries (%lld bytes of listing text), median of %d runs:\n", tls ? "FTPES" : "FTP", entries,
                listingBytes, runs);
    const double cMin = *std::min_element(curlTimes.begin(), curlTimes.end());
    const double eMin = *std::min_element(engineTimes.begin(), engineTimes.end());
    std::printf("  curl    %.3f s (best %.3f)\n  engine  %.3f s (best %.3f)   ratio %.2f, best to best %.2f (target <= 1.50)%s\n",
                c, cMin, e, eMin, c > 0 ? e / c : 0.0, cMin > 0 ? eMin / cMin : 0.0,
                allEntries ? "" : "   [ENTRIES MISSING]");
    QStringList each;
    for (int i = 0; i < curlTimes.size() && i < engineTimes.size(); ++i)
        each << QStringLiteral("%1/%2").arg(curlTimes[i], 0, 'f', 3).arg(engineTimes[i], 0, 'f', 3);
    std::printf("  each run (curl/engine): %s\n", qPrintable(each.join(QLatin1Char(' '))));
    std::printf("  engine while listing: heap growth at most %lld KiB, peak resident growth %lld KiB\n",
                gHeapGrowth / 1024, peakGrowth);
    std::fflush(stdout);
    return !allEntries || c <= 0 || e <= 0 ? 1 : 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? args[1].toInt() : 100000;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    if (args.size() > 3) {
        const bool tls = args[3] == QStringLiteral("ftpes");
        return RunOne(tls ? QStringLiteral("vsftpd_ftpes") : QStringLiteral("vsftpd_ftps"), tls ? 1 : 0, tls, entries,
                      runs);
    }
    // Each protocol in a process of its own, so one's peak memory does not hide the other's.
    int status = 0;
    for (const QString& protocol : {QStringLiteral("ftp"), QStringLiteral("ftpes")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString::number(entries), QString::number(runs), protocol});
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}
