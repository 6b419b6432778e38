// The what's-new window in the web engine: the page it asks the maker's server for (seen by a
// request interceptor and by a local HTTPS stand-in), its reloads, and its footer.
#include "../app/ShellFixture.h"
#include "../WebViewFixture.h"

#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/controls/ProgressWheel.h"
#include "ui/controls/cCanvas.h"
#include "ui/log_update/Dlg_VersionHistory.h"
#include "util/kyToolbox_Screens.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QWebEngineProfile>

using namespace quobra;
using namespace quobra::test;

namespace {

// Walks the top-level widgets and returns the first visible Dlg_VersionHistory, or null when none
// is shown. Hidden widgets are skipped, so a window that has been closed but not yet deleted is
// not picked. With two windows open, which one comes back depends on the order of
// topLevelWidgets(), so the placement test runs its own search instead.
Dlg_VersionHistory* OpenVersionHistory()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Dlg_VersionHistory*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

// Server and Recorder live for the whole test case. initTestCase sets them up once, and every test
// function shares them. This is why counts of requests and loads are taken relative to a "before"
// value or after clearing.
class tst_Dlg_VersionHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // The profile does not own the interceptor, and Recorder is destroyed with this object, so it
    // is detached before the test object goes away.
    void cleanupTestCase() { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr); }
    // Runs after every test function, so the next one starts from a new launch; each test also
    // calls FreshLaunch at its start.
    void cleanup() { FreshLaunch(); }

    // First: the web engine remembers a certificate once it has been accepted.
    void untrustedServerShowsNoPage();
    // Opens the window from the Help menu and follows one load per activation, then opens a second
    // window and closes the first with its button.
    void helpMenuLoadsThePageOnEachActivation();
    // Checks the window's default and minimum sizes, its footer text and the positions of the
    // footer controls at the minimum size.
    void footerFollowsTheWindow();
    void placedLikeTheOtherWindows();

private:
    // Listens from initTestCase on. Each test writes its BaseUrl into App().MakerSite after
    // Application().Start(), so every address the window builds points here.
    LocalHttpsServer Server;
    // Collects each URL the web engine's default profile requests in Loads; tests clear it before
    // comparing whole lists.
    PageRecorder Recorder;
};

// The order matters: the test authority is trusted before the server listens, and the news page is
// registered before any window can ask for it. The tests expect this page for requests that carry
// a query string.
void tst_Dlg_VersionHistory::initTestCase()
{
    QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
    QVERIFY(Server.Listen());
    LocalHttpsServer::Reply page = LocalHttpsServer::Reply::Text(
        "<html><head><title>What's new</title></head><body style=\"font-family: sans-serif\">"
        "<h2>What's new in Quobra</h2><h3>1.5.4</h3><ul><li>Faster listings of large folders.</li>"
        "<li>Resumed downloads keep their place.</li></ul></body></html>");
    // The title element becomes HTML_Viewer->title(), which the tests compare with "What's new".
    page.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
    Server.Serve("/store/getnews.php", page);
    // Installed on the default profile, so it sees the loads of every view on that profile,
    // including views of windows created later.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&Recorder);
}

void tst_Dlg_VersionHistory::untrustedServerShowsNoPage()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    App().MakerSite = Server.BaseUrl();
    // The trusted configuration is kept so it can be restored. The one set in its place keeps only
    // the system authorities, so the server's certificate no longer verifies.
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    QSslConfiguration plain = trusted;
    plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(plain);
    // Taken after Start, so only requests made by this test count.
    const int before = int(Server.Requests().size());

    // The arguments are the title, the sku, the from-version and the to-version; compare the query
    // expected in the next test, sku=11&fromversion=&toversion=1.5.4.
    auto* window = new Dlg_VersionHistory("What's new?", "11", "", "1.5.4");
    // The spy exists before show() so a load that ends during show or activation is not missed.
    QSignalSpy loaded(window->HTML_Viewer, &QWebEngineView::loadFinished);
    window->show();
    // Results are held in locals, and the default configuration is restored before any QVERIFY. A
    // failing QVERIFY returns at once and would leave the narrowed configuration in place for
    // later tests.
    const bool active = Activate(window);
    const bool finished = loaded.wait(20000);
    QSslConfiguration::setDefaultConfiguration(trusted);
    QVERIFY(active);
    QVERIFY(finished);
    QCOMPARE(loaded.first().first().toBool(), false);
    // An unchanged count shows the TLS handshake failed before any HTTP request reached the
    // server.
    QCOMPARE(Server.Requests().size(), before);
    QVERIFY(window->HTML_Viewer->title() != QStringLiteral("What's new"));
    window->close();
}

void tst_Dlg_VersionHistory::helpMenuLoadsThePageOnEachActivation()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    App().MakerSite = Server.BaseUrl();
    Dlg_Main* main = OpenWindows().first();
    // Cleared so the comparison below holds exactly the one address of the first load.
    Recorder.Loads.clear();
    // The server keeps requests from earlier tests, so this test's first request sits at index
    // before.
    const int before = int(Server.RequestsFor("/store/getnews.php").size());

    main->MenuBar->Item("HelpWhatsNewMenu")->trigger();
    QPointer<Dlg_VersionHistory> window = OpenVersionHistory();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("What's new?"));
    // The wheel is visible before the first activation and hidden once that load has finished.
    QVERIFY(window->Progress_Wheel->isVisible());
    QVERIFY(Activate(window));
    // An empty from-version still appears in the query as fromversion= with no value.
    const QString address = Server.BaseUrl() + "/store/getnews.php?sku=11&fromversion=&toversion=1.5.4&output=html";
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads, QStringList {address}, 20000);
    // The page came from the server, over a certificate the application trusts.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Progress_Wheel->isVisible(), 20000);
    QCOMPARE(window->HTML_Viewer->title(), QStringLiteral("What's new"));
    // value(before) gives a default-constructed entry when the request is missing, so the
    // comparison fails instead of reading out of range.
    QCOMPARE(Server.RequestsFor("/store/getnews.php").value(before).RequestLine(),
             QByteArray("GET /store/getnews.php?sku=11&fromversion=&toversion=1.5.4&output=html HTTP/1.1"));
    QVERIFY(WaitForPageShown(window->HTML_Viewer));
    QVERIFY(window->grab().save(ScreenshotPath(QStringLiteral("whats_new_window"))));

    // Each return to the window loads the page again; the wheel stays hidden.
    for (int round = 2; round <= 3; ++round) {
        // Moving focus to the main window and back counts as a new activation. After round r,
        // Loads holds r entries and the server has before + r requests for the page.
        QVERIFY(Activate(main));
        QVERIFY(Activate(window));
        QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads.size(), round, 20000);
        QCOMPARE(Recorder.Loads.last(), address);
        QTRY_COMPARE_WITH_TIMEOUT(int(Server.RequestsFor("/store/getnews.php").size()), before + round, 20000);
        // Only the first load shows the wheel; reloads keep it hidden.
        QVERIFY(!window->Progress_Wheel->isVisible());
    }

    // Another Help > What's New is another window; Close ends one.
    main->MenuBar->Item("HelpWhatsNewMenu")->trigger();
    // A second trigger adds a window instead of reusing the first, so two visible windows are
    // counted.
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<Dlg_VersionHistory*>(widget) && widget->isVisible() ? 1 : 0;
    QCOMPARE(open, 2);
    QTest::mouseClick(window->PB_Close, Qt::LeftButton);
    // The QPointer becomes null only when the window is deleted, so the Close button must destroy
    // the window, not just hide it.
    QTRY_VERIFY(window.isNull());
}

void tst_Dlg_VersionHistory::footerFollowsTheWindow()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    App().MakerSite = Server.BaseUrl();
    // With sandboxing set, the version line ends in " 64bit (SandBoxed)".
    App().isSandBoxed = true;
    auto* window = new Dlg_VersionHistory("What's new?", "11", "1.5.4", "2.0.0");
    QPointer<Dlg_VersionHistory> guard(window);
    QCOMPARE(window->size(), QSize(900, 500));
    QCOMPARE(window->minimumSize(), QSize(600, 300));
    QCOMPARE(window->StaticText7->text(), QStringLiteral("Quobra"));
    QVERIFY(window->StaticText7->font().bold());
    QCOMPARE(window->StaticText4->text(), App().Prefs_AppVersion + QStringLiteral(" 64bit (SandBoxed)"));
    QVERIFY(window->PB_Close->isDefault());
    // The from-version and to-version passed to the constructor land in the query in that order.
    QCOMPARE(window->PageAddress(),
             Server.BaseUrl() + "/store/getnews.php?sku=11&fromversion=1.5.4&toversion=2.0.0&output=html");

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Resized to the minimum of 600x300. The viewer fills the width down to y 243, and the footer
    // is laid out from the edges: the Close button at x 480 = 600 - 100 - 20 and y 260 = 300 - 20
    // - 20. The wheel sits 12 pixels left of the button, and both text lines end at x 470, 10
    // pixels before it.
    window->resize(600, 300);
    QCOMPARE(window->HTML_Viewer->geometry(), QRect(0, 0, 600, 243));
    QCOMPARE(window->PB_Close->geometry(), QRect(480, 260, 100, 20));
    QCOMPARE(window->Progress_Wheel->geometry(), QRect(452, 263, 16, 16));
    QCOMPARE(window->Canvas1->geometry(), QRect(9, 256, 32, 32));
    QCOMPARE(window->StaticText7->geometry(), QRect(50, 254, 420, 20));
    QCOMPARE(window->StaticText4->geometry(), QRect(50, 272, 420, 20));
    // The window's own close box ends it too.
    window->close();
    // The close box deletes the window, as the Close button does.
    QTRY_VERIFY(guard.isNull());
}

// Help > What's New from a main window on a screen with a top bar: the window opens as the
// other windows of a main window do, cascaded from it below its menu bar and wholly on the
// screen, and a second one steps past the first.
void tst_Dlg_VersionHistory::placedLikeTheOtherWindows()
{
    FreshLaunch();
    // A 1920x1080 screen whose top 25 pixels are taken by a bar, leaving this usable area.
    const QRect usable(0, 25, 1920, 1055);
    // The provider reports that single screen, so the window code has no other screen to place
    // windows on.
    kyToolbox::SetScreensProvider([usable] {
        return QList<kyToolbox::ScreenArea> {{0, 0, usable.left(), usable.top(), usable.width(), usable.height()}};
    });
    // Places the main window at 600,300 with a size of 1000x600 before launch.
    QVERIFY(WriteFile(PrefsPath(),
                      QuietPrefs("WindowLeft=\t600\nWindowTop=\t300\nWindowWidth=\t1000\nWindowHeight=\t600\n")));
    Application().Start();
    App().MakerSite = Server.BaseUrl();
    Dlg_Main* main = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The global y of the bottom edge of the main window's menu bar; no window may start above it.
    const int menuBottom = main->MenuBar->mapToGlobal(QPoint(0, main->MenuBar->height())).y();

    QList<QPoint> corners;
    QList<QWidget*> windows;
    for (int opened = 1; opened <= 2; ++opened) {
        main->MenuBar->Item("HelpWhatsNewMenu")->trigger();
        Dlg_VersionHistory* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<Dlg_VersionHistory*>(widget);
            // Windows found in the earlier round are excluded, so the second round picks up the
            // newly opened window.
            if (shown && shown->isVisible() && !windows.contains(shown))
                window = shown;
        }
        QVERIFY(window);
        windows.append(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->frameGeometry();
        const QString where =
            QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        // The whole frame, title bar included, must lie inside the usable area, below the top bar.
        QVERIFY2(usable.contains(frame), qPrintable(where));
        QVERIFY2(frame.left() > main->frameGeometry().left() && frame.top() >= menuBottom, qPrintable(where));
        corners.append(frame.topLeft());
    }
    // The second window is cascaded 25 pixels right and 25 pixels down from the first.
    QCOMPARE(corners.last(), corners.first() + QPoint(25, 25));
}

QUOBRA_SHELL_TEST_MAIN(tst_Dlg_VersionHistory)
#include "tst_Dlg_VersionHistory.moc"
