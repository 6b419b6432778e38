// The names copies get, for accounts, remote entries and local items alike.
#include "util/CopyNames.h"

#include <QSet>
#include <QTest>

using namespace quobra;
using namespace quobra::CopyNames;

class tst_CopyNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duplicateNames_data();
    void duplicateNames();
    void counterRunsThroughOneCommand();
    void wholeNames();
    void marks();
};

void tst_CopyNames::duplicateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mark");
    // Names in use, separated by "|"; compared without regard to case.
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("copy");

    // The mark carries its own leading blank and is placed before the extension.
    const QString copy = QStringLiteral(" Copy");
    QTest::newRow("first copy") << "report.txt" << copy << "report.txt" << "report Copy.txt";
    // "report Copy.txt" is taken, so numbering starts at 1.
    QTest::newRow("numbered on") << "report.txt" << copy << "report.txt|report Copy.txt" << "report Copy 1.txt";
    QTest::newRow("next free number") << "a.txt" << copy << "a Copy.txt|a Copy 1.txt" << "a Copy 2.txt";
    QTest::newRow("letter case ignored") << "report.txt" << copy << "report Copy.TXT|Report Copy 1.txt|report copy 2.txt"
                                         << "report Copy 3.txt";
    QTest::newRow("a listed A COPY.TXT blocks a Copy.txt") << "a.txt" << copy << "A COPY.TXT" << "a Copy 1.txt";
    // A name already ending in the mark is taken as a copy: its next copy is numbered instead of
    // getting a second mark.
    QTest::newRow("copy of a copy") << "report Copy.txt" << copy << "report Copy.txt" << "report Copy 1.txt";
    // A numbered copy goes back to its unnumbered form first when that is free.
    QTest::newRow("numbered copy, base free") << "a Copy 3.txt" << copy << "a Copy 3.txt" << "a Copy.txt";
    // When the base is taken, numbering goes on from 3, so the first free number is 4.
    QTest::newRow("numbered copy, goes on after its number")
        << "a Copy 3.txt" << copy << "a Copy 3.txt|a Copy.txt" << "a Copy 4.txt";
    // "3b" is not a number, so the name is not taken as a copy and the mark is added.
    QTest::newRow("not a number") << "a Copy 3b.txt" << copy << "" << "a Copy 3b Copy.txt";
    // Only the last extension is split off.
    QTest::newRow("two extensions") << "archive.tar.gz" << copy << "" << "archive.tar Copy.gz";
    QTest::newRow("no extension") << "Makefile" << copy << "" << "Makefile Copy";
    QTest::newRow("folder") << "photos" << copy << "photos" << "photos Copy";
    QTest::newRow("folder with a dot") << "my.photos" << copy << "" << "my Copy.photos";
    // Everything after the leading dot counts as the extension, leaving an empty stem before the
    // mark.
    QTest::newRow("name starting with a dot") << ".htaccess" << copy << "" << " Copy.htaccess";
    QTest::newRow("trailing blanks dropped") << "notes  " << copy << "" << "notes Copy";
    QTest::newRow("Russian mark") << "report.txt" << " - Copy" << "" << "report - Copy.txt";
    // With this mark a trailing number is not stripped, so the mark is added after " 3".
    QTest::newRow("Russian mark: a numbered copy is not recognised")
        << "report - Copy 3.txt" << " - Copy" << "" << "report - Copy 3 - Copy.txt";
}

void tst_CopyNames::duplicateNames()
{
    QFETCH(QString, name);
    QFETCH(QString, mark);
    QFETCH(QString, taken);
    QFETCH(QString, copy);
    // Taken names are stored case-folded and looked up case-folded, which makes the check ignore
    // case.
    QSet<QString> used;
    for (const QString& entry : taken.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        used.insert(entry.toCaseFolded());
    // The counter is passed by reference and starts at 0 for each row.
    qint64 counter = 0;
    QCOMPARE(DuplicateName(name, mark, counter, [&](const QString& n) { return used.contains(n.toCaseFolded()); }),
             copy);
}

void tst_CopyNames::counterRunsThroughOneCommand()
{
    // a.txt and b.txt in one Duplicate while "a Copy.txt" and "b Copy.txt" are listed: the count
    // goes on from item to item; a new Duplicate starts again from 0.
    const QSet<QString> used {"a copy.txt", "b copy.txt"};
    auto taken = [&](const QString& n) { return used.contains(n.toCaseFolded()); };
    qint64 counter = 0;
    QCOMPARE(DuplicateName(QStringLiteral("a.txt"), QStringLiteral(" Copy"), counter, taken), QStringLiteral("a Copy 1.txt"));
    // The counter stands at 1 after "a", so "b" gets 2 even though "b Copy 1.txt" is free.
    QCOMPARE(DuplicateName(QStringLiteral("b.txt"), QStringLiteral(" Copy"), counter, taken), QStringLiteral("b Copy 2.txt"));
    counter = 0;
    QCOMPARE(DuplicateName(QStringLiteral("b.txt"), QStringLiteral(" Copy"), counter, taken), QStringLiteral("b Copy 1.txt"));
}

void tst_CopyNames::wholeNames()
{
    // An account's name is one piece: a dot in it is no extension.
    auto none = [](const QString&) { return false; };
    qint64 counter = 0;
    QCOMPARE(NextName(QStringLiteral("ftp.example.com"), QStringLiteral(" Copy"), counter, none),
             QStringLiteral("ftp.example.com Copy"));
    const QStringList names {"Work Copy", "Work Copy 4"};
    counter = 0;
    // "Work Copy 3" is a numbered copy of "Work Copy", which is taken; numbering goes on from 3, 4
    // is taken, so 5 is given.
    QCOMPARE(NextName(QStringLiteral("Work Copy 3"), QStringLiteral(" Copy"), counter,
                      [&](const QString& n) { return names.contains(n); }),
             QStringLiteral("Work Copy 5"));
    // The counter keeps the last number used.
    QCOMPARE(counter, qint64(5));
}

void tst_CopyNames::marks()
{
    QCOMPARE(Mark(QStringLiteral("US"), false, QStringLiteral("Copy")), QStringLiteral(" Copy"));
    // Only "RU" without the flag gets the dash form; with the flag it gives the plain form.
    QCOMPARE(Mark(QStringLiteral("RU"), false, QStringLiteral("Copy")), QStringLiteral(" - Copy"));
    QCOMPARE(Mark(QStringLiteral("RU"), true, QStringLiteral("Copy")), QStringLiteral(" Copy"));
}

QTEST_GUILESS_MAIN(tst_CopyNames)
#include "tst_CopyNames.moc"
