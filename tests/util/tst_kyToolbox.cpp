/*
 * Unit tests for the kyToolbox helpers: converting dates to sortable integers, naming weekdays,
 * formatting application version strings and escaping text for regular expressions. Each
 * data-driven slot has a paired _data slot that fills QTest rows, and QTest runs the body once per
 * row. No application object is created, because none of these helpers needs one.
 */
#include "platform/Exceptions.h"
#include "util/kyToolbox.h"

#include <QRegularExpression>
#include <QTest>

using namespace quobra;

class tst_kyToolbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateNumbers_data();
    void dateNumbers();
    void dateNumbersOrderAcrossYearEnd();
    void nullDateRaisesNilObject();
    void dayName_data();
    void dayName();
    void longVersion_data();
    void longVersion();
    void longVersionOfThisApplication();
    void regexEscape_data();
    void regexEscape();
    void regexEscapeMatchesLiterally();
};

// Rows encode the date as year*10000 + month*100 + day; for example 2021-03-07 gives 20210307. The
// minute form appends hour*100 + minute, so 14:05 gives 202103071405 and seconds are dropped.
void tst_kyToolbox::dateNumbers_data()
{
    QTest::addColumn<Date>("date");
    QTest::addColumn<qint64>("day");
    QTest::addColumn<quint64>("minute");

    QTest::newRow("start of 2000") << Date(2000, 1, 1) << qint64(20000101) << quint64(200001010000);
    QTest::newRow("afternoon") << Date(2021, 3, 7, 14, 5, 0) << qint64(20210307) << quint64(202103071405);
    QTest::newRow("same minute, later second") << Date(2021, 3, 7, 14, 5, 59) << qint64(20210307) << quint64(202103071405);
    QTest::newRow("same day, other time") << Date(2021, 3, 7, 23, 59, 59) << qint64(20210307) << quint64(202103072359);
    QTest::newRow("last minute of a year") << Date(2021, 12, 31, 23, 59) << qint64(20211231) << quint64(202112312359);
    // Year 999 has no leading zero in the number: 999*10000 + 1231 = 9991231.
    QTest::newRow("three-digit year padded") << Date(999, 12, 31, 1, 2) << qint64(9991231) << quint64(99912310102);
    // A month and day of zero pass through as zero digits rather than being rejected.
    QTest::newRow("listing date without month and day") << Date(2021, 0, 0) << qint64(20210000) << quint64(202100000000);
}

void tst_kyToolbox::dateNumbers()
{
    QFETCH(Date, date);
    QFETCH(qint64, day);
    QFETCH(quint64, minute);
    QCOMPARE(kyToolbox::Date_ConvertToNumber(date), day);
    QCOMPARE(kyToolbox::Date_ConvertToNumber_YMDHM(date), minute);
    // The shared_ptr overloads must return the same numbers as the by-value ones.
    const auto shared = std::make_shared<Date>(date);
    QCOMPARE(kyToolbox::Date_ConvertToNumber(shared), day);
    QCOMPARE(kyToolbox::Date_ConvertToNumber_YMDHM(shared), minute);
}

// The year fills the highest digits, so 20211231 < 20220101 and numeric order follows calendar
// order.
void tst_kyToolbox::dateNumbersOrderAcrossYearEnd()
{
    const Date lastMinute(2021, 12, 31, 23, 59, 59);
    const Date firstMinute(2022, 1, 1, 0, 0, 0);
    QVERIFY(kyToolbox::Date_ConvertToNumber(lastMinute) < kyToolbox::Date_ConvertToNumber(firstMinute));
    QVERIFY(kyToolbox::Date_ConvertToNumber_YMDHM(lastMinute) < kyToolbox::Date_ConvertToNumber_YMDHM(firstMinute));
}

// An empty pointer must raise NilObjectException from both overloads instead of being
// dereferenced.
void tst_kyToolbox::nullDateRaisesNilObject()
{
    const std::shared_ptr<Date> none;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, kyToolbox::Date_ConvertToNumber(none));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, kyToolbox::Date_ConvertToNumber_YMDHM(none));
}

// Indices 1 to 7 map to Sunday through Saturday, and anything outside that range, including 0 and
// 8, yields an empty string.
void tst_kyToolbox::dayName_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");

    QTest::newRow("-1") << -1 << "";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "Sunday";
    QTest::newRow("2") << 2 << "Monday";
    QTest::newRow("3") << 3 << "Tuesday";
    QTest::newRow("4") << 4 << "Wednesday";
    QTest::newRow("5") << 5 << "Thursday";
    QTest::newRow("6") << 6 << "Friday";
    QTest::newRow("7") << 7 << "Saturday";
    QTest::newRow("8") << 8 << "";
}

void tst_kyToolbox::dayName()
{
    QFETCH(int, day);
    QFETCH(QString, name);
    QCOMPARE(kyToolbox::Date_GetDayName(day), name);
}

// The expected format is major.minor, then .third only if third is nonzero, then a stage letter
// (none for Final, b, a, d). After that comes -language if one is given, and " (n)" only if n is
// nonzero. For example, 1.5.0 Final 17 with US gives "1.5-US (17)".
void tst_kyToolbox::longVersion_data()
{
    QTest::addColumn<AppVersion>("version");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("final with everything") << AppVersion{1, 5, 4, AppVersion::Final, 17} << "US" << "1.5.4-US (17)";
    QTest::newRow("third number 0") << AppVersion{1, 5, 0, AppVersion::Final, 17} << "US" << "1.5-US (17)";
    QTest::newRow("no language code") << AppVersion{1, 5, 4, AppVersion::Final, 17} << "" << "1.5.4 (17)";
    QTest::newRow("beta, no non-release") << AppVersion{2, 0, 0, AppVersion::Beta, 0} << "US" << "2.0b-US";
    QTest::newRow("alpha") << AppVersion{1, 10, 2, AppVersion::Alpha, 3} << "JP" << "1.10.2a-JP (3)";
    QTest::newRow("development, bare") << AppVersion{0, 9, 0, AppVersion::Development, 0} << "" << "0.9d";
}

void tst_kyToolbox::longVersion()
{
    QFETCH(AppVersion, version);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QCOMPARE(kyToolbox::Application_GetLongVersion(version, language), expected);
}

// The expected text must match the version built into the tested application.
void tst_kyToolbox::longVersionOfThisApplication()
{
    // No catalogue is installed in tests, so the language code is the English "US".
    QCOMPARE(kyToolbox::Application_GetLongVersion(), QStringLiteral("1.5.4-US (17)"));
}

// Each of the fourteen regex metacharacters gets a backslash, and other punctuation such as '-'
// and '/' is left as it is.
void tst_kyToolbox::regexEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dot and parentheses") << "a.b(1)" << "a\\.b\\(1\\)";
    QTest::newRow("backslash") << "C:\\dir" << "C:\\\\dir";
    QTest::newRow("all fourteen") << ".|*?+(){}[]^$\\" << "\\.\\|\\*\\?\\+\\(\\)\\{\\}\\[\\]\\^\\$\\\\";
    QTest::newRow("dash and slash untouched") << "a-b/c d" << "a-b/c d";
    QTest::newRow("empty") << "" << "";
}

void tst_kyToolbox::regexEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(kyToolbox::RegEx_Escape(text), expected);
}

// An escaped pattern must compile, find the search text inside a longer string and capture exactly
// that text.
void tst_kyToolbox::regexEscapeMatchesLiterally()
{
    const QString search = QStringLiteral("f(x) = [a-z]+ ^$ {2} a|b? C:\\dir.*");
    const QRegularExpression re(kyToolbox::RegEx_Escape(search));
    QVERIFY2(re.isValid(), qPrintable(re.errorString()));
    const QString haystack = QStringLiteral("before ") + search + QStringLiteral(" after");
    const QRegularExpressionMatch match = re.match(haystack);
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(), search);
    // Text without the literal "[a-z]" must not match, which shows the brackets are not read as a
    // character class.
    QVERIFY(!re.match(QStringLiteral("f(x) = a+ ^$ {2} a|b? C:\\dir.*")).hasMatch());
}

QTEST_APPLESS_MAIN(tst_kyToolbox)
#include "tst_kyToolbox.moc"
