#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quobra {

// The window's SFTP session: the options of the next listing request and the folder it lists.
// It is a plain value: a worker copies it when it starts, so the window may prepare the next
// request while one runs. Every Perform uses a libcurl handle of its own.
class SFTP_Socket
{
public:
    // Asked on the main thread when a server shows a host key that "Known Hosts" does not hold:
    // host, port, key type ("ssh-ed25519", ...) and SHA-256 fingerprint; true accepts the key.
    using HostKeyQuestion =
        std::function<bool(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint)>;
    // How Perform asks about an unknown key; it may block while the question is answered.
    using UnknownKeyCheck =
        std::function<bool(const QString& host, quint16 port, const QString& keyType, const QByteArray& key)>;

    // Takes the listing's bytes as they arrive, on the thread that runs Perform; false stops
    // the transfer with an error.
    using OutputSink = std::function<bool(const char* data, qsizetype size)>;

    struct Transfer
    {
        int Result = -1;            // libcurl's result code; 0 is success
        QByteArray DebugMessages;   // the verbose log, the password masked
    };

    // "sftp://" + host + ":" + port + the folder path of currentPath ("host/folder/path/"), each
    // folder name percent-encoded as UTF-8, with the final "/" kept.
    static QString URLFor(const QString& currentPath, qint64 port);

    // The blocking transfer. The key of a host known in knownHostsFile must match; a different
    // key is refused; an unknown key goes to askUnknownKey (refused when it is empty). The
    // listing goes to output as it arrives, when CollectOutputData is on. Safe on any thread
    // while this socket is not changed.
    Transfer Perform(const QString& knownHostsFile, const UnknownKeyCheck& askUnknownKey,
                     const OutputSink& output) const;

    // A result that means the server was never reached: its name did not resolve, or nothing
    // took the connection.
    static bool IsUnreachable(int result);

    // The host and port the request goes to, as "Known Hosts" names them.
    QString TargetHost() const;
    quint16 TargetPort() const;

    QString CurrentPath;

    bool CollectDebugMessages = false;
    bool CollectOutputData = false;
    bool OptionVerbose = false;
    QString OptionURL;
    QString OptionUsername;
    QString OptionPassword;
    QString OptionSSHPrivateKeyfile;
    qint64 OptionPort = 0;
    bool OptionDirListOnly = false;

    // Seconds to reach a logged-in session, and seconds without a byte that end a transfer.
    qint64 OptionConnectTimeout = 30;
    qint64 OptionLowSpeedTime = 60;
    // A listing longer than this many bytes ends the transfer with an error: a server that
    // never stops sending must not fill the window's list without end.
    qint64 OutputLimit = qint64(64) * 1024 * 1024;

    HostKeyQuestion HostKeyPrompt;
};

} // namespace quobra
