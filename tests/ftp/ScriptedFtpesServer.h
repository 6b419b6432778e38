#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quobra::test {

// A private instance of the ticket-less FTPES test server (tests/fixtures/ftpes_server.py) for
// what a test scripts a server to get wrong: its own options (DATA_FAULT, TLS_MIN...), a
// temporary folder as its root, ports the system picks, and the ticketless_ftpes fixture's
// certificate. It is stopped by its own process when the object goes.
class ScriptedFtpesServer
{
public:
    // options: KEY=value lines added to the server's configuration.
    explicit ScriptedFtpesServer(const QStringList& options = {});
    ~ScriptedFtpesServer();

    // Starts the server and waits for it to listen; false (see Log) when it does not.
    bool Start();
    quint16 Port() const { return ListenPort; }
    // The server's root folder, where tests put what it serves.
    QString Root() const;
    QString User() const { return QStringLiteral("ann"); }
    QString Password() const { return QStringLiteral("s3cret-word"); }
    // The server certificate and the authority that issued it.
    static QString CertificatePath();
    static QString AuthorityPath();
    // Makes, in folder, a second server certificate for 127.0.0.1 from that authority: it
    // verifies, but it is not the one the control connection presents. Its paths go to
    // certificate and key; false (openssl's words logged) when it cannot be made.
    static bool MakeOtherCertificate(const QString& folder, QString* certificate, QString* key);
    // What the server wrote so far.
    QString Log() const;
    // Makes a new key (keyPath) and a self-signed certificate (pemPath) for 127.0.0.1 issued by
    // organization, as a server's own; false (with openssl's words in *error) when it cannot.
    static bool MakeSelfSignedCertificate(const QString& pemPath, const QString& keyPath, const QString& organization,
                                          QString* error);

private:
    QStringList Options;
    QTemporaryDir Folder;
    QProcess Process;
    quint16 ListenPort = 0;
};

} // namespace quobra::test
