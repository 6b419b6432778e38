// A 5 MB text file opened and saved in the editor through the main window's own commands against
// a loopback vsftpd (plain FTP, binary transfers), in one process, rounds of:
//   - open: the remote row opened as a double-click does; the time until the editor window is
//     made (the download), until its page is loaded, and from there until it shows the text;
//   - keystrokes: a key pressed in the 5 MB editor and in a 1 KB editor, taking turns (which one
//     goes first alternates each round); each figure is the time from the key press until the
//     editor's Change event arrives, so the cost of one edit on a large text shows beside a
//     small one;
//   - save: File > Save until the server's file holds the new text, and the part of it that
//     reading the text out of the page takes.
// Every wait runs the real event loop. Reported: median, minimum and maximum of each figure.
//
// usage: bench_editor [rounds]   (root: it starts its own vsftpd with the test-server script in
//                                 bench-editor/ of the build folder)
#include "app/Main.h"
#include "ui/app/MainApplication.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/menus/Menu.h"
#include "ui/menus/Menu_Edit.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "BenchProcess.h"
#include "BenchServers.h"
#include "BenchWindow.h"

using namespace quobra;

namespace {

const bench::BenchServers kServers(QStringLiteral("bench-editor"));
const QString kFixture = QStringLiteral("vsftpd_ftps");
const QString kFolder = QStringLiteral("bench-editor");
const QString kLarge = QStringLiteral("large.php");
const QString kSmall = QStringLiteral("small.php");
constexpr qint64 kLargeBytes = 5 * 1000 * 1000;
constexpr int kLimitMs = 120000;
constexpr int kKeysPerRound = 10;

// Runs the event loop until done() holds, looking at every millisecond; false after limitMs.
bool Wait(const std::function<bool()>& done, int limitMs = kLimitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

// A PHP text of about that size, in lines of ordinary length.
QByteArray Source(qint64 bytes)
{
    const QByteArray line = "    $total += compute($items[$i], 'value', 42); // keep the running sum\n";
    QByteArray text = "<?php\n";
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

bool GiveToServer(const QString& path, const QString& root)
{
    struct stat owner {};
    return ::stat(QFile::encodeName(root).constData(), &owner) == 0
        && ::chown(QFile::encodeName(path).constData(), owner.st_uid, owner.st_gid) == 0;
}

bool WriteServerFile(const QHash<QString, QString>& env, const QString& name, const QByteArray& content)
{
    const QString folder = env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
        && GiveToServer(folder, env.value(QStringLiteral("LOCAL_ROOT")))
        && GiveToServer(file.fileName(), env.value(QStringLiteral("LOCAL_ROOT")));
}

qint64 ServerFileSize(const QHash<QString, QString>& env, const QString& name)
{
    return QFileInfo(env.value(QStringLiteral("LOCAL_ROOT")) + QLatin1Char('/') + kFolder + QLatin1Char('/') + name)
        .size();
}

struct Figures
{
    QList<double> Download;
    QList<double> Ready;
    QList<double> Shown;
    QList<double> KeyLarge;
    QList<double> KeySmall;
    QList<double> Read;
    QList<double> Save;
};

void Line(const char* what, const QList<double>& values, const char* method)
{
    const bench::Spread s = bench::SpreadOf(values);
    std::printf("%-34s median %8.1f ms   min %8.1f   max %8.1f   (%lld samples; %s)\n", what, s.Median, s.Min, s.Max,
                static_cast<long long>(values.size()), method);
}

class Run
{
public:
    explicit Run(Dlg_Main* window)
        : Window(window)
    {
    }

    // Opens the remote file as a double-click does; the editor once its page shows the text.
    Dlg_Edit* Open(const QString& name, Figures* figures)
    {
        int row = -1;
        for (int i = 0; i < Window->LB_Files->model()->rowCount(); ++i) {
            if (Window->File_ItemAt(i) && Window->File_ItemAt(i)->Name == name)
                row = i;
        }
        if (row < 0)
            return nullptr;
        Window->LB_Files->selectionModel()->setCurrentIndex(
            Window->LB_Files->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const qsizetype before = Window->Dialog_Edit.size();
        QElapsedTimer timer;
        timer.start();
        Window->File_Edit(false);
        if (!Wait([&] { return Window->Dialog_Edit.size() > before; }))
            return nullptr;
        const double made = timer.nsecsElapsed() / 1e6;
        Dlg_Edit* editor = Window->Dialog_Edit.last();
        bool shown = false;
        double shownAt = 0;
        double readyAt = editor->GSE_Edit->IsReady() ? made : 0;
        QObject::connect(editor->GSE_Edit, &SyntaxEditor::Ready, editor, [&] { readyAt = timer.nsecsElapsed() / 1e6; });
        QObject::connect(editor->GSE_Edit, &SyntaxEditor::TextShown, editor, [&] {
            if (!shown)
                shownAt = timer.nsecsElapsed() / 1e6;
            shown = true;
        });
        if (!Wait([&] { return shown && Window->Status_Idle; }))
            return nullptr;
        if (figures) {
            figures->Download << made;
            figures->Ready << readyAt - made;
            figures->Shown << shownAt - readyAt;
        }
        editor->GSE_Edit->setFocus();
        return editor;
    }

    // One key pressed at the caret; the time until the editor says that its text changed.
    double Key(Dlg_Edit* editor)
    {
        SyntaxEditor* control = editor->GSE_Edit;
        control->setFocus();
        bool changed = false;
        const QMetaObject::Connection watch = QObject::connect(control, &SyntaxEditor::Change, [&] { changed = true; });
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(control->focusProxy(), Qt::Key_X);
        const bool arrived = Wait([&] { return changed; }, 10000);
        const double ms = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(watch);
        return arrived ? ms : -1;
    }

    bool Save(Dlg_Edit* editor, const QHash<QString, QString>& env, const QString& name, Figures& figures)
    {
        QElapsedTimer read;
        read.start();
        bool ok = false;
        const qint64 expected = editor->GSE_Edit->Text(&ok).toUtf8().size();
        figures.Read << read.nsecsElapsed() / 1e6;
        if (!ok)
            return false;
        editor->MenuBar->Refresh();
        QAction* save = editor->MenuItem(QStringLiteral("FileSave"));
        if (!save || !save->isEnabled())
            return false;
        QElapsedTimer timer;
        timer.start();
        save->trigger();
        if (!Wait([&] { return Window->Status_Idle && ServerFileSize(env, name) == expected; }))
            return false;
        figures.Save << timer.nsecsElapsed() / 1e6;
        return true;
    }

private:
    Dlg_Main* Window;
};

// Says what went wrong; the run counts as failed.
int Failed(const char* what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    return 1;
}

int Measure(MainApplication& app, int rounds)
{
    const QHash<QString, QString> env = kServers.Env(kFixture);
    const QByteArray large = Source(kLargeBytes);
    if (!WriteServerFile(env, kLarge, large) || !WriteServerFile(env, kSmall, Source(1000)))
        return Failed("writing the server's files");
    Dlg_Main* window = bench::StartConnectedWindow(app, env, bench::Account(env, false, kFolder),
                                                   [](const std::function<bool()>& done) { return Wait(done); });
    if (!window || !Wait([&] { return window->LB_Files->model()->rowCount() >= 2; }))
        return Failed("connecting the window");
    // Transfer > Mode > Binary, with the remote list in front: the file goes as it is.
    window->LB_Files->setFocus();
    window->Interface_SetFocusedControl(window->LB_Files);
    window->MenuBar->Refresh();
    QAction* binary = window->MenuBar->Item(QStringLiteral("TransferModeBinaryMenu"));
    if (!binary || !binary->isEnabled())
        return Failed("choosing binary transfers");
    binary->trigger();

    Run run(window);
    Figures figures;
    Dlg_Edit* small = run.Open(kSmall, nullptr);
    if (!small)
        return Failed("opening the small file");
    for (int round = 0; round < rounds; ++round) {
        // Each round starts from the server's own copy.
        if (!WriteServerFile(env, kLarge, large))
            return Failed("writing the server's file");
        Dlg_Edit* editor = run.Open(kLarge, &figures);
        if (!editor)
            return Failed("opening the large file");
        for (int key = 0; key < kKeysPerRound; ++key) {
            const bool largeFirst = (round + key) % 2 == 0;
            for (Dlg_Edit* target : largeFirst ? QList<Dlg_Edit*> {editor, small} : QList<Dlg_Edit*> {small, editor}) {
                const double ms = run.Key(target);
                if (ms < 0)
                    return Failed("a keystroke without its Change");
                (target == editor ? figures.KeyLarge : figures.KeySmall) << ms;
            }
        }
        if (!run.Save(editor, env, kLarge, figures))
            return Failed("saving");
        const QPointer<Dlg_Edit> closing(editor);
        editor->close();
        Wait([&] { return !closing; }, 2000);
    }
    // What was typed into the small file is given up: Don't Save.
    kyToolbox::SetAlertPresenter([](const kyToolbox::AlertRequest&) { return 2; });
    small->close();

    std::printf("\nEditor, %lld-byte PHP file, %d rounds (loopback vsftpd, plain FTP, binary)\n",
                static_cast<long long>(large.size()), rounds);
    Line("open: download until window", figures.Download, "double-click command to editor window made");
    Line("open: editor page ready", figures.Ready, "window made to its page loaded and answering");
    Line("open: first shown text", figures.Shown, "page ready to its first drawing of the text");
    Line("keystroke, 5 MB text", figures.KeyLarge, "key press to Change event; turns alternate");
    Line("keystroke, 1 KB text", figures.KeySmall, "key press to Change event; turns alternate");
    Line("save: reading the text out", figures.Read, "Text read from the page, waited for");
    Line("save: until on the server", figures.Save, "File > Save to the server's file complete");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    MainApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    if (!kServers.Run(QStringLiteral("start"), kFixture)) {
        std::fprintf(stderr, "could not start the server\n");
        return 1;
    }
    const int status = Measure(app, rounds);
    // The windows go before the application, their web pages before the web engine.
    QApplication::closeAllWindows();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->parent())
            widget->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kServers.Run(QStringLiteral("stop"), kFixture);
    if (status != 0)
        std::fprintf(stderr, "the run failed\n");
    return status;
}
