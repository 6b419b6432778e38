#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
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

} // namespace quobra::test
