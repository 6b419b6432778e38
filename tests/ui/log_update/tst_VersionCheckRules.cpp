// What the update check decides without a window or a connection, as tables.
#include "ui/log_update/VersionCheckRules.h"

#include <QTest>

using namespace quobra;
using namespace quobra::VersionCheckRules;

// The two enums are used as data columns and fetched with QFETCH, which needs them registered as
// metatypes.
Q_DECLARE_METATYPE(quobra::VersionCheckRules::Outcome)
Q_DECLARE_METATYPE(quobra::VersionCheckRules::Alert)

class tst_VersionCheckRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionReply_data();
    void versionReply();
    void alertsLaterInTheCheck_data();
    void alertsLaterInTheCheck();
    void addresses_data();
    void addresses();
    void redirectTarget_data();
    void redirectTarget();
    void addressTests_data();
    void addressTests();
    void lastPathPart_data();
    void lastPathPart();
    void progressPercent_data();
    void progressPercent();
};

// Each row gives an HTTP status and body, the outcome expected from them, and the alert for a
// manual check, a manual check the user cancelled, and an automatic check, all at stage 0.
// Cancelling hides the up-to-date and new-version alerts but still reports corrupt data. An
// automatic check speaks only to offer a new version.
void tst_VersionCheckRules::versionReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<Alert>("manual");
    QTest::addColumn<Alert>("manualCancelled");
    QTest::addColumn<Alert>("automatic");

    const Alert none = Alert::None;
    const Alert upToDate = Alert::UpToDate;
    const Alert offer = Alert::NewVersion;
    const Alert corrupt = Alert::CorruptData;
    // Running 1.5.4.
    QTest::newRow("same version") << 200 << "1.5.4" << Outcome::UpToDate << upToDate << none << none;
    QTest::newRow("older") << 200 << "1.4.9" << Outcome::UpToDate << upToDate << none << none;
    // Fields are compared as numbers: 10 > 4 in the third field, although "1.5.10" sorts before
    // "1.5.4" as text.
    QTest::newRow("newer third, compared as numbers") << 200 << "1.5.10" << Outcome::Newer << offer << none << offer;
    // A missing third field does not stop 1.6 from beating 1.5.4 on the second field.
    QTest::newRow("newer minor, no third") << 200 << "1.6" << Outcome::Newer << offer << none << offer;
    QTest::newRow("newer major") << 200 << "2.0.0" << Outcome::Newer << offer << none << offer;
    QTest::newRow("newer with a line end") << 200 << "2.0.0\n" << Outcome::Newer << offer << none << offer;
    // A version with major 0 is never offered, even though 0.9.9 is a well-formed version.
    QTest::newRow("never offered: major 0") << 200 << "0.9.9" << Outcome::UpToDate << upToDate << none << none;
    QTest::newRow("never offered: below the running major") << 200 << "-1.0.0" << Outcome::UpToDate << upToDate
                                                            << none << none;
    // A body that does not parse as a version is treated as up to date, not as a failed reply.
    QTest::newRow("malformed") << 200 << "abc" << Outcome::UpToDate << upToDate << none << none;
    QTest::newRow("malformed fields") << 200 << "1.x.9" << Outcome::UpToDate << upToDate << none << none;
    // The word ERROR is matched in either case and turns a 200 reply into a failure.
    QTest::newRow("ERROR") << 200 << "ERROR" << Outcome::FailedReply << corrupt << corrupt << none;
    QTest::newRow("error in small letters") << 200 << "error" << Outcome::FailedReply << corrupt << corrupt << none;
    // Empty or blank-only content fails too; the trailing line end of "2.0.0\n" above is stripped
    // rather than making the reply fail.
    QTest::newRow("empty") << 200 << "" << Outcome::FailedReply << corrupt << corrupt << none;
    QTest::newRow("blanks and line ends") << 200 << " \r\n\t " << Outcome::FailedReply << corrupt << corrupt << none;
    // A 404 or 500 status fails even when the body holds a valid version; 399 is still taken as a
    // reply.
    QTest::newRow("404 with a version") << 404 << "2.0.0" << Outcome::FailedReply << corrupt << corrupt << none;
    QTest::newRow("500") << 500 << "Internal Server Error" << Outcome::FailedReply << corrupt << corrupt << none;
    QTest::newRow("399 is a reply") << 399 << "2.0.0" << Outcome::Newer << offer << none << offer;
}

void tst_VersionCheckRules::versionReply()
{
    QFETCH(int, status);
    QFETCH(QString, content);
    QFETCH(Outcome, outcome);
    QFETCH(Alert, manual);
    QFETCH(Alert, manualCancelled);
    QFETCH(Alert, automatic);

    // The same outcome feeds AlertFor three times; the second argument 0 marks the version query
    // stage.
    QCOMPARE(VersionReplyOutcome(status, content), outcome);
    QCOMPARE(AlertFor(outcome, 0, true, false), manual);
    QCOMPARE(AlertFor(outcome, 0, true, true), manualCancelled);
    QCOMPARE(AlertFor(outcome, 0, false, false), automatic);
}

// Stages beyond 0 are used with the rows' names: 1 for asking for the installer address, 2 for the
// download.
void tst_VersionCheckRules::alertsLaterInTheCheck_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("stage");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<Alert>("alert");

    // The version query's connection error; past it, both kinds of check report every failure.
    QTest::newRow("refused, manual") << Outcome::ConnectionError << qint64(0) << true << Alert::ConnectionError;
    // Only at stage 0 does an automatic check stay silent about a connection error; from stage 1
    // on, every failure is reported for both kinds of check.
    QTest::newRow("refused, automatic") << Outcome::ConnectionError << qint64(0) << false << Alert::None;
    QTest::newRow("address refused, automatic") << Outcome::ConnectionError << qint64(1) << false
                                                << Alert::ConnectionError;
    QTest::newRow("address failed, automatic") << Outcome::FailedReply << qint64(1) << false << Alert::CorruptData;
    QTest::newRow("download cut, automatic") << Outcome::ConnectionError << qint64(2) << false
                                             << Alert::ConnectionError;
    QTest::newRow("download failed, manual") << Outcome::FailedReply << qint64(2) << true << Alert::CorruptData;
}

void tst_VersionCheckRules::alertsLaterInTheCheck()
{
    QFETCH(Outcome, outcome);
    QFETCH(qint64, stage);
    QFETCH(bool, manual);
    QFETCH(Alert, alert);
    // Each row is checked with and without cancel, and both must give the same alert: past stage
    // 0, these failures are reported even after a cancel.
    QCOMPARE(AlertFor(outcome, stage, manual, false), alert);
    // Cancel counts only for a version the user no longer waits for.
    QCOMPARE(AlertFor(outcome, stage, manual, true), alert);
}

// Each base is normalised to https before the fixed paths and queries are added: an http scheme is
// replaced, and a missing scheme is prefixed. "HTTP.example" is kept as a host name and is not
// read as a scheme.
void tst_VersionCheckRules::addresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("installer");
    QTest::addColumn<QString>("whatsNew");

    QTest::newRow("https") << "https://www.vendrel.example"
                           << "https://www.vendrel.example/pads/getversion.php?sku=11&os=mac"
                           << "https://www.vendrel.example/pads/download.php?sku=11&lang=US&os=mac"
                           << "https://www.vendrel.example/store/getnews.php?sku=11&fromversion=&toversion=1.5.4&output=html";
    QTest::newRow("http becomes https") << "http://127.0.0.1:8443"
                                        << "https://127.0.0.1:8443/pads/getversion.php?sku=11&os=mac"
                                        << "https://127.0.0.1:8443/pads/download.php?sku=11&lang=US&os=mac"
                                        << "https://127.0.0.1:8443/store/getnews.php?sku=11&fromversion=&toversion=1.5.4&output=html";
    QTest::newRow("no scheme gets https") << "HTTP.example"
                                          << "https://HTTP.example/pads/getversion.php?sku=11&os=mac"
                                          << "https://HTTP.example/pads/download.php?sku=11&lang=US&os=mac"
                                          << "https://HTTP.example/store/getnews.php?sku=11&fromversion=&toversion=1.5.4&output=html";
}

void tst_VersionCheckRules::addresses()
{
    QFETCH(QString, base);
    QFETCH(QString, version);
    QFETCH(QString, installer);
    QFETCH(QString, whatsNew);
    QCOMPARE(VersionAddress(base, "11"), version);
    QCOMPARE(InstallerAddress(base, "11", "US"), installer);
    // The empty from-version still yields an empty fromversion parameter.
    QCOMPARE(WhatsNewAddress(base, "11", "", "1.5.4"), whatsNew);
    // Values that would change the query are encoded: a reply's line end, "&", blanks.
    QCOMPARE(WhatsNewAddress(base, "11", "1.5.4", "2.0.0\n").section('?', 1),
             QStringLiteral("sku=11&fromversion=1.5.4&toversion=2.0.0%0A&output=html"));
    // "&" becomes %26, "=" becomes %3D and a blank becomes %20, so a value cannot add its own
    // parameters; os=mac stays the last parameter.
    QCOMPARE(InstallerAddress(base, "1&os=win", "U S").section('?', 1),
             QStringLiteral("sku=1%26os%3Dwin&lang=U%20S&os=mac"));
    // The licence agreement and the support chat, on the same server.
    const QString server = version.section(QStringLiteral("/pads/"), 0, 0);
    // The licence address is built on the same normalised server as the version address, and its
    // sku is encoded the same way.
    QCOMPARE(LicenseAddress(base, "11"), server + "/site/support/us/common/license_agreement.php?sku=11&output=html");
    QCOMPARE(LicenseAddress(base, "1&x").section('?', 1), QStringLiteral("sku=1%26x&output=html"));
    QCOMPARE(SupportChatAddress(base), server + "/store/brevo_embedded_support_chat.php");
}

// Rules shown by the rows: a trimmed absolute https Location wins without reading the body.
// Otherwise the first link inside the body element is used, in either letter case. Only https
// targets are returned: an http Location is passed over for a body link, and an http link gives an
// empty result.
void tst_VersionCheckRules::redirectTarget_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("target");

    const QString page = "<HTML><BODY>Moved <A HREF=\"https://b.example/q.dmg\">here</A>, "
                         "or <A HREF=\"https://c.example/r.dmg\">there</A></BODY></HTML>";
    QTest::newRow("Location, body not read") << "https://a.example/p.dmg" << page << "https://a.example/p.dmg";
    QTest::newRow("Location trimmed") << " \thttps://a.example/p.dmg\r\n" << "" << "https://a.example/p.dmg";
    QTest::newRow("no Location: first link") << "" << page << "https://b.example/q.dmg";
    // A relative Location is not resolved; the body's first link is used instead.
    QTest::newRow("relative Location: first link") << "/p.dmg" << page << "https://b.example/q.dmg";
    QTest::newRow("link in small letters") << "" << "<body><a href=\"https://b.example/q.dmg\">x</a></body>"
                                           << "https://b.example/q.dmg";
    QTest::newRow("http Location, http link") << "http://a.example/p.dmg"
                                              << "<BODY><A HREF=\"http://b.example/q.dmg\">x</A></BODY>" << "";
    QTest::newRow("http Location, https link") << "http://a.example/p.dmg" << page << "https://b.example/q.dmg";
    // A link outside any body element is not taken, so the result is empty.
    QTest::newRow("link outside the body") << "" << "<A HREF=\"https://b.example/q.dmg\">x</A>" << "";
    QTest::newRow("neither") << "" << "" << "";
}

void tst_VersionCheckRules::redirectTarget()
{
    QFETCH(QString, location);
    QFETCH(QString, body);
    QFETCH(QString, target);
    QCOMPARE(RedirectTarget(location, body), target);
}

// isValidURL accepts http or https in any letter case and tolerates a trailing line end but not a
// leading blank. IsHttpsURL accepts https only.
void tst_VersionCheckRules::addressTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("https");

    QTest::newRow("https") << "https://a.example/x.dmg" << true << true;
    QTest::newRow("capitals") << "HTTPS://a.example/x.dmg" << true << true;
    QTest::newRow("trailing line end") << "https://a.example/x.dmg\n" << true << true;
    QTest::newRow("http") << "http://a.example/x.dmg" << true << false;
    QTest::newRow("leading blank") << " https://a.example/x.dmg" << false << false;
    QTest::newRow("ftp") << "ftp://a.example/x.dmg" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_VersionCheckRules::addressTests()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, https);
    QCOMPARE(isValidURL(text), valid);
    QCOMPARE(IsHttpsURL(text), https);
}

// Returns the text after the last slash, so a trailing slash gives an empty name and a query stays
// attached to the name.
void tst_VersionCheckRules::lastPathPart_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "https://a.example/files/Quobra-2.0.0.dmg" << "Quobra-2.0.0.dmg";
    QTest::newRow("ends in a slash") << "https://a.example/files/" << "";
    QTest::newRow("with a query") << "https://a.example/get.php?id=1" << "get.php?id=1";
}

void tst_VersionCheckRules::lastPathPart()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(LastPathPart(address), name);
}

// The percentage is current * 100 / total, truncated and held within 0 to 100: 1 of 3 gives 33, 2
// of 3 gives 66, and 300 of 200 gives 100. A total of 0 or less gives no value.
void tst_VersionCheckRules::progressPercent_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<int>("percent");

    // -1: an indeterminate bar.
    QTest::newRow("quarter") << qint64(200) << qint64(50) << 25;
    QTest::newRow("third, truncated") << qint64(3) << qint64(1) << 33;
    QTest::newRow("two thirds, truncated") << qint64(3) << qint64(2) << 66;
    QTest::newRow("chunks of 400") << qint64(1000) << qint64(400) << 40;
    QTest::newRow("all") << qint64(1000) << qint64(1000) << 100;
    QTest::newRow("beyond the total") << qint64(200) << qint64(300) << 100;
    QTest::newRow("below 0") << qint64(100) << qint64(-5) << 0;
    QTest::newRow("no total") << qint64(0) << qint64(5) << -1;
    QTest::newRow("unknown total") << qint64(-1) << qint64(5) << -1;
}

void tst_VersionCheckRules::progressPercent()
{
    QFETCH(qint64, total);
    QFETCH(qint64, current);
    QFETCH(int, percent);
    // value_or(-1) turns an empty result into -1, so a single int column covers both known and
    // unknown totals.
    QCOMPARE(ProgressPercent(total, current).value_or(-1), percent);
}

// The rules need no window, so the test runs without an application object.
QTEST_APPLESS_MAIN(tst_VersionCheckRules)
#include "tst_VersionCheckRules.moc"
