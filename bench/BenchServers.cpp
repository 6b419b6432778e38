/*
 * Drives the test fixtures' server script and prepares the files and figures that the transfer
 * benchmarks need. BenchServers runs the script with a state folder. ReadEnvFile parses the
 * folder's .env files into the KEY=value map that the other helpers read (HOST, PORT, USER,
 * PASSWORD, LOCAL_ROOT, CA_CERT). OwnFixture ties one fixture's start and stop to an object's
 * lifetime, in a scratch folder. The remaining functions make test files, count them, build an
 * lftp command line and read this process's memory figures.
 */
#include "BenchServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>

#include <algorithm>

#include <cstdio>

#include <malloc.h>
#include <sys/stat.h>

namespace quobra::bench {

// A relative name is resolved against the build folder, not the working directory.
BenchServers::BenchServers(const QString& stateFolderName)
    : State(QDir::isAbsolutePath(stateFolderName) ? stateFolderName
                                                  : QStringLiteral(QUOBRA_BINARY_DIR) + QLatin1Char('/') + stateFolderName)
{
}

bool BenchServers::Run(const QString& action, const QString& fixture) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(QUOBRA_SOURCE_DIR "/tests/fixtures/servers.sh"), action, fixture, State});
    // Waits up to two minutes; a timeout or a non-zero exit counts as failure.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

QHash<QString, QString> BenchServers::Env(const QString& fixture) const
{
    return ReadEnvFile(EnvFile(fixture));
}

QString BenchServers::EnvFile(const QString& fixture) const
{
    return State + QLatin1Char('/') + fixture + QStringLiteral(".env");
}

// Lines are trimmed, and only those with a non-empty key before the first '=' are kept; the value
// may itself contain '='. A missing file gives an empty map. E.g. "PORT=2121" maps PORT to 2121,
// while "=x" and blank lines are skipped.
QHash<QString, QString> BenchServers::ReadEnvFile(const QString& path)
{
    QHash<QString, QString> env;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return env;
}

QHash<QString, QString> BenchServers::StartWithFolder(const QString& fixture, const QString& folder, int entries) const
{
    if (!Run(QStringLiteral("start"), fixture)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(fixture));
        return {};
    }
    const QHash<QString, QString> env = Env(fixture);
    QDir root(env.value(QStringLiteral("LOCAL_ROOT")));
    // An existing folder is kept as it is.
    root.mkdir(folder);
    const QString path = root.filePath(folder);
    // A folder already holding exactly entries files is reused, so repeated runs on the same state
    // folder skip the writing. Any other count rewrites entries 0 to entries-1, overwriting those
    // that exist.
    if (QDir(path).entryList(QDir::Files).size() == entries)
        return env;
    // Mode 0755, so users other than the owner can read and enter the folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    for (int i = 0; i < entries; ++i) {
        // Zero-padded to six digits, e.g. "entry 000042 of the benchmark listing.txt", so that
        // name order and number order agree.
        QFile f(path + QStringLiteral("/entry %1 of the benchmark listing.txt").arg(i, 6, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            // Sizes that differ, so that sorting by size has work to do.
            f.write(QByteArray(i % 97, 'x'));
    }
    return env;
}

// The pid in the state folder's name keeps concurrent benchmark processes apart. Members
// initialize in declaration order, so StatePath is set before Servers uses it.
OwnFixture::OwnFixture(const QString& name, const QString& fixture)
    : StatePath(ScratchFolder(QStringLiteral("%1-servers-%2").arg(name).arg(QCoreApplication::applicationPid())))
    , Fixture(fixture)
    , Servers(StatePath)
{
}

OwnFixture::~OwnFixture()
{
    // Stops the fixture first, then deletes its state folder and everything in it.
    Servers.Run(QStringLiteral("stop"), Fixture);
    QDir(StatePath).removeRecursively();
}

bool OwnFixture::Start() const
{
    if (Servers.Run(QStringLiteral("start"), Fixture))
        return true;
    std::fprintf(stderr, "could not start %s\n", qPrintable(Fixture));
    return false;
}

QStringList LftpCommand(const QHash<QString, QString>& env, const QString& tlsVersion, const QString& command)
{
    // The values go inside the script's single quotes. The script sets passive mode, TLS forced on
    // control and data, certificate checks against CA_CERT, one retry and a 30-second timeout.
    // tlsVersion picks a single TLS version: "TLS1.2" gives NORMAL:-VERS-ALL:+VERS-TLS1.2.
    const QString script = QStringLiteral(
        "set cmd:fail-exit true; set net:max-retries 1; set net:timeout 30; set ftp:passive-mode true; "
        "set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:verify-certificate true; "
        "set ssl:ca-file '%1'; set ssl:priority 'NORMAL:-VERS-ALL:+VERS-%2'; set mirror:parallel-transfer-count 1; "
        "open -u '%3','%4' -p %5 %6; %7")
        .arg(env.value(QStringLiteral("CA_CERT")), tlsVersion, env.value(QStringLiteral("USER")),
             env.value(QStringLiteral("PASSWORD")), env.value(QStringLiteral("PORT")), env.value(QStringLiteral("HOST")),
             command);
    // The whole script is passed as the one argument of -c.
    return {QStringLiteral("lftp"), QStringLiteral("-c"), script};
}

QString ScratchFolder(const QString& name)
{
    const QString tmpfs = QStringLiteral("/dev/shm");
    // Uses /dev/shm only when it is a writable directory.
    const QString base = QFileInfo(tmpfs).isDir() && QFileInfo(tmpfs).isWritable() ? tmpfs : QStringLiteral(QUOBRA_BINARY_DIR);
    return base + QLatin1Char('/') + name;
}

void TrustFixtureCA(const QHash<QString, QString>& env)
{
    // Changes the process-wide default, so SSL sockets created afterwards trust the fixture CA in
    // addition to the existing ones.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(env.value(QStringLiteral("CA_CERT")));
    QSslConfiguration::setDefaultConfiguration(config);
}

bool MakeRandomFile(const QString& path, qint64 bytes, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator generator(seed);
    // One 8 MiB buffer is refilled with 32-bit random words each round, and the last round writes
    // only what remains: 20 MiB takes rounds of 8, 8 and 4 MiB. The seeded generator repeats its
    // output for the same seed.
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

bool MakeSmallFiles(const QString& folder, int files, bool nested)
{
    for (int i = 0; i < files; ++i) {
        // Nested mode puts a hundred files in each folder: file 250 goes into d02.
        const QString sub = nested ? folder + QStringLiteral("/d%1").arg(i / 100, 2, 10, QLatin1Char('0')) : folder;
        if (!QDir().mkpath(sub)
            || !MakeRandomFile(sub + QStringLiteral("/file %1.bin").arg(i, 4, 10, QLatin1Char('0')),
                               1024 + (i * 7919) % (15 * 1024 + 1), quint32(i)))
            return false;
    }
    return true;
}

int CountFiles(const QString& root)
{
    int n = 0;
    // Hidden files count; folders themselves do not.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

bool FreshFolder(const QString& path, const QString& reference)
{
    // Earlier content is removed first; a path that did not exist is fine.
    QDir(path).removeRecursively();
    struct stat ref {};
    // Copies reference's owner and group onto the new folder; a failing mkpath, stat or chown
    // gives false.
    return QDir().mkpath(path) && ::stat(QFile::encodeName(reference).constData(), &ref) == 0
        && ::chown(QFile::encodeName(path).constData(), ref.st_uid, ref.st_gid) == 0;
}

qint64 PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmHWM:   12345 kB", and the first word after the label is the KiB
    // figure. A missing file or line gives 0.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

qint64 HeapInUse()
{
    // uordblks from glibc's mallinfo2 counts the bytes in allocated chunks.
    return qint64(mallinfo2().uordblks);
}

} // namespace quobra::bench
