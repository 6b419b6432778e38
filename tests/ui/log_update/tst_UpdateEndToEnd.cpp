// A user connected to the FTPES fixture takes a new version: Help > Check for Updates offers
// it, What's New shows the page, Download saves the installer under the chosen name, and the
// completion's quit closes the connected window the way its close box does.
#include "ui/WebViewFixture.h"
#include "ui/WindowFixture.h"

#include "support/LocalHttpsServer.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/controls/ProgressWheel.h"
#include "ui/log_update/Dlg_Progress.h"
#include "ui/log_update/Dlg_VersionHistory.h"

#include <QCryptographicHash>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

namespace {

QByteArray Sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace

class tst_UpdateEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!ServerValue(QStringLiteral("vsftpd_ftpes"), QStringLiteral("PORT")).isEmpty(),
                 "fixture vsftpd_ftpes is not running");
        QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
        QVERIFY(Server.Listen());
    }
    void cleanupTestCase()
    {
        Seams::SetApplicationQuitter({});
        Seams::SetFileChooser({});
        CloseEverything();
    }

    void newVersionWhileConnected();

private:
    LocalHttpsServer Server;
};

void tst_UpdateEndToEnd::newVersionWhileConnected()
{
    LaunchSetup setup;
    setup.Accounts = {FixtureAccount(QStringLiteral("vsftpd_ftpes"), QStringLiteral("Office"), 1)};
    setup.TrustedFixtures = {QStringLiteral("vsftpd_ftpes")};
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1300, 780);
    QVERIFY(DoubleClickServer(window, QStringLiteral("Office")));
    QVERIFY2(WaitFor([&] { return IsIdle(window) && window->LB_Files->model()->rowCount() > 0; }, 60000),
             qPrintable(window->StatusText()));
    QCOMPARE(window->PagePanel1->currentIndex(), 2);

    // The maker's server, here a stand-in, offers 2.0.0 and its installer.
    App().MakerSite = Server.BaseUrl();
    const QByteArray installer = [] {
        QByteArray data(256 * 1024, Qt::Uninitialized);
        for (char& byte : data)
            byte = char(QRandomGenerator::global()->bounded(256));
        return data;
    }();
    Server.Serve("/pads/getversion.php", Reply::Text("2.0.0"));
    Server.Serve("/pads/download.php", Reply::Text(Server.BaseUrl().toUtf8() + "/files/Quobra-2.0.0.dmg"));
    // Four pieces of 64 KiB, each sent once the bar has shown the one before.
    Reply pieces = Reply::Chunked(installer, 64 * 1024, 0);
    pieces.PiecesOnRequest = true;
    Server.Serve("/files/Quobra-2.0.0.dmg", pieces);
    Reply page = Reply::Text("<html><head><title>What's new</title></head><body style=\"font-family: sans-serif\">"
                             "<h2>Quobra 2.0.0</h2><ul><li>A new look for the server list.</li>"
                             "<li>Transfers resume after a lost connection.</li></ul></body></html>");
    page.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
    Server.Serve("/store/getnews.php", page);

    // What's new, then Download; OK to the completion; OK to closing the connected window.
    Alerts().Answers = {2, 1, 1, 1};
    QString pageShown;
    Seams::SetDialogRunner([&](QDialog* dialog) {
        auto* whatsNew = qobject_cast<Dlg_VersionHistory*>(dialog);
        if (!whatsNew)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->activateWindow();
        if (WaitFor([&] { return !whatsNew->Progress_Wheel->isVisible(); }, 30000)
            && WaitForPageShown(whatsNew->HTML_Viewer)) {
            pageShown = whatsNew->HTML_Viewer->title();
            SaveScreenshot(whatsNew, QStringLiteral("update_whats_new"));
        }
        QTest::mouseClick(whatsNew->PB_Close, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("Quobra new.dmg"));
    QStringList suggested;
    bool progressShot = false;
    QList<int> progress;
    Seams::SetFileChooser([&](const Seams::FileRequest& request) {
        suggested << QFileInfo(request.start).fileName();
        // The download starts once a file is chosen: follow its bar from here.
        QProgressBar* bar = Dlg_Progress::Instance()->ProgressBar1;
        connect(bar, &QProgressBar::valueChanged, this, [&, bar](int value) {
            progress << value;
            if (!progressShot && value >= 50)
                progressShot = SaveScreenshot(bar->window(), QStringLiteral("update_progress_window"));
            if (value % 25 == 0)
                Server.SendNextPiece();
        });
        return QStringList {chosen};
    });
    int quits = 0;
    bool allClosed = false;
    Seams::SetApplicationQuitter([&] {
        ++quits;
        allClosed = Seams::CloseAllWindows();
    });

    const QString question =
        QStringLiteral("You are currently connected to a server. Do you really want to close this window?");
    QPointer<Dlg_Main> connected(window);
    QVERIFY(ChooseMenuItem(window, QStringLiteral("AppleCheckForUpdatesMenu")));
    QVERIFY(WaitFor([&] { return quits > 0; }, 60000));
    QTest::qWait(100);

    // The offer, asked twice around the page; then the completion; then the window's question.
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : std::as_const(Alerts().Shown))
        messages << alert.Message.left(30);
    QCOMPARE(messages, (QStringList {"Version 2.0.0 is now available", "Version 2.0.0 is now available",
                                     "Download successful. Press 'Ok", question.left(30)}));
    QCOMPARE(pageShown, QStringLiteral("What's new"));
    QCOMPARE(Server.RequestsFor("/store/getnews.php").first().RequestLine(),
             QByteArray("GET /store/getnews.php?sku=11&fromversion=1.5.4&toversion=2.0.0&output=html HTTP/1.1"));
    QCOMPARE(suggested, QStringList {"Quobra-2.0.0.dmg"});
    QFile saved(chosen);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(Sha256(saved.readAll()), Sha256(installer));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList {"Quobra new.dmg"});
    // Each piece's end is shown (a piece may come in several reads, each shown on its way), and
    // the bar only moves forward.
    QStringList values;
    for (const int value : std::as_const(progress))
        values << QString::number(value);
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY2(progress.at(i) > progress.at(i - 1), qPrintable(values.join(',')));
    QVERIFY2(!progress.isEmpty() && progress.last() == 100, qPrintable(values.join(',')));
    for (const int end : {25, 50, 75})
        QVERIFY2(progress.contains(end), qPrintable(values.join(',')));
    QVERIFY(progressShot);

    // The quit ran once, through the window's own close: it asked, closed and saved its frame.
    QCOMPARE(quits, 1);
    QVERIFY(allClosed);
    QTRY_VERIFY(connected.isNull() || !connected->isVisible());
    QCOMPARE(App().MainWindowCount, 0);
    QCOMPARE(PrefsFileValue("WindowWidth"), App().Prefs_Window_Width);
    QCOMPARE(PrefsFileValue("WindowWidth"), 1300);
    QCOMPARE(PrefsFileValue("WindowHeight"), 780);
    QVERIFY(!Dlg_Progress::IsOpen());
}

QUOBRA_SHELL_TEST_MAIN(tst_UpdateEndToEnd)
#include "tst_UpdateEndToEnd.moc"
