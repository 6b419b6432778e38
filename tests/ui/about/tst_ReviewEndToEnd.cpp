// A user of a connected FTPES account meets the review prompt and later restores the factory
// settings. The 15th start opens the prompt over the first main window: four stars, a title and
// a review go to the maker's server (a local stand-in) and the window then connects and lists.
// The next due start asks nothing (the review was accepted); there, with the session open,
// About > Restore Factory Settings leaves a preferences file of defaults and the Accounts file
// as it was, and the window goes on listing.
#include "ui/WindowFixture.h"

#include "app/PrefsFile.h"
#include "support/LocalHttpsServer.h"
#include "ui/about/Dlg_About.h"
#include "ui/about/Dlg_Review.h"
#include "ui/controls/cCanvas.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QString kFirstFile = QStringLiteral("quobra-review-%1.txt").arg(QCoreApplication::applicationPid());
const QString kSecondFile = QStringLiteral("quobra-review-%1-after-reset.txt").arg(QCoreApplication::applicationPid());
constexpr int kWaitMs = 60000;

QString Root()
{
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

// The preferences file with one line's value replaced.
QByteArray WithValue(const QByteArray& file, const QByteArray& key, const QByteArray& value)
{
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith(QByteArray(key + "=\t")))
            line = QByteArray(key + "=\t" + value);
    }
    return lines.join('\n');
}

bool ReviewWindowOpen()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Dlg_Review*>(widget))
            return true;
    }
    return false;
}

bool ConnectAndList(Dlg_Main* window, const QString& expected)
{
    return DoubleClickServer(window, QStringLiteral("Office"))
        && WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(expected); }, kWaitMs);
}

} // namespace

class tst_ReviewEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!Root().isEmpty(), "fixture vsftpd_ftpes is not running");
        QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
        QVERIFY(Server.Listen());
        Server.Serve("/store/get_rating_and_review_data.php", Reply::Text("4.2;87"));
        Server.Serve("/store/add_rating_and_review.php", Reply::Text("1"));
        QVERIFY(WriteFile(Root() + QLatin1Char('/') + kFirstFile, "listed\n"));
    }
    void cleanupTestCase()
    {
        Seams::SetDialogRunner({});
        CloseEverything();
        QFile::remove(Root() + QLatin1Char('/') + kFirstFile);
        QFile::remove(Root() + QLatin1Char('/') + kSecondFile);
    }

    void reviewThenRestoreFactorySettings();

private:
    LocalHttpsServer Server;
};

void tst_ReviewEndToEnd::reviewThenRestoreFactorySettings()
{
    // The review window, as the user answers it while it is up over the first main window.
    int reviewWindows = 0;
    bool centred = false;
    auto answerReview = [&](QDialog* dialog) {
        auto* review = qobject_cast<Dlg_Review*>(dialog);
        if (!review)
            return int(QDialog::Rejected);
        ++reviewWindows;
        const QPointer<Dlg_Review> guard(review);
        // The first main window is shown, not yet listed among the open ones.
        const Dlg_Main* main = App().SessionDlg.data();
        centred = main && main->isVisible()
            && review->geometry().topLeft() == kyToolbox::Window_CentredOn(main->geometry(), review->size());
        review->show();
        QTest::qWaitForWindowExposed(review);
        // The product's rating arrives while the window is up.
        WaitFor([&] { return review->ST_RatingCount->text() == QStringLiteral("87 reviews"); }, 20000);
        QTest::mouseClick(review->CV_Star_4, Qt::LeftButton);
        QTest::keyClicks(review->ED_Title, QStringLiteral("Solid client"));
        QTest::keyClicks(review->ED_Review, QStringLiteral("Lists big folders fast."));
        QTest::keyClicks(review->ED_Name, QStringLiteral("Ann"));
        SaveScreenshot(review, QStringLiteral("review_window"));
        QTest::mouseClick(review->PB_Submit, Qt::LeftButton);
        return guard ? guard->result() : int(QDialog::Accepted);
    };

    LaunchSetup setup;
    setup.Prefs = QuietPrefs("LaunchCount=\t14\n");
    setup.Accounts = {FixtureAccount(kFixture, QStringLiteral("Office"), FTP_Server::ProtocolFTPES)};
    setup.TrustedFixtures = {kFixture};
    setup.BeforeStart = [&] {
        App().MakerSite = Server.BaseUrl();
        Seams::SetDialogRunner(answerReview);
    };
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    QVERIFY(window);
    QCOMPARE(reviewWindows, 1);
    QVERIFY(centred);
    QTRY_VERIFY(!ReviewWindowOpen());

    // The server received the review; the user was thanked and the answer is kept.
    const QList<LocalHttpsServer::Request> posts = Server.RequestsFor("/store/add_rating_and_review.php");
    QCOMPARE(posts.size(), 1);
    const QByteArray body = posts.first().Body;
    QVERIFY(body.contains("name=\"score\"\r\n\r\n4\r\n"));
    QVERIFY(body.contains("name=\"title\"\r\n\r\nSolid client\r\n"));
    QVERIFY(body.contains("name=\"review\"\r\n\r\nLists big folders fast.\r\n"));
    QVERIFY(body.contains("name=\"name\"\r\n\r\nAnn\r\n"));
    QCOMPARE(Alerts().Shown.size(), 1);
    QCOMPARE(Alerts().Shown.first().Title, QStringLiteral("Thank You!"));
    QCOMPARE(PrefsFileValue("Reviewed"), 1);
    QCOMPARE(PrefsFileValue("LaunchCount"), 15);

    // The window then works as ever: it connects and lists through its own commands.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(ConnectAndList(window, kFirstFile), qPrintable(window->StatusText()));

    // The next start at a due count (25) asks nothing: the review was accepted.
    CloseEverything();
    QVERIFY(WriteFile(PrefsPath(), WithValue(ReadFile(PrefsPath()), "LaunchCount", "24")));
    QVERIFY(WriteFile(PrefsPath(), ReadFile(PrefsPath()) + "ListSize=\t17\n"));
    RelaunchApplication([&] {
        App().MakerSite = Server.BaseUrl();
        Seams::SetDialogRunner(answerReview);
    });
    window = FirstWindow();
    QVERIFY(window);
    QCOMPARE(kyReview::LaunchCount, 25);
    QCOMPARE(reviewWindows, 1);
    QCOMPARE(App().Prefs_ListFontSize, 17);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(ConnectAndList(window, kFirstFile), qPrintable(window->StatusText()));

    // Help > About > Restore Factory Settings, OK. (Connecting stamped the account; the reset
    // must change nothing more.)
    const QByteArray accounts = ReadFile(AccountsPath());
    QVERIFY(!accounts.isEmpty());
    QVERIFY(ChooseMenuItem(window, QStringLiteral("AppleAboutMenu")));
    QPointer<Dlg_About> about = Dlg_About::Shared();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    Menus().Choose = [](QMenu* menu) { return MenuEntry(menu, QStringLiteral("Restore Factory Settings")); };
    Alerts().Answers = {1};
    QTest::mouseClick(about->CV_Tools, Qt::LeftButton);
    QCOMPARE(Alerts().Shown.last().Title, QStringLiteral("Warning"));
    Main defaults;
    PrefsFile::ResetDefaults(defaults);
    QCOMPARE(ReadFile(PrefsPath()), PrefsFile::FirstRunText(defaults));
    QCOMPARE(App().Prefs_ListFontSize, 12);
    QCOMPARE(ReadFile(AccountsPath()), accounts);

    // The session goes on: a file new on the server shows at the next refresh.
    QVERIFY(WriteFile(Root() + QLatin1Char('/') + kSecondFile, "after the reset\n"));
    SelectRemoteRows(window, {});
    QVERIFY(ChooseMenuItem(window, QStringLiteral("DirectoryRefreshMenu")));
    QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(kSecondFile); }, kWaitMs),
             qPrintable(window->StatusText()));
}

QUOBRA_SHELL_TEST_MAIN(tst_ReviewEndToEnd)
#include "tst_ReviewEndToEnd.moc"
