/*
 * Checks Date's SQL text form against its fields in both directions, its round trip through
 * QDateTime, that fractions of a second are dropped on both the text and QDateTime paths, and that
 * malformed text is refused without changing the date. It also checks DayOfWeek numbering,
 * including the value for an invalid date.
 */
#include "platform/Date.h"

#include <QTest>

using namespace quobra;

class tst_Date : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlRoundTrip_data();
    void sqlRoundTrip();
    void fractionOfSecondsDropped();
    void invalidTextRejected_data();
    void invalidTextRejected();
    void dayOfWeek_data();
    void dayOfWeek();
};

void tst_Date::sqlRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Date>("date");

    QTest::newRow("afternoon") << "2021-03-07 14:05:09" << Date(2021, 3, 7, 14, 5, 9);
    QTest::newRow("midnight") << "2000-01-01 00:00:00" << Date(2000, 1, 1);
    QTest::newRow("last second of a year") << "1999-12-31 23:59:59" << Date(1999, 12, 31, 23, 59, 59);
    // A year below 1000 is zero-padded to four digits.
    QTest::newRow("short year padded") << "0999-02-03 04:05:06" << Date(999, 2, 3, 4, 5, 6);
}

void tst_Date::sqlRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(Date, date);
    QCOMPARE(date.SQLDateTime(), text);
    Date read;
    QVERIFY(read.SetSQLDateTime(text));
    QCOMPARE(read, date);
    // The QDateTime path must preserve the same value that the text path does.
    QCOMPARE(Date::FromQDateTime(date.ToQDateTime()), date);
}

void tst_Date::fractionOfSecondsDropped()
{
    Date d;
    // The fraction is accepted but truncated, not rounded: .75 stays at second 59 rather than
    // becoming 14:06:00.
    QVERIFY(d.SetSQLDateTime(QStringLiteral("2021-03-07 14:05:59.75")));
    QCOMPARE(d, Date(2021, 3, 7, 14, 5, 59));
    QCOMPARE(d.SQLDateTime(), QStringLiteral("2021-03-07 14:05:59"));

    const QDateTime withMilliseconds(QDate(2021, 3, 7), QTime(14, 5, 59, 999));
    QCOMPARE(Date::FromQDateTime(withMilliseconds), Date(2021, 3, 7, 14, 5, 59));
}

void tst_Date::invalidTextRejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "yesterday at noon";
    QTest::newRow("slashes") << "2021/03/07 14:05:09";
    QTest::newRow("ISO T separator") << "2021-03-07T14:05:09";
    QTest::newRow("hour only") << "2021-03-07 14";
    QTest::newRow("trailing part") << "2021-03-07 14:05:09 UTC";
    QTest::newRow("letters in date") << "2021-0x-07";
    // These rows require the seconds field to be plain digits, refusing the exponent, nan, inf and
    // overflowing forms that a floating-point read would take.
    QTest::newRow("seconds with an exponent") << "2021-03-07 14:05:1e10";
    QTest::newRow("seconds nan") << "2021-03-07 14:05:nan";
    QTest::newRow("seconds inf") << "2021-03-07 14:05:inf";
    QTest::newRow("fraction with an exponent") << "2021-03-07 14:05:09.5e3";
    QTest::newRow("seconds beyond any integer") << "2021-03-07 14:05:99999999999";
}

void tst_Date::invalidTextRejected()
{
    QFETCH(QString, text);
    const Date before(2020, 2, 29, 12, 30, 45);
    Date d = before;
    // A refused text must leave the earlier value in place, not a cleared or partly written date.
    QVERIFY(!d.SetSQLDateTime(text));
    QCOMPARE(d, before);
}

void tst_Date::dayOfWeek_data()
{
    QTest::addColumn<Date>("date");
    QTest::addColumn<int>("day");
    // Days run from 1 for Sunday to 7 for Saturday, and a date with month and day 0 gives 0.
    QTest::newRow("Sunday") << Date(2021, 3, 7) << 1;
    QTest::newRow("Monday") << Date(2021, 3, 8, 23, 59, 59) << 2;
    QTest::newRow("Saturday") << Date(2021, 3, 13) << 7;
    QTest::newRow("leap day, Monday") << Date(2016, 2, 29) << 2;
    QTest::newRow("invalid date") << Date(2021, 0, 0) << 0;
}

void tst_Date::dayOfWeek()
{
    QFETCH(Date, date);
    QFETCH(int, day);
    QCOMPARE(date.DayOfWeek(), day);
}

QTEST_APPLESS_MAIN(tst_Date)
#include "tst_Date.moc"
