// The review window against a local HTTPS stand-in for the maker's server: the rating request
// and its labels, the stars, the counter, the posting byte for byte with the server's verdicts,
// a server that never answers, the drafts kept by every way out, and the prompt over the first
// main window of a due start.
#include "../app/ShellFixture.h"

#include "support/LocalHttpsServer.h"
#include "ui/about/Dlg_Review.h"
#include "ui/about/MarkupLabel.h"
#include "ui/about/ReviewRules.h"
#include "ui/controls/cCanvas.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Screens.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace quobra;
using namespace quobra::test;
using Reply = LocalHttpsServer::Reply;

// Registering Reply as a metatype lets the data functions put it in a QTest column and lets QFETCH
// read it back.
Q_DECLARE_METATYPE(quobra::test::LocalHttpsServer::Reply)

namespace {

// Filled by the alert handler that Launch installs and emptied at each Launch, so a test sees only
// the alerts of its own start.
QList<kyToolbox::AlertRequest> gAlerts;

// A launch with this preferences file whose alerts are recorded and answered OK; the maker's
// server is the test's.
void Launch(const QString& makerSite, const QByteArray& prefs = QuietPrefs())
{
    // Cleared before the new start so that alerts from an earlier test can never be counted here.
    gAlerts.clear();
    FreshLaunch([](const kyToolbox::AlertRequest& request) {
        gAlerts.append(request);
        return 1;
    });
    // The preferences go to disk before Start, so the start reads them; for example, a LaunchCount
    // that makes this start due.
    QVERIFY(WriteFile(PrefsPath(), prefs));
    // Set before the start: a due start asks the server at once.
    App().MakerSite = makerSite;
    // Anything the start shows at once, such as the due prompt, already has the recorded alerts
    // and the test server in place.
    Application().Start();
}

// Gives the five star pictures as the part of each name after its last underscore, joined by
// spaces, so one string comparison checks every star at once.
QString Pictures(const Dlg_Review* window)
{
    QStringList names;
    for (int star = 1; star <= 5; ++star)
        names << window->StarPicture(star).section('_', -1);
    return names.join(' ');
}

// Sends a synthetic Enter event straight to the star, which stands in for the pointer hovering
// over it without moving the real cursor.
void Enter(QWidget* star)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(star, &enter);
}

// Drafts are stored in the preferences file as the Base64 of their UTF-8 bytes, and the file
// checks build the expected lines with this.
QByteArray Base64(const QString& text)
{
    return text.toUtf8().toBase64();
}

} // namespace

// The test functions share one server. It is started once in initTestCase, and each test function
// makes a fresh launch.
class tst_Dlg_Review : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Undoes what tests change: the dialog runner, the 1500 ms post timeout set by the
    // silent-server test, and the app state.
    void cleanup()
    {
        Seams::SetDialogRunner({});
        Dlg_Review::PostTimeoutMs = 10000;
        FreshLaunch();
    }

    void opensWithDraftsAndAsksForTheRating();
    void starsAndAnonymousSwitch();
    void submitPostsTheForm_data();
    void submitPostsTheForm();
    void serverThatNeverAnswersKeepsTheWindow();
    void everyWayOutKeepsTheDrafts_data();
    void everyWayOutKeepsTheDrafts();
    void promptOverTheFirstWindow_data();
    void promptOverTheFirstWindow();

private:
    // Lives for the whole run, so its request lists add up across test functions; the tests count
    // requests relative to a "before" value.
    LocalHttpsServer Server;
};

void tst_Dlg_Review::initTestCase()
{
    // Without the test authority trusted, the HTTPS requests to the local server would fail, and
    // nothing below could be checked.
    QVERIFY2(LocalHttpsServer::TrustTestAuthority(), "the tls_certs fixture is not there");
    QVERIFY(Server.Listen());
    // Served for every test. The rating request of each review window gets this answer: 4.47 as
    // the average and 1234 as the count.
    Server.Serve("/store/get_rating_and_review_data.php", Reply::Text("4.47;1234"));
}

void tst_Dlg_Review::opensWithDraftsAndAsksForTheRating()
{
    Launch(Server.BaseUrl());
    kyReview::Review_Title = QStringLiteral("Almost there");
    kyReview::Review_Text = QString(1030, QLatin1Char('x'));
    // Taken before the window opens, because earlier tests have already hit this endpoint on the
    // shared server.
    const int before = int(Server.RequestsFor("/store/get_rating_and_review_data.php").size());

    QPointer<Dlg_Review> window = Dlg_Review::Shared();
    // A second call while the window exists returns the same object rather than a new window.
    QCOMPARE(Dlg_Review::Shared(), window.data());
    QCOMPARE(window->windowTitle(), QStringLiteral("Write a Review\n"));
    QCOMPARE(window->size(), QSize(420, 391));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(window->ED_Title->text(), QStringLiteral("Almost there"));
    QCOMPARE(window->ED_Title->placeholderText(), QStringLiteral("Title"));
    QCOMPARE(window->ED_Name->placeholderText(), QStringLiteral("Name"));
    QCOMPARE(window->ED_Email->placeholderText(), QStringLiteral("E-mail Address"));
    // The 1030-character draft comes back whole. The counter's -6 and, further down, 1 for 1023
    // characters both fit a limit of 1024.
    QCOMPARE(window->ED_Review->toPlainText().size(), 1030);
    QCOMPARE(window->GL_CharCount->Text(),
             QStringLiteral(R"(<font color="#717980" face="Arial, Helvetica, Verdana" size="11"></font>)"
                            R"(<font color="#C83400" face="Arial, Helvetica, Verdana" size="11">-6</font>)"
                            R"(<font color="#717980" face="Arial, Helvetica, Verdana" size="11"> characters remaining</font>)"));
    // No star has been chosen yet, so Submit stays off even though title and text are filled.
    QVERIFY(!window->PB_Submit->isEnabled());
    QVERIFY(window->PB_Submit->isDefault());
    QCOMPARE(window->PB_Cancel->text(), QStringLiteral("Not yet"));
    // Submit outermost at 20 from the right edge, Not yet 21 to its left, both at least 100.
    QCOMPARE(window->PB_Submit->geometry().right() + 1, 400);
    QCOMPARE(window->PB_Cancel->geometry().right() + 1, window->PB_Submit->x() - 21);
    QVERIFY(window->PB_Submit->width() >= 100 && window->PB_Cancel->width() >= 100);
    // These labels show before the server answers; the test expects them to change once the reply
    // to the request below arrives.
    QCOMPARE(window->ST_Rating->text(), QString::fromUtf8("5.0 ★★★★★"));
    QCOMPARE(window->ST_RatingCount->text(), QStringLiteral("1 rating"));

    // Typing moves the counter; nothing cuts the text.
    window->ED_Review->setPlainText(QString(1023, QLatin1Char('y')));
    QVERIFY(window->GL_CharCount->Text().contains(R"(size="11">1</font>)"));
    QVERIFY(window->GL_CharCount->Text().contains("#003DB8"));

    // The rating request is asynchronous, so the test polls until exactly one more request has
    // reached the server.
    QTRY_COMPARE(int(Server.RequestsFor("/store/get_rating_and_review_data.php").size()), before + 1);
    const QList<LocalHttpsServer::Request> asked = Server.RequestsFor("/store/get_rating_and_review_data.php");
    QCOMPARE(asked.size(), before + 1);
    QCOMPARE(asked.last().RequestLine(), QByteArray("GET /store/get_rating_and_review_data.php?sku=11 HTTP/1.1"));
    // From "4.47;1234" the test expects 4.5 with four filled stars, and a count written with a
    // thousands separator and "reviews".
    QTRY_COMPARE(window->ST_Rating->text(), QString::fromUtf8("4.5 ★★★★☆"));
    QCOMPARE(window->ST_RatingCount->text(), QStringLiteral("1,234 reviews"));
    window->close();
    // Closing deletes the window (the guarded pointer goes null), so the next Shared() builds a
    // new one.
    QTRY_VERIFY(window.isNull());
}

void tst_Dlg_Review::starsAndAnonymousSwitch()
{
    Launch(Server.BaseUrl());
    Dlg_Review* window = Dlg_Review::Shared();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Hover previews fill from the first star up to the hovered one, and moving to a lower star
    // shrinks the preview again.
    QCOMPARE(Pictures(window), QStringLiteral("off off off off off"));
    Enter(window->CV_Star_3);
    QCOMPARE(Pictures(window), QStringLiteral("blue blue blue off off"));
    Enter(window->CV_Star_2);
    QCOMPARE(Pictures(window), QStringLiteral("blue blue off off off"));
    QVERIFY(!window->PB_Submit->isEnabled());

    QTest::mouseClick(window->CV_Star_4, Qt::LeftButton);
    // A click fixes the rating as a number and enables Submit; the pictures switch from the hover
    // set to the chosen set.
    QCOMPARE(window->Status_FinalRating, qint64(4));
    QCOMPARE(Pictures(window), QStringLiteral("on on on on off"));
    QVERIFY(window->PB_Submit->isEnabled());
    // A rating once chosen ignores the pointer; another click changes it.
    Enter(window->CV_Star_2);
    QCOMPARE(Pictures(window), QStringLiteral("on on on on off"));
    QTest::mouseClick(window->CV_Star_2, Qt::LeftButton);
    QCOMPARE(window->Status_FinalRating, qint64(2));
    QCOMPARE(Pictures(window), QStringLiteral("on on off off off"));
    QVERIFY(window->PB_Submit->isEnabled());

    window->ED_Name->setText(QStringLiteral("Ann"));
    window->ED_Email->setText(QStringLiteral("ann@example.org"));
    window->CK_Anonymous->setChecked(true);
    // Checking Anonymous only disables name and e-mail; their text stays.
    QVERIFY(!window->ED_Name->isEnabled() && !window->ED_Email->isEnabled());
    QCOMPARE(window->ED_Name->text(), QStringLiteral("Ann"));
    window->ED_Title->setFocus();
    window->CK_Anonymous->setChecked(false);
    QVERIFY(window->ED_Name->isEnabled() && window->ED_Email->isEnabled());
    // Unchecking moves the focus to the name field even though the title had it.
    QCOMPARE(window->focusWidget(), window->ED_Name);
    window->close();
}

void tst_Dlg_Review::submitPostsTheForm_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("anonymous");
    QTest::addColumn<bool>("accepted");
    // Only the exact body "1" counts as accepted. "1" followed by CRLF, "0", an empty body and a
    // 500 page all take the error path; only one row posts anonymously.
    QTest::newRow("1: accepted") << Reply::Text("1") << false << true;
    QTest::newRow("1 and a line end") << Reply::Text("1\r\n") << true << false;
    QTest::newRow("0") << Reply::Text("0") << false << false;
    QTest::newRow("empty") << Reply::Text("") << false << false;
    QTest::newRow("server error page") << Reply::Text("<html>Internal Server Error</html>", 500) << false << false;
}

void tst_Dlg_Review::submitPostsTheForm()
{
    QFETCH(Reply, reply);
    QFETCH(bool, anonymous);
    QFETCH(bool, accepted);
    Launch(Server.BaseUrl());
    Server.Serve("/store/add_rating_and_review.php", reply);
    QPointer<Dlg_Review> window = Dlg_Review::Shared();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->CV_Star_3, Qt::LeftButton);
    const QString title = QString::fromUtf8("Très bien");
    const QString review = QString::fromUtf8("Fast listings.\nResume works.\t★");
    window->ED_Title->setText(title);
    window->ED_Review->setPlainText(review);
    window->ED_Name->setText(QStringLiteral("Ann"));
    window->ED_Email->setText(QStringLiteral("ann@example.org"));
    window->CK_Anonymous->setChecked(anonymous);
    const int before = int(Server.RequestsFor("/store/add_rating_and_review.php").size());

    // The click returns only after the post has a verdict. The request count and the alert are
    // checked right after it without polling.
    QTest::mouseClick(window->PB_Submit, Qt::LeftButton);

    const QList<LocalHttpsServer::Request> posts = Server.RequestsFor("/store/add_rating_and_review.php");
    QCOMPARE(posts.size(), before + 1);
    const LocalHttpsServer::Request& post = posts.last();
    QCOMPARE(post.RequestLine(), QByteArray("POST /store/add_rating_and_review.php HTTP/1.1"));
    const QByteArray type = post.Header("Content-Type");
    const QRegularExpressionMatch shape =
        QRegularExpression("^multipart/form-data; boundary=(----FormBoundary[a-zA-Z0-9]{22})$").match(QString::fromLatin1(type));
    QVERIFY2(shape.hasMatch(), type.constData());
    const QByteArray b = shape.captured(1).toLatin1();
    // Fields go in a fixed order with UTF-8 text, and name and e-mail are sent even when
    // anonymous. Only "public" changes (0 when anonymous), and the closing boundary has no
    // trailing CRLF.
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"sku\"\r\n\r\n11\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"score\"\r\n\r\n3\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nTr\xc3\xa8s bien\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"review\"\r\n\r\nFast listings.\nResume works.\t\xe2\x98\x85\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nUS\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnn\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nann@example.org\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"source\"\r\n\r\nQuobra\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"public\"\r\n\r\n" + (anonymous ? "0" : "1") + "\r\n"
        "--" + b + "--";
    QCOMPARE(post.Body, expected);
    // Content-Length must match the byte count of the multipart body, not its character count.
    QCOMPARE(post.Header("Content-Length"), QByteArray::number(expected.size()));

    // Exactly one alert either way: thanks with the chosen stars and the title, or an error with a
    // beep.
    QCOMPARE(gAlerts.size(), 1);
    const kyToolbox::AlertRequest& alert = gAlerts.first();
    if (accepted) {
        QCOMPARE(alert.Icon, 0);
        QCOMPARE(alert.Title, QStringLiteral("Thank You!"));
        QCOMPARE(alert.Message, QString::fromUtf8("★★★☆☆ - ") + title);
        QCOMPARE(alert.Explanation, review);
        QVERIFY(!alert.Beep);
    } else {
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Title, QStringLiteral("Error"));
        QCOMPARE(alert.Message, QStringLiteral("Unable to post review. Please try again later."));
        QVERIFY(alert.Beep);
    }
    QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
    QVERIFY(!alert.ShowCancel && !alert.ShowAlternate);

    // Either way the window closes with its drafts stored; only "1" counts as reviewed.
    QTRY_VERIFY(window.isNull());
    // The flag and the file agree: 1 only for the accepted row, 0 for every rejected verdict.
    QCOMPARE(kyReview::Reviewed, accepted);
    QCOMPARE(PrefsFileValue("Reviewed"), accepted ? 1 : 0);
    const QByteArray file = ReadFile(PrefsPath());
    // The leading newline proves each key starts a line of the file, and the tab separates the key
    // from the Base64 value.
    QVERIFY(file.contains(QByteArray("\nReview_Title=\t" + Base64(title) + "\n")));
    QVERIFY(file.contains(QByteArray("\nReview_Text=\t" + Base64(review) + "\n")));
}

void tst_Dlg_Review::serverThatNeverAnswersKeepsTheWindow()
{
    Launch(Server.BaseUrl());
    Reply silent = Reply::Text("1");
    // The 60-second delay is far beyond the 1500 ms timeout set below, so the post always times
    // out first.
    silent.DelayMs = 60000;
    Server.Serve("/store/add_rating_and_review.php", silent);
    Dlg_Review::PostTimeoutMs = 1500;
    kyReview::Review_Title = QStringLiteral("old title");
    QPointer<Dlg_Review> window = Dlg_Review::Shared();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->CV_Star_5, Qt::LeftButton);
    window->ED_Title->setText(QStringLiteral("new title"));
    const QByteArray fileBefore = ReadFile(PrefsPath());

    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(window->PB_Submit, Qt::LeftButton);
    // Checked against 1400 rather than 1500 to allow for timer slack; the click itself blocks
    // until the timeout.
    QVERIFY(waited.elapsed() >= 1400);

    // No alert, nothing stored, the window open and ready to try again; the failure is logged.
    QVERIFY(window);
    QVERIFY(window->isVisible() && window->isEnabled() && window->PB_Submit->isEnabled());
    QCOMPARE(window->ED_Title->text(), QStringLiteral("new title"));
    QVERIFY(gAlerts.isEmpty());
    QVERIFY(!kyReview::Reviewed);
    QCOMPARE(kyReview::Review_Title, QStringLiteral("old title"));
    // A timed-out post leaves the preferences file byte for byte as it was before the click.
    QCOMPARE(ReadFile(PrefsPath()), fileBefore);
    QVERIFY2(ErrorLogText().contains("Unable to post the review"), qPrintable(ErrorLogText()));

    // With a prompt reply the same window posts again. The total alert count is 1, since the
    // timeout raised none.
    Server.Serve("/store/add_rating_and_review.php", Reply::Text("1"));
    QTest::mouseClick(window->PB_Submit, Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QVERIFY(kyReview::Reviewed);
    QCOMPARE(gAlerts.size(), 1);
}

void tst_Dlg_Review::everyWayOutKeepsTheDrafts_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Not yet") << "Not yet";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("closed by the system") << "close";
}

void tst_Dlg_Review::everyWayOutKeepsTheDrafts()
{
    QFETCH(QString, way);
    // Reviewed is stored as 0 up front, so the check that it stays 0 after leaving means
    // something.
    Launch(Server.BaseUrl(), QuietPrefs("Reviewed=\t0\n"));
    QPointer<Dlg_Review> window = Dlg_Review::Shared();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->CV_Star_4, Qt::LeftButton);
    const QString title = QStringLiteral("Tabs\tand line\nends");
    const QString review = QString::fromUtf8("First line\r\nsecond line 😀");
    window->ED_Title->setText(title);
    window->ED_Review->setPlainText(review);
    // The drafts are compared with what the editor gives back, not with the literal set into it.
    const QString stored = window->ED_Review->toPlainText();

    if (way == "Not yet")
        QTest::mouseClick(window->PB_Cancel, Qt::LeftButton);
    else if (way == "Escape")
        QTest::keyClick(window->ED_Title, Qt::Key_Escape);
    else
        window->close();
    // Each way out, the button, Escape or a system close, ends with the window deleted.
    QTRY_VERIFY(window.isNull());

    QCOMPARE(kyReview::Review_Title, title);
    QCOMPARE(kyReview::Review_Text, stored);
    QVERIFY(!kyReview::Reviewed);
    const QByteArray file = ReadFile(PrefsPath());
    QVERIFY(file.contains(QByteArray("\nReview_Title=\t" + Base64(title) + "\n")));
    QVERIFY(file.contains(QByteArray("\nReview_Text=\t" + Base64(stored) + "\n")));
    // Leaving without posting never marks the product as reviewed.
    QCOMPARE(PrefsFileValue("Reviewed"), 0);

    // The next window, of the next start, puts them back; the rating starts afresh.
    CloseEverything();
    ResetAppForTesting();
    App().MakerSite = Server.BaseUrl();
    Application().Start();
    QPointer<Dlg_Review> next = Dlg_Review::Shared();
    QCOMPARE(next->ED_Title->text(), title);
    QCOMPARE(next->ED_Review->toPlainText(), stored);
    // Drafts come back, but the chosen rating is not stored, so Submit is off again.
    QCOMPARE(next->Status_FinalRating, qint64(0));
    QVERIFY(!next->PB_Submit->isEnabled());
    next->close();
}

void tst_Dlg_Review::promptOverTheFirstWindow_data()
{
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<bool>("shown");
    // The stored count is the one before this start, so 14 means the 15th start. The 15th and 25th
    // are due, the 16th and 40th are not, and Reviewed=1 turns off the due 25th.
    QTest::newRow("14 stored: the 15th start") << QByteArray("LaunchCount=\t14\n") << true;
    QTest::newRow("15 stored") << QByteArray("LaunchCount=\t15\n") << false;
    QTest::newRow("24 stored: the 25th start") << QByteArray("LaunchCount=\t24\n") << true;
    QTest::newRow("39 stored") << QByteArray("LaunchCount=\t39\n") << false;
    QTest::newRow("24 stored, reviewed") << QByteArray("LaunchCount=\t24\nReviewed=\t1\n") << false;
}

void tst_Dlg_Review::promptOverTheFirstWindow()
{
    QFETCH(QByteArray, prefs);
    QFETCH(bool, shown);
    struct Seen
    {
        int Count = 0;
        QRect Frame;
        bool Visible = false;
    };
    Seen seen;
    // The runner stands in for running each dialog modally. For the review window it shows it,
    // records its frame and visibility, then leaves with Escape.
    Seams::SetDialogRunner([&seen](QDialog* dialog) {
        if (qobject_cast<Dlg_Review*>(dialog)) {
            ++seen.Count;
            dialog->show();
            seen.Frame = dialog->geometry();
            seen.Visible = dialog->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        // Every dialog, review or not, is reported as rejected; other dialogs are neither shown
        // nor counted.
        return int(QDialog::Rejected);
    });
    Launch(Server.BaseUrl(), QuietPrefs(prefs));
    const QList<Dlg_Main*> windows = OpenWindows();
    // The prompt does not open a second main window.
    QCOMPARE(windows.size(), 1);
    QCOMPARE(seen.Count, shown ? 1 : 0);
    if (shown) {
        QVERIFY(seen.Visible);
        const QRect over = windows.first()->geometry();
        // The review window's top-left is the point that centres a 420 by 391 frame on the first
        // main window.
        QCOMPARE(seen.Frame.topLeft(), kyToolbox::Window_CentredOn(over, QSize(420, 391)));
    }
    // Once per start: a second window asks nothing.
    App().Document_Create(QString());
    QCOMPARE(seen.Count, shown ? 1 : 0);
}

QUOBRA_SHELL_TEST_MAIN(tst_Dlg_Review)
#include "tst_Dlg_Review.moc"
