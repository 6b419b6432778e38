#include "ftp/FTP_ActivityWatchDog.h"

#include "ftp/FTP_CommandSocket.h"
#include "platform/Clock.h"

#include <algorithm>

namespace quobra {

FTP_ActivityWatchDog::FTP_ActivityWatchDog(FTP_CommandSocket* commandSocket, int periodMs)
    : CommandSocket(commandSocket)
    , PeriodMs(periodMs)
{
    Origin = SteadyMilliseconds();
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &FTP_ActivityWatchDog::Action);
    Timer.start(PeriodMs);
}

qint64 FTP_ActivityWatchDog::Elapsed() const
{
    return SteadyMilliseconds() - Origin;
}

void FTP_ActivityWatchDog::Reset()
{
    LastTraffic = Elapsed();
    // The running timer is not touched: when it fires it looks at the time of the last
    // traffic and waits on for what is left.
    if (!Timer.isActive())
        Arm();
}

void FTP_ActivityWatchDog::AwaitReply()
{
    LastCommand = Elapsed();
    // The reply time-out may be due before the moment the timer waits for.
    if (Timer.isActive())
        Arm();
}

void FTP_ActivityWatchDog::SetReplyTimeout(int ms)
{
    ReplyTimeoutMs = ms;
    if (Timer.isActive())
        Arm();
}

void FTP_ActivityWatchDog::Stop()
{
    Timer.stop();
}

void FTP_ActivityWatchDog::Arm()
{
    const qint64 now = Elapsed();
    qint64 due = std::max(LastTraffic, LastKeepAlive) + PeriodMs;
    if (CommandSocket && CommandSocket->OwesReply())
        due = std::min(due, std::max(LastTraffic, LastCommand) + ReplyTimeoutMs);
    Timer.start(int(std::clamp<qint64>(due - now, 0, PeriodMs)));
}

void FTP_ActivityWatchDog::Action()
{
    if (!CommandSocket)
        return;
    const qint64 now = Elapsed();
    // A question to the user holds the connection up, not the server: the wait starts again
    // (and once more when the question ends, through the connection's Reset).
    if (CommandSocket->IsAskingUser())
        LastTraffic = now;
    if (CommandSocket->OwesReply() && now - std::max(LastTraffic, LastCommand) >= ReplyTimeoutMs) {
        // Gives the connection up, which stops this timer; a new connection resets it.
        CommandSocket->ReplyTimedOut();
        return;
    }
    if (now - std::max(LastTraffic, LastKeepAlive) >= PeriodMs) {
        LastKeepAlive = now;
        CommandSocket->KeepAlive();
    }
    if (!Timer.isActive())
        Arm();
}

} // namespace quobra
