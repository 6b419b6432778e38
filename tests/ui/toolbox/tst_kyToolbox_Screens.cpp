/*
 * Qt Test cases for the screen geometry helpers: finding the screen that holds a point, moving
 * coordinates onto a screen, fitting a window frame into a usable area and cascading a new window
 * past existing title bars. SetScreensProvider installs a fixed list of ScreenArea values, so
 * results do not depend on the machine's monitors, and cleanup empties it after each test. Most
 * rows use TwoScreens, while pastTitleBars passes the main screen's usable area itself. No GUI
 * application is needed.
 */
#include "util/kyToolbox_Screens.h"

#include <QTest>

using namespace quobra::kyToolbox;

namespace {

// A 1440 x 900 main screen with a 25-pixel top bar, and a second screen to its right whose dock
// stands on the left and takes 60 pixels.
QList<ScreenArea> TwoScreens()
{
    return {{0, 0, 0, 25, 1440, 875}, {1440, 0, 1500, 0, 1860, 1080}};
}

} // namespace

// Lets QList<ScreenArea> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<ScreenArea>)

class tst_kyToolbox_Screens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, so no later test sees the fixed screens.
    void cleanup() { SetScreensProvider({}); }

    void whichScreen_data();
    void whichScreen();
    void validCoordinates_data();
    void validCoordinates();
    void keptOnScreen_data();
    void keptOnScreen();
    void pastTitleBars_data();
    void pastTitleBars();
};

void tst_kyToolbox_Screens::whichScreen_data()
{
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("expected");

    // The expected column is the screen's index in the list.
    QTest::newRow("main screen") << TwoScreens() << 100 << 100 << 0;
    QTest::newRow("second screen") << TwoScreens() << 2000 << 300 << 1;
    // 1450 lies on the second screen's dock, left of its usable start at 1500, so the answer falls
    // back to 0.
    QTest::newRow("on the dock of the second") << TwoScreens() << 1450 << 300 << 0;
    // The right bound is the full left edge plus the usable width: with the dock on the left,
    // the last dock-width band is not on the screen.
    QTest::newRow("last usable column") << TwoScreens() << 1440 + 1860 - 1 << 300 << 1;
    QTest::newRow("one dock width short") << TwoScreens() << 1440 + 1860 << 300 << 0;
    // Points on no usable area answer 0, the same as the main screen; the dock, top bar and
    // far-away rows all rely on that.
    QTest::newRow("under the top bar") << TwoScreens() << 100 << 10 << 0;
    QTest::newRow("nowhere") << TwoScreens() << 9000 << 9000 << 0;
}

void tst_kyToolbox_Screens::whichScreen()
{
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, expected);

    SetScreensProvider([screens] { return screens; });
    QCOMPARE(Screen_Which(left, top), expected);
}

void tst_kyToolbox_Screens::validCoordinates_data()
{
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("newLeft");
    QTest::addColumn<int>("newTop");

    QTest::newRow("inside, unchanged") << TwoScreens() << 100 << 100 << true << 100 << 100;
    QTest::newRow("second screen, unchanged") << TwoScreens() << 2000 << 300 << true << 2000 << 300;
    // Only the top is raised, to the usable top of 25; the left stays.
    QTest::newRow("under the top bar, pushed down") << TwoScreens() << 10 << 10 << true << 10 << 25;
    // The left is moved to the main screen's left edge, 0, and the point then counts as valid.
    QTest::newRow("left of every screen, moved right") << TwoScreens() << -300 << 200 << true << 0 << 200;
    QTest::newRow("left and above") << TwoScreens() << -300 << -50 << true << 0 << 25;
    // A screen that is gone: the top edge is still raised, and the answer is no.
    QTest::newRow("far right, gone") << TwoScreens() << 5000 << 5 << false << 5000 << 25;
    // Nothing is changed for a point below every screen.
    QTest::newRow("below every screen") << TwoScreens() << 100 << 2000 << false << 100 << 2000;
    QTest::newRow("on the second screen's dock") << TwoScreens() << 1450 << 300 << false << 1450 << 300;
    QTest::newRow("no screens at all") << QList<ScreenArea>() << 10 << 10 << false << 10 << 10;
}

void tst_kyToolbox_Screens::validCoordinates()
{
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, valid);
    QFETCH(int, newLeft);
    QFETCH(int, newTop);

    SetScreensProvider([screens] { return screens; });
    // left and top are passed by reference and may change even when the answer is false, as the
    // far right row shows.
    QCOMPARE(Screen_ValidCoordinates(left, top), valid);
    QCOMPARE(left, newLeft);
    QCOMPARE(top, newTop);
}

// A window's frame placed in the usable area of the screen that holds most of it (or, holding
// none of it, the screen of its owner), moved in and cut down to that area.
void tst_kyToolbox_Screens::keptOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("owner");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("inside: unchanged") << QRect(100, 100, 600, 400) << QPoint(50, 50) << QRect(100, 100, 600, 400);
    // The top of -56 is raised to the usable top of 25 and the height is kept.
    QTest::newRow("title bar above the screen") << QRect(200, -56, 604, 724) << QPoint(500, 300)
                                                << QRect(200, 25, 604, 724);
    QTest::newRow("under the top bar") << QRect(0, 0, 424, 237) << QPoint(500, 300) << QRect(0, 25, 424, 237);
    // 800 + 300 passes the usable bottom of 25 + 875 = 900, so the top becomes 900 - 300 = 600.
    QTest::newRow("past the bottom") << QRect(1000, 800, 400, 300) << QPoint(500, 300) << QRect(1000, 600, 400, 300);
    // The second screen's usable right edge here is 1500 + 1860 = 3360, so a 400-wide frame moves
    // to 2960.
    QTest::newRow("past the right edge of the second") << QRect(3200, 100, 400, 300) << QPoint(500, 300)
                                                       << QRect(2960, 100, 400, 300);
    // A height of 2000 is cut to the usable 875 and the top set to 25.
    QTest::newRow("taller than the screen: cut") << QRect(100, 50, 400, 2000) << QPoint(500, 300)
                                                 << QRect(100, 25, 400, 875);
    // Mostly on the second screen: kept there, right of its dock.
    QTest::newRow("mostly on the second screen") << QRect(1400, 100, 600, 400) << QPoint(500, 300)
                                                 << QRect(1500, 100, 600, 400);
    // The frame at 9000 overlaps no screen, so the owner's point at 2000 chooses the second
    // screen, and the frame is pulled left to 3360 - 600.
    QTest::newRow("on no screen: its owner's") << QRect(9000, 100, 600, 400) << QPoint(2000, 300)
                                               << QRect(3360 - 600, 100, 600, 400);
}

void tst_kyToolbox_Screens::keptOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, owner);
    QFETCH(QRect, expected);
    SetScreensProvider([] { return TwoScreens(); });
    // Screen_UsableAreaFor chooses the area, then Window_FitIn moves the frame into it and cuts it
    // down.
    QCOMPARE(Window_FitIn(frame, Screen_UsableAreaFor(frame, owner)), expected);
}

void tst_kyToolbox_Screens::pastTitleBars_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("titleBars");
    QTest::addColumn<QRect>("expected");

    // The main screen's usable area (0, 25, 1440 x 875), steps of 25, windows at least 600 x 400;
    // a main window's title bar at the area's top left.
    const QRect main(0, 25, 1000, 24);
    // The main window's bar does not overlap this frame's top, so nothing moves.
    QTest::newRow("covering none, it stays") << QRect(300, 200, 700, 500) << QList<QRect> {main}
                                             << QRect(300, 200, 700, 500);
    QTest::newRow("exactly over a window: a step right and down")
        << QRect(300, 200, 700, 500) << QList<QRect> {main, {300, 200, 700, 24}} << QRect(325, 225, 700, 500);
    // The first step to 325, 225 lands on the other bar, so a second step reaches 350, 250; the
    // small bar at 310, 240 is not in the way there.
    QTest::newRow("past every title bar in the way")
        << QRect(300, 200, 700, 500) << QList<QRect> {{325, 225, 700, 24}, {300, 200, 700, 24}, {310, 240, 30, 24}}
        << QRect(350, 250, 700, 500);
    // A bar 2 pixels right and 5 down still blocks, and one step to 325, 225 is not enough to
    // clear it, so the result is two steps.
    QTest::newRow("a bar a few pixels lower: stepped past it whole")
        << QRect(300, 200, 700, 500) << QList<QRect> {{302, 205, 700, 24}} << QRect(350, 250, 700, 500);
    QTest::newRow("beside a bar, not over it, it stays")
        << QRect(300, 200, 700, 500) << QList<QRect> {{1000, 200, 400, 24}} << QRect(300, 200, 700, 500);
    // After the step to 385, 385 + 530 passes the bottom at 900, so the height becomes 900 - 385 =
    // 515.
    QTest::newRow("at the screen's bottom: made shorter to stay on it")
        << QRect(300, 360, 700, 530) << QList<QRect> {{300, 360, 700, 24}} << QRect(325, 385, 700, 515);
    // A step to 505 would leave 900 - 505 = 395, under the 400 minimum, so the window goes back
    // near the top at 50, below the main bar, and two steps right at 350.
    QTest::newRow("no room below: the next run starts at the top, right of the last")
        << QRect(300, 480, 700, 420) << QList<QRect> {main, {300, 480, 700, 24}} << QRect(350, 50, 700, 420);
    // After the step to 745, 745 + 720 passes the right edge at 1440, so the width becomes 1440 -
    // 745 = 695.
    QTest::newRow("at the screen's right edge: made narrower to stay on it")
        << QRect(720, 200, 720, 500) << QList<QRect> {{720, 200, 720, 24}} << QRect(745, 225, 695, 500);
    QTest::newRow("partly off the screen already: only stepped")
        << QRect(1300, 800, 700, 500) << QList<QRect> {{1300, 800, 700, 24}} << QRect(1325, 825, 700, 500);
}

void tst_kyToolbox_Screens::pastTitleBars()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, titleBars);
    QFETCH(QRect, expected);
    // Arguments: the frame, the 600 x 400 minimum size, the usable area, the title bars to avoid
    // and the step of 25.
    QCOMPARE(Window_PastTitleBars(frame, QSize(600, 400), QRect(0, 25, 1440, 875), titleBars, 25), expected);
}

QTEST_GUILESS_MAIN(tst_kyToolbox_Screens)
#include "tst_kyToolbox_Screens.moc"
