#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quobra {

class FTP_DataSocket;

// Created on the "226" of a listing, download or upload: finishes that transfer's data
// connection as soon as it has ended and been read to its end, or after LongestWait without data
// while it stays open; an upload that has sent everything, its end included, after UploadGrace.
// It finishes its own transfer once and then ignores everything.
class FTP_DataSocketCloseWatchDog : public QObject
{
    Q_OBJECT

public:
    static constexpr int Period = 100;
    static constexpr int LongestWait = 3000;
    // Nothing more is owed to such an upload: the wait is only for a failure of our end (a TLS
    // alert) already on its way, not for the server to end the connection.
    static constexpr int UploadGrace = Period;

    explicit FTP_DataSocketCloseWatchDog(FTP_DataSocket* socket);

    // Starts counting; finishes at once when the data connection has already ended.
    void Start();
    // Data arrived: the count starts again. No effect once finished.
    void Reset();
    // The data connection ended and everything it sent has been read.
    void DataClosed();
    // The transfer was given up (a new one is being set up).
    void Cancel();
    bool IsDone() const { return Done; }

    qint64 TotalTime = 0;
    QPointer<FTP_DataSocket> DataSocket;

private:
    void Action();
    void FinishNow();

    QTimer Timer;
    bool Done = false;
};

} // namespace quobra
