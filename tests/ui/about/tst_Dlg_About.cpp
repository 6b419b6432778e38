// The About box, the licence agreement and the support chat, offscreen: what About shows, its
// tools menu, Restore Factory Settings (Cancel keeps the file; OK leaves defaults that no later
// save undoes, and nothing beside the file is touched), and the pages the web views ask for,
// seen by a request interceptor and a local HTTPS stand-in for the maker's server.
#include "ui/WebViewFixture.h"
#include "ui/WindowFixture.h"

#include "app/PrefsFile.h"
#include "support/LocalHttpsServer.h"
#include "ui/about/Dlg_About.h"
#include "ui/about/Dlg_LicenseAgreement.h"
#include "ui/about/Dlg_Support_Chat.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/controls/ProgressWheel.h"
#include "ui/controls/cCanvas.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QSignalSpy>
#include <QToolBar>
#include <QWebEngineProfile>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

namespace {

// Collects the top-level widgets of type Window that are visible, in the order QApplication lists
// them; hidden ones are skipped, so a box that was closed but not yet destroyed is not counted.
template<typename Window>
QList<Window*> Visible()
{
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            found.append(window);
    }
    return found;
}

// Help > About from a main window; the box that opened.
Dlg_About* OpenAbout(Dlg_Main* window)
{
    // ChooseMenuItem refreshes the menu bar and triggers the item only if it is enabled, so a
    // missing or disabled About item gives null here.
    if (!ChooseMenuItem(window, QStringLiteral("AppleAboutMenu")))
        return nullptr;
    // Exactly one visible box is required: if a second About box had been built, this returns null
    // and the caller's check fails.
    const QList<Dlg_About*> boxes = Visible<Dlg_About>();
    return boxes.size() == 1 ? boxes.first() : nullptr;
}

// Clicks the tools button, choosing the entry with that caption (none: dismissed).
void ChooseTool(Dlg_About* about, const QString& caption)
{
    // Read by the menu chooser that InstallScripts sets up; an empty caption, or a caption that
    // MenuEntry cannot find, returns nullptr, which leaves the menu dismissed.
    Menus().Choose = [caption](QMenu* menu) { return caption.isEmpty() ? nullptr : MenuEntry(menu, caption); };
    // aboutShowsVersionAndCopyright compares the menu's recorded position with this same point
    // mapped to global coordinates, so the two must stay in step.
    QTest::mouseClick(about->CV_Tools, Qt::LeftButton, Qt::NoModifier, QPoint(13, 9));
}

// Builds the expected bytes after a restore: a new Main is reset to defaults and its first-run
// text is taken, so tests compare whole files rather than single values.
QByteArray DefaultPrefsFile()
{
    Main fresh;
    PrefsFile::ResetDefaults(fresh);
    return PrefsFile::FirstRunText(fresh);
}

} // namespace

// One local server and one page recorder serve every test function; initTestCase installs both
// before the first test runs.
class tst_Dlg_About : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase()
    {
        // The profile does not own the interceptor, so it is removed before Recorder is destroyed
        // with the test object; otherwise the profile would keep a pointer to a destroyed object.
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
        CloseEverything();
    }

    void aboutShowsVersionAndCopyright();
    void restoreFactorySettings();
    void restoreWithoutAFile();
    void licenceAgreementPage();
    void supportChatLoadsOnce();
    void keysClose_data();
    void keysClose();

private:
    // Local HTTPS server for the licence and chat pages; tests point App().MakerSite at its
    // BaseUrl before opening those windows.
    LocalHttpsServer Server;
    // Installed on the default profile, so it sees the main-frame loads of every view using that
    // profile and blocks any host other than 127.0.0.1.
    PageRecorder Recorder;
};

void tst_Dlg_About::initTestCase()
{
    // The test authority must be trusted before any HTTPS load; otherwise the pages fail and every
    // web test fails with them.
    QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
    QVERIFY(Server.Listen());
    // Each page carries its name as its <title>, so tests can wait until the view's title() equals
    // "License" or "Chat".
    auto page = [](const QByteArray& title) {
        Reply reply = Reply::Text("<html><head><title>" + title + "</title></head><body><h2>" + title
                                  + "</h2><p>Text of the page.</p></body></html>");
        reply.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return reply;
    };
    // Only the path is registered, while the recorder keeps the full request, including the query
    // string that licenceAgreementPage expects.
    Server.Serve("/site/support/us/common/license_agreement.php", page("License"));
    Server.Serve("/store/brevo_embedded_support_chat.php", page("Chat"));
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&Recorder);
}

void tst_Dlg_About::aboutShowsVersionAndCopyright()
{
    StartApplication();
    Dlg_Main* window = FirstWindow();
    QPointer<Dlg_About> about = OpenAbout(window);
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // The box has a fixed size of 420 by 233.
    QCOMPARE(about->size(), QSize(420, 233));
    QCOMPARE(about->StaticText7->text(), QStringLiteral("Quobra"));
    // The version label is the app version followed by " 64bit"; a sandboxed run adds "
    // (SandBoxed)", as checked at the end.
    QCOMPARE(about->ST_Version->text(), App().Prefs_AppVersion + QStringLiteral(" 64bit"));
    QVERIFY(App().Prefs_AppVersion.startsWith(QStringLiteral("1.5.4")));
    QCOMPARE(about->StaticText1->text(), QString::fromUtf8("Copyright © 2012-2026 Vendrel. - All rights reserved."));
    QCOMPARE(about->LogoName(), QStringLiteral("LogoVendrel"));
    QVERIFY(SaveScreenshot(about, QStringLiteral("about_window")));

    // About again: the same box, no second one.
    QCOMPARE(OpenAbout(window), about.data());

    // The tools menu: its two entries with their pictures; dismissing it does nothing.
    const QByteArray prefs = ReadFile(PrefsPath());
    ChooseTool(about, QString());
    QCOMPARE(Menus().Opened.size(), 1);
    const QList<MenuScript::Entry> entries = Menus().Opened.first();
    // Three entries: License Agreement, a separator, Restore Factory Settings.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].Caption, QStringLiteral("License Agreement"));
    QVERIFY(entries[1].Separator);
    QCOMPARE(entries[2].Caption, QStringLiteral("Restore Factory Settings"));
    QVERIFY(!entries[0].Icon.isNull() && !entries[2].Icon.isNull());
    QCOMPARE(Menus().Positions.first(), about->CV_Tools->mapToGlobal(QPoint(13, 9)));
    QVERIFY(Alerts().Shown.isEmpty());
    QCOMPARE(ReadFile(PrefsPath()), prefs);

    // File > Close's keys close the box; the next About builds a new one.
    QAction* close = about->findChild<QAction*>(QStringLiteral("FileClose"));
    QVERIFY(close);
    QCOMPARE(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    close->trigger();
    // The box is destroyed, not just hidden; QTRY runs the event loop, so a destruction that
    // happens after trigger returns is still seen.
    QTRY_VERIFY(about.isNull());
    // Set before the next About so the new box reads it while building its label.
    App().isSandBoxed = true;
    QPointer<Dlg_About> again = OpenAbout(window);
    QVERIFY(again);
    QCOMPARE(again->ST_Version->text(), App().Prefs_AppVersion + QStringLiteral(" 64bit (SandBoxed)"));
}

void tst_Dlg_About::restoreFactorySettings()
{
    const QByteArray accounts = AccountsFile::Text({LocalAccount(QStringLiteral("Office"), 2121)});
    // Each value differs from its default (ListSize 18 against 12, LogWindow_Top 300 against 0,
    // FindWindow_WrapAround 0 against 1), so a restore shows up in every one.
    StartApplication(QuietPrefs("LaunchCount=\t40\nReviewed=\t1\nListSize=\t18\nTextEditorTheme=\tMonokai\n"
                                "LogWindow_Top=\t300\nFindWindow_WrapAround=\t0\n"
                                "\\Recent_Location=\tOffice\tftp.example.com\t/pub\t/pub\t0\n"),
                     accounts);
    // Both trust stores get known contents, so the test can prove a restore leaves files other
    // than the preferences untouched.
    const QString trusted = ConfigFolder() + "/Trusted Certificates";
    const QString knownHosts = ConfigFolder() + "/Known Hosts";
    QVERIFY(WriteFile(trusted, "127.0.0.1:2121\tAB:CD\n"));
    QVERIFY(WriteFile(knownHosts, "[127.0.0.1]:2222 ssh-ed25519 AAAA\n"));
    Dlg_Main* window = FirstWindow();
    QCOMPARE(App().Prefs_ListFontSize, 18);
    const QByteArray before = ReadFile(PrefsPath());
    QVERIFY(before.contains("ListSize=\t18"));

    Dlg_About* about = OpenAbout(window);
    QVERIFY(about);
    // Answer 0 is the alert's Cancel: the file and the in-memory value stay at 18.
    Alerts().Answers = {0};
    ChooseTool(about, QStringLiteral("Restore Factory Settings"));
    QCOMPARE(Alerts().Shown.size(), 1);
    const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
    QCOMPARE(alert.Icon, 1);
    QCOMPARE(alert.Title, QStringLiteral("Warning"));
    QCOMPARE(alert.Message,
             QStringLiteral("Do you really want to reset the Quobra preferences to the factory default settings?"));
    QVERIFY(alert.Explanation.startsWith(QStringLiteral("If you click on the OK button")));
    QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
    QCOMPARE(alert.CancelCaption, QStringLiteral("Cancel"));
    QVERIFY(alert.ShowCancel && !alert.ShowAlternate && alert.Beep);
    QCOMPARE(ReadFile(PrefsPath()), before);
    QCOMPARE(App().Prefs_ListFontSize, 18);

    // Answer 1 is OK: the file becomes exactly the first-run defaults.
    Alerts().Answers = {1};
    ChooseTool(about, QStringLiteral("Restore Factory Settings"));
    QCOMPARE(Alerts().Shown.size(), 2);
    QCOMPARE(ReadFile(PrefsPath()), DefaultPrefsFile());
    QCOMPARE(App().Prefs_ListFontSize, 12);
    QCOMPARE(App().Prefs_LogWindow_Top, 0);
    QVERIFY(App().RecentMenuItem.isEmpty());
    // Defaults reach the open window as well: the server list's font drops to 12 pixels.
    QCOMPARE(window->LB_Servers->font().pixelSize(), 12);
    // Only the preferences file: accounts and trust stores stay as they were.
    QCOMPARE(ReadFile(AccountsPath()), accounts);
    QCOMPARE(ReadFile(trusted), QByteArray("127.0.0.1:2121\tAB:CD\n"));
    QCOMPARE(ReadFile(knownHosts), QByteArray("[127.0.0.1]:2222 ssh-ed25519 AAAA\n"));

    // A later save, here the main window's close, writes defaults, not the old values; the
    // review prompt's record is the prompt's, not a setting, and stays.
    about->close();
    window->close();
    QTRY_VERIFY(OpenWindows().isEmpty());
    const QByteArray after = ReadFile(PrefsPath());
    QCOMPARE(PrefsFileValue("ListSize"), 12);
    QCOMPARE(PrefsFileValue("FindWindow_WrapAround"), 1);
    QVERIFY(!after.contains("Monokai"));
    QVERIFY(!after.contains("Recent_Location"));
    // The launch count started at 40 and this launch added one, giving 41; like Reviewed, it
    // survives the restore.
    QCOMPARE(PrefsFileValue("Reviewed"), 1);
    QCOMPARE(PrefsFileValue("LaunchCount"), 41);
}

// With the preferences file deleted first, a restore still writes the default file, logs no error
// and leaves the box open.
void tst_Dlg_About::restoreWithoutAFile()
{
    StartApplication();
    Dlg_About* about = OpenAbout(FirstWindow());
    QVERIFY(about);
    QVERIFY(QFile::remove(PrefsPath()));
    Alerts().Answers = {1};
    ChooseTool(about, QStringLiteral("Restore Factory Settings"));
    QCOMPARE(ReadFile(PrefsPath()), DefaultPrefsFile());
    QCOMPARE(ErrorLogText(), QString());
    QVERIFY(about->isVisible());
}

void tst_Dlg_About::licenceAgreementPage()
{
    StartApplication();
    // Set after start and before the menu choice, so the licence address is built on the local
    // server.
    App().MakerSite = Server.BaseUrl();
    Dlg_Main* window = FirstWindow();
    Dlg_About* about = OpenAbout(window);
    QVERIFY(about);
    // Earlier tests share the recorder, so it is cleared to count only this window's loads.
    Recorder.Loads.clear();
    ChooseTool(about, QStringLiteral("License Agreement"));
    QList<Dlg_LicenseAgreement*> licences = Visible<Dlg_LicenseAgreement>();
    QCOMPARE(licences.size(), 1);
    QPointer<Dlg_LicenseAgreement> licence = licences.first();
    QCOMPARE(licence->windowTitle(), QStringLiteral("License Agreement"));
    QCOMPARE(licence->StaticText7->text(), QStringLiteral("Quobra"));
    QCOMPARE(licence->size(), QSize(900, 500));
    QVERIFY(Activate(licence));
    // The licence page is requested with the query sku=11&output=html appended.
    const QString address = Server.BaseUrl() + "/site/support/us/common/license_agreement.php?sku=11&output=html";
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads, QStringList {address}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(licence->HTML_Viewer->title(), QStringLiteral("License"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!licence->Progress_Wheel->isVisible(), 20000);

    // Each return to it loads the agreement again.
    QVERIFY(Activate(window));
    QVERIFY(Activate(licence));
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads.size(), 2, 20000);
    QCOMPARE(Recorder.Loads.last(), address);

    // Another choice opens another window.
    ChooseTool(about, QStringLiteral("License Agreement"));
    QCOMPARE(Visible<Dlg_LicenseAgreement>().size(), 2);
    QTest::mouseClick(licence->PB_Close, Qt::LeftButton);
    QTRY_VERIFY(licence.isNull());
}

void tst_Dlg_About::supportChatLoadsOnce()
{
    StartApplication();
    App().MakerSite = Server.BaseUrl();
    Dlg_Main* window = FirstWindow();
    Recorder.Loads.clear();
    // The server lives across tests and keyClose also loads this page, so only the increase is
    // compared.
    const int before = int(Server.RequestsFor("/store/brevo_embedded_support_chat.php").size());

    QVERIFY(ChooseMenuItem(window, QStringLiteral("HelpSupportMenu")));
    QList<Dlg_Support_Chat*> chats = Visible<Dlg_Support_Chat>();
    QCOMPARE(chats.size(), 1);
    QPointer<Dlg_Support_Chat> chat = chats.first();
    QCOMPARE(chat->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(chat->size(), QSize(600, 720));
    QVERIFY(Activate(chat));
    const QString address = Server.BaseUrl() + "/store/brevo_embedded_support_chat.php";
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads, QStringList {address}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(chat->HTMLViewer1->title(), QStringLiteral("Chat"), 20000);

    // Switching away and back, the menu item and the toolbar's Help button keep the one window
    // and the conversation: no reload.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(Activate(window));
        QVERIFY(Activate(chat));
    }
    QVERIFY(ChooseMenuItem(window, QStringLiteral("HelpSupportMenu")));
    // The toolbar Help button's path; together with the menu item it must keep the single window.
    window->Interface_ShowSupport();
    QVERIFY(Activate(chat));
    // Gives any reload triggered by these activations time to reach the recorder before counting.
    QTest::qWait(300);
    QCOMPARE(Visible<Dlg_Support_Chat>().size(), 1);
    QCOMPARE(Recorder.Loads.size(), 1);
    QCOMPARE(int(Server.RequestsFor("/store/brevo_embedded_support_chat.php").size()), before + 1);

    // A page that could not be loaded is tried again at the next activation.
    chat->close();
    QTRY_VERIFY(chat.isNull());
    // A local address where the load fails (loadFinished reports false); the interceptor lets it
    // through because the host is 127.0.0.1.
    App().MakerSite = QStringLiteral("https://127.0.0.1:1");
    QVERIFY(ChooseMenuItem(window, QStringLiteral("HelpSupportMenu")));
    chat = Visible<Dlg_Support_Chat>().value(0);
    QVERIFY(chat);
    QSignalSpy failed(chat->HTMLViewer1, &QWebEngineView::loadFinished);
    QVERIFY(Activate(chat));
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads.size(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 20000);
    QCOMPARE(failed.first().first().toBool(), false);
    // With the site back, the next activation retries the failed page: a third load, of the right
    // address.
    App().MakerSite = Server.BaseUrl();
    QVERIFY(Activate(window));
    QVERIFY(Activate(chat));
    QTRY_COMPARE_WITH_TIMEOUT(Recorder.Loads.size(), 3, 20000);
    QCOMPARE(Recorder.Loads.last(), address);
    QTRY_COMPARE_WITH_TIMEOUT(chat->HTMLViewer1->title(), QStringLiteral("Chat"), 20000);
}

// Four rows: About and the support window, each closed with Escape and with Ctrl+W.
void tst_Dlg_About::keysClose_data()
{
    QTest::addColumn<bool>("support");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("About, Escape") << false << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("About, Ctrl+W") << false << int(Qt::Key_W) << int(Qt::ControlModifier);
    QTest::newRow("support, Escape") << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("support, Ctrl+W") << true << int(Qt::Key_W) << int(Qt::ControlModifier);
}

// Escape and File > Close's keys close About and the support window, the page having the
// keyboard in the latter; the main window stays.
void tst_Dlg_About::keysClose()
{
    QFETCH(bool, support);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    StartApplication();
    App().MakerSite = Server.BaseUrl();
    Dlg_Main* window = FirstWindow();
    QPointer<QWidget> shown;
    if (support) {
        QVERIFY(ChooseMenuItem(window, QStringLiteral("HelpSupportMenu")));
        Dlg_Support_Chat* chat = Visible<Dlg_Support_Chat>().value(0);
        QVERIFY(chat);
        shown = chat;
        QVERIFY(Activate(chat));
        QTRY_COMPARE_WITH_TIMEOUT(chat->HTMLViewer1->title(), QStringLiteral("Chat"), 20000);
        // Keys and clicks reaching the engine before its first paint are dropped, so the page must
        // be shown before the key is sent.
        QVERIFY(WaitForPageShown(chat->HTMLViewer1));
        // Puts the keyboard in the page, so the window must handle keys that go through the web
        // view.
        chat->HTMLViewer1->setFocus();
        QVERIFY(SaveScreenshot(chat, QStringLiteral("support_window")));
    } else {
        shown = OpenAbout(window);
        QVERIFY(shown);
        QVERIFY(Activate(shown));
    }
    // The key goes where a user's would, to the focused widget, or to the window itself when
    // nothing inside has focus.
    QWidget* keys = shown->focusWidget() ? shown->focusWidget() : shown.data();
    QTest::keyClick(keys, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The window is destroyed, which nulls the QPointer; the main window must stay.
    QTRY_VERIFY(shown.isNull());
    QVERIFY(window->isVisible());
}

QUOBRA_SHELL_TEST_MAIN(tst_Dlg_About)
#include "tst_Dlg_About.moc"
