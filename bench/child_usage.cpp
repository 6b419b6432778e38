// Runs one command and reports what the operating system accounted for it: wall seconds from
// just before its start to just after it was reaped, CPU seconds (user + system) and its peak
// resident memory. A small program without Qt, so the command's figures start from its own
// size: a process's peak memory carries over the size of the process that started it.
//
// usage: bench_child_usage <result file> <log file> <command> [arguments...]
// The result file gets one line: "<wall> <cpu> <peak KiB> <exit code>" (exit code -1: killed).
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

static double Now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_child_usage <result file> <log file> <command> [arguments...]\n");
        return 2;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int log = open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || log < 0)
            _exit(126);
        dup2(in, 0);
        dup2(log, 1);
        dup2(log, 2);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = Now() - start;
    const double cpu = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6
                     + double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    FILE* result = std::fopen(argv[1], "w");
    if (!result)
        return 1;
    std::fprintf(result, "%.6f %.6f %ld %d\n", wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::fclose(result);
    return 0;
}
