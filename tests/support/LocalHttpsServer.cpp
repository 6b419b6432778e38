/*
 * Serves scripted HTTP replies on a loopback port for tests, over TLS after Listen or plain TCP
 * after ListenPlain. Serve and ServeInTurn map a request target to its replies. Accept wraps each
 * socket in a Connection, and Read cuts complete requests out of that connection's buffer into
 * Received and its Waiting queue. AnswerNext answers one request at a time: it writes the head
 * after the reply's delay, then the chunks through SendPiece, and its Busy flag keeps replies on a
 * connection from overlapping. Finish then closes the connection or moves on to the next request,
 * and Drop cuts it once the written bytes are out.
 */
#include "support/LocalHttpsServer.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTimer>

#include <utility>

namespace quobra::test {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Any code not listed still gets the word "Status", so the status line always has its three parts.
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Hands out its connections as sockets that never start TLS.
class PlainServer : public QTcpServer
{
protected:
    // QTcpServer's default would make a QTcpSocket. Making a QSslSocket that never starts
    // encryption lets Accept's qobject_cast and the rest of the server treat plain and TLS
    // connections alike. A socket that cannot take the descriptor is deleted and not queued.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

} // namespace

// Socket is a QPointer, so it reads null once the socket is deleted. Buffer holds bytes not yet
// parsed, Waiting holds parsed requests not yet answered, and Busy is true while a reply is being
// written.
struct LocalHttpsServer::Connection
{
    QPointer<QSslSocket> Socket;
    QByteArray Buffer;
    QList<Request> Waiting;
    bool Busy = false;
};

// ---- Reply and Request

QByteArray LocalHttpsServer::Reply::Body() const
{
    // Joins the chunks, for example for Content-Length: chunks of 3 and 2 bytes give a length of
    // 5.
    QByteArray body;
    for (const QByteArray& chunk : Chunks)
        body += chunk;
    return body;
}

LocalHttpsServer::Reply LocalHttpsServer::Reply::Text(const QByteArray& body, int status)
{
    Reply reply;
    reply.Status = status;
    reply.Headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    reply.Chunks = {body};
    return reply;
}

LocalHttpsServer::Reply LocalHttpsServer::Reply::Redirect(int status, const QByteArray& location,
                                                          const QByteArray& body)
{
    Reply reply;
    reply.Status = status;
    // The Location header is added only when given, and an empty body leaves no chunks, so Body()
    // is empty.
    if (!location.isEmpty())
        reply.Headers.append(qMakePair(QByteArray("Location"), location));
    reply.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    if (!body.isEmpty())
        reply.Chunks = {body};
    return reply;
}

// Splits data into pieces of chunkSize, the last one shorter: 10 bytes at 4 give 4, 4 and 2.
// chunkSize must be above zero for the loop to advance; the status stays at Reply's default.
LocalHttpsServer::Reply LocalHttpsServer::Reply::Chunked(const QByteArray& data, qsizetype chunkSize, int delayMs)
{
    Reply reply;
    reply.Headers = {{"Content-Type", "application/octet-stream"}};
    for (qsizetype at = 0; at < data.size(); at += chunkSize)
        reply.Chunks.append(data.mid(at, chunkSize));
    reply.ChunkDelayMs = delayMs;
    return reply;
}

QByteArray LocalHttpsServer::Request::RequestLine() const
{
    // Read only builds a request once the head is complete, so Raw always holds the CR LF that
    // ends the request line.
    return Raw.left(Raw.indexOf("\r\n"));
}

// Returns the first header matching the name in any letter case, or an empty array when there is
// none, which cannot be told apart from an empty value.
QByteArray LocalHttpsServer::Request::Header(const QByteArray& name) const
{
    for (const auto& header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

QByteArray LocalHttpsServer::Request::Path() const
{
    // The target up to the query, e.g. "/a?x=1" gives "/a".
    const qsizetype query = Target.indexOf('?');
    return query < 0 ? Target : Target.left(query);
}

// ---- The server

LocalHttpsServer::LocalHttpsServer(QObject* parent)
    : QObject(parent)
{
}

// Accept removed each socket's parent, so the server deletes the sockets here. Aborting first
// drops them without a graceful close, and deleting a QPointer that is already null does nothing.
LocalHttpsServer::~LocalHttpsServer()
{
    for (Connection* connection : std::as_const(Open)) {
        if (connection->Socket)
            connection->Socket->abort();
        delete connection->Socket;
        delete connection;
    }
}

bool LocalHttpsServer::Listen()
{
    // The certificate and key are read from the tls_certs fixture's files, and an unreadable file
    // gives an empty list or a null key.
    const QList<QSslCertificate> certificate =
        QSslCertificate::fromData(ReadAll(ServerValue(QStringLiteral("tls_certs"), QStringLiteral("SERVER_CERT"))));
    const QSslKey key(ReadAll(ServerValue(QStringLiteral("tls_certs"), QStringLiteral("SERVER_KEY"))), QSsl::Rsa);
    if (certificate.isEmpty() || key.isNull()) {
        qWarning("LocalHttpsServer: the tls_certs fixture's certificate or key is missing");
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.first());
    configuration.setPrivateKey(key);
    // VerifyNone keeps the server from asking clients for certificates, and only HTTP/1.1 is
    // offered, so clients do not switch to HTTP/2.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // Failures counts only failed handshakes; other socket errors are ignored.
    connect(server.get(), &QSslServer::errorOccurred, this, [this](QSslSocket*, QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::SslHandshakeFailedError)
            ++Failures;
    });
    Server = std::move(server);
    return StartListening();
}

bool LocalHttpsServer::ListenPlain()
{
    Plain = true;
    Server = std::make_unique<PlainServer>();
    return StartListening();
}

bool LocalHttpsServer::StartListening()
{
    // Connected before listen so that no early connection is missed. Port 0 lets the system pick a
    // free port, which Port reads back.
    connect(Server.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpsServer::Accept);
    if (!Server->listen(QHostAddress::LocalHost, 0)) {
        qWarning("LocalHttpsServer: cannot listen: %s", qPrintable(Server->errorString()));
        return false;
    }
    return true;
}

quint16 LocalHttpsServer::Port() const
{
    // 0 until Listen or ListenPlain has made a server.
    return Server ? Server->serverPort() : 0;
}

QString LocalHttpsServer::BaseUrl() const
{
    // The host is the numeric loopback address and there is no trailing slash; Plain picks the
    // scheme.
    return (Plain ? QStringLiteral("http://127.0.0.1:") : QStringLiteral("https://127.0.0.1:")) + QString::number(Port());
}

void LocalHttpsServer::Serve(const QByteArray& target, const Reply& reply)
{
    // Replaces any script for the target. A single reply is repeated for every request, because
    // ReplyFor takes replies off only while more than one remain.
    Script.insert(target, {reply});
}

void LocalHttpsServer::ServeInTurn(const QByteArray& target, const QList<Reply>& replies)
{
    Script.insert(target, replies);
}

// Requests are matched on the path without its query, in arrival order.
QList<LocalHttpsServer::Request> LocalHttpsServer::RequestsFor(const QByteArray& path) const
{
    QList<Request> found;
    for (const Request& request : Received) {
        if (request.Path() == path)
            found.append(request);
    }
    return found;
}

bool LocalHttpsServer::WaitForRequests(int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // qWait runs the event loop between checks, which is what lets Read add the requests being
    // waited for.
    while (Received.size() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Changes the process-wide default configuration, so TLS clients made afterwards accept the
// server's certificate. The authority is added only if it is not already present.
bool LocalHttpsServer::TrustTestAuthority()
{
    const QList<QSslCertificate> authority =
        QSslCertificate::fromData(ReadAll(ServerValue(QStringLiteral("tls_certs"), QStringLiteral("CA_CERT"))));
    if (authority.isEmpty())
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!configuration.caCertificates().contains(authority.first()))
        configuration.addCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

LocalHttpsServer::Reply LocalHttpsServer::ReplyFor(const QByteArray& target)
{
    // The exact target is tried first, then the target without its query. With ServeInTurn(target,
    // {A, B}), the first request gets A and removes it; the second and every later one get B.
    auto found = Script.find(target);
    if (found == Script.end()) {
        const qsizetype query = target.indexOf('?');
        found = Script.find(query < 0 ? target : target.left(query));
    }
    if (found == Script.end() || found->isEmpty())
        return Reply::Text("not found", 404);
    return found->size() > 1 ? found->takeFirst() : found->first();
}

void LocalHttpsServer::Accept()
{
    while (Server->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(Server->nextPendingConnection());
        if (!socket)
            continue;
        // Without a parent, the socket's lifetime is tied to its Connection and to the destructor.
        socket->setParent(nullptr);
        auto* connection = new Connection;
        connection->Socket = socket;
        Open.append(connection);
        connect(socket, &QIODevice::readyRead, this, [this, connection] { Read(connection); });
        // Reads at once, since bytes may have arrived before readyRead was connected.
        Read(connection);
    }
}

void LocalHttpsServer::Read(Connection* connection)
{
    if (!connection->Socket)
        return;
    connection->Buffer += connection->Socket->readAll();
    // Parses as many complete requests as the buffer holds, so requests sent back to back are
    // queued in order. Lines are split at LF and trimmed, which removes the CR.
    for (;;) {
        const qsizetype headEnd = connection->Buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        Request request;
        const QList<QByteArray> lines = connection->Buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.Method = first.value(0);
        request.Target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.Headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
            if (request.Headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = request.Headers.last().second.toLongLong();
        }
        // The body length is taken from Content-Length alone. For a head ending at 40 with a
        // length of 10, total is 40 + 4 + 10 = 54 bytes. If fewer have arrived, parsing waits for
        // more.
        const qsizetype total = headEnd + 4 + length;
        if (connection->Buffer.size() < total)
            break;
        request.Raw = connection->Buffer.left(total);
        request.Body = request.Raw.mid(headEnd + 4);
        connection->Buffer.remove(0, total);
        Received.append(request);
        connection->Waiting.append(request);
        if (RequestArrived)
            RequestArrived(request);
    }
    // Called after the loop, so a connection answers its first waiting request as soon as it is
    // free.
    AnswerNext(connection);
}

void LocalHttpsServer::AnswerNext(Connection* connection)
{
    // One reply at a time per connection: Busy stays true until Finish. A connection whose socket
    // is gone answers nothing.
    if (connection->Busy || connection->Waiting.isEmpty() || !connection->Socket)
        return;
    const Request request = connection->Waiting.takeFirst();
    const Reply reply = ReplyFor(request.Target);
    connection->Busy = true;
    // The reply is copied into the lambda, so a later Serve cannot change a reply already under
    // way. Returning when the socket is gone leaves Busy set, and the connection answers nothing
    // more.
    QTimer::singleShot(reply.DelayMs, this, [this, connection, reply] {
        QSslSocket* socket = connection->Socket;
        if (!socket)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + ReasonPhrase(reply.Status) + "\r\n";
        for (const auto& header : reply.Headers)
            head += header.first + ": " + header.second + "\r\n";
        // Without SendLength, the end of the body is marked by closing, hence Connection: close.
        // LengthOverride lets a reply announce a length different from its real body.
        if (reply.SendLength)
            head += "Content-Length: "
                + QByteArray::number(reply.LengthOverride >= 0 ? reply.LengthOverride : reply.Body().size()) + "\r\n";
        else
            head += "Connection: close\r\n";
        head += "\r\n";
        socket->write(head);
        SendPiece(connection, reply, 0);
    });
}

void LocalHttpsServer::SendPiece(Connection* connection, const Reply& reply, int piece)
{
    QSslSocket* socket = connection->Socket;
    if (!socket)
        return;
    // The drop is checked before the end of the chunks, so DropAfterChunks equal to the chunk
    // count cuts the connection after every chunk is written instead of finishing. A value of 0
    // cuts it right after the head.
    if (piece == reply.DropAfterChunks) {
        Drop(connection);
        return;
    }
    if (piece >= reply.Chunks.size()) {
        Finish(connection, reply.SendLength);
        return;
    }
    socket->write(reply.Chunks[piece]);
    socket->flush();
    const bool more = piece + 1 < reply.Chunks.size();
    // With PiecesOnRequest, the next piece waits in NextPiece until SendNextPiece is called. Only
    // one such piece is held at a time.
    if (more && reply.PiecesOnRequest) {
        NextPiece = [this, connection, reply, piece] { SendPiece(connection, reply, piece + 1); };
        return;
    }
    // The last piece is followed at once by Finish on the next timer tick; the pause applies only
    // between chunks.
    const int pause = more ? reply.ChunkDelayMs : 0;
    QTimer::singleShot(pause, this, [this, connection, reply, piece] { SendPiece(connection, reply, piece + 1); });
}

void LocalHttpsServer::SendNextPiece()
{
    // exchange empties NextPiece before it is used, so a second call without a new piece does
    // nothing. The piece is sent from the event loop, not inside the caller.
    if (std::function<void()> next = std::exchange(NextPiece, nullptr))
        QTimer::singleShot(0, this, next);
}

void LocalHttpsServer::Finish(Connection* connection, bool keepOpen)
{
    // keepOpen follows SendLength. Without a length, a graceful close tells the client where the
    // body ends. With one, the next waiting request is answered.
    connection->Busy = false;
    if (!keepOpen) {
        connection->Socket->disconnectFromHost();
        return;
    }
    AnswerNext(connection);
}

void LocalHttpsServer::Drop(Connection* connection)
{
    QSslSocket* socket = connection->Socket;
    if (!socket)
        return;
    // What was written goes out first; then the connection is cut without a TLS close.
    if (socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0) {
        socket->flush();
        QTimer::singleShot(5, this, [this, connection] { Drop(connection); });
        return;
    }
    QTimer::singleShot(50, socket, [socket] { socket->abort(); });
}

} // namespace quobra::test
