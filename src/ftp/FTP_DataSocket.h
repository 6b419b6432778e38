#pragma once

#include "platform/LocalTargetFile.h"
#include "platform/SSLSocket.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace quobra {

class FTP_ActivityWatchDog;
class FTP_CommandSocket;
class FTP_DataSocketProcess;
class FTP_FileTransferQueue;
class FTP_InterfaceHandler;
class FTP_UploadThread;

// The data connection of one control connection, reused for every listing and transfer. It
// keeps no stage of its own: it acts on its control connection's stage. Listing text goes to
// the listing processor in blocks of whole lines, downloads are written to the open output as
// they arrive, and every byte count becomes a progress event. Finish, called once the "226"
// reply has been read (and, for listings and downloads, the connection has ended), lets the
// control connection go on.
class FTP_DataSocket : public SSLSocket
{
    Q_OBJECT

public:
    FTP_DataSocket(FTP_CommandSocket* parent, FTP_InterfaceHandler* handler, FTP_FileTransferQueue* deleteQueue,
                   FTP_FileTransferQueue* transferQueue, FTP_FileTransferQueue* batchQueue,
                   FTP_ActivityWatchDog* keepAlive);
    ~FTP_DataSocket() override;

    // Streams a local file to the server (the upload thread); the file UploadSource holds open
    // when there is one.
    void UploadFile(const QFileInfo& file);
    // Takes the opened local file of a download as its output, binary or text; a resumed one is
    // continued at its end. False when it cannot be used.
    bool OpenDownload(LocalTargetFile target, bool binary, bool resume);
    // Closes a download's output and the connection, if still open; no verdict. A file that
    // did not arrive is taken away as far as it would replace one (LocalTargetFile::Discard).
    void CloseDownload();
    // The user stopped the transfer: no more is sent or written, nothing is judged.
    void AbortTransfer();
    // Connected since the last set-up, and encrypted where it must be.
    bool IsReadyForTransfer() const { return TransferConnected; }
    // Ends a download ("RETR-DONE"): bytes still to count, output closed, the file judged; in
    // every other stage it then disconnects, but for an upload ("STOR-DONE"), whose sending
    // only ends: the connection is read until the server ends it, so that a failure of our end
    // after the last byte is still seen.
    void FileTransferComplete(qint64 bytes);
    // One progress event for a step of bytes.
    void SendBytesTransfered(qint64 bytes);
    // Judges the end of a transfer and lets the control connection go on. Once per transfer.
    void Finish();
    // The same when the server has reported the end and the connection still stays open with
    // nothing more coming: what is still owed will not come.
    void FinishStalled();
    // An upload whose file, close alert and end of the data have all gone, still to be judged:
    // only a failure of our end can still come.
    bool UploadSent() const { return CarriesUpload() && SendingEnded(); }
    // A new transfer is being set up: what the last one left (its connection too) is dropped.
    void PrepareTransfer();
    // The listing's or transfer's command has gone to the server: a protected connection starts
    // its TLS handshake now (the server may drop one that speaks before the command arrived).
    void TransferCommandSent();
    bool IsFinished() const { return TransferFinished; }
    // The server refused the transfer: when this connection was refused here for its
    // certificate, the transfer fails for that reason instead (the server's answer to the
    // failed handshake says less). False when it was not.
    bool FailForRefusedCertificate();

    // Text received and not yet handled: listing text is kept only up to its last line end.
    QByteArray Buffer;
    bool FileSent = false;
    QFileInfo FileToUpload;
    bool Binary = false;
    FTP_CommandSocket* Parent = nullptr;
    FTP_InterfaceHandler* InterfaceHandler = nullptr;
    FTP_FileTransferQueue* FileDeleteQueue = nullptr;
    FTP_FileTransferQueue* FileTransferQueue = nullptr;
    FTP_FileTransferQueue* BatchProcessQueue = nullptr;
    FTP_ActivityWatchDog* ActivityWatchDog = nullptr;
    std::shared_ptr<FTP_DataSocketProcess> ProcessTask;
    // Download output: the local file, and the open file of a binary ("I") or text download.
    QFileInfo FileToDownload;
    std::unique_ptr<QFile> TargetBinaryFile;
    std::unique_ptr<QFile> TargetTextFile;
    // Where that output goes: put in place once the download is whole, else taken away again.
    LocalTargetFile DownloadTarget;
    qint64 BytesDownloaded = 0;
    // Upload position in the local file, a skipped resume part included.
    qint64 BytesTransfered = 0;
    // The upload thread and the local file it is to send (opened before "STOR").
    std::unique_ptr<FTP_UploadThread> Uploadtask;
    std::unique_ptr<QFile> UploadSource;
    // What the upload reads from the file, kept for the life of the connection: a buffer
    // allocated and freed per file makes the allocator hand memory back and forth.
    QByteArray UploadBlock;
    // The local file's length when its upload started; a read of it failed.
    qint64 UploadLength = 0;
    bool UploadFailed = false;
    // The remote size the server (or else the listing) gave for the running download (-1: not
    // known); a write to the local file failed. Either makes a short or broken file fail,
    // never complete.
    qint64 ExpectedDownloadBytes = -1;
    bool DownloadWriteFailed = false;
    // Why the local file could not be written or put in place, in the system's words.
    QString LocalFault;
    // What went wrong on the connection of the running listing or download (it failed, or it
    // stayed open past the server's end), or on our end of the running upload; empty while
    // nothing did.
    QString TransferFault;
    // The TLS connection of the running listing or download ended without the server's close
    // alert: it is not whole, whatever arrived.
    bool EndedWithoutCloseAlert = false;

    // A listing line (or what is held of one) longer than this is dropped.
    static constexpr qsizetype MaxLineBytes = 1 << 20;
    // What the connection reads ahead of the processing. A plain connection needs a large one
    // to keep up; over TLS a large one costs more than it gains: whenever the processing falls
    // behind, the TLS layer allocates, fills and frees a buffer of that size on every pass.
    static constexpr qint64 ReadAheadBytes = 1 << 20;
    static constexpr qint64 TLSReadAheadBytes = 64 << 10;
    // A download is gathered in one block, kept for the life of the connection, and written
    // when the block is full or when what has arrived so far has been taken in.
    static constexpr qsizetype WriteBlockBytes = 1 << 18;
    // How long the server's answer is awaited after a TLS connection ended before it was ready.
    static constexpr int LostReplyWaitMs = 3000;

private:
    void OnDataAvailable();
    void OnError(int code, const QString& message);
    void OnClosed();
    void OnConnected();
    // The connection ended (or could not be made) before it was ready for its transfer.
    void NoteEndBeforeReady();
    // Such an end fails the transfer, once its command has been sent and while its reply is
    // owed: nothing can come of the transfer, and the server may never answer. The answer to a
    // TLS connection's end is waited for a moment (LostReplyWaitMs) first.
    void FailIfLostBeforeReady();
    void FailIfLostBeforeReadyGuarded();
    void QueueLostCheck();
    // Fails the transfer of a connection that was never ready for it, saying why it carried
    // nothing.
    void FailBeforeReady();
    QString NotReadyReason() const;
    void ProcessListing(bool atEnd);
    // Takes what has arrived of a download into the block.
    void TakeDownload();
    // Writes the block to the local file; its bytes count (and are reported) once written.
    // False when the write failed.
    bool FlushDownload();
    // Every line end (CR LF, CR or LF) of a text download becomes LF, in place; the new length.
    qsizetype ToLocalLineEnds(char* data, qsizetype size);
    static bool IsListingStage(const QString& stage);
    // A listing or download is under way on this connection and not yet finished.
    bool CarriesTransfer() const;
    // An upload is under way on this connection, or its end is still to be judged.
    bool CarriesUpload() const;
    // A protected data connection that never finished its TLS handshake carried nothing, even
    // when the server says it did.
    bool HandshakeMissing() const { return Secure() && !TransferConnected; }

    bool PendingCR = false;       // a text download's last piece ended with CR
    QByteArray Block;             // download bytes not yet written
    qsizetype BlockUsed = 0;
    bool FlushQueued = false;
    int ProcessingDepth = 0;      // listing blocks being processed (a handler may run a nested loop)
    qsizetype NoLineEndBefore = 0; // Buffer holds no line end before this
    bool FinishPending = false;
    bool TransferFinished = false;
    bool TransferConnected = false;
    bool LostBeforeReady = false;
    QTimer LostReplyWait;
    // The TLS failure that refused the connection's certificate (empty: none).
    QString RefusedCertificate;
};

} // namespace quobra
