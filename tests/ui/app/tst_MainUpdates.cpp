/*
 * Tests the update check. It covers the launch decision taken from CheckForUpdatesAtLaunch and
 * LastUpdateCheckDate, the question's texts, the check from the menu, and placement of the error
 * box a failed check raises. VersionChecker_Check is replaced by a lambda that records whether
 * each check is interactive. The handler passed to FreshLaunch supplies the answer to each alert.
 * The last test lets a real check fail against a closed local port and measures the real message
 * box that results.
 */
#include "ShellFixture.h"

#include "support/TestSupport.h"
#include "util/kyToolbox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Screens.h"

#include <QMessageBox>
#include <QPushButton>

using namespace quobra;
using namespace quobra::test;

namespace {

// Dates are compared as the numbers kyToolbox::Date_ConvertToNumber makes, the same form the
// preferences file stores.
qint64 Today()
{
    return kyToolbox::Date_ConvertToNumber(Date::Now());
}

qint64 Yesterday()
{
    // One day before now, so a stored date of yesterday counts as another day.
    return kyToolbox::Date_ConvertToNumber(Date::FromQDateTime(QDateTime::currentDateTime().addDays(-1)));
}

} // namespace

class tst_MainUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { FreshLaunch(); }

    void launchCheck_data();
    void launchCheck();
    void questionTexts();
    void answerSurvivesANewWindow();
    void menuCheckIsAlwaysInteractive();
    void checkErrorOverItsWindow();
};

void tst_MainUpdates::launchCheck_data()
{
    // setting -1 asks, 0 never checks and 1 checks silently. answer 1 means Activate, 0 Deactivate
    // and 2 Check Now; Check Now runs an interactive check and keeps -1. Nothing is asked or
    // started on the same day. A hand-edited 5 is asked about like -1. The date moves whenever the
    // question is asked or a check starts.
    QTest::addColumn<qint64>("setting");
    QTest::addColumn<bool>("checkedToday");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<qint64>("settingAfter");
    QTest::addColumn<bool>("dateMoved");

    // setting, same day, answer | asked, checks started, setting and date afterwards
    QTest::newRow("never, another day") << qint64(0) << false << -1 << false << "" << qint64(0) << false;
    QTest::newRow("never, same day") << qint64(0) << true << -1 << false << "" << qint64(0) << false;
    QTest::newRow("always, another day") << qint64(1) << false << -1 << false << "silent" << qint64(1) << true;
    QTest::newRow("always, same day") << qint64(1) << true << -1 << false << "" << qint64(1) << false;
    QTest::newRow("ask, same day") << qint64(-1) << true << -1 << false << "" << qint64(-1) << false;
    QTest::newRow("ask: Activate") << qint64(-1) << false << 1 << true << "silent" << qint64(1) << true;
    QTest::newRow("ask: Deactivate") << qint64(-1) << false << 0 << true << "" << qint64(0) << true;
    QTest::newRow("ask: Check Now") << qint64(-1) << false << 2 << true << "interactive" << qint64(-1) << true;
    QTest::newRow("hand-edited 5 asks") << qint64(5) << false << 0 << true << "" << qint64(0) << true;
}

void tst_MainUpdates::launchCheck()
{
    QFETCH(qint64, setting);
    QFETCH(bool, checkedToday);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, checks);
    QFETCH(qint64, settingAfter);
    QFETCH(bool, dateMoved);

    int questions = 0;
    FreshLaunch([&](const kyToolbox::AlertRequest&) {
        ++questions;
        return answer;
    });
    // The last check date is written as today or yesterday, to choose between the same-day rows
    // and the other-day rows.
    const qint64 before = checkedToday ? Today() : Yesterday();
    QVERIFY(WriteFile(PrefsPath(),
        QStringLiteral("FileVersion=\t3\nCheckForUpdatesAtLaunch=\t%1\nLastUpdateCheckDate=\t%2\n")
            .arg(setting)
            .arg(before)
            .toUtf8()));
    QStringList started;
    // Installed before Start so the launch check reaches the lambda instead of the network. Each
    // call must name the same product and name.
    App().VersionChecker_Check = [&](const QString& product, const QString& name, bool interactive) {
        QCOMPARE(product, QStringLiteral("11"));
        QCOMPARE(name, QStringLiteral("Quobra"));
        started << (interactive ? QStringLiteral("interactive") : QStringLiteral("silent"));
    };
    Application().Start();

    QCOMPARE(questions, asked ? 1 : 0);
    QCOMPARE(started.join(','), checks);
    QCOMPARE(App().Prefs_CheckForUpdatesAtLaunch, settingAfter);
    QCOMPARE(App().Prefs_LastUpdateCheckDate, dateMoved ? Today() : before);
    // Whatever changed is already in the file.
    if (dateMoved) {
        QCOMPARE(PrefsFileValue("LastUpdateCheckDate"), Today());
        QCOMPARE(PrefsFileValue("CheckForUpdatesAtLaunch"), settingAfter);
    }
}

void tst_MainUpdates::questionTexts()
{
    kyToolbox::AlertRequest seen;
    FreshLaunch([&](const kyToolbox::AlertRequest& request) {
        seen = request;
        return 0;
    });
    Application().Start();
    // The launch question is shown with no parent window.
    QCOMPARE(seen.Icon, 3);
    QCOMPARE(seen.Title, QStringLiteral("Software Update"));
    QCOMPARE(seen.Message, QStringLiteral("Quobra can inform you when new versions are available."));
    QCOMPARE(seen.Explanation, QStringLiteral("This helps make sure that you always have the latest version. This "
                                              "check may be turned off in the General preferences."));
    QCOMPARE(seen.ActionCaption, QStringLiteral("Activate"));
    QCOMPARE(seen.CancelCaption, QStringLiteral("Deactivate"));
    QCOMPARE(seen.AlternateCaption, QStringLiteral("Check Now"));
    QVERIFY(seen.ShowCancel);
    QVERIFY(seen.ShowAlternate);
    QVERIFY(!seen.Parent);
}

void tst_MainUpdates::answerSurvivesANewWindow()
{
    // The new window reads the preferences file again before the first one has saved anything.
    FreshLaunch([](const kyToolbox::AlertRequest&) { return 0; });
    Application().Start();
    App().Document_Create(QString());
    QCOMPARE(App().Prefs_CheckForUpdatesAtLaunch, 0);
    QCOMPARE(App().Prefs_LastUpdateCheckDate, Today());
}

void tst_MainUpdates::menuCheckIsAlwaysInteractive()
{
    FreshLaunch();
    // Launch checks are off and the date is today, so the launch starts no check. Only the menu
    // item starts one, and it must be interactive.
    QVERIFY(WriteFile(PrefsPath(),
        QStringLiteral("FileVersion=\t3\nCheckForUpdatesAtLaunch=\t0\nLastUpdateCheckDate=\t%1\n")
            .arg(Today())
            .toUtf8()));
    QList<bool> started;
    App().VersionChecker_Check = [&](const QString&, const QString&, bool interactive) { started << interactive; };
    Application().Start();
    QVERIFY(started.isEmpty());
    OpenWindows().first()->MenuBar->Item("AppleCheckForUpdatesMenu")->trigger();
    QCOMPARE(started, QList<bool> {true});
}

// A check from the menu that cannot reach the maker's server, on a screen with a top bar: its
// error alert opens over the main window, centred on it, wholly on the screen.
void tst_MainUpdates::checkErrorOverItsWindow()
{
    // The handler records each request, then shows a real message box, so its frame can be
    // measured.
    QList<kyToolbox::AlertRequest> seen;
    FreshLaunch([&](const kyToolbox::AlertRequest& request) {
        seen << request;
        return kyToolbox::ShowAlertMessageBox(request);
    });
    // A usable area from y 25 with height 1055 makes a 1920×1080 screen with a 25-pixel top bar.
    const QRect usable(0, 25, 1920, 1055);
    kyToolbox::SetScreensProvider([usable] {
        return QList<kyToolbox::ScreenArea> {{0, 0, usable.left(), usable.top(), usable.width(), usable.height()}};
    });
    // Where the platform's own screen, which Qt keeps a dialog it centres on, is one with this.
    QVERIFY(WriteFile(PrefsPath(),
                      QuietPrefs("WindowLeft=\t0\nWindowTop=\t25\nWindowWidth=\t1000\nWindowHeight=\t550\n")));
    Application().Start();
    // The port has nothing listening on it, and 0 means none was found. Pointing MakerSite there
    // makes the menu check fail.
    const quint16 port = ClosedPort();
    QVERIFY(port != 0);
    App().MakerSite = QStringLiteral("https://127.0.0.1:%1").arg(port);
    Dlg_Main* main = OpenWindows().first();
    // Waits until the window is exposed, so its frame geometry is real before centring is
    // compared.
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // The box is looked at once it stands where it shows, then dismissed.
    struct BoxWatch : QObject
    {
        // Set once the box is showing; an empty rectangle means the box has not appeared yet.
        QRect Frame;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Every Show passes through the application-wide filter. The queued call reads the
            // frame after the show completes, then clicks the default button to close the box.
            if (event->type() == QEvent::Show) {
                if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                    QMetaObject::invokeMethod(
                        box,
                        [this, box] {
                            Frame = box->frameGeometry();
                            box->defaultButton()->click();
                        },
                        Qt::QueuedConnection);
                }
            }
            // Returns false so the Show event still reaches the box.
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    main->MenuBar->Item("AppleCheckForUpdatesMenu")->trigger();
    // Allows up to 20 s for the failed connection to produce its alert.
    QTRY_VERIFY_WITH_TIMEOUT(!watch.Frame.isNull(), 20000);
    qApp->removeEventFilter(&watch);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().Title, QStringLiteral("Error"));
    QCOMPARE(seen.first().Parent, static_cast<QWidget*>(main));
    // The box centre must lie within 2 pixels of the main window's centre on both axes. The box
    // must also lie wholly inside the usable area.
    const QPoint offCentre = watch.Frame.center() - main->frameGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(watch.Frame.x()).arg(watch.Frame.y())
                            .arg(watch.Frame.width()).arg(watch.Frame.height())));
    QVERIFY(usable.contains(watch.Frame));
}

QUOBRA_SHELL_TEST_MAIN(tst_MainUpdates)
#include "tst_MainUpdates.moc"
