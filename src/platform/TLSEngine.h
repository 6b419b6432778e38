#pragma once

#include <QByteArray>
#include <QSsl>
#include <QString>

#include <memory>

struct bio_st;
struct ssl_st;
struct ssl_session_st;
struct x509_st;
struct x509_store_ctx_st;

namespace quobra {

// The client side of one TLS connection on OpenSSL, over bytes the caller carries: what arrives
// from the network goes in with Feed, what is to be sent comes out of TakeOutgoing. It serves
// connections that continue another connection's TLS (FTP data connections): every one of them
// shares one TLS context per version rule and resumes one decoded session, and the only
// certificate it accepts is the one given, the certificate its control connection was accepted
// with. Nothing is copied per connection: the handshake of a resumed session carries no
// certificate at all.
class TLSEngine
{
public:
    // A session or certificate decoded once and shared by the connections that use it.
    using Session = std::shared_ptr<ssl_session_st>;
    using Certificate = std::shared_ptr<x509_st>;
    // Null when the bytes do not decode.
    static Session DecodeSession(const QByteArray& der);
    static Certificate DecodeCertificate(const QByteArray& der);
    // SHA-256 of a certificate, lower-case hex.
    static QString Fingerprint(x509_st* certificate);

    // Closed: the peer ended the connection with its close alert. Cut: the network connection
    // ended without one, so what came may lack its end (a truncation cannot be told from an
    // attack).
    enum class State { Handshaking, Established, Closed, Cut, Failed };

    // versionCode: SSLSocket's connection-type code. curve: the group to offer first (empty: the
    // usual order). serverName: sent as the server name where it is a host name.
    TLSEngine(qint64 versionCode, Certificate expected, Session resume, const QString& curve,
              const QString& serverName);
    ~TLSEngine();
    TLSEngine(const TLSEngine&) = delete;
    TLSEngine& operator=(const TLSEngine&) = delete;

    State CurrentState() const { return Current; }
    // Why the connection failed (the TLS library's words); and whether it was the certificate.
    QString FailureText() const { return Failure; }
    bool CertificateRefused() const { return WrongCertificate; }
    // SHA-256 of the certificate the server offered, when it was refused.
    QString OfferedFingerprint() const { return Offered; }
    x509_st* ExpectedCertificate() const { return Expected.get(); }

    // Received bytes; then Advance runs the handshake and decrypts what it can into Plain.
    void Feed(const char* data, qint64 size);
    // The network connection has ended: nothing follows what was fed. Advance then ends an
    // established connection as Closed or Cut.
    void FeedEnd();
    // Moves the connection on: the handshake, then up to room decrypted bytes appended to plain
    // (room < 0: no limit). The state tells how it went.
    void Advance(QByteArray& plain, qint64 room);
    // Encrypted bytes not yet decrypted.
    qint64 Buffered() const;
    // Encrypts data for sending; false when the connection cannot send.
    bool Write(const char* data, qint64 size);
    // Our close alert (also the answer to the peer's); once.
    void Shutdown();
    // What is to be sent, taken.
    QByteArray TakeOutgoing();

    QSsl::SslProtocol Protocol() const;

private:
    static int VerifyCertificate(x509_store_ctx_st* context, void* arg);
    void Fail(const QString& text);
    // SSL_read's error means that the input ended (FeedEnd) before the peer's close alert.
    bool EndOfInput(int error) const;

    ssl_st* Ssl = nullptr;
    bio_st* Incoming = nullptr; // owned by Ssl
    bio_st* Outgoing = nullptr; // owned by Ssl
    Certificate Expected;
    Session Resume;
    State Current = State::Handshaking;
    QString Failure;
    QString Offered;
    bool WrongCertificate = false;
    bool InputEnded = false;
};

} // namespace quobra
