#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace quobra {
class FTP_CommandSocket;
}

namespace quobra::test {

// Takes control connections as TLS-capable sockets, so that "AUTH TLS" can switch one to TLS.
class TlsCapableListener : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override;
};

// A scripted FTP server on 127.0.0.1 for what real servers rarely send. It answers a plain
// login and listings by default; a test replaces the answer to any command word with On().
// Every command line received is recorded in Commands.
class FakeFtpServer : public QObject
{
    Q_OBJECT

public:
    FakeFtpServer();
    ~FakeFtpServer() override;

    quint16 Port() const { return Server.serverPort(); }

    using Action = std::function<void(const QString& argument)>;
    // The answer to a command word (upper case: "PASS", "LIST").
    void On(const QString& verb, Action action);
    // The next command of that word (whose argument contains argumentPart) gets reply instead of
    // its usual answer; once.
    void FailNext(const QString& verb, const QByteArray& reply, const QString& argumentPart = QString());
    // Raw bytes on the control connection, now or after delayMs.
    void Send(const QByteArray& bytes, int delayMs = 0);
    // A server slow to answer: from HoldReplies on, what Send sends waits, in order, until
    // ReleaseReplies sends it all at once.
    void HoldReplies() { HoldingReplies = true; }
    void ReleaseReplies();
    // Pieces sent gapMs apart, so they arrive in separate reads.
    void SendPieces(const QList<QByteArray>& pieces, int gapMs = 40);
    // Ends the control connection: with a FIN, or with a reset when abort is true.
    void CloseControl(bool abort = false);
    // From now on "AUTH TLS" is answered with "234" and TLS on the control connection, under a
    // self-signed certificate for 127.0.0.1 made for this run (clients ask the user about it);
    // data connections stay plain. False, with the reason in *error, when no certificate could
    // be made.
    bool OfferTls(QString* error);
    // Goes away as a stopped server does: the data and the control connection end at once, with
    // their ends (FIN), or reset.
    void Vanish(bool reset);

    // Starts the listing of one LIST: "150", the data (in pieces when ListingPieces is set), and
    // the end ListEnd (or end) chooses.
    void SendListing();
    enum class DataEnd;
    void SendListing(DataEnd end);
    void CloseData();
    // From Hold() on, commands are recorded as they arrive but acted on only at Release(), in
    // order, as a server still busy with an earlier command takes them.
    void Hold() { HoldingCommands = true; }
    void Release();

    // For a transfer command's answer: false (after answering "425") when no "PASV" or "PORT"
    // was answered since the last transfer; true otherwise, and the request is used up.
    bool TakeDataRequest();
    // Runs then with the data connection once there is one (passive: when the client has
    // connected; active: after connecting to the client).
    void WithDataConnection(std::function<void(QTcpSocket*)> then);

    // Waits until everything client has written so far has arrived here and been acted on: a
    // marker it writes last, straight onto the control connection, has arrived (markers are
    // neither recorded nor answered), or the connection has closed. Then a check that the
    // client sent nothing (more) means something however slow the machine is.
    bool ReceiveAll(FTP_CommandSocket& client, int timeoutMs = 10000);
    // The same once the exchange has come to rest (WaitAtRest), again until no command came
    // meanwhile. Replies the client was not waiting for must have been reported by it first.
    bool Settle(FTP_CommandSocket& client, int timeoutMs = 10000);
    // A window's connection, which may be none: then only what was posted runs.
    bool Settle(FTP_CommandSocket* client, int timeoutMs = 10000);

    qsizetype CountOf(const QString& verb) const;
    bool IsControlConnected() const { return Control && Control->state() == QAbstractSocket::ConnectedState; }

    QStringList Commands;
    // Told of every command line as it arrives, before it is acted on (also while held).
    std::function<void(const QString& line)> Arrived;
    // Sees every command line first (verb upper case): true when it has dealt with it, as a
    // server busy with a transfer deals with commands in its own way.
    std::function<bool(const QString& verb, const QString& line)> Intercept;
    QByteArray Greeting = "220 Fake FTP ready.\r\n";
    QString Cwd = QStringLiteral("/");
    QByteArray Listing;
    QList<QByteArray> ListingPieces;
    int ListingGapMs = 40; // between the pieces
    // Runs after each piece of a listing has been written.
    std::function<void()> ListingPieceSent;
    QByteArray ListStart = "150 Here comes the directory listing.\r\n";
    // SilentThen226: nothing is sent, "226" comes and the data connection stays open. ResetMidway:
    // the first half of the listing, then the data connection is reset, then "226". VanishMidway
    // (VanishMidwayReset): the first half, then the server goes away (Vanish) with no "226".
    enum class DataEnd { CloseThen226, Send226ThenClose, Send226KeepOpen, Send150And226Together, SilentThen226,
                         ResetMidway, VanishMidway, VanishMidwayReset };
    DataEnd ListEnd = DataEnd::CloseThen226;
    // Host numbers the "227" reply names (the client must ignore them).
    QByteArray PassiveHost = "127,0,0,1";
    // The next "PASV" names a port no one listens on: the data connection is refused, and the
    // transfer command that follows is answered "425" as a server tired of waiting; once.
    bool RefuseNextDataConnection = false;
    // Active mode: where the client listens, from its last "PORT".
    QString ActiveHost;
    quint16 ActivePort = 0;

private:
    void OnNewConnection();
    void OnControlData();
    void Dispatch(const QString& line);
    void InstallDefaults();
    void WriteListing(QTcpSocket* data, DataEnd end);
    void EndListing(QTcpSocket* data, DataEnd end);

    TlsCapableListener Server;
    QTcpServer PassiveServer;
    QPointer<QTcpSocket> Control;
    QPointer<QTcpSocket> Data;
    QByteArray Pending;
    QHash<QString, Action> Actions;
    struct Failure
    {
        QString Verb;
        QString ArgumentPart;
        QByteArray Reply;
    };
    QList<Failure> Failures;
    std::function<void(QTcpSocket*)> WaitingForData;
    bool DataRequested = false; // a "PASV" or "PORT" was answered since the last transfer
    bool DataRefused = false; // that "PASV" named a port no one listens on
    int SettleMarks = 0; // markers of Settle received
    bool HoldingCommands = false;
    QStringList HeldCommands; // command lines waiting for Release()
    bool HoldingReplies = false;
    QByteArray HeldReplies; // what Send was given since HoldReplies
};

} // namespace quobra::test
