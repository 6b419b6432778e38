// Runs one command in a fresh process and writes to file descriptor 3 one line: its wall seconds
// (from the fork until it is reaped), its CPU seconds (user + system), its peak resident memory
// in KiB, its exit code (-1 after a signal) and its page faults (minor and major). This process stays small on purpose: a child's
// peak memory starts from the size of the process that forks it.
//
// usage: bench_measure [--log FILE] COMMAND [ARG ...]
// With --log the command reads nothing and its output is appended to FILE; without it, it shares
// this process's standard streams.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* log = nullptr;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--log") == 0) {
        log = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_measure [--log FILE] COMMAND [ARG ...]\n");
        return 2;
    }
    timespec start {}, end {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        if (log) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (in < 0 || out < 0)
                _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
        }
        close(3);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    if (pid < 0)
        return 2;
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    dprintf(3, "%.6f %.6f %ld %d %ld\n", wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            usage.ru_minflt + usage.ru_majflt);
    return 0;
}
