#pragma once

#include <QString>

namespace quobra {

struct CertificateQuestion;
struct TLSFailure;

// The texts the user is shown about TLS connections: why one was refused, and the question
// about a certificate that failed verification.
namespace TLSAlerts {

struct Alert
{
    QString Message;
    QString Explanation;
    friend bool operator==(const Alert&, const Alert&) = default;
};

// The alert of a connection to address and port that failed with code (an SSLSocket error
// number). A refused certificate, TLS version or handshake is named, with the details of failure
// as the explanation; any other failure is a server that could not be found or did not answer.
Alert ConnectionError(qint64 code, const TLSFailure& failure, const QString& address, qint64 port);

// A refusal the user may mend by trusting the certificate the server now offers in place of the
// one trusted before.
bool CanTrustInstead(qint64 code, const TLSFailure& failure);
// The question whether to do so: both fingerprints, what the new certificate says of itself, and
// that the old one is forgotten for this host and port.
Alert ReplaceCertificateQuestion(const TLSFailure& failure);

// The question about a certificate that failed verification: what the certificate says of
// itself, why it failed, and that Connect trusts it for this host and port from now on.
Alert CertificateQuestionText(const CertificateQuestion& question);

} // namespace TLSAlerts
} // namespace quobra
