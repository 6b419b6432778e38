/*
 * Collects the update check's rules as free functions that need no window or connection. The
 * address builders join the https form of a base with a fixed path and percent-encoded query
 * values. A version reply goes through IsFailedReply first, then through ReadVersion and IsNewer,
 * giving an Outcome that AlertFor turns into an Alert. RedirectTarget and LastPathPart serve the
 * installer download, and ProgressPercent serves the progress bar.
 */
#include "ui/log_update/VersionCheckRules.h"

#include "app/Main.h"

#include <QStringList>
#include <QUrl>

#include <limits>

namespace quobra::VersionCheckRules {

namespace {

// Every address of the maker's server is https, as the application's own address of it is.
constexpr auto SecureAddress = &Main::SecureAddress;

QString Encoded(const QString& value)
{
    // Percent-encoding keeps only unreserved characters, so "a b&c" becomes "a%20b%26c" and a
    // value cannot add query fields of its own.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The whole number a field starts with (blanks and a sign allowed before the digits); 0 when
// it starts with none. Digits past the largest number keep it there.
qint64 LeadingNumber(QStringView field)
{
    qsizetype at = 0;
    while (at < field.size() && (field[at] == u' ' || field[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == u'-' || field[at] == u'+')) {
        negative = field[at] == u'-';
        ++at;
    }
    qint64 value = 0;
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    for (; at < field.size() && field[at] >= u'0' && field[at] <= u'9'; ++at) {
        const int digit = field[at].unicode() - u'0';
        // Saturates instead of overflowing: once value * 10 + digit would pass the largest qint64,
        // the value stays there. Examples: "12abc" gives 12, " -3" gives -3 and "x" gives 0.
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    }
    return negative ? -value : value;
}

// The text after the first marker (up to a second one, if any) and before the first end
// marker; empty when the marker is missing, to the end when the end marker is.
QString Between(const QString& text, const QString& marker, const QString& endMarker)
{
    const qsizetype start = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    QString part = text.mid(start + marker.size());
    // A second marker also cuts the part. For Between("aXbXc", "X", "c"), "X" is found at 1, "bXc"
    // is kept, it is cut at the next "X", and the result is "b".
    const qsizetype again = part.indexOf(marker, 0, Qt::CaseInsensitive);
    if (again >= 0)
        part.truncate(again);
    const qsizetype end = part.indexOf(endMarker, 0, Qt::CaseInsensitive);
    if (end >= 0)
        part.truncate(end);
    return part;
}

} // namespace

QString VersionText(const AppVersion& version)
{
    return QStringLiteral("%1.%2.%3").arg(version.MajorVersion).arg(version.MinorVersion).arg(version.BugVersion);
}

bool isValidURL(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) || IsHttpsURL(text);
}

bool IsHttpsURL(const QString& text)
{
    return text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString VersionAddress(const QString& base, const QString& sku)
{
    return SecureAddress(base) + QStringLiteral("/pads/getversion.php?sku=") + Encoded(sku) + QStringLiteral("&os=mac");
}

QString InstallerAddress(const QString& base, const QString& sku, const QString& languageCode)
{
    return SecureAddress(base) + QStringLiteral("/pads/download.php?sku=") + Encoded(sku) + QStringLiteral("&lang=")
        + Encoded(languageCode) + QStringLiteral("&os=mac");
}

QString WhatsNewAddress(const QString& base, const QString& sku, const QString& fromVersion, const QString& toVersion)
{
    return SecureAddress(base) + QStringLiteral("/store/getnews.php?sku=") + Encoded(sku)
        + QStringLiteral("&fromversion=") + Encoded(fromVersion) + QStringLiteral("&toversion=") + Encoded(toVersion)
        + QStringLiteral("&output=html");
}

QString LicenseAddress(const QString& base, const QString& sku)
{
    return SecureAddress(base) + QStringLiteral("/site/support/us/common/license_agreement.php?sku=") + Encoded(sku)
        + QStringLiteral("&output=html");
}

QString SupportChatAddress(const QString& base)
{
    return SecureAddress(base) + QStringLiteral("/store/brevo_embedded_support_chat.php");
}

QString VersionLine(const QString& longVersion, bool sandboxed)
{
    QString line = longVersion + QStringLiteral(" 64bit");
    if (sandboxed)
        line += QStringLiteral(" (SandBoxed)");
    return line;
}

bool IsFailedReply(int status, const QString& content)
{
    // A status of 400 or more is failed even when it has a body, and a 200 whose content is only
    // blanks is failed too.
    return status >= 400 || content.trimmed().isEmpty()
        || content.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
}

OfferedVersion ReadVersion(const QString& content)
{
    const QList<QStringView> fields = QStringView(content).split(u'.');
    auto field = [&](int index) { return index < fields.size() ? LeadingNumber(fields[index]) : 0; };
    return {field(0), field(1), field(2)};
}

bool IsNewer(const OfferedVersion& offered, const AppVersion& running)
{
    // A major of 0 on either side counts as no version, so nothing is newer. Otherwise the first
    // differing field decides: offered 1.6.0 against running 1.5.4 is newer because 6 > 5.
    if (running.MajorVersion == 0 || offered.Major == 0)
        return false;
    if (offered.Major != running.MajorVersion)
        return offered.Major > running.MajorVersion;
    if (offered.Minor != running.MinorVersion)
        return offered.Minor > running.MinorVersion;
    return offered.Bug > running.BugVersion;
}

Outcome VersionReplyOutcome(int status, const QString& content, const AppVersion& running)
{
    // Checked first, so an "ERROR" reply gives FailedReply rather than the UpToDate that its major
    // of 0 would yield.
    if (IsFailedReply(status, content))
        return Outcome::FailedReply;
    return IsNewer(ReadVersion(content), running) ? Outcome::Newer : Outcome::UpToDate;
}

Alert AlertFor(Outcome outcome, qint64 stage, bool manual, bool cancelled)
{
    // Failures are always reported once the user has asked for something; an automatic check
    // stays silent about its own version query.
    const bool reportFailures = manual || stage > 0;
    // Traced cases: an automatic check failing at stage 0 gives None, but at stage 1 gives
    // ConnectionError. A newer version found by a manual check after Cancel gives None; an
    // automatic check gives NewVersion whatever cancelled is.
    switch (outcome) {
    case Outcome::ConnectionError:
        return reportFailures ? Alert::ConnectionError : Alert::None;
    case Outcome::FailedReply:
        return reportFailures ? Alert::CorruptData : Alert::None;
    case Outcome::UpToDate:
        return manual && !cancelled ? Alert::UpToDate : Alert::None;
    case Outcome::Newer:
        return manual && cancelled ? Alert::None : Alert::NewVersion;
    }
    // Reached only by a value outside the four named outcomes.
    return Alert::None;
}

QString RedirectTarget(const QString& location, const QString& body)
{
    const QString header = location.trimmed();
    // The header wins whenever it is https. An http Location is passed over, and the body is
    // searched instead.
    if (IsHttpsURL(header))
        return header;
    const QString inside = Between(body, QStringLiteral("<BODY>"), QStringLiteral("</BODY>"));
    const QString link = Between(inside, QStringLiteral("<A HREF=\""), QStringLiteral("\">"));
    return IsHttpsURL(link) ? link : QString();
}

QString LastPathPart(const QString& address)
{
    // Section -1 takes the text after the last "/", or the whole address when it has none:
    // "a/b/c.dmg" gives "c.dmg".
    return address.section(QLatin1Char('/'), -1);
}

std::optional<int> ProgressPercent(qint64 total, qint64 current)
{
    if (total <= 0)
        return std::nullopt;
    // Dividing as doubles avoids the qint64 overflow that current * 100 could hit. For example, 2
    // of 3 is 66.67, truncated to 66. A current above total gives 100, and a negative current
    // gives 0.
    const double percent = double(current) / double(total) * 100.0;
    if (!(percent > 0.0))
        return 0;
    if (percent >= 100.0)
        return 100;
    return int(percent);
}

} // namespace quobra::VersionCheckRules
