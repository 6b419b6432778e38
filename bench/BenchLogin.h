#pragma once

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"

#include <QEventLoop>

#include <cstdio>

namespace quobra::bench {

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

} // namespace quobra::bench
