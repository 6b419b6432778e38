// Transfer throughput against a loopback vsftpd, plain FTP and FTPES:
//  - a 1 GiB file downloaded and uploaded by the engine and by curl in turn, in the same run;
//    each timed from its transfer command to the end of the file. Target: the engine at least
//    0.9 times curl's throughput, with flat memory (heap growth and peak resident growth while
//    the file moves are shown; no whole-file buffers).
//  - a folder tree of 2,000 small files downloaded by the engine and by "lftp mirror" in turn.
//    Target: at most 2 times lftp's time.
//
// usage: bench_ftp_transfer [MiB] [runs] [files]   (root: it starts its own vsftpd instances with
// the test-server script, in bench-transfer-servers/ of the build folder, and stops them at the end)
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "BenchServers.h"

using namespace quobra;
using bench::HeapInUse;
using bench::PeakRssKb;

namespace {

const bench::BenchServers kServers(QStringLiteral("bench-transfer-servers"));

bool MakeFile(const QString& path, qint64 bytes, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator generator(seed);
    QByteArray block(8 * 1024 * 1024, Qt::Uninitialized);
    for (qint64 left = bytes; left > 0;) {
        generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        const qint64 n = std::min<qint64>(left, block.size());
        if (f.write(block.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// One logged-in engine connection in the fixture's root; transfers on request, the login not
// timed. Memory is sampled while bytes move.
class EngineSession
{
public:
    EngineSession(const QHash<QString, QString>& env, qint64 protocol)
    {
        Handler.CommandSent = [this](const QString& text, const QString&) {
            if (text.startsWith(QStringLiteral("> RETR")) || text.startsWith(QStringLiteral("> STOR"))) {
                Timer.start();
                HeapAtStart = HeapInUse();
                PeakAtStart = PeakRssKb();
            }
        };
        Handler.DataTransferProgress = [this](const QString&, qint64, qint64, const QString&, qint64, qint64, qint64) {
            if (++Steps % 64 == 0)
                HeapGrowth = std::max(HeapGrowth, HeapInUse() - HeapAtStart);
        };
        Handler.FileDownloadComplete = [this](const QString&, const QString&, const QFileInfo& file, bool ok) {
            if (!file.isDir())
                EndOfFile(ok);
        };
        Handler.FileUploadComplete = [this](const QFileInfo&, const QString&, bool ok, const QString& message,
                                            const DesktopWindow&) {
            if (!ok)
                std::fprintf(stderr, "upload failed: %s\n", qPrintable(message));
            EndOfFile(ok);
        };
        Handler.DownloadProcessComplete = [this](bool ok) { Finish(ok); };
        Handler.UploadProcessComplete = [this](bool ok) { Finish(ok); };
        Handler.DownloadProcessCancelled = [this] { Finish(false); };
        Handler.UploadProcessCancelled = [this] { Finish(false); };
        Handler.DirectoryListComplete = [this] { Listed = true; };
        Handler.SocketError = [](qint64 code) { std::fprintf(stderr, "socket error %lld\n", code); };
        Handler.DataTransferError = [](qint64 code) { std::fprintf(stderr, "data connection error %lld\n", code); };
        Handler.CommandError = [](qint64 code, const QString& text) {
            std::fprintf(stderr, "command error %lld %s\n", code, qPrintable(text));
        };
        auto account = std::make_shared<FTP_Server>(
            QStringLiteral("bench"), env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")).toLongLong(),
            QString(), env.value(QStringLiteral("LOCAL_ROOT")), true, env.value(QStringLiteral("USER")),
            env.value(QStringLiteral("PASSWORD")), protocol, qint64(99), QString(), std::make_shared<Date>(Date::Now()),
            false, false, qint64(0), QString());
        Socket = std::make_unique<FTP_CommandSocket>(&Handler, account, -1);
        Socket->Connect();
        Ready = Wait([this] { return Listed; });
    }

    // Seconds from "RETR" to the end of the file, or -1.
    double Download(const QString& name, qint64 size, const QString& into)
    {
        Reset();
        auto item = std::make_shared<FTP_DirectoryItem>();
        item->Name = name;
        item->Size = quint64(size);
        Socket->Download(item, QFileInfo(into), QString(), QString(), QString());
        return Wait([this] { return Done; }) && Ok ? FileSeconds : -1;
    }

    // Seconds from "STOR" to the end of the file, or -1.
    double Upload(const QString& path)
    {
        Reset();
        Socket->Upload(QFileInfo(path), QString(), false, QString());
        return Wait([this] { return Done; }) && Ok ? FileSeconds : -1;
    }

    // Seconds from the request to the end of the batch (listings included), or -1.
    double DownloadTree(const QString& name, const QString& into)
    {
        Reset();
        auto item = std::make_shared<FTP_DirectoryItem>();
        item->Name = name;
        item->Folder = true;
        QElapsedTimer whole;
        whole.start();
        Socket->Download(item, QFileInfo(into), QString(), QString(), QString());
        return Wait([this] { return Done; }) && Ok ? whole.nsecsElapsed() / 1e9 : -1;
    }

    bool Ready = false;
    qint64 HeapGrowth = 0;
    qint64 PeakGrowthKb = 0;
    int Files = 0;

private:
    void Reset()
    {
        Done = false;
        Ok = true;
        HeapGrowth = 0;
        Steps = 0;
        Files = 0;
        FileSeconds = -1;
    }

    void EndOfFile(bool ok)
    {
        FileSeconds = Timer.nsecsElapsed() / 1e9;
        PeakGrowthKb = PeakRssKb() - PeakAtStart;
        Ok = Ok && ok;
        ++Files;
    }

    void Finish(bool ok)
    {
        Ok = Ok && ok;
        Done = true;
    }

    template <typename Condition>
    bool Wait(Condition done)
    {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    }

    FTP_InterfaceHandler Handler;
    std::unique_ptr<FTP_CommandSocket> Socket;
    QElapsedTimer Timer;
    qint64 HeapAtStart = 0;
    qint64 PeakAtStart = 0;
    qint64 Steps = 0;
    double FileSeconds = -1;
    bool Listed = false;
    bool Done = false;
    bool Ok = true;
};

// curl's own measure: from the moment its transfer is about to begin to the end.
double Curl(const QHash<QString, QString>& env, bool tls, const QString& remoteName, const QString& localFile, bool upload)
{
    QProcess curl;
    QStringList args = {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-w"),
                        QStringLiteral("%{time_pretransfer} %{time_total}"), QStringLiteral("--user"),
                        env.value(QStringLiteral("USER")) + QLatin1Char(':') + env.value(QStringLiteral("PASSWORD"))};
    if (tls)
        args << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert") << env.value(QStringLiteral("CA_CERT"));
    if (upload)
        args << QStringLiteral("-T") << localFile;
    else
        args << QStringLiteral("-o") << localFile;
    args << QStringLiteral("ftp://%1:%2/%3/%4")
                .arg(env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")),
                     QStringLiteral("%2F") + QString(env.value(QStringLiteral("LOCAL_ROOT"))).mid(1), remoteName);
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    const QStringList parts = QString::fromUtf8(curl.readAllStandardOutput()).split(QLatin1Char(' '));
    return parts.size() < 2 ? -1 : parts[1].toDouble() - parts[0].toDouble();
}

// lftp's whole run, its login included (a few milliseconds on loopback).
double LftpMirror(const QHash<QString, QString>& env, bool tls, const QString& folder, const QString& into)
{
    QString settings = tls ? QStringLiteral("set ftp:ssl-force yes; set ftp:ssl-protect-data yes; set ssl:ca-file %1; "
                                            "set ssl:verify-certificate yes; ")
                                 .arg(env.value(QStringLiteral("CA_CERT")))
                           : QStringLiteral("set ftp:ssl-allow no; ");
    settings += QStringLiteral("set ftp:passive-mode yes; set net:max-retries 1; ");
    const QString script = settings + QStringLiteral("mirror %1/%2 %3; quit")
                                          .arg(env.value(QStringLiteral("LOCAL_ROOT")), folder, into);
    QProcess lftp;
    QElapsedTimer timer;
    timer.start();
    lftp.start(QStringLiteral("lftp"), {QStringLiteral("-u"),
                                        env.value(QStringLiteral("USER")) + QLatin1Char(',') + env.value(QStringLiteral("PASSWORD")),
                                        QStringLiteral("-p"), env.value(QStringLiteral("PORT")), QStringLiteral("-e"), script,
                                        env.value(QStringLiteral("HOST"))});
    if (!lftp.waitForFinished(600000) || lftp.exitCode() != 0) {
        std::fprintf(stderr, "lftp failed: %s\n", lftp.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int CountFiles(const QString& root)
{
    int n = 0;
    QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            n += CountFiles(info.absoluteFilePath());
        else
            ++n;
    }
    return n;
}

void Report(const char* what, qint64 bytes, const QList<double>& curl, const QList<double>& engine, double target,
            bool ratioOfTime)
{
    const double c = Median(curl);
    const double e = Median(engine);
    const double mib = bytes / 1048576.0;
    if (ratioOfTime) {
        std::printf("  %-28s reference %.3f s, engine %.3f s: %.2f times (target <= %.2f)%s\n", what, c, e,
                    c > 0 ? e / c : 0.0, target, c > 0 && e > 0 && e / c <= target ? "" : "   [MISSED]");
    } else {
        std::printf("  %-28s curl %.0f MiB/s, engine %.0f MiB/s: %.2f of curl (target >= %.2f)%s\n", what,
                    c > 0 ? mib / c : 0.0, e > 0 ? mib / e : 0.0, e > 0 && c > 0 ? c / e : 0.0, target,
                    e > 0 && c > 0 && c / e >= target ? "" : "   [MISSED]");
    }
    QStringList each;
    for (int i = 0; i < curl.size() && i < engine.size(); ++i)
        each << QStringLiteral("%1/%2").arg(curl[i], 0, 'f', 3).arg(engine[i], 0, 'f', 3);
    std::printf("  %-28s each run (reference/engine, s): %s\n", "", qPrintable(each.join(QLatin1Char(' '))));
}

} // namespace

int RunOne(const QString& fixture, qint64 protocol, bool tls, qint64 mib, int runs, int files)
{
    if (!kServers.Run(QStringLiteral("start"), fixture)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(fixture));
        return 1;
    }
    const QHash<QString, QString> env = kServers.Env(fixture);
    const QString root = env.value(QStringLiteral("LOCAL_ROOT"));
    const qint64 size = mib * 1024 * 1024;
    QTemporaryDir local(QStringLiteral(QUOBRA_BINARY_DIR "/bench-transfer-XXXXXX"));
    if (tls) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(env.value(QStringLiteral("CA_CERT")));
        QSslConfiguration::setDefaultConfiguration(config);
    }
    const QString bigName = QStringLiteral("bench-big.bin");
    if (!MakeFile(root + QLatin1Char('/') + bigName, size, 1) || !MakeFile(local.filePath(QStringLiteral("up.bin")), size, 2)) {
        std::fprintf(stderr, "could not write the test files\n");
        kServers.Run(QStringLiteral("stop"), fixture);
        return 1;
    }
    // The tree of small files: 20 folders of 100 files, 1 to 8 KiB each.
    const QString treeName = QStringLiteral("bench-tree");
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/%1/d%2").arg(treeName).arg(i / 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        MakeFile(folder + QStringLiteral("/file %1.bin").arg(i, 4, 10, QLatin1Char('0')), 1024 + (i * 7919) % 7168, quint32(i));
    }

    QList<double> curlDown, engineDown, curlUp, engineUp, lftpTree, engineTree;
    qint64 downHeap = 0, upHeap = 0, downPeak = 0, upPeak = 0;
    bool allOk = true;
    {
        EngineSession engine(env, protocol);
        allOk = engine.Ready;
        for (int i = 0; i < runs && allOk; ++i) {
            // Turn about, so both see the same load on the machine.
            const QString into = local.filePath(QStringLiteral("down%1").arg(i));
            QDir().mkpath(into);
            curlDown << Curl(env, tls, bigName, into + QStringLiteral("/curl.bin"), false);
            QFile::remove(into + QStringLiteral("/curl.bin"));
            engineDown << engine.Download(bigName, size, into);
            downHeap = std::max(downHeap, engine.HeapGrowth);
            downPeak = std::max(downPeak, engine.PeakGrowthKb);
            allOk = allOk && QFileInfo(into + QLatin1Char('/') + bigName).size() == size;
            QDir(into).removeRecursively();

            curlUp << Curl(env, tls, QStringLiteral("curl-up.bin"), local.filePath(QStringLiteral("up.bin")), true);
            QFile::remove(root + QStringLiteral("/curl-up.bin"));
            QFile::remove(root + QStringLiteral("/up.bin"));
            engineUp << engine.Upload(local.filePath(QStringLiteral("up.bin")));
            upHeap = std::max(upHeap, engine.HeapGrowth);
            upPeak = std::max(upPeak, engine.PeakGrowthKb);
            allOk = allOk && QFileInfo(root + QStringLiteral("/up.bin")).size() == size;
            QFile::remove(root + QStringLiteral("/up.bin"));

            const QString lftpInto = local.filePath(QStringLiteral("lftp%1").arg(i));
            lftpTree << LftpMirror(env, tls, treeName, lftpInto);
            allOk = allOk && CountFiles(lftpInto) == files;
            QDir(lftpInto).removeRecursively();
            const QString treeInto = local.filePath(QStringLiteral("tree%1").arg(i));
            QDir().mkpath(treeInto);
            engineTree << engine.DownloadTree(treeName, treeInto);
            allOk = allOk && CountFiles(treeInto) == files;
            QDir(treeInto).removeRecursively();
        }
        allOk = allOk && engineDown.size() == runs;
    }
    for (const QList<double>* list : {&curlDown, &engineDown, &curlUp, &engineUp, &lftpTree, &engineTree}) {
        for (double v : *list)
            allOk = allOk && v > 0;
    }
    QFile::remove(root + QLatin1Char('/') + bigName);
    QDir(root + QLatin1Char('/') + treeName).removeRecursively();
    kServers.Run(QStringLiteral("stop"), fixture);

    std::printf("%s, median of %d runs:\n", tls ? "FTPES" : "FTP", runs);
    Report(qPrintable(QStringLiteral("download %1 MiB").arg(mib)), size, curlDown, engineDown, 0.9, false);
    std::printf("  %-28s engine heap growth at most %lld KiB, peak resident growth %lld KiB\n", "", downHeap / 1024, downPeak);
    Report(qPrintable(QStringLiteral("upload %1 MiB").arg(mib)), size, curlUp, engineUp, 0.9, false);
    std::printf("  %-28s engine heap growth at most %lld KiB, peak resident growth %lld KiB\n", "", upHeap / 1024, upPeak);
    Report(qPrintable(QStringLiteral("tree of %1 files (lftp)").arg(files)), 0, lftpTree, engineTree, 2.0, true);
    if (!allOk)
        std::printf("  [A TRANSFER FAILED OR ARRIVED INCOMPLETE]\n");
    std::fflush(stdout);
    return allOk ? 0 : 1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 mib = args.size() > 1 ? args[1].toLongLong() : 1024;
    const int runs = args.size() > 2 ? args[2].toInt() : 3;
    const int files = args.size() > 3 ? args[3].toInt() : 2000;
    if (args.size() > 4) {
        const bool tls = args[4] == QStringLiteral("ftpes");
        return RunOne(tls ? QStringLiteral("vsftpd_ftpes") : QStringLiteral("vsftpd_ftps"), tls ? 1 : 0, tls, mib, runs, files);
    }
    // Each protocol in a process of its own, so one's peak memory does not hide the other's.
    int status = 0;
    for (const QString& protocol : {QStringLiteral("ftp"), QStringLiteral("ftpes")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(),
                    {QString::number(mib), QString::number(runs), QString::number(files), protocol});
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}
