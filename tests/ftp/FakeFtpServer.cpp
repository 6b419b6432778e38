/*
 * Acts as a scripted FTP server on localhost for engine tests. Lines on the control connection are
 * split at CRLF and logged in Commands. Each line is dispatched by verb to Intercept, then to
 * one-shot failures set by FailNext, then to the action table filled by InstallDefaults and On; an
 * unknown verb gets a 500 reply. Every reply passes through Send, which can delay it, hold it or
 * drop it. A data connection comes either from a passive listener reopened on each PASV or from an
 * outgoing connection to the PORT address. LIST writes the listing in timed pieces and ends it in
 * the way DataEnd chooses.
 */
#include "FakeFtpServer.h"

#include "AtRest.h"
#include "ftp/FTP_CommandSocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <utility>

#include <sys/socket.h>

namespace quobra::test {

namespace {

// Written by Settle's client straight onto the control connection, past the engine.
constexpr char kSettleMark[] = "XSETTLE";

// A non-empty Error means the certificate and key cannot be used.
struct TlsIdentity
{
    QSslCertificate Certificate;
    QSslKey Key;
    QString Error;
};

// One key and self-signed certificate for the whole run, made by the openssl tool.
const TlsIdentity& RunIdentity()
{
    // The function-local static is built once, on first use, and shared by every server in the
    // process. A failure is cached as well, so each later OfferTls reports the same error.
    static const TlsIdentity identity = [] {
        TlsIdentity made;
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        // The folder is removed when the lambda returns; by then the PEM contents have been read
        // into memory.
        QTemporaryDir dir;
        if (openssl.isEmpty() || !dir.isValid()) {
            made.Error = QStringLiteral("no openssl tool or no temporary folder");
            return made;
        }
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // Makes an EC P-256 key with no passphrase (-nodes) and a certificate whose common name is
        // the loopback address the client connects to.
        tool.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                             QStringLiteral("-out"), dir.filePath(QStringLiteral("cert.pem"))});
        // The channels are merged, so openssl's error output ends up in the message.
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
            made.Error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(tool.readAll());
            return made;
        }
        QFile cert(dir.filePath(QStringLiteral("cert.pem")));
        QFile key(dir.filePath(QStringLiteral("key.pem")));
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            made.Certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            made.Key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
        if (made.Certificate.isNull() || made.Key.isNull())
            made.Error = QStringLiteral("the certificate openssl made could not be read");
        return made;
    }();
    return identity;
}

} // namespace

// Makes a QSslSocket instead of a plain QTcpSocket, so AUTH can later switch the same control
// connection to TLS; the socket starts unencrypted. If the descriptor is not accepted, the
// connection is dropped.
void TlsCapableListener::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (socket->setSocketDescriptor(descriptor))
        addPendingConnection(socket);
    else
        delete socket;
}

FakeFtpServer::FakeFtpServer()
{
    // Picks a free port on the loopback interface; tests read it from Server.
    Server.listen(QHostAddress::LocalHost);
    connect(&Server, &QTcpServer::newConnection, this, &FakeFtpServer::OnNewConnection);
    // The newest passive connection replaces Data. A waiting WithDataConnection step runs once,
    // with that socket.
    connect(&PassiveServer, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = PassiveServer.nextPendingConnection();
        if (!socket)
            return;
        socket->setParent(this);
        Data = socket;
        if (WaitingForData) {
            // The step is moved out and cleared before the call, so the call may register a new
            // waiting step without having it overwritten.
            auto then = std::move(WaitingForData);
            WaitingForData = nullptr;
            then(socket);
        }
    });
    InstallDefaults();
}

FakeFtpServer::~FakeFtpServer()
{
    if (Control)
        Control->abort();
    if (Data)
        Data->abort();
}

void FakeFtpServer::InstallDefaults()
{
    // These are the defaults; On replaces any of them, because insert overwrites an entry with the
    // same verb.
    On(QStringLiteral("USER"), [this](const QString&) { Send("331 Please specify the password.\r\n"); });
    On(QStringLiteral("PASS"), [this](const QString&) { Send("230 Login successful.\r\n"); });
    On(QStringLiteral("FEAT"), [this](const QString&) { Send("211-Features:\r\n PASV\r\n UTF8\r\n211 End\r\n"); });
    On(QStringLiteral("NOOP"), [this](const QString&) { Send("200 NOOP ok.\r\n"); });
    On(QStringLiteral("SYST"), [this](const QString&) { Send("215 UNIX Type: L8\r\n"); });
    On(QStringLiteral("PWD"), [this](const QString&) {
        Send("257 \"" + Cwd.toUtf8() + "\" is the current directory\r\n");
    });
    // An absolute path replaces Cwd, and a relative one is appended. Root is special, so "/" plus
    // "pub" gives "/pub" rather than "//pub". "/a" plus "b" gives "/a/b". No ".." handling is
    // done.
    On(QStringLiteral("CWD"), [this](const QString& argument) {
        Cwd = argument.startsWith(QLatin1Char('/')) ? argument
                                                      : (Cwd == QStringLiteral("/") ? QString() : Cwd) + QLatin1Char('/') + argument;
        Send("250 Directory successfully changed.\r\n");
    });
    On(QStringLiteral("TYPE"), [this](const QString&) { Send("200 Switching to ASCII mode.\r\n"); });
    // Drops any previous data connection and listens on a new port. The reply encodes the port as
    // port / 256 and port % 256; port 50000 becomes 195,80. RefuseNextDataConnection is used once:
    // the listener closes right after its port is read, so the client's connect is refused, and
    // TakeDataRequest then replies 425.
    On(QStringLiteral("PASV"), [this](const QString&) {
        if (Data)
            Data->abort();
        PassiveServer.close();
        PassiveServer.listen(QHostAddress::LocalHost);
        DataRequested = true;
        const quint16 port = PassiveServer.serverPort();
        DataRefused = std::exchange(RefuseNextDataConnection, false);
        if (DataRefused)
            PassiveServer.close();
        Send("227 Entering Passive Mode (" + PassiveHost + ',' + QByteArray::number(port / 256) + ','
             + QByteArray::number(port % 256) + ").\r\n");
    });
    // The six numbers give the host h1.h2.h3.h4 and the port p5*256+p6; other counts leave the
    // previous address in place. Closing the passive listener makes WithDataConnection connect out
    // to that address.
    On(QStringLiteral("PORT"), [this](const QString& argument) {
        const QStringList n = argument.split(QLatin1Char(','));
        if (n.size() == 6) {
            ActiveHost = n.mid(0, 4).join(QLatin1Char('.'));
            ActivePort = quint16(n[4].toUInt() * 256 + n[5].toUInt());
        }
        PassiveServer.close();
        DataRequested = true;
        DataRefused = false;
        Send("200 PORT command successful.\r\n");
    });
    On(QStringLiteral("LIST"), [this](const QString&) { SendListing(); });
    // The close comes 20 ms after the 221, so the reply is written before the connection ends.
    On(QStringLiteral("QUIT"), [this](const QString&) {
        Send("221 Goodbye.\r\n");
        QTimer::singleShot(20, this, [this] { CloseControl(); });
    });
}

// The verb is stored in upper case, matching Dispatch, so verbs match in any case.
void FakeFtpServer::On(const QString& verb, Action action)
{
    Actions.insert(verb.toUpper(), std::move(action));
}

// Failures are queued; Dispatch uses the earliest one that matches. An empty argumentPart matches
// every argument, since every string contains the empty string.
void FakeFtpServer::FailNext(const QString& verb, const QByteArray& reply, const QString& argumentPart)
{
    Failures << Failure {verb.toUpper(), argumentPart, reply};
}

// Only one control connection is served: a new one aborts the old one. Pending is cleared, so a
// partial line from the old connection is never joined to the new one.
void FakeFtpServer::OnNewConnection()
{
    QTcpSocket* socket = Server.nextPendingConnection();
    if (!socket)
        return;
    socket->setParent(this);
    if (Control)
        Control->abort();
    Control = socket;
    Pending.clear();
    connect(socket, &QTcpSocket::readyRead, this, &FakeFtpServer::OnControlData);
    if (!Greeting.isEmpty())
        Send(Greeting);
}

// Partial reads build up in Pending until a CRLF arrives. Settle markers are only counted. Arrived
// sees every command, including those held back for Release.
void FakeFtpServer::OnControlData()
{
    if (!Control)
        return;
    Pending.append(Control->readAll());
    qsizetype end;
    while ((end = Pending.indexOf("\r\n")) >= 0) {
        const QString line = QString::fromUtf8(Pending.left(end));
        Pending.remove(0, end + 2);
        if (line == QLatin1String(kSettleMark)) {
            ++SettleMarks;
            continue;
        }
        Commands << line;
        if (Arrived)
            Arrived(line);
        if (HoldingCommands)
            HeldCommands << line;
        else
            Dispatch(line);
    }
}

// Dispatches held commands in arrival order until none are left or an action sets HoldingCommands
// again.
void FakeFtpServer::Release()
{
    HoldingCommands = false;
    // An answer may hold again: what is left waits for the next release.
    while (!HeldCommands.isEmpty() && !HoldingCommands)
        Dispatch(HeldCommands.takeFirst());
}

// The verb is everything up to the first space, in upper case; the argument is the rest,
// unchanged. Intercept returning true stops all further handling.
void FakeFtpServer::Dispatch(const QString& line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString verb = (blank < 0 ? line : line.left(blank)).toUpper();
    const QString argument = blank < 0 ? QString() : line.mid(blank + 1);
    if (Intercept && Intercept(verb, line))
        return;
    for (qsizetype i = 0; i < Failures.size(); ++i) {
        if (Failures[i].Verb == verb && argument.contains(Failures[i].ArgumentPart)) {
            Send(Failures.takeAt(i).Reply);
            return;
        }
    }
    const auto it = Actions.constFind(verb);
    if (it != Actions.constEnd())
        it.value()(argument);
    else
        Send("500 Unknown command.\r\n");
}

// A delayed send goes back through Send when its timer fires, so the holding state is checked at
// that moment. Bytes are dropped without notice when the control connection is not connected.
void FakeFtpServer::Send(const QByteArray& bytes, int delayMs)
{
    if (delayMs > 0) {
        QTimer::singleShot(delayMs, this, [this, bytes] { Send(bytes); });
        return;
    }
    if (HoldingReplies) {
        HeldReplies += bytes;
        return;
    }
    if (Control && Control->state() == QAbstractSocket::ConnectedState) {
        Control->write(bytes);
        Control->flush();
    }
}

// std::exchange empties HeldReplies before the call, so all held bytes go out in one write, in
// their original order.
void FakeFtpServer::ReleaseReplies()
{
    HoldingReplies = false;
    Send(std::exchange(HeldReplies, QByteArray()));
}

// Every delay is counted from now: piece i is sent after i*gapMs, and piece 0 is sent at once.
void FakeFtpServer::SendPieces(const QList<QByteArray>& pieces, int gapMs)
{
    int delay = 0;
    for (const QByteArray& piece : pieces) {
        Send(piece, delay);
        delay += gapMs;
    }
}

// With abort the socket is reset at once; otherwise pending bytes are written before the close.
void FakeFtpServer::CloseControl(bool abort)
{
    if (!Control)
        return;
    if (abort)
        Control->abort();
    else
        Control->disconnectFromHost();
}

// Adds the AUTH, PBSZ and PROT actions. AUTH sends its 234 reply in plaintext before starting the
// handshake. The captured identity refers to the static, so it stays valid for every later AUTH.
bool FakeFtpServer::OfferTls(QString* error)
{
    const TlsIdentity& identity = RunIdentity();
    if (!identity.Error.isEmpty()) {
        *error = identity.Error;
        return false;
    }
    On(QStringLiteral("AUTH"), [this, &identity](const QString&) {
        auto* socket = qobject_cast<QSslSocket*>(Control.data());
        if (!socket) {
            Send("534 No TLS here.\r\n");
            return;
        }
        Send("234 Proceed with negotiation.\r\n");
        socket->setLocalCertificate(identity.Certificate);
        socket->setPrivateKey(identity.Key);
        socket->startServerEncryption();
    });
    On(QStringLiteral("PBSZ"), [this](const QString&) { Send("200 PBSZ set to 0.\r\n"); });
    On(QStringLiteral("PROT"), [this](const QString&) { Send("200 PROT now Private.\r\n"); });
    return true;
}

// The data connection is handled before the control connection. Without reset, both close
// gracefully.
void FakeFtpServer::Vanish(bool reset)
{
    for (QTcpSocket* socket : {Data.data(), Control.data()}) {
        if (!socket)
            continue;
        if (!reset) {
            socket->disconnectFromHost();
            continue;
        }
        // A close that lingers for nothing is a reset.
        const linger now {1, 0};
        // The option is set only on sockets that still have a descriptor.
        if (socket->socketDescriptor() >= 0)
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
    }
}

void FakeFtpServer::CloseData()
{
    if (Data)
        Data->disconnectFromHost();
}

// The client writes a marker after everything it has sent. The marker's arrival proves the earlier
// commands have been read, because lines are read in order.
bool FakeFtpServer::ReceiveAll(FTP_CommandSocket& client, int timeoutMs)
{
    // What was posted before (a window's deferred step) writes before the marker does.
    RunPosted();
    if (!client.IsConnected())
        return QTest::qWaitFor([this] { return !IsControlConnected(); }, timeoutMs);
    // SettleMarks counts every marker ever seen, so the wait is for one more than now.
    const int mark = SettleMarks + 1;
    client.Write(QByteArray(kSettleMark) + "\r\n");
    client.Flush();
    // A close on this side (after "QUIT", say) ends what can arrive.
    return QTest::qWaitFor([&] { return SettleMarks >= mark || !IsControlConnected(); }, timeoutMs);
}

// With no client there is nothing to round-trip, so only the posted work is run.
bool FakeFtpServer::Settle(FTP_CommandSocket* client, int timeoutMs)
{
    if (client)
        return Settle(*client, timeoutMs);
    RunPosted();
    return true;
}

// Repeats until a full pass sees no new command and no reply still owed, since a reply may have
// triggered a follow-up command.
bool FakeFtpServer::Settle(FTP_CommandSocket& client, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    for (;;) {
        const qsizetype commands = Commands.size();
        if (!WaitAtRest(client, left()) || !ReceiveAll(client, left()))
            return false;
        // A command that arrived meanwhile was answered or is still owed: look again.
        if (Commands.size() == commands && !client.OwesReply())
            return true;
    }
}

// Matches the whole line or the verb followed by a space, in any case. "LIST" counts "list /pub"
// but not "LISTX".
qsizetype FakeFtpServer::CountOf(const QString& verb) const
{
    qsizetype n = 0;
    for (const QString& line : Commands) {
        if (line.compare(verb, Qt::CaseInsensitive) == 0 || line.startsWith(verb + QLatin1Char(' '), Qt::CaseInsensitive))
            ++n;
    }
    return n;
}

void FakeFtpServer::WithDataConnection(std::function<void(QTcpSocket*)> then)
{
    // This is active mode: a PORT was given and no PASV listener is open. ActivePort is cleared,
    // so each PORT yields one connection.
    if (ActivePort != 0 && !PassiveServer.isListening()) {
        auto* socket = new QTcpSocket(this);
        Data = socket;
        const quint16 port = ActivePort;
        ActivePort = 0;
        connect(socket, &QTcpSocket::connected, this, [socket, then] { then(socket); });
        socket->connectToHost(ActiveHost, port);
        return;
    }
    // A passive connection that is already open is used at once; otherwise the step waits for the
    // listener.
    if (Data && Data->state() == QAbstractSocket::ConnectedState) {
        then(Data);
        return;
    }
    WaitingForData = std::move(then);
}

// Each PASV or PORT allows one transfer; a second LIST without a new request gets a 425 reply.
bool FakeFtpServer::TakeDataRequest()
{
    if (!DataRequested) {
        Send("425 Use PORT or PASV first.\r\n");
        return false;
    }
    DataRequested = false;
    if (std::exchange(DataRefused, false)) {
        Send("425 Failed to establish connection.\r\n");
        return false;
    }
    return true;
}

void FakeFtpServer::SendListing()
{
    SendListing(ListEnd);
}

void FakeFtpServer::SendListing(DataEnd end)
{
    if (!TakeDataRequest())
        return;
    // The 150 reply goes before the data, except in the case that sends it together with the 226.
    if (end != DataEnd::Send150And226Together)
        Send(ListStart);
    WithDataConnection([this, end](QTcpSocket* data) { WriteListing(data, end); });
}

void FakeFtpServer::WriteListing(QTcpSocket* data, DataEnd end)
{
    // Each piece ListingGapMs after the one before (not all timed from now: long timers are
    // coarse, and a slow listing must stay steady); then the end chosen.
    QList<QByteArray> all = ListingPieces.isEmpty() ? QList<QByteArray>{Listing} : ListingPieces;
    if (end == DataEnd::SilentThen226)
        all.clear();
    // The midway ends send only the first half of the bytes; a 101-byte listing sends 50.
    if (end == DataEnd::ResetMidway || end == DataEnd::VanishMidway || end == DataEnd::VanishMidwayReset)
        all = {all.join().left(all.join().size() / 2)};
    // The shared list is consumed piece by piece, one piece per timer step.
    auto pieces = std::make_shared<QList<QByteArray>>(all);
    const int gap = ListingPieces.isEmpty() ? 0 : ListingGapMs;
    // Only the pending timer owns the step: a socket deleted mid-listing drops the timer and
    // frees the step with it.
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, data, pieces, gap, end, step = std::weak_ptr<std::function<void()>>(next)] {
        if (!pieces->isEmpty()) {
            data->write(pieces->takeFirst());
            data->flush();
            if (ListingPieceSent)
                ListingPieceSent();
            // Once the last piece is written, the end follows with no gap.
            QTimer::singleShot(pieces->isEmpty() ? 0 : gap, data, [owner = step.lock()] { (*owner)(); });
            return;
        }
        EndListing(data, end);
    };
    // The first step is posted with data as its context, so nothing runs if the socket is deleted
    // before it.
    QTimer::singleShot(0, data, [next] { (*next)(); });
}

void FakeFtpServer::EndListing(QTcpSocket* data, DataEnd end)
{
    // The end comes 20 ms after the last piece. The 226 reply, sent after the data connection
    // closes, is delayed again, so the client sees the close first.
    QTimer::singleShot(20, this, [this, data, end] {
        switch (end) {
        case DataEnd::CloseThen226:
            data->disconnectFromHost();
            Send("226 Directory send OK.\r\n", 20);
            break;
        case DataEnd::Send226ThenClose:
            Send("226 Directory send OK.\r\n");
            // The data connection stays open 300 ms after the 226, so the client sees the reply
            // before the close.
            QTimer::singleShot(300, data, [data] { data->disconnectFromHost(); });
            break;
        case DataEnd::Send226KeepOpen:
        case DataEnd::SilentThen226:
            Send("226 Directory send OK.\r\n");
            break;
        case DataEnd::ResetMidway: {
            // A close that lingers for nothing is a reset.
            const linger now {1, 0};
            if (data->socketDescriptor() >= 0)
                ::setsockopt(int(data->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            data->abort();
            Send("226 Directory send OK.\r\n", 20);
            break;
        }
        case DataEnd::VanishMidway:
        case DataEnd::VanishMidwayReset:
            Vanish(end == DataEnd::VanishMidwayReset);
            break;
        case DataEnd::Send150And226Together:
            data->disconnectFromHost();
            // The 150 and 226 replies arrive in one write, after the data connection has closed.
            Send(ListStart + "226 Directory send OK.\r\n", 20);
            break;
        }
    });
}

} // namespace quobra::test
