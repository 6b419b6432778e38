#include "ftp/FTP_DataSocketCloseWatchDog.h"

#include "ftp/FTP_DataSocket.h"

namespace quobra {

FTP_DataSocketCloseWatchDog::FTP_DataSocketCloseWatchDog(FTP_DataSocket* socket)
    : DataSocket(socket)
{
    Timer.setSingleShot(false);
    Timer.setInterval(Period);
    connect(&Timer, &QTimer::timeout, this, &FTP_DataSocketCloseWatchDog::Action);
}

void FTP_DataSocketCloseWatchDog::Start()
{
    if (Done)
        return;
    TotalTime = 0;
    Timer.start();
    // Nothing more can arrive on a connection that has ended and been read to its end.
    if (!DataSocket || DataSocket->IsClosedAndDrained())
        FinishNow();
}

void FTP_DataSocketCloseWatchDog::Reset()
{
    if (Done)
        return;
    // Counting in ticks: the running timer simply starts the count again.
    TotalTime = 0;
    if (!Timer.isActive())
        Timer.start();
}

void FTP_DataSocketCloseWatchDog::DataClosed()
{
    if (!Done && Timer.isActive())
        FinishNow();
}

void FTP_DataSocketCloseWatchDog::Cancel()
{
    Done = true;
    Timer.stop();
}

void FTP_DataSocketCloseWatchDog::FinishNow()
{
    Done = true;
    Timer.stop();
    if (DataSocket)
        DataSocket->Finish();
}

void FTP_DataSocketCloseWatchDog::Action()
{
    if (Done) {
        Timer.stop();
        return;
    }
    TotalTime += Period;
    if (!DataSocket) {
        Cancel();
        return;
    }
    if (!DataSocket->IsConnected()) {
        Done = true;
        Timer.stop();
        DataSocket->Poll();
        DataSocket->Finish();
        return;
    }
    if (TotalTime >= (DataSocket->UploadSent() ? UploadGrace : LongestWait)) {
        // Still open after the longest wait: what has arrived is taken, and whatever else was
        // owed is not coming.
        Done = true;
        Timer.stop();
        DataSocket->Poll();
        if (DataSocket->IsConnected())
            DataSocket->FinishStalled();
        else
            DataSocket->Finish();
    }
}

} // namespace quobra
