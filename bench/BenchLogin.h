#pragma once

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QEventLoop>
#include <QHash>

#include <cstdio>
#include <memory>

namespace quobra::bench {

// The account of a fixture (its env file's values) for a benchmark's engine: into its root, with
// protocol and security as the account's codes.
inline FTP_ServerPtr FixtureAccount(const QHash<QString, QString>& env, qint64 protocol, qint64 security)
{
    return std::make_shared<FTP_Server>(
        QStringLiteral("bench"), env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")).toLongLong(),
        QString(), env.value(QStringLiteral("LOCAL_ROOT")), true, env.value(QStringLiteral("USER")),
        env.value(QStringLiteral("PASSWORD")), protocol, security, QString(), std::make_shared<Date>(Date::Now()), false,
        false, qint64(FTP_Server::LoginPassword), QString());
}

// A session as the window has it: logged in and listed in its start folder. False, having said
// why, when that fails; the handler's login events are unbound again either way.
inline bool LogIn(FTP_CommandSocket& socket, FTP_InterfaceHandler& handler)
{
    QEventLoop login;
    handler.DirectoryListComplete = [&login] { login.exit(0); };
    handler.ServiceLoginError = [&login](const QString& text, const QString&, const QString&) {
        std::fprintf(stderr, "login refused: %s\n", qPrintable(text));
        login.exit(1);
    };
    handler.SocketError = [&login](qint64 code) {
        std::fprintf(stderr, "socket error %lld\n", code);
        login.exit(1);
    };
    socket.Connect();
    const bool ok = login.exec() == 0;
    handler.DirectoryListComplete = nullptr;
    handler.ServiceLoginError = nullptr;
    handler.SocketError = nullptr;
    return ok;
}

// Upload batches of a benchmark's engine, one after another on one session, each waited for in
// a real event loop. The file-exists question is answered Replace.
class UploadSession
{
public:
    explicit UploadSession(const FTP_ServerPtr& account)
    {
        Handler.UploadProcessComplete = [this](bool ok) { End(ok); };
        Handler.UploadProcessCancelled = [this] { End(false); };
        Handler.CommandError = [this](qint64 code, const QString& text) {
            std::fprintf(stderr, "command error %lld %s\n", code, qPrintable(text));
            End(false);
        };
        Handler.FileUploadOverwrite = [](const QFileInfo&) { return qint64(1); };
        Socket = std::make_unique<FTP_CommandSocket>(&Handler, account, -1);
    }

    // Logged in (see LogIn); a socket error from then on ends the batch that runs.
    bool LogIn()
    {
        if (!bench::LogIn(*Socket, Handler))
            return false;
        Handler.SocketError = [this](qint64 code) {
            std::fprintf(stderr, "socket error %lld\n", code);
            End(false);
        };
        return true;
    }

    // Uploads item into remoteFolder as one batch; true when it went up.
    bool Upload(const QFileInfo& item, const QString& remoteFolder)
    {
        Ended = false;
        Socket->Upload(item, remoteFolder, false, QString());
        if (!Ended)
            Loop.exec();
        return Ok;
    }

    FTP_InterfaceHandler Handler;
    std::unique_ptr<FTP_CommandSocket> Socket;

private:
    void End(bool ok)
    {
        Ended = true;
        Ok = ok;
        Loop.exit();
    }

    QEventLoop Loop;
    bool Ended = false;
    bool Ok = false;
};

} // namespace quobra::bench
