// How a TLS data connection ends decides whether its listing is whole: a server's close alert is
// the normal end, a reset midway (no close alert) is not, whatever the server replies after it.
// Each case runs against a private instance of the ticket-less test server.
#include "EventRecorder.h"
#include "ScriptedFtpesServer.h"
#include "TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "texts/kErrors.h"

#include <QSslConfiguration>
#include <QtTest>

#include <cerrno>

using namespace quobra;
using namespace quobra::test;

class FTP_TLSDataEndsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!ScriptedFtpesServer::CertificatePath().isEmpty(), "fixture ticketless_ftpes is not running");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(ScriptedFtpesServer::AuthorityPath());
        QSslConfiguration::setDefaultConfiguration(config);
        App().Prefs_CreateFolders();
    }

    void listingEnd_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason"); // empty: the listing is whole
        QTest::newRow("close alert") << QStringList() << QString();
        QTest::newRow("reset midway, then 226") << QStringList{QStringLiteral("DATA_FAULT=reset")}
                                                << kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET));
    }

    void listingEnd()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, reason);

        ScriptedFtpesServer server(options);
        QVERIFY(server.Start());
        QStringList names;
        for (int i = 0; i < 30; ++i) {
            names << QStringLiteral("listed-file-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(WriteFile(server.Root() + QLatin1Char('/') + names.last(), "x"));
        }
        auto account = std::make_shared<FTP_Server>(
            QStringLiteral("scripted"), QStringLiteral("127.0.0.1"), qint64(server.Port()), QString(), server.Root(),
            true, server.User(), server.Password(), qint64(FTP_Server::ProtocolFTPES), qint64(99), QString(),
            std::make_shared<Date>(Date::Now()), false, false, qint64(FTP_Server::LoginPassword), QString());
        EventRecorder rec;
        FTP_CommandSocket socket(&rec.Handler, account, -1);
        socket.Connect();
        QVERIFY2(rec.WaitForAny({QStringLiteral("DirectoryListComplete")}, 30000), qPrintable(rec.Events.join('\n') + server.Log()));

        const QString log = rec.Events.join(QLatin1Char('\n'));
        QCOMPARE(rec.First(QStringLiteral("CommandError:")), reason.isEmpty() ? QString() : QStringLiteral("CommandError:426 ") + reason);
        QVERIFY2(!rec.Has(QStringLiteral("DataTransferError")), qPrintable(log));
        QCOMPARE(rec.Items.size() == names.size(), reason.isEmpty());
        // What arrived before a reset is shown; a line cut in two is not.
        for (const FTP_DirectoryItemPtr& item : std::as_const(rec.Items))
            QVERIFY2(names.contains(item->Name), qPrintable(item->Name));
        QVERIFY(socket.IsConnected());
    }
};

QTEST_GUILESS_MAIN(FTP_TLSDataEndsTest)
#include "tst_FTP_TLSDataEnds.moc"
