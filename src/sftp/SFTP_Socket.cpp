/*
 * Runs one SFTP listing request through libcurl's easy interface and returns its result code with
 * a log. Perform fills a TransferContext on its stack and passes its address to the write, debug
 * and host-key callbacks, which read the socket's options through it and write into the Transfer
 * being built. Listing bytes go to the caller's sink until OutputLimit is passed, while libcurl's
 * text messages and this file's notes go to DebugMessages up to 1 MiB. A key that libcurl matches
 * in the known-hosts file passes, a different key is refused, and an unknown key goes to the
 * caller's question; a time-out after an accepted answer repeats the request once.
 */
#include "sftp/SFTP_Socket.h"

#include "app/KnownHosts.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

#include <curl/curl.h>

#include <mutex>

#include <sys/socket.h>

namespace quobra {

namespace {

// The verbose log of one request is a few kilobytes; a server that floods it is cut off here.
constexpr qsizetype kDebugMessagesLimit = 1024 * 1024;

// Shared by the three callbacks through libcurl's user pointer. It lives in Perform across both
// attempts, so AcceptedKey carries into a repeat, while Asked is cleared before each attempt.
struct TransferContext
{
    // These point at Perform's own object and arguments and stay valid only while Perform runs.
    const SFTP_Socket* Socket = nullptr;
    const SFTP_Socket::UnknownKeyCheck* AskUnknownKey = nullptr;
    SFTP_Socket::Transfer* Out = nullptr;
    const SFTP_Socket::OutputSink* Output = nullptr;
    // Listing bytes handed to the sink so far, checked against OutputLimit; it is not reset
    // between attempts, and a repeat happens only while it is still 0.
    qint64 Received = 0;
    QString Host;
    quint16 Port = 22;
    bool Asked = false;
    // The key the user accepted; a repeat compares the server's key with it so the question is not
    // asked twice.
    QByteArray AcceptedKey;
};

// A message is kept whole or dropped whole. With 1,048,000 bytes logged, a 1,000-byte message is
// dropped because 1,049,000 > 1,048,576, yet a later 500-byte one still fits.
void AppendLog(TransferContext& context, const QByteArray& text)
{
    QByteArray& log = context.Out->DebugMessages;
    if (log.size() + text.size() <= kDebugMessagesLimit)
        log += text;
}

// Our own lines in the log, between libcurl's.
void AppendNote(TransferContext& context, const QString& note)
{
    AppendLog(context, note.toUtf8() + '\n');
}

// libcurl's write callback. A chunk is size * count bytes; returning that count lets the transfer
// go on, and CURL_WRITEFUNC_ERROR ends it with a write error.
size_t OnOutputData(char* data, size_t size, size_t count, void* user) noexcept
{
    auto& context = *static_cast<TransferContext*>(user);
    const size_t bytes = size * count;
    // An exception must not leave a noexcept function called from C code, so every failure becomes
    // a write error.
    try {
        // With collection off or no sink, the bytes are swallowed but reported as taken, so the
        // transfer still runs to its end.
        if (!context.Socket->CollectOutputData || !*context.Output)
            return bytes;
        // The whole chunk is refused, never a part of it. At the default 67,108,864-byte limit,
        // 67,100,000 bytes received plus a 16,384-byte chunk makes 67,116,384 and stops the
        // transfer.
        if (context.Received + qint64(bytes) > context.Socket->OutputLimit) {
            AppendNote(context, QStringLiteral("The listing is longer than %1 bytes; the transfer was stopped.")
                                    .arg(context.Socket->OutputLimit));
            return CURL_WRITEFUNC_ERROR;
        }
        context.Received += qint64(bytes);
        return (*context.Output)(data, qsizetype(bytes)) ? bytes : CURL_WRITEFUNC_ERROR;
    } catch (...) {
        return CURL_WRITEFUNC_ERROR;
    }
}

// libcurl calls this only while CURLOPT_VERBOSE is on, so CollectDebugMessages without
// OptionVerbose gathers nothing here. AppendNote lines are written either way.
int OnDebugMessage(CURL*, curl_infotype type, char* data, size_t size, void* user) noexcept
{
    auto& context = *static_cast<TransferContext*>(user);
    try {
        // Only libcurl's own messages: data dumps would repeat the listing.
        if (type == CURLINFO_TEXT && context.Socket->CollectDebugMessages)
            AppendLog(context, QByteArray(data, qsizetype(size)));
    } catch (...) {
    }
    return 0;
}

// Returns the server's key as raw blob bytes. A null key gives an empty array, which OnHostKey
// refuses.
QByteArray KeyBytes(const curl_khkey* key)
{
    if (!key || !key->key)
        return {};
    // A length of 0 means a Base64 text.
    if (key->len == 0)
        return QByteArray::fromBase64(QByteArray(key->key));
    return QByteArray(key->key, qsizetype(key->len));
}

// The key type is the first field of the key blob; libcurl's own type code is coarser.
QString KeyTypeOf(const QByteArray& blob, int curlType)
{
    // An SSH key blob starts with a big-endian 32-bit length followed by the type name: a length
    // of 11 followed by "ssh-ed25519" gives that name. The 64-byte cap and the size test keep a
    // bogus length from reading past the blob.
    if (blob.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(blob.constData());
        if (length > 0 && length <= 64 && qsizetype(length) <= blob.size() - 4)
            return QString::fromLatin1(blob.mid(4, qsizetype(length)));
    }
    // Used when the blob yields no name. Every ECDSA key is named with the nistp256 curve here,
    // and an unknown code gives an empty type.
    switch (curlType) {
    case CURLKHTYPE_RSA:
        return QStringLiteral("ssh-rsa");
    case CURLKHTYPE_DSS:
        return QStringLiteral("ssh-dss");
    case CURLKHTYPE_ECDSA:
        return QStringLiteral("ecdsa-sha2-nistp256");
    case CURLKHTYPE_ED25519:
        return QStringLiteral("ssh-ed25519");
    default:
        return {};
    }
}

// Called by libcurl after it has looked the server's key (foundKey) up in the known-hosts file.
// CURLKHSTAT_FINE accepts the key for this connection only; libcurl does not add it to the file.
int OnHostKey(CURL*, const curl_khkey*, const curl_khkey* foundKey, curl_khmatch match, void* user) noexcept
{
    auto& context = *static_cast<TransferContext*>(user);
    try {
        if (match == CURLKHMATCH_OK)
            return CURLKHSTAT_FINE;
        const QByteArray key = KeyBytes(foundKey);
        const QString type = KeyTypeOf(key, foundKey ? int(foundKey->keytype) : -1);
        const QString description = KnownHosts::HostPattern(context.Host, context.Port) + QStringLiteral(" (")
            + type + QLatin1Char(' ') + KnownHosts::Fingerprint(key) + QLatin1Char(')');
        // An unreadable key is treated like a mismatch: with no bytes, there is nothing to
        // fingerprint or ask about.
        if (match == CURLKHMATCH_MISMATCH || key.isEmpty()) {
            AppendNote(context, QStringLiteral("The host key of %1 is not the key kept in Known Hosts; the connection was refused.")
                                    .arg(description));
            return CURLKHSTAT_REJECT;
        }
        // A second attempt of the same request does not ask again.
        if (!context.AcceptedKey.isEmpty() && key == context.AcceptedKey)
            return CURLKHSTAT_FINE;
        // An empty std::function means no one can answer, so the key falls through to the refusal
        // below.
        if (*context.AskUnknownKey) {
            // Set before the call, so a declined question also counts as asked. Perform's retry
            // test therefore also requires AcceptedKey.
            context.Asked = true;
            if ((*context.AskUnknownKey)(context.Host, context.Port, type, key)) {
                context.AcceptedKey = key;
                return CURLKHSTAT_FINE;
            }
        }
        AppendNote(context, QStringLiteral("The host key of %1 is unknown and was not accepted.").arg(description));
        return CURLKHSTAT_REJECT;
    } catch (...) {
        return CURLKHSTAT_REJECT;
    }
}

// libcurl's own sockets lack close-on-exec: a program started during a request (the desktop's
// browser) would inherit the connection.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) noexcept
{
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

void InitCurlOnce()
{
    static std::once_flag once;
    // Perform may run on several threads at once. call_once makes the first caller run
    // curl_global_init and makes the others wait until it has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

QString SFTP_Socket::URLFor(const QString& currentPath, qint64 port)
{
    const qsizetype slash = currentPath.indexOf(QLatin1Char('/'));
    // Only the host is lowered; folder names keep their case.
    QString host = (slash < 0 ? currentPath : currentPath.left(slash)).toLower();
    // An IPv6 address needs its brackets inside a URL.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString url = QStringLiteral("sftp://") + host;
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    url += QLatin1Char('/');
    if (slash >= 0) {
        QStringList segments = currentPath.mid(slash + 1).split(QLatin1Char('/'));
        for (QString& segment : segments)
            segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
        url += segments.join(QLatin1Char('/'));
    }
    return url;
}

QString SFTP_Socket::TargetHost() const
{
    // QUrl returns an IPv6 host without its brackets, and an empty host for a URL it cannot parse.
    return QUrl(OptionURL).host().toLower();
}

quint16 SFTP_Socket::TargetPort() const
{
    if (OptionPort > 0 && OptionPort <= 65535)
        return quint16(OptionPort);
    const int port = QUrl(OptionURL).port(22);
    return port > 0 && port <= 65535 ? quint16(port) : quint16(22);
}

bool SFTP_Socket::IsUnreachable(int result)
{
    // CURLE_OPERATION_TIMEDOUT is not in this set, even when it struck while connecting.
    return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT;
}

SFTP_Socket::Transfer SFTP_Socket::Perform(const QString& knownHostsFile, const UnknownKeyCheck& askUnknownKey,
                                            const OutputSink& output) const
{
    InitCurlOnce();
    Transfer transfer;
    TransferContext context;
    context.Socket = this;
    context.AskUnknownKey = &askUnknownKey;
    context.Out = &transfer;
    context.Output = &output;
    context.Host = TargetHost();
    context.Port = TargetPort();

    const QByteArray url = OptionURL.toUtf8();
    const QByteArray user = OptionUsername.toUtf8();
    const QByteArray password = OptionPassword.toUtf8();
    // QFile::encodeName gives the file-system encoding that libcurl's file options take.
    const QByteArray keyFile = QFile::encodeName(OptionSSHPrivateKeyfile);
    // Without a known-hosts file libcurl would not check the host key at all.
    const QByteArray hostsFile = knownHostsFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(knownHostsFile);

    // The connect time-out runs on while the user answers a host-key question; after a slow
    // "accept" the request is made once more with that key (never once listing bytes came).
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts from an empty Transfer, so only the last attempt's result and log
        // are returned.
        transfer = Transfer();
        context.Asked = false;
        CURL* handle = curl_easy_init();
        if (!handle) {
            transfer.Result = CURLE_FAILED_INIT;
            transfer.DebugMessages = "libcurl could not start a transfer.\n";
            return transfer;
        }
        // Zeroed, so an empty first byte shows that libcurl wrote no message.
        char errorText[CURL_ERROR_SIZE] = {};
        // Keeps libcurl from raising signals, which a transfer on a worker thread must not do.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        curl_easy_setopt(handle, CURLOPT_VERBOSE, OptionVerbose ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, OnDebugMessage);
        curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &context);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnOutputData);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &context);
        if (!user.isEmpty())
            curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        if (!password.isEmpty())
            curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        if (!keyFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
        if (OptionPort > 0 && OptionPort <= 65535)
            curl_easy_setopt(handle, CURLOPT_PORT, long(OptionPort));
        curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, OptionDirListOnly ? 1L : 0L);
        if (OptionConnectTimeout > 0)
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(OptionConnectTimeout));
        // Ends the transfer when fewer than 1 byte per second arrive over OptionLowSpeedTime
        // seconds, which at the default means 60 seconds without data.
        if (OptionLowSpeedTime > 0) {
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(OptionLowSpeedTime));
        }
        curl_easy_setopt(handle, CURLOPT_SSH_KNOWNHOSTS, hostsFile.constData());
        curl_easy_setopt(handle, CURLOPT_SSH_KEYFUNCTION, OnHostKey);
        curl_easy_setopt(handle, CURLOPT_SSH_KEYDATA, &context);

        // Blocks until the transfer ends; all the callbacks above run on this thread meanwhile.
        transfer.Result = int(curl_easy_perform(handle));
        curl_easy_cleanup(handle);

        // libcurl's message fills only an otherwise empty log, so a note written by a callback
        // stays the explanation. The error buffer is preferred over the generic text for the code.
        if (transfer.Result != CURLE_OK && transfer.DebugMessages.isEmpty())
            transfer.DebugMessages = QByteArray(errorText[0] ? errorText : curl_easy_strerror(CURLcode(transfer.Result))) + '\n';
        // Example: the connect time-out is 30 s and the user accepts after 40 s. The second
        // attempt meets the same key, and OnHostKey accepts it without asking; Asked then stays
        // false, so the loop ends after that attempt.
        if (!(transfer.Result == CURLE_OPERATION_TIMEDOUT && context.Asked && !context.AcceptedKey.isEmpty()
              && context.Received == 0))
            break;
    }
    // Masks each occurrence of the password in the returned log, including any that libcurl's own
    // messages echo.
    if (!password.isEmpty())
        transfer.DebugMessages.replace(password, "********");
    return transfer;
}

} // namespace quobra
