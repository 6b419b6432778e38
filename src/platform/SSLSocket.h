#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSsl>
#include <QSslCertificate>
#include <QString>

#include "platform/TLSEngine.h"

#include <deque>
#include <functional>
#include <memory>

class QSslError;
class QSslSocket;
class QTcpServer;

namespace quobra {

// Why the latest TLS connection of a socket failed, in what a user can be told: where it went,
// the certificates involved and the TLS library's own words.
struct TLSFailure
{
    QString Host;
    quint16 Port = 0;
    // SHA-256, lower-case hex: the certificate trusted for the host and port (set only when the
    // server offered another one) and the certificate the server offered.
    QString TrustedFingerprint;
    QString OfferedFingerprint;
    // What the offered certificate says of itself ("name (organization)") and when it is valid.
    QString OfferedSubject;
    QString OfferedIssuer;
    QDateTime OfferedFrom;
    QDateTime OfferedUntil;
    // The TLS error, or the certificate's verification errors, one per line.
    QString Error;
};

// A TCP connection that can run TLS: it connects to Address:Port, or listens on Port and takes
// the first connection made to it (from the expected peer, when one is set), and reports through
// its event slots. Setting Secure on an open connection starts TLS on it; a Secure connection
// may hold its TLS handshake until asked (StartHandshake). TLS peers are checked as
// CertificateTrust decides.
// Events are delivered on the main thread from socket signals; an object must not be deleted
// inside one of its own events (use deleteLater).
class SSLSocket : public QObject
{
    Q_OBJECT

public:
    // Error numbers of Error and LastErrorCode.
    enum ErrorCode : int {
        NoError = 0,
        ErrorGeneral = 100,
        ErrorConnectionRefused = 101,
        ErrorPeerClosed = 102, // the peer closed the connection
        ErrorHostNotFound = 103,
        ErrorTimedOut = 104,
        ErrorAddressInUse = 105,
        ErrorInvalidState = 106,
        ErrorInvalidPort = 107,
        ErrorNetwork = 108,
        ErrorPeerReset = 109, // the peer reset the connection (only where SetReportsResets is on)
        ErrorTLSHandshake = 110,
        ErrorCertificateRefused = 111, // not trusted, or not the certificate pinned for the host
        ErrorTLSVersion = 112,         // no TLS version both sides allow
        // The peer ended an encrypted connection without its TLS close alert: what it sent may
        // lack its end (only on our own TLS engine, see SetExpectedCertificate).
        ErrorTLSCut = 113,
    };

    // Connection-type codes: 1 SSL 2/3 and later, 4 TLS 1.1, 5 TLS 1.2, 6 TLS 1.3.
    enum ConnectionTypeCode : qint64 { TypeSSL23 = 1, TypeTLS11 = 4, TypeTLS12 = 5, TypeTLS13 = 6 };
    // The TLS versions a code allows: 1 and 6 the newest both sides have (TLS 1.2 at least),
    // 4 TLS 1.1 or later, 5 TLS 1.2 only. Anything else is treated as 1.
    static QSsl::SslProtocol ProtocolFor(qint64 code);

    explicit SSLSocket(QObject* parent = nullptr);
    ~SSLSocket() override;

    QString Address;
    qint64 Port = 0;

    // Connects to Address:Port (with TLS at once when Secure, unless the handshake is held),
    // dropping any earlier connection.
    void Connect();
    // Listens on Port (on Address when set) for one incoming connection; Error reports a failure.
    // Port 0 lets the system choose; Port is then the one chosen.
    void Listen();
    // The same without the error event: false when the port cannot be listened on.
    bool TryListen();
    void Write(const QByteArray& data);
    // Hands what was written to the network now rather than when the event loop next runs.
    void Flush();
    QByteArray ReadAll();
    // Up to most received bytes into the caller's buffer; how many (0: none waiting).
    qint64 Read(char* into, qint64 most);
    qint64 BytesAvailable() const;
    // Orderly close: what was written is sent first, then the end of the data; what the peer
    // still sends is read and dropped until it closes, so the close never becomes a reset.
    // No events follow.
    void Disconnect();
    // Ends what this side sends (over TLS with our close alert, after what was written) and
    // stays open for reading: what the peer still sends, its end, and a failure (its TLS alert,
    // a reset) are reported as ever.
    void FinishSending();
    // Since FinishSending, everything written and the end of the data have gone.
    bool SendingEnded() const { return SendingShut; }
    // Immediate close. No events follow.
    void Close();
    // Immediate close that the peer sees as a reset, never as the end of the data: what was
    // written and not yet delivered is dropped. No events follow.
    void Cut();
    // Delivers the events of data that has arrived but not been reported yet.
    void Poll();

    bool IsConnected() const;
    // A connection is being made: the host looked up or the connection asked for.
    bool IsConnecting() const;
    bool IsListening() const;
    // The peer has ended the connection, though that may not have been reported yet: nothing of
    // it is read. False while the peer's data is still waiting before its end.
    bool PeerHasClosed() const;
    // The local IPv4 address of the connection, dotted; empty when not connected.
    QString LocalAddress() const;
    // The peer's address, IPv4 dotted where it is one; empty when not connected.
    QString PeerAddress() const;
    // Listen takes a connection from this address only (empty: from any); any other is closed
    // and reported through IncomingRefused, and the listening goes on.
    void SetExpectedPeer(const QString& address) { ExpectedPeer = address; }
    qint64 BytesToWrite() const;
    // The most received bytes held before they are read (0: no limit); a peer that sends
    // faster than they are read is slowed down instead.
    void SetReadBufferSize(qint64 bytes) { ReadBufferLimit = bytes; }
    // A peer that resets the connection is reported with ErrorPeerReset instead of
    // ErrorPeerClosed (Qt reports both alike). Costs a descriptor per open connection.
    void SetReportsResets(bool on) { ReportsResets = on; }
    // The connection was made and has ended, and every byte it delivered has been read.
    bool IsClosedAndDrained() const;

    bool Secure() const { return SecureWanted; }
    void SetSecure(bool secure);
    // Held: a Secure connection is made (or taken) in plain TCP and its TLS handshake waits for
    // StartHandshake. Nothing the peer sends before the handshake is ever read; Connected still
    // comes once the connection is encrypted.
    void SetHoldHandshake(bool hold) { HoldHandshake = hold; }
    // Starts the held handshake of the current connection: now, or as soon as it is made.
    void StartHandshake();
    // Two settings of the TLS versions: ConnectionType, when set (not 0), decides; otherwise
    // SSLConnectionType; with neither, code 1.
    qint64 ConnectionType() const { return ConnectionTypeValue; }
    void SetConnectionType(qint64 code) { ConnectionTypeValue = code; }
    qint64 SSLConnectionType() const { return SSLConnectionTypeValue; }
    void SetSSLConnectionType(qint64 code) { SSLConnectionTypeValue = code; }
    int LastErrorCode() const { return LastError; }
    // What is known of the latest TLS failure (handshake, version or certificate); empty
    // fields otherwise. Kept until the next connection starts.
    const TLSFailure& LastTLSFailure() const { return Failure; }
    // The TLS library's error says that the two sides share no TLS version.
    static bool IsVersionRefusal(const QString& tlsError);
    // The user is being asked whether to trust the peer's certificate; the handshake waits.
    bool IsAskingUser() const { return AskingUser; }

    // The host name verified and the host and port a certificate is pinned for; by default
    // Address and Port at the moment of connecting.
    void SetTrustIdentity(const QString& host, quint16 port);
    // TLS session to resume on the next connection; the latest one this connection received.
    void SetSessionTicket(const QByteArray& ticket) { TicketToResume = ticket; }
    QByteArray SessionTicket() const { return LatestTicket; }
    // Whether SessionTicket and KeyExchangeCurve are kept up to date (by default they are). A
    // connection that only ever resumes another's session does without: each look at them
    // costs a full copy of the connection's TLS settings.
    void SetRemembersSession(bool remember) { RemembersSession = remember; }
    // The certificate the peer of the current encrypted connection presented (null: none).
    QSslCertificate PeerCertificate() const;
    // The connection continues another one's TLS (an FTP data connection its control
    // connection's): its only acceptable certificate is that connection's, and its TLS runs on
    // our own engine, with one context shared by all such connections and the session to resume
    // decoded once, not once per connection. Such a connection keeps no SessionTicket or
    // KeyExchangeCurve of its own. Null: the usual checks, on Qt's TLS.
    void SetExpectedCertificate(const QSslCertificate& certificate);
    // The elliptic curve of the latest encrypted connection's key exchange when the server
    // chose one of the NIST curves ("prime256v1"); empty otherwise.
    QString KeyExchangeCurve() const { return NegotiatedCurve; }
    // The curve to offer first on the next connection (empty: the usual order).
    void SetCurveToOffer(const QString& shortName) { CurveToOffer = shortName; }
    // The TLS version of the latest encrypted connection.
    QSsl::SslProtocol SessionProtocol() const { return LastProtocol; }
    bool IsEncrypted() const;

    // Events.
    std::function<void()> Connected;
    std::function<void()> DataAvailable;
    std::function<void(bool aborted)> SendComplete;
    // Bytes just sent and bytes still waiting; the answer is ignored.
    std::function<bool(qint64 sent, qint64 left)> SendProgress;
    std::function<void(int code, const QString& message)> Error;
    // A connection to the listening port from another address than the expected peer was closed.
    std::function<void(const QString& address)> IncomingRefused;
    // The peer ended the connection (or it failed) and everything it sent has been read.
    std::function<void()> Closed;
    // A certificate that failed verification was accepted or refused; the user may have been
    // asked meanwhile, for as long as they took.
    std::function<void()> TrustDecided;

protected:
    // Class name used where an error escaping an event is reported ("[name] Event (event)").
    QString ReportName = QStringLiteral("SSLSocket");

private:
    void DropSocket();
    void Attach(QSslSocket* socket);
    void ConfigureTLS(QSslSocket* socket);
    void OnSocketConnected(QSslSocket* socket);
    void OnEncrypted(QSslSocket* socket);
    void OnReadyRead(QSslSocket* socket);
    void OnBytesWritten(QSslSocket* socket, qint64 bytes);
    void OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors);
    void OnError(QSslSocket* socket, int socketError);
    void OnDisconnected(QSslSocket* socket);
    void OnIncoming(qintptr descriptor);
    void BeginTLS(QSslSocket* socket);
    // Bytes of the socket that may be read: none while a TLS connection is still plain.
    qint64 Readable(const QSslSocket* socket) const;
    void PeerClosed(QSslSocket* socket);
    // After FinishSending, once everything written has gone: the end of the data.
    void ShutSendingWhenWritten(QSslSocket* socket);
    void Ended(QSslSocket* socket);
    // The connection's end is watched on a descriptor of our own: Qt closes its own at once on a
    // peer's close or reset, and the kernel's state of the connection then tells which it was.
    void WatchEnd(qintptr descriptor);
    bool EndWasReset() const;
    void ReleaseEndWatch();
    void RaiseError(int code, const QString& message);
    // Our own TLS engine (see SetExpectedCertificate).
    bool UsesOwnTLS() const { return ExpectedDecoded != nullptr; }
    TLSEngine::Session SessionToResume();
    void OwnBegin(QSslSocket* socket);
    // Takes in what the socket holds and decrypts as much as the read-ahead allows (all of it
    // when unlimited), sending what the engine has to send; no events (with queue, a change of
    // the engine's state has them come once the caller is done).
    void OwnTakeIn(QSslSocket* socket, bool unlimited, bool queue = false);
    // more: what the engine sends now waits in the kernel for what follows at once (the end of
    // the data), to leave with it.
    void OwnSend(QSslSocket* socket, qint64 plainBytes, bool more = false);
    // Acts on what the engine's state has become: the connection encrypted, failed or closed by
    // the peer's close alert. False when it has ended.
    bool OwnEvents(QSslSocket* socket);
    void OwnFailed(QSslSocket* socket);
    // Runs OwnEvents once the current event has returned (a state change found by a read).
    void QueueOwnEvents();
    qint64 OwnReadable() const { return Plain.size() - PlainAt; }
    template <typename Body>
    void RaiseEvent(const char* event, Body&& body);

    QPointer<QSslSocket> Socket;
    QPointer<QTcpServer> Server;
    bool SecureWanted = false;
    bool TLSAtConnect = false;  // the current connection is to be encrypted from its start
    bool HoldHandshake = false;
    bool HandshakeWanted = false; // StartHandshake was called for the current connection
    bool ClosingByUs = false;
    bool SendingFinished = false; // FinishSending was called
    bool SendingShut = false;     // and the end of the data has gone
    bool EndHandled = false;
    bool WasConnected = false;
    bool AskingUser = false;
    bool RemembersSession = true;
    bool ReportsResets = false;
    int EndWatch = -1;
    bool Polling = false;
    qint64 ConnectionTypeValue = 0;
    qint64 SSLConnectionTypeValue = 0;
    int LastError = NoError;
    qint64 ReadBufferLimit = 0;
    QSslSocket* ReadingSocket = nullptr; // its DataAvailable handler is running
    quint64 Reads = 0; // ReadAll calls, to see whether a DataAvailable handler read anything
    int ListenError = NoError;
    QString ListenErrorText;
    QString ExpectedPeer;
    QString TrustHost;
    quint16 TrustPort = 0;
    bool TrustIdentitySet = false;
    QString RefusalReason;
    TLSFailure Failure;
    QByteArray TicketToResume;
    QString CurveToOffer;
    QString NegotiatedCurve;
    QByteArray LatestTicket;
    QSsl::SslProtocol LastProtocol = QSsl::UnknownProtocol;
    // Our own TLS: the engine of the current connection; the certificate accepted and the
    // session resumed, each decoded once; decrypted bytes not yet read (from PlainAt); the end
    // of each write on the wire and its plain bytes, for SendProgress.
    std::unique_ptr<TLSEngine> Own;
    QSslCertificate ExpectedCertificate;
    TLSEngine::Certificate ExpectedDecoded;
    QByteArray SessionDecodedFrom;
    TLSEngine::Session SessionDecoded;
    QByteArray Plain;
    qsizetype PlainAt = 0;
    bool OwnEventsQueued = false;
    bool OwnEncryptedReported = false;
    std::deque<std::pair<qint64, qint64>> SendMarks;
    qint64 WireQueued = 0;
    qint64 WireSent = 0;
};

} // namespace quobra
