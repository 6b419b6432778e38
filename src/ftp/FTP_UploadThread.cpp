#include "ftp/FTP_UploadThread.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "platform/Exceptions.h"

namespace quobra {

namespace {

const QString kRunLocation = QStringLiteral("[FTP_UploadThread] Run (event)");

} // namespace

FTP_UploadThread::FTP_UploadThread(FTP_DataSocket* parent)
    : Parent(parent)
{
}

FTP_UploadThread::~FTP_UploadThread() = default;

void FTP_UploadThread::Run()
{
    FTP_DataSocket* data = RequireObject(Parent, "FTP_DataSocket");
    data->BytesTransfered = 0;
    Binary = data->Binary;
    Started = true;

    // Only the file opened for this upload is read, never one looked up again by its name.
    Stream = std::move(data->UploadSource);
    Failed = !Stream;
    if (Failed) {
        data->UploadFailed = true;
    } else {
        // The file as it is now is what has to arrive; a file that shrinks meanwhile fails.
        data->UploadLength = Stream->size();
        if (data->Parent->GetUploadStatus() == 2) {
            Stream->seek(data->Parent->FileSize);
            Position = Stream->pos();
            data->BytesTransfered = Position;
            data->SendBytesTransfered(Position);
        }
    }
    if (data->IsReadyForTransfer())
        Pump();
}

void FTP_UploadThread::DataConnected()
{
    if (Started && !Ended && !Writing)
        Pump();
}

void FTP_UploadThread::ChunkSent()
{
    if (!Writing || Ended || PumpQueued)
        return;
    if (!Parent->IsEncrypted()) {
        Writing = false;
        Pump();
        return;
    }
    // Reported from inside the TLS socket's own sending (it reports the plain bytes as sent
    // before it hands the encrypted ones on): the next step runs once that has returned, and
    // only when nothing is left to send by then.
    PumpQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        PumpQueued = false;
        if (!Writing || Ended || !Parent)
            return;
        if (Parent->BytesToWrite() > 0)
            return;
        Writing = false;
        Pump();
    }, Qt::QueuedConnection);
}

void FTP_UploadThread::DataClosed()
{
    if (Started && !Ended)
        End();
}

void FTP_UploadThread::Stop()
{
    End();
}

void FTP_UploadThread::End()
{
    Ended = true;
    Writing = false;
    Stream.reset();
}

void FTP_UploadThread::Pump()
{
    if (Ended || Writing)
        return;
    Guard(kRunLocation, [this] {
        FTP_DataSocket* data = RequireObject(Parent, "FTP_DataSocket");
        if (!data->IsConnected()) {
            End();
            return;
        }
        if (Failed) {
            // Nothing can be read: the connection is closed and the server's reply finds a
            // short file.
            End();
            data->Disconnect();
            return;
        }
        // One buffer for every file the connection sends; the socket keeps its own copy of what
        // it is sent.
        QByteArray& block = data->UploadBlock;
        if (block.size() != ChunkSize)
            block.resize(ChunkSize);
        const qint64 read = Stream->read(block.data(), ChunkSize);
        const QByteArray chunk = QByteArray::fromRawData(block.constData(), read > 0 ? read : 0);
        if (read <= 0) {
            if (read < 0 || Stream->error() != QFileDevice::NoError) {
                data->UploadFailed = true;
                End();
                data->Disconnect();
                return;
            }
            Complete();
            return;
        }
        Position += chunk.size();
        Writing = true;
        data->FileSent = false;
        data->Write(Binary ? chunk : ToNetworkLineEnds(chunk));
    });
}

void FTP_UploadThread::Complete()
{
    if (Ended)
        return;
    FTP_DataSocket* data = Parent;
    End();
    data->BytesTransfered = Position;
    data->FileTransferComplete(Position);
}

QByteArray FTP_UploadThread::ToNetworkLineEnds(const QByteArray& chunk)
{
    // CR LF, a lone CR and a lone LF all become CR LF; a CR LF split between chunks stays one.
    QByteArray out;
    out.reserve(chunk.size() + chunk.size() / 16 + 2);
    for (const char c : chunk) {
        if (c == '\n') {
            if (!PendingCR)
                out.append("\r\n", 2);
            PendingCR = false;
        } else if (c == '\r') {
            out.append("\r\n", 2);
            PendingCR = true;
        } else {
            PendingCR = false;
            out.append(c);
        }
    }
    return out;
}

} // namespace quobra
