#include "ftp/FTP_DataSocketProcess.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"
#include "ftp/FTP_FileTransferQueue.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "model/FTP_DirectoryItemParser.h"

namespace quobra {

namespace {

enum class Consumer { None, List, Delete, Batch, Download, Size };

Consumer ConsumerFor(const QString& stage)
{
    auto is = [&stage](QStringView name) { return stage.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"LIST-2"))
        return Consumer::List;
    if (is(u"DEL-DONE"))
        return Consumer::Delete;
    if (is(u"BATCH-DONE"))
        return Consumer::Batch;
    if (is(u"RETR-LIST-2"))
        return Consumer::Download;
    if (is(u"SIZE-DONE"))
        return Consumer::Size;
    return Consumer::None;
}

bool IsBlank(QByteArrayView line)
{
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return false;
    }
    return true;
}

// The entry goes in front of the listed folder's second row, or at the end when the list has
// no row to go in front of.
void Queue(FTP_FileTransferQueue* queue, const FTP_DirectoryItem& entry, FTP_CommandSocket* engine,
           const QString& newName)
{
    if (!queue->Insert(entry, engine->GetCurrentPath(), false, QString(), -1, newName))
        queue->Append(entry, engine->GetCurrentPath(), false, QString(), newName);
}

} // namespace

bool FTP_DataSocketProcess::IsUnsafeName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return true;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QChar(0) || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

void FTP_DataSocketProcess::Run()
{
    FTP_CommandSocket* engine = Parent->Parent;
    const Consumer consumer = ConsumerFor(engine->GetCurrentStage());
    if (consumer == Consumer::None)
        return;

    const FTP_DirectoryItemParser parser;
    const QString location = consumer == Consumer::List ? engine->GetCurrentPath() : QString();
    const FTP_InterfaceHandler* handler = Parent->InterfaceHandler;
    static const QString crlf = QStringLiteral("\r\n");

    qsizetype start = 0;
    const qsizetype size = Buffer.size();
    while (start < size) {
        // Lines end with CR LF, or with LF alone as some servers send them.
        qsizetype end = Buffer.indexOf('\n', start);
        if (end < 0)
            end = size;
        QByteArrayView raw(Buffer.constData() + start, end - start);
        start = end + 1;
        if (!raw.isEmpty() && raw.back() == '\r')
            raw.chop(1);
        if (IsBlank(raw))
            continue;

        const QString line = QString::fromUtf8(raw);
        if (engine->DataSocketCloseWatchDog)
            engine->DataSocketCloseWatchDog->Reset();

        // A line the parser cannot read is skipped like a blank one.
        const FTP_DirectoryItemPtr entry = parser.Parse(line);
        if (!entry)
            continue;
        if (entry->Name == u"." || entry->Name == u"..")
            continue;
        // A name no folder can hold would address something else on the server (or, once
        // downloaded, on this computer): it is logged but never listed or queued. A download
        // tells the user what it left out.
        if (IsUnsafeName(entry->Name)) {
            handler->Send_DataTransferResponse(line + crlf);
            if (consumer == Consumer::Download) {
                engine->Download_LeftOut(engine->GetCurrentPath(), entry->Name);
                handler->Send_FileDownloadSkipped(entry->Name);
            }
            continue;
        }

        switch (consumer) {
        case Consumer::List:
            entry->Location = location;
            handler->Send_DataTransferResponse(line + crlf);
            handler->Send_DirectoryListItem(entry);
            break;
        case Consumer::Delete:
            handler->Send_DataTransferResponse(line + crlf);
            Queue(Parent->FileDeleteQueue, *entry, engine, QString());
            break;
        case Consumer::Batch:
            handler->Send_DataTransferResponse(line + crlf);
            Queue(Parent->BatchProcessQueue, *entry, engine, QString());
            break;
        case Consumer::Download: {
            handler->Send_DataTransferResponse(line + crlf);
            const QString folderNewName = Parent->FileTransferQueue->ItemNewName;
            QString newName;
            if (!folderNewName.trimmed().isEmpty())
                newName = entry->Folder ? folderNewName + QLatin1Char('/') + entry->Name : folderNewName;
            Queue(Parent->FileTransferQueue, *entry, engine, newName);
            break;
        }
        case Consumer::Size:
            engine->AddToFolderSize(entry->Size);
            handler->Send_DataTransferResponse(line + crlf);
            if (entry->Folder)
                Queue(Parent->FileTransferQueue, *entry, engine, QString());
            break;
        case Consumer::None:
            break;
        }
    }
}

} // namespace quobra
