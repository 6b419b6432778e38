#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class QSslCertificate;

namespace quobra {

// Certificates the user accepted although they failed verification, pinned per host and port
// by their SHA-256 fingerprint. The file holds one line per pin: "host:port", TAB and the
// fingerprint in lower-case hex.
class TrustedCertificates
{
public:
    explicit TrustedCertificates(QString filePath);

    // Reads the file; a missing file is an empty store. False when the file exists but cannot
    // be read: the store then refuses to save, so the file is never overwritten blindly.
    bool Load();
    // The pinned fingerprint for host and port, or empty.
    QString Lookup(const QString& host, quint16 port) const;
    // Pins fingerprint (64 hex digits, any case) for host and port, replacing an earlier pin,
    // and saves the file. False, with the store unchanged, for an unusable host, port or
    // fingerprint, or when the file cannot be read or written.
    bool Add(const QString& host, quint16 port, const QString& fingerprint);

    // Lower-case hex SHA-256 of the certificate's DER form.
    static QString Fingerprint(const QSslCertificate& certificate);

    const QString& FilePath() const { return Path; }

private:
    static QString EntryKey(const QString& host, quint16 port);
    bool Save() const;

    QString Path;
    bool Loaded = false;
    // "host:port" and fingerprint, in file order, and where each key stands in it: a file of
    // many pins loads in time that grows with its length, not with its square.
    QList<std::pair<QString, QString>> Pins;
    QHash<QString, qsizetype> PinIndex;

    void SetPin(const QString& key, const QString& value);
};

} // namespace quobra
