// What a user is told when a TLS connection is refused, through the window's own rows against
// real servers: a certificate that changed since it was trusted (vsftpd, another certificate
// pinned), a renewed certificate trusted in place of the old one, or not (the ticket-less server
// run with a certificate of its own), a certificate never trusted (the question, answered
// Cancel), and a server that refuses the account's TLS version (the ticket-less server, run to
// take TLS 1.3 only). And what an upload's data connection is told for: another certificate than
// the control connection's, a server that ends it to refuse a resumed upload and says why, or a
// failure of our end of it.
#include "ftp/AtRest.h"
#include "ftp/ScriptedFtpesServer.h"
#include "ftp/FTP_CommandSocket.h"
#include "ui/WindowFixture.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFtpes = QStringLiteral("vsftpd_ftpes");

// A new key and self-signed certificate for 127.0.0.1, as a server's renewed one; false (with the
// tool's words in *error) when openssl could not make them.
bool MakeRenewedCertificate(const QString& folder, QString* error)
{
    return ScriptedFtpesServer::MakeSelfSignedCertificate(folder + QStringLiteral("/renewed.pem"),
                                                          folder + QStringLiteral("/renewed.key"),
                                                          QStringLiteral("Quobra Renewed"), error);
}

// An FTPES account for the scripted server, with the given security type.
FTP_ServerPtr ScriptedAccount(const QString& name, const ScriptedFtpesServer& server, qint64 securityType)
{
    return std::make_shared<FTP_Server>(
        name, QStringLiteral("127.0.0.1"), qint64(server.Port()), QString(), QString(), true, server.User(),
        server.Password(), qint64(FTP_Server::ProtocolFTPES), securityType, QString(),
        std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword), FTP_Server::CreateUniqueID());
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

    // The server's self-signed certificate was renewed. The alert that it changed offers, beside
    // OK, to trust the new one; that second step shows both fingerprints and what the new
    // certificate says of itself, with Cancel as its default. Cancel (or OK on the first alert)
    // keeps the old pin and connects nothing; Trust replaces the pin, and the window connects.
    void renewedCertificate_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("trust");
        QTest::newRow("OK") << QList<int> {1} << false;
        QTest::newRow("trust step cancelled") << QList<int> {2, 0} << false;
        QTest::newRow("trusted") << QList<int> {2, 1} << true;
    }

    void renewedCertificate()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, trust);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString error;
        QVERIFY2(MakeRenewedCertificate(folder.path(), &error), qPrintable(error));
        ScriptedFtpesServer server({QStringLiteral("CERT=") + folder.filePath(QStringLiteral("renewed.pem")),
                                    QStringLiteral("KEY=") + folder.filePath(QStringLiteral("renewed.key"))});
        QVERIFY2(server.Start(), qPrintable(server.Log()));
        QFile listed(server.Root() + QStringLiteral("/renewed.txt"));
        QVERIFY(listed.open(QIODevice::WriteOnly) && listed.write("renewed") == 7);
        listed.close();
        const QString port = QString::number(server.Port());
        // What was trusted before the renewal: the certificate the server had until now.
        const QString old = FingerprintOf(ScriptedFtpesServer::CertificatePath());
        const QString renewed = FingerprintOf(folder.filePath(QStringLiteral("renewed.pem")));
        QVERIFY(!old.isEmpty() && !renewed.isEmpty() && old != renewed);
        LaunchSetup setup;
        setup.Accounts = {ScriptedAccount(QStringLiteral("Renewed"), server, 99)};
        StartApplication(setup);
        QVERIFY(Pin(QStringLiteral("127.0.0.1"), server.Port(), old));
        const QString pins = ConfigFolder() + QStringLiteral("/Trusted Certificates");
        Alerts().Answers = answers;
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(DoubleClickServer(window, QStringLiteral("Renewed")));
        if (trust) {
            QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("renewed.txt")); },
                             30000),
                     qPrintable(window->StatusText()));
        } else {
            QVERIFY(WaitFor([&] { return Alerts().Shown.size() == answers.size() && IsIdle(window) && !window->Status_Plugged; },
                            30000));
        }
        // No further question or alert can come once the connection is at rest (trusted) or
        // closed (refused), and what it posted has run.
        if (trust)
            QVERIFY(WaitAtRest(*window->CurrentConnection()));
        else
            QVERIFY(WaitClosed(window->CurrentConnection()));
        QCOMPARE(Alerts().Shown.size(), answers.size());

        const kyToolbox::AlertRequest changed = Alerts().Shown.at(0);
        QCOMPARE(changed.Message,
                 QStringLiteral("The certificate of '127.0.0.1' has changed since you trusted it. The connection was refused."));
        QVERIFY2(changed.Explanation.startsWith(QStringLiteral("Server: 127.0.0.1:%1\nTrusted certificate (SHA-256): %2\n"
                                                               "Offered certificate (SHA-256): %3")
                                                    .arg(port, old, renewed)),
                 qPrintable(changed.Explanation));
        QCOMPARE(changed.ActionCaption, QStringLiteral("OK"));
        QVERIFY(changed.ShowAlternate);
        QCOMPARE(changed.AlternateCaption, QStringLiteral("Trust New Certificate..."));
        QVERIFY(!changed.CancelIsDefault);
        if (answers.size() > 1) {
            const kyToolbox::AlertRequest step = Alerts().Shown.at(1);
            QCOMPARE(step.Title, QStringLiteral("127.0.0.1:") + port);
            QCOMPARE(step.Message, QStringLiteral("Do you want to trust the new certificate of '127.0.0.1' in place of the "
                                                  "one you trusted before?"));
            for (const QString& line : QStringList {QStringLiteral("Trusted certificate (SHA-256): ") + old,
                                                    QStringLiteral("Offered certificate (SHA-256): ") + renewed,
                                                    QStringLiteral("Issued to: 127.0.0.1 (Quobra Renewed)"),
                                                    QStringLiteral("Issued by: 127.0.0.1 (Quobra Renewed)"),
                                                    QStringLiteral("Valid from: "), QStringLiteral("Valid until: "),
                                                    QStringLiteral("the old certificate for 127.0.0.1:") + port})
                QVERIFY2(step.Explanation.contains(line), qPrintable(step.Explanation));
            QCOMPARE(step.ActionCaption, QStringLiteral("Trust"));
            QVERIFY(step.ShowCancel);
            QCOMPARE(step.CancelCaption, QStringLiteral("Cancel"));
            QVERIFY(step.CancelIsDefault);
            QVERIFY(!step.ShowAlternate);
            if (trust) {
                SaveAlertPicture(changed, QStringLiteral("certificate-changed-alert"));
                SaveAlertPicture(step, QStringLiteral("certificate-trust-new-question"));
            }
        }

        // Only the pin for this host and port, the new one or still the old one; private.
        QCOMPARE(ReadFile(pins), QByteArray("127.0.0.1:" + port.toLatin1() + '\t' + (trust ? renewed : old).toLatin1() + '\n'));
        QCOMPARE(QFile::permissions(pins) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        if (trust) {
            SaveScreenshot(window, QStringLiteral("renewed-certificate-trusted"));
            QCOMPARE(window->PagePanel1->currentIndex(), 2);
            QVERIFY(window->Status_Plugged);
            // Disconnected and connected again: the new certificate is simply trusted.
            auto disconnect = [&] {
                window->ToolbarMain->Press(window->ToolbarMain->CloseButton);
                return WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); });
            };
            QVERIFY(disconnect());
            QVERIFY(DoubleClickServer(window, QStringLiteral("Renewed")));
            QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("renewed.txt")); },
                            30000));
            QCOMPARE(Alerts().Shown.size(), answers.size());
            QVERIFY(disconnect());
            return;
        }
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QVERIFY(!window->Status_Plugged);
        // Still refused at the next try: nothing was trusted.
        QVERIFY(DoubleClickServer(window, QStringLiteral("Renewed")));
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() == answers.size() + 1 && IsIdle(window); }, 30000));
        QCOMPARE(Alerts().Shown.last().Message, changed.Message);
        QVERIFY(!window->Status_Plugged);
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

    // An upload through the toolbar whose data connection fails before its TLS is set up: the
    // failed upload's alert says why, never a socket error number. Another certificate on the data
    // connection is named with both fingerprints (the login's listing met it first); a server
    // that ends the connection to refuse a resumed upload is quoted.
    void uploadDataConnectionRefused_data()
    {
        QTest::addColumn<bool>("otherCertificate");
        QTest::newRow("another certificate") << true;
        QTest::newRow("resumed upload refused") << false;
    }

    void uploadDataConnectionRefused()
    {
        QFETCH(bool, otherCertificate);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList options;
        if (otherCertificate) {
            QString error;
            QVERIFY2(MakeRenewedCertificate(folder.path(), &error), qPrintable(error));
            options << QStringLiteral("DATA_CERT=") + folder.filePath(QStringLiteral("renewed.pem"))
                    << QStringLiteral("DATA_KEY=") + folder.filePath(QStringLiteral("renewed.key"));
        } else {
            options << QStringLiteral("REFUSE_RESUMED_STOR=451");
        }
        ScriptedFtpesServer server(options);
        QVERIFY2(server.Start(), qPrintable(server.Log()));
        const QByteArray content = "the whole file, of which the server has the start";
        QVERIFY(WriteFile(server.Root() + QStringLiteral("/up.bin"), content.left(9)));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("up.bin")), content));
        const QString trusted = FingerprintOf(ScriptedFtpesServer::CertificatePath());
        LaunchSetup setup;
        setup.Accounts = {ScriptedAccount(QStringLiteral("Refusing"), server, 99)};
        StartApplication(setup);
        QVERIFY(Pin(QStringLiteral("127.0.0.1"), server.Port(), trusted));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Disconnected at the end, also after a failure: the next test starts from a window at rest.
        const auto disconnect = qScopeGuard([&] {
            Seams::SetDialogRunner({});
            window->ToolbarMain->Press(window->ToolbarMain->CloseButton);
            WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); });
        });
        const QString why = otherCertificate
                              ? QStringLiteral("The server's certificate differs from the one its control connection has for "
                                               "127.0.0.1:%1 (SHA-256 %2).\nTrusted certificate (SHA-256): %3")
                                    .arg(server.Port())
                                    .arg(FingerprintOf(folder.filePath(QStringLiteral("renewed.pem"))), trusted)
                              : QStringLiteral("Append/Restart not permitted, try again.");

        QVERIFY(DoubleClickServer(window, QStringLiteral("Refusing")));
        const qsizetype before = otherCertificate ? 1 : 0;
        QVERIFY2(WaitFor([&] {
            return IsIdle(window) && window->PagePanel1->currentIndex() == 2 && Alerts().Shown.size() == before;
        }, 30000), qPrintable(AlertTexts()));
        if (otherCertificate)
            QCOMPARE(Alerts().Shown.first().Explanation, why);
        QVERIFY(ShowLocalFolder(window, folder.path()));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("up.bin")}));
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kResume, false}};
        window->ToolbarMain->Press(window->ToolbarMain->UploadButton);
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() > before && IsIdle(window); }, 30000));
        QTest::qWait(300);
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        // The batch's one alert names the file (a binary file: resumed); the folder listed again
        // after it meets the other certificate once more.
        QStringList told;
        for (const kyToolbox::AlertRequest& alert : Alerts().Shown.mid(before))
            told << alert.Message;
        QStringList expected = {QStringLiteral("The file 'up.bin' was not uploaded properly due to a communication error.")};
        if (otherCertificate)
            expected << QStringLiteral("An error has ocurred.");
        QVERIFY2(told == expected, qPrintable(AlertTexts()));
        QCOMPARE(Alerts().Shown.at(before).Explanation, why);
        QCOMPARE(ReadFile(server.Root() + QStringLiteral("/up.bin")), content.left(9));
        QVERIFY(window->Status_Plugged);
    }

    // An upload of a.txt, big.bin and c.txt whose big.bin's data connection fails on our end (the
    // server asks to renegotiate, which is refused): the batch ends with one alert naming the
    // file. A server that then refuses the file takes c.txt after it; one that says "226" after
    // the whole file was sent has not got it whole, and the batch ends there.
    void uploadWhoseConnectionFails_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("refused while it still comes")
            << QStringList{QStringLiteral("UPLOAD_FAULT=renegotiate-midway"), QStringLiteral("UPLOAD_REPLY=452"),
                           QStringLiteral("FAULT_ON=big.bin")}
            << QStringLiteral("Insufficient storage space.") << true;
        QTest::newRow("226 once the whole file was sent")
            << QStringList{QStringLiteral("UPLOAD_FAULT=renegotiate"), QStringLiteral("FAULT_ON=big.bin")}
            << QStringLiteral("File partially uploaded.") << false;
    }

    void uploadWhoseConnectionFails()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, why);
        QFETCH(bool, goesOn);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ScriptedFtpesServer server(options);
        QVERIFY2(server.Start(), qPrintable(server.Log()));
        for (const char* name : {"a.txt", "c.txt"})
            QVERIFY(WriteFile(folder.filePath(QString::fromLatin1(name)), name));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("big.bin")), QByteArray(8 * 1024 * 1024, 'b')));
        LaunchSetup setup;
        setup.Accounts = {ScriptedAccount(QStringLiteral("Failing"), server, 99)};
        StartApplication(setup);
        QVERIFY(Pin(QStringLiteral("127.0.0.1"), server.Port(), FingerprintOf(ScriptedFtpesServer::CertificatePath())));
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto disconnect = qScopeGuard([&] {
            window->ToolbarMain->Press(window->ToolbarMain->CloseButton);
            WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); });
        });
        QVERIFY(DoubleClickServer(window, QStringLiteral("Failing")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && window->PagePanel1->currentIndex() == 2; }, 30000),
                 qPrintable(AlertTexts()));
        QVERIFY(ShowLocalFolder(window, folder.path()));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("a.txt"), QStringLiteral("big.bin"), QStringLiteral("c.txt")}));
        window->ToolbarMain->Press(window->ToolbarMain->UploadButton);
        QVERIFY2(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }, 30000), qPrintable(AlertTexts()));
        QVERIFY(WaitAtRest(*window->CurrentConnection()));

        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message,
                 QStringLiteral("The file 'big.bin' was not uploaded properly due to a communication error."));
        QCOMPARE(Alerts().Shown.first().Explanation, why);
        QCOMPARE(ReadFile(server.Root() + QStringLiteral("/a.txt")), QByteArray("a.txt"));
        QCOMPARE(ReadFile(server.Root() + QStringLiteral("/c.txt")), goesOn ? QByteArray("c.txt") : QByteArray());
        QVERIFY(window->Status_Plugged);
    }

    // The account asks for TLS 1.2, the server takes TLS 1.3 only.
    void versionRefused()
    {
        ScriptedFtpesServer server({QStringLiteral("TLS_MIN=1.3")});
        QVERIFY(server.Start());
        LaunchSetup setup;
        setup.Accounts = {ScriptedAccount(QStringLiteral("TLS 1.3 only"), server, 5)};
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
