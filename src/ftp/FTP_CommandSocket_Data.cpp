// Data connection set-up: "PASV" and the passive port, or a listening port and "PORT".
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"

#include <QRandomGenerator>

namespace quobra {

void FTP_CommandSocket::Port_Connect()
{
    // A close timer still waiting belongs to an earlier transfer; it must not end this one.
    if (DataSocketCloseWatchDog)
        DataSocketCloseWatchDog->Cancel();
    DataSocket->PrepareTransfer();
    DataSocket->SetTrustIdentity(Address, quint16(Port));
    // Servers that insist on TLS session reuse accept a data connection only when it resumes
    // the control connection's session: each one starts from the newest ticket it received.
    if (DataSocket->Secure()) {
        DataSocket->SetSessionTicket(SessionTicket());
        // The key exchange the server chose for the control connection is the one it wants.
        DataSocket->SetCurveToOffer(KeyExchangeCurve());
    }
    if (ServerAccount->TransferMode)
        FTP_SendCommand(QStringLiteral("PASV"));
    else
        FTP_SendCommand(QStringLiteral("PORT ") + Port_CreateActive());
}

bool FTP_CommandSocket::Port_GetPassive(const FTP_Reply& reply)
{
    const std::optional<quint16> port = reply.Code == 229 ? ExtendedPassivePort(reply.Line) : PassivePort(reply.Line);
    if (!port) {
        // Without a port nothing could connect: the task ends as for a refused "PASV", and
        // nothing that needs the data connection is sent for it.
        FTP_HandleError(425, reply.Line);
        return false;
    }
    DataSocket->Port = *port;
    // The address in the reply is ignored: the data connection goes where the control one went.
    DataSocket->Address = Address;
    DataSocket->Connect();
    return true;
}

QString FTP_CommandSocket::Port_CreateActive()
{
    const QString local = LocalAddress();
    DataSocket->Address = local;
    // A drawn port that is taken is drawn again, within the same range.
    qint64 port = 0;
    bool listening = false;
    for (int attempt = 0; attempt < 20 && !listening; ++attempt) {
        port = qint64(QRandomGenerator::global()->bounded(100)) + 1024;
        DataSocket->Port = port;
        listening = DataSocket->TryListen();
    }
    if (!listening)
        DataSocket->Listen(); // reports the failure through the data connection's events
    QString argument = local;
    argument.replace(QLatin1Char('.'), QLatin1Char(','));
    return argument + QLatin1Char(',') + QString::number(port / 256) + QLatin1Char(',') + QString::number(port % 256);
}

} // namespace quobra
