// Names and entries of the connection log files.
#include "ui/log_update/ConnectionLogFile.h"

#include <QTest>

using namespace quobra;

// Registering Date as a metatype lets it be used as a QTest data column and fetched with QFETCH;
// without this, addColumn<Date> would not compile.
Q_DECLARE_METATYPE(quobra::Date)

class tst_ConnectionLogFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileName_data();
    void fileName();
    void entry_data();
    void entry();
};

// Each row gives a connection number, a Date, a locale and the expected name. Only the calendar
// day of the date reaches the name, so 9:05:07 on 2025-03-09 still gives "2025-03-09".
void tst_ConnectionLogFile::fileName_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<Date>("date");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("grouped") << qint64(1234) << Date(2025, 3, 9, 9, 5, 7) << english
                             << "Connection #1,234 - 2025-03-09.log";
    QTest::newRow("small") << qint64(7) << Date(2025, 12, 31) << english << "Connection #7 - 2025-12-31.log";
    // A zero number is still written out, as "#0", rather than being left out.
    QTest::newRow("never connected") << qint64(0) << Date(2025, 1, 2) << english << "Connection #0 - 2025-01-02.log";
    // The number is grouped with the locale's own separator, so 1234567 under German comes out as
    // 1.234.567.
    QTest::newRow("the locale's separator") << qint64(1234567) << Date(2025, 3, 9)
                                            << QLocale(QLocale::German, QLocale::Germany)
                                            << "Connection #1.234.567 - 2025-03-09.log";
    // QLocale::c() would print 1234 with no separator, yet the expected name has "1,234", so
    // FileName groups digits whatever the locale's number options say.
    QTest::newRow("grouped also where the locale would leave it out")
        << qint64(1234) << Date(2025, 3, 9) << QLocale::c() << "Connection #1,234 - 2025-03-09.log";
    // A connection that runs past midnight goes on in the next day's file.
    QTest::newRow("last second of a day") << qint64(12) << Date(2025, 2, 28, 23, 59, 59) << english
                                          << "Connection #12 - 2025-02-28.log";
    QTest::newRow("first second of the next") << qint64(12) << Date(2025, 3, 1, 0, 0, 0) << english
                                              << "Connection #12 - 2025-03-01.log";
}

void tst_ConnectionLogFile::fileName()
{
    QFETCH(qint64, number);
    QFETCH(Date, date);
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    QCOMPARE(ConnectionLogFile::FileName(number, date, locale), name);
}

// The expected entry is "[" and the two-digit code, then month/day without leading zeros, then
// zero-padded 24-hour time, then the text exactly as given. A line end is never added.
void tst_ConnectionLogFile::entry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<Date>("date");
    QTest::addColumn<QString>("entry");
    QTest::newRow("morning") << "> USER ann\n" << qint64(0) << Date(2025, 3, 3, 9, 5, 7)
                             << "[00] 3/3 09:05:07 > USER ann\n";
    QTest::newRow("evening, no line end added") << "226 Transfer complete" << qint64(0)
                                                << Date(2025, 12, 31, 23, 59, 59)
                                                << "[00] 12/31 23:59:59 226 Transfer complete";
    QTest::newRow("midnight") << "x" << qint64(0) << Date(2025, 3, 10, 0, 0, 0) << "[00] 3/10 00:00:00 x";
    // Code 12 fills both digits, giving "[12]"; code 0 gives "[00]".
    QTest::newRow("another code") << "x" << qint64(12) << Date(2025, 3, 3, 9, 5, 7) << "[12] 3/3 09:05:07 x";
    // A code of -1 leaves out the whole prefix and returns the text unchanged.
    QTest::newRow("code -1: the text alone") << "plain\n" << qint64(-1) << Date(2025, 3, 3, 9, 5, 7) << "plain\n";
}

void tst_ConnectionLogFile::entry()
{
    QFETCH(QString, text);
    QFETCH(qint64, code);
    QFETCH(Date, date);
    QFETCH(QString, entry);
    QCOMPARE(ConnectionLogFile::Entry(text, code, date), entry);
}

QTEST_GUILESS_MAIN(tst_ConnectionLogFile)
#include "tst_ConnectionLogFile.moc"
