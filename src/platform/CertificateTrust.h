#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QSslCertificate;
class QSslError;

namespace quobra {

struct TLSFailure;

// What the user is shown when a server's certificate fails verification.
struct CertificateQuestion
{
    QString Host;
    quint16 Port = 0;
    QString Reason;      // the verification errors, one per line
    QString Fingerprint; // SHA-256 of the certificate, lower-case hex
    // Whom the certificate names and who issued it ("name (organization)"), and when it is valid.
    QString Subject;
    QString Issuer;
    QDateTime ValidFrom;
    QDateTime ValidUntil;
};

// The decision on a server certificate for our TLS sockets. A certificate that verifies (chain
// and host name against the trusted CAs) is accepted unless another certificate is pinned for
// the host and port; one that fails is accepted only when it is the pinned one, or when the
// user answers the prompt with Connect, which pins it. Nothing here switches verification off.
class CertificateTrust
{
public:
    using PromptFunction = std::function<bool(const CertificateQuestion& question)>;
    using StorePathFunction = std::function<QString()>;

    // Asked for a certificate that failed verification; true means connect (and pin). Unbound,
    // the certificate is refused. The application binds its standard alert here; tests bind a
    // scripted answer. It may run a nested event loop.
    static void SetPrompt(PromptFunction prompt);
    // The pin file. Unbound, the application's "Trusted Certificates" file once its preferences
    // folder is known; with no file, pins last for the run only.
    static void SetStorePath(StorePathFunction storePath);

    // After a failed verification. false refuses, with *reason (for the log) and *refusal (for
    // the user) set.
    static bool AcceptFailed(const QString& host, quint16 port, const QSslCertificate& certificate,
                             const QList<QSslError>& errors, QString* reason, TLSFailure* refusal);
    // After a successful verification: false (with *reason and *refusal) when another
    // certificate is pinned.
    static bool AcceptVerified(const QString& host, quint16 port, const QSslCertificate& certificate,
                               QString* reason, TLSFailure* refusal);

    enum class Replacement { Replaced, ChangedMeanwhile, NotSaved };
    // Trusts offered for host and port in place of trusted, which is forgotten; only while
    // trusted is still the certificate pinned there (ChangedMeanwhile otherwise: nothing is
    // touched). NotSaved, with the pins as they were, when the pin file cannot be written.
    static Replacement ReplacePin(const QString& host, quint16 port, const QString& trusted, const QString& offered);
    // The pin file; empty when pins last for the run only.
    static QString StoreFile();

    // Forgets the pins remembered for this run (the pin file is untouched).
    static void ForgetRunPins();

private:
    static QString PinnedFingerprint(const QString& host, quint16 port);
    static void Pin(const QString& host, quint16 port, const QString& fingerprint);
};

} // namespace quobra
