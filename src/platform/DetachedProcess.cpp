#include "platform/DetachedProcess.h"

#include <QByteArrayList>
#include <QFile>
#include <QStandardPaths>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quobra::DetachedProcess {

namespace {

// In the child, between fork and exec: async-signal-safe calls only.
void CloseOnExecAboveStandard()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11.
    rlimit limit {};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? int(limit.rlim_cur) : 65536;
    for (int fd = 3; fd < highest; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

bool Start(const QString& program, const QStringList& arguments, qint64* pid)
{
    if (pid)
        *pid = -1;
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // Everything the child needs is made before the fork: another thread may hold the allocator.
    QByteArrayList encoded {QFile::encodeName(path)};
    for (const QString& argument : arguments)
        encoded << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& bytes : encoded)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    // The grandchild reports here why it could not run the program; exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild > 0)
                (void)!::write(report[1], &grandchild, sizeof grandchild);
            ::_exit(grandchild > 0 ? 0 : 1);
        }
        ::signal(SIGPIPE, SIG_DFL);
        CloseOnExecAboveStandard();
        ::execve(argv[0], argv.data(), environ);
        const pid_t failed = -errno;
        (void)!::write(report[1], &failed, sizeof failed);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The grandchild's id, then nothing more once it runs the program or its error.
    pid_t started = 0;
    pid_t failed = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &started, sizeof started)) < 0 && errno == EINTR) {
    }
    if (got == sizeof started) {
        while ((got = ::read(report[0], &failed, sizeof failed)) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    const bool running = started > 0 && got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (running && pid)
        *pid = started;
    return running;
}

} // namespace quobra::DetachedProcess
