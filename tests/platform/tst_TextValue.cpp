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
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("val");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<quint64>("unsignedValue");
        QTest::newRow("plain") << QStringLiteral("42") << 42.0 << qint64(42) << quint64(42);
        QTest::newRow("leading number") << QStringLiteral("12abc") << 12.0 << qint64(12) << quint64(12);
        QTest::newRow("no number") << QStringLiteral("abc12") << 0.0 << qint64(0) << quint64(0);
        QTest::newRow("empty") << QString() << 0.0 << qint64(0) << quint64(0);
        QTest::newRow("leading blanks") << QStringLiteral("  7 days") << 7.0 << qint64(7) << quint64(7);
        QTest::newRow("fraction dropped") << QStringLiteral("3.9") << 3.9 << qint64(3) << quint64(3);
        QTest::newRow("negative") << QStringLiteral("-1") << -1.0 << qint64(-1) << quint64(0);
        QTest::newRow("sign alone") << QStringLiteral("-") << 0.0 << qint64(0) << quint64(0);
        QTest::newRow("dash ends the number") << QStringLiteral("03-07-21") << 3.0 << qint64(3) << quint64(3);
        QTest::newRow("exponent") << QStringLiteral("2e3x") << 2000.0 << qint64(2000) << quint64(2000);
        QTest::newRow("e without digits") << QStringLiteral("5easy") << 5.0 << qint64(5) << quint64(5);
        QTest::newRow("beyond double precision, exact")
            << QStringLiteral("18446744073709551615") << 18446744073709551615.0
            << std::numeric_limits<qint64>::max() << quint64(18446744073709551615ULL);
        QTest::newRow("saturates")
            << QStringLiteral("99999999999999999999999") << 1e23 << std::numeric_limits<qint64>::max()
            << std::numeric_limits<quint64>::max();
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(double, val);
        QFETCH(qint64, integer);
        QFETCH(quint64, unsignedValue);
        QVERIFY(qFuzzyCompare(Val(text) + 1.0, val + 1.0) || Val(text) == val);
        QCOMPARE(ValInt(text), integer);
        QCOMPARE(ValUInt64(text), unsignedValue);
    }
};

QTEST_GUILESS_MAIN(TestTextValue)
#include "tst_TextValue.moc"
