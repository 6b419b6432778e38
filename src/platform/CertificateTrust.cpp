#include "platform/CertificateTrust.h"

#include "app/Main.h"
#include "app/TrustedCertificates.h"

#include <QHash>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>

namespace quobra {

namespace {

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
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

QString StorePath()
{
    if (StorePathHook())
        return StorePathHook()();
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
    RunPins().insert(Key(host, port), fingerprint);
    const QString path = StorePath();
    if (path.isEmpty())
        return;
    TrustedCertificates store(path);
    if (store.Load())
        store.Add(host, port, fingerprint);
}

bool CertificateTrust::AcceptFailed(const QString& host, quint16 port, const QSslCertificate& certificate,
                                    const QList<QSslError>& errors, QString* reason)
{
    if (certificate.isNull()) {
        *reason = QStringLiteral("The server presented no certificate.");
        return false;
    }
    const QString fingerprint = TrustedCertificates::Fingerprint(certificate);
    const QString pinned = PinnedFingerprint(host, port);
    if (!pinned.isEmpty()) {
        if (pinned == fingerprint)
            return true;
        *reason = QStringLiteral("The server's certificate differs from the one trusted for %1:%2 (SHA-256 %3).")
                      .arg(host).arg(port).arg(fingerprint);
        return false;
    }

    CertificateQuestion question;
    question.Host = host;
    question.Port = port;
    question.Fingerprint = fingerprint;
    QStringList lines;
    for (const QSslError& error : errors)
        lines << error.errorString();
    lines.removeDuplicates();
    question.Reason = lines.join(QLatin1Char('\n'));

    if (!PromptHook() || !PromptHook()(question)) {
        *reason = QStringLiteral("The server's certificate was not trusted: %1").arg(question.Reason);
        return false;
    }
    Pin(host, port, fingerprint);
    return true;
}

bool CertificateTrust::AcceptVerified(const QString& host, quint16 port, const QSslCertificate& certificate,
                                      QString* reason)
{
    const QString pinned = PinnedFingerprint(host, port);
    if (pinned.isEmpty() || certificate.isNull())
        return true;
    const QString fingerprint = TrustedCertificates::Fingerprint(certificate);
    if (pinned == fingerprint)
        return true;
    *reason = QStringLiteral("The server's certificate differs from the one trusted for %1:%2 (SHA-256 %3).")
                  .arg(host).arg(port).arg(fingerprint);
    return false;
}

} // namespace quobra
