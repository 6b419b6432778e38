// The end of a connection the client closes: a peer that sends something after the client is
// done writing (as a TLS 1.3 server's session tickets come after the handshake) must still get
// every byte and an orderly end, never a reset.
#include "platform/SSLSocket.h"

#include <QDeadlineTimer>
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
};

QTEST_GUILESS_MAIN(tst_SSLSocket)
#include "tst_SSLSocket.moc"
