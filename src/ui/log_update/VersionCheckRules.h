#pragma once

#include "util/AppVersion.h"

#include <QString>

#include <optional>

// What the update check decides without a window or a connection: the addresses it asks, how
// a reply is read, which alert a result gives, where a redirect leads and how far the progress
// bar goes.
namespace quobra::VersionCheckRules {

// The running version as "major.minor.bug" ("1.5.4").
QString VersionText(const AppVersion& version = AppVersion::Current());

// True when text starts with "http://" or "https://" (letter case ignored, nothing trimmed).
bool isValidURL(const QString& text);
// True when text starts with "https://" (letter case ignored, nothing trimmed).
bool IsHttpsURL(const QString& text);
// The three requests to the maker's web server, whose address base is made https; every query
// value is percent-encoded.
QString VersionAddress(const QString& base, const QString& sku);
QString InstallerAddress(const QString& base, const QString& sku, const QString& languageCode);
QString WhatsNewAddress(const QString& base, const QString& sku, const QString& fromVersion,
                        const QString& toVersion);
// The licence agreement's page and the support chat's page.
QString LicenseAddress(const QString& base, const QString& sku);
QString SupportChatAddress(const QString& base);

// The version line of the About, what's-new and licence windows: the long version, " 64bit",
// and " (SandBoxed)" when sandboxed.
QString VersionLine(const QString& longVersion, bool sandboxed);

// A reply that carries no answer: "ERROR" in any letter case, nothing but white space, or a
// status of 400 or more.
bool IsFailedReply(int status, const QString& content);

// The version a reply offers: the fields before the first three "." each read as a whole
// number from its start (a field without one, or missing, counts 0).
struct OfferedVersion
{
    qint64 Major = 0;
    qint64 Minor = 0;
    qint64 Bug = 0;
};
OfferedVersion ReadVersion(const QString& content);
// Newer than the running version, compared field by field as numbers; never when either
// major number is 0.
bool IsNewer(const OfferedVersion& offered, const AppVersion& running = AppVersion::Current());

// How a reply or a failed request ends one stage of the check, and the alert it gives.
enum class Outcome { ConnectionError, FailedReply, UpToDate, Newer };
enum class Alert { None, CorruptData, ConnectionError, UpToDate, NewVersion };
// The version query is stage 0; the installer address and download are 1 and 2. cancelled is
// the progress window's Cancel, read when a manual check's version reply arrives.
Alert AlertFor(Outcome outcome, qint64 stage, bool manual, bool cancelled);
// The outcome of a version reply that arrived.
Outcome VersionReplyOutcome(int status, const QString& content, const AppVersion& running = AppVersion::Current());

// Where a redirect of the installer download leads: the "Location" header (trimmed) when it is
// an https address, else the first "<A HREF=" link inside the body's <BODY> element; empty
// when neither is an https address.
QString RedirectTarget(const QString& location, const QString& body);

// The text after the last "/" of an address (empty when it ends with "/").
QString LastPathPart(const QString& address);

// The progress bar's value for current of total, in per cent, truncated and kept within
// 0-100; none (an indeterminate bar) when total is 0 or less.
std::optional<int> ProgressPercent(qint64 total, qint64 current);

} // namespace quobra::VersionCheckRules
