#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QSslSocket;
class QTcpServer;

namespace quobra::test {

// A stand-in for the maker's web server: HTTPS (HTTP/1.1, keep-alive) on 127.0.0.1 with the
// certificate of the "tls_certs" fixture. It answers each request from a script kept by target
// and records every request byte for byte. Anything not scripted gets a 404.
class LocalHttpsServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int Status = 200;
        // Sent after the status line in this order; "Content-Length" comes after them.
        QList<QPair<QByteArray, QByteArray>> Headers;
        // The body, written in these pieces one after another.
        QList<QByteArray> Chunks;
        // A pause before the reply's head, and one between pieces.
        int DelayMs = 0;
        int ChunkDelayMs = 0;
        // "Content-Length" announces the body's size (or LengthOverride when that is 0 or more);
        // without it the connection closes after the body.
        bool SendLength = true;
        qint64 LengthOverride = -1;
        // The connection is cut, without a TLS close, once this many pieces are out; -1 never.
        int DropAfterChunks = -1;
        // Each piece after the first waits for SendNextPiece() instead of the pause, so that a
        // test can let the next one go once the client has shown the last: how the client's
        // reads are cut then no longer depends on the machine's speed.
        bool PiecesOnRequest = false;

        QByteArray Body() const;
        // A plain-text body in one piece.
        static Reply Text(const QByteArray& body, int status = 200);
        // A redirect; no "Location" header when location is empty.
        static Reply Redirect(int status, const QByteArray& location, const QByteArray& body = QByteArray());
        // data in pieces of chunkSize, pausing delayMs between them.
        static Reply Chunked(const QByteArray& data, qsizetype chunkSize, int delayMs);
    };

    struct Request
    {
        // Request line, headers and body exactly as they arrived.
        QByteArray Raw;
        QByteArray Method;
        // The path and query as sent.
        QByteArray Target;
        QList<QPair<QByteArray, QByteArray>> Headers;
        QByteArray Body;

        // The first line without its CR LF.
        QByteArray RequestLine() const;
        // The first header of that name (letter case ignored); empty when none.
        QByteArray Header(const QByteArray& name) const;
        // The target up to "?".
        QByteArray Path() const;
    };

    explicit LocalHttpsServer(QObject* parent = nullptr);
    ~LocalHttpsServer() override;

    // Listens on a free port of 127.0.0.1; false (with a warning) when the fixture's
    // certificate cannot be read or nothing can listen.
    bool Listen();
    // The same server without TLS: plain HTTP, the kind of page nothing should load.
    bool ListenPlain();
    quint16 Port() const;
    // "https://127.0.0.1:<port>" ("http://" when plain)
    QString BaseUrl() const;

    // The reply to requests for target: an exact match of path and query first, else of the
    // path alone. Replies given in turn are used once each, the last for every later request.
    void Serve(const QByteArray& target, const Reply& reply);
    void ServeInTurn(const QByteArray& target, const QList<Reply>& replies);

    // Every request so far, in order of arrival.
    const QList<Request>& Requests() const { return Received; }
    // Those whose path is path.
    QList<Request> RequestsFor(const QByteArray& path) const;
    // Runs the event loop until count requests have arrived; false on time-out.
    bool WaitForRequests(int count, int timeoutMs = 10000) const;
    // TLS handshakes the server saw fail (a client that refused its certificate, say).
    int HandshakeFailures() const { return Failures; }
    // Lets the piece that waits for it go (a reply with PiecesOnRequest), once the current event
    // is over; nothing when none waits.
    void SendNextPiece();
    // Runs as each request arrives, before it is answered: the client is waiting for it then.
    std::function<void(const Request& request)> RequestArrived;

    // Makes every TLS client of this process (network requests and web views) trust the
    // fixture's test authority, through the default SSL configuration: verification stays on.
    // False when the fixture's authority cannot be read.
    static bool TrustTestAuthority();

private:
    struct Connection;
    bool StartListening();
    void Accept();
    void Read(Connection* connection);
    void AnswerNext(Connection* connection);
    void SendPiece(Connection* connection, const Reply& reply, int piece);
    void Finish(Connection* connection, bool keepOpen);
    void Drop(Connection* connection);
    Reply ReplyFor(const QByteArray& target);

    std::unique_ptr<QTcpServer> Server;
    bool Plain = false;
    QList<Connection*> Open;
    QHash<QByteArray, QList<Reply>> Script;
    QList<Request> Received;
    int Failures = 0;
    std::function<void()> NextPiece;
};

} // namespace quobra::test
