// What a user is told when a TLS connection is refused, through the window's own rows against
// real servers: a certificate that changed since it was trusted (vsftpd, another certificate
// pinned), a certificate never trusted (the question, answered Cancel), and a server that
// refuses the account's TLS version (the ticket-less server, run to take TLS 1.3 only).
#include "ftp/ScriptedFtpesServer.h"
#include "ui/WindowFixture.h"

#include <QStackedWidget>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFtpes = QStringLiteral("vsftpd_ftpes");

QString FingerprintOf(const QString& certificatePath)
{
    QFile file(certificatePath);
    return file.open(QIODevice::ReadOnly) ? TrustedCertificates::Fingerprint(QSslCertificate(file.readAll())) : QString();
}

bool Pin(const QString& host, quint16 port, const QString& fingerprint)
{
    TrustedCertificates store(ConfigFolder() + QStringLiteral("/Trusted Certificates"));
    return store.Load() && store.Add(host, port, fingerprint);
}

// Connects with the account's row and waits until the window has given up.
bool ConnectAndFail(Dlg_Main* window, const QString& name)
{
    return DoubleClickServer(window, name) && WaitFor([&] {
               return !Alerts().Shown.isEmpty() && IsIdle(window) && !window->Status_Plugged;
           }, 30000);
}

} // namespace

class tst_MainWindowTLSAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {kFtpes, QStringLiteral("ticketless_ftpes")}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
    }

    void cleanupTestCase() { CloseEverything(); }

    // Another certificate is pinned for the server: refused without a question, and the alert
    // shows both fingerprints.
    void certificateChanged()
    {
        const QString port = ServerValue(kFtpes, QStringLiteral("PORT"));
        const QString trusted = QString(64, QLatin1Char('a'));
        const QString offered = FingerprintOf(ServerValue(kFtpes, QStringLiteral("SERVER_CERT")));
        LaunchSetup setup;
        setup.Accounts = {FixtureAccount(kFtpes, QStringLiteral("Changed"), 1)};
        StartApplication(setup);
        QVERIFY(Pin(QStringLiteral("127.0.0.1"), quint16(port.toUInt()), trusted));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(ConnectAndFail(window, QStringLiteral("Changed")));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 1);
        QCOMPARE(alert.Message,
                 QStringLiteral("The certificate of '127.0.0.1' has changed since you trusted it. The connection was refused."));
        QVERIFY2(alert.Explanation.startsWith(QStringLiteral("Server: 127.0.0.1:%1\nTrusted certificate (SHA-256): %2\n"
                                                             "Offered certificate (SHA-256): %3")
                                                  .arg(port, trusted, offered)),
                 qPrintable(alert.Explanation));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
    }

    // Nothing trusted yet: the question says what the certificate is and that Connect remembers
    // it for this host and port; Cancel refuses it, and the alert says so.
    void certificateNotTrusted()
    {
        const QString port = ServerValue(kFtpes, QStringLiteral("PORT"));
        const QString offered = FingerprintOf(ServerValue(kFtpes, QStringLiteral("SERVER_CERT")));
        LaunchSetup setup;
        setup.Accounts = {FixtureAccount(kFtpes, QStringLiteral("Unknown"), 1)};
        StartApplication(setup);
        Alerts().Answers = {0};
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(ConnectAndFail(window, QStringLiteral("Unknown")));
        QVERIFY(WaitFor([] { return Alerts().Shown.size() == 2; }));
        const kyToolbox::AlertRequest& question = Alerts().Shown.at(0);
        QCOMPARE(question.Title, QStringLiteral("127.0.0.1:") + port);
        QCOMPARE(question.Message,
                 QStringLiteral("The certificate of '127.0.0.1' could not be verified. Do you want to connect anyway?"));
        for (const QString& line : QStringList{QStringLiteral("Issued to: 127.0.0.1 (Quobra Tests)"),
                                               QStringLiteral("Issued by: Quobra Test CA (Quobra Tests)"),
                                               QStringLiteral("Valid from: "), QStringLiteral("Valid until: "),
                                               QStringLiteral("SHA-256 fingerprint: ") + offered,
                                               QStringLiteral("trusted from now on for 127.0.0.1:") + port})
            QVERIFY2(question.Explanation.contains(line), qPrintable(question.Explanation));
        QCOMPARE(question.ActionCaption, QStringLiteral("Connect"));

        const kyToolbox::AlertRequest& alert = Alerts().Shown.at(1);
        QCOMPARE(alert.Message, QStringLiteral("The certificate of '127.0.0.1' is not trusted. The connection was refused."));
        QVERIFY2(alert.Explanation.startsWith(QStringLiteral("Server: 127.0.0.1:%1\nOffered certificate (SHA-256): %2\nTLS error: ")
                                                  .arg(port, offered)),
                 qPrintable(alert.Explanation));
        QVERIFY(ReadFile(ConfigFolder() + QStringLiteral("/Trusted Certificates")).isEmpty());
    }

    // The account asks for TLS 1.2, the server takes TLS 1.3 only.
    void versionRefused()
    {
        ScriptedFtpesServer server({QStringLiteral("TLS_MIN=1.3")});
        QVERIFY(server.Start());
        const FTP_ServerPtr account = std::make_shared<FTP_Server>(
            QStringLiteral("TLS 1.3 only"), QStringLiteral("127.0.0.1"), qint64(server.Port()), QString(), QString(), true,
            server.User(), server.Password(), qint64(FTP_Server::ProtocolFTPES), qint64(5), QString(),
            std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword), FTP_Server::CreateUniqueID());
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        // Its certificate is trusted: only the version stands in the way.
        QVERIFY(Pin(QStringLiteral("127.0.0.1"), server.Port(), FingerprintOf(ScriptedFtpesServer::CertificatePath())));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(ConnectAndFail(window, QStringLiteral("TLS 1.3 only")));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
        QCOMPARE(alert.Message, QStringLiteral("The server '127.0.0.1' refused the TLS version chosen for this account."));
        QVERIFY2(alert.Explanation.startsWith(QStringLiteral("Server: 127.0.0.1:%1\nTLS error: ").arg(server.Port())),
                 qPrintable(alert.Explanation));
        QVERIFY2(alert.Explanation.contains(QStringLiteral("protocol version")), qPrintable(alert.Explanation));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowTLSAlerts)
#include "tst_MainWindowTLSAlerts.moc"
