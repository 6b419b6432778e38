#include "ftp/FTP_DataSocket.h"

#include "ftp/FTP_ActivityWatchDog.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"
#include "ftp/FTP_DataSocketProcess.h"
#include "ftp/FTP_FileTransferQueue.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/FTP_UploadThread.h"
#include "platform/Exceptions.h"
#include "texts/GenericLabels.h"
#include "texts/kErrors.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace quobra {

FTP_DataSocket::FTP_DataSocket(FTP_CommandSocket* parent, FTP_InterfaceHandler* handler,
                               FTP_FileTransferQueue* deleteQueue, FTP_FileTransferQueue* transferQueue,
                               FTP_FileTransferQueue* batchQueue, FTP_ActivityWatchDog* keepAlive)
    : Parent(parent)
    , InterfaceHandler(handler)
    , FileDeleteQueue(deleteQueue)
    , FileTransferQueue(transferQueue)
    , BatchProcessQueue(batchQueue)
    , ActivityWatchDog(keepAlive)
{
    ReportName = QStringLiteral("FTP_DataSocket");
    // A listing is taken in as fast as it is processed, never held whole.
    SetReadBufferSize(ReadAheadBytes);
    // A listing or download whose connection was reset did not arrive whole.
    SetReportsResets(true);
    // Every data connection starts from the control connection's session.
    SetRemembersSession(false);
    // Its TLS hello goes out after the transfer command (TransferCommandSent).
    SetHoldHandshake(true);
    Connected = [this] { OnConnected(); };
    DataAvailable = [this] { OnDataAvailable(); };
    SendProgress = [this](qint64 sent, qint64) {
        SendBytesTransfered(sent);
        ActivityWatchDog->Reset();
        return false;
    };
    SendComplete = [this](bool) {
        FileSent = true;
        ActivityWatchDog->Reset();
        if (Uploadtask)
            Uploadtask->ChunkSent();
    };
    Error = [this](int code, const QString& message) { OnError(code, message); };
    LostReplyWait.setSingleShot(true);
    connect(&LostReplyWait, &QTimer::timeout, this, &FTP_DataSocket::FailIfLostBeforeReadyGuarded);
    Closed = [this] { OnClosed(); };
    TrustDecided = [this] { ActivityWatchDog->Reset(); };
    IncomingRefused = [this](const QString& address) {
        InterfaceHandler->Send_DataTransferResponse(
            kErrors::kError_DataConnectionFromElsewhere().arg(address, Parent->PeerAddress()) + QStringLiteral("\r\n"));
    };
}

FTP_DataSocket::~FTP_DataSocket() = default;

void FTP_DataSocket::OnConnected()
{
    TransferConnected = true;
    ActivityWatchDog->Reset();
    if (Uploadtask)
        Uploadtask->DataConnected();
}

void FTP_DataSocket::TransferCommandSent()
{
    StartHandshake();
    // The connection may have ended before the command went out.
    if (LostBeforeReady)
        QueueLostCheck();
}

void FTP_DataSocket::NoteEndBeforeReady()
{
    if (TransferConnected || IsConnected() || IsConnecting() || IsListening())
        return;
    LostBeforeReady = true;
    QueueLostCheck();
}

void FTP_DataSocket::QueueLostCheck()
{
    // A server that ends a TLS data connection before its handshake may be refusing the
    // transfer (a resumed upload it does not allow), its answer on the way: that answer, when it
    // comes in time, ends the task and says more than the lost connection. Nothing more is to
    // come of a plain connection never made or of a certificate refused here: acted on once the
    // socket's event (or the stage that sent the command) has returned. A new transfer set up
    // meanwhile starts without the mark.
    if (Secure() && RefusedCertificate.isEmpty()) {
        if (!LostReplyWait.isActive())
            LostReplyWait.start(LostReplyWaitMs);
        return;
    }
    QMetaObject::invokeMethod(this, [this] { FailIfLostBeforeReadyGuarded(); }, Qt::QueuedConnection);
}

void FTP_DataSocket::FailIfLostBeforeReadyGuarded()
{
    Guard(QStringLiteral("[FTP_DataSocket] Closed (event)"), [this] { FailIfLostBeforeReady(); });
}

void FTP_DataSocket::FailIfLostBeforeReady()
{
    if (!LostBeforeReady || TransferConnected || TransferFinished || !Parent->AwaitsTransferReply())
        return;
    FailBeforeReady();
}

bool FTP_DataSocket::FailForRefusedCertificate()
{
    if (RefusedCertificate.isEmpty() || TransferConnected || TransferFinished)
        return false;
    FailBeforeReady();
    return true;
}

void FTP_DataSocket::FailBeforeReady()
{
    TransferFinished = true;
    Buffer.clear();
    if (Uploadtask)
        Uploadtask->Stop();
    UploadSource.reset();
    CloseDownload();
    Parent->DataConnectionFailed(NotReadyReason(), !RefusedCertificate.isEmpty());
}

QString FTP_DataSocket::NotReadyReason() const
{
    if (!RefusedCertificate.isEmpty())
        return RefusedCertificate;
    return Secure() ? kErrors::kError_DataConnectionNotSecured() : kErrors::kError_DataConnectionNotMade();
}

bool FTP_DataSocket::IsListingStage(const QString& stage)
{
    for (const char16_t* s : {u"LIST-2", u"DEL-DONE", u"BATCH-DONE", u"RETR-LIST-2", u"SIZE-DONE"}) {
        if (stage.compare(QStringView(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool FTP_DataSocket::CarriesTransfer() const
{
    const QString stage = Parent->GetCurrentStage();
    return !TransferFinished && (IsListingStage(stage) || stage.compare(u"RETR-DONE", Qt::CaseInsensitive) == 0);
}

bool FTP_DataSocket::CarriesUpload() const
{
    return !TransferFinished && TransferConnected
        && Parent->GetCurrentStage().compare(u"STOR-DONE", Qt::CaseInsensitive) == 0;
}

void FTP_DataSocket::PrepareTransfer()
{
    // Nothing of an earlier connection may reach this transfer, its end included.
    Close();
    LostBeforeReady = false;
    LostReplyWait.stop();
    RefusedCertificate.clear();
    SetReadBufferSize(Secure() ? TLSReadAheadBytes : ReadAheadBytes);
    Buffer.clear();
    BlockUsed = 0;
    PendingCR = false;
    FinishPending = false;
    TransferFinished = false;
    TransferConnected = false;
    // An earlier upload never writes into this transfer.
    if (Uploadtask)
        Uploadtask->Stop();
    UploadSource.reset();
    UploadLength = 0;
    BytesTransfered = 0;
    UploadFailed = false;
    ExpectedDownloadBytes = -1;
    DownloadWriteFailed = false;
    LocalFault.clear();
    TransferFault.clear();
    EndedWithoutCloseAlert = false;
}

void FTP_DataSocket::UploadFile(const QFileInfo& file)
{
    Guard(QStringLiteral("[FTP_DataSocket] UploadFile (method)"), [&] {
        Binary = Parent->GetCurrentTransferType().compare(u"I", Qt::CaseInsensitive) == 0;
        FileToUpload = file;
        if (Uploadtask) {
            Uploadtask->Stop();
            Uploadtask.release()->deleteLater();
        }
        Uploadtask = std::make_unique<FTP_UploadThread>(this);
        Uploadtask->Run();
    });
}

bool FTP_DataSocket::OpenDownload(LocalTargetFile target, bool binary, bool resume)
{
    TargetBinaryFile.reset();
    TargetTextFile.reset();
    PendingCR = false;
    BlockUsed = 0;
    DownloadWriteFailed = false;
    LocalFault.clear();
    BytesDownloaded = 0;
    DownloadTarget = std::move(target);
    // Unbuffered: a write that fails (a full disk) fails where it happens.
    auto output = std::make_unique<QFile>();
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
                                   | (resume ? QIODevice::Append : QIODevice::NotOpen);
    // The target keeps its descriptor until the file is settled.
    if (!output->open(DownloadTarget.Descriptor(), mode, QFileDevice::DontCloseHandle)) {
        DownloadTarget.Discard();
        return false;
    }
    if (binary)
        TargetBinaryFile = std::move(output);
    else
        TargetTextFile = std::move(output);
    return true;
}

void FTP_DataSocket::CloseDownload()
{
    BlockUsed = 0;
    if (TargetBinaryFile)
        TargetBinaryFile->close();
    if (TargetTextFile)
        TargetTextFile->close();
    TargetBinaryFile.reset();
    TargetTextFile.reset();
    DownloadTarget.Discard();
    BytesDownloaded = 0;
    if (IsConnected())
        Disconnect();
}

void FTP_DataSocket::AbortTransfer()
{
    TransferFinished = true;
    FinishPending = false;
    if (Uploadtask)
        Uploadtask->Stop();
    UploadSource.reset();
    Buffer.clear();
    // Cut, not closed in order: an upload's end of data would tell the server the file is
    // whole, and a download would go on arriving to be read and dropped.
    Cut();
    CloseDownload();
}

void FTP_DataSocket::OnDataAvailable()
{
    const QString stage = Parent->GetCurrentStage();
    if (stage.compare(u"RETR-DONE", Qt::CaseInsensitive) == 0) {
        TakeDownload();
        return;
    }
    // Read straight onto the end of the buffer: no block of its own per read.
    const qsizetype kept = Buffer.size();
    Buffer.resize(kept + std::max<qint64>(BytesAvailable(), 1));
    const qint64 n = Read(Buffer.data() + kept, Buffer.size() - kept);
    Buffer.truncate(kept + n);
    if (n == 0)
        return;
    // What was searched for a line end before may have left the buffer since.
    NoLineEndBefore = std::min(NoLineEndBefore, kept);
    ActivityWatchDog->Reset();
    if (Parent->DataSocketCloseWatchDog)
        Parent->DataSocketCloseWatchDog->Reset();

    if (IsListingStage(stage)) {
        ProcessListing(false);
    } else if (Buffer.size() > MaxLineBytes) {
        // Nothing asked for this; it is dropped at the next data set-up anyway.
        Buffer.clear();
    }
}

void FTP_DataSocket::TakeDownload()
{
    if (TransferFinished || DownloadWriteFailed) {
        // Nothing more is written: what still comes is dropped.
        ReadAll();
        return;
    }
    if (Block.size() != WriteBlockBytes)
        Block.resize(WriteBlockBytes);
    qint64 taken = 0;
    for (;;) {
        const qint64 n = Read(Block.data() + BlockUsed, Block.size() - BlockUsed);
        if (n <= 0)
            break;
        BlockUsed += n;
        taken += n;
        if (BlockUsed == Block.size()) {
            // Its progress event may run a nested event loop in which the transfer ends.
            if (!FlushDownload() || TransferFinished
                || Parent->GetCurrentStage().compare(u"RETR-DONE", Qt::CaseInsensitive) != 0)
                break;
        }
    }
    if (taken == 0)
        return;
    ActivityWatchDog->Reset();
    if (Parent->DataSocketCloseWatchDog)
        Parent->DataSocketCloseWatchDog->Reset();
    // The rest of what is arriving now (a TLS connection hands it over a few KiB at a time) is
    // taken in first; then the block is written. Posted after every pass, even with the block
    // just written: the event loop runs a timer that has fired once only when it is idle or has
    // posted events to deliver, and a fast download keeps the socket readable on every pass, so
    // without a posted event the window's timers would wait until the data stops.
    if (!FlushQueued) {
        FlushQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            FlushQueued = false;
            Guard(QStringLiteral("[FTP_DataSocket] DataAvailable (event)"), [this] {
                if (!TransferFinished && Parent->GetCurrentStage().compare(u"RETR-DONE", Qt::CaseInsensitive) == 0)
                    FlushDownload();
            });
        }, Qt::QueuedConnection);
    }
}

void FTP_DataSocket::ProcessListing(bool atEnd)
{
    // A handler may run a nested event loop while a block is processed; the text that arrives
    // meanwhile is taken by the running loop below, in order.
    if (ProcessingDepth > 0)
        return;
    ++ProcessingDepth;
    {
        const auto depthGuard = qScopeGuard([this] { --ProcessingDepth; });
        for (;;) {
            // Only what arrived since the last search can hold a line end: a long line that
            // comes in many reads is not searched again on each.
            qsizetype end = Buffer.size();
            if (!atEnd) {
                const qsizetype from = std::min(NoLineEndBefore, Buffer.size());
                const qsizetype last = QByteArrayView(Buffer).sliced(from).lastIndexOf('\n');
                NoLineEndBefore = Buffer.size();
                end = last < 0 ? 0 : from + last + 1;
            }
            if (end <= 0)
                break;
            // The block leaves the buffer: the text is held once, by the processor.
            QByteArray block = std::exchange(Buffer, QByteArray());
            if (end < block.size()) {
                Buffer = block.mid(end);
                block.truncate(end);
            }
            NoLineEndBefore = Buffer.size();
            auto process = std::make_shared<FTP_DataSocketProcess>();
            process->Buffer = std::move(block);
            process->Parent = this;
            ProcessTask = process;
            process->Run();
            process->Buffer = QByteArray();
            if (!IsListingStage(Parent->GetCurrentStage()))
                break;
        }
        if (!atEnd && Buffer.size() > MaxLineBytes)
            Buffer.clear();
    }
    if (FinishPending) {
        FinishPending = false;
        Finish();
    }
}

bool FTP_DataSocket::FlushDownload()
{
    const qsizetype received = std::exchange(BlockUsed, 0);
    if (received == 0)
        return true;
    if (DownloadWriteFailed)
        return false;
    const bool binary = Parent->GetCurrentTransferType().compare(u"I", Qt::CaseInsensitive) == 0;
    QFile* output = binary ? RequireObject(TargetBinaryFile.get(), "TargetBinaryFile")
                           : RequireObject(TargetTextFile.get(), "TargetTextFile");
    const qsizetype length = binary ? received : ToLocalLineEnds(Block.data(), received);
    // What a short write left is written again: when the file cannot take more, that write fails
    // and says why.
    qint64 written = output->write(Block.constData(), length);
    if (written >= 0 && written < length) {
        const qint64 more = output->write(Block.constData() + written, length - written);
        written = more < 0 ? -1 : written + more;
    }
    if (written != length) {
        // The local file cannot take it (a full disk, a file-size limit): the rest of the
        // transfer is refused, and the file can only end as failed.
        DownloadWriteFailed = true;
        LocalFault = output->errorString();
        Disconnect();
        return false;
    }
    // Counted once it is in the file, and reported after that: the progress handler may run a
    // nested event loop in which the rest of the file, the end of the connection and the "226"
    // arrive.
    BytesDownloaded += received;
    SendBytesTransfered(received);
    return true;
}

qsizetype FTP_DataSocket::ToLocalLineEnds(char* data, qsizetype size)
{
    // A CR LF split between pieces stays one line end.
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r') {
            data[out++] = '\n';
            PendingCR = true;
            continue;
        }
        if (c == '\n' && PendingCR) {
            PendingCR = false;
            continue;
        }
        PendingCR = false;
        data[out++] = c;
    }
    return out;
}

void FTP_DataSocket::SendBytesTransfered(qint64 bytes)
{
    InterfaceHandler->Send_DataTransferProgress(FileTransferQueue->ItemName, bytes, FileTransferQueue->ItemSize,
                                                Parent->GetCurrentTask(), Parent->ParentTargetRowIndex,
                                                FileTransferQueue->Position() + 1, FileTransferQueue->Count());
}

void FTP_DataSocket::Finish()
{
    if (ProcessingDepth > 0) {
        FinishPending = true;
        return;
    }
    if (TransferFinished)
        return;
    TransferFinished = true;

    const QString stage = Parent->GetCurrentStage();
    const bool upload = stage.compare(u"STOR-DONE", Qt::CaseInsensitive) == 0;
    const bool download = stage.compare(u"RETR-DONE", Qt::CaseInsensitive) == 0;
    if ((upload || download || IsListingStage(stage)) && HandshakeMissing()) {
        FailBeforeReady();
        return;
    }
    if (upload) {
        Buffer.clear();
        // A server may keep the connection open after its answer: what it still sends is read
        // and dropped until it ends it.
        if (IsConnected())
            Disconnect();
        // Judged against the length the file had when its upload began: a file that shrank or
        // vanished meanwhile, or could not be read, did not arrive whole; nor did one whose
        // connection failed on our end, whatever the server says.
        const bool whole = BytesTransfered >= UploadLength && !UploadFailed && TransferFault.isEmpty();
        if (Uploadtask)
            Uploadtask->Stop();
        UploadSource.reset();
        if (whole) {
            Parent->Run(QString());
        } else {
            Parent->MarkBatchFailed(TransferFault);
            Parent->Reset();
            Parent->Run(QStringLiteral("STOR-END"));
            // A file that could not be read to its end failed here; one whose connection failed did not.
            Parent->Upload_FileFailed(FileToUpload, QStringLiteral("File partially uploaded."),
                                      UploadFailed && TransferFault.isEmpty());
            InterfaceHandler->Send_UploadProcessComplete(false);
        }
    } else if (download) {
        FileTransferComplete(Buffer.size());
        Buffer.clear();
    } else if (IsListingStage(stage)) {
        if (!TransferFault.isEmpty()) {
            // Not the whole listing: its task fails. A last line without its end is cut off.
            Buffer.clear();
            Disconnect();
            Parent->DataConnectionFailed(TransferFault, !RefusedCertificate.isEmpty());
            return;
        }
        // A last line without a line end is still a line.
        ProcessListing(true);
        Buffer.clear();
        Parent->Run(QString());
    } else {
        Buffer.clear();
    }
}

void FTP_DataSocket::FinishStalled()
{
    // An upload the server has answered needs nothing more from the connection.
    if (CarriesTransfer() && TransferFault.isEmpty())
        TransferFault = kErrors::kError_DataConnectionStalled();
    Finish();
}

void FTP_DataSocket::FileTransferComplete(qint64 bytes)
{
    if (Parent->GetCurrentStage().compare(u"RETR-DONE", Qt::CaseInsensitive) != 0) {
        if (Parent->GetCurrentStage().compare(u"STOR-DONE", Qt::CaseInsensitive) == 0)
            FinishSending();
        else
            Disconnect();
        return;
    }

    FlushDownload();
    SendBytesTransfered(bytes);
    BytesDownloaded += bytes;
    Buffer.clear();
    // The length of the file written, not of whatever its path leads to now.
    qint64 length = 0;
    for (QFile* output : {TargetBinaryFile.get(), TargetTextFile.get()}) {
        if (output && (!output->flush() || output->error() != QFileDevice::NoError)) {
            DownloadWriteFailed = true;
            if (LocalFault.isEmpty())
                LocalFault = output->errorString();
        }
        struct stat info {};
        if (output && ::fstat(output->handle(), &info) == 0)
            length = info.st_size;
        if (output)
            output->close();
    }
    TargetBinaryFile.reset();
    TargetTextFile.reset();
    // Closed before the stage machine goes on, which may already set up the next transfer.
    Disconnect();

    const qint64 received = BytesDownloaded;
    BytesDownloaded = 0;
    // A connection that ended early, whatever the server said about it, leaves fewer bytes
    // than the server gave as the file's size; without a size, one that failed or stayed open
    // may have left anything out. Over TLS the end must be the server's close alert: a count
    // does not prove a text download whole, the close alert does.
    bool whole = !DownloadWriteFailed && received >= length && !EndedWithoutCloseAlert
              && (ExpectedDownloadBytes < 0 ? TransferFault.isEmpty() : received >= ExpectedDownloadBytes);
    // In its place only once whole; a replacement that is not leaves the old file as it was.
    if (whole && !DownloadTarget.Commit()) {
        whole = false;
        LocalFault = qt_error_string(errno);
    }
    if (!whole)
        DownloadTarget.Discard();
    if (whole) {
        Parent->Run(QString());
    } else {
        if (!LocalFault.isEmpty())
            Parent->MarkLocalFailure(LocalFault);
        else if (!TransferFault.isEmpty())
            Parent->MarkBatchFailed(TransferFault);
        else
            // Nothing broke on the way, yet less came than the file holds.
            Parent->MarkBatchFailed(kErrors::kError_DownloadIncomplete().arg(received).arg(
                std::max(ExpectedDownloadBytes, length)));
        Parent->Reset();
        Parent->Run(QStringLiteral("RETR-END"));
        InterfaceHandler->Send_FileDownloadComplete(FileToDownload.fileName(), FileToDownload.absoluteFilePath(),
                                                    FileToDownload, false);
        InterfaceHandler->Send_DownloadProcessComplete(false);
    }
}

void FTP_DataSocket::OnError(int code, const QString& message)
{
    if (code == ErrorCertificateRefused) {
        // Not the certificate its control connection was accepted with: the transfer fails
        // with that reason (the offered certificate's fingerprint) and the one accepted.
        RefusedCertificate = message + QLatin1Char('\n') + GenericLabels::kTrustedCertificateLabel()
                           + QLatin1Char(' ') + LastTLSFailure().TrustedFingerprint;
        // Once the connection was ready, what it carried before is no more whole than after.
        if (TransferConnected && CarriesTransfer() && TransferFault.isEmpty())
            TransferFault = RefusedCertificate;
    } else if (code == ErrorTLSCut) {
        // Only the server's close alert shows that nothing is missing; an upload is judged by
        // what was sent and the server's reply.
        if (CarriesTransfer()) {
            EndedWithoutCloseAlert = true;
            if (TransferFault.isEmpty())
                TransferFault = kErrors::kError_DataConnectionNotEnded();
        }
    } else if (code != ErrorPeerClosed && (CarriesTransfer() || CarriesUpload())) {
        // Judged when the transfer is finished: its task then fails and tells why, once. An
        // upload's server may have taken less than was sent: a reply that refuses the file
        // still fails that file alone.
        if (TransferFault.isEmpty())
            TransferFault = kErrors::kError_DataConnectionBroken().arg(message);
    } else if (code != ErrorPeerClosed && code != ErrorPeerReset) {
        InterfaceHandler->Send_DataTransferError(code);
    }
    NoteEndBeforeReady();
    if (Uploadtask && !IsConnected())
        Uploadtask->DataClosed();
}

void FTP_DataSocket::OnClosed()
{
    NoteEndBeforeReady();
    if (Uploadtask)
        Uploadtask->DataClosed();
    if (Parent->DataSocketCloseWatchDog)
        Parent->DataSocketCloseWatchDog->DataClosed();
}

} // namespace quobra
