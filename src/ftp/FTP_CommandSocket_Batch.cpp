// Attribute-batch ("BATCH") and folder-size ("SIZE") stages.
#include "ftp/FTP_CommandSocket.h"

namespace quobra {

void FTP_CommandSocket::Route_Batch()
{
    // No attribute-batch stage has a step yet: routing one does nothing.
}

void FTP_CommandSocket::Route_FolderSize()
{
    // No folder-size stage has a step yet: routing one does nothing.
}

} // namespace quobra
