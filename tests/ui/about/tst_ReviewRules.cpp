// The review prompt's and review window's decisions without a window, as tables: when a start
// asks, where the window stands, the rating reply's labels, the counter's markup, the buttons
// and the posting body.
#include "app/kyReview.h"
#include "ui/about/ReviewRules.h"
#include "util/kyToolbox_Screens.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quobra;
using namespace quobra::ReviewRules;

// Each _data slot builds a table, and QtTest feeds its rows one at a time to the slot of the same
// name, which fetches the columns and compares the result; thankYouStars and boundaryAndBody check
// their cases inline.
class tst_ReviewRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void due_data();
    void due();
    void centring_data();
    void centring();
    void ratingReply_data();
    void ratingReply();
    void counter_data();
    void counter();
    void buttons_data();
    void buttons();
    void thankYouStars();
    void boundaryAndBody();
};

// The rows require IsDue to be true at exactly 15 or at any count that 25 divides without
// remainder, so 0, 25, 50, 100 and -25 are due while -15 and 40 are not; the reviewed rows at 15,
// 25 and 50 are never due.
void tst_ReviewRules::due_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("reviewed");
    QTest::addColumn<bool>("due");
    QTest::newRow("14") << qint64(14) << false << false;
    QTest::newRow("15: the fifteenth start") << qint64(15) << false << true;
    QTest::newRow("16") << qint64(16) << false << false;
    QTest::newRow("24") << qint64(24) << false << false;
    QTest::newRow("25") << qint64(25) << false << true;
    QTest::newRow("40") << qint64(40) << false << false;
    QTest::newRow("50") << qint64(50) << false << true;
    QTest::newRow("100") << qint64(100) << false << true;
    QTest::newRow("1: a fresh installation") << qint64(1) << false << false;
    QTest::newRow("0 leaves no remainder") << qint64(0) << false << true;
    QTest::newRow("-25") << qint64(-25) << false << true;
    QTest::newRow("-15 is not 15") << qint64(-15) << false << false;
    QTest::newRow("reviewed, 15") << qint64(15) << true << false;
    QTest::newRow("reviewed, 25") << qint64(25) << true << false;
    QTest::newRow("reviewed, 50") << qint64(50) << true << false;
}

void tst_ReviewRules::due()
{
    QFETCH(qint64, count);
    QFETCH(bool, reviewed);
    QFETCH(bool, due);
    QCOMPARE(kyReview::IsDue(count, reviewed), due);
}

void tst_ReviewRules::centring_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("at");
    // The difference of the sizes is halved and added to the parent's corner: x is 100 + (800 −
    // 420) / 2 = 290, and y is 50 + (600 − 391) / 2 = 50 + 104.5, cut to 154.
    QTest::newRow("half points cut") << QRect(100, 50, 800, 600) << QSize(420, 391) << QPoint(290, 154);
    QTest::newRow("even") << QRect(0, 0, 1000, 800) << QSize(400, 200) << QPoint(300, 300);
    // A dialog bigger than its parent still centres and lands left of and above it: 10 + (200 −
    // 420) / 2 = −100, and 10 + (100 − 391) / 2 = 10 − 145.5, cut toward zero to −135.
    QTest::newRow("dialog larger than parent") << QRect(10, 10, 200, 100) << QSize(420, 391) << QPoint(-100, -135);
    // Cut toward zero, not down: -0.5 gives 0 and -100.5 gives -100.
    QTest::newRow("partly off screen, left") << QRect(-301, 0, 200, 100) << QSize(100, 51) << QPoint(-251, 24);
    QTest::newRow("negative half") << QRect(-100, -100, 1, 1) << QSize(2, 2) << QPoint(-100, -100);
}

void tst_ReviewRules::centring()
{
    QFETCH(QRect, parent);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, at);
    QCOMPARE(kyToolbox::Window_CentredOn(parent, dialog), at);
}

// The body is a rating and a count split at the first semicolon. The text shows the rating to one
// decimal, but the stars round the raw rating to the nearest whole star, so 4.47 reads 4.5 with
// four stars, 1.49 reads 1.5 with one star, and 1.5 gets two.
void tst_ReviewRules::ratingReply_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QString>("count");
    QTest::newRow("4.3;12") << "4.3;12" << QString::fromUtf8("4.3 ★★★★☆") << "12 reviews";
    QTest::newRow("text rounds, stars do not") << "4.47;12" << QString::fromUtf8("4.5 ★★★★☆") << "12 reviews";
    QTest::newRow("4.5;1") << "4.5;1" << QString::fromUtf8("4.5 ★★★★★") << "1 review";
    QTest::newRow("1.49;3") << "1.49;3" << QString::fromUtf8("1.5 ★☆☆☆☆") << "3 reviews";
    QTest::newRow("1.4999;3") << "1.4999;3" << QString::fromUtf8("1.5 ★☆☆☆☆") << "3 reviews";
    QTest::newRow("1.5;3") << "1.5;3" << QString::fromUtf8("1.5 ★★☆☆☆") << "3 reviews";
    // Counts drop any fraction and are grouped with commas; they take "review" only for exactly
    // one.
    QTest::newRow("grouped count") << "3.2;1234" << QString::fromUtf8("3.2 ★★★☆☆") << "1,234 reviews";
    QTest::newRow("count's fraction dropped") << "2.3;2.9" << QString::fromUtf8("2.3 ★★☆☆☆") << "2 reviews";
    QTest::newRow("after a second ; ignored") << "2.5;7;99" << QString::fromUtf8("2.5 ★★★☆☆") << "7 reviews";
    // The 0;0 reply and bodies that give no usable pair (empty, no semicolon, a server's HTML
    // page, a count too big for an integer) all show five empty stars with no number, and "No
    // Reviews".
    QTest::newRow("0;0") << "0;0" << QString::fromUtf8("☆☆☆☆☆") << "No Reviews";
    QTest::newRow("empty") << "" << QString::fromUtf8("☆☆☆☆☆") << "No Reviews";
    QTest::newRow("no semicolon") << "5" << QString::fromUtf8("☆☆☆☆☆") << "No Reviews";
    QTest::newRow("error page") << "<html><body>500 Internal Server Error</body></html>"
                                << QString::fromUtf8("☆☆☆☆☆") << "No Reviews";
    QTest::newRow("negative count is a count") << "4;-3" << QString::fromUtf8("4.0 ★★★★☆") << "-3 reviews";
    QTest::newRow("a count past any counter") << "4;1e300" << QString::fromUtf8("☆☆☆☆☆") << "No Reviews";
}

void tst_ReviewRules::ratingReply()
{
    QFETCH(QString, body);
    QFETCH(QString, rating);
    QFETCH(QString, count);
    const RatingLabels labels = LabelsFor(body);
    QCOMPARE(labels.Rating, rating);
    QCOMPARE(labels.Count, count);
}

// The counter allows 1024 characters. The number left is blue while above zero and red at zero or
// below, and the words around it sit in grey spans on either side.
void tst_ReviewRules::counter_data()
{
    const QString grey = R"(<font color="#717980" face="Arial, Helvetica, Verdana" size="11">)";
    const QString blue = R"(<font color="#003DB8" face="Arial, Helvetica, Verdana" size="11">)";
    const QString red = R"(<font color="#C83400" face="Arial, Helvetica, Verdana" size="11">)";
    const QString end = "</font>";
    QTest::addColumn<QString>("review");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty") << QString() << "%1 characters remaining"
                           << grey + end + blue + "1024" + end + grey + " characters remaining" + end;
    QTest::newRow("1023") << QString(1023, QLatin1Char('a')) << "%1 characters remaining"
                          << grey + end + blue + "1" + end + grey + " characters remaining" + end;
    QTest::newRow("1024") << QString(1024, QLatin1Char('a')) << "%1 characters remaining"
                          << grey + end + red + "0" + end + grey + " characters remaining" + end;
    QTest::newRow("1030") << QString(1030, QLatin1Char('a')) << "%1 characters remaining"
                          << grey + end + red + "-6" + end + grey + " characters remaining" + end;
    // Ten characters of two, three and four bytes (one of them outside the basic plane).
    QTest::newRow("code points, not bytes") << QString::fromUtf8("éßç€字語😀😀😀😀") << "%1 characters remaining"
                                            << grey + end + blue + "1014" + end + grey + " characters remaining" + end;
    QTest::newRow("words on both sides") << QString() << "Noch %1 Zeichen"
                                         << grey + "Noch " + end + blue + "1024" + end + grey + " Zeichen" + end;
    // Without %1 the whole text goes before the number, and the span after it is empty.
    QTest::newRow("no %1: count behind the text") << QString(3, QLatin1Char('a')) << "remaining:"
                                                   << grey + "remaining:" + end + blue + "1021" + end + grey + end;
}

void tst_ReviewRules::counter()
{
    QFETCH(QString, review);
    QFETCH(QString, text);
    QFETCH(QString, markup);
    // CharacterCount counts code points. In the "code points" row the four emoji take two UTF-16
    // units each, so QString::size would give 14, yet the number left is 1024 − 10 = 1014.
    QCOMPARE(CounterMarkup(CharacterCount(review), text), markup);
}

// The rows imply that each width is the text width plus 20, at least 100, that Submit ends 20 from
// the window's right edge, and that Not yet ends 21 left of Submit. With 130, Submit is 150 wide
// at 420 − 20 − 150 = 250, and Not yet at 60 is 100 wide at 250 − 21 − 100 = 129.
void tst_ReviewRules::buttons_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("submitText");
    QTest::addColumn<int>("cancelText");
    QTest::addColumn<QList<int>>("frames");
    // Submit left and width, Not yet left and width.
    QTest::newRow("both at their least") << 420 << 60 << 60 << QList<int> {300, 100, 179, 100};
    QTest::newRow("80 is still 100") << 420 << 80 << 80 << QList<int> {300, 100, 179, 100};
    QTest::newRow("81 grows") << 420 << 81 << 40 << QList<int> {299, 101, 178, 100};
    QTest::newRow("130 gives 150") << 420 << 130 << 60 << QList<int> {250, 150, 129, 100};
    QTest::newRow("long Not yet") << 420 << 60 << 130 << QList<int> {300, 100, 129, 150};
}

void tst_ReviewRules::buttons()
{
    QFETCH(int, window);
    QFETCH(int, submitText);
    QFETCH(int, cancelText);
    QFETCH(QList<int>, frames);
    const ButtonFrames placed = PlaceButtons(window, submitText, cancelText);
    QCOMPARE((QList<int> {placed.SubmitLeft, placed.SubmitWidth, placed.CancelLeft, placed.CancelWidth}), frames);
}

// RatingStars fills as many stars as a rating from 1 to 4; ratings 0, 5 and 6 all give five full
// stars.
void tst_ReviewRules::thankYouStars()
{
    const QStringList expected {QString::fromUtf8("★★★★★"), QString::fromUtf8("★☆☆☆☆"),
                                QString::fromUtf8("★★☆☆☆"), QString::fromUtf8("★★★☆☆"),
                                QString::fromUtf8("★★★★☆"), QString::fromUtf8("★★★★★"),
                                QString::fromUtf8("★★★★★")};
    for (int rating = 0; rating <= 6; ++rating)
        QCOMPARE(RatingStars(rating), expected.at(rating));
}

// Each of 200 new boundaries must be "----FormBoundary" followed by 22 letters or digits, and the
// set must hold all 200 at the end, so no two calls may repeat one.
void tst_ReviewRules::boundaryAndBody()
{
    const QRegularExpression shape(QStringLiteral("^----FormBoundary[a-zA-Z0-9]{22}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString boundary = NewBoundary();
        QVERIFY2(shape.match(boundary).hasMatch(), qPrintable(boundary));
        seen.insert(boundary);
    }
    QCOMPARE(seen.size(), 200);

    // Values go in as they stand: line ends, the boundary itself, UTF-8.
    const QByteArray body = PostingBody(QStringLiteral("----FormBoundaryabc"),
                                        {{"title", QString::fromUtf8("Très\r\nbien")},
                                         {"review", "----FormBoundaryabc"},
                                         {"name", ""}});
    // Each part is "--" plus the boundary, a form-data header naming the field, an empty line, the
    // value's UTF-8 bytes and CRLF. An empty value still gets its header and a lone CRLF, and the
    // closing line is the boundary between "--" and "--" with no line end after it.
    QCOMPARE(body, QByteArray("------FormBoundaryabc\r\n"
                              "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
                              "Tr\xc3\xa8s\r\nbien\r\n"
                              "------FormBoundaryabc\r\n"
                              "Content-Disposition: form-data; name=\"review\"\r\n\r\n"
                              "----FormBoundaryabc\r\n"
                              "------FormBoundaryabc\r\n"
                              "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
                              "\r\n"
                              "------FormBoundaryabc--"));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so every check here runs without a
// GUI application object.
QTEST_GUILESS_MAIN(tst_ReviewRules)
#include "tst_ReviewRules.moc"
