/*
 * Tests the text-to-number helpers Val, ValInt and ValUInt64 against one table of inputs. Each row
 * gives the double the text should read as, the signed and unsigned integers, and whether each
 * integer read should report success. From the rows, a number is taken from the start of the text
 * after any leading blanks, and reading stops at the first character that cannot continue it. A
 * fraction is kept by Val and truncated by the integer reads, and an exponent is never applied.
 */
#include "platform/TextValue.h"

#include <QTest>

#include <limits>

using namespace quobra;

class TestTextValue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void values_data()
    {
        // Columns in the order the rows stream their values; a row that supplies fewer or
        // differently typed values fails at run time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("val");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<quint64>("unsignedValue");
        QTest::addColumn<bool>("signedOk");
        QTest::addColumn<bool>("unsignedOk");
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("plain") << QStringLiteral("42") << 42.0 << qint64(42) << quint64(42) << true << true;
        QTest::newRow("leading number") << QStringLiteral("12abc") << 12.0 << qint64(12) << quint64(12) << true << true;
        // Digits later in the text do not count, so the read fails and every result is zero.
        QTest::newRow("no number") << QStringLiteral("abc12") << 0.0 << qint64(0) << quint64(0) << false << false;
        QTest::newRow("empty") << QString() << 0.0 << qint64(0) << quint64(0) << false << false;
        QTest::newRow("leading blanks") << QStringLiteral("  7 days") << 7.0 << qint64(7) << quint64(7) << true << true;
        // Val keeps the fraction, while both integer reads truncate it, so 3.9 reads as 3.
        QTest::newRow("fraction dropped") << QStringLiteral("3.9") << 3.9 << qint64(3) << quint64(3) << true << true;
        // A negative value fits the signed read but not the unsigned one, which reports failure
        // and returns 0.
        QTest::newRow("negative") << QStringLiteral("-1") << -1.0 << qint64(-1) << quint64(0) << true << false;
        QTest::newRow("negative zero") << QStringLiteral("-0") << 0.0 << qint64(0) << quint64(0) << true << true;
        QTest::newRow("sign alone") << QStringLiteral("-") << 0.0 << qint64(0) << quint64(0) << false << false;
        QTest::newRow("dash ends the number") << QStringLiteral("03-07-21") << 3.0 << qint64(3) << quint64(3) << true << true;
        // The exponent is ignored rather than rejected: "2e3x" reads as 2, not 2000, and still
        // succeeds.
        QTest::newRow("no exponent") << QStringLiteral("2e3x") << 2.0 << qint64(2) << quint64(2) << true << true;
        QTest::newRow("zero times a huge power") << QStringLiteral("0e999") << 0.0 << qint64(0) << quint64(0) << true << true;
        // Because the exponent is never applied, "1e400" cannot overflow the double and reads as
        // 1.
        QTest::newRow("huge power") << QStringLiteral("1e400") << 1.0 << qint64(1) << quint64(1) << true << true;
        QTest::newRow("fraction, then exponent") << QStringLiteral("2.5E-7") << 2.5 << qint64(2) << quint64(2) << true << true;
        QTest::newRow("nan") << QStringLiteral("nan") << 0.0 << qint64(0) << quint64(0) << false << false;
        QTest::newRow("inf") << QStringLiteral("-inf") << 0.0 << qint64(0) << quint64(0) << false << false;
        // The decimal literal rounds to 2^63 as a double, so Val can only match it through the
        // fuzzy comparison; the integer reads must still give the exact qint64 maximum.
        QTest::newRow("signed limits") << QStringLiteral("9223372036854775807") << 9223372036854775807.0 << max
                                       << quint64(max) << true << true;
        QTest::newRow("most negative") << QStringLiteral("-9223372036854775808") << -9223372036854775808.0 << min
                                       << quint64(0) << true << false;
        QTest::newRow("below the signed range") << QStringLiteral("-9223372036854775809") << -9223372036854775809.0
                                                << qint64(0) << quint64(0) << false << false;
        // 2^64 - 1 does not fit the signed read but is exactly the unsigned maximum.
        QTest::newRow("beyond the signed range, exact unsigned")
            << QStringLiteral("18446744073709551615") << 18446744073709551615.0 << qint64(0)
            << quint64(18446744073709551615ULL) << false << true;
        // 2^64 overflows both integer reads, which then return 0 and report failure.
        QTest::newRow("beyond 64 bits") << QStringLiteral("18446744073709551616") << 18446744073709551616.0 << qint64(0)
                                        << quint64(0) << false << false;
        QTest::newRow("far beyond") << QStringLiteral("99999999999999999999999") << 1e23 << qint64(0) << quint64(0)
                                    << false << false;
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(double, val);
        QFETCH(qint64, integer);
        QFETCH(quint64, unsignedValue);
        QFETCH(bool, signedOk);
        QFETCH(bool, unsignedOk);
        // qFuzzyCompare is relative and fails for any value compared against 0.0, so both sides
        // are shifted by 1.0. The exact-equality check is also accepted.
        QVERIFY(qFuzzyCompare(Val(text) + 1.0, val + 1.0) || Val(text) == val);
        // ok starts as the opposite of the expected flag, so a read that never writes it fails the
        // comparison below.
        bool ok = !signedOk;
        QCOMPARE(ValInt(text, &ok), integer);
        QCOMPARE(ok, signedOk);
        ok = !unsignedOk;
        QCOMPARE(ValUInt64(text, &ok), unsignedValue);
        QCOMPARE(ok, unsignedOk);
        // The read must give the same value when no ok pointer is passed.
        QCOMPARE(ValInt(text), integer);
    }
};

QTEST_GUILESS_MAIN(TestTextValue)
#include "tst_TextValue.moc"
