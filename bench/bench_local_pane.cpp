// The local pane of a real main window listing one folder, sorted, as one whole process, timed
// beside `ls -l` of the same folder. Run offscreen (QT_QPA_PLATFORM=offscreen).
//
//   bench_local_pane compare [COUNT] [PAIRS]  the comparison: a folder of COUNT files (100,000)
//                                            on tmpfs, PAIRS pairs (9) of the pane and `ls -l`,
//                                            which runs first alternating; medians and ranges;
//                                            with TZ unset and with TZ set, each said
//   bench_local_pane make FOLDER COUNT       fills FOLDER with COUNT small files
//   bench_local_pane FOLDER                  lists FOLDER into the pane, prints the rows, exits
#include "app/Main.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/navbar/cNavigationHistory.h"
#include "util/cListBox.h"

#include "BenchProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Make(const QString& folder, int count)
{
    if (!QDir().mkpath(folder))
        return 1;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/file%1.txt").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(i)) < 0)
            return 1;
    }
    return 0;
}

// Both sides list the same folder on tmpfs, with the same fresh home, and write their output to
// /dev/null; once with TZ unset, where the C library looks up the system's zone file each time it
// is asked to (the usual desktop), once with TZ naming that same zone, where it does not. What this
// process inherited is passed on in neither. The folder (about 400 MB of tmpfs for 100,000 files)
// goes at the end, also after a failure.
int Compare(int count, int pairs, const char* self)
{
    const QString root = QStringLiteral("/dev/shm/quobra-bench-local-pane");
    const auto removeAtEnd = qScopeGuard([&] { QDir(root).removeRecursively(); });
    const QString folder = root + QStringLiteral("/folder-%1").arg(count);
    if (QDir(folder).entryList(QDir::Files).size() != count) {
        QDir(folder).removeRecursively();
        if (Make(folder, count) != 0) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(folder));
            return 1;
        }
    }
    const QString home = root + QStringLiteral("/home");
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList env = {QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
                             QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data"),
                             QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/runtime"),
                             QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    const QByteArray inherited = qgetenv("TZ");
    std::printf("This process's own TZ: %s (passed on to neither run below)\n\n",
                qEnvironmentVariableIsSet("TZ") ? qPrintable(QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(inherited)))
                                                : "unset");
    const struct
    {
        const char* Label;
        QString Setting; // a bare name leaves it out of the child's environment
    } zones[] = {
        {"TZ unset (the system zone, its file looked up on every conversion: the usual desktop)", QStringLiteral("TZ")},
        {"TZ=:/etc/localtime (the same zone, named: looked up once)", QStringLiteral("TZ=:/etc/localtime")},
    };
    int failures = 0;
    for (const auto& zone : zones) {
        quobra::bench::PairOptions options;
        options.Env = env + QStringList{zone.Setting};
        options.LogFile = QStringLiteral("/dev/null");
        options.WarmUp = true;
        const quobra::bench::Side pane{QStringLiteral("pane"), {QString::fromLocal8Bit(self), folder}};
        const quobra::bench::Side ls{QStringLiteral("ls -l"), {QStringLiteral("ls"), QStringLiteral("-l"), folder}};
        const quobra::bench::Comparison result =
            quobra::bench::RunPairs(QStringLiteral("local pane"), pane, ls, pairs, options);
        std::printf("The local pane listing a folder of %d files on tmpfs, beside `ls -l` of it; %s:\n%s", count,
                    zone.Label, qPrintable(result.Report()));
        std::printf("  time %.2f times `ls -l`'s (target at 100,000 files: <= 1.10)%s\n\n", result.WallRatio().Median,
                    result.WallRatio().Median <= 1.10 ? "" : "   [MISSED]");
        std::fflush(stdout);
        failures += result.Failures == 0 && !result.A.isEmpty() ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc >= 2 && argc <= 4 && std::strcmp(argv[1], "compare") == 0) {
        QCoreApplication application(argc, argv);
        return Compare(argc > 2 ? std::atoi(argv[2]) : 100000, std::max(1, argc > 3 ? std::atoi(argv[3]) : 9),
                       argv[0]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | make FOLDER COUNT | compare [COUNT] [PAIRS]\n", argv[0]);
        return 2;
    }
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    quobra::MainApplication application(argc, argv);
    auto* window = new quobra::Dlg_Main;
    window->show();
    window->Local_Directory_Change(folder, window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    quobra::bench::RunUntil([window] { return !window->Local_ListingInProgress(); }, 600000);
    // The rows as the window shows them.
    QCoreApplication::processEvents();
    std::printf("%d\n", window->LB_Files_Local->model()->rowCount());
    // Leaves without closing the window, so nothing of the user's settings is written.
    std::fflush(stdout);
    std::_Exit(0);
}
