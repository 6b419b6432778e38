/*
 * Builds the two-part alerts shown for TLS connection failures and certificate decisions: a
 * headline message and a details text. Details gathers "label value" lines and drops any whose
 * value is empty, so an unknown fact such as a missing date or fingerprint leaves no line.
 * ConnectionError picks the message by error code. CanTrustInstead decides whether a refused
 * certificate may be offered as a replacement, and ReplaceCertificateQuestion then describes both
 * certificates.
 */
#include "app/TLSAlerts.h"

#include "platform/CertificateTrust.h"
#include "platform/SSLSocket.h"
#include "texts/GenericErrors.h"
#include "texts/GenericLabels.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kErrors.h"

#include <QLocale>
#include <QStringList>

namespace quobra::TLSAlerts {

namespace {

// The port is written in decimal; for example, host "h" and 443 give "h:443".
QString Where(const QString& host, quint16 port)
{
    return host + QLatin1Char(':') + QString::number(port);
}

// "Label value" lines; a line without a value is left out.
class Details
{
public:
    Details& Add(const QString& label, const QString& value)
    {
        if (!value.isEmpty())
            Lines << label + QLatin1Char(' ') + value;
        return *this;
    }
    QString Text() const { return Lines.join(QLatin1Char('\n')); }

private:
    QStringList Lines;
};

// "%1" once, by a value that may hold markers of its own.
QString ReplaceFirst(QString text, const QString& with)
{
    // Only the first "%1" is replaced, so any markers inside with stay as they are. Text with no
    // "%1" is returned unchanged.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, with);
    return text;
}

QString Day(const QDateTime& when)
{
    // An invalid date yields an empty string, which Details then leaves out. A valid one is shown
    // in local time, in the current locale's long date format.
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::LongFormat) : QString();
}

} // namespace

// The server line uses the host and port from failure, and falls back to address only when failure
// has no host. Only the three TLS codes get details. In the refused-certificate case, the presence
// of a trusted fingerprint chooses between the changed-certificate and not-trusted messages.
Alert ConnectionError(qint64 code, const TLSFailure& failure, const QString& address, qint64 port)
{
    const QString server = failure.Host.isEmpty() ? address : Where(failure.Host, failure.Port);
    Details details;
    details.Add(GenericLabels::kServerLabel(), server);
    QString message;
    switch (code) {
    case SSLSocket::ErrorCertificateRefused:
        if (!failure.TrustedFingerprint.isEmpty()) {
            message = kErrors::kError_CertificateChanged();
            details.Add(GenericLabels::kTrustedCertificateLabel(), failure.TrustedFingerprint);
        } else {
            message = kErrors::kError_CertificateNotTrusted();
        }
        details.Add(GenericLabels::kOfferedCertificateLabel(), failure.OfferedFingerprint);
        break;
    case SSLSocket::ErrorTLSVersion:
        message = kErrors::kError_TLSVersionRefused();
        break;
    case SSLSocket::ErrorTLSHandshake:
        message = kErrors::kError_TLSHandshakeFailure();
        break;
    default:
        // A name that does not resolve, a refused or lost connection: nothing more to tell.
        return {ReplaceFirst(GenericErrors::kError_ServerCouldNotBeBound(),
                             GenericStrings::kHostAndPort().arg(address, QString::number(port))),
                QString()};
    }
    // The TLS error text comes last, after any fingerprint lines.
    details.Add(GenericLabels::kTLSErrorLabel(), failure.Error);
    return {message.arg(address), details.Text()};
}

Alert CertificateQuestionText(const CertificateQuestion& question)
{
    Details details;
    details.Add(GenericLabels::kCertificateSubjectLabel(), question.Subject)
        .Add(GenericLabels::kCertificateIssuerLabel(), question.Issuer)
        .Add(GenericLabels::kValidFromLabel(), Day(question.ValidFrom))
        .Add(GenericLabels::kValidUntilLabel(), Day(question.ValidUntil))
        .Add(GenericLabels::kFingerprintLabel(), question.Fingerprint)
        .Add(GenericLabels::kCertificateProblemLabel(), question.Reason);
    const QString where = Where(question.Host, question.Port);
    return {kAlerts::kAlert_UntrustedCertificate().arg(question.Host),
            details.Text() + QStringLiteral("\n\n") + kAlerts::kAlert_UntrustedCertificateRemembered().arg(where)};
}

// True only for a refused certificate when the host, a nonzero port and both fingerprints are all
// known, which are the facts ReplaceCertificateQuestion shows.
bool CanTrustInstead(qint64 code, const TLSFailure& failure)
{
    return code == SSLSocket::ErrorCertificateRefused && !failure.Host.isEmpty() && failure.Port != 0
        && !failure.TrustedFingerprint.isEmpty() && !failure.OfferedFingerprint.isEmpty();
}

Alert ReplaceCertificateQuestion(const TLSFailure& failure)
{
    Details details;
    details.Add(GenericLabels::kTrustedCertificateLabel(), failure.TrustedFingerprint)
        .Add(GenericLabels::kOfferedCertificateLabel(), failure.OfferedFingerprint)
        .Add(GenericLabels::kCertificateSubjectLabel(), failure.OfferedSubject)
        .Add(GenericLabels::kCertificateIssuerLabel(), failure.OfferedIssuer)
        .Add(GenericLabels::kValidFromLabel(), Day(failure.OfferedFrom))
        .Add(GenericLabels::kValidUntilLabel(), Day(failure.OfferedUntil))
        .Add(GenericLabels::kCertificateProblemLabel(), failure.Error);
    // The host goes in through ReplaceFirst, so any "%" sequence inside it is not expanded. The
    // closing note names host:port.
    return {ReplaceFirst(kAlerts::kAlert_ReplaceCertificate(), failure.Host),
            details.Text() + QStringLiteral("\n\n")
                + ReplaceFirst(kAlerts::kAlert_ReplaceCertificateRemembered(), Where(failure.Host, failure.Port))};
}

} // namespace quobra::TLSAlerts
