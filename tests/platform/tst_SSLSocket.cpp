// The end of a connection the client closes: a peer that sends something after the client is
// done writing (as a TLS 1.3 server's session tickets come after the handshake) must still get
// every byte and an orderly end, never a reset. A connection whose TLS handshake waits never
// takes what comes before it as data. The end a peer makes: a close or a reset, told apart where
// asked for, with no descriptor kept once the connection has ended.
#include "platform/SSLSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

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

} // namespace

class tst_SSLSocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("held") << false;
        QTest::newRow("started") << true;
    }

    void plainTextBeforeHeldHandshake()
    {
        QFETCH(bool, started);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SSLSocket client;
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        client.SetSecure(true);
        client.SetHoldHandshake(true);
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
        bool closed = false;
        QList<int> errors;
        QByteArray read;
        QByteArray readAtEnd;
        client.Connected = [&] { connected = true; };
        client.DataAvailable = [&] { read += client.ReadAll(); };
        client.Error = [&](int error, const QString&) {
            errors << error;
            readAtEnd = read;
        };
        client.Closed = [&] { closed = true; };
        client.Connect();
        QTRY_VERIFY(connected && server.hasPendingConnections());
        QTcpSocket* other = server.nextPendingConnection();
        client.Poll();
        QVERIFY(errors.isEmpty());

        const QByteArray sent(2000, 'x');
        other->write(sent);
        QVERIFY(other->waitForBytesWritten(1000));
        QTRY_COMPARE(read, sent);
        if (reset) {
            const linger now {1, 0};
            ::setsockopt(int(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            other->abort();
        } else {
            other->disconnectFromHost();
        }
        QTRY_VERIFY(closed);
        QCOMPARE(errors, QList<int> {code});
        QCOMPARE(readAtEnd, sent);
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
};

QTEST_GUILESS_MAIN(tst_SSLSocket)
#include "tst_SSLSocket.moc"
