/*
 * Table-driven checks of the ListTexts helpers: pattern-based number formatting, size texts with
 * their unit steps, relative and per-language date texts, item counts and first-match replacement.
 * The default locale is set to US English once, before every test. cleanup clears the clock source
 * after each test function, so the fixed now from dateFromTheClock cannot reach later tests. Date
 * rows pass now, language and locale to RowTexts explicitly, while dateFromTheClock builds
 * RowTexts with no arguments and sets the now source instead.
 */
#include "ui/main_window/ListTexts.h"

#include "platform/Clock.h"

#include <QTest>

#include <limits>

// Registering Date lets it serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(quobra::Date)

using namespace quobra;

namespace {

// The same locale formats the code's output and builds the expected times, so the expectations
// follow the short time format that Qt's locale data gives.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

QString ShortTime(int hour, int minute)
{
    // For example, 14:05 gives a text such as 2:05 PM.
    return kEnglish.toString(QTime(hour, minute), QLocale::ShortFormat);
}

// A day text, ", " and the short time in English.
QString At(const QString& day, int hour, int minute)
{
    return day + QStringLiteral(", ") + ShortTime(hour, minute);
}

} // namespace

class tst_ListTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void number_data();
    void number();
    void size_data();
    void size();
    void date_data();
    void date();
    void dateFromTheClock();
    void itemCount_data();
    void itemCount();
    void replaceFirst_data();
    void replaceFirst();
};

void tst_ListTexts::initTestCase()
{
    // Calls that take no locale, such as Size and ItemCount, are expected to use English grouping,
    // so the default is set before any test runs.
    QLocale::setDefault(kEnglish);
}

void tst_ListTexts::cleanup()
{
    // An empty source is set after every test function, so a fixed now from one test does not
    // carry into the next.
    SetNowSource({});
}

void tst_ListTexts::number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("zero is written") << 0.0 << "###,###" << kEnglish << "0";
    // Patterns without decimals round half up: 0.4 gives 0 and 0.5 gives 1.
    QTest::newRow("below a half is zero") << 0.4 << "###,###" << kEnglish << "0";
    QTest::newRow("a half rounds up") << 0.5 << "###,###" << kEnglish << "1";
    QTest::newRow("grouped") << 1234567.0 << "###,###" << kEnglish << "1,234,567";
    QTest::newRow("rounded to whole") << 1234.5 << "###,###" << kEnglish << "1,235";
    // The zeros after the point fix the number of decimals. 1.4305 with .00 gives 1.43, and 1024
    // keeps its trailing .00.
    QTest::newRow("two decimals") << 1.4305 << "###,###.00" << kEnglish << "1.43";
    QTest::newRow("two decimals kept") << 1024.0 << "###,###.00" << kEnglish << "1,024.00";
    QTest::newRow("zero with decimals") << 0.0 << "###,###.00" << kEnglish << "0.00";
    QTest::newRow("one decimal") << 3.39999 << "###,###.0" << kEnglish << "3.4";
    // A # after the point makes that decimal optional, so 1.0 shows no point and 1.5 shows one
    // digit.
    QTest::newRow("optional decimals dropped") << 1.0 << "#.##" << kEnglish << "1";
    QTest::newRow("optional decimals shown") << 1.5 << "#.##" << kEnglish << "1.5";
    // Without a comma in the pattern no group marks are written, and extra digits are never cut
    // off.
    QTest::newRow("year, no grouping") << 2024.0 << "####" << kEnglish << "2024";
    QTest::newRow("more digits than the pattern") << 123456.0 << "####" << kEnglish << "123456";
    // A 0 demands a digit even when it is zero, so 1 becomes 01.
    QTest::newRow("two digits at least") << 1.0 << "0#" << kEnglish << "01";
    QTest::newRow("two digits given") << 12.0 << "0#" << kEnglish << "12";
    QTest::newRow("count pattern") << 1234.0 << "###,###,###" << kEnglish << "1,234";
    QTest::newRow("negative") << -1234.5 << "###,###.0" << kEnglish << "-1,234.5";
    // -0.2 rounds to zero and is written without a minus sign.
    QTest::newRow("negative rounding to zero") << -0.2 << "###,###" << kEnglish << "0";
    // 2^64 bytes divided by 2^30 is 2^34 = 17,179,869,184, which is the same text as the largest
    // size row.
    QTest::newRow("largest size in GB") << 17179869184.0 << "###,###.00" << kEnglish << "17,179,869,184.00";
    // 1e20 is beyond the range of a 64-bit integer, yet all its digits must still come out.
    QTest::newRow("beyond 64-bit digits") << 1e20 << "###,###" << kEnglish << "100,000,000,000,000,000,000";
    // The locale supplies the marks. German swaps them, giving 1.234,50.
    QTest::newRow("locale marks") << 1234.5 << "###,###.00" << german << "1.234,50";
}

void tst_ListTexts::number()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(ListTexts::Number(value, pattern, locale), expected);
}

void tst_ListTexts::size_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file") << quint64(0) << "0 Bytes";
    // There is no singular form, so one byte still reads "1 Bytes".
    QTest::newRow("one byte") << quint64(1) << "1 Bytes";
    QTest::newRow("1023") << quint64(1023) << "1,023 Bytes";
    // The unit steps up only once the count passes 1024. So 1024 stays in Bytes, while 1025 / 1024
    // ≈ 1.001 shows as 1 KB.
    QTest::newRow("1024 is still bytes") << quint64(1024) << "1,024 Bytes";
    QTest::newRow("1025") << quint64(1025) << "1 KB";
    // KB are whole numbers: 1600 / 1024 = 1.5625 rounds to 2.
    QTest::newRow("1600 rounds") << quint64(1600) << "2 KB";
    // 1048575 / 1024 = 1023.999 rounds to 1,024 KB, because 1048575 is still below the MB step.
    QTest::newRow("1048575") << quint64(1048575) << "1,024 KB";
    QTest::newRow("1048576 is 1 MB") << quint64(1048576) << "1.00 MB";
    // MB and GB take two decimals: 1500000 / 1048576 = 1.4305 gives 1.43.
    QTest::newRow("1500000") << quint64(1500000) << "1.43 MB";
    // Exactly 2^30 bytes stays at 1,024.00 MB; one byte more becomes 1.00 GB.
    QTest::newRow("2^30 is still MB") << quint64(1073741824) << "1,024.00 MB";
    QTest::newRow("2^30 + 1") << quint64(1073741825) << "1.00 GB";
    // 1610612736 is 1.5 × 2^30.
    QTest::newRow("1.5 GB") << quint64(1610612736) << "1.50 GB";
    QTest::newRow("largest") << std::numeric_limits<quint64>::max() << "17,179,869,184.00 GB";
}

void tst_ListTexts::size()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ListTexts::Size(bytes), expected);
    // A RowTexts built with no arguments must give the same size text as the free function.
    QCOMPARE(ListTexts::RowTexts().SizeText(bytes), expected);
}

void tst_ListTexts::date_data()
{
    QTest::addColumn<Date>("now");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Date>("modified");
    QTest::addColumn<QString>("expected");

    // The relative texts are measured from 6 March 2024 at noon.
    const Date march6(2024, 3, 6, 12, 0);
    QTest::newRow("today") << march6 << "US" << Date(2024, 3, 6, 9, 5, 30) << At("Today", 9, 5);
    // Only the calendar day counts, so 23:00, later than the noon now, is still Today.
    QTest::newRow("today, later than now") << march6 << "US" << Date(2024, 3, 6, 23, 0) << At("Today", 23, 0);
    QTest::newRow("yesterday") << march6 << "US" << Date(2024, 3, 5, 23, 59) << At("Yesterday", 23, 59);
    // Up to three days back, a word is shown. Four days back, or any day after now, falls back to
    // the full date and time.
    QTest::newRow("two days") << march6 << "US" << Date(2024, 3, 4, 0, 0) << At("Two Days ago", 0, 0);
    QTest::newRow("three days") << march6 << "US" << Date(2024, 3, 3, 8, 0) << At("Three Days ago", 8, 0);
    QTest::newRow("four days: the date") << march6 << "US" << Date(2024, 3, 2, 14, 5) << "Mar 2, 2024, 2:05 PM";
    QTest::newRow("tomorrow: the date") << march6 << "US" << Date(2024, 3, 7, 14, 5) << "Mar 7, 2024, 2:05 PM";

    const Date march1(2024, 3, 1, 10, 0);
    // Day gaps follow the calendar. 2024 is a leap year, so on 1 March, 29 February is Yesterday
    // and 27 February is three days back. In 2023, 28 February is Yesterday.
    QTest::newRow("29 February on 1 March") << march1 << "US" << Date(2024, 2, 29, 12, 0) << At("Yesterday", 12, 0);
    QTest::newRow("27 February on 1 March") << march1 << "US" << Date(2024, 2, 27, 12, 0) << At("Three Days ago", 12, 0);
    QTest::newRow("28 February, common year") << Date(2023, 3, 1, 10, 0) << "US" << Date(2023, 2, 28, 7, 0) << At("Yesterday", 7, 0);
    // From 1 January 2024, 29 December 2023 is three days back across the year end.
    QTest::newRow("across the year") << Date(2024, 1, 1, 0, 0) << "US" << Date(2023, 12, 29, 7, 0) << At("Three Days ago", 7, 0);

    const Date april(2024, 4, 1, 10, 0);
    const Date march5(2024, 3, 5, 14, 5);
    // Older dates use a per-language day form, and the language code matches in any letter case.
    QTest::newRow("JP") << april << "JP" << march5 << At(QStringLiteral("2024年3月5日"), 14, 5);
    QTest::newRow("jp, any letter case") << april << "jp" << march5 << At(QStringLiteral("2024年3月5日"), 14, 5);
    // SCH and TCH share one form, while KR adds a space after each point.
    QTest::newRow("SCH") << april << "SCH" << march5 << At("2024.3.5", 14, 5);
    QTest::newRow("TCH") << april << "TCH" << march5 << At("2024.3.5", 14, 5);
    QTest::newRow("KR") << april << "KR" << march5 << At("2024. 3. 5", 14, 5);
    // RU has no form of its own here, so the locale's short date is expected.
    QTest::newRow("RU: short date") << april << "RU" << march5 << At(kEnglish.toString(QDate(2024, 3, 5), QLocale::ShortFormat), 14, 5);
    // Day words take precedence over the per-language form: on 1 April, 31 March is Yesterday even
    // for JP.
    QTest::newRow("JP: day words first") << april << "JP" << Date(2024, 3, 31, 14, 5) << At("Yesterday", 14, 5);

    // Month 0 is no real date and gives an empty text.
    QTest::newRow("no real date") << march6 << "US" << Date(2024, 0, 6, 10, 0) << "";
}

void tst_ListTexts::date()
{
    QFETCH(Date, now);
    QFETCH(QString, language);
    QFETCH(Date, modified);
    QFETCH(QString, expected);
    // RowTexts takes now, language and locale once and then formats each modified date against
    // them.
    const ListTexts::RowTexts texts(now, language, kEnglish);
    QCOMPARE(texts.DateText(modified), expected);
    // The kept day and time texts give the same answer again.
    QCOMPARE(texts.DateText(modified), expected);
}

void tst_ListTexts::dateFromTheClock()
{
    // The clock is fixed five seconds after midnight on 1 March 2024. One minute before midnight
    // is therefore Yesterday, and midnight itself is Today.
    SetNowSource([] { return Date(2024, 3, 1, 0, 0, 5); });
    // A RowTexts built with no arguments reads now from the source set above.
    QCOMPARE(ListTexts::RowTexts().DateText(Date(2024, 2, 29, 23, 59)), At("Yesterday", 23, 59));
    QCOMPARE(ListTexts::RowTexts().DateText(Date(2024, 3, 1, 0, 0)), At("Today", 0, 0));
}

void tst_ListTexts::itemCount_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("selected");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << qint64(0) << qint64(0) << "0 items";
    // Only a count of one takes "item"; zero and larger counts take "items".
    QTest::newRow("one") << qint64(1) << qint64(0) << "1 item";
    QTest::newRow("two") << qint64(2) << qint64(0) << "2 items";
    QTest::newRow("grouped") << qint64(1234) << qint64(0) << "1,234 items";
    // Once anything is selected, the text becomes "selected of total selected", with grouping
    // applied to both numbers.
    QTest::newRow("selected") << qint64(1234) << qint64(3) << "3 of 1,234 selected";
    QTest::newRow("the one selected") << qint64(1) << qint64(1) << "1 of 1 selected";
    QTest::newRow("many selected") << qint64(1234567) << qint64(1000) << "1,000 of 1,234,567 selected";
}

void tst_ListTexts::itemCount()
{
    QFETCH(qint64, total);
    QFETCH(qint64, selected);
    QFETCH(QString, expected);
    QCOMPARE(ListTexts::ItemCount(total, selected), expected);
}

void tst_ListTexts::replaceFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("expected");

    // Only the first match is replaced.
    QTest::newRow("first only") << "%1 and %1" << "%1" << "a" << "a and %1";
    // The inserted text is not searched again, so the %2 it brings in stays, beside the original
    // %2.
    QTest::newRow("replacement not searched again") << "%1 of %2" << "%1" << "%2" << "%2 of %2";
    QTest::newRow("absent") << "none" << "%1" << "a" << "none";
    // The search text may include quotes, and the whole quoted span is replaced as one piece.
    QTest::newRow("quoted") << "Uploading '%1'" << "'%1'" << "2/5 '%1'" << "Uploading 2/5 '%1'";
}

void tst_ListTexts::replaceFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, expected);
    QCOMPARE(ListTexts::ReplaceFirst(text, what, with), expected);
}

// No widgets are made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_ListTexts)
#include "tst_ListTexts.moc"
