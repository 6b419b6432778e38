#pragma once

#include "ftp/FTP_CommandSocket.h"

#include <QPointer>
#include <QString>

namespace quobra {

// Progress of one server-list row's background upload, as the window paints it. Plain values;
// the window computes and stores them.
class cTransferProgressData
{
public:
    void SetStatusString(const QString& value) { StatusString = value; }
    void SetProgress(qint64 value) { Progress = value; }
    QString GetStatusString() const { return StatusString; }
    qint64 GetProgress() const { return Progress; }
    void SetTransfered(qint64 value) { Transfered = value; }
    qint64 GetTransfered() const { return Transfered; }
    qint64 GetTransferLastTicks() const { return TransferLastTicks; }
    void SetTransferLastTicks(qint64 value) { TransferLastTicks = value; }
    qint64 GetTransferStartTicks() const { return TransferStartTicks; }
    void SetTransferStartTicks(qint64 value) { TransferStartTicks = value; }

    qint64 Start = 0;
    qint64 Last = 0;
    QString StatusString;
    qint64 Progress = 0;
    // The connection that runs the row's upload; null once it is gone.
    QPointer<FTP_CommandSocket> FTPCommandSocket;
    qint64 Transfered = 0;
    qint64 TransferStartTicks = 0;
    qint64 TransferLastTicks = 0;
};

} // namespace quobra
