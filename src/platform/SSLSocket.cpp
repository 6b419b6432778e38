#include "platform/SSLSocket.h"

#include "platform/CertificateTrust.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslEllipticCurve>
#include <QSslKey>
#include <QSslError>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quobra {

namespace {

// A copy of a connection's descriptor that no child process inherits: a program started meanwhile
// (the desktop's browser) would otherwise hold the connection open, and a cut would not end it.
int DuplicateDescriptor(int descriptor)
{
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

// A listener that hands over the raw descriptor, so the accepted connection can become a TLS
// client socket (on an FTP data connection the client runs the TLS client side either way).
class DescriptorServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    std::function<void(qintptr)> Incoming;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (Incoming) {
            Incoming(descriptor);
        } else {
            QTcpSocket discard;
            discard.setSocketDescriptor(descriptor);
            discard.abort();
        }
    }
};

// The end of a connection we close ourselves, or whose TLS the peer closed before its end of the
// connection came. Qt closes its descriptor once everything written has gone to the kernel;
// bytes the peer sent that were never read (a TLS 1.3 server's session tickets arrive after the
// handshake, when a short upload may already be out) would make the kernel answer that close
// with a reset, and a server that gets a reset can throw away the end of what it received. So a
// duplicate of the descriptor keeps the connection open: once Qt is done, the sending side is
// shut (the peer sees the end of the data) and whatever still arrives is read and dropped until
// the peer closes, or LingerLimitMs has passed. Peers that keep connections open could hold
// descriptors that long: beyond MaxLingering at a time, a close is a plain one.
class LingeringClose : public QObject
{
public:
    static constexpr int LingerLimitMs = 10000;
    static constexpr int MaxLingering = 64;

    static void Start(QSslSocket* socket)
    {
        const int copy = Active < MaxLingering ? DuplicateDescriptor(int(socket->socketDescriptor())) : -1;
        if (copy < 0) {
            socket->disconnectFromHost();
            return;
        }
        auto* linger = new LingeringClose(copy);
        // Ends when Qt has let go of the connection, whichever way it does.
        QObject::connect(socket, &QAbstractSocket::disconnected, linger, &LingeringClose::Begin);
        QObject::connect(socket, &QObject::destroyed, linger, &LingeringClose::Begin);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            linger->Begin();
    }

private:
    explicit LingeringClose(int descriptor)
        : QObject(QCoreApplication::instance())
        , Descriptor(descriptor)
    {
        ++Active;
        Limit.setSingleShot(true);
        connect(&Limit, &QTimer::timeout, this, &LingeringClose::Finish);
        Limit.start(LingerLimitMs);
    }

    ~LingeringClose() override
    {
        --Active;
        if (Descriptor >= 0)
            ::close(Descriptor);
    }

    void Begin()
    {
        if (Reader || Descriptor < 0)
            return;
        ::shutdown(Descriptor, SHUT_WR);
        Reader = new QSocketNotifier(Descriptor, QSocketNotifier::Read, this);
        connect(Reader, &QSocketNotifier::activated, this, &LingeringClose::Drain);
        Drain();
    }

    void Drain()
    {
        char scrap[16384];
        for (;;) {
            const ssize_t n = ::read(Descriptor, scrap, sizeof scrap);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            Finish(); // the peer closed (or the connection failed)
            return;
        }
    }

    void Finish()
    {
        Limit.stop();
        if (Reader)
            Reader->setEnabled(false);
        if (Descriptor >= 0)
            ::close(Descriptor);
        Descriptor = -1;
        deleteLater();
    }

    static inline int Active = 0;
    int Descriptor = -1;
    QSocketNotifier* Reader = nullptr;
    QTimer Limit;
};

// The named curve of an elliptic-curve key, as OpenSSL names it; empty for any other key.
QString CurveOf(const QSslKey& key)
{
    if (key.isNull() || key.algorithm() != QSsl::Ec)
        return {};
    switch (key.length()) {
    case 256: return QStringLiteral("prime256v1");
    case 384: return QStringLiteral("secp384r1");
    case 521: return QStringLiteral("secp521r1");
    default: return {};
    }
}

// The address the connection on descriptor comes from; null when it cannot be told.
QHostAddress PeerOf(qintptr descriptor)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}

// IPv4 addresses dotted, also when the system gives them as IPv6-mapped ones.
QString AddressText(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

int CodeFor(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return SSLSocket::ErrorConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return SSLSocket::ErrorPeerClosed;
    case QAbstractSocket::HostNotFoundError: return SSLSocket::ErrorHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return SSLSocket::ErrorTimedOut;
    case QAbstractSocket::AddressInUseError: return SSLSocket::ErrorAddressInUse;
    case QAbstractSocket::NetworkError: return SSLSocket::ErrorNetwork;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return SSLSocket::ErrorTLSHandshake;
    default: return SSLSocket::ErrorGeneral;
    }
}

} // namespace

QSsl::SslProtocol SSLSocket::ProtocolFor(qint64 code)
{
    switch (code) {
    case TypeTLS11:
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
        return QSsl::TlsV1_1OrLater;
QT_WARNING_POP
    case TypeTLS12: return QSsl::TlsV1_2;
    default: return QSsl::TlsV1_2OrLater;
    }
}

bool SSLSocket::IsVersionRefusal(const QString& tlsError)
{
    // OpenSSL's reasons: the peer's "protocol version" alert, or a version the peer chose that
    // this side does not allow.
    for (const char* reason : {"protocol version", "unsupported protocol", "version too low", "version too high"}) {
        if (tlsError.contains(QLatin1String(reason), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

SSLSocket::SSLSocket(QObject* parent)
    : QObject(parent)
{
}

SSLSocket::~SSLSocket()
{
    // Nothing may reach the event slots of a half-destroyed object.
    if (Socket) {
        Socket->disconnect(this);
        Socket->abort();
    }
    ReleaseEndWatch();
    if (Server)
        Server->close();
}

void SSLSocket::WatchEnd(qintptr descriptor)
{
    ReleaseEndWatch();
    if (ReportsResets && descriptor >= 0)
        EndWatch = DuplicateDescriptor(int(descriptor));
}

bool SSLSocket::EndWasReset() const
{
    // While our descriptor holds the connection open, a peer's close leaves it waiting for our
    // close (or, over TLS after a close alert, still established); a reset ends it at once. Once
    // our end of the data has gone first, a close in order ends it at once too: then nothing
    // tells the two apart.
    if (SendingShut)
        return false;
    tcp_info info {};
    socklen_t length = sizeof info;
    return EndWatch >= 0 && ::getsockopt(EndWatch, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
        && info.tcpi_state == TCP_CLOSE;
}

void SSLSocket::ReleaseEndWatch()
{
    if (EndWatch >= 0)
        ::close(EndWatch);
    EndWatch = -1;
}

template <typename Body>
void SSLSocket::RaiseEvent(const char* event, Body&& body)
{
    // Errors must not travel through Qt's signal machinery; the five kinds are reported under
    // this event's name, others are reported as unknown. (The name is only put together when
    // needed: data events come thousands of times a second.)
    auto location = [&] { return QStringLiteral("[%1] %2 (event)").arg(ReportName, QLatin1String(event)); };
    try {
        body();
    } catch (const RuntimeException& e) {
        ReportException(location(), e.Kind());
    } catch (const std::exception& e) {
        ReportException(location(), QStringLiteral("Unknown Exception: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void SSLSocket::SetTrustIdentity(const QString& host, quint16 port)
{
    TrustHost = host;
    TrustPort = port;
    TrustIdentitySet = true;
}

void SSLSocket::DropSocket()
{
    if (Socket) {
        QSslSocket* old = Socket;
        Socket = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    ReleaseEndWatch();
    if (Server) {
        QTcpServer* old = Server;
        Server = nullptr;
        old->close();
        old->deleteLater();
    }
    ClosingByUs = false;
    SendingFinished = false;
    SendingShut = false;
    EndHandled = false;
    WasConnected = false;
    HandshakeWanted = false;
    RefusalReason.clear();
    Failure = TLSFailure();
    Own.reset();
    Plain.clear();
    PlainAt = 0;
    OwnEncryptedReported = false;
    SendMarks.clear();
    WireQueued = 0;
    WireSent = 0;
}

void SSLSocket::ConfigureTLS(QSslSocket* socket)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const qint64 code = ConnectionTypeValue != 0 ? ConnectionTypeValue
                      : SSLConnectionTypeValue != 0 ? SSLConnectionTypeValue : qint64(TypeSSL23);
    config.setProtocol(ProtocolFor(code));
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    if (!TicketToResume.isEmpty())
        config.setSessionTicket(TicketToResume);
    if (!CurveToOffer.isEmpty()) {
        // The key share of a TLS 1.3 hello is made for the first group offered; a server that
        // wants another answers with a retry request, which costs a round trip and a second
        // key. The usual groups follow it.
        QList<QSslEllipticCurve> curves {QSslEllipticCurve::fromShortName(CurveToOffer)};
        for (const char* name : {"X25519", "prime256v1", "X448", "secp521r1", "secp384r1"}) {
            const QSslEllipticCurve curve = QSslEllipticCurve::fromShortName(QLatin1String(name));
            if (curve.isValid() && !curves.contains(curve))
                curves << curve;
        }
        config.setEllipticCurves(curves);
    }
    socket->setSslConfiguration(config);
    socket->setPeerVerifyName(TrustHost);
}

void SSLSocket::Attach(QSslSocket* socket)
{
    Socket = socket;
    socket->setReadBufferSize(ReadBufferLimit);
    connect(socket, &QSslSocket::connected, this, [this, socket] { OnSocketConnected(socket); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { OnEncrypted(socket); });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QSslSocket::bytesWritten, this, [this, socket](qint64 n) { OnBytesWritten(socket, n); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket](qint64) { OnBytesWritten(socket, 0); });
    connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError>& errors) { OnSslErrors(socket, errors); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) { OnError(socket, int(e)); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
    if (RemembersSession) {
        connect(socket, &QSslSocket::newSessionTicketReceived, this, [this, socket] {
            if (socket == Socket)
                LatestTicket = socket->sslConfiguration().sessionTicket();
        });
    }
}

void SSLSocket::Connect()
{
    DropSocket();
    LastError = NoError;
    if (!TrustIdentitySet) {
        TrustHost = Address;
        TrustPort = quint16(Port);
    }
    if (Port <= 0 || Port > 65535) {
        RaiseError(ErrorInvalidPort, QStringLiteral("Invalid port %1").arg(Port));
        return;
    }
    auto* socket = new QSslSocket(this);
    Attach(socket);
    TLSAtConnect = SecureWanted;
    if (SecureWanted && !HoldHandshake && !UsesOwnTLS()) {
        ConfigureTLS(socket);
        socket->connectToHostEncrypted(Address, quint16(Port), TrustHost);
    } else {
        socket->connectToHost(Address, quint16(Port));
    }
}

void SSLSocket::StartHandshake()
{
    HandshakeWanted = true;
    if (Socket && SecureWanted && !EndHandled && !ClosingByUs && Socket->state() == QAbstractSocket::ConnectedState
        && !Own && Socket->mode() == QSslSocket::UnencryptedMode)
        BeginTLS(Socket);
}

void SSLSocket::BeginTLS(QSslSocket* socket)
{
    if (UsesOwnTLS()) {
        OwnBegin(socket);
        return;
    }
    ConfigureTLS(socket);
    socket->startClientEncryption();
}

qint64 SSLSocket::Readable(const QSslSocket* socket) const
{
    if (Own)
        return OwnReadable();
    // What a peer sends before the TLS handshake is not protected: it is never data.
    if (TLSAtConnect && (UsesOwnTLS() || socket->mode() == QSslSocket::UnencryptedMode))
        return 0;
    return socket->bytesAvailable();
}

void SSLSocket::Listen()
{
    if (!TryListen())
        RaiseError(ListenError, ListenErrorText);
}

bool SSLSocket::TryListen()
{
    DropSocket();
    LastError = NoError;
    if (!TrustIdentitySet) {
        TrustHost = Address;
        TrustPort = quint16(Port);
    }
    auto* server = new DescriptorServer(this);
    server->Incoming = [this](qintptr descriptor) { OnIncoming(descriptor); };
    const QHostAddress address = Address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(Address);
    if (Port < 0 || Port > 65535 || !server->listen(address, quint16(Port))) {
        ListenError = server->serverError() == QAbstractSocket::AddressInUseError ? int(ErrorAddressInUse)
                                                                                  : int(ErrorGeneral);
        ListenErrorText = server->errorString();
        LastError = ListenError;
        server->deleteLater();
        return false;
    }
    Server = server;
    Port = server->serverPort();
    if (!TrustIdentitySet)
        TrustPort = quint16(Port);
    return true;
}

void SSLSocket::OnIncoming(qintptr descriptor)
{
    if (!Server || Socket) {
        QTcpSocket discard;
        discard.setSocketDescriptor(descriptor);
        discard.abort();
        return;
    }
    if (!ExpectedPeer.isEmpty()) {
        const QHostAddress peer = PeerOf(descriptor);
        if (!peer.isEqual(QHostAddress(ExpectedPeer), QHostAddress::TolerantConversion)) {
            QTcpSocket discard;
            discard.setSocketDescriptor(descriptor);
            discard.abort();
            const QString from = peer.isNull() ? QStringLiteral("?") : AddressText(peer);
            RaiseEvent("IncomingRefused", [&] { if (IncomingRefused) IncomingRefused(from); });
            return;
        }
    }
    // One connection per Listen.
    QTcpServer* server = Server;
    Server = nullptr;
    server->close();
    server->deleteLater();

    auto* socket = new QSslSocket(this);
    Attach(socket);
    if (!socket->setSocketDescriptor(descriptor)) {
        RaiseError(ErrorGeneral, socket->errorString());
        return;
    }
    WasConnected = true;
    WatchEnd(descriptor);
    TLSAtConnect = SecureWanted;
    if (SecureWanted) {
        if (!HoldHandshake || HandshakeWanted)
            BeginTLS(socket);
    } else {
        RaiseEvent("Connected", [this] { if (Connected) Connected(); });
    }
}

void SSLSocket::Write(const QByteArray& data)
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState) {
        LastError = ErrorInvalidState;
        return;
    }
    if (Own) {
        if (!Own->Write(data.constData(), data.size()))
            LastError = ErrorInvalidState;
        OwnSend(Socket, data.size());
        return;
    }
    if (TLSAtConnect && UsesOwnTLS()) {
        LastError = ErrorInvalidState; // not encrypted yet
        return;
    }
    Socket->write(data);
}

void SSLSocket::Flush()
{
    if (Socket && Socket->state() == QAbstractSocket::ConnectedState)
        Socket->flush();
}

QByteArray SSLSocket::ReadAll()
{
    ++Reads;
    if (Own) {
        if (Socket)
            OwnTakeIn(Socket, false, true);
        QByteArray all = PlainAt == 0 ? std::exchange(Plain, QByteArray()) : Plain.mid(PlainAt);
        Plain.truncate(0);
        PlainAt = 0;
        return all;
    }
    // A block the size of what is there: readAll takes one of the socket's whole read chunk,
    // which for the few bytes of a reply grows and shrinks the heap every time.
    const qint64 pending = Socket ? Readable(Socket) : 0;
    return pending > 0 ? Socket->read(pending) : QByteArray();
}

qint64 SSLSocket::Read(char* into, qint64 most)
{
    ++Reads;
    if (Own) {
        if (OwnReadable() == 0 && Socket)
            OwnTakeIn(Socket, false, true);
        const qint64 n = std::min(most, OwnReadable());
        if (n <= 0)
            return 0;
        std::memcpy(into, Plain.constData() + PlainAt, size_t(n));
        PlainAt += n;
        if (PlainAt == Plain.size()) {
            Plain.truncate(0);
            PlainAt = 0;
        }
        return n;
    }
    if (!Socket || Readable(Socket) == 0)
        return 0;
    const qint64 n = Socket->read(into, most);
    return n > 0 ? n : 0;
}

qint64 SSLSocket::BytesAvailable() const
{
    return Socket ? Readable(Socket) : 0;
}

void SSLSocket::Disconnect()
{
    if (Server) {
        QTcpServer* old = Server;
        Server = nullptr;
        old->close();
        old->deleteLater();
    }
    // Our own close needs no watching; a descriptor kept would hold the connection open.
    ReleaseEndWatch();
    if (Socket && Socket->state() != QAbstractSocket::UnconnectedState) {
        if (Own && Socket->state() == QAbstractSocket::ConnectedState) {
            Own->Shutdown();
            OwnSend(Socket, 0);
        }
        ClosingByUs = true;
        if (Socket->state() == QAbstractSocket::ConnectedState && Socket->socketDescriptor() >= 0)
            LingeringClose::Start(Socket);
        else
            Socket->disconnectFromHost();
    }
}

void SSLSocket::FinishSending()
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState || EndHandled || ClosingByUs || SendingFinished)
        return;
    SendingFinished = true;
    if (Own) {
        // Held back for the end of the data to join it: sent alone, the alert can wake the peer,
        // which then answers with its own end while ours is still to go, and a socket that is
        // not yet shut puts off acknowledging it.
        Own->Shutdown();
        OwnSend(Socket, 0, true);
    }
    Socket->flush();
    ShutSendingWhenWritten(Socket);
}

void SSLSocket::ShutSendingWhenWritten(QSslSocket* socket)
{
    if (!SendingFinished || SendingShut || socket->state() != QAbstractSocket::ConnectedState
        || socket->bytesToWrite() > 0 || socket->socketDescriptor() < 0)
        return;
    SendingShut = true;
    ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
}

void SSLSocket::Close()
{
    DropSocket();
}

void SSLSocket::Cut()
{
    if (Socket && Socket->socketDescriptor() >= 0) {
        // No lingering: the kernel drops what it still holds and answers with a reset.
        const linger now {1, 0};
        ::setsockopt(int(Socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    DropSocket();
}

void SSLSocket::Poll()
{
    // A look that finds nothing waiting is no error.
    const bool outer = std::exchange(Polling, true);
    if (Socket && Socket->state() == QAbstractSocket::ConnectedState)
        Socket->waitForReadyRead(0);
    Polling = outer;
    if (Socket && Readable(Socket) > 0)
        OnReadyRead(Socket);
}

bool SSLSocket::IsConnected() const
{
    return Socket && Socket->state() == QAbstractSocket::ConnectedState && !EndHandled && !ClosingByUs;
}

bool SSLSocket::IsConnecting() const
{
    return Socket
        && (Socket->state() == QAbstractSocket::HostLookupState || Socket->state() == QAbstractSocket::ConnectingState);
}

bool SSLSocket::PeerHasClosed() const
{
    if (!Socket || !WasConnected)
        return false;
    if (Socket->state() != QAbstractSocket::ConnectedState || EndHandled)
        return true;
    const qintptr descriptor = Socket->socketDescriptor();
    if (descriptor < 0)
        return false;
    // A look at the kernel's queue that takes nothing from it: its end (or a reset) is there.
    char next = 0;
    const ssize_t n = ::recv(int(descriptor), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool SSLSocket::IsListening() const
{
    return Server && Server->isListening();
}

bool SSLSocket::IsEncrypted() const
{
    if (Own)
        return OwnEncryptedReported;
    return Socket && Socket->isEncrypted();
}

QSslCertificate SSLSocket::PeerCertificate() const
{
    return Socket ? Socket->peerCertificate() : QSslCertificate();
}

void SSLSocket::SetExpectedCertificate(const QSslCertificate& certificate)
{
    if (certificate.isNull()) {
        ExpectedCertificate = QSslCertificate();
        ExpectedDecoded.reset();
        return;
    }
    if (ExpectedDecoded && certificate == ExpectedCertificate)
        return;
    ExpectedCertificate = certificate;
    ExpectedDecoded = TLSEngine::DecodeCertificate(certificate.toDer());
}

TLSEngine::Session SSLSocket::SessionToResume()
{
    if (TicketToResume.isEmpty())
        return {};
    if (!SessionDecoded || TicketToResume != SessionDecodedFrom) {
        SessionDecodedFrom = TicketToResume;
        SessionDecoded = TLSEngine::DecodeSession(TicketToResume);
    }
    return SessionDecoded;
}

void SSLSocket::OwnBegin(QSslSocket* socket)
{
    const qint64 code = ConnectionTypeValue != 0 ? ConnectionTypeValue
                      : SSLConnectionTypeValue != 0 ? SSLConnectionTypeValue : qint64(TypeSSL23);
    Own = std::make_unique<TLSEngine>(code, ExpectedDecoded, SessionToResume(), CurveToOffer, TrustHost);
    Plain.clear();
    PlainAt = 0;
    OwnEncryptedReported = false;
    // The hello; and whatever came before it, which can only fail the handshake.
    OwnTakeIn(socket, false);
    OwnEvents(socket);
}

void SSLSocket::OwnTakeIn(QSslSocket* socket, bool unlimited, bool queue)
{
    if (!Own)
        return;
    // Taken in only as far as the read-ahead allows; the rest waits in the socket, which then
    // slows the peer down.
    const qint64 limit = unlimited ? 0 : ReadBufferLimit;
    if (limit == 0 || Own->Buffered() < limit) {
        const qint64 waiting = socket->bytesAvailable();
        if (waiting > 0) {
            const QByteArray in = socket->read(limit == 0 ? waiting : std::min(waiting, limit));
            Own->Feed(in.constData(), in.size());
        }
    }
    qint64 room = -1;
    if (limit > 0)
        room = std::max<qint64>(0, limit - OwnReadable());
    if (PlainAt > 0 && PlainAt == Plain.size()) {
        Plain.truncate(0);
        PlainAt = 0;
    }
    const TLSEngine::State before = Own->CurrentState();
    Own->Advance(Plain, room);
    OwnSend(socket, 0);
    // A change found by a read, outside of the socket's own events, is acted on once the
    // reader is done.
    if (queue && Own->CurrentState() != before)
        QueueOwnEvents();
}

void SSLSocket::OwnSend(QSslSocket* socket, qint64 plainBytes, bool more)
{
    const QByteArray out = Own ? Own->TakeOutgoing() : QByteArray();
    // Nothing goes after the end of the data.
    if (out.isEmpty() || SendingShut)
        return;
    WireQueued += out.size();
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    qint64 sent = 0;
    if (plainBytes > 0) {
        SendMarks.emplace_back(WireQueued, plainBytes);
    } else if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0) {
        // The TLS layer's own small flights (hello, finished, close alert) go straight to the
        // kernel when nothing waits before them: through the socket's buffer each would switch
        // its write watch on and off, two wake-ups of the event loop, and nobody waits for
        // their progress.
        const ssize_t n = ::send(int(socket->socketDescriptor()), out.constData(), size_t(out.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
        sent = n > 0 ? qint64(n) : 0;
        WireSent += sent;
    }
    if (sent < out.size())
        socket->write(out.constData() + sent, out.size() - sent);
}

void SSLSocket::QueueOwnEvents()
{
    if (OwnEventsQueued)
        return;
    OwnEventsQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        OwnEventsQueued = false;
        if (Socket && Own && !EndHandled && !ClosingByUs) {
            if (OwnEvents(Socket) && Own && Own->CurrentState() == TLSEngine::State::Closed && OwnReadable() == 0)
                PeerClosed(Socket);
            else if (Socket && OwnReadable() > 0)
                OnReadyRead(Socket);
        }
    }, Qt::QueuedConnection);
}

bool SSLSocket::OwnEvents(QSslSocket* socket)
{
    if (!Own || socket != Socket || EndHandled || ClosingByUs)
        return false;
    if (Own->CurrentState() == TLSEngine::State::Failed) {
        OwnFailed(socket);
        return false;
    }
    if (Own->CurrentState() != TLSEngine::State::Handshaking && !OwnEncryptedReported) {
        OwnEncryptedReported = true;
        LastProtocol = Own->Protocol();
        if (TLSAtConnect) {
            const QPointer<QSslSocket> guard(socket);
            RaiseEvent("Connected", [this] { if (Connected) Connected(); });
            if (!guard || socket != Socket || !Own)
                return false;
        }
    }
    return true;
}

void SSLSocket::OwnFailed(QSslSocket* socket)
{
    // The alert that tells the peer why.
    OwnSend(socket, 0);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->flush();
    const bool handshake = !OwnEncryptedReported;
    int code = ErrorTLSHandshake;
    QString message = Own->FailureText();
    Failure = TLSFailure();
    Failure.Host = TrustHost;
    Failure.Port = TrustPort;
    if (Own->CertificateRefused()) {
        code = ErrorCertificateRefused;
        Failure.TrustedFingerprint = TLSEngine::Fingerprint(Own->ExpectedCertificate());
        Failure.OfferedFingerprint = Own->OfferedFingerprint();
        message = QStringLiteral("The server's certificate differs from the one its control connection has for %1:%2 (SHA-256 %3).")
                      .arg(TrustHost).arg(TrustPort).arg(Failure.OfferedFingerprint);
    } else {
        Failure.Error = message;
        if (handshake && IsVersionRefusal(message))
            code = ErrorTLSVersion;
    }
    const QPointer<QSslSocket> guard(socket);
    RaiseError(code, message);
    if (!guard || socket != Socket)
        return;
    Ended(socket);
    if (guard && socket == Socket) {
        socket->disconnect(this);
        socket->abort();
    }
}

QString SSLSocket::LocalAddress() const
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState)
        return {};
    return AddressText(Socket->localAddress());
}

QString SSLSocket::PeerAddress() const
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState)
        return {};
    return AddressText(Socket->peerAddress());
}

qint64 SSLSocket::BytesToWrite() const
{
    return Socket ? Socket->bytesToWrite() + Socket->encryptedBytesToWrite() : 0;
}

bool SSLSocket::IsClosedAndDrained() const
{
    if (!WasConnected)
        return false;
    if (!Socket)
        return true;
    return (EndHandled || Socket->state() == QAbstractSocket::UnconnectedState) && Readable(Socket) == 0;
}

void SSLSocket::SetSecure(bool secure)
{
    SecureWanted = secure;
    if (secure && UsesOwnTLS()) {
        if (Socket && Socket->state() == QAbstractSocket::ConnectedState && !Own)
            BeginTLS(Socket);
        return;
    }
    if (secure && Socket && Socket->state() == QAbstractSocket::ConnectedState && !Socket->isEncrypted()
        && Socket->mode() == QSslSocket::UnencryptedMode) {
        ConfigureTLS(Socket);
        Socket->startClientEncryption();
    }
}

void SSLSocket::RaiseError(int code, const QString& message)
{
    LastError = code;
    RaiseEvent("Error", [&] { if (Error) Error(code, message); });
}

void SSLSocket::OnSocketConnected(QSslSocket* socket)
{
    if (socket != Socket)
        return;
    WasConnected = true;
    WatchEnd(socket->socketDescriptor());
    if (!TLSAtConnect)
        RaiseEvent("Connected", [this] { if (Connected) Connected(); });
    else if (UsesOwnTLS() ? !Own && (!HoldHandshake || HandshakeWanted)
                          : HandshakeWanted && socket->mode() == QSslSocket::UnencryptedMode)
        BeginTLS(socket);
}

void SSLSocket::OnEncrypted(QSslSocket* socket)
{
    if (socket != Socket)
        return;
    LastProtocol = socket->sessionProtocol();
    if (RemembersSession) {
        const QSslConfiguration session = socket->sslConfiguration();
        LatestTicket = session.sessionTicket();
        NegotiatedCurve = CurveOf(session.ephemeralServerKey());
    }
    QString reason;
    if (!CertificateTrust::AcceptVerified(TrustHost, TrustPort, socket->peerCertificate(), &reason, &Failure)) {
        socket->disconnect(this);
        socket->abort();
        Socket = nullptr;
        socket->deleteLater();
        ReleaseEndWatch();
        EndHandled = true;
        RaiseError(ErrorCertificateRefused, reason);
        return;
    }
    if (TLSAtConnect)
        RaiseEvent("Connected", [this] { if (Connected) Connected(); });
}

void SSLSocket::OnReadyRead(QSslSocket* socket)
{
    if (socket != Socket || socket == ReadingSocket)
        return;
    if (Own) {
        OwnTakeIn(socket, false);
        if (!OwnEvents(socket))
            return;
    } else if (TLSAtConnect && (UsesOwnTLS() || socket->mode() == QSslSocket::UnencryptedMode)) {
        return; // not protected: never data (see Readable)
    }
    // Qt does not signal data that arrives while a DataAvailable handler runs a nested event
    // loop (a modal dialog); it is delivered here once the handler has returned.
    QSslSocket* const outer = ReadingSocket;
    ReadingSocket = socket;
    const QPointer<QSslSocket> guard(socket);
    for (;;) {
        const quint64 readsBefore = Reads;
        if (Readable(socket) > 0)
            RaiseEvent("DataAvailable", [this] { if (DataAvailable) DataAvailable(); });
        if (!guard || socket != Socket || Reads == readsBefore)
            break;
        // What arrived during a nested event loop of the handler.
        if (Own && OwnReadable() == 0)
            OwnTakeIn(socket, false);
        if (Readable(socket) == 0)
            break;
    }
    ReadingSocket = outer;
    // A failure found meanwhile; the peer's close alert, once everything before it was read.
    if (guard && socket == Socket && Own) {
        if (Own->CurrentState() == TLSEngine::State::Failed)
            OwnEvents(socket);
        else if (Own->CurrentState() == TLSEngine::State::Closed && OwnReadable() == 0)
            PeerClosed(socket);
    }
}

void SSLSocket::OnBytesWritten(QSslSocket* socket, qint64 bytes)
{
    if (socket != Socket)
        return;
    if (Own || (TLSAtConnect && UsesOwnTLS())) {
        // Bytes on the wire: the plain bytes whose records have all gone count as sent.
        WireSent += bytes;
        qint64 plain = 0;
        while (!SendMarks.empty() && SendMarks.front().first <= WireSent) {
            plain += SendMarks.front().second;
            SendMarks.pop_front();
        }
        bytes = plain;
    }
    const qint64 left = BytesToWrite();
    if (bytes > 0)
        RaiseEvent("SendProgress", [&] { if (SendProgress) SendProgress(bytes, left); });
    if (socket == Socket && left == 0)
        RaiseEvent("SendComplete", [this] { if (SendComplete) SendComplete(false); });
    if (socket == Socket && left == 0)
        ShutSendingWhenWritten(socket);
}

void SSLSocket::OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors)
{
    if (socket != Socket)
        return;
    QString reason;
    // May show a modal question; the handshake waits meanwhile.
    const bool outer = AskingUser;
    AskingUser = true;
    TLSFailure refusal;
    const bool accepted = CertificateTrust::AcceptFailed(TrustHost, TrustPort, socket->peerCertificate(), errors,
                                                         &reason, &refusal);
    AskingUser = outer;
    RaiseEvent("TrustDecided", [this] { if (TrustDecided) TrustDecided(); });
    if (socket != Socket)
        return;
    if (accepted) {
        socket->ignoreSslErrors(errors);
    } else {
        RefusalReason = reason;
        Failure = refusal;
    }
}

void SSLSocket::OnError(QSslSocket* socket, int socketError)
{
    if (socket != Socket)
        return;
    const auto error = QAbstractSocket::SocketError(socketError);
    if (Polling && error == QAbstractSocket::SocketTimeoutError)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        PeerClosed(socket);
        return;
    }
    if (ClosingByUs || EndHandled)
        return;
    int code = CodeFor(error);
    QString message = socket->errorString();
    if (code == ErrorTLSHandshake && !RefusalReason.isEmpty()) {
        code = ErrorCertificateRefused;
        message = RefusalReason;
    } else if (code == ErrorTLSHandshake) {
        Failure = TLSFailure();
        Failure.Host = TrustHost;
        Failure.Port = TrustPort;
        Failure.Error = message;
        if (IsVersionRefusal(message))
            code = ErrorTLSVersion;
    }
    RaiseError(code, message);
    if (socket == Socket && socket->state() != QAbstractSocket::ConnectedState)
        Ended(socket);
}

void SSLSocket::PeerClosed(QSslSocket* socket)
{
    if (EndHandled || ClosingByUs)
        return;
    EndHandled = true;
    const bool reset = EndWasReset();
    ReleaseEndWatch();
    if (Own) {
        // Nothing follows: the engine tells the peer's close alert from a bare end.
        if (Own->CurrentState() == TLSEngine::State::Established)
            Own->FeedEnd();
        OwnTakeIn(socket, true);
    }
    // What arrived with the close is read before the close is reported.
    while (socket == Socket && Readable(socket) > 0) {
        const qint64 before = Readable(socket);
        RaiseEvent("DataAvailable", [this] { if (DataAvailable) DataAvailable(); });
        if (socket == Socket && Readable(socket) >= before)
            break;
    }
    if (socket != Socket)
        return;
    if (reset)
        RaiseError(ErrorPeerReset, qt_error_string(ECONNRESET));
    else if (Own && Own->CurrentState() == TLSEngine::State::Closed)
        RaiseError(ErrorPeerClosed, QStringLiteral("The TLS/SSL connection has been closed"));
    else if (Own && OwnEncryptedReported)
        RaiseError(ErrorTLSCut, QStringLiteral("The connection ended without its TLS close alert"));
    else
        RaiseError(ErrorPeerClosed, socket->errorString());
    if (socket != Socket)
        return;
    // A TLS peer that sent its close alert waits for us to close before it goes on. Our own
    // alert answers it: a server that gets none may count the connection as broken off and
    // forget its session, which the next data connection must resume.
    if (Own && socket->state() == QAbstractSocket::ConnectedState) {
        Own->Shutdown();
        OwnSend(socket, 0);
    }
    // The close alert comes just before the end of the connection: the connection is held, and
    // read, until that end has come too. Closed at once when our own end has gone already (an
    // upload's), it is turned into the kernel's time-wait entry just as the peer's end arrives,
    // and an end that meets it midway is dropped unacknowledged: the peer waits for a
    // retransmission (vsftpd holds its "226" until its end is acknowledged).
    if (socket->state() == QAbstractSocket::ConnectedState && socket->socketDescriptor() >= 0)
        LingeringClose::Start(socket);
    else if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->disconnectFromHost();
    if (socket == Socket)
        RaiseEvent("Closed", [this] { if (Closed) Closed(); });
}

void SSLSocket::Ended(QSslSocket* socket)
{
    if (EndHandled)
        return;
    EndHandled = true;
    ReleaseEndWatch();
    while (socket == Socket && Readable(socket) > 0) {
        const qint64 before = Readable(socket);
        RaiseEvent("DataAvailable", [this] { if (DataAvailable) DataAvailable(); });
        if (socket == Socket && Readable(socket) >= before)
            break;
    }
    if (socket == Socket)
        RaiseEvent("Closed", [this] { if (Closed) Closed(); });
}

void SSLSocket::OnDisconnected(QSslSocket* socket)
{
    if (socket != Socket || ClosingByUs)
        return;
    // A close without an error report (some platforms report none for an orderly close).
    PeerClosed(socket);
}

} // namespace quobra
