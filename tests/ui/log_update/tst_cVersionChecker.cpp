// The update check against a local HTTPS stand-in for the maker's server: the requests byte for
// byte, the alerts, the installer download with its redirects, failures and Cancel.
#include "app/Main.h"
#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"
#include "ui/log_update/Dlg_Progress.h"
#include "ui/log_update/cVersionChecker.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Alert.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

namespace {

// Every request the checker sends is compared with this exact User-Agent value: the version query,
// the address query and the installer download.
const QByteArray kUserAgent = "Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10_6_2; en-us) AppleWebKit/531.21.8 (KHTML, "
                              "like Gecko) Version/4.0.4 Safari/531.21.10";
// The address reply in OfferNewVersion is the server's base URL plus this path. The redirect rows
// reach the same file through {target}.
const QByteArray kInstallerPath = "/files/Quobra-2.0.0.dmg";

// The alerts by title and the start of their message.
const QString kUpToDate = "Caution:You are using the latest versi";
// Each constant has the form that Script::Titles builds: the title, a colon, then exactly the
// first 30 characters of the message. An alert whose text differs only after those 30 characters
// still matches.
const QString kOffer = "Caution:Version 2.0.0 is now available";
const QString kCorrupt = "Error:Could not retrieve version Dat";
const QString kUnreachable = "Error:The Vendrel update server coul";
const QString kComplete = "Warning:Download successful. Press 'Ok";

// The digest is returned as hex text, so a failed QCOMPARE prints two short readable strings
// rather than kilobytes of random bytes.
QByteArray Sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// A file that is missing or cannot be opened gives a marker text instead of a digest. It can never
// equal a 64-character hex digest, so the comparison fails rather than passing or crashing.
QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Sha256(file.readAll()) : QByteArray("(no file)");
}

// Returns true only when the file opened for writing and every byte was written. Opening with
// WriteOnly truncates a file that is already there.
bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Every entry of a folder, links that lead nowhere included, sorted.
QStringList Entries(const QString& folder)
{
    // QDir::System is what lists a symbolic link whose target does not exist. Without it, a
    // dangling link planted by temporaryNameTaken would drop out of the before-and-after
    // comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Fresh random content makes each served installer unique, so a leftover file or a body from the
// wrong reply cannot match its digest by chance. bounded(256) yields 0 to 255, one full byte.
QByteArray RandomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char& byte : data)
        byte = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// What the check showed and asked, answered by the test.
struct Script
{
    // Filled in order by the alert presenter that init installs, one entry per alert the checker
    // raised.
    QList<kyToolbox::AlertRequest> Alerts;
    // Taken from the front, one answer per alert; once the list is empty the presenter answers 0.
    // Going by these tests, 1 presses the action button (Download, OK), 2 the alternate (What's
    // new?), and 0 ends the offer without a download request.
    QList<int> Answers;
    // One entry per call of the file chooser. That call is also where init starts watching the
    // progress bar.
    QList<Seams::FileRequest> SaveDialogs;
    // The single path the chooser hands back. When it is empty the chooser returns an empty list,
    // which saveDialogCancelled uses as the user cancelling the save dialog.
    QString SaveAs;
    // One entry per call of App().Window_VersionHistory, holding its title, sku, from and to
    // arguments joined with '|'.
    QStringList WhatsNew;
    // Counts calls of the application quitter; a completed download that is confirmed with OK
    // makes it 1.
    int Quits = 0;
    // The progress bar's values and the maxima it took during the download.
    QList<int> Progress;
    // A maximum is appended only when it differs from the last one recorded. So {100} means the
    // range never changed, and {100, 0} means it started at 100 and changed once to 0.
    QList<int> Maxima;
    // Pressed when the bar reaches this value.
    int CancelAt = -1;
    // An installer sent piece by piece (InPieces) gets its next piece once the bar has moved.
    bool NextPieceOnProgress = true;

    // Builds one entry per alert, in order. Tests join the list with ',', and an empty list joins
    // to an empty string, which is how rows that expect no alert are written.
    QStringList Titles() const
    {
        QStringList titles;
        for (const kyToolbox::AlertRequest& alert : Alerts)
            titles << alert.Title + QLatin1Char(':') + alert.Message.left(30);
        return titles;
    }
};

// data in pieces of size, each after the first sent once the bar has shown the one before (see
// Script::NextPieceOnProgress), so no two pieces share a read however busy the machine is.
Reply InPieces(const QByteArray& data, qsizetype size)
{
    // With PiecesOnRequest set, the server holds each piece until SendNextPiece is called, and the
    // valueChanged handler in init makes that call. For example, 1000 bytes in pieces of 400
    // arrive as 400, 400 and 200, so the bar shows 40, 80 and 100.
    Reply reply = Reply::Chunked(data, size, 0);
    reply.PiecesOnRequest = true;
    return reply;
}

} // namespace

// Every test talks to one server that listens for the whole run. init resets the application and
// replaces each alert, file choice, quit, What's new window and modal dialog with a recorder
// writing into Run; cleanup takes those hooks away again.
class tst_cVersionChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void versionRequest();
    void versionReplies_data();
    void versionReplies();
    void refusedConnection();
    void untrustedServer();
    void cancelDuringTheQuery();
    void whatsNewAsksAgain();
    void installerInChunks();
    void redirects_data();
    void redirects();
    void withoutContentLength();
    void droppedConnection();
    void cancelDeletesThePartialFile();
    void quitDuringTheDownload();
    void refusedInstallers_data();
    void refusedInstallers();
    void saveDialogCancelled();
    void temporaryNameTaken_data();
    void temporaryNameTaken();

private:
    // Runs one check to its end (the checker is gone); false when it did not end in time.
    bool RunCheck(bool manual, int timeoutMs = 20000);
    // The server offers 2.0.0 and the installer address of kInstallerPath.
    void OfferNewVersion();
    // The file lives in the per-test temporary folder. Each test therefore starts with an empty
    // folder, and FilesInFolder sees only what the check left behind.
    QString Chosen() const { return Folder->filePath(QStringLiteral("My Quobra.dmg")); }
    // Lists regular files only, without the Hidden or System flags that Entries uses. A leftover
    // "<chosen>.download" file would show up here.
    QStringList FilesInFolder() const { return QDir(Folder->path()).entryList(QDir::Files); }

    // The server is shared by all tests, so its request log keeps growing. Tests therefore note
    // Requests().size() or RequestsFor(...).size() before a check and look only at what came
    // after.
    LocalHttpsServer Server;
    // Replaced by a fresh Script in init. That resets the answers, CancelAt to -1 and
    // NextPieceOnProgress to true.
    Script Run;
    // Held by pointer so init can make a new folder for each test. Replacing the pointer deletes
    // the previous QTemporaryDir and, with it, that folder's contents.
    std::unique_ptr<QTemporaryDir> Folder;
};

void tst_cVersionChecker::initTestCase()
{
    // Must succeed before any HTTPS request can verify. untrustedServer takes this trust away for
    // a while by swapping the default TLS configuration, and then restores it.
    QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
    // Listens once; the port and BaseUrl stay the same for every test.
    QVERIFY(Server.Listen());
}

void tst_cVersionChecker::init()
{
    // The application reset comes first, so the site address set next is not overwritten by it.
    ResetAppForTesting();
    App().MakerSite = Server.BaseUrl();
    Run = Script();
    Folder = std::make_unique<QTemporaryDir>();
    // Records each alert and answers with the next scripted value. There is no real dialog, so
    // nothing blocks the event loop.
    kyToolbox::SetAlertPresenter([this](const kyToolbox::AlertRequest& alert) {
        Run.Alerts.append(alert);
        return Run.Answers.isEmpty() ? 0 : Run.Answers.takeFirst();
    });
    Seams::SetApplicationQuitter([this] { ++Run.Quits; });
    // The chooser is asked right before the download starts. That makes it the first point where
    // the progress bar worth watching exists, so the watchers are attached here.
    Seams::SetFileChooser([this](const Seams::FileRequest& request) {
        Run.SaveDialogs.append(request);
        // The download is about to start: follow its progress from here.
        QProgressBar* bar = Dlg_Progress::Instance()->ProgressBar1;
        // Cancel is clicked before the next piece is released. The checker has therefore seen the
        // click by the time more data arrives, which is why cancelDeletesThePartialFile sees no
        // value after 40.
        connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
            Run.Progress.append(value);
            if (value == 80)
                QVERIFY(bar->window()->grab().save(ScreenshotPath(QStringLiteral("update_progress_download"))));
            if (value == Run.CancelAt)
                Dlg_Progress::Instance()->PB_Cancel->click();
            if (Run.NextPieceOnProgress)
                Server.SendNextPiece();
        });
        // The bar tells no change of its range: watch it, and look at it too whenever a request
        // reaches the server (the range the download starts with, before any reply can change it).
        const QPointer<QProgressBar> watched(bar);
        // Holds the bar through a QPointer because the server hook can fire after the progress
        // window, and the bar with it, is gone. In that case nothing is recorded.
        auto look = [this, watched] {
            if (watched && (Run.Maxima.isEmpty() || Run.Maxima.last() != watched->maximum()))
                Run.Maxima.append(watched->maximum());
        };
        // Cleared in cleanup, because the lambda reaches this test object and Run through the
        // captured pointer.
        Server.RequestArrived = [look](const LocalHttpsServer::Request&) { look(); };
        // Parented to the bar so the polling timer dies with it. A 1 ms interval catches a range
        // change between two value changes.
        auto* watch = new QTimer(bar);
        connect(watch, &QTimer::timeout, this, look);
        watch->start(1);
        // An empty SaveAs yields an empty list, which the checker is expected to treat as a
        // cancelled save dialog.
        return Run.SaveAs.isEmpty() ? QStringList() : QStringList {Run.SaveAs};
    });
    // Records the four arguments and returns a bare dialog. WA_DeleteOnClose makes the close done
    // by the dialog runner below also free it.
    App().Window_VersionHistory = [this](const QString& title, const QString& sku, const QString& from,
                                         const QString& to) -> QWidget* {
        Run.WhatsNew << QStringList {title, sku, from, to}.join(QLatin1Char('|'));
        auto* window = new QDialog;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
    // Closes every dialog at once and reports Rejected, so a What's new window returns straight
    // away instead of waiting for a user.
    Seams::SetDialogRunner([](QDialog* dialog) {
        dialog->close();
        return int(QDialog::Rejected);
    });
}

void tst_cVersionChecker::cleanup()
{
    // Cleared first, since the stored lambda captures this test's Run and would otherwise fire on
    // later requests.
    Server.RequestArrived = nullptr;
    // Makes sure the next test's check opens its own progress window rather than finding one that
    // is still open.
    Dlg_Progress::CloseIfOpen();
    Seams::SetApplicationQuitter({});
    Seams::SetFileChooser({});
    Seams::SetDialogRunner({});
    kyToolbox::SetAlertPresenter({});
}

bool tst_cVersionChecker::RunCheck(bool manual, int timeoutMs)
{
    // The QPointer turns null when the checker deletes itself at the end of its work, and that is
    // the end condition polled below.
    QPointer<cVersionChecker> checker(new cVersionChecker());
    checker->Check(QStringLiteral("11"), QStringLiteral("Quobra"), manual);
    // Nobody holds it: it lives while its requests are under way and goes at the end.
    QTest::qWait(1);
    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms. The default 20000 ms allows about 4000 rounds; on timeout it returns false
    // and leaves the checker alive.
    while (checker) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void tst_cVersionChecker::OfferNewVersion()
{
    // 2.0.0 is newer than the running 1.5.4 that the alerts quote, so the checker offers the
    // update.
    Server.Serve("/pads/getversion.php", Reply::Text("2.0.0"));
    // The address reply's body is a full HTTPS URL on this same server.
    Server.Serve("/pads/download.php", Reply::Text(Server.BaseUrl().toUtf8() + kInstallerPath));
    Run.SaveAs = Chosen();
}

void tst_cVersionChecker::versionRequest()
{
    Reply slow = Reply::Text("1.5.4");
    // The 300 ms delay keeps the reply pending, so the progress window can be checked while it is
    // still open.
    slow.DelayMs = 300;
    Server.Serve("/pads/getversion.php", slow);
    // Only requests made after this count matter, because the shared server keeps earlier tests'
    // requests.
    const int before = int(Server.Requests().size());

    QPointer<cVersionChecker> checker(new cVersionChecker());
    checker->Check(QStringLiteral("11"), QStringLiteral("Quobra"), true);
    // While the server thinks, the progress window says so and offers Cancel.
    QVERIFY(Dlg_Progress::IsOpen());
    Dlg_Progress* progress = Dlg_Progress::Instance();
    QCOMPARE(progress->windowTitle(), QStringLiteral("Progress"));
    QCOMPARE(progress->ST_Status->text(), QStringLiteral("Checking for updates..."));
    QCOMPARE(progress->PB_Cancel->geometry(), QRect(290, 13, 90, 20));
    // Waiting until the request has reached the server shows that the checker is still alive while
    // its query is pending, not only after it ends.
    QVERIFY(Server.WaitForRequests(before + 1));
    QVERIFY(checker);
    QTRY_VERIFY_WITH_TIMEOUT(checker.isNull(), 10000);

    const LocalHttpsServer::Request request = Server.Requests().at(before);
    // The sku value comes from Check's first argument, "11"; os is fixed as mac.
    QCOMPARE(request.RequestLine(), QByteArray("GET /pads/getversion.php?sku=11&os=mac HTTP/1.1"));
    QCOMPARE(request.Header("User-Agent"), kUserAgent);
    // The Host header must name the port the server listens on, not only the address.
    QCOMPARE(request.Header("Host"), "127.0.0.1:" + QByteArray::number(Server.Port()));
    QVERIFY(!Dlg_Progress::IsOpen());
    QCOMPARE(Run.Alerts.size(), 1);
    const kyToolbox::AlertRequest& alert = Run.Alerts.first();
    QCOMPARE(alert.Icon, 0);
    QCOMPARE(alert.Title, QStringLiteral("Caution"));
    QCOMPARE(alert.Message, QStringLiteral("You are using the latest version of Quobra."));
    QCOMPARE(alert.Explanation,
             QStringLiteral("There is no update for Quobra available at this time. Please try again later."));
    QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
    QVERIFY(!alert.ShowCancel && !alert.ShowAlternate && !alert.Beep && !alert.Parent);
}

void tst_cVersionChecker::versionReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("automatic");

    // Manual checks always answer with an alert, while automatic checks stay silent unless there
    // is an offer. An older version (0.9.9) or a body that is no version ("abc") still counts as
    // up to date.
    QTest::newRow("up to date") << 200 << QByteArray("1.5.4") << kUpToDate << "";
    QTest::newRow("newer") << 200 << QByteArray("2.0.0") << kOffer << kOffer;
    QTest::newRow("never offered") << 200 << QByteArray("0.9.9") << kUpToDate << "";
    QTest::newRow("malformed") << 200 << QByteArray("abc") << kUpToDate << "";
    QTest::newRow("ERROR") << 200 << QByteArray("ERROR") << kCorrupt << "";
    QTest::newRow("empty") << 200 << QByteArray() << kCorrupt << "";
    // A 404 whose body is a valid newer version is still reported as corrupt, so the status
    // decides before the body.
    QTest::newRow("404") << 404 << QByteArray("2.0.0") << kCorrupt << "";
    QTest::newRow("500") << 500 << QByteArray("oops") << kCorrupt << "";
}

// Answers is empty, so the offer is answered 0 ("Not yet").
void tst_cVersionChecker::versionReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, manual);
    QFETCH(QString, automatic);

    Server.Serve("/pads/getversion.php", Reply::Text(body, status));
    QVERIFY(RunCheck(true));
    QCOMPARE(Run.Titles().join(','), manual);
    QVERIFY(!Dlg_Progress::IsOpen());
    // Cleared between the two checks so the automatic run's titles are compared alone.
    Run.Alerts.clear();
    QVERIFY(RunCheck(false));
    QCOMPARE(Run.Titles().join(','), automatic);
    // An automatic check never shows the progress window.
    QVERIFY(!Dlg_Progress::IsOpen());
    // "Not yet" ends either check without a further request.
    QCOMPARE(Server.RequestsFor("/pads/download.php").size(), 0);
}

void tst_cVersionChecker::refusedConnection()
{
    // Listening and then closing at once leaves a local port where a connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    App().MakerSite = QStringLiteral("https://127.0.0.1:") + QString::number(closed.serverPort());
    closed.close();

    // An automatic check that cannot reach the server shows nothing. The manual one beeps and
    // reports Error #1 with icon 2.
    QVERIFY(RunCheck(false));
    QVERIFY(Run.Alerts.isEmpty());
    QVERIFY(RunCheck(true));
    QCOMPARE(Run.Alerts.size(), 1);
    const kyToolbox::AlertRequest& alert = Run.Alerts.first();
    QCOMPARE(alert.Icon, 2);
    QCOMPARE(alert.Title, QStringLiteral("Error"));
    QCOMPARE(alert.Message, QStringLiteral("The Vendrel update server could not be contacted. Please check your "
                                           "Internet connection or try again later."));
    QCOMPARE(alert.Explanation, QStringLiteral("Error #1"));
    QVERIFY(alert.Beep);
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::untrustedServer()
{
    // Without the test authority the server's certificate does not verify: no reply is read.
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    QSslConfiguration plain = trusted;
    plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(plain);
    Server.Serve("/pads/getversion.php", Reply::Text("2.0.0"));
    const bool ended = RunCheck(true);
    // Restored before QVERIFY, because a failing QVERIFY returns at once and would leave later
    // tests without the test authority.
    QSslConfiguration::setDefaultConfiguration(trusted);
    QVERIFY(ended);
    QCOMPARE(Run.Titles(), QStringList {kUnreachable});
    // A certificate that fails to verify is reported as Error #6, unlike the refused connection's
    // Error #1.
    QCOMPARE(Run.Alerts.first().Explanation, QStringLiteral("Error #6"));
}

void tst_cVersionChecker::cancelDuringTheQuery()
{
    // A good reply after Cancel ends the check without a word; a failed one is still reported.
    for (const QByteArray& body : {QByteArray("2.0.0"), QByteArray("error")}) {
        Run.Alerts.clear();
        Reply slow = Reply::Text(body);
        // The 400 ms delay leaves time to press Cancel before any reply is read.
        slow.DelayMs = 400;
        Server.Serve("/pads/getversion.php", slow);
        QPointer<cVersionChecker> checker(new cVersionChecker());
        checker->Check(QStringLiteral("11"), QStringLiteral("Quobra"), true);
        // Clicked straight after Check, while the query is still pending.
        QTest::mouseClick(Dlg_Progress::Instance()->PB_Cancel, Qt::LeftButton);
        // The window stays until the reply.
        QVERIFY(Dlg_Progress::IsOpen());
        QTRY_VERIFY_WITH_TIMEOUT(checker.isNull(), 10000);
        QVERIFY(!Dlg_Progress::IsOpen());
        // The test expects lowercase "error" to be reported like "ERROR", even after Cancel, while
        // the good reply ends the check with no alert.
        QCOMPARE(Run.Titles().join(','), body == "2.0.0" ? QString() : kCorrupt);
    }
    // The next check starts with a fresh window.
    Server.Serve("/pads/getversion.php", Reply::Text("1.5.4"));
    Run.Alerts.clear();
    QVERIFY(RunCheck(true));
    QCOMPARE(Run.Alerts.size(), 1);
}

void tst_cVersionChecker::whatsNewAsksAgain()
{
    // The trailing newline stays in the version: it appears in both the What's new arguments and
    // the offer message.
    Server.Serve("/pads/getversion.php", Reply::Text("2.0.0\n"));
    // What's new twice, then "Not yet". That gives three alerts, two version-history windows and
    // no download request.
    Run.Answers = {2, 2, 0};
    QVERIFY(RunCheck(false));
    QCOMPARE(Run.WhatsNew, (QStringList {"What's new?|11|1.5.4|2.0.0\n", "What's new?|11|1.5.4|2.0.0\n"}));
    QCOMPARE(Run.Alerts.size(), 3);
    for (const kyToolbox::AlertRequest& alert : std::as_const(Run.Alerts)) {
        QCOMPARE(alert.Icon, 3);
        QCOMPARE(alert.Title, QStringLiteral("Caution"));
        QCOMPARE(alert.Message, QStringLiteral("Version 2.0.0\n is now available. You are using version 1.5.4. This is a "
                                               "free upgrade. Would you like to automatically download this update?"));
        QCOMPARE(alert.ActionCaption, QStringLiteral("Download"));
        QCOMPARE(alert.CancelCaption, QStringLiteral("Not yet"));
        QCOMPARE(alert.AlternateCaption, QStringLiteral("What's new?"));
        QVERIFY(alert.ShowCancel && alert.ShowAlternate && !alert.Beep);
    }
    QCOMPARE(Server.RequestsFor("/pads/download.php").size(), 0);
}

void tst_cVersionChecker::installerInChunks()
{
    OfferNewVersion();
    // 1000 bytes in pieces of 400 give the progress values 40, 80 and 100 checked below.
    const QByteArray installer = RandomBytes(1000);
    Server.Serve(kInstallerPath, InPieces(installer, 400));
    // Download, then OK to the completion.
    Run.Answers = {1, 1};
    const int before = int(Server.Requests().size());
    QVERIFY(RunCheck(false));

    QCOMPARE(Run.Progress, (QList<int> {40, 80, 100}));
    // The range was 100 when the first request arrived and never changed, since the reply carries
    // its length.
    QCOMPARE(Run.Maxima, QList<int> {100});
    QCOMPARE(FileSha256(Chosen()), Sha256(installer));
    // Only the chosen file remains; no "<chosen>.download" file is left beside it.
    QCOMPARE(FilesInFolder(), QStringList {"My Quobra.dmg"});
    QCOMPARE(Run.Quits, 1);
    QVERIFY(!Dlg_Progress::IsOpen());

    const QList<LocalHttpsServer::Request> requests = Server.Requests().mid(before);
    // Exactly three requests: the version query, the address query and the installer.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[1].RequestLine(), QByteArray("GET /pads/download.php?sku=11&lang=US&os=mac HTTP/1.1"));
    QCOMPARE(requests[2].RequestLine(), "GET " + kInstallerPath + " HTTP/1.1");
    for (const LocalHttpsServer::Request& request : requests)
        QCOMPARE(request.Header("User-Agent"), kUserAgent);

    QCOMPARE(Run.SaveDialogs.size(), 1);
    const Seams::FileRequest& dialog = Run.SaveDialogs.first();
    QCOMPARE(dialog.kind, Seams::FileRequest::SaveFile);
    QCOMPARE(dialog.caption, QStringLiteral("Save"));
    QCOMPARE(dialog.prompt, QStringLiteral("Save As..."));
    QCOMPARE(dialog.filter, QString());
    // The suggested name is the last part of the installer address, placed in the home folder's
    // Desktop.
    QCOMPARE(QFileInfo(dialog.start).fileName(), QStringLiteral("Quobra-2.0.0.dmg"));
    QCOMPARE(QFileInfo(dialog.start).absolutePath(), QDir::homePath() + QStringLiteral("/Desktop"));

    QCOMPARE(Run.Alerts.size(), 2);
    const kyToolbox::AlertRequest& done = Run.Alerts.last();
    QCOMPARE(done.Icon, 0);
    QCOMPARE(done.Title, QStringLiteral("Warning"));
    QCOMPARE(done.Message, QStringLiteral("Download successful. Press 'Ok' to quit Quobra and complete the update process."));
    QCOMPARE(done.Explanation, QStringLiteral("To finish the installation, exit the application, double-click on the "
                                              "Quobra disk image you just have downloaded and follow the instructions."));
    QVERIFY(!done.ShowCancel && !done.Beep);
}

void tst_cVersionChecker::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("followed");

    // {target} and {http} are placeholders that fill in redirects() replaces once the server's
    // port is known.
    const QString link = "<HTML><BODY>It moved <A HREF=\"{target}\">here</A>.</BODY></HTML>";
    QTest::newRow("Location") << 302 << "{target}" << "" << true;
    // The Location header wins over a link in the body that points at port 1.
    QTest::newRow("Location before the body's link") << 301 << "{target}"
                                                      << "<BODY><A HREF=\"https://127.0.0.1:1/x.dmg\">x</A></BODY>" << true;
    QTest::newRow("the body's first link") << 302 << "" << link << true;
    QTest::newRow("Location with an empty body") << 307 << "{target}" << "" << true;
    // A plain-HTTP redirect target is refused, whether it comes from Location or from the body's
    // link.
    QTest::newRow("http Location refused") << 302 << "{http}" << "" << false;
    QTest::newRow("http link refused") << 302 << "" << "<BODY><A HREF=\"{http}\">here</A></BODY>" << false;
    QTest::newRow("nowhere to go") << 302 << "" << "<BODY>Gone.</BODY>" << false;
}

void tst_cVersionChecker::redirects()
{
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(QString, body);
    QFETCH(bool, followed);

    // Replaces {target} with the installer's HTTPS address and {http} with the same address under
    // the http scheme. The scheme is swapped on a copy, so target itself keeps https.
    auto fill = [this](QString text) {
        const QString target = Server.BaseUrl() + QString::fromUtf8(kInstallerPath);
        text.replace("{target}", target);
        return text.replace("{http}", QString(target).replace("https://", "http://")).toUtf8();
    };
    OfferNewVersion();
    // Overrides OfferNewVersion's address reply so the download starts at a path that redirects.
    Server.Serve("/pads/download.php", Reply::Text(Server.BaseUrl().toUtf8() + "/files/latest"));
    // The redirect's own body never lands in the installer.
    Reply redirect = Reply::Redirect(status, fill(location), fill(body));
    Server.Serve("/files/latest", redirect);
    const QByteArray installer = RandomBytes(5000);
    Server.Serve(kInstallerPath, Reply::Chunked(installer, 2000, 20));
    Run.Answers = {1, 1};
    // A plain-HTTP request to this TLS server would show up as a handshake failure. Noting the
    // count lets the refused rows prove nothing was sent at all.
    const int failures = Server.HandshakeFailures();
    const qsizetype installerRequests = Server.RequestsFor(kInstallerPath).size();
    QVERIFY(RunCheck(true));

    if (followed) {
        QCOMPARE(FileSha256(Chosen()), Sha256(installer));
        QCOMPARE(Run.Quits, 1);
        QCOMPARE(Run.Titles().last(), kComplete);
    } else {
        QCOMPARE(Run.Titles().last(), kCorrupt);
        QCOMPARE(FilesInFolder(), QStringList());
        QCOMPARE(Run.Quits, 0);
        // Nothing was asked, over plain HTTP or otherwise.
        QCOMPARE(Server.RequestsFor(kInstallerPath).size(), installerRequests);
        QCOMPARE(Server.HandshakeFailures(), failures);
    }
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::withoutContentLength()
{
    OfferNewVersion();
    const QByteArray installer = RandomBytes(3000);
    Reply reply = Reply::Chunked(installer, 1000, 50);
    // Without a length the checker cannot give a percentage. The file must still be complete when
    // the reply ends.
    reply.SendLength = false;
    Server.Serve(kInstallerPath, reply);
    Run.Answers = {1, 1};
    QVERIFY(RunCheck(true));
    // Complete at the reply's end; the bar could only say that it works.
    QCOMPARE(FileSha256(Chosen()), Sha256(installer));
    QCOMPARE(Run.Quits, 1);
    // The range starts at 100 and changes once to 0, and no value is ever set.
    QCOMPARE(Run.Maxima, (QList<int> {100, 0}));
    QVERIFY(Run.Progress.isEmpty());
}

void tst_cVersionChecker::droppedConnection()
{
    OfferNewVersion();
    // A file of the chosen name stays as it was until a download completes.
    QFile old(Chosen());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old one");
    old.close();
    Reply reply = InPieces(RandomBytes(1000), 400);
    // The server closes the connection after the first 400-byte piece, so the bar reaches 40 only
    // and the check reports the server as unreachable.
    reply.DropAfterChunks = 1;
    Server.Serve(kInstallerPath, reply);
    Run.Answers = {1, 1};
    QVERIFY(RunCheck(true));

    QCOMPARE(Run.Progress, QList<int> {40});
    QCOMPARE(Run.Titles(), (QStringList {kOffer, kUnreachable}));
    QCOMPARE(Run.Quits, 0);
    QCOMPARE(FilesInFolder(), QStringList {"My Quobra.dmg"});
    // Still the old 11-byte file: the partial download did not replace it.
    QCOMPARE(QFile(Chosen()).size(), qint64(11));
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::cancelDeletesThePartialFile()
{
    OfferNewVersion();
    Server.Serve(kInstallerPath, InPieces(RandomBytes(1000), 400));
    Run.Answers = {1};
    // Cancel is pressed when the bar shows 40. Answers holds only the Download answer, since no
    // completion alert should follow.
    Run.CancelAt = 40;
    QVERIFY(RunCheck(true));
    // Cancel is seen at the next piece: no further progress, no file, no alert, no quit.
    QCOMPARE(Run.Progress, QList<int> {40});
    QCOMPARE(FilesInFolder(), QStringList());
    QCOMPARE(Run.Alerts.size(), 1);
    QCOMPARE(Run.Quits, 0);
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::quitDuringTheDownload()
{
    OfferNewVersion();
    // The first piece only: the download is under way when the application ends.
    Server.Serve(kInstallerPath, InPieces(RandomBytes(1000), 400));
    // The first piece is sent unasked, the rest never arrive, so the download stays under way.
    Run.NextPieceOnProgress = false;
    Run.Answers = {1};
    QPointer<cVersionChecker> checker(new cVersionChecker());
    checker->Check(QStringLiteral("11"), QStringLiteral("Quobra"), true);
    QTRY_VERIFY_WITH_TIMEOUT(Run.Progress.contains(40), 10000);
    // The partial data is written beside the chosen name, under ".download", not into the chosen
    // file itself.
    QVERIFY(QFile::exists(Chosen() + QStringLiteral(".download")));
    // The application ends, and the checker with it.
    QVERIFY(checker);
    // Deleting the checker while it downloads must remove the partial file and must not quit.
    delete checker;
    QCOMPARE(FilesInFolder(), QStringList());
    QCOMPARE(Run.Quits, 0);
}

void tst_cVersionChecker::refusedInstallers_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("installerStatus");
    QTest::addColumn<bool>("asked");

    // The reply that is no address, a plain-HTTP address, and an installer that is not there.
    QTest::newRow("no address") << QByteArray("ERROR") << 200 << false;
    QTest::newRow("http address") << QByteArray("http://{host}" + kInstallerPath) << 200 << false;
    QTest::newRow("address with a leading blank") << QByteArray(" https://{host}" + kInstallerPath) << 200 << false;
    // In the rows where asked is true, the address is accepted and the save dialog shown before
    // the installer request fails.
    QTest::newRow("installer 404") << QByteArray("https://{host}" + kInstallerPath) << 404 << true;
    QTest::newRow("installer ERROR") << QByteArray("https://{host}" + kInstallerPath) << 200 << true;
}

void tst_cVersionChecker::refusedInstallers()
{
    QFETCH(QByteArray, address);
    QFETCH(int, installerStatus);
    QFETCH(bool, asked);

    OfferNewVersion();
    Server.Serve("/pads/download.php",
                 Reply::Text(address.replace("{host}", QByteArray("127.0.0.1:" + QByteArray::number(Server.Port())))));
    // The installer URL answers either 200 with the body "ERROR" or 404 with "missing".
    Server.Serve(kInstallerPath, Reply::Text(installerStatus == 200 ? "ERROR" : "missing", installerStatus));
    Run.Answers = {1, 1};
    // Automatic checks report these too: the user asked for the download.
    QVERIFY(RunCheck(false));
    QCOMPARE(Run.Titles().last(), kCorrupt);
    QCOMPARE(Run.SaveDialogs.size(), asked ? 1 : 0);
    QCOMPARE(FilesInFolder(), QStringList());
    QCOMPARE(Run.Quits, 0);
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::saveDialogCancelled()
{
    OfferNewVersion();
    // Cleared so the chooser returns an empty list, standing for a cancelled save dialog.
    Run.SaveAs.clear();
    Run.Answers = {1};
    const int installerRequests = int(Server.RequestsFor(kInstallerPath).size());
    QVERIFY(RunCheck(true));
    QCOMPARE(Run.SaveDialogs.size(), 1);
    QCOMPARE(Run.Alerts.size(), 1);
    // No installer request follows a cancelled save dialog.
    QCOMPARE(Server.RequestsFor(kInstallerPath).size(), installerRequests);
    QVERIFY(!Dlg_Progress::IsOpen());
}

void tst_cVersionChecker::temporaryNameTaken_data()
{
    // What is at "<chosen>.download" (or at the chosen name) before the download starts.
    QTest::addColumn<QString>("planted");
    // With dropped, the server closes the connection after the first 400-byte chunk.
    QTest::addColumn<bool>("dropped");

    QTest::newRow("link to a file") << "link" << false;
    QTest::newRow("link to a file, download fails") << "link" << true;
    QTest::newRow("link to nothing yet") << "dangling link" << false;
    QTest::newRow("file of an earlier attempt") << "file" << false;
    QTest::newRow("file of an earlier attempt, download fails") << "file" << true;
    // In this row nothing sits at the temporary name; instead the chosen name itself is a link to
    // the file elsewhere.
    QTest::newRow("link at the chosen name") << "chosen is a link" << false;
}

void tst_cVersionChecker::temporaryNameTaken()
{
    QFETCH(QString, planted);
    QFETCH(bool, dropped);

    OfferNewVersion();
    // A second folder outside the download folder, holding what must not be reached through a
    // link.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious"));
    QFile precious(victim);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString temporary = Chosen() + QStringLiteral(".download");
    // Target of the dangling link; the file must still not exist after the check.
    const QString nothing = elsewhere.filePath(QStringLiteral("made through a link"));
    if (planted == u"link")
        QVERIFY(QFile::link(victim, temporary));
    else if (planted == u"dangling link")
        QVERIFY(QFile::link(nothing, temporary));
    else if (planted == u"file")
        QVERIFY(WriteFile(temporary, "stale"));
    else
        QVERIFY(QFile::link(victim, Chosen()));
    // The snapshot includes the planted link or file, which must still be there afterwards.
    const QStringList before = Entries(Folder->path());

    const QByteArray installer = RandomBytes(1000);
    Reply reply = Reply::Chunked(installer, 400, 50);
    if (dropped)
        reply.DropAfterChunks = 1;
    Server.Serve(kInstallerPath, reply);
    Run.Answers = {1, 1};
    QVERIFY(RunCheck(true));

    // Nothing reached through a link was written or made.
    QCOMPARE(FileSha256(victim), Sha256("keep me"));
    QVERIFY(!QFileInfo::exists(nothing));
    if (dropped) {
        QCOMPARE(Run.Quits, 0);
        QCOMPARE(Run.Titles().last(), kUnreachable);
    } else {
        QCOMPARE(Run.Quits, 1);
        QVERIFY(!QFileInfo(Chosen()).isSymLink());
        QCOMPARE(FileSha256(Chosen()), Sha256(installer));
    }
    // What was planted stays as it was, and no partial file is left beside it.
    if (planted == u"link")
        QCOMPARE(QFileInfo(temporary).symLinkTarget(), victim);
    else if (planted == u"dangling link")
        QCOMPARE(QFileInfo(temporary).symLinkTarget(), nothing);
    else if (planted == u"file")
        QCOMPARE(FileSha256(temporary), Sha256("stale"));
    // After a successful download the only new entry is the chosen name. In the
    // link-at-the-chosen-name row that name was already listed, now as a regular file.
    QStringList expected = before;
    if (!dropped && !expected.contains(QFileInfo(Chosen()).fileName()))
        expected.append(QFileInfo(Chosen()).fileName());
    expected.sort();
    QCOMPARE(Entries(Folder->path()), expected);
    QVERIFY(!Dlg_Progress::IsOpen());
}

QTEST_MAIN(tst_cVersionChecker)
#include "tst_cVersionChecker.moc"
