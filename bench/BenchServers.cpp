#include "BenchServers.h"

#include <QFile>
#include <QProcess>

#include <malloc.h>

namespace quobra::bench {

BenchServers::BenchServers(const QString& stateFolderName)
    : State(QStringLiteral(QUOBRA_BINARY_DIR) + QLatin1Char('/') + stateFolderName)
{
}

bool BenchServers::Run(const QString& action, const QString& fixture) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(QUOBRA_SOURCE_DIR "/tests/fixtures/servers.sh"), action, fixture, State});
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

qint64 PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

qint64 HeapInUse()
{
    return qint64(mallinfo2().uordblks);
}

} // namespace quobra::bench
