// Deletion ("DEL") stages.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Route_Delete()
{
    // No deletion stage has a step yet: routing one does nothing.
}

} // namespace quobra
