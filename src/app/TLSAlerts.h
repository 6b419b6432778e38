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

// The alert of a connection to address that failed with code (an SSLSocket error number). A
// refused certificate, TLS version or handshake is named, with the details of failure as the
// explanation; any other failure is a server that could not be found or did not answer.
Alert ConnectionError(qint64 code, const TLSFailure& failure, const QString& address);

// The question about a certificate that failed verification: what the certificate says of
// itself, why it failed, and that Connect trusts it for this host and port from now on.
Alert CertificateQuestionText(const CertificateQuestion& question);

} // namespace TLSAlerts
} // namespace quobra
