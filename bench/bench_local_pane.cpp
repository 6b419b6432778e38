// The local pane of a real main window listing one folder, sorted, as one whole process: to be
// timed beside `ls -l` of the same folder in the same run. Run offscreen
// (QT_QPA_PLATFORM=offscreen); prints the number of rows listed.
//
//   bench_local_pane make FOLDER COUNT   fills FOLDER with COUNT small files (once, beforehand)
//   bench_local_pane FOLDER              lists FOLDER into the pane and exits
#include "app/Main.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/navbar/cNavigationHistory.h"
#include "util/cListBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | make FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    quobra::MainApplication application(argc, argv);
    auto* window = new quobra::Dlg_Main;
    window->show();
    window->Local_Directory_Change(folder, window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    while (window->Local_ListingInProgress())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The rows as the window shows them.
    QCoreApplication::processEvents();
    std::printf("%d\n", window->LB_Files_Local->model()->rowCount());
    // Leaves without closing the window, so nothing of the user's settings is written.
    std::fflush(stdout);
    std::_Exit(0);
}
