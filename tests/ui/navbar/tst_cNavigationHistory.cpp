/*
 * Checks the navigation history by replaying folder arrivals through AddPlace and then reading the
 * result back only through its getters. The data rows set out the expected list for three kinds of
 * arrival: a place already on the list, a place that continues the line, and a place that cuts the
 * line. The checks also confirm that reads never move the pointer. Separate checks cover a new
 * history and one after Reset, reads past either end, and the TAB-joined text of GetList.
 */
#include "ui/navbar/cNavigationHistory.h"

#include <QTest>

using namespace quobra;

class tst_cNavigationHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrivals_data();
    void arrivals();
    void newAndResetHistory();
    void readsOutsideTheList();
    void list_data();
    void list();
};

// Each row replays arrivals on a new history and checks the state after the last one.
// Back and Forward are enabled exactly when the returned index is above 0 and below the
// last index, as the panes set their buttons.
void tst_cNavigationHistory::arrivals_data()
{
    // The columns are the paths fed in order, the list expected afterwards, the expected pointer,
    // which AddPlace also returns, the two button states, and the neighbours on each side, which
    // are empty when there is none.
    QTest::addColumn<QStringList>("arrivals");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<qint64>("pointer");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");

    // The worked sequence, one row per arrival.
    const QStringList seq = {"/a", "/a/b", "/a/b/c", "/a", "/a/b", "/a/x"};
    QTest::newRow("1 /a") << seq.mid(0, 1) << QStringList{"/a"} << qint64(0) << false << false << "" << "";
    QTest::newRow("2 /a/b") << seq.mid(0, 2) << QStringList{"/a", "/a/b"} << qint64(1) << true << false << "/a" << "";
    QTest::newRow("3 /a/b/c") << seq.mid(0, 3) << QStringList{"/a", "/a/b", "/a/b/c"} << qint64(2) << true << false
                              << "/a/b" << "";
    // "/a" is already at index 0, so the pointer goes back there while "/a/b" and "/a/b/c" stay
    // ahead of it. This is why Forward turns on and GetNext gives "/a/b".
    QTest::newRow("4 /a by a path tab") << seq.mid(0, 4) << QStringList{"/a", "/a/b", "/a/b/c"} << qint64(0) << false
                                        << true << "" << "/a/b";
    QTest::newRow("5 /a/b by Forward") << seq.mid(0, 5) << QStringList{"/a", "/a/b", "/a/b/c"} << qint64(1) << true
                                       << true << "/a" << "/a/b/c";
    // "/a/x" does not continue "/a/b", so "/a/b" and everything after it are dropped. "/a" stays
    // because its text begins "/a/x", and "/a/x" becomes index 1.
    QTest::newRow("6 /a/x off the line") << seq.mid(0, 6) << QStringList{"/a", "/a/x"} << qint64(1) << true << false
                                         << "/a" << "";

    // "/a" is not on the list, so it goes after "/a/b" instead of being placed in front of it. The
    // expected list keeps the order in which the places were visited.
    QTest::newRow("climb keeps the visiting order")
        << QStringList{"/a/b", "/a"} << QStringList{"/a/b", "/a"} << qint64(1) << true << false << "/a/b" << "";
    // The lookup ignores case, so "/pub/DOCS" finds "/Pub/Docs" at index 1. The stored spelling is
    // kept and nothing is appended.
    QTest::newRow("same path in other case is found")
        << QStringList{"/Pub", "/Pub/Docs", "/pub/DOCS"} << QStringList{"/Pub", "/Pub/Docs"} << qint64(1) << true
        << false << "/Pub" << "";
    QTest::newRow("prefix ignores case")
        << QStringList{"/Pub", "/pub/x"} << QStringList{"/Pub", "/pub/x"} << qint64(1) << true << false << "/Pub" << "";
    // The prefix test compares plain text, not path components, so "/pub" stays on the line that
    // leads to "/public".
    QTest::newRow("plain text prefix: /pub then /public")
        << QStringList{"/pub", "/public"} << QStringList{"/pub", "/public"} << qint64(1) << true << false << "/pub" << "";
    // Going back to "/a/b" moves the pointer to 2 and keeps both deeper places ahead of it.
    // Previous is then "/a" and Next is "/a/b/c".
    QTest::newRow("a return to a middle place keeps the places after it")
        << QStringList{"/", "/a", "/a/b", "/a/b/c", "/a/b/c/d", "/a/b"}
        << QStringList{"/", "/a", "/a/b", "/a/b/c", "/a/b/c/d"} << qint64(2) << true << true << "/a" << "/a/b/c";
    // From "/a/b", the arrival "/a/z" drops "/a/b" and "/a/b/c" but keeps "/" and "/a", because
    // both are text prefixes of "/a/z".
    QTest::newRow("off the line from the middle")
        << QStringList{"/", "/a", "/a/b", "/a/b/c", "/a/b", "/a/z"} << QStringList{"/", "/a", "/a/z"} << qint64(2)
        << true << false << "/a" << "";
    // "/c" shares no prefix with "/a" or "/a/b", so the list starts again with "/c" alone at index
    // 0.
    QTest::newRow("a second root drops the first line")
        << QStringList{"/a", "/a/b", "/c"} << QStringList{"/c"} << qint64(0) << false << false << "" << "";
    QTest::newRow("re-adding the current place changes nothing")
        << QStringList{"/a", "/a/b", "/a/b"} << QStringList{"/a", "/a/b"} << qint64(1) << true << false << "/a" << "";
    // The empty path is a prefix of every path, so nothing is dropped and it is appended as the
    // third place.
    QTest::newRow("the empty path is on every line")
        << QStringList{"/a", "/a/b", ""} << QStringList{"/a", "/a/b", ""} << qint64(2) << true << false << "/a/b" << "";
    // The second "" is found at index 0, which puts the pointer back there with "/a" ahead of it.
    QTest::newRow("the empty path is found when present")
        << QStringList{"", "/a", ""} << QStringList{"", "/a"} << qint64(0) << false << true << "" << "/a";
    QTest::newRow("home-relative paths")
        << QStringList{"~", "~/www", "~/www/img", "~"} << QStringList{"~", "~/www", "~/www/img"} << qint64(0) << false
        << true << "" << "~/www";
}

void tst_cNavigationHistory::arrivals()
{
    QFETCH(QStringList, arrivals);
    QFETCH(QStringList, places);
    QFETCH(qint64, pointer);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    QFETCH(QString, previous);
    QFETCH(QString, next);

    cNavigationHistory history;
    // -1 is the pointer of an empty history. Each AddPlace call replaces it with the new pointer.
    qint64 index = -1;
    for (const QString& path : arrivals)
        index = history.AddPlace(path);

    QCOMPARE(index, pointer);
    QCOMPARE(history.GetPointer(), pointer);
    QCOMPARE(history.Count(), qint64(places.size()));
    for (qint64 i = 0; i < places.size(); ++i)
        QCOMPARE(history.GetPlace(i), places.at(i));
    // In row "5 /a/b by Forward", index 1 of 3 places gives Back true (1 > 0) and Forward true (1
    // < 2).
    QCOMPARE(index > 0, back);
    QCOMPARE(index < history.Count() - 1, forward);
    QCOMPARE(history.GetCurrent(), places.at(pointer));
    QCOMPARE(history.GetPrevious(), previous);
    QCOMPARE(history.GetNext(), next);
    // Reading never moves the pointer.
    QCOMPARE(history.GetPointer(), pointer);
}

// A new history and a reset history must look alike: Count is 0, the pointer is -1, and every read
// returns a null string.
void tst_cNavigationHistory::newAndResetHistory()
{
    cNavigationHistory history;
    auto checkEmpty = [&history] {
        QCOMPARE(history.Count(), qint64(0));
        QCOMPARE(history.GetPointer(), qint64(-1));
        QCOMPARE(history.GetCurrent(), QString());
        QCOMPARE(history.GetPrevious(), QString());
        QCOMPARE(history.GetNext(), QString());
        // Reading index 0 of an empty list returns a null string; the test expects no failure
        // here.
        QCOMPARE(history.GetPlace(0), QString());
        QCOMPARE(history.GetList(), QString());
    };
    checkEmpty();
    // The first arrival always lands at index 0.
    QCOMPARE(history.AddPlace("/srv"), qint64(0));
    history.AddPlace("/srv/www");
    history.Reset();
    checkEmpty();
    // The next connection's first folder starts the history again.
    QCOMPARE(history.AddPlace("/home/ann"), qint64(0));
    QCOMPARE(history.GetList(), QStringLiteral("/home/ann"));
}

// Reads outside the list, and neighbours past either end, return null strings and leave the
// pointer where it was.
void tst_cNavigationHistory::readsOutsideTheList()
{
    cNavigationHistory history;
    history.AddPlace("/a");
    history.AddPlace("/a/b");
    QCOMPARE(history.GetPlace(-1), QString());
    QCOMPARE(history.GetPlace(2), QString());
    QCOMPARE(history.GetNext(), QString()); // at the last index
    QCOMPARE(history.GetPointer(), qint64(1));
    // "/a" is found at index 0, so the pointer moves there and there is no previous place.
    history.AddPlace("/a");
    QCOMPARE(history.GetPrevious(), QString()); // at index 0
    QCOMPARE(history.GetPointer(), qint64(0));
}

// GetList joins the places with TAB in list order.
void tst_cNavigationHistory::list_data()
{
    QTest::addColumn<QStringList>("arrivals");
    QTest::addColumn<QString>("list");
    QTest::newRow("two places") << QStringList{"/a", "/a/b"} << "/a\t/a/b";
    // A leading empty place adds no TAB before "/a", but a trailing one keeps the TAB in front of
    // it (next row).
    QTest::newRow("leading empty place leaves no TAB") << QStringList{"", "/a"} << "/a";
    QTest::newRow("empty place last keeps its TAB") << QStringList{"/a", ""} << "/a\t";
    QTest::newRow("three places") << QStringList{"/", "/x", "/x/y"} << "/\t/x\t/x/y";
}

void tst_cNavigationHistory::list()
{
    QFETCH(QStringList, arrivals);
    QFETCH(QString, list);
    cNavigationHistory history;
    for (const QString& path : arrivals)
        history.AddPlace(path);
    QCOMPARE(history.GetList(), list);
}

// Runs as a console application without a GUI.
QTEST_GUILESS_MAIN(tst_cNavigationHistory)
#include "tst_cNavigationHistory.moc"
