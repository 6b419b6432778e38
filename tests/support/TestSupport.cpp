/*
 * Helpers shared by the tests: reading values from a server fixture's KEY=value file, capping this
 * process's file sizes, writing a file by raw path bytes, letting a repeating timer run a set
 * number of rounds, finding a closed local port, building source and screenshot paths, and
 * starting a sleeping child whose descriptors are compared with ours. The descriptor checks read
 * the links in /proc/<pid>/fd and the socket inode column of /proc/net/tcp and tcp6, so they rely
 * on Linux's /proc layout.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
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
    // The environment variable overrides the compiled-in directory; the file read is
    // <dir>/<fixture>.env, and a file that cannot be opened gives an empty string.
    QString dir = qEnvironmentVariable("QUOBRA_TEST_SERVERS_DIR", QStringLiteral(QUOBRA_TEST_SERVERS_DIR));
    QFile file(dir + QLatin1Char('/') + fixture + QStringLiteral(".env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // eq > 0 skips lines without '=' and lines starting with it; the value is everything after
        // the first '=', so reading A from "A=b=c" gives "b=c", and the first matching line wins.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq) == key)
            return line.mid(eq + 1);
    }
    return {};
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &Saved);
    // The signal is ignored before the limit drops, so a write past the limit fails with EFBIG
    // instead of the signal's default action ending the process; only the soft limit changes, and
    // the hard limit stays as saved.
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit is restored first and the handler second, so the signal stays ignored for as long
    // as the low limit applies.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
}

bool WriteNativeFile(const QByteArray& path, const QByteArray& content)
{
    // O_EXCL makes an existing path a failure instead of overwriting it.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A single write call: a short write counts as failure, and so does an error reported by
    // close. Empty content writes 0 bytes and succeeds.
    const bool whole = ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    return ::close(fd) == 0 && whole;
}

bool LetTimerRounds(int periodMs, int rounds, int timeoutMs)
{
    int fired = 0;
    QTimer clock;
    clock.setSingleShot(true);
    // Each timeout restarts the single-shot timer until rounds is reached. With rounds 3 it fires,
    // restarts, fires, restarts and fires, then stops, so each wait of periodMs begins only after
    // the previous firing has been handled.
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
    // The probe closes when it goes out of scope, which frees the port it was given; nothing stops
    // another program from taking that port afterwards.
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
    // Blocks until the child is running, so its descriptors can be read as soon as the constructor
    // returns.
    Process.waitForStarted();
}

WaitingChild::~WaitingChild()
{
    if (Process.state() != QProcess::NotRunning) {
        // Waiting after the kill reaps the child before the object goes away.
        Process.kill();
        Process.waitForFinished();
    }
}

namespace {

// The open descriptors of a running process and what each is ("socket:[1234]", a path).
QMap<int, QByteArray> OpenDescriptors(qint64 pid)
{
    QMap<int, QByteArray> open;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink does not end its text with a zero byte, so the returned length is used; targets
        // longer than 255 bytes come back cut short.
        char target[256] = {};
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0) // else closed meanwhile
            open.insert(fd.toInt(), QByteArray(target, length));
    }
    return open;
}

} // namespace

QStringList InheritedDescriptors(qint64 pid)
{
    const QMap<int, QByteArray> ours = OpenDescriptors(::getpid());
    QSet<QByteArray> held;
    // upperBound(2) starts after descriptors 0, 1 and 2.
    for (auto it = ours.upperBound(2); it != ours.cend(); ++it)
        held.insert(it.value());
    QStringList found;
    const QMap<int, QByteArray> open = OpenDescriptors(pid);
    for (auto it = open.upperBound(2); it != open.cend(); ++it) {
        // Matching is by target, not by number, because the child may hold the same socket or file
        // under a different descriptor number.
        if (held.contains(it.value()))
            found << QString::number(it.key()) + QStringLiteral(" -> ") + QString::fromLatin1(it.value());
    }
    return found;
}

QStringList WaitingChild::TcpSockets() const
{
    // The inodes of every TCP socket of the system. A /proc file has no size, so readAll() reads
    // on until a read gives nothing; atEnd() says "end" after 8,191 lines of a busy machine.
    QSet<QByteArray> tcp;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file {QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) { // after the heading
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            // Field 9 of each row is the socket inode; rows with fewer fields, such as the empty
            // one after the final line feed, are skipped.
            if (fields.size() > 9)
                tcp.insert(fields.at(9));
        }
    }
    QStringList found;
    const QMap<int, QByteArray> open = OpenDescriptors(Process.processId());
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        const QByteArray& target = it.value();
        // mid(8) drops "socket:[" and chopped(1) drops "]", so "socket:[1234]" is looked up as
        // "1234".
        if (target.startsWith("socket:[") && tcp.contains(target.mid(8).chopped(1)))
            found << QString::number(it.key()) + QStringLiteral(" -> ") + QString::fromLatin1(target);
    }
    return found;
}

} // namespace quobra::test
