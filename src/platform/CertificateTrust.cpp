/*
 * Decides whether a TLS certificate is accepted for a host and port by comparing its fingerprint
 * with a pinned one. Pins come from a pin file, whose path is given by a hook or the application's
 * preferences folder, and from a per-run table that every pin updates; the file is consulted
 * first. A failed verification with no pin goes to the prompt hook, and a yes pins the
 * certificate. Every refusal fills both a log reason and a TLSFailure for the user.
 */
#include "platform/CertificateTrust.h"

#include "app/Main.h"
#include "app/TrustedCertificates.h"
#include "platform/SSLSocket.h"

#include <QHash>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>

namespace quobra {

namespace {

// Function-local statics set through SetPrompt and SetStorePath; an empty prompt hook means
// refusal, an empty path hook means the default path.
CertificateTrust::PromptFunction& PromptHook()
{
    static CertificateTrust::PromptFunction prompt;
    return prompt;
}

CertificateTrust::StorePathFunction& StorePathHook()
{
    static CertificateTrust::StorePathFunction storePath;
    return storePath;
}

// Pins accepted during this run, also when the pin file cannot be written, so a data
// connection never asks again for the certificate its control connection was accepted with.
QHash<QString, QString>& RunPins()
{
    static QHash<QString, QString> pins;
    return pins;
}

QString Key(const QString& host, quint16 port)
{
    // The host is lower-cased so differently cased names share a pin, e.g. "Ftp.Host" and 990 give
    // "ftp.host:990".
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

// "name (organization)" of a certificate's subject or issuer; whichever of the two it has.
QString NameOf(const QStringList& names, const QStringList& organizations)
{
    const QString name = names.join(QStringLiteral(", "));
    const QString organization = organizations.join(QStringLiteral(", "));
    // With only one part present the result is that part alone, e.g. names {"A"} and no
    // organization give "A"; with neither it is empty.
    if (name.isEmpty() || organization.isEmpty())
        return name + organization;
    return QStringLiteral("%1 (%2)").arg(name, organization);
}

// What the user is told of a refused certificate, and of what it says of itself: enough to
// decide whether to trust it in place of a pinned one.
void Refuse(TLSFailure* refusal, const QString& host, quint16 port, const QString& pinned,
            const QSslCertificate& certificate, const QString& errors)
{
    *refusal = TLSFailure();
    // Since the TLSFailure was just reset, fields not set here stay empty; with no certificate
    // only host, port, pin and error are filled.
    refusal->Host = host;
    refusal->Port = port;
    refusal->TrustedFingerprint = pinned;
    refusal->Error = errors;
    if (certificate.isNull())
        return;
    refusal->OfferedFingerprint = TrustedCertificates::Fingerprint(certificate);
    refusal->OfferedSubject = NameOf(certificate.subjectInfo(QSslCertificate::CommonName),
                                     certificate.subjectInfo(QSslCertificate::Organization));
    refusal->OfferedIssuer = NameOf(certificate.issuerInfo(QSslCertificate::CommonName),
                                    certificate.issuerInfo(QSslCertificate::Organization));
    refusal->OfferedFrom = certificate.effectiveDate();
    refusal->OfferedUntil = certificate.expiryDate();
}

QString StorePath()
{
    if (StorePathHook())
        return StorePathHook()();
    // Until the preferences folder is known the path is empty, and pins last for the run only.
    if (App().Folder_Prefs.isEmpty())
        return {};
    return App().GetFolderItem_TrustedCertificates();
}

} // namespace

void CertificateTrust::SetPrompt(PromptFunction prompt)
{
    PromptHook() = std::move(prompt);
}

void CertificateTrust::SetStorePath(StorePathFunction storePath)
{
    StorePathHook() = std::move(storePath);
}

void CertificateTrust::ForgetRunPins()
{
    RunPins().clear();
}

QString CertificateTrust::PinnedFingerprint(const QString& host, quint16 port)
{
    const QString path = StorePath();
    // A pin in the file wins over one kept for this run and is lower-cased before comparison; a
    // missing or unreadable file falls through to the run table.
    if (!path.isEmpty()) {
        TrustedCertificates store(path);
        if (store.Load()) {
            const QString pinned = store.Lookup(host, port);
            if (!pinned.isEmpty())
                return pinned.toLower();
        }
    }
    return RunPins().value(Key(host, port));
}

void CertificateTrust::Pin(const QString& host, quint16 port, const QString& fingerprint)
{
    // The run pin is set before the file is tried, so a failed Load or Add still keeps the
    // certificate trusted until the process ends.
    RunPins().insert(Key(host, port), fingerprint);
    const QString path = StorePath();
    if (path.isEmpty())
        return;
    TrustedCertificates store(path);
    if (store.Load())
        store.Add(host, port, fingerprint);
}

bool CertificateTrust::AcceptFailed(const QString& host, quint16 port, const QSslCertificate& certificate,
                                    const QList<QSslError>& errors, QString* reason, TLSFailure* refusal)
{
    QStringList lines;
    for (const QSslError& error : errors)
        lines << error.errorString();
    lines.removeDuplicates();
    const QString verification = lines.join(QLatin1Char('\n'));

    if (certificate.isNull()) {
        *reason = QStringLiteral("The server presented no certificate.");
        // A null certificate has nothing to fingerprint or pin, so it is refused before any pin
        // lookup, with the standard no-peer-certificate text.
        Refuse(refusal, host, port, QString(), certificate, QSslError(QSslError::NoPeerCertificate).errorString());
        return false;
    }
    const QString fingerprint = TrustedCertificates::Fingerprint(certificate);
    const QString pinned = PinnedFingerprint(host, port);
    if (!pinned.isEmpty()) {
        // An exact match with the pin accepts without asking, which lets a certificate accepted
        // once keep working despite its verification errors.
        if (pinned == fingerprint)
            return true;
        *reason = QStringLiteral("The server's certificate differs from the one trusted for %1:%2 (SHA-256 %3).")
                      .arg(host).arg(port).arg(fingerprint);
        Refuse(refusal, host, port, pinned, certificate, verification);
        return false;
    }

    CertificateQuestion question;
    question.Host = host;
    question.Port = port;
    question.Fingerprint = fingerprint;
    question.Reason = verification;
    question.Subject = NameOf(certificate.subjectInfo(QSslCertificate::CommonName),
                              certificate.subjectInfo(QSslCertificate::Organization));
    question.Issuer = NameOf(certificate.issuerInfo(QSslCertificate::CommonName),
                             certificate.issuerInfo(QSslCertificate::Organization));
    question.ValidFrom = certificate.effectiveDate();
    question.ValidUntil = certificate.expiryDate();

    // Both an unbound prompt and a negative answer refuse; nothing is pinned then, so the next
    // connection asks again.
    if (!PromptHook() || !PromptHook()(question)) {
        *reason = QStringLiteral("The server's certificate was not trusted: %1").arg(question.Reason);
        Refuse(refusal, host, port, QString(), certificate, verification);
        return false;
    }
    Pin(host, port, fingerprint);
    return true;
}

bool CertificateTrust::AcceptVerified(const QString& host, quint16 port, const QSslCertificate& certificate,
                                      QString* reason, TLSFailure* refusal)
{
    const QString pinned = PinnedFingerprint(host, port);
    // With no pin, a verified certificate is accepted as is, and so is a null one; a pin matters
    // only when a different certificate arrives.
    if (pinned.isEmpty() || certificate.isNull())
        return true;
    const QString fingerprint = TrustedCertificates::Fingerprint(certificate);
    if (pinned == fingerprint)
        return true;
    *reason = QStringLiteral("The server's certificate differs from the one trusted for %1:%2 (SHA-256 %3).")
                  .arg(host).arg(port).arg(fingerprint);
    Refuse(refusal, host, port, pinned, certificate, QString());
    return false;
}

CertificateTrust::Replacement CertificateTrust::ReplacePin(const QString& host, quint16 port, const QString& trusted,
                                                           const QString& offered)
{
    // Another window may have trusted something else meanwhile: that is not overridden.
    const QString pinned = PinnedFingerprint(host, port);
    // The comparison ignores case, since pins read from the file are lower-cased while trusted
    // comes from the caller.
    if (pinned.isEmpty() || pinned.compare(trusted, Qt::CaseInsensitive) != 0)
        return Replacement::ChangedMeanwhile;
    const QString path = StorePath();
    if (!path.isEmpty()) {
        // Add replaces the host and port's line, and keeps the file private.
        TrustedCertificates store(path);
        // When the file cannot be loaded or written, this returns before touching the run table,
        // so the pins stay as they were.
        if (!store.Load() || !store.Add(host, port, offered))
            return Replacement::NotSaved;
    }
    // Also reached with no pin file, in which case only this run table changes; the fingerprint is
    // stored lower-cased like file pins.
    RunPins().insert(Key(host, port), offered.toLower());
    return Replacement::Replaced;
}

QString CertificateTrust::StoreFile()
{
    return StorePath();
}

} // namespace quobra
