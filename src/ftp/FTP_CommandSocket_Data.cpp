// Data connection set-up: "PASV" and the passive port, or a listening port and "PORT".
#include "ftp/FTP_CommandSocket.h"

#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"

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
        // It must present the certificate this connection was accepted with; that also lets it
        // share one TLS context and one decoded session with every data connection of the session.
        DataSocket->SetExpectedCertificate(PeerCertificate());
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
    // Only the server may connect: whoever else reaches the port first is turned away.
    DataSocket->SetExpectedPeer(PeerAddress());
    // A port of the system's choosing, free and hard to guess; a failure is reported through
    // the data connection's events.
    DataSocket->Port = 0;
    DataSocket->Listen();
    const qint64 port = DataSocket->Port;
    QString argument = local;
    argument.replace(QLatin1Char('.'), QLatin1Char(','));
    return argument + QLatin1Char(',') + QString::number(port / 256) + QLatin1Char(',') + QString::number(port % 256);
}

} // namespace quobra
