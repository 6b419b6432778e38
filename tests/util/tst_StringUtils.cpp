/*
 * Qt Test tables for the string helpers that strip set characters from the ends, remove one
 * suffix, collapse runs of set characters, and append text as UTF-8 with normalized line feeds.
 * Set membership and suffixes are matched without regard to case. The rows built from two emoji
 * check that a character outside the Basic Multilingual Plane is matched as a whole surrogate pair
 * and never through one of its halves. No QApplication is created, since nothing here needs one.
 */
#include "util/StringUtils.h"

#include <QTest>

using namespace quobra;

class tst_StringUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trim_data();
    void trim();
    void chop_data();
    void chop();
    void squeeze_data();
    void squeeze();
    void utf8LineFeeds_data();
    void utf8LineFeeds();
};

// Non-BMP characters: the two share their high surrogate.
static const QString kGrin = QStringLiteral("\U0001F600");
static const QString kBeam = QStringLiteral("\U0001F601");

void tst_StringUtils::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("expected");

    // Only the ends are trimmed; slashes inside stay.
    QTest::newRow("slashes around path") << "/a/b/" << "/" << "a/b";
    QTest::newRow("only set characters") << "///" << "/" << "";
    QTest::newRow("case-insensitive membership") << "Abc" << "a" << "bc";
    QTest::newRow("mixed case both ends") << "xXaXx" << "x" << "a";
    QTest::newRow("inner characters kept") << "//a//b//" << "/" << "a//b";
    QTest::newRow("several set characters") << " \t:a b:\t " << " \t:" << "a b";
    QTest::newRow("empty set leaves text") << "/a/" << "" << "/a/";
    QTest::newRow("empty text") << "" << "/" << "";
    QTest::newRow("nothing to trim") << "abc" << "/" << "abc";
    QTest::newRow("non-BMP character") << kGrin + "a" + kGrin << kGrin << "a";
    // kBeam's high surrogate equals kGrin's, but the whole character differs, so nothing is
    // trimmed.
    QTest::newRow("no half of a surrogate pair") << kGrin + "a" + kGrin << kBeam << kGrin + "a" + kGrin;
}

void tst_StringUtils::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, characters);
    QFETCH(QString, expected);
    QCOMPARE(StringUtils::Trim(text, characters), expected);
}

void tst_StringUtils::chop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing slash") << "/a/b/" << "/" << "/a/b";
    // The suffix is removed once, not repeatedly.
    QTest::newRow("only one slash removed") << "/a//" << "/" << "/a/";
    QTest::newRow("single slash") << "/" << "/" << "";
    QTest::newRow("suffix ignores case") << "file.TXT" << ".txt" << "file";
    QTest::newRow("no suffix") << "a/b" << "/" << "a/b";
    QTest::newRow("empty suffix") << "a/b" << "" << "a/b";
    // A suffix longer than the text cannot match, so the text stays.
    QTest::newRow("suffix longer than text") << "b" << "ab" << "b";
    QTest::newRow("whole text") << "ABC" << "abc" << "";
    QTest::newRow("empty text") << "" << "/" << "";
}

void tst_StringUtils::chop()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(StringUtils::Chop(text, suffix), expected);
}

void tst_StringUtils::squeeze_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runs of slashes") << "a////b//c" << "/" << "a/b/c";
    QTest::newRow("odd and long runs") << "a///b" + QString(17, QLatin1Char('/')) + "c" << "/" << "a/b/c";
    // Each run becomes one character, at the ends as well as inside.
    QTest::newRow("runs at both ends") << "//a//" << "/" << "/a/";
    QTest::newRow("single slash") << "/" << "/" << "/";
    QTest::newRow("empty text") << "" << "/" << "";
    // A run of 'a' and 'A' keeps its first character, so "aA" becomes "a".
    QTest::newRow("case-insensitive run") << "aAb" << "a" << "ab";
    QTest::newRow("single character keeps its case") << "Ab" << "a" << "Ab";
    QTest::newRow("several set characters") << "a//b::c" << "/:" << "a/b:c";
    // Neighbouring set characters that differ are not a run and stay.
    QTest::newRow("alternating set characters stay") << "/:/:" << "/:" << "/:/:";
    QTest::newRow("empty set") << "a//b" << "" << "a//b";
    QTest::newRow("non-BMP run") << kGrin + kGrin + kGrin + "x" << kGrin << kGrin + "x";
    // Two kGrin characters are no run of kBeam, though they share a high surrogate.
    QTest::newRow("other non-BMP untouched") << kGrin + kGrin << kBeam << kGrin + kGrin;
}

void tst_StringUtils::squeeze()
{
    QFETCH(QString, text);
    QFETCH(QString, characters);
    QFETCH(QString, expected);
    QCOMPARE(StringUtils::Squeeze(text, characters), expected);
}

void tst_StringUtils::utf8LineFeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "-rw-r--r-- 1 a b 0 Jan 1 00:00 x" << QByteArray("-rw-r--r-- 1 a b 0 Jan 1 00:00 x");
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QByteArray("a\nb\n");
    QTest::newRow("lone CR") << "a\rb\r" << QByteArray("a\nb\n");
    // The first CR stands alone and the following CR LF is one break, which gives two LFs.
    QTest::newRow("CR CR LF") << "\r\r\n" << QByteArray("\n\n");
    QTest::newRow("LF CR") << "\n\r" << QByteArray("\n\n");
    // é is written as its two UTF-8 bytes and the emoji as four.
    QTest::newRow("non-ASCII after CR LF") << QStringLiteral("a\r\n\u00e9\r") + kGrin << QByteArray("a\n\xc3\xa9\n\xf0\x9f\x98\x80");
    QTest::newRow("empty") << "" << QByteArray();
}

void tst_StringUtils::utf8LineFeeds()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // Appended after what is there, which stays as it is.
    QByteArray out("\r");
    StringUtils::AppendUtf8LineFeeds(out, text);
    QCOMPARE(out, "\r" + expected);
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(tst_StringUtils)
#include "tst_StringUtils.moc"
