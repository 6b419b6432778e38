// The progress window as its one task drives it: values, the Cancel button and the one window.
#include "ui/log_update/Dlg_Progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace quobra;

class tst_Dlg_Progress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with no window open, so a cancelled flag, title or layout from one test
    // cannot reach the next.
    void cleanup() { Dlg_Progress::CloseIfOpen(); }

    void newWindow();
    void percentOfTotal_data();
    void percentOfTotal();
    void stepsByOne();
    void cancelButtonLayout();
    void cancel();
    void oneWindowAtATime();
};

void tst_Dlg_Progress::newWindow()
{
    // IsOpen only reports on the window and never creates one, unlike Instance.
    QVERIFY(!Dlg_Progress::IsOpen());
    // Reading the flag opens the window.
    QVERIFY(!Dlg_Progress::Instance()->isCancelled);
    // The window opened by the Instance call above is returned again.
    Dlg_Progress* window = Dlg_Progress::Instance();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Progress"));
    QCOMPARE(window->size(), QSize(400, 64));
    QCOMPARE(window->ST_Status->text(), QStringLiteral(" "));
    QCOMPARE(window->ProgressBar1->value(), 0);
    // A maximum of 0 together with a minimum of 0 makes QProgressBar show a busy indicator instead
    // of a share.
    QCOMPARE(window->ProgressBar1->maximum(), 0);
    // The bar starts at x 16 and is 364 wide, so it ends at 380, leaving 20 pixels of the
    // 400-pixel window.
    QCOMPARE(window->ProgressBar1->geometry(), QRect(16, 14, 364, 18));
    // The Cancel button waits beyond the right edge.
    QCOMPARE(window->PB_Cancel->geometry(), QRect(422, 13, 90, 20));
    // The button's x of 422 lies beyond the window's width of 400.
    QVERIFY(!window->rect().intersects(window->PB_Cancel->geometry()));
    QCOMPARE(window->PB_Cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
}

void tst_Dlg_Progress::percentOfTotal_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");

    // 50 of a 200 total is 25 per cent, shown as 25 of 100.
    QTest::newRow("quarter") << qint64(200) << qint64(50) << 25 << 100;
    // 300 of 200 is clamped to 100 rather than overflowing the bar.
    QTest::newRow("past the total stays full") << qint64(200) << qint64(300) << 100 << 100;
    QTest::newRow("below 0") << qint64(200) << qint64(-1) << 0 << 100;
    // No total: the bar shows that it works without a share.
    QTest::newRow("total 0") << qint64(0) << qint64(50) << 0 << 0;
    // A negative total is treated like a zero one: the maximum becomes 0.
    QTest::newRow("negative total") << qint64(-1) << qint64(50) << 0 << 0;
}

void tst_Dlg_Progress::percentOfTotal()
{
    QFETCH(qint64, total);
    QFETCH(qint64, current);
    QFETCH(int, value);
    QFETCH(int, maximum);

    Dlg_Progress* window = Dlg_Progress::Instance();
    // The range is set to 0..100 first so that each row shows UpdateStatus changing the maximum
    // itself.
    window->ProgressBar1->setRange(0, 100);
    window->UpdateStatus(QStringLiteral("Downloading new version..."), total, current);
    QCOMPARE(window->ST_Status->text(), QStringLiteral("Downloading new version..."));
    QCOMPARE(window->ProgressBar1->maximum(), maximum);
    // With a maximum of 0 the bar has no value to check.
    if (maximum > 0)
        QCOMPARE(window->ProgressBar1->value(), value);
    // A known total afterwards brings the per cent back.
    window->UpdateStatus(QStringLiteral("next"), 1000, 400);
    // 400 of 1000 gives 40.
    QCOMPARE(window->ProgressBar1->maximum(), 100);
    QCOMPARE(window->ProgressBar1->value(), 40);
}

void tst_Dlg_Progress::stepsByOne()
{
    Dlg_Progress* window = Dlg_Progress::Instance();
    // Text alone adds one step to the value, and the maximum stays as it is.
    window->UpdateStatus(QStringLiteral("one"));
    QCOMPARE(window->ProgressBar1->value(), 1);
    window->UpdateStatus(QStringLiteral("two"));
    QCOMPARE(window->ProgressBar1->value(), 2);
    QCOMPARE(window->ProgressBar1->maximum(), 0);
    QCOMPARE(window->ST_Status->text(), QStringLiteral("two"));
    // With a maximum the steps stop there.
    window->ProgressBar1->setRange(0, 3);
    window->UpdateStatus(QStringLiteral("three"));
    window->UpdateStatus(QStringLiteral("four"));
    // With a range of 0..3, "three" takes the value from 2 to 3, and "four" leaves it at the
    // maximum of 3.
    QCOMPARE(window->ProgressBar1->value(), 3);
}

void tst_Dlg_Progress::cancelButtonLayout()
{
    Dlg_Progress* window = Dlg_Progress::Instance();
    // A second call must not move anything further. The button takes x 290 to 380, the bar shrinks
    // to 260, and the status label keeps 364.
    for (int call = 0; call < 2; ++call) {
        window->ShowCancelButton(true);
        QVERIFY(window->PB_Cancel->isVisible());
        QCOMPARE(window->PB_Cancel->geometry(), QRect(290, 13, 90, 20));
        QCOMPARE(window->ProgressBar1->width(), 260);
        QCOMPARE(window->ST_Status->width(), 364);
    }
    window->ShowCancelButton(false);
    QVERIFY(!window->PB_Cancel->isVisible());
    // With the button hidden, the bar is 380 wide.
    QCOMPARE(window->ProgressBar1->width(), 380);
    QCOMPARE(window->ST_Status->width(), 364);
}

void tst_Dlg_Progress::cancel()
{
    Dlg_Progress* window = Dlg_Progress::Instance();
    // Escape does nothing while the button is out of sight.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isCancelled);
    window->ShowCancelButton(true);
    QTest::mouseClick(window->PB_Cancel, Qt::LeftButton);
    // A second click keeps the flag set. Cancel neither closes the window nor disables the button.
    QTest::mouseClick(window->PB_Cancel, Qt::LeftButton);
    QVERIFY(window->isCancelled);
    QVERIFY(window->isVisible());
    QVERIFY(window->PB_Cancel->isEnabled());

    // Escape presses Cancel; the window system's close counts as Cancel and keeps the window.
    Dlg_Progress::CloseIfOpen();
    // QTRY_VERIFY keeps the event loop running until the window is reported as closed.
    QTRY_VERIFY(!Dlg_Progress::IsOpen());
    window = Dlg_Progress::Instance();
    window->ShowCancelButton(true);
    QTest::keyClick(window, Qt::Key_Escape);
    // With the button shown, Escape sets the flag just as a click does.
    QVERIFY(window->isCancelled);
    Dlg_Progress::CloseIfOpen();
    window = Dlg_Progress::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The close box's close comes from the window system.
    QCloseEvent closeBox;
    // Marking the event spontaneous makes it look like it came from the window system, the way a
    // click on the close box would.
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    QCoreApplication::instance()->notify(window, &closeBox);
    // The close is refused, so the window stays open while its cancelled flag gets set.
    QVERIFY(!closeBox.isAccepted());
    QVERIFY(window->isCancelled);
    QVERIFY(window->isVisible());
    QCOMPARE(Dlg_Progress::Instance(), window);
}

void tst_Dlg_Progress::oneWindowAtATime()
{
    Dlg_Progress* first = Dlg_Progress::Instance();
    QCOMPARE(Dlg_Progress::Instance(), first);
    first->setWindowTitle(QStringLiteral("Quobra Update"));
    first->PB_Cancel->click();
    QPointer<Dlg_Progress> gone(first);
    // IsOpen is false at once, but the QPointer becomes null only once the event loop deletes the
    // object.
    first->Close();
    QVERIFY(!Dlg_Progress::IsOpen());
    // Closing without a window makes none.
    Dlg_Progress::CloseIfOpen();
    QVERIFY(!Dlg_Progress::IsOpen());
    QTRY_VERIFY(gone.isNull());
    // The next one starts afresh.
    Dlg_Progress* next = Dlg_Progress::Instance();
    QCOMPARE(next->windowTitle(), QStringLiteral("Progress"));
    QVERIFY(!next->isCancelled);
    // The bar width is back to 364, with no button layout carried over.
    QCOMPARE(next->ProgressBar1->width(), 364);
}

QTEST_MAIN(tst_Dlg_Progress)
#include "tst_Dlg_Progress.moc"
