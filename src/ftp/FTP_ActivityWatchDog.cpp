#include "ftp/FTP_ActivityWatchDog.h"

#include "ftp/FTP_CommandSocket.h"

namespace quobra {

FTP_ActivityWatchDog::FTP_ActivityWatchDog(FTP_CommandSocket* commandSocket, int periodMs)
    : CommandSocket(commandSocket)
{
    Timer.setSingleShot(false);
    Timer.setInterval(periodMs);
    connect(&Timer, &QTimer::timeout, this, &FTP_ActivityWatchDog::Action);
    Timer.start();
}

void FTP_ActivityWatchDog::Reset()
{
    Timer.start();
}

void FTP_ActivityWatchDog::Stop()
{
    Timer.stop();
}

void FTP_ActivityWatchDog::Action()
{
    if (CommandSocket)
        CommandSocket->KeepAlive();
}

} // namespace quobra
