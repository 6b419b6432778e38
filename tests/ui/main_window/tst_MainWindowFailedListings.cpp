// Listings that fail, as the window shows them: an FTPES server (the ticket-less server, run
// privately and scripted to fail) that cuts a listing midway or sends all of it without its TLS
// close alert, or presents another certificate on the data connection than on the control
// connection; and a plain FTP server (scripted in the test) that resets the data connection
// midway, goes away (control connection and all) halfway through the listing, refuses "PASV", or
// names a passive port no one listens on. Whether the failed listing is the login's or that of a
// folder opened later, none of its rows is shown after the alert: the pane goes back to the folder
// it showed before, or (at login, or with the connection gone) shows nothing and says that the
// listing failed; the path bar and the status row say the same as the rows. The screenshots are
// kept under the build folder.
#include "ftp/AtRest.h"
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"
#include "ftp/ScriptedFtpesServer.h"

#include "texts/kErrors.h"
#include "ui/WindowFixture.h"
#include "ui/navbar/cNavBar.h"

#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace quobra;
using namespace quobra::test;

namespace {

constexpr int kWaitMs = 30000;
constexpr int kListed = 15;

// The files of the folder "big" whose listing fails.
QStringList ListedNames()
{
    QStringList names;
    for (int i = 1; i <= kListed; ++i)
        names << QStringLiteral("file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// The faults of the FTPES server; the others are the plain FTP server's.
bool IsFtpes(const QString& fault)
{
    return fault == u"cut" || fault == u"unended" || fault == u"certificate";
}

} // namespace

class tst_MainWindowFailedListings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    // The row's server: the FTPES one, or the plain FTP one with its tree. They go after the
    // window, so that no row leaves a lost connection to the next.
    std::unique_ptr<ScriptedFtpesServer> Secure;
    std::unique_ptr<FakeFtpServer> Fake;
    std::unique_ptr<RemoteTree> Tree;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!ScriptedFtpesServer::CertificatePath().isEmpty(), "fixture ticketless_ftpes is not running");
        QVERIFY(Local.isValid());
    }

    void cleanup()
    {
        CloseEverything();
        Tree.reset();
        Fake.reset();
        Secure.reset();
    }

    void failedListing_data()
    {
        // FTPES: "cut", "unended", "certificate". Plain FTP: "reset" (the data connection midway),
        // "vanish" and "vanish-reset" (the server goes away halfway through the listing, its
        // connections closed or reset), "vanish-at-pasv" (it goes when asked for the listing's
        // data connection, after the folder's "PWD"), "pasv-refused", "data-refused" (no data
        // connection made).
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("atLogin"); // the login's listing fails, else that of a folder opened later
        for (const char* fault : {"cut", "unended", "certificate", "reset", "vanish", "vanish-reset", "vanish-at-pasv",
                                  "pasv-refused", "data-refused"}) {
            const char* server = IsFtpes(QString::fromLatin1(fault)) ? "FTPES" : "plain FTP";
            QTest::addRow("%s, %s, at login", server, fault) << QString::fromLatin1(fault) << true;
            QTest::addRow("%s, %s, folder opened later", server, fault) << QString::fromLatin1(fault) << false;
        }
    }

    void failedListing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, atLogin);
        const bool plain = !IsFtpes(fault);
        // A server gone leaves nothing to list again: the failed folder stays, empty.
        const bool lost = fault.startsWith(u"vanish");
        const QStringList listed = ListedNames();

        // The server: "home.txt" and the folder "big" in its start folder; the fault hits the
        // listing of "big" only.
        QString root;
        QString message = kErrors::kError_CommandError();
        QString reason;
        FTP_ServerPtr account;
        if (plain) {
            Fake = std::make_unique<FakeFtpServer>();
            Tree = std::make_unique<RemoteTree>(*Fake);
            Tree->AddFile(QStringLiteral("/home.txt"), "home");
            for (const QString& name : listed)
                Tree->AddFile(QStringLiteral("/big/") + name, "x");
            root = QStringLiteral("/");
            account = LocalAccount(QStringLiteral("Failing"), Fake->Port());
            if (fault == u"reset") {
                Tree->ListingEnds.insert(QStringLiteral("/big"), FakeFtpServer::DataEnd::ResetMidway);
                reason = kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET));
            } else if (lost) {
                if (fault != u"vanish-at-pasv")
                    Tree->ListingEnds.insert(QStringLiteral("/big"), fault == u"vanish" ? FakeFtpServer::DataEnd::VanishMidway
                                                                                       : FakeFtpServer::DataEnd::VanishMidwayReset);
                message = atLogin ? kErrors::kError_ConnectionLost().arg(account->Name)
                                  : kErrors::kError_ConnectionLostDuringListing().arg(account->Name, QStringLiteral("/big"));
            } else if (fault == u"pasv-refused") {
                reason = QStringLiteral("Cannot open a passive connection.");
            } else {
                reason = kErrors::kError_DataConnectionNotMade();
            }
        } else {
            QStringList options {QStringLiteral("FAULT_ON=big")};
            const QString certificate = Local.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pem"));
            const QString key = Local.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".key"));
            if (fault == u"certificate") {
                QString error;
                QVERIFY2(ScriptedFtpesServer::MakeSelfSignedCertificate(certificate, key, QStringLiteral("Quobra Other"), &error),
                         qPrintable(error));
                options << QStringLiteral("DATA_CERT=") + certificate << QStringLiteral("DATA_KEY=") + key;
            } else {
                options << (fault == u"cut" ? QStringLiteral("DATA_FAULT=cut") : QStringLiteral("DATA_FAULT=no-close-alert"));
            }
            Secure = std::make_unique<ScriptedFtpesServer>(options);
            QVERIFY2(Secure->Start(), qPrintable(Secure->Log()));
            root = Secure->Root();
            QVERIFY(WriteFile(root + QStringLiteral("/home.txt"), "home"));
            for (const QString& name : listed)
                QVERIFY(WriteFile(root + QStringLiteral("/big/") + name, "x"));
            account = std::make_shared<FTP_Server>(
                QStringLiteral("Failing"), QStringLiteral("127.0.0.1"), qint64(Secure->Port()), QString(), QString(), true,
                Secure->User(), Secure->Password(), qint64(FTP_Server::ProtocolFTPES), qint64(99), QString(),
                std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword),
                FTP_Server::CreateUniqueID());
            reason = fault == u"certificate"
                       ? QStringLiteral("The server's certificate differs from the one its control connection has for "
                                        "127.0.0.1:%1 (SHA-256 %2).\nTrusted certificate (SHA-256): %3")
                             .arg(Secure->Port())
                             .arg(FingerprintOf(certificate), FingerprintOf(ScriptedFtpesServer::CertificatePath()))
                       : kErrors::kError_DataConnectionNotEnded();
        }
        // The faults that hit the next data connection, not the folder's listing: armed just
        // before the listing of "big" is asked for.
        const auto arm = [&] {
            if (fault == u"pasv-refused")
                Fake->FailNext(QStringLiteral("PASV"), "425 Cannot open a passive connection.\r\n");
            else if (fault == u"data-refused")
                Fake->RefuseNextDataConnection = true;
            else if (fault == u"vanish-at-pasv")
                Fake->Intercept = [this](const QString& verb, const QString&) {
                    if (verb == u"PASV")
                        Fake->Vanish(false);
                    return verb == u"PASV";
                };
        };
        const QString big = root == u"/" ? QStringLiteral("/big") : root + QStringLiteral("/big");
        if (atLogin) {
            account->InitialPath = QStringLiteral("big");
            arm();
        }

        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        if (Secure)
            QVERIFY(Pin(QStringLiteral("127.0.0.1"), Secure->Port(), FingerprintOf(ScriptedFtpesServer::CertificatePath())));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1100, 700);
        QVERIFY(DoubleClickServer(window, account->Name));
        const QStringList before {QStringLiteral("big"), QStringLiteral("home.txt")};
        if (!atLogin) {
            QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window) == before; }, kWaitMs),
                     qPrintable(AlertTexts() + window->StatusText()));
            QVERIFY(Alerts().Shown.isEmpty());
            arm();
            DoubleClickRemoteRow(window, QStringLiteral("big"));
        }
        // The alert, then the window at rest: gone back to the start folder, or empty.
        const bool goesBack = !atLogin && !lost;
        QVERIFY2(WaitFor([&] {
            return !Alerts().Shown.isEmpty() && IsIdle(window) && window->PagePanel1->currentIndex() == 2
                && (!goesBack || window->CurrentPath == root);
        }, kWaitMs), qPrintable(AlertTexts() + QLatin1Char('|') + window->StatusText() + QLatin1Char('|') + window->CurrentPath));
        QVERIFY(WaitAtRest(*window->CurrentConnection()));
        SaveScreenshot(window, QStringLiteral("failed-listing-") + (plain ? QStringLiteral("ftp-") : QStringLiteral("ftpes-"))
                                   + fault + (atLogin ? QStringLiteral("-at-login") : QStringLiteral("-later")));

        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertTexts()));
        const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, message);
        // How the connection ended is the system's word, not the test's.
        if (!lost)
            QCOMPARE(alert.Explanation, reason);
        // Not one row of the failed listing.
        const QStringList rows = RemoteRowNames(window);
        for (const QString& name : listed)
            QVERIFY2(!rows.contains(name), qPrintable(rows.join(QLatin1Char(','))));
        // The path bar, the rows and the status row tell of the same folder.
        const QString shown = goesBack ? root : big;
        QCOMPARE(window->CurrentPath, shown);
        QCOMPARE(window->NavBar->State().CrumbPath, shown);
        if (!goesBack) {
            QCOMPARE(rows, QStringList());
            QCOMPARE(window->StatusText(), QStringLiteral("The folder could not be listed."));
            QCOMPARE(window->ST_Items->text(), QString());
        } else {
            QCOMPARE(rows, before);
            QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
            QCOMPARE(window->ST_Items->text(), QStringLiteral("2 items"));
        }
        QVERIFY(window->ST_Items->isVisible());
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowFailedListings)
#include "tst_MainWindowFailedListings.moc"
