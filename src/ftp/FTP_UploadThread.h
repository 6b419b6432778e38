#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>

#include <memory>

namespace quobra {

class FTP_DataSocket;

// Streams one local file into the data connection. It runs interleaved with everything else on
// the main thread: it writes one chunk, and writes the next only once the connection reports
// the previous one sent, so at most one chunk is held and the socket's buffer never grows. At
// the end of the file it hands over to the data connection (FileTransferComplete), which
// closes; a connection that closes or fails first simply ends it, and the server's reply then
// judges a short file.
class FTP_UploadThread : public QObject
{
    Q_OBJECT

public:
    // Small enough that every buffer the socket makes of a chunk (its own copy, the encrypted
    // records, the copy for the kernel) is served again from freed memory: larger chunks make
    // each of those a fresh mapping, faulted in page by page and handed back afterwards.
    static constexpr qint64 ChunkSize = 65536;

    explicit FTP_UploadThread(FTP_DataSocket* parent);
    ~FTP_UploadThread() override;

    // Takes the file the data connection holds open, positions it for a resume, and starts
    // sending once the data connection is ready.
    void Run();
    // The data connection is ready for data (connected, and encrypted where it must be).
    void DataConnected();
    // Everything written so far has left the socket.
    void ChunkSent();
    // The data connection closed or failed: nothing more is written.
    void DataClosed();
    // Ends without touching the connection (a newer transfer replaces this one).
    void Stop();
    bool IsRunning() const { return Started && !Ended; }

    FTP_DataSocket* Parent = nullptr;

private:
    void Pump();
    void End();
    // The whole file is out: the data connection closes, which tells the server so.
    void Complete();
    QByteArray ToNetworkLineEnds(const QByteArray& chunk);

    std::unique_ptr<QFile> Stream;
    qint64 Position = 0;
    bool Binary = true;
    bool Started = false;
    bool Ended = false;
    bool Writing = false;     // a chunk is on its way out
    bool PumpQueued = false;  // the next step waits for the event loop
    bool Failed = false;      // the file could not be opened or read
    bool PendingCR = false;   // the previous text chunk ended with CR
};

} // namespace quobra
