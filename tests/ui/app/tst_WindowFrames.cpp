// Windows on a screen with a window manager, their frames measured on the X server: the editor
// and the log opened at the spots an earlier run left in the settings, further main windows, and
// the question of a first start. No window covers the title bar of one opened before it, and each
// lies wholly on the screen.
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"

#include "ui/WindowFixture.h"
#include "ui/app/WmFrames.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// Long enough for a window manager on a loaded machine.
constexpr int kFramedMs = 30000;

// Waits until the window manager has framed every window and each is where it was asked to be.
bool WaitSettled(const QList<const QWidget*>& windows)
{
    return WaitFor(
        [&] {
            for (const QWidget* window : windows) {
                if (!window || !IsSettled(window))
                    return false;
            }
            return true;
        },
        kFramedMs);
}

QString ScreenName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The whole screen as the window manager shows it, title bars included, under the build folder.
void SaveScreen(QString name)
{
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QCoreApplication::processEvents();
    const QString path = ScreenshotPath(QStringLiteral("frames-%1-%2").arg(ScreenName(), name));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// What is wrong with where the windows stand: frames not wholly on the screen, and title bars
// covered by a window opened later.
QStringList Faults(const QList<const QWidget*>& windows, const QStringList& names)
{
    QStringList faults;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QRect frame = MeasureFrame(windows.at(i)).Frame;
        if (!screen.contains(frame))
            faults << QStringLiteral("%1 at %2 not wholly on the screen").arg(names.value(i), Describe(frame));
    }
    return faults + WmTitleBarsCovered(windows, names);
}

QByteArray Line(const char* key, int value)
{
    return QByteArray(key) + "=\t" + QByteArray::number(value) + '\n';
}

// The settings an earlier run left: the main window's frame and the editor's and log's.
QByteArray EarlierRun(const QRect& main, const QRect& editor, const QRect& log)
{
    return QuietPrefs(Line("WindowLeft", main.x()) + Line("WindowTop", main.y()) + Line("WindowWidth", main.width())
                      + Line("WindowHeight", main.height()) + Line("EditWindow_Left", editor.x())
                      + Line("EditWindow_Top", editor.y()) + Line("EditWindow_Width", editor.width())
                      + Line("EditWindow_Height", editor.height()) + Line("LogWindow_Left", log.x())
                      + Line("LogWindow_Top", log.y()) + Line("LogWindow_Width", log.width())
                      + Line("LogWindow_Height", log.height()));
}

// The platform's screens, not the fixture's usual large one.
void RealScreens()
{
    kyToolbox::SetScreensProvider({});
}

} // namespace

class tst_WindowFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(XConnection());
    }

    void cleanup() { CloseEverything(); }

    void rememberedSpots_data()
    {
        // Each a frame's top-left and the size of what it holds, as the settings keep them.
        QTest::addColumn<QRect>("editorSpot");
        QTest::addColumn<QRect>("logSpot");
        // "log", "a.txt", "b.txt" (editors) and "new" (File > New), opened in this order.
        QTest::addColumn<QStringList>("order");
        const QString log = QStringLiteral("log");
        const QString a = QStringLiteral("a.txt");
        const QString b = QStringLiteral("b.txt");
        const QString further = QStringLiteral("new");
        QTest::newRow("log after editor")
            << QRect(63, 44, 640, 420) << QRect(87, 49, 600, 400) << QStringList {a, log};
        QTest::newRow("editor after log")
            << QRect(87, 49, 640, 420) << QRect(63, 44, 600, 400) << QStringList {log, a};
        QTest::newRow("two editors") << QRect(63, 44, 640, 420) << QRect(400, 300, 600, 400) << QStringList {a, b};
        QTest::newRow("low on the screen: editor, log, editor")
            << QRect(700, 300, 640, 420) << QRect(710, 310, 600, 400) << QStringList {a, log, b};
        QTest::newRow("a new main window after an editor and the log")
            << QRect(63, 44, 640, 420) << QRect(87, 49, 600, 400) << QStringList {a, log, further};
    }

    void rememberedSpots()
    {
        QFETCH(QRect, editorSpot);
        QFETCH(QRect, logSpot);
        QFETCH(QStringList, order);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.txt"), "a\n");
        tree.AddFile(QStringLiteral("/b.txt"), "b\n");
        LaunchSetup setup;
        setup.Prefs = EarlierRun(QRect(0, 0, 1000, 550), editorSpot, logSpot);
        setup.Accounts = {LocalAccount(QStringLiteral("Fake"), server.Port())};
        setup.BeforeStart = RealScreens;
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(window);
        QVERIFY(WaitSettled({window}));
        QVERIFY(DoubleClickServer(window, QStringLiteral("Fake")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("b.txt")); }));
        // The plain-text page: what the windows hold does not matter here.
        App().Prefs_UseHTMLSyntaxEditor = 0;

        QList<const QWidget*> windows {window};
        for (const QString& one : order) {
            QWidget* opened = nullptr;
            if (one == QStringLiteral("log")) {
                window->ToolbarMain->Press(window->ToolbarMain->LogButton);
                opened = window->Dialog_Log.data();
            } else if (one == QStringLiteral("new")) {
                App().Document_Create(QString());
                opened = OpenWindows().last();
            } else {
                const qsizetype before = window->Dialog_Edit.size();
                DoubleClickRemoteRow(window, one);
                QVERIFY(WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() > before; }));
                opened = window->Dialog_Edit.last();
            }
            QVERIFY2(opened && opened->isVisible(), qPrintable(one));
            windows << opened;
            QVERIFY2(WaitSettled(windows), qPrintable(one + QStringLiteral(" was not framed")));
        }
        SaveScreen(QString::fromLatin1(QTest::currentDataTag()));

        QStringList faults = Faults(windows, QStringList {QStringLiteral("main window")} + order);
        // The first of them opens exactly where it was left.
        const QRect spot = order.first() == QStringLiteral("log") ? logSpot : editorSpot;
        const QRect first = MeasureFrame(windows.at(1)).Frame;
        if (first.topLeft() != spot.topLeft())
            faults << QStringLiteral("%1 at %2, not at its spot %3,%4")
                          .arg(order.first(), Describe(first))
                          .arg(spot.x())
                          .arg(spot.y());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A first start asks about checking for updates as soon as the main window is open: the
    // question stands clear of the main window's title bar.
    void firstStartQuestion()
    {
        BeginFreshLaunch();
        InstallScripts();
        RealScreens();
        bool asked = false;
        QStringList faults;
        bool framed = false;
        kyToolbox::SetAlertPresenter([&](const kyToolbox::AlertRequest& request) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                Dlg_Main* window = FirstWindow();
                asked = box && window;
                if (!asked)
                    return;
                framed = WaitSettled({window, box});
                SaveScreen(QStringLiteral("first-start-question"));
                faults = Faults({window, box}, {QStringLiteral("main window"), QStringLiteral("question")});
                // Deactivate: nothing goes to the network.
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == request.CancelCaption)
                        button->click();
                }
            });
            kyToolbox::AlertRequest shown = request;
            shown.Beep = false;
            return kyToolbox::ShowAlertMessageBox(shown);
        });
        Application().Start();
        QVERIFY2(asked, "no question was asked");
        QVERIFY(framed);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QCOMPARE(App().Prefs_CheckForUpdatesAtLaunch, 0);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_WindowFrames)
#include "tst_WindowFrames.moc"
