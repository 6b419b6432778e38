// The windows of the maker's pages (what's new, licence agreement, support chat) in the web
// engine: they show https pages of the maker's site only. Links, location changes, redirects,
// new windows and frames are tried against three local stand-ins: the maker's HTTPS server,
// another HTTPS site and a plain HTTP site. What the window shows, what went to the desktop's
// browser and which server was asked tell what became of each.
#include "../WebViewFixture.h"
#include "../app/ShellFixture.h"

#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"
#include "ui/about/Dlg_LicenseAgreement.h"
#include "ui/about/Dlg_Support_Chat.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/log_update/Dlg_VersionHistory.h"
#include "ui/seams/Seams.h"

#include <QPointer>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

namespace {

enum Window { WhatsNew, Licence, SupportChat };

// What the user does on a page.
enum Input { None, ClickEmpty, Type, ClickLink, EnterOnLink };

struct OpenWindow
{
    QPointer<QWidget> Widget;
    HTMLViewer* Viewer = nullptr;
};

// The window, not shown yet, and the path of the page it asks for.
OpenWindow Create(Window window)
{
    switch (window) {
    case WhatsNew: {
        auto* dialog = new Dlg_VersionHistory(QStringLiteral("What's new?"), QStringLiteral("11"), QString(),
                                              QStringLiteral("1.5.4"));
        return {dialog, dialog->HTML_Viewer};
    }
    case Licence: {
        auto* dialog = new Dlg_LicenseAgreement(QStringLiteral("License Agreement"), QStringLiteral("11"));
        return {dialog, dialog->HTML_Viewer};
    }
    case SupportChat: {
        Dlg_Support_Chat* chat = Dlg_Support_Chat::Shared();
        return {chat, chat->HTMLViewer1};
    }
    }
    return {};
}

QByteArray PagePath(Window window)
{
    switch (window) {
    case WhatsNew:
        return "/store/getnews.php";
    case Licence:
        return "/site/support/us/common/license_agreement.php";
    case SupportChat:
        return "/store/brevo_embedded_support_chat.php";
    }
    return {};
}

Reply Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    Reply reply = Reply::Text("<html><head><title>" + title + "</title></head><body style=\"font-family: sans-serif\">"
                              "<h2>" + title + "</h2>" + body + "</body></html>");
    reply.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return reply;
}

// A link that covers the whole page, so a click anywhere follows it.
QByteArray Link(const QByteArray& address, const QByteArray& target = QByteArray())
{
    return "<a id=\"go\" href=\"" + address + "\"" + (target.isEmpty() ? QByteArray() : " target=\"" + target + "\"")
        + " style=\"position: fixed; inset: 0; display: block; background: #dde8f5\">Read more</a>";
}

} // namespace

class tst_HTMLViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { Seams::SetUrlOpener({}); }

    void onlyTheMakersHttpsPagesAreShown_data();
    void onlyTheMakersHttpsPagesAreShown();
    void chatKeepsItsConversationAfterARefusedLink();
    void onlyTheUsersClickReachesTheDesktop_data();
    void onlyTheUsersClickReachesTheDesktop();

private:
    // Puts the three sites' addresses in for "{maker}", "{elsewhere}" and "{plain}".
    QByteArray Fill(QByteArray text) const;

    std::unique_ptr<LocalHttpsServer> Maker;
    std::unique_ptr<LocalHttpsServer> Elsewhere;
    std::unique_ptr<LocalHttpsServer> Plain;
    QStringList HandedToDesktop;
    OpenWindow Opened;
};

void tst_HTMLViewer::initTestCase()
{
    QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    Seams::SetUrlOpener([this](const QUrl& url) {
        HandedToDesktop.append(url.toString());
        return true;
    });
}

void tst_HTMLViewer::init()
{
    // Fresh servers for each case, so every request they record belongs to it.
    Maker = std::make_unique<LocalHttpsServer>();
    Elsewhere = std::make_unique<LocalHttpsServer>();
    Plain = std::make_unique<LocalHttpsServer>();
    QVERIFY(Maker->Listen());
    QVERIFY(Elsewhere->Listen());
    QVERIFY(Plain->ListenPlain());
    App().MakerSite = Maker->BaseUrl();
    HandedToDesktop.clear();
    Maker->Serve("/second", Page("Second"));
    for (LocalHttpsServer* other : {Elsewhere.get(), Plain.get()}) {
        other->Serve("/page", Page("Elsewhere"));
        other->Serve("/frame", Page("Frame", Fill(Link("{elsewhere}/page?framed", "_blank"))));
    }
}

void tst_HTMLViewer::cleanup()
{
    if (Opened.Widget)
        Opened.Widget->close();
    QTRY_VERIFY(Opened.Widget.isNull());
    Opened = {};
}

QByteArray tst_HTMLViewer::Fill(QByteArray text) const
{
    return text.replace("{maker}", Maker->BaseUrl().toUtf8())
        .replace("{elsewhere}", Elsewhere->BaseUrl().toUtf8())
        .replace("{plain}", Plain->BaseUrl().toUtf8());
}

void tst_HTMLViewer::onlyTheMakersHttpsPagesAreShown_data()
{
    QTest::addColumn<int>("window");
    // The window's own page: a body, or with location a redirect there.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("location");
    // Whether the user clicks the page once it is there.
    QTest::addColumn<bool>("click");
    // Loads the viewer ends, shown or refused, before the outcome is read.
    QTest::addColumn<int>("loads");
    // The title of what the window shows in the end; the addresses handed to the desktop.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<bool>("elsewhereAsked");

    const QList<QPair<Window, QByteArray>> windows {
        {WhatsNew, "what's new"}, {Licence, "licence"}, {SupportChat, "support chat"}};
    for (const auto& [window, name] : windows) {
        auto row = [&name](const char* what) -> QTestData& { return QTest::newRow(QByteArray(name + ": " + what).constData()); };
        row("the maker's https page shown")
            << int(window) << Link("{maker}/second") << QByteArray() << true << 2 << "Second" << QStringList()
            << false;
        row("http link refused")
            << int(window) << Link("{plain}/page") << QByteArray() << true << 2 << "Start" << QStringList() << false;
        row("location change to http refused")
            << int(window) << QByteArray("<script>setTimeout(() => { location = '{plain}/page'; }, 0);</script>")
            << QByteArray() << false << 2 << "Start" << QStringList() << false;
        row("302 to http refused")
            << int(window) << QByteArray() << QByteArray("{plain}/page") << false << 1 << "" << QStringList() << false;
        row("https link elsewhere handed to the desktop")
            << int(window) << Link("{elsewhere}/page?topic=1") << QByteArray() << true << 2 << "Start"
            << QStringList {"{elsewhere}/page?topic=1"} << false;
        row("https new window elsewhere handed to the desktop")
            << int(window) << Link("{elsewhere}/page", "_blank") << QByteArray() << true << 1 << "Start"
            << QStringList {"{elsewhere}/page"} << false;
        row("302 to https elsewhere refused")
            << int(window) << QByteArray() << QByteArray("{elsewhere}/page") << false << 1 << "" << QStringList()
            << false;
        row("http frame refused")
            << int(window) << QByteArray("<iframe src=\"{plain}/frame\"></iframe>") << QByteArray() << false << 1
            << "Start" << QStringList() << false;
        // The chat of an outside service lives in a frame of the maker's page.
        row("https frame from elsewhere shown")
            << int(window) << QByteArray("<iframe src=\"{elsewhere}/frame\"></iframe>") << QByteArray() << false << 1
            << "Start" << QStringList() << true;
        row("https new window from a link in a frame handed to the desktop")
            << int(window)
            << QByteArray("<iframe src=\"{elsewhere}/frame\" style=\"position: fixed; inset: 0; width: 100%;"
                          " height: 100%; border: 0\"></iframe>")
            << QByteArray() << true << 1 << "Start" << QStringList {"{elsewhere}/page?framed"} << true;
    }
}

void tst_HTMLViewer::onlyTheMakersHttpsPagesAreShown()
{
    QFETCH(int, window);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, location);
    QFETCH(bool, click);
    QFETCH(int, loads);
    QFETCH(QString, shown);
    QFETCH(QStringList, desktop);
    QFETCH(bool, elsewhereAsked);

    const QByteArray path = PagePath(Window(window));
    Maker->Serve(path, location.isEmpty() ? Page("Start", Fill(body)) : Reply::Redirect(302, Fill(location)));
    Opened = Create(Window(window));
    QVERIFY(Opened.Viewer);
    QSignalSpy loaded(Opened.Viewer, &QWebEngineView::loadFinished);
    Opened.Widget->show();
    Opened.Widget->raise();
    Opened.Widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Opened.Widget));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    if (click) {
        // The user clicks what is on screen: a click before the page's first paint is dropped.
        QVERIFY(WaitForPageShown(Opened.Viewer));
        QCOMPARE(Opened.Viewer->title(), QStringLiteral("Start"));
        QWidget* surface = Opened.Viewer->focusProxy();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    }

    QTRY_COMPARE_WITH_TIMEOUT(int(loaded.size()), loads, 20000);
    for (QString& address : desktop)
        address = QString::fromUtf8(Fill(address.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(HandedToDesktop, desktop, 20000);
    QCOMPARE(Opened.Viewer->title(), shown);
    QCOMPARE(Maker->RequestsFor(path).size(), 1);
    QCOMPARE(int(Plain->Requests().size()), 0);
    QCOMPARE(!Elsewhere->RequestsFor("/frame").isEmpty(), elsewhereAsked);
    QVERIFY(Elsewhere->RequestsFor("/page").isEmpty());
    if (shown == QLatin1String("Second")) {
        QVERIFY(WaitForPageShown(Opened.Viewer));
        QVERIFY(Opened.Widget->grab().save(ScreenshotPath(QStringLiteral("web_window_followed_link_%1").arg(window))));
    }
}

void tst_HTMLViewer::chatKeepsItsConversationAfterARefusedLink()
{
    const QByteArray path = PagePath(SupportChat);
    Maker->Serve(path, Page("Start", Fill("<a href=\"{elsewhere}/page\" style=\"display: block; height: 50%\">Help "
                                          "centre</a><a href=\"{plain}/page\" style=\"display: block; height: 50%\">"
                                          "Old help</a>")));
    Opened = Create(SupportChat);
    QSignalSpy loaded(Opened.Viewer, &QWebEngineView::loadFinished);
    Opened.Widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Opened.Widget));
    QTRY_COMPARE_WITH_TIMEOUT(Opened.Viewer->title(), QStringLiteral("Start"), 20000);
    // The title comes before the load has finished, whose end would pass for a click's; and
    // the end of the load comes before the first paint, without which a click is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(int(loaded.size()), 1, 20000);
    QVERIFY(WaitForPageShown(Opened.Viewer));
    QWidget* surface = Opened.Viewer->focusProxy();
    QVERIFY(surface);

    // One link goes to the desktop, the other is refused; the chat page stays, and coming back
    // to the window does not load it again.
    for (int y : {surface->height() / 4, surface->height() * 3 / 4}) {
        const int before = int(loaded.size());
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(surface->width() / 2, y));
        QTRY_COMPARE_WITH_TIMEOUT(int(loaded.size()), before + 1, 20000);
        Dlg_Main* main = OpenWindows().value(0);
        QVERIFY(main);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        Opened.Widget->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Opened.Widget));
    }
    QCOMPARE(HandedToDesktop, QStringList {Elsewhere->BaseUrl() + "/page"});
    QVERIFY(LetTimerRounds(50, 4));
    QCOMPARE(Maker->RequestsFor(path).size(), 1);
    QCOMPARE(Opened.Viewer->title(), QStringLiteral("Start"));
}

void tst_HTMLViewer::onlyTheUsersClickReachesTheDesktop_data()
{
    QTest::addColumn<int>("window");
    // What the page's timer does, again and again, and what its link's click handler does.
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QByteArray>("handler");
    QTest::addColumn<int>("input");
    QTest::addColumn<QStringList>("desktop");
    const QByteArray away = "location = '{elsewhere}/page?script'";
    const QByteArray toLink = "location = '{elsewhere}/page?link'";
    const QByteArray newWindow = "window.open('{elsewhere}/page?script')";
    const QStringList link {"{elsewhere}/page?link"};
    for (const Window window : {WhatsNew, SupportChat}) {
        const QByteArray name = window == WhatsNew ? "what's new" : "support chat";
        auto row = [&name](const char* what) -> QTestData& { return QTest::newRow(QByteArray(name + ": " + what).constData()); };
        row("the timer changes location") << int(window) << away << QByteArray() << int(None) << QStringList();
        row("the timer asks for windows") << int(window) << newWindow << QByteArray() << int(None) << QStringList();
        row("click on empty space, the timer changes location")
            << int(window) << away << QByteArray() << int(ClickEmpty) << QStringList();
        row("typing, the timer changes location")
            << int(window) << away << QByteArray() << int(Type) << QStringList();
        row("click on empty space, the timer asks for windows")
            << int(window) << newWindow << QByteArray() << int(ClickEmpty) << QStringList();
        row("link clicked, the timer changes location to it too")
            << int(window) << toLink << QByteArray() << int(ClickLink) << link;
        row("link clicked, its handler changes its address")
            << int(window) << QByteArray() << QByteArray("link.href = '{elsewhere}/page?swapped'") << int(ClickLink)
            << QStringList();
        row("link clicked, its handler asks for a window instead")
            << int(window) << QByteArray() << QByteArray("event.preventDefault(); " + newWindow) << int(ClickLink)
            << QStringList();
        row("Enter on the focused link, the timer changes location")
            << int(window) << away << QByteArray() << int(EnterOnLink) << link;
    }
}

// A page cannot send the user to the desktop's browser on its own: a timer that changes its
// location or asks for a window, many times over, opens nothing, whatever the user clicks or
// types on the page. The user's click on a link (or Enter on it) opens the desktop's browser
// once, at that link's own address.
void tst_HTMLViewer::onlyTheUsersClickReachesTheDesktop()
{
    QFETCH(int, window);
    QFETCH(QByteArray, action);
    QFETCH(QByteArray, handler);
    QFETCH(int, input);
    QFETCH(QStringList, desktop);

    // The link over the top 40%, empty space below it and a text field from 70% to 90%. The
    // timer tries every 100 ms (the engine holds back a page that navigates much more often)
    // until five tries after finish(), then goes on to another page of the site: once it
    // shows, every try has been judged.
    const QByteArray page = "<a id=\"link\" href=\"{elsewhere}/page?link\" style=\"position: fixed; top: 0; left: 0;"
                            " right: 0; height: 40%; display: block; background: #dde8f5\">Read more</a>"
                            "<input id=\"field\" style=\"position: fixed; top: 70%; left: 0; width: 90%; height: 20%\">"
                            "<script>let tries = 0, last = Infinity, clicks = 0;"
                            "function finish() { last = tries + 5; }"
                            "addEventListener('click', event => { if (event.isTrusted) ++clicks; }, true);"
                            "link.addEventListener('click', event => { " + handler + "; });"
                            "const timer = setInterval(() => { ++tries; " + action + ";"
                            "  if (tries >= last) { clearInterval(timer); location = '{maker}/second'; } }, 100);"
                            "</script>";
    const QByteArray path = PagePath(Window(window));
    Maker->Serve(path, Page("Start", Fill(page)));
    Opened = Create(Window(window));
    QVERIFY(Opened.Viewer);
    Opened.Widget->show();
    Opened.Widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Opened.Widget));
    QTRY_COMPARE_WITH_TIMEOUT(Opened.Viewer->title(), QStringLiteral("Start"), 20000);
    QVERIFY(WaitForPageShown(Opened.Viewer));
    QWidget* surface = Opened.Viewer->focusProxy();
    QVERIFY(surface);
    auto at = [surface](double height) { return QPoint(surface->width() / 2, int(surface->height() * height)); };
    const QString phrase = QStringLiteral("need help, please");
    switch (Input(input)) {
    case None:
        break;
    case ClickEmpty:
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at(0.55));
        break;
    case Type:
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at(0.8));
        QTRY_VERIFY_WITH_TIMEOUT(Evaluate(Opened.Viewer, "document.activeElement === field").toBool(), 20000);
        QTest::keyClicks(surface, phrase);
        QTest::keyClick(surface, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(Opened.Viewer, "field.value").toString(), phrase, 20000);
        break;
    case ClickLink:
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at(0.2));
        break;
    case EnterOnLink:
        QTest::keyClick(surface, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(Evaluate(Opened.Viewer, "document.activeElement === link").toBool(), 20000);
        QTest::keyClick(surface, Qt::Key_Return);
        break;
    }
    // Each way of input ends in one click the page saw as the user's (Enter on a link is one).
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(Opened.Viewer, "clicks").toInt(), input == None ? 0 : 1, 20000);
    QVERIFY(Evaluate(Opened.Viewer, "finish(), true").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(Opened.Viewer->title(), QStringLiteral("Second"), 20000);
    for (QString& address : desktop)
        address = QString::fromUtf8(Fill(address.toUtf8()));
    QCOMPARE(HandedToDesktop, desktop);
    QVERIFY(Elsewhere->Requests().isEmpty());
}

QUOBRA_SHELL_TEST_MAIN(tst_HTMLViewer)
#include "tst_HTMLViewer.moc"
