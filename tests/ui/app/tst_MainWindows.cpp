/*
 * Tests where the application's main windows and dialogs land, how they are titled and counted,
 * and how list fonts and start-up tags reach them, all against screens the test supplies. Each
 * test calls StartWith first: it resets the application, installs a fixed screen list, writes a
 * preferences file and starts the application with exactly one window open. The tests then drive
 * App() through Document_Create and ShowDialog and compare window frames, preference fields and
 * the OpenedDoc slots. After every test function, cleanup resets everything with FreshLaunch, and
 * the data-driven tests take their rows through QFETCH.
 */
#include "ShellFixture.h"

#include <QDialog>
#include <QTimer>

using namespace quobra;
using namespace quobra::test;

namespace {

using Areas = QList<kyToolbox::ScreenArea>;

// A 1440 x 900 main screen under a 25-pixel bar, and a 1920 x 1080 screen to its right.
Areas TwoScreens()
{
    // The second area starts at x 1440, so it lies directly against the right edge of the first;
    // the first area's second set of numbers matches the usable rectangle (0, 25, 1440, 875)
    // checked in centredDialogKeptOnScreen.
    return {{0, 0, 0, 25, 1440, 875}, {1440, 0, 1440, 0, 1920, 1080}};
}

// Builds the four frame keys as "Key=\tvalue\n" lines and appends any extra lines in more; for
// example, FramePrefs(100, 80, 900, 600, "FullScreen=\t1\n") adds the full-screen flag after
// WindowHeight.
QByteArray FramePrefs(int left, int top, int width, int height, const QByteArray& more = QByteArray())
{
    return QuietPrefs(QStringLiteral("WindowLeft=\t%1\nWindowTop=\t%2\nWindowWidth=\t%3\nWindowHeight=\t%4\n")
                          .arg(left)
                          .arg(top)
                          .arg(width)
                          .arg(height)
                          .toUtf8()
                      + more);
}

// The order matters: FreshLaunch clears the previous run, and the screen provider and the
// preferences file must both be in place before Start so the first window is placed from them.
void StartWith(const Areas& screens, const QByteArray& prefs)
{
    FreshLaunch();
    // The lambda captures the list by value, so it stays valid after StartWith returns.
    kyToolbox::SetScreensProvider([screens] { return screens; });
    QVERIFY(WriteFile(PrefsPath(), prefs));
    Application().Start();
    QCOMPARE(OpenWindows().size(), 1);
}

// Combines the frame's top-left corner, which includes the title bar, with the client size,
// because the preferences store the position and size in that form.
QRect Frame(const QWidget* window)
{
    return QRect(window->frameGeometry().topLeft(), window->size());
}

} // namespace

// Registers the metatype so that QList<ScreenArea> can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<quobra::kyToolbox::ScreenArea>)

class tst_MainWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so windows and preferences from one test, even a failed one,
    // do not carry into the next.
    void cleanup() { FreshLaunch(); }

    void placement_data();
    void placement();
    void offScreenKeepsTheDesignedFrame();
    void frameSurvivesCloseAndReopen();
    void titlesAndSlots();
    void listFontReachesEveryOpenWindow();
    void tagOpensTheRemotePageAndConnects_data();
    void tagOpensTheRemotePageAndConnects();
    void fullScreen();
    void dialogCentredOverItsParent_data();
    void dialogCentredOverItsParent();
    void centredDialogKeptOnScreen();
    void modalDialogReturnsWhenClosed();
    void missingDialogIsLogged();
};

// Each row gives the frame stored in the preferences, the frame the first window gets and the
// frame of the next window. Top and left are raised into the usable area, width must be at least
// 1000 and at most the screen's 1440, and height at most 875, falling back to 550; for example, a
// stored width of 1500 becomes 1000.
void tst_MainWindows::placement_data()
{
    QTest::addColumn<Areas>("screens");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");

    QTest::newRow("remembered frame; the next one shifted")
        << TwoScreens() << QRect(100, 80, 1100, 600) << QRect(100, 80, 1100, 600) << QRect(125, 105, 1100, 600);
    QTest::newRow("under the top bar, pushed down")
        << TwoScreens() << QRect(100, 10, 1100, 600) << QRect(100, 25, 1100, 600) << QRect(125, 50, 1100, 600);
    QTest::newRow("left of the main screen, moved to its edge")
        << TwoScreens() << QRect(-500, 100, 1100, 600) << QRect(0, 100, 1100, 600) << QRect(25, 125, 1100, 600);
    QTest::newRow("on the second screen")
        << TwoScreens() << QRect(2000, 300, 1000, 700) << QRect(2000, 300, 1000, 700) << QRect(2025, 325, 1000, 700);
    QTest::newRow("too narrow, raised to the minimum")
        << TwoScreens() << QRect(100, 80, 300, 600) << QRect(100, 80, 1000, 600) << QRect(125, 105, 1000, 600);
    QTest::newRow("taller than the screen, minimum height")
        << TwoScreens() << QRect(100, 80, 1100, 2000) << QRect(100, 80, 1100, 550) << QRect(125, 105, 1100, 550);
    QTest::newRow("wider than the screen, minimum width")
        << TwoScreens() << QRect(100, 80, 1500, 600) << QRect(100, 80, 1000, 600) << QRect(125, 105, 1000, 600);
    // An all-zero frame means nothing was stored, so the window opens at the top-left of the
    // usable area with the 1000 x 550 minimum.
    QTest::newRow("first run: nothing remembered")
        << TwoScreens() << QRect(0, 0, 0, 0) << QRect(0, 25, 1000, 550) << QRect(25, 50, 1000, 550);
}

void tst_MainWindows::placement()
{
    QFETCH(Areas, screens);
    QFETCH(QRect, stored);
    QFETCH(QRect, first);
    QFETCH(QRect, second);

    StartWith(screens, FramePrefs(stored.x(), stored.y(), stored.width(), stored.height()));
    Dlg_Main* window = OpenWindows().first();
    QCOMPARE(Frame(window), first);
    // What was applied is what the preferences now hold.
    const Main& app = App();
    // The preference fields are cast to int so they can build a QRect.
    QCOMPARE(QRect(int(app.Prefs_Window_Left), int(app.Prefs_Window_Top), int(app.Prefs_Window_Width),
                   int(app.Prefs_Window_Height)),
             first);

    // File > New with a window open: 25 pixels right of and below the frame in the file.
    App().Document_Create(QString());
    // The offset is taken from the corrected frame, not the stored one: in the "left of the main
    // screen" row, x -500 becomes 0 and then 25.
    QCOMPARE(Frame(OpenWindows().last()), second);
    // Another one while both are open never opens over either: every title bar stays in sight.
    App().Document_Create(QString());
    const QList<Dlg_Main*> windows = OpenWindows();
    QCOMPARE(windows.size(), 3);
    // Returns one description for each title bar that a later window covers, so an empty list
    // means every title bar is visible.
    QStringList covered = TitleBarsCovered({windows.cbegin(), windows.cend()},
                                           {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
}

void tst_MainWindows::offScreenKeepsTheDesignedFrame()
{
    // A screen that is gone: the window keeps the frame it was made with.
    StartWith(TwoScreens(), FramePrefs(5000, 10, 900, 600));
    Dlg_Main* window = OpenWindows().first();
    // A freshly constructed window that is never shown, used as the reference for the size and
    // position a window is built with.
    const Dlg_Main designed;
    QCOMPARE(window->size(), designed.size());
    QCOMPARE(window->frameGeometry().topLeft(), designed.frameGeometry().topLeft());
    // The top edge was still raised to the main screen's usable area.
    QCOMPARE(App().Prefs_Window_Left, 5000);
    // The left edge of 5000 is kept as stored, while the top edge of 10 is raised to the usable
    // top of 25.
    QCOMPARE(App().Prefs_Window_Top, 25);
}

void tst_MainWindows::frameSurvivesCloseAndReopen()
{
    StartWith(TwoScreens(), QuietPrefs());
    // Without this, closing the only window would quit the application before the reopen step.
    QApplication::setQuitOnLastWindowClosed(false);
    Dlg_Main* window = OpenWindows().first();
    window->move(210, 130);
    window->resize(1010, 640);
    window->close();
    // Runs the pending deferred deletes, so whatever happens when the window is deleted has
    // finished before the file is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The expected text lists WindowHeight before WindowWidth, and the order must match exactly
    // because contains() compares the whole substring.
    QVERIFY(
        ReadFile(PrefsPath()).contains("WindowLeft=\t210\nWindowTop=\t130\nWindowHeight=\t640\nWindowWidth=\t1010\n"));

    App().Document_Create(QString());
    // The new window takes the frame saved on close, not the starting one.
    QCOMPARE(Frame(OpenWindows().last()), QRect(210, 130, 1010, 640));
    QApplication::setQuitOnLastWindowClosed(true);
}

void tst_MainWindows::titlesAndSlots()
{
    StartWith(TwoScreens(), QuietPrefs());
    Main& app = App();
    app.Document_Create(QString());
    app.Document_Create(QString());
    QList<Dlg_Main*> windows = OpenWindows();
    QCOMPARE(windows[0]->windowTitle(), QStringLiteral("Untitled"));
    QCOMPARE(windows[1]->windowTitle(), QStringLiteral("untitled 1"));
    QCOMPARE(windows[2]->windowTitle(), QStringLiteral("untitled 2"));

    // Another window numbered from the same counter (a Get Info window keeps its own title).
    QWidget info;
    info.setWindowTitle(QStringLiteral("Info"));
    // Passing a window that is not a main window takes a number from the same counter but leaves
    // its title alone, so the next main window becomes "untitled 4" instead of "untitled 3".
    app.Interface_UpdateWindowMenu(&info, info.windowTitle());
    QCOMPARE(info.windowTitle(), QStringLiteral("Info"));
    app.Document_Create(QString());
    QCOMPARE(OpenWindows().last()->windowTitle(), QStringLiteral("untitled 4"));

    // A closed window empties its slot; the others keep theirs.
    windows[1]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // OpenedDoc keeps its length of 5 after the close: the closed window's slot, index 2, becomes
    // null, the other slots keep their windows, and the count of main windows drops from 4 to 3.
    QCOMPARE(app.OpenedDoc.size(), 5);
    QVERIFY(app.OpenedDoc[2].isNull());
    QCOMPARE(app.OpenedDoc[3]->DocumentNumber, 3);
    QCOMPARE(app.MainWindowCount, 3);
}

void tst_MainWindows::listFontReachesEveryOpenWindow()
{
    StartWith(TwoScreens(), QuietPrefs());
    Main& app = App();
    app.Document_Create(QString());
    app.Document_Create(QString());
    // Closing one window first means Document_SetListsFontAndSize has to pass over an emptied
    // slot; the error log check below confirms it does so without logging anything.
    OpenWindows()[1]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    app.Prefs_ListFont = QStringLiteral("DejaVu Serif");
    app.Prefs_ListFontSize = 17;
    app.Document_SetListsFontAndSize();
    for (Dlg_Main* window : OpenWindows()) {
        // The casts give the braced list a single element type, QTreeView*, since the four lists
        // are declared as different types.
        for (const QTreeView* list : {window->LB_Servers, static_cast<QTreeView*>(window->LB_Files),
                                      static_cast<QTreeView*>(window->LB_History),
                                      static_cast<QTreeView*>(window->LB_Files_Local)}) {
            QCOMPARE(list->font().family(), QStringLiteral("DejaVu Serif"));
            // The size is applied in pixels, so pixelSize, not pointSize, returns 17.
            QCOMPARE(list->font().pixelSize(), 17);
        }
    }
    QCOMPARE(ErrorLogText(), QString());

    // A window opened later takes the values its preferences file gives.
    QVERIFY(app.Prefs_Save());
    app.Document_Create(QString());
    QCOMPARE(OpenWindows().last()->LB_History->font().family(), QStringLiteral("DejaVu Serif"));
}

void tst_MainWindows::tagOpensTheRemotePageAndConnects_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("protocol");

    // The tag's fields are tab-separated and its last field becomes Status_Protocol; a location
    // tag opens page 2, while a blank or empty tag leaves page 0.
    QTest::newRow("FTPS location") << "Office\tftp.example.com\t/pub\t/pub\t2" << 2 << qint64(2);
    QTest::newRow("SFTP location") << "NAS\tnas\t/vol\tsftp://nas/vol\t3" << 2 << qint64(3);
    QTest::newRow("blank tag") << " \t " << 0 << qint64(0);
    QTest::newRow("empty tag") << "" << 0 << qint64(0);
}

void tst_MainWindows::tagOpensTheRemotePageAndConnects()
{
    QFETCH(QString, tag);
    QFETCH(int, page);
    QFETCH(qint64, protocol);

    StartWith(TwoScreens(), QuietPrefs());
    App().Document_Create(tag);
    Dlg_Main* window = OpenWindows().last();
    QCOMPARE(OpenWindows().size(), 2);
    QCOMPARE(window->PagePanel1->currentIndex(), page);
    QCOMPARE(window->Status_Protocol, protocol);
    QVERIFY(window->isVisible());
}

void tst_MainWindows::fullScreen()
{
    // The extra line sets full screen, and the later check shows the setting applies to every
    // window opened afterwards, not only the first.
    StartWith(TwoScreens(), FramePrefs(100, 80, 900, 600, "FullScreen=\t1\n"));
    QVERIFY(OpenWindows().first()->isFullScreen());
    App().Document_Create(QString());
    QVERIFY(OpenWindows().last()->isFullScreen());
}

void tst_MainWindows::dialogCentredOverItsParent_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    // 551 / 2 + 100 - 114 / 2 = 318.5
    QTest::newRow("halves truncated") << QRect(40, 100, 1000, 551) << QSize(300, 114) << QPoint(390, 318);
    // 551 / 2 - 300 - 102 / 2 = -75.5: and toward zero, never down
    QTest::newRow("above the main screen") << QRect(-600, -300, 1001, 551) << QSize(200, 102) << QPoint(-199, -75);
    // -900 + 1001 / 2 - 200 / 2 = -499.5, which truncates toward zero to -499, while y is 50 + 550
    // / 2 - 100 / 2 = 275.
    QTest::newRow("left of the main screen") << QRect(-900, 50, 1001, 550) << QSize(200, 100) << QPoint(-499, 275);
}

void tst_MainWindows::dialogCentredOverItsParent()
{
    QFETCH(QRect, parent);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);

    // One screen large enough for every row, so that the centring alone places the dialog.
    StartWith({{-3000, -3000, -3000, -3000, 8000, 6000}}, QuietPrefs());
    Dlg_Main* window = OpenWindows().first();
    window->setGeometry(parent);
    // Confirms the parent's geometry was applied exactly, so that the expected points follow from
    // the row's numbers alone.
    QCOMPARE(window->geometry(), parent);
    QWidget box;
    box.resize(dialog);
    App().ShowDialog(&box, window, false);
    // ShowDialog records the window it was given as ParentWindow.
    QCOMPARE(App().ParentWindow.data(), window);
    QCOMPARE(box.geometry(), QRect(expected, dialog));
    QVERIFY(box.isVisible());

    // Without a parent the dialog stays where it is and no window is remembered.
    QWidget other;
    other.setGeometry(10, 20, 30, 40);
    App().ShowDialog(&other, nullptr, false);
    // A null parent also clears the earlier ParentWindow.
    QVERIFY(App().ParentWindow.isNull());
    QCOMPARE(other.geometry(), QRect(10, 20, 30, 40));
}

// A dialog taller than its main window, centred on it at the top of a screen under a bar, moves
// down into the screen's usable area, and one larger than that area is cut to it.
void tst_MainWindows::centredDialogKeptOnScreen()
{
    StartWith(TwoScreens(), QuietPrefs());
    Dlg_Main* window = OpenWindows().first();
    // The window must be exposed so its frameGeometry includes the window manager's decoration.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->setGeometry(0, 25, 1000, 550);
    const QRect usable(0, 25, 1440, 875);
    // A height of 720 exceeds the parent's 550 but fits in the usable 875, while 1000 is larger
    // than the usable area itself.
    for (const QSize& size : {QSize(600, 720), QSize(500, 1000)}) {
        QWidget box;
        box.resize(size);
        App().ShowDialog(&box, window, false);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QRect frame = box.frameGeometry();
        QVERIFY2(usable.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                        .arg(frame.width()).arg(frame.height())));
        // Still centred across.
        QVERIFY(qAbs(frame.center().x() - window->frameGeometry().center().x()) <= 2);
    }
}

void tst_MainWindows::modalDialogReturnsWhenClosed()
{
    StartWith(TwoScreens(), QuietPrefs());
    Dlg_Main* window = OpenWindows().first();
    QDialog dialog;
    dialog.resize(200, 100);
    bool wasModal = false;
    QPointer<Dlg_Main> parentDuringDialog;
    // A zero-delay timer only fires once ShowDialog runs its modal loop, so the lambda sees the
    // dialog while it is open and closes it, which lets ShowDialog return.
    QTimer::singleShot(0, [&] {
        wasModal = dialog.isVisible() && dialog.isModal();
        parentDuringDialog = App().ParentWindow;
        App().Transfer_Str_Data = QStringLiteral("new-folder");
        dialog.accept();
    });
    App().ShowDialog(&dialog, window, true);
    QVERIFY(wasModal);
    QCOMPARE(parentDuringDialog.data(), window);
    QVERIFY(!dialog.isVisible());
    // A value set while the dialog was open is still there after ShowDialog returns.
    QCOMPARE(App().Transfer_Str_Data, QStringLiteral("new-folder"));

    // Not a dialog class: shown modal all the same, returning once it is hidden.
    QWidget page;
    QTimer::singleShot(0, [&] {
        wasModal = page.isVisible() && page.isModal();
        page.close();
    });
    App().ShowDialog(&page, nullptr, true);
    QVERIFY(wasModal);
    QVERIFY(!page.isVisible());
}

void tst_MainWindows::missingDialogIsLogged()
{
    StartWith(TwoScreens(), QuietPrefs());
    Dlg_Main* window = OpenWindows().first();
    // A null dialog is still given a parent window, and the missing object is logged exactly once.
    App().ShowDialog(nullptr, window, true);
    QCOMPARE(App().ParentWindow.data(), window);
    QCOMPARE(ErrorLogText().count("[Main] ShowDialog (method) - Nil Object Exception"), 1);
}

QUOBRA_SHELL_TEST_MAIN(tst_MainWindows)
#include "tst_MainWindows.moc"
