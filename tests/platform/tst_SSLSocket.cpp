// The end of a connection the client closes: a peer that sends something after the client is
// done writing (as a TLS 1.3 server's session tickets come after the handshake) must still get
// every byte and an orderly end, never a reset. A connection whose TLS handshake waits never
// takes what comes before it as data. The end a peer makes: a close or a reset, told apart where
// asked for, with no descriptor kept once the connection has ended. A connection that continues
// another one's TLS accepts that connection's certificate and no other, and tells the server's
// close alert from a bare end; when its sending has ended first (an upload's), it reports the
// server's close alert at once but holds the connection until the server's end has come.
#include "platform/SSLSocket.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QScopeGuard>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

using namespace quobra;

namespace {

// A listening socket on a port of 127.0.0.1 the system picks.
bool ListenOnLoopback(int* listener, quint16* port)
{
    *listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(*listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(*listener, 1) != 0
        || ::getsockname(*listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    *port = ntohs(address.sin_port);
    return true;
}

// A blocking peer on its own thread: accepts one connection, waits, sends a few bytes the
// client never reads, then reads until the end and says how it ended.
struct Peer
{
    int Listener = -1;
    quint16 Port = 0;
    std::thread Thread;
    std::atomic<bool> Done {false};
    qint64 Received = 0;
    int EndErrno = -1; // 0: orderly end of the data

    bool Listen() { return ListenOnLoopback(&Listener, &Port); }

    void Run(int delayMs)
    {
        Thread = std::thread([this, delayMs] {
            const int connection = ::accept(Listener, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const QByteArray late(2000, 'x');
            ::send(connection, late.constData(), size_t(late.size()), MSG_NOSIGNAL);
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n > 0) {
                    Received += n;
                    continue;
                }
                EndErrno = n == 0 ? 0 : errno;
                break;
            }
            ::close(connection);
            Done = true;
        });
    }

    ~Peer()
    {
        if (Thread.joinable())
            Thread.join();
        if (Listener >= 0)
            ::close(Listener);
    }
};

// A TLS server on its own thread that ends a connection as an FTP server ends an upload's: it
// reads up to the client's close alert, answers with its own close alert and ends the connection
// (its FIN) only once released. It tells whether its end was acknowledged.
struct TLSEndPeer
{
    int Listener = -1;
    quint16 Port = 0;
    std::thread Thread;
    std::atomic<quint16> ClientPort {0};
    std::atomic<bool> Release {false};
    std::atomic<bool> Done {false};
    qint64 Received = 0;
    bool ClientAlert = false;
    bool EndAcknowledged = false;

    bool Listen() { return ListenOnLoopback(&Listener, &Port); }

    void Run(const QByteArray& certificate, const QByteArray& key, int version)
    {
        Thread = std::thread([this, certificate, key, version] {
            SSL_CTX* context = SSL_CTX_new(TLS_server_method());
            SSL_CTX_set_min_proto_version(context, version);
            SSL_CTX_set_max_proto_version(context, version);
            SSL_CTX_use_certificate_file(context, certificate.constData(), SSL_FILETYPE_PEM);
            SSL_CTX_use_PrivateKey_file(context, key.constData(), SSL_FILETYPE_PEM);
            sockaddr_in from {};
            socklen_t length = sizeof from;
            const int connection = ::accept(Listener, reinterpret_cast<sockaddr*>(&from), &length);
            ClientPort = ntohs(from.sin_port);
            const timeval limit {30, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* tls = SSL_new(context);
            SSL_set_fd(tls, connection);
            if (SSL_accept(tls) == 1) {
                char buffer[16384];
                for (;;) {
                    const int n = SSL_read(tls, buffer, sizeof buffer);
                    if (n > 0) {
                        Received += n;
                        continue;
                    }
                    ClientAlert = SSL_get_error(tls, n) == SSL_ERROR_ZERO_RETURN;
                    break;
                }
                SSL_shutdown(tls);
                const QDeadlineTimer released(30000);
                while (!Release && !released.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ::shutdown(connection, SHUT_WR);
                // Nothing sent is left unacknowledged, the end included.
                const QDeadlineTimer deadline(20000);
                while (!EndAcknowledged && !deadline.hasExpired()) {
                    tcp_info info {};
                    socklen_t size = sizeof info;
                    EndAcknowledged = ::getsockopt(connection, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
                                   && info.tcpi_unacked == 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            SSL_free(tls);
            ::close(connection);
            SSL_CTX_free(context);
            Done = true;
        });
    }

    ~TLSEndPeer()
    {
        Release = true;
        if (Thread.joinable())
            Thread.join();
        if (Listener >= 0)
            ::close(Listener);
    }
};

// The kernel's entry for our end of a loopback connection (local port to remote port): its state
// ("05" FIN-WAIT-2, "06" TIME-WAIT...) and its socket's inode, 0 once no descriptor holds it.
// Empty state: no entry.
std::pair<QByteArray, QByteArray> TcpEntry(quint16 local, quint16 remote)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    auto end = [](quint16 port) -> QByteArray {
        return "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    };
    // A /proc file has no size: read on until a read gives nothing.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields.at(1) == end(local) && fields.at(2) == end(remote))
            return {fields.at(3), fields.at(9)};
    }
    return {};
}

// A descriptor of this process holds the socket of that inode.
bool HeldHere(const QByteArray& inode)
{
    const QByteArray target = "socket:[" + inode + ']';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char link[64] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link - 1);
        if (n > 0 && QByteArray(link, n) == target)
            return true;
    }
    return false;
}

// What a client reported: every byte it read, what it had read when its error came, its errors,
// and whether it closed.
struct Reports
{
    QByteArray Read;
    QByteArray ReadAtEnd;
    QList<int> Errors;
    bool Closed = false;

    void Attach(SSLSocket& client)
    {
        client.DataAvailable = [this, &client] { Read += client.ReadAll(); };
        client.Error = [this](int code, const QString&) {
            Errors << code;
            ReadAtEnd = Read;
        };
        client.Closed = [this] { Closed = true; };
    }
};

} // namespace

class tst_SSLSocket : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Keys;
    // Two self-signed certificates for 127.0.0.1 and the key of the first.
    QSslCertificate Presented;
    QSslCertificate Other;
    QSslKey PresentedKey;

    bool MakeCertificate(const QString& name, QSslCertificate* certificate, QSslKey* key)
    {
        const QString certPath = Keys.filePath(name + QStringLiteral(".pem"));
        const QString keyPath = Keys.filePath(name + QStringLiteral(".key"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       keyPath, QStringLiteral("-out"), certPath});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            qWarning("%s", openssl.readAll().constData());
            return false;
        }
        const QList<QSslCertificate> read = QSslCertificate::fromPath(certPath);
        if (read.size() != 1)
            return false;
        *certificate = read.first();
        if (key) {
            QFile file(keyPath);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            *key = QSslKey(&file, QSsl::Ec);
        }
        return !certificate->isNull() && (!key || !key->isNull());
    }

    // A TLS server presenting Presented, for one connection at a time.
    std::unique_ptr<QSslServer> TLSServer(QSsl::SslProtocol protocol)
    {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(Presented);
        config.setPrivateKey(PresentedKey);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        config.setProtocol(protocol);
        server->setSslConfiguration(config);
        return server->listen(QHostAddress::LocalHost) ? std::move(server) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Keys.isValid());
        QVERIFY(MakeCertificate(QStringLiteral("presented"), &Presented, &PresentedKey));
        QVERIFY(MakeCertificate(QStringLiteral("other"), &Other, nullptr));
    }

    void closeNeverResets()
    {
        constexpr qint64 size = 4 * 1024 * 1024;
        Peer peer;
        QVERIFY(peer.Listen());
        peer.Run(100);

        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = peer.Port;
        client.Connected = [&] { client.Write(QByteArray(size, 'd')); };
        client.SendComplete = [&](bool) { client.Disconnect(); };
        client.Connect();
        QTRY_VERIFY_WITH_TIMEOUT(peer.Done, 10000);
        QCOMPARE(peer.EndErrno, 0);
        QCOMPARE(peer.Received, size);
    }

    // The peer's end is seen before the socket has reported it, and nothing is taken to see it;
    // data still waiting before the end keeps it unseen.
    void peerHasClosed_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("open") << "open" << false;
        QTest::newRow("closed") << "close" << true;
        QTest::newRow("reset") << "reset" << true;
        QTest::newRow("data, then closed") << "data" << false;
    }

    void peerHasClosed()
    {
        QFETCH(QString, peer);
        QFETCH(bool, closed);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        bool connected = false;
        int events = 0;
        client.Connected = [&] { connected = true; };
        client.Error = [&](int, const QString&) { ++events; };
        client.Connect();
        QTRY_VERIFY(connected && server.hasPendingConnections());
        QTcpSocket* other = server.nextPendingConnection();
        QVERIFY(!client.PeerHasClosed());

        if (peer == QLatin1String("data")) {
            other->write("x");
            QVERIFY(other->waitForBytesWritten(1000));
        }
        if (peer == QLatin1String("reset")) {
            const linger now {1, 0};
            ::setsockopt(int(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            other->abort();
        } else if (peer != QLatin1String("open")) {
            ::shutdown(int(other->socketDescriptor()), SHUT_WR);
        }
        // No event runs meanwhile: the socket has reported nothing. An end may take a while to
        // reach this side on a busy machine: it is waited for, still without events.
        if (closed) {
            const QDeadlineTimer deadline(10000);
            while (!client.PeerHasClosed() && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        QCOMPARE(client.PeerHasClosed(), closed);
        QCOMPARE(events, 0);
        QVERIFY(client.IsConnected());
        if (peer == QLatin1String("data")) {
            // Still there to be read.
            QByteArray read;
            client.DataAvailable = [&] { read += client.ReadAll(); };
            QTRY_COMPARE(read, QByteArray("x"));
        }
    }

    // A connection whose TLS handshake is held is made in plain TCP, yet it is a TLS connection:
    // what the peer sends before the handshake (an injected reply, a listing) is never data.
    void plainTextBeforeHeldHandshake_data()
    {
        QTest::addColumn<bool>("started"); // the handshake was asked for before the text came
        QTest::addColumn<bool>("own");     // on our own TLS engine (a data connection's)
        QTest::newRow("held") << false << false;
        QTest::newRow("started") << true << false;
        QTest::newRow("own TLS, held") << false << true;
        QTest::newRow("own TLS, started") << true << true;
    }

    void plainTextBeforeHeldHandshake()
    {
        QFETCH(bool, started);
        QFETCH(bool, own);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        client.SetSecure(true);
        client.SetHoldHandshake(true);
        if (own)
            client.SetExpectedCertificate(Presented);
        QByteArray delivered;
        int connected = 0;
        bool closed = false;
        client.Connected = [&] { ++connected; };
        client.DataAvailable = [&] { delivered += client.ReadAll(); };
        client.Closed = [&] { closed = true; };
        client.Connect();
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_VERIFY(client.IsConnected());
        if (started) {
            client.StartHandshake();
            // The client's hello: a TLS handshake record.
            QTRY_VERIFY(peer->bytesAvailable() > 0);
            QCOMPARE(peer->peek(1), QByteArray("\x16"));
        }
        peer->write("-rw-r--r-- 1 a a 9 Jan 02 2020 injected.txt\r\n226 Done.\r\n");
        QVERIFY(peer->waitForBytesWritten(1000));
        peer->disconnectFromHost();
        QTRY_VERIFY(closed);
        QCOMPARE(delivered, QByteArray());
        QCOMPARE(client.BytesAvailable(), qint64(0));
        QCOMPARE(connected, 0);
        QVERIFY(!client.IsEncrypted());
    }

    // A connection that continues another one's TLS: the handshake waits for StartHandshake, the
    // data goes both ways whole, and the server's close alert ends it once everything before it
    // was read; only the expected certificate is accepted; the TLS versions are kept.
    void ownTLS_data()
    {
        QTest::addColumn<int>("serverProtocol");
        QTest::addColumn<qint64>("clientCode");
        QTest::addColumn<bool>("sameCertificate");
        QTest::addColumn<int>("error"); // the client's error; ErrorPeerClosed: the normal end
        QTest::newRow("TLS 1.3") << int(QSsl::TlsV1_3) << qint64(SSLSocket::TypeTLS13) << true << int(SSLSocket::ErrorPeerClosed);
        QTest::newRow("TLS 1.2") << int(QSsl::TlsV1_2) << qint64(SSLSocket::TypeTLS12) << true << int(SSLSocket::ErrorPeerClosed);
        QTest::newRow("another certificate, TLS 1.3")
            << int(QSsl::TlsV1_3) << qint64(SSLSocket::TypeTLS13) << false << int(SSLSocket::ErrorCertificateRefused);
        QTest::newRow("another certificate, TLS 1.2")
            << int(QSsl::TlsV1_2) << qint64(SSLSocket::TypeTLS12) << false << int(SSLSocket::ErrorCertificateRefused);
        QTest::newRow("TLS 1.2 only, server 1.3 only")
            << int(QSsl::TlsV1_3) << qint64(SSLSocket::TypeTLS12) << true << int(SSLSocket::ErrorTLSVersion);
    }

    void ownTLS()
    {
        QFETCH(int, serverProtocol);
        QFETCH(qint64, clientCode);
        QFETCH(bool, sameCertificate);
        QFETCH(int, error);
        const std::unique_ptr<QSslServer> server = TLSServer(QSsl::SslProtocol(serverProtocol));
        QVERIFY(server);
        QByteArray serverGot;
        bool serverEncrypted = false;
        QPointer<QSslSocket> peer;
        // Offered once its handshake is done.
        connect(server.get(), &QSslServer::pendingConnectionAvailable, this, [&] {
            peer = qobject_cast<QSslSocket*>(server->nextPendingConnection());
            serverEncrypted = peer->isEncrypted();
            connect(peer, &QSslSocket::readyRead, this, [&] { serverGot += peer->readAll(); });
            serverGot += peer->readAll();
        });
        bool handshakeStarted = false;
        connect(server.get(), &QSslServer::startedEncryptionHandshake, this, [&] { handshakeStarted = true; });

        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server->serverPort();
        client.SetSecure(true);
        client.SetHoldHandshake(true);
        client.SetConnectionType(clientCode);
        client.SetExpectedCertificate(sameCertificate ? Presented : Other);
        int connected = 0;
        Reports reports;
        reports.Attach(client);
        client.Connected = [&] { ++connected; };
        client.Connect();
        QTRY_VERIFY(client.IsConnected());
        QTest::qWait(50);
        QVERIFY(!handshakeStarted || !serverEncrypted); // held
        client.StartHandshake();

        if (error != SSLSocket::ErrorPeerClosed) {
            QTRY_VERIFY(!reports.Errors.isEmpty());
            QCOMPARE(reports.Errors.first(), error);
            QCOMPARE(connected, 0);
            QVERIFY(!client.IsEncrypted());
            if (error == SSLSocket::ErrorCertificateRefused) {
                QCOMPARE(client.LastTLSFailure().OfferedFingerprint,
                         QString::fromLatin1(Presented.digest(QCryptographicHash::Sha256).toHex()));
                QCOMPARE(client.LastTLSFailure().TrustedFingerprint,
                         QString::fromLatin1(Other.digest(QCryptographicHash::Sha256).toHex()));
            }
            QTRY_VERIFY(reports.Closed);
            QVERIFY(!client.IsConnected());
            return;
        }
        QTRY_VERIFY(connected == 1 && serverEncrypted);
        QVERIFY(client.IsEncrypted());
        QCOMPARE(int(client.SessionProtocol()), serverProtocol);
        const QByteArray up(300000, 'u');
        client.Write(up);
        QTRY_COMPARE(serverGot.size(), up.size());
        QCOMPARE(serverGot, up);
        QByteArray down;
        for (int i = 0; i < 50000; ++i)
            down += QByteArray::number(i) + ' ';
        peer->write(down);
        QTRY_COMPARE(reports.Read.size(), down.size());
        QCOMPARE(reports.Read, down);
        QVERIFY(reports.Errors.isEmpty());
        // The server's close alert, right after more data.
        peer->write("last words");
        peer->disconnectFromHost();
        QTRY_VERIFY(reports.Closed);
        QCOMPARE(reports.Errors, QList<int> {SSLSocket::ErrorPeerClosed});
        QCOMPARE(reports.ReadAtEnd, down + "last words");
        QCOMPARE(connected, 1);
    }

    // How the server ends an encrypted connection: its close alert is a clean end, also when it
    // comes while a small read-ahead has most of the data still to take in; a bare end of the
    // connection (no close alert) is a cut. Either way, everything that came is read first.
    void ownTLSEnd_data()
    {
        QTest::addColumn<int>("serverProtocol");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("error");
        for (const auto& [name, protocol] : {std::pair {"TLS 1.3", QSsl::TlsV1_3}, std::pair {"TLS 1.2", QSsl::TlsV1_2}}) {
            QTest::addRow("%s, close alert", name) << int(protocol) << true << int(SSLSocket::ErrorPeerClosed);
            QTest::addRow("%s, bare end", name) << int(protocol) << false << int(SSLSocket::ErrorTLSCut);
        }
    }

    void ownTLSEnd()
    {
        QFETCH(int, serverProtocol);
        QFETCH(bool, alert);
        QFETCH(int, error);
        const std::unique_ptr<QSslServer> server = TLSServer(QSsl::SslProtocol(serverProtocol));
        QVERIFY(server);
        QPointer<QSslSocket> peer;
        connect(server.get(), &QSslServer::pendingConnectionAvailable, this,
                [&] { peer = qobject_cast<QSslSocket*>(server->nextPendingConnection()); });

        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server->serverPort();
        client.SetSecure(true);
        client.SetExpectedCertificate(Presented);
        client.SetReadBufferSize(64 << 10);
        Reports reports;
        reports.Attach(client);
        client.Connect();
        QTRY_VERIFY(peer && client.IsEncrypted());

        QByteArray down;
        for (int i = 0; down.size() < (2 << 20); ++i)
            down += QByteArray::number(i) + ' ';
        peer->write(down);
        if (alert) {
            peer->disconnectFromHost();
        } else {
            // Everything handed to the kernel, then the end of the stream under the TLS layer.
            QTRY_VERIFY(peer->bytesToWrite() == 0 && peer->encryptedBytesToWrite() == 0);
            ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
        }
        QTRY_VERIFY_WITH_TIMEOUT(reports.Closed, 20000);
        QCOMPARE(reports.Errors, QList<int> {error});
        QCOMPARE(reports.ReadAtEnd.size(), down.size());
        QVERIFY(reports.ReadAtEnd == down);
        QVERIFY(!client.IsConnected());
    }

    // The end of an upload's connection: the file, our close alert and our end of the data go;
    // the server answers with its close alert, then ends the connection. Its close alert is
    // reported at once, but the connection stays ours, and read, until the server's end has come
    // too: closed as that end arrives, the kernel can drop it unacknowledged, and a server that
    // waits for it to be acknowledged before its answer waits for a retransmission.
    void ownTLSHeldUntilPeerEnds_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("TLS 1.3") << TLS1_3_VERSION;
        QTest::newRow("TLS 1.2") << TLS1_2_VERSION;
    }

    void ownTLSHeldUntilPeerEnds()
    {
        QFETCH(int, version);
        TLSEndPeer peer;
        QVERIFY(peer.Listen());
        peer.Run(QFile::encodeName(Keys.filePath(QStringLiteral("presented.pem"))),
                 QFile::encodeName(Keys.filePath(QStringLiteral("presented.key"))), version);

        constexpr qint64 size = 100000;
        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = peer.Port;
        client.SetSecure(true);
        client.SetExpectedCertificate(Presented);
        client.SetReportsResets(true);
        Reports reports;
        reports.Attach(client);
        client.Connected = [&] { client.Write(QByteArray(size, 'u')); };
        client.SendComplete = [&](bool) { client.FinishSending(); };
        client.Connect();
        QTRY_VERIFY_WITH_TIMEOUT(reports.Closed, 20000);
        QCOMPARE(reports.Errors, QList<int> {SSLSocket::ErrorPeerClosed});
        QVERIFY(client.SendingEnded());

        // The server's end has not come: our end of the connection is still held here.
        const auto [state, inode] = TcpEntry(peer.ClientPort, peer.Port);
        QVERIFY2(!state.isEmpty() && inode != "0" && HeldHere(inode), QByteArray(state + " inode " + inode).constData());
        peer.Release = true;
        QTRY_VERIFY_WITH_TIMEOUT(peer.Done, 20000);
        QVERIFY(peer.EndAcknowledged);
        QCOMPARE(peer.Received, size);
        QVERIFY(peer.ClientAlert);
        // Then it is let go.
        QTRY_VERIFY_WITH_TIMEOUT(!HeldHere(inode), 20000);
    }

    // How the peer ended: its close, or a reset where that is asked for (Qt reports both alike);
    // what it sent before is read first either way. A look for data on a quiet connection is no
    // error.
    void peerEnd_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<int>("code");
        QTest::newRow("close") << false << true << int(SSLSocket::ErrorPeerClosed);
        QTest::newRow("reset") << true << true << int(SSLSocket::ErrorPeerReset);
        QTest::newRow("reset, not asked") << true << false << int(SSLSocket::ErrorPeerClosed);
    }

    void peerEnd()
    {
        QFETCH(bool, reset);
        QFETCH(bool, reports);
        QFETCH(int, code);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SSLSocket client;
        client.SetReportsResets(reports);
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        bool connected = false;
        Reports got;
        got.Attach(client);
        client.Connected = [&] { connected = true; };
        client.Connect();
        QTRY_VERIFY(connected && server.hasPendingConnections());
        QTcpSocket* other = server.nextPendingConnection();
        client.Poll();
        QVERIFY(got.Errors.isEmpty());

        const QByteArray sent(2000, 'x');
        other->write(sent);
        QVERIFY(other->waitForBytesWritten(1000));
        QTRY_COMPARE(got.Read, sent);
        if (reset) {
            const linger now {1, 0};
            ::setsockopt(int(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            other->abort();
        } else {
            other->disconnectFromHost();
        }
        QTRY_VERIFY(got.Closed);
        QCOMPARE(got.Errors, QList<int> {code});
        QCOMPARE(got.ReadAtEnd, sent);
        QVERIFY(!client.IsConnected());
    }

    // Watching for resets keeps no descriptor once a connection has ended, however it ended:
    // one kept would also hold the connection open after the peer's close.
    void resetWatchKeepsNoDescriptor()
    {
        auto descriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
        };
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // 0: the peer closes, 1: we close, 2: the peer resets.
        auto connectAndEnd = [&](SSLSocket& client, int how) {
            bool connected = false;
            bool ended = false;
            client.Connected = [&] { connected = true; };
            client.Closed = [&] { ended = true; };
            client.Connect();
            QTRY_VERIFY(connected && server.hasPendingConnections());
            std::unique_ptr<QTcpSocket> other(server.nextPendingConnection());
            if (how == 1) {
                client.Disconnect();
                QTRY_COMPARE(other->state(), QAbstractSocket::UnconnectedState);
                return;
            }
            if (how == 2) {
                const linger now {1, 0};
                ::setsockopt(int(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                other->abort();
            } else {
                other->disconnectFromHost();
            }
            QTRY_VERIFY(ended);
        };
        auto client = [&] {
            auto made = std::make_unique<SSLSocket>();
            made->SetReportsResets(true);
            made->Address = QStringLiteral("127.0.0.1");
            made->Port = server.serverPort();
            return made;
        };
        // What Qt makes once is made by a first connection of a socket of its own.
        connectAndEnd(*client(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype before = descriptors();
        const std::unique_ptr<SSLSocket> reused = client();
        for (const int how : {1, 2, 0, 1, 2, 0})
            connectAndEnd(*reused, how);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(descriptors(), before);
    }

    // The copies of a connection's descriptor kept for its end (the reset watch, the lingering
    // close of our own end) are not inherited by a program started meanwhile, which would hold
    // the connection open for as long as it runs: a cut still ends it at once.
    void descriptorCopiesStayOurOwn_data()
    {
        QTest::addColumn<bool>("watchResets");
        QTest::newRow("reset watch, then a cut") << true;
        QTest::newRow("lingering close") << false;
    }

    void descriptorCopiesStayOurOwn()
    {
        QFETCH(bool, watchResets);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SSLSocket client;
        client.SetReportsResets(watchResets);
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        bool connected = false;
        client.Connected = [&] { connected = true; };
        client.Connect();
        QTRY_VERIFY(connected && server.hasPendingConnections());
        std::unique_ptr<QTcpSocket> other(server.nextPendingConnection());
        // Our end is sent; the copy then waits for the peer's, which does not come.
        if (!watchResets)
            client.Disconnect();

        test::WaitingChild child;
        QVERIFY(child.IsRunning());
        const QStringList inherited = child.TcpSockets();
        QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(u", ")));
        if (watchResets) {
            client.Cut();
            QTRY_COMPARE(other->state(), QAbstractSocket::UnconnectedState);
            QVERIFY(child.IsRunning());
        }
    }

    // The check above reads the whole table of TCP sockets: on a busy machine a socket a child
    // kept comes after thousands of others. Listening sockets are listed before connections.
    void childSocketCheckReadsTheWholeTable()
    {
        constexpr rlim_t kListeners = 8300;
        rlimit limit {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        const rlimit saved = limit;
        limit.rlim_cur = std::max(limit.rlim_cur, std::min(limit.rlim_max, kListeners + 200));
        if (limit.rlim_cur < kListeners + 200)
            QSKIP("this process may not open enough descriptors");
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        std::vector<int> open;
        const auto cleanup = qScopeGuard([&] {
            for (const int fd : open)
                ::close(fd);
            ::setrlimit(RLIMIT_NOFILE, &saved);
        });
        // All on one port of their own.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (rlim_t i = 0; i < kListeners; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            open.push_back(fd);
            const int on = 1;
            QVERIFY(::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0);
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
            QVERIFY(::listen(fd, 1) == 0);
            socklen_t length = sizeof address;
            QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        }
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // A connection that a child inherits.
        const int kept = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(kept >= 0);
        open.push_back(kept);
        address.sin_port = htons(server.serverPort());
        QVERIFY(::connect(kept, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QTRY_VERIFY(server.hasPendingConnections());
        struct stat facts {};
        QVERIFY(::fstat(kept, &facts) == 0);

        test::WaitingChild child;
        QVERIFY(child.IsRunning());
        const QString inherited = child.TcpSockets().join(u", ");
        QVERIFY2(inherited.contains(QStringLiteral("socket:[%1]").arg(facts.st_ino)), qPrintable(inherited));
    }
};

QTEST_GUILESS_MAIN(tst_SSLSocket)
#include "tst_SSLSocket.moc"
