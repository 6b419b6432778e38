/*
 * Keeps the user's certificate pins, SHA-256 fingerprints keyed by host and port, in one file read
 * and written through AtomicFile. Load parses each "host:port", TAB and fingerprint line, skipping
 * malformed ones, into Pins in file order and PinIndex, which maps each key to its position;
 * SetPin keeps the two in step. Add checks its input, loads first if no load has succeeded yet,
 * applies the pin and saves, restoring both containers when the write fails. Keys pass through
 * EntryKey, so the case of a host never matters.
 */
#include "app/TrustedCertificates.h"

#include "app/AtomicFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>

namespace quobra {

namespace {

bool IsFingerprint(const QString& text)
{
    // 64 hex digits are SHA-256's 32 bytes at two digits each, the form Fingerprint produces.
    if (text.size() != 64)
        return false;
    // ASCII hex only: QChar::isDigit() would also take digits of other scripts, which no
    // certificate's fingerprint ever matches.
    for (const QChar c : text) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    return true;
}

// A host name or address as it can stand in one line of the file.
bool IsUsableHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        // TAB and newline separate the file's fields and lines, so a host holding either would
        // corrupt its entry.
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

TrustedCertificates::TrustedCertificates(QString filePath)
    : Path(std::move(filePath))
{
}

QString TrustedCertificates::EntryKey(const QString& host, quint16 port)
{
    // "Example.COM" and 21 give "example.com:21".
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

bool TrustedCertificates::Load()
{
    Pins.clear();
    PinIndex.clear();
    QStringList lines;
    // Add refuses to save until a read has succeeded.
    Loaded = AtomicFile::ReadLines(Path, lines);
    if (!Loaded)
        return false;
    for (const QString& text : lines) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QString where = text.left(tab);
        const QString fingerprint = text.mid(tab + 1);
        // The last colon splits, so an IPv6 host keeps its own: "::1:990" gives host "::1" and
        // port 990.
        const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        // A colon at 0 or none leaves portOk false, and the line is skipped.
        const uint port = colon > 0 ? where.mid(colon + 1).toUInt(&portOk) : 0;
        if (!portOk || port == 0 || port > 65535 || !IsFingerprint(fingerprint) || !IsUsableHost(where.left(colon)))
            continue;
        // The last line for a host and port wins.
        SetPin(EntryKey(where.left(colon), quint16(port)), fingerprint.toLower());
    }
    return true;
}

// A new key goes to the end of Pins, with its position recorded in PinIndex; a known key is
// changed in place, so file order survives.
void TrustedCertificates::SetPin(const QString& key, const QString& value)
{
    const auto at = PinIndex.constFind(key);
    if (at != PinIndex.constEnd()) {
        Pins[*at].second = value;
        return;
    }
    PinIndex.insert(key, Pins.size());
    Pins.append({key, value});
}

QString TrustedCertificates::Lookup(const QString& host, quint16 port) const
{
    const auto at = PinIndex.constFind(EntryKey(host, port));
    return at == PinIndex.constEnd() ? QString() : Pins.at(*at).second;
}

bool TrustedCertificates::Add(const QString& host, quint16 port, const QString& fingerprint)
{
    if (!IsUsableHost(host) || port == 0 || !IsFingerprint(fingerprint))
        return false;
    if (!Loaded && !Load())
        return false;
    // Copies for rollback, so that memory never differs from the file after a failed write.
    const auto before = Pins;
    const auto beforeIndex = PinIndex;
    SetPin(EntryKey(host, port), fingerprint.toLower());
    if (!Save()) {
        Pins = before;
        PinIndex = beforeIndex;
        return false;
    }
    return true;
}

bool TrustedCertificates::Save() const
{
    QByteArray out;
    for (const auto& pin : Pins)
        out += pin.first.toUtf8() + '\t' + pin.second.toLatin1() + '\n';
    return AtomicFile::Write(Path, out);
}

QString TrustedCertificates::Fingerprint(const QSslCertificate& certificate)
{
    // toHex yields lower-case digits, matching what Load and Add store.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

} // namespace quobra
