#include "platform/TLSEngine.h"

#include <QHostAddress>
#include <QStringList>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <map>

namespace quobra {

namespace {

// What the TLS library has to say, as Qt words its own handshake failures.
QString LibraryErrors()
{
    QStringList texts;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        texts << QString::fromLatin1(text);
    }
    return texts.join(QStringLiteral(", "));
}

// One client context per version rule for the whole run: making one costs more than a resumed
// handshake. Never freed: there are at most three, and freeing them at exit could follow the
// TLS library's own clean-up. The map itself is never destroyed, so they stay reachable.
SSL_CTX* ContextFor(qint64 versionCode, int verify(X509_STORE_CTX*, void*))
{
    static auto& contexts = *new std::map<qint64, SSL_CTX*>;
    const qint64 code = versionCode == 4 || versionCode == 5 ? versionCode : 1;
    auto found = contexts.find(code);
    if (found != contexts.end())
        return found->second;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return nullptr;
    SSL_CTX_set_min_proto_version(context, code == 4 ? TLS1_1_VERSION : TLS1_2_VERSION);
    if (code == 5)
        SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
    // A connection keeps the keys and the certificate it began with: a server's request to
    // renegotiate (TLS 1.2 and earlier) is refused. A TLS 1.3 key update is no renegotiation and
    // goes on as ever.
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    // Sessions come from the control connection; none are cached here.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    // The certificate is checked, by identity with the one its control connection was accepted
    // with; verify replaces the chain walk, which that acceptance has already done.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(context, verify, nullptr);
    contexts.emplace(code, context);
    return context;
}

// An OpenSSL object decoded from DER, owned by the pointer; null when the bytes do not decode.
template <typename T>
std::shared_ptr<T> DecodeDer(const QByteArray& der, T* decode(T**, const unsigned char**, long), void release(T*))
{
    if (der.isEmpty())
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    T* decoded = decode(nullptr, &data, long(der.size()));
    ERR_clear_error();
    return decoded ? std::shared_ptr<T>(decoded, release) : std::shared_ptr<T>();
}

} // namespace

TLSEngine::Session TLSEngine::DecodeSession(const QByteArray& der)
{
    return DecodeDer(der, d2i_SSL_SESSION, SSL_SESSION_free);
}

TLSEngine::Certificate TLSEngine::DecodeCertificate(const QByteArray& der)
{
    return DecodeDer(der, d2i_X509, X509_free);
}

QString TLSEngine::Fingerprint(x509_st* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || !X509_digest(certificate, EVP_sha256(), digest, &length))
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

int TLSEngine::VerifyCertificate(X509_STORE_CTX* context, void*)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* engine = ssl ? static_cast<TLSEngine*>(SSL_get_app_data(ssl)) : nullptr;
    X509* offered = X509_STORE_CTX_get0_cert(context);
    if (engine && engine->Expected && offered && X509_cmp(offered, engine->Expected.get()) == 0)
        return 1;
    if (engine) {
        engine->WrongCertificate = true;
        engine->Offered = Fingerprint(offered);
    }
    X509_STORE_CTX_set_error(context, X509_V_ERR_CERT_REJECTED);
    return 0;
}

TLSEngine::TLSEngine(qint64 versionCode, Certificate expected, Session resume, const QString& curve,
                     const QString& serverName)
    : Expected(std::move(expected))
    , Resume(std::move(resume))
{
    ERR_clear_error();
    SSL_CTX* context = ContextFor(versionCode, &TLSEngine::VerifyCertificate);
    Ssl = context ? SSL_new(context) : nullptr;
    Incoming = BIO_new(BIO_s_mem());
    Outgoing = BIO_new(BIO_s_mem());
    if (!Ssl || !Incoming || !Outgoing) {
        BIO_free(Incoming);
        BIO_free(Outgoing);
        Incoming = Outgoing = nullptr;
        Fail(LibraryErrors());
        return;
    }
    // An empty input means "more to come", not the end of the connection.
    BIO_set_mem_eof_return(Incoming, -1);
    SSL_set_bio(Ssl, Incoming, Outgoing);
    SSL_set_app_data(Ssl, this);
    SSL_set_connect_state(Ssl);
    if (Resume) {
        // A copy: OpenSSL changes the session of a connection as it goes (a renewed ticket, and a
        // connection that ends without our close alert marks its session spent), and the shared
        // one must stay resumable for the next connection. A copy shares the certificates.
        SSL_SESSION* copy = SSL_SESSION_dup(Resume.get());
        if (copy) {
            SSL_set_session(Ssl, copy);
            SSL_SESSION_free(copy);
        }
    }
    if (!serverName.isEmpty() && QHostAddress(serverName).isNull())
        SSL_set_tlsext_host_name(Ssl, serverName.toUtf8().constData());
    if (!curve.isEmpty()) {
        // The key share of a TLS 1.3 hello is made for the first group offered; a server that
        // wants another asks again, which costs a round trip and a second key.
        QByteArray groups = curve.toLatin1();
        for (const char* name : {"X25519", "prime256v1", "X448", "secp521r1", "secp384r1"}) {
            if (curve != QLatin1String(name))
                groups += ':' + QByteArray(name);
        }
        if (!SSL_set1_groups_list(Ssl, groups.constData()))
            ERR_clear_error();
    }
}

TLSEngine::~TLSEngine()
{
    if (Ssl)
        SSL_free(Ssl);
}

bool TLSEngine::EndOfInput(int error) const
{
    // The input ended where the peer's close alert should have been (OpenSSL 3 reports it as an
    // error of its own, earlier versions as a system call that found the end).
    if (!InputEnded)
        return false;
    if (error == SSL_ERROR_SYSCALL)
        return ERR_peek_error() == 0;
#ifdef SSL_R_UNEXPECTED_EOF_WHILE_READING
    if (error == SSL_ERROR_SSL)
        return ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
#endif
    return false;
}

void TLSEngine::Fail(const QString& text)
{
    Current = State::Failed;
    Failure = text.isEmpty() ? QStringLiteral("TLS failure") : text;
}

void TLSEngine::Feed(const char* data, qint64 size)
{
    if (Incoming && size > 0)
        BIO_write(Incoming, data, int(size));
}

void TLSEngine::FeedEnd()
{
    if (Incoming)
        BIO_set_mem_eof_return(Incoming, 0);
    InputEnded = true;
}

qint64 TLSEngine::Buffered() const
{
    return Incoming ? qint64(BIO_ctrl_pending(Incoming)) : 0;
}

void TLSEngine::Advance(QByteArray& plain, qint64 room)
{
    if (Current == State::Handshaking) {
        ERR_clear_error();
        const int result = SSL_do_handshake(Ssl);
        if (result != 1) {
            const int error = SSL_get_error(Ssl, result);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                return;
            const QString text = LibraryErrors();
            Fail(QStringLiteral("Error during SSL handshake: %1")
                     .arg(text.isEmpty() ? QStringLiteral("the server ended the connection") : text));
            return;
        }
        // A resumed session carries the certificate it was made with.
        X509* peer = SSL_get0_peer_certificate(Ssl);
        if (!peer || !Expected || X509_cmp(peer, Expected.get()) != 0) {
            WrongCertificate = true;
            Offered = Fingerprint(peer);
            Fail(QStringLiteral("The server's certificate differs from its control connection's."));
            return;
        }
        Current = State::Established;
    }
    if (Current != State::Established)
        return;
    constexpr qint64 Step = 64 << 10;
    qint64 taken = 0;
    while (room < 0 || taken < room) {
        // No more can come out than went in: the buffer is sized to the bytes at hand, so that
        // the few bytes of a handshake or a close alert do not take a read's whole step.
        const qint64 atHand = std::max<qint64>(1, qint64(SSL_pending(Ssl)) + Buffered());
        const qint64 want = std::min({Step, atHand, room < 0 ? Step : room - taken});
        const qsizetype before = plain.size();
        plain.resize(before + want);
        ERR_clear_error();
        const int n = SSL_read(Ssl, plain.data() + before, int(want));
        plain.truncate(before + std::max(n, 0));
        if (n > 0) {
            taken += n;
            continue;
        }
        const int error = SSL_get_error(Ssl, n);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return;
        if (error == SSL_ERROR_ZERO_RETURN) {
            Current = State::Closed;
            return;
        }
        if (EndOfInput(error)) {
            ERR_clear_error();
            Current = State::Cut;
            return;
        }
        Fail(LibraryErrors());
        return;
    }
}

bool TLSEngine::Write(const char* data, qint64 size)
{
    if (Current != State::Established)
        return false;
    while (size > 0) {
        ERR_clear_error();
        const int n = SSL_write(Ssl, data, int(std::min<qint64>(size, 1 << 30)));
        if (n <= 0) {
            Fail(LibraryErrors());
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void TLSEngine::Shutdown()
{
    // Once: after the peer's alert, this is the answer to it.
    if ((Current == State::Established || Current == State::Closed) && !(SSL_get_shutdown(Ssl) & SSL_SENT_SHUTDOWN)) {
        ERR_clear_error();
        SSL_shutdown(Ssl);
        ERR_clear_error();
    }
}

QByteArray TLSEngine::TakeOutgoing()
{
    if (!Outgoing)
        return {};
    const size_t pending = BIO_ctrl_pending(Outgoing);
    if (pending == 0)
        return {};
    QByteArray out(qsizetype(pending), Qt::Uninitialized);
    const int n = BIO_read(Outgoing, out.data(), int(pending));
    out.truncate(std::max(n, 0));
    return out;
}

QSsl::SslProtocol TLSEngine::Protocol() const
{
    if (!Ssl || Current == State::Handshaking || Current == State::Failed)
        return QSsl::UnknownProtocol;
    switch (SSL_version(Ssl)) {
    case TLS1_3_VERSION: return QSsl::TlsV1_3;
    case TLS1_2_VERSION: return QSsl::TlsV1_2;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    case TLS1_1_VERSION: return QSsl::TlsV1_1;
QT_WARNING_POP
    default: return QSsl::UnknownProtocol;
    }
}

} // namespace quobra
