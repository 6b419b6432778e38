#pragma once

#include <QObject>
#include <QTimer>

namespace quobra {

class FTP_CommandSocket;

// Keep-alive timer of one connection: after a period without traffic on the control or data
// connection it asks the connection to send "NOOP" (which the connection does only while it
// is logged in, idle and asked to stay connected). Every sign of traffic restarts the count.
class FTP_ActivityWatchDog : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPeriod = 15000;

    FTP_ActivityWatchDog(FTP_CommandSocket* commandSocket, int periodMs = DefaultPeriod);

    // Starts the current period afresh (and starts a stopped timer).
    void Reset();
    void Stop();
    bool IsRunning() const { return Timer.isActive(); }
    int Period() const { return Timer.interval(); }

private:
    void Action();

    FTP_CommandSocket* CommandSocket;
    QTimer Timer;
};

} // namespace quobra
