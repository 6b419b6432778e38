#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quobra::test {

QString ServerValue(const QString& fixture, const QString& key)
{
    QString dir = qEnvironmentVariable("QUOBRA_TEST_SERVERS_DIR", QStringLiteral(QUOBRA_TEST_SERVERS_DIR));
    QFile file(dir + QLatin1Char('/') + fixture + QStringLiteral(".env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq) == key)
            return line.mid(eq + 1);
    }
    return {};
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
}

bool WriteNativeFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    return ::close(fd) == 0 && whole;
}

bool LetTimerRounds(int periodMs, int rounds, int timeoutMs)
{
    int fired = 0;
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (++fired < rounds)
            clock.start(periodMs);
    });
    clock.start(periodMs);
    return QTest::qWaitFor([&] { return fired >= rounds; }, timeoutMs);
}

quint16 ClosedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

QString SourcePath(const QString& relative)
{
    return QStringLiteral(QUOBRA_SOURCE_DIR) + QLatin1Char('/') + relative;
}

QString ScreenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUOBRA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

WaitingChild::WaitingChild()
{
    Process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    Process.waitForStarted();
}

WaitingChild::~WaitingChild()
{
    if (Process.state() != QProcess::NotRunning) {
        Process.kill();
        Process.waitForFinished();
    }
}

QStringList WaitingChild::TcpSockets() const
{
    // The inodes of every TCP socket of the system.
    QSet<QByteArray> tcp;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file {QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() > 9)
                tcp.insert(fields.at(9));
        }
    }
    QStringList found;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(Process.processId());
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        const QByteArray text(target, length > 0 ? length : 0);
        if (text.startsWith("socket:[") && tcp.contains(text.mid(8).chopped(1)))
            found << fd + QStringLiteral(" -> ") + QString::fromLatin1(text);
    }
    return found;
}

} // namespace quobra::test
