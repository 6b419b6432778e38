// The end of a connection the client closes: a peer that sends something after the client is
// done writing (as a TLS 1.3 server's session tickets come after the handshake) must still get
// every byte and an orderly end, never a reset. A connection whose TLS handshake waits never
// takes what comes before it as data. The end a peer makes: a close or a reset, told apart where
// asked for, with no descriptor kept once the connection has ended. A connection that continues
// another one's TLS accepts that connection's certificate and no other, and tells the server's
// close alert from a bare end.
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

    bool Listen()
    {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(Listener, 1) != 0
            || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        Port = ntohs(address.sin_port);
        return true;
    }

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
