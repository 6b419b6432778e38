#pragma once

#include "app/Main.h"
#include "app/kyReview.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/menus/Menu.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Screens.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QTest>

#include <functional>

namespace quobra::test {

// The application's settings and data folders inside the test's temporary home.
inline QString ConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Vendrel/Quobra";
}

inline QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vendrel/Quobra";
}

inline QString PrefsPath()
{
    return ConfigFolder() + "/Preferences";
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The number the preferences file holds for key; -999 when it has no such line.
inline qint64 PrefsFileValue(const QByteArray& key)
{
    for (const QByteArray& line : ReadFile(PrefsPath()).split('\n')) {
        if (line.startsWith(QByteArray(key + "=\t")))
            return line.mid(key.size() + 2).toLongLong();
    }
    return -999;
}

inline QString ErrorLogText()
{
    QString text;
    const QDir dir(DataFolder() + "/Error Logs");
    for (const QString& name : dir.entryList(QDir::Files))
        text += QString::fromUtf8(ReadFile(dir.filePath(name)));
    return text;
}

// The main windows still open, in the order they were opened.
inline QList<Dlg_Main*> OpenWindows()
{
    QList<Dlg_Main*> windows;
    for (const QPointer<Dlg_Main>& window : App().OpenedDoc) {
        if (window)
            windows.append(window);
    }
    return windows;
}

// Closes every window and lets their deletion run.
inline void CloseEverything()
{
    QApplication::closeAllWindows();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->parent())
            widget->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Back to a first launch: no windows, no application object, no settings or data on disk, the
// platform's screens, and alerts answered by answer (Cancel unless told otherwise).
inline void FreshLaunch(std::function<int(const kyToolbox::AlertRequest&)> answer = {})
{
    CloseEverything();
    ResetAppForTesting();
    Menu::ResetForTesting();
    kyToolbox::SetScreensProvider({});
    QDir(ConfigFolder()).removeRecursively();
    QDir(DataFolder()).removeRecursively();
    if (!answer)
        answer = [](const kyToolbox::AlertRequest&) { return 0; };
    kyToolbox::SetAlertPresenter(std::move(answer));
}

inline MainApplication& Application()
{
    return *static_cast<MainApplication*>(QCoreApplication::instance());
}

// Lines of a preferences file that a first launch accepts without asking anything.
inline QByteArray QuietPrefs(const QByteArray& more = QByteArray())
{
    return "FileVersion=\t3\nCheckForUpdatesAtLaunch=\t0\n" + more;
}

// The height of a window's title bar: the window system's, or where it draws none (offscreen),
// a desktop's usual one.
inline int TitleBarHeight(const QWidget* window)
{
    return qMax(window->geometry().top() - window->frameGeometry().top(),
                QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

// What windows overlap: for each window opened after another, the title bar of the earlier one
// that its frame covers, as "later over earlier" with both places; names name the windows.
inline QStringList TitleBarsCovered(const QList<const QWidget*>& windows, const QStringList& names)
{
    QStringList covered;
    for (qsizetype later = 0; later < windows.size(); ++later) {
        const QRect frame = windows.at(later)->frameGeometry();
        for (qsizetype earlier = 0; earlier < later; ++earlier) {
            const QWidget* under = windows.at(earlier);
            const QRect titleBar(under->frameGeometry().topLeft(),
                                 QSize(under->frameGeometry().width(), TitleBarHeight(under)));
            if (frame.intersects(titleBar))
                covered << QStringLiteral("%1 at %2,%3 over %4 at %5,%6")
                               .arg(names.value(later)).arg(frame.left()).arg(frame.top())
                               .arg(names.value(earlier)).arg(titleBar.left()).arg(titleBar.top());
        }
    }
    return covered;
}

inline QStringList Captions(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

} // namespace quobra::test

// A test executable whose Qt application object is the application's own.
#define QUOBRA_SHELL_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv)                                                                        \
    {                                                                                                      \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                       \
        quobra::MainApplication application(argc, argv);                                                   \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                                    \
        TestClass test;                                                                                    \
        const int result = QTest::qExec(&test, argc, argv);                                                \
        quobra::test::CloseEverything();                                                                   \
        return result;                                                                                     \
    }
