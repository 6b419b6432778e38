#pragma once

#include <QByteArray>
#include <QStringView>

namespace quobra {

class FTP_DataSocket;

// Turns one block of listing text (whole lines) into entries and hands each to the consumer
// the control connection's stage names: the window for a folder listing ("LIST-2"), or the
// work list of a recursive delete, attribute batch, download or folder size.
class FTP_DataSocketProcess
{
public:
    void Run();

    // A name that cannot be an entry of the listed folder: empty, ".", "..", or holding "/",
    // NUL, CR or LF. Such entries are logged and skipped.
    static bool IsUnsafeName(QStringView name);

    FTP_DataSocket* Parent = nullptr;
    QByteArray Buffer;
};

} // namespace quobra
