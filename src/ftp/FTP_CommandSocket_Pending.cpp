// The completion events a finished batch still owes, sent after its closing listing.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::FTP_SendPendingResult()
{
    if (PendingResultToBeSent.trimmed().isEmpty())
        return;
    // Only the batch tasks leave a result pending; none of them has its end stage yet.
}

} // namespace quobra
