#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quobra {

// SSH host keys the user accepted, in the OpenSSH known_hosts format that libcurl reads
// (CURLOPT_SSH_KNOWNHOSTS): "host keytype base64key" for port 22, "[host]:port keytype
// base64key" otherwise. Lines this class does not write itself (comments, hashed host names,
// other entries) are kept as they are.
class KnownHosts
{
public:
    explicit KnownHosts(QString filePath);

    // Reads the file; a missing file is an empty store. False when the file exists but cannot
    // be read: the store then refuses to save, so the file is never overwritten blindly.
    bool Load();
    // The key (raw blob) stored for host and port with this key type ("ssh-ed25519",
    // "ecdsa-sha2-nistp256", "ssh-rsa", ...), or empty.
    QByteArray Lookup(const QString& host, quint16 port, const QString& keyType) const;
    // Adds a line for host, port, key type and key and saves the file. True at once when that
    // very key is stored already. False, with the store unchanged, for unusable values or when
    // the file cannot be read or written.
    bool Add(const QString& host, quint16 port, const QString& keyType, const QByteArray& key);

    // "host" for port 22, "[host]:port" otherwise; the host in lower case.
    static QString HostPattern(const QString& host, quint16 port);
    // "SHA256:" and the unpadded Base64 of the key's SHA-256, as OpenSSH shows it.
    static QString Fingerprint(const QByteArray& key);

    const QString& FilePath() const { return Path; }

private:
    static bool LineNamesHost(const QString& hostsField, const QString& pattern);
    bool Save() const;

    QString Path;
    bool Loaded = false;
    QStringList Lines;
};

} // namespace quobra
