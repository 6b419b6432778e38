/*
 * Records every event an SFTP session raises as text, so tests can compare the session's output
 * with one list. SftpOwner builds a handler whose callbacks all append to a shared string list,
 * plus a socket with its options set, and Start hands both to a new SFTP_SendCommand.
 * WaitForAllRequests polls the command's running count while processing events, which lets workers
 * deliver their callbacks. Kinds then strips arguments so the order of event names alone can be
 * checked.
 */
#pragma once

#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_SendCommand.h"
#include "sftp/SFTP_Socket.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace quobra::test {

// What a window holds for one SFTP session: its event interface, bound to a log of every event
// ("Name" or "Name|arg|arg"), and its socket. The log is shared so that it can outlive the owner.
struct SftpOwner
{
    SftpOwner()
        : Handler(std::make_shared<SFTP_InterfaceHandler>())
        , Socket(std::make_shared<SFTP_Socket>())
        , Events(std::make_shared<QStringList>())
    {
        // The lambda captures a copy of the shared pointer. Each callback therefore keeps the log
        // alive after the owner and its Events member are gone.
        auto log = Events;
        auto add = [log](const QString& name, const QStringList& args = {}) {
            // An event without arguments is its bare name. Otherwise the arguments are joined with
            // '|': CommandSent with "u" and "c" becomes "CommandSent|u|c".
            log->append(args.isEmpty() ? name : name + QLatin1Char('|') + args.join(QLatin1Char('|')));
        };
        SFTP_InterfaceHandler& h = *Handler;
        h.ServiceConnected = [add](const QString& n) { add(QStringLiteral("ServiceConnected"), {n}); };
        h.ServiceReady = [add] { add(QStringLiteral("ServiceReady")); };
        h.DirectoryListInitiated = [add] { add(QStringLiteral("DirectoryListInitiated")); };
        h.DirectoryListItem = [add](const QString& l) { add(QStringLiteral("DirectoryListItem"), {l}); };
        h.DirectoryListComplete = [add] { add(QStringLiteral("DirectoryListComplete")); };
        h.CommandError = [add](const QString& t) { add(QStringLiteral("CommandError"), {t}); };
        h.CommandSent = [add](const QString& t, const QString& c) { add(QStringLiteral("CommandSent"), {t, c}); };
        h.CurrentPathUpdated = [add](const QString& p) { add(QStringLiteral("CurrentPathUpdated"), {p}); };
        h.DataTransferResponse = [add](const QString& l) { add(QStringLiteral("DataTransferResponse"), {l}); };
        // The engine never raises these.
        h.CommandResponse = [add](const QString&) { add(QStringLiteral("CommandResponse")); };
        h.HomeDirectoryFound = [add](const QString&, const QString&, const QString&) { add(QStringLiteral("HomeDirectoryFound")); };
        h.ServerResponse = [add](const QString&, const QString&) { add(QStringLiteral("ServerResponse")); };
        h.ServiceDisconnected = [add](qint64) { add(QStringLiteral("ServiceDisconnected")); };
        h.ServiceLoginError = [add](const QString&, const QString&, const QString&) { add(QStringLiteral("ServiceLoginError")); };
        h.SocketError = [add](qint64) { add(QStringLiteral("SocketError")); };
        h.DataTransferComplete = [add] { add(QStringLiteral("DataTransferComplete")); };
        h.DataTransferError = [add](qint64) { add(QStringLiteral("DataTransferError")); };
        // Only the name is logged; the progress figures are dropped.
        h.DataTransferProgress = [add](const QString&, qint64, qint64, const QString&, qint64, qint64, qint64) {
            add(QStringLiteral("DataTransferProgress"));
        };
        // Debug messages and output data are collected, verbose output is on, and listing is not
        // restricted to names. The integration tests parse full listing lines into items.
        Socket->CollectDebugMessages = true;
        Socket->CollectOutputData = true;
        Socket->OptionVerbose = true;
        Socket->OptionDirListOnly = false;
    }

    // Starts one request the way the window does; the worker is not kept.
    void Start(const FTP_ServerPtr& server)
    {
        // The only reference is the temporary, so the test cannot reach the worker afterwards. Its
        // end is observed only through RunningCount.
        std::make_shared<SFTP_SendCommand>(Socket, server, Handler)->Start();
    }

    std::shared_ptr<SFTP_InterfaceHandler> Handler;
    std::shared_ptr<SFTP_Socket> Socket;
    std::shared_ptr<QStringList> Events;
};

// Lets every started worker hand over its last message.
inline bool WaitForAllRequests(int timeoutMs = 60000)
{
    // qWaitFor processes events between checks, so queued callbacks reach the handlers while it
    // waits. It returns false if workers are still running after timeoutMs.
    return QTest::qWaitFor([] { return SFTP_SendCommand::RunningCount() == 0; }, timeoutMs);
}

// Keeps the part before the first '|', so "CommandSent|url|Connection" becomes "CommandSent"; a
// name without arguments stays unchanged.
inline QStringList Kinds(const QStringList& events)
{
    QStringList kinds;
    for (const QString& e : events)
        kinds.append(e.section(QLatin1Char('|'), 0, 0));
    return kinds;
}

} // namespace quobra::test
