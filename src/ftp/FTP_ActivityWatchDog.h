#pragma once

#include <QObject>
#include <QTimer>

namespace quobra {

class FTP_CommandSocket;

// The traffic timer of one connection. Keep-alive: after a period without traffic on the
// control or data connection it asks the connection to send "NOOP" (which the connection does
// only while it is logged in, idle and asked to stay connected). Reply time-out: when the
// connection owes a reply and nothing has arrived or left on either connection for the reply
// time-out since the command went out, the connection is given up. Every sign of traffic starts
// both counts again; a sign of traffic only notes the time, so it costs next to nothing.
class FTP_ActivityWatchDog : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPeriod = 15000;
    static constexpr int DefaultReplyTimeout = 30000;

    FTP_ActivityWatchDog(FTP_CommandSocket* commandSocket, int periodMs = DefaultPeriod);

    // Traffic: both counts start afresh (and a stopped timer runs again).
    void Reset();
    // A reply is awaited from now on: a command went out, or a connection was made.
    void AwaitReply();
    void Stop();
    bool IsRunning() const { return Timer.isActive(); }
    int Period() const { return PeriodMs; }
    int ReplyTimeout() const { return ReplyTimeoutMs; }
    // Takes effect at once, also for a reply already awaited.
    void SetReplyTimeout(int ms);

private:
    void Action();
    void Arm();
    // Milliseconds since this timer was made (SteadyMilliseconds).
    qint64 Elapsed() const;

    FTP_CommandSocket* CommandSocket;
    QTimer Timer;
    qint64 Origin = 0;
    int PeriodMs;
    int ReplyTimeoutMs = DefaultReplyTimeout;
    qint64 LastTraffic = 0;
    qint64 LastCommand = 0;
    qint64 LastKeepAlive = 0;
};

} // namespace quobra
