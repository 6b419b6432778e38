/*
 * Checks how FTP_Server derives its security type and secure flag from the protocol and the
 * selected security, how it splits the tab-separated paths and keeps the rest of its constructor
 * arguments, and how it holds or copies its modification date. Every case builds its server
 * through MakeServer, which fixes all other arguments, so each case varies only what it checks.
 * The copy constructor taking a pointer must derive the same values, reset the index and unique
 * ID, and own a separate Date. CreateUniqueID must give a 24-character identifier that starts with
 * the local time.
 */
#include "model/FTP_Server.h"
#include "platform/Exceptions.h"

#include <QRegularExpression>
#include <QTest>

using namespace quobra;

namespace {
// The date defaults to nullptr, so servers made without one have an empty LastModified, which
// updateDateWithoutDateIsNilObject relies on.
FTP_Server MakeServer(qint64 protocol, qint64 security, const QString& paths = QString(),
                      std::shared_ptr<Date> date = nullptr)
{
    // After "/www" come TransferMode, UserID and Password; after the date come HiddenFilesVisible,
    // StayConnected and LoginUsing, then the unique ID that constructorKeepsFieldsAndSharesDate
    // reads back unchanged.
    return FTP_Server(QStringLiteral("Web"), QStringLiteral("ftp.example.com"), 21, paths,
                      QStringLiteral("/www"), true, QStringLiteral("ann"), QStringLiteral("secret"),
                      protocol, security, QStringLiteral("https://example.com"), std::move(date),
                      true, true, 1, QStringLiteral("20240101120000ABCDEFGHIJ"));
}
} // namespace

class TestFTP_Server : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // In this table, selected values 0 and 1 both give type 1, values 4 to 6 pass through, and 2,
    // 3, 7 and -1 give 0. A selected value of 99 gives 6. Secure is true in exactly the rows with
    // protocol 2, whatever the selected value.
    void derivedSecurity_data()
    {
        QTest::addColumn<qint64>("protocol");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<qint64>("securityType");
        QTest::addColumn<bool>("secure");
        QTest::newRow("ftp none") << qint64(0) << qint64(0) << qint64(1) << false;
        QTest::newRow("ssl 2/3") << qint64(1) << qint64(1) << qint64(1) << false;
        QTest::newRow("unknown 2") << qint64(1) << qint64(2) << qint64(0) << false;
        QTest::newRow("unknown 3") << qint64(2) << qint64(3) << qint64(0) << true;
        QTest::newRow("tls 1.1") << qint64(2) << qint64(4) << qint64(4) << true;
        QTest::newRow("tls 1.2") << qint64(2) << qint64(5) << qint64(5) << true;
        QTest::newRow("tls 1.3") << qint64(1) << qint64(6) << qint64(6) << false;
        QTest::newRow("unknown 7") << qint64(0) << qint64(7) << qint64(0) << false;
        QTest::newRow("automatic") << qint64(2) << qint64(99) << qint64(6) << true;
        QTest::newRow("sftp") << qint64(3) << qint64(99) << qint64(6) << false;
        // A protocol outside the known values must not throw; it only yields type 0 and an
        // insecure server.
        QTest::newRow("protocol out of range") << qint64(42) << qint64(-1) << qint64(0) << false;
    }
    void derivedSecurity()
    {
        QFETCH(qint64, protocol);
        QFETCH(qint64, selected);
        QFETCH(qint64, securityType);
        QFETCH(bool, secure);
        // No paths and no date are needed here, since only the two derived fields are compared.
        const FTP_Server server = MakeServer(protocol, selected);
        QCOMPARE(server.SecurityType, securityType);
        QCOMPARE(server.Secure, secure);
        // A copy derives the same values again.
        const FTP_Server copy(&server);
        QCOMPARE(copy.SecurityType, securityType);
        QCOMPARE(copy.Secure, secure);
    }

    void pathsSplitAtTab_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        // A null text must give an empty list, not a list holding one empty path.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one") << QStringLiteral("/www") << QStringList {QStringLiteral("/www")};
        // Splitting keeps every field, so "a\tb\t" gives three entries, the last one empty.
        QTest::newRow("trailing tab keeps an empty path")
            << QStringLiteral("a\tb\t") << QStringList {QStringLiteral("a"), QStringLiteral("b"), QString()};
        QTest::newRow("inner empty") << QStringLiteral("a\t\tb")
                                     << QStringList {QStringLiteral("a"), QString(), QStringLiteral("b")};
    }
    void pathsSplitAtTab()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        // Protocol and security are both 0 because only Paths is compared.
        QCOMPARE(MakeServer(0, 0, text).Paths, paths);
    }

    void constructorKeepsFieldsAndSharesDate()
    {
        auto date = std::make_shared<Date>(2024, 5, 6, 7, 8, 9);
        FTP_Server server = MakeServer(1, 5, QStringLiteral("/a"), date);
        QCOMPARE(server.Name, QStringLiteral("Web"));
        QCOMPARE(server.Address, QStringLiteral("ftp.example.com"));
        QCOMPARE(server.Port, qint64(21));
        QCOMPARE(server.InitialPath, QStringLiteral("/www"));
        QVERIFY(server.TransferMode);
        QCOMPARE(server.UserID, QStringLiteral("ann"));
        QCOMPARE(server.Password, QStringLiteral("secret"));
        QCOMPARE(server.BaseURL, QStringLiteral("https://example.com"));
        QVERIFY(server.HiddenFilesVisible);
        QVERIFY(server.StayConnected);
        QCOMPARE(server.LoginUsing, qint64(1));
        QCOMPARE(server.UniqueID, QStringLiteral("20240101120000ABCDEFGHIJ"));
        // Comparing raw pointers shows the server holds the very Date passed in, not a copy of it.
        QCOMPARE(server.LastModified.get(), date.get());

        // UpdateDate changes the shared object in place, to the whole second.
        server.UpdateDate(Date(2025, 1, 2, 3, 4, 5));
        QCOMPARE(*date, Date(2025, 1, 2, 3, 4, 5));
    }

    void updateDateWithoutDateIsNilObject()
    {
        FTP_Server server = MakeServer(0, 0);
        // Without a date, UpdateDate throws NilObjectException instead of creating one.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, server.UpdateDate(Date::Now()));
    }

    void copyIsIndependent()
    {
        auto date = std::make_shared<Date>(2023, 12, 31, 23, 59, 58);
        FTP_Server source = MakeServer(2, 5, QStringLiteral("/a\t/b"), date);
        // The index is set to 7 on the source so that a copy reading 0 proves the index is not
        // carried over.
        source.SetIndex(7);
        FTP_Server copy(&source);
        QCOMPARE(copy.Index, qint64(0));
        QVERIFY(copy.UniqueID.isEmpty());
        QCOMPARE(copy.Name, source.Name);
        QCOMPARE(copy.Password, source.Password);
        QCOMPARE(copy.Paths, source.Paths);
        QVERIFY(copy.LastModified);
        // The copy owns a different Date object whose value equals the source's.
        QVERIFY(copy.LastModified.get() != date.get());
        QCOMPARE(*copy.LastModified, *date);

        copy.Paths.append(QStringLiteral("/c"));
        // "/a\t/b" split into two paths, and appending to the copy must leave the source at two.
        QCOMPARE(source.Paths.size(), 2);
        copy.UpdateDate(Date(2020, 1, 1));
        // Updating the copy's date must leave the source's shared Date at its first value.
        QCOMPARE(*date, Date(2023, 12, 31, 23, 59, 58));
    }

    void copyOfNothingHasDefaults()
    {
        // A null source gives an empty server, with LastModified left unset rather than pointing
        // to a default Date.
        const FTP_Server copy(nullptr);
        QVERIFY(copy.Name.isEmpty());
        QVERIFY(copy.Address.isEmpty());
        QCOMPARE(copy.Port, qint64(0));
        QCOMPARE(copy.Protocol, qint64(0));
        QCOMPARE(copy.SecurityType, qint64(0));
        QVERIFY(copy.Paths.isEmpty());
        QVERIFY(!copy.LastModified);
    }

    void uniqueIdentity()
    {
        const QString a = FTP_Server::CreateUniqueID();
        const QString b = FTP_Server::CreateUniqueID();
        // The pattern is fourteen digits followed by ten uppercase letters or digits, 24
        // characters in all, the same shape as the ID passed in MakeServer.
        static const QRegularExpression form(QStringLiteral("^\\d{14}[A-Z0-9]{10}$"));
        QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
        QVERIFY2(form.match(b).hasMatch(), qPrintable(b));
        // Two calls made within the same second must still differ, so the ten-character tail has
        // to vary between calls.
        QVERIFY(a != b);
        // The first fourteen characters are the local time of the call.
        const QDateTime stamp = QDateTime::fromString(a.left(14), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(stamp.isValid());
        // A stamp read without a zone is local time, as is currentDateTime; the five-second margin
        // allows for slow runs.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TestFTP_Server)
#include "tst_FTP_Server.moc"
