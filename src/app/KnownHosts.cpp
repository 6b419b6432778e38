/*
 * Keeps the known_hosts file in memory as a list of raw lines. Load fills Lines from the file.
 * Lookup scans them for a plain entry that names the host pattern with the wanted key type. Add
 * checks its values, loads on first need, appends one line and saves the whole list atomically,
 * taking the line back off if the save fails. Every loaded line is written back in its place by
 * Save.
 */
#include "app/KnownHosts.h"

#include "app/AtomicFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace quobra {

namespace {

// A host starting with "#" would read back as a comment, and one starting with "|" could be taken
// for a hashed entry, so Lookup would never find either.
bool IsUsableHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        // Blanks, commas and brackets would change the meaning of the hosts field.
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char(',') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('#') || c == QLatin1Char('|'))
            return false;
    }
    return true;
}

// For example, "ssh-ed25519" passes, while an empty type or one starting with "-" does not.
bool IsUsableKeyType(const QString& type)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9@._+-]*$"));
    return pattern.match(type).hasMatch();
}

const QRegularExpression& FieldSeparator()
{
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    return blanks;
}

} // namespace

KnownHosts::KnownHosts(QString filePath)
    : Path(std::move(filePath))
{
}

// ("Example.ORG", 2222) gives "[example.org]:2222", and port 22 gives "example.org".
QString KnownHosts::HostPattern(const QString& host, quint16 port)
{
    const QString name = host.toLower();
    return port == 22 ? name : QLatin1Char('[') + name + QStringLiteral("]:") + QString::number(port);
}

QString KnownHosts::Fingerprint(const QByteArray& key)
{
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::OmitTrailingEquals));
}

// Loaded records whether the last read worked; Add will not append or save while it is false.
bool KnownHosts::Load()
{
    Loaded = AtomicFile::ReadLines(Path, Lines);
    return Loaded;
}

bool KnownHosts::LineNamesHost(const QString& hostsField, const QString& pattern)
{
    // Hashed entry: "|1|" + Base64 salt + "|" + Base64 HMAC-SHA1 of the name under that salt.
    if (hostsField.startsWith(QLatin1String("|1|"))) {
        // "|1|salt|hash" splits into "", "1", salt and hash, hence four parts and indices 2 and 3.
        const QStringList parts = hostsField.split(QLatin1Char('|'));
        if (parts.size() != 4)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
        const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
        // The HMAC is taken over the whole pattern, so a non-22 port is hashed in its bracketed
        // form.
        return !salt.isEmpty()
            && QMessageAuthenticationCode::hash(pattern.toUtf8(), salt, QCryptographicHash::Sha1) == hash;
    }
    // A comma list of names; wildcard and negated patterns never match here.
    const QStringList names = hostsField.split(QLatin1Char(','));
    for (const QString& name : names) {
        // The pattern is already lower case; the stored names may not be.
        if (name.compare(pattern, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray KnownHosts::Lookup(const QString& host, quint16 port, const QString& keyType) const
{
    const QString pattern = HostPattern(host, port);
    // The first usable matching line wins; later lines for the same host and type are not looked
    // at.
    for (const QString& line : Lines) {
        const QString trimmed = line.trimmed();
        // Comments, blank lines and marked entries (@revoked, @cert-authority) are not plain keys.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('@')))
            continue;
        // Runs of spaces or tabs separate fields. Fields beyond the key, such as a trailing
        // comment, are ignored.
        const QStringList fields = trimmed.split(FieldSeparator(), Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields[1] != keyType || !LineNamesHost(fields[0], pattern))
            continue;
        const QByteArray key = QByteArray::fromBase64(fields[2].toLatin1());
        if (!key.isEmpty())
            return key;
    }
    return {};
}

bool KnownHosts::Add(const QString& host, quint16 port, const QString& keyType, const QByteArray& key)
{
    if (!IsUsableHost(host) || port == 0 || !IsUsableKeyType(keyType) || key.isEmpty())
        return false;
    if (!Loaded && !Load())
        return false;
    // The same key already stored needs no new line and no write.
    if (Lookup(host, port, keyType) == key)
        return true;
    Lines.append(HostPattern(host, port) + QLatin1Char(' ') + keyType + QLatin1Char(' ')
                 + QString::fromLatin1(key.toBase64()));
    if (!Save()) {
        // Undoing the append keeps Lines equal to what the file holds.
        Lines.removeLast();
        return false;
    }
    return true;
}

bool KnownHosts::Save() const
{
    QByteArray out;
    for (const QString& line : Lines)
        out += line.toUtf8() + '\n';
    return AtomicFile::Write(Path, out);
}

} // namespace quobra
