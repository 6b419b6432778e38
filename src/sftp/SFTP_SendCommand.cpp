#include "sftp/SFTP_SendCommand.h"

#include "app/KnownHosts.h"
#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/GenericErrors.h"
#include "texts/GenericStrings.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

namespace quobra {

namespace {

const QString kRunLocation = QStringLiteral("[SFTP_SendCommand] Run (event)");
const QString kCreateLocation = QStringLiteral("[SFTP_SendCommand] InterfaceHandlerTimer_Create (method)");
const QString kFlushLocation = QStringLiteral("[SFTP_SendCommand] InterfaceHandlerTimer_Flush (method)");
const QString kCloseLocation = QStringLiteral("[SFTP_SendCommand] InterfaceHandlerTimer_Close (method)");
const QString kCallbackLocation = QStringLiteral("[SFTP_SendCommand] InterfaceHandlerTimer_Callback (method)");

const QChar kTab = QLatin1Char('\t');

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Cuts a listing that arrives in pieces into its lines, at CR LF, CR or LF, and hands each line
// that is not blank to a function, decoded on its own. A line cut between two pieces waits in
// partial for the rest.
class ListingLineReader
{
public:
    explicit ListingLineReader(QByteArray& partial) : Partial(partial) {}

    template <typename Body>
    void Feed(QByteArrayView data, Body&& line)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (!IsLineEnd(data[i]))
                continue;
            if (Partial.isEmpty()) {
                Take(data.sliced(start, i - start), line);
            } else {
                Partial.append(data.sliced(start, i - start));
                Take(Partial, line);
                Partial.clear();
            }
            start = i + 1;
        }
        Partial.append(data.sliced(start));
    }

private:
    template <typename Body>
    static void Take(QByteArrayView bytes, Body& line)
    {
        if (bytes.isEmpty())
            return;
        QString text = SFTP_SendCommand::DecodeText(bytes);
        if (!QStringView(text).trimmed().isEmpty())
            line(std::move(text));
    }

    QByteArray& Partial;
};

} // namespace

std::atomic<qint64> SFTP_SendCommand::Running{0};

SFTP_SendCommand::SFTP_SendCommand(std::shared_ptr<SFTP_Socket> socket, FTP_ServerPtr server,
                                   const std::shared_ptr<SFTP_InterfaceHandler>& handler)
    : SFTPSocket(std::move(socket))
    , SFTPServer(std::move(server))
    , SFTPInterfaceHandler(handler)
{
}

SFTP_SendCommand::~SFTP_SendCommand()
{
    if (Thread.joinable())
        Thread.join();
    delete InterfaceHandlerTimer;
}

qint64 SFTP_SendCommand::RunningCount()
{
    return Running.load();
}

void SFTP_SendCommand::Start()
{
    if (KeepAlive || Thread.joinable())
        return;
    const std::shared_ptr<SFTP_SendCommand> self = weak_from_this().lock();
    if (!self)
        throw NilObjectException(QStringLiteral("SFTP_SendCommand must be held by a shared_ptr"));

    // The worker thread reads only this copy: the window may prepare its next request meanwhile.
    if (SFTPSocket)
        Request = *SFTPSocket;
    if (SFTPServer)
        ServerName = SFTPServer->Name;
    try {
        KnownHostsFile = App().GetFolderItem_KnownHosts();
    } catch (const NilObjectException&) {
        // No settings folder: unknown keys can still be accepted for this request only.
    }
    if (const auto handler = SFTPInterfaceHandler.lock())
        Generation = ++handler->LatestRequest;

    InterfaceHandlerTimer = new QTimer;
    InterfaceHandlerTimer->setInterval(1);
    QObject::connect(InterfaceHandlerTimer, &QTimer::timeout, InterfaceHandlerTimer, [this] {
        // Holds the worker through the tick in which it lets itself go.
        const std::shared_ptr<SFTP_SendCommand> keep = KeepAlive;
        InterfaceHandlerTimer_Callback();
    });
    KeepAlive = self;
    ++Running;
    try {
        Thread = std::thread([this] { Run(); });
    } catch (...) {
        --Running;
        delete InterfaceHandlerTimer;
        InterfaceHandlerTimer = nullptr;
        KeepAlive.reset();
        throw;
    }
    InterfaceHandlerTimer->start();
}

// ---- Worker thread

void SFTP_SendCommand::Run()
{
    try {
        try {
            RunBody();
        } catch (const RuntimeException& e) {
            InterfaceHandlerTimer_Flush();
            ReportException(kRunLocation, e.Kind());
        }
    } catch (const std::exception& e) {
        // Nothing may leave the thread: that would end the application.
        InterfaceHandlerTimer_Flush();
        ReportException(kRunLocation, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        InterfaceHandlerTimer_Flush();
        ReportException(kRunLocation, QStringLiteral("Unknown Exception"));
    }
    std::lock_guard<std::mutex> lock(QueueLock);
    ThreadEnded = true;
}

void SFTP_SendCommand::RunBody()
{
    if (!Request)
        throw NilObjectException(QStringLiteral("SFTPSocket"));
    if (!ServerName)
        throw NilObjectException(QStringLiteral("SFTPServer"));
    const SFTP_Socket& request = *Request;

    // The request is announced, and the listing begun, once its first bytes arrive; a request
    // that fails before then raises only its error.
    bool begun = false;
    auto begin = [&] {
        if (begun)
            return;
        begun = true;
        SFTPInterfaceHandler_Send_CommandSent(request.OptionURL, QStringLiteral("Connection"));
        InterfaceHandlerTimer_Create();
        SFTPInterfaceHandler_Send_ServiceConnected(*ServerName);
        SFTPInterfaceHandler_Send_CurrentPathUpdated(request.CurrentPath);
        SFTPInterfaceHandler_Send_ServiceReady();
        SFTPInterfaceHandler_Send_DirectoryListInitiated();
    };
    // The bytes go to the main thread as they come; it cuts and decodes the lines.
    auto output = [&](const char* data, qsizetype size) {
        if (size <= 0)
            return true;
        begin();
        InterfaceHandlerQueue_AppendListing(QByteArrayView(data, size));
        return true;
    };

    SFTP_Socket::Transfer transfer = request.Perform(
        KnownHostsFile,
        [this](const QString& host, quint16 port, const QString& keyType, const QByteArray& key) {
            return AskUnknownKey(host, port, keyType, key);
        },
        output);

    if (transfer.Result != 0) {
        if (!begun) {
            SFTPInterfaceHandler_Send_CommandSent(request.OptionURL, QStringLiteral("Connection"));
            InterfaceHandlerTimer_Create();
        }
        QString text = DecodeText(transfer.DebugMessages);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Said as for the other protocols, libcurl's log following.
        if (SFTP_Socket::IsUnreachable(transfer.Result)) {
            const QString where = GenericStrings::kHostAndPort().arg(request.TargetHost(), QString::number(request.TargetPort()));
            QString said = GenericErrors::kError_ServerCouldNotBeBound();
            said.replace(said.indexOf(QLatin1String("%1")), 2, where);
            text = said + QStringLiteral("\n\n") + text;
        }
        SFTPInterfaceHandler_Send_CommandError(text);
    } else {
        begin();
        // Ends a last line that came without a line end.
        InterfaceHandlerQueue_AppendListing("\n");
        SFTPInterfaceHandler_Send_DirectoryListComplete();
    }
    InterfaceHandlerTimer_Flush();
}

bool SFTP_SendCommand::AskUnknownKey(const QString& host, quint16 port, const QString& keyType, const QByteArray& key)
{
    // The question is the main thread's: post it and wait for the tick that answers it.
    std::unique_lock<std::mutex> lock(QueueLock);
    PendingQuestion = KeyQuestion{host, port, keyType, key, false, false};
    QuestionAnswered.wait(lock, [this] { return PendingQuestion->Answered; });
    const bool accepted = PendingQuestion->Accepted;
    PendingQuestion.reset();
    return accepted;
}

void SFTP_SendCommand::InterfaceHandlerQueue_Append(const QString& message)
{
    std::lock_guard<std::mutex> lock(QueueLock);
    InterfaceHandlerQueue.append(QueuedMessage{message, {}});
}

void SFTP_SendCommand::InterfaceHandlerQueue_AppendListing(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(QueueLock);
    // Bytes that no tick has taken yet go out with the new ones.
    if (InterfaceHandlerQueue.isEmpty() || InterfaceHandlerQueue.last().Listing.isEmpty())
        InterfaceHandlerQueue.append(QueuedMessage{});
    InterfaceHandlerQueue.last().Listing.append(bytes);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_ServiceConnected(const QString& serverName)
{
    InterfaceHandlerQueue_Append(QStringLiteral("ServiceConnected") + kTab + serverName);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_ServiceReady()
{
    InterfaceHandlerQueue_Append(QStringLiteral("ServiceReady"));
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_DirectoryListInitiated()
{
    InterfaceHandlerQueue_Append(QStringLiteral("DirectoryListInitiated"));
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_DataTransferResponse(const QString& line)
{
    InterfaceHandlerQueue_Append(QStringLiteral("DataTransferResponse") + kTab + line);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_DirectoryListItem(const QString& line)
{
    InterfaceHandlerQueue_Append(QStringLiteral("DirectoryListItem") + kTab + line);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_DirectoryListComplete()
{
    InterfaceHandlerQueue_Append(QStringLiteral("DirectoryListComplete"));
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_CurrentPathUpdated(const QString& path)
{
    InterfaceHandlerQueue_Append(QStringLiteral("CurrentPathUpdated") + kTab + path);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_CommandError(const QString& text)
{
    InterfaceHandlerQueue_Append(QStringLiteral("CommandError") + kTab + text);
}

void SFTP_SendCommand::SFTPInterfaceHandler_Send_CommandSent(const QString& command, const QString& context)
{
    InterfaceHandlerQueue_Append(QStringLiteral("CommandSent") + kTab + command + kTab + context);
}

void SFTP_SendCommand::InterfaceHandlerTimer_Create()
{
    Guard(kCreateLocation, [&] {
        std::lock_guard<std::mutex> lock(QueueLock);
        if (InterfaceHandlerTimerState == TimerState::Absent)
            InterfaceHandlerTimerState = TimerState::Repeating;
    });
}

void SFTP_SendCommand::InterfaceHandlerTimer_Flush()
{
    Guard(kFlushLocation, [&] {
        std::lock_guard<std::mutex> lock(QueueLock);
        if (InterfaceHandlerTimerState == TimerState::Absent)
            throw NilObjectException(QStringLiteral("InterfaceHandlerTimer"));
        InterfaceHandlerTimerState = TimerState::Final;
    });
}

// ---- Main thread

void SFTP_SendCommand::InterfaceHandlerTimer_Close()
{
    Guard(kCloseLocation, [&] {
        if (!InterfaceHandlerTimer)
            return;
        InterfaceHandlerTimer->stop();
        QObject::disconnect(InterfaceHandlerTimer, nullptr, nullptr, nullptr);
        // Deleted later: this may run inside the timer's own signal.
        InterfaceHandlerTimer->deleteLater();
        InterfaceHandlerTimer = nullptr;
        // The thread has queued its last message and is ending.
        if (Thread.joinable())
            Thread.join();
        --Running;
        KeepAlive.reset();
    });
}

bool SFTP_SendCommand::IsCurrentRecipient(const std::shared_ptr<SFTP_InterfaceHandler>& handler) const
{
    return handler && handler->LatestRequest == Generation;
}

void SFTP_SendCommand::AnswerHostKeyQuestion()
{
    KeyQuestion question;
    {
        std::lock_guard<std::mutex> lock(QueueLock);
        if (!PendingQuestion || PendingQuestion->Answered)
            return;
        question = *PendingQuestion;
    }
    bool accepted = false;
    // Whatever happens below, the worker gets its answer.
    const auto answer = qScopeGuard([&] {
        std::lock_guard<std::mutex> lock(QueueLock);
        PendingQuestion->Answered = true;
        PendingQuestion->Accepted = accepted;
        QuestionAnswered.notify_all();
    });
    // Nobody is asked about a request whose results would be dropped.
    if (!IsCurrentRecipient(SFTPInterfaceHandler.lock()))
        return;
    KnownHosts store(KnownHostsFile);
    if (!KnownHostsFile.isEmpty() && store.Load()) {
        // Another request may have stored a key since this one read the file.
        const QByteArray stored = store.Lookup(question.Host, question.Port, question.KeyType);
        if (!stored.isEmpty()) {
            accepted = stored == question.Key;
            return;
        }
    }
    if (!Request || !Request->HostKeyPrompt)
        return;
    accepted = Request->HostKeyPrompt(question.Host, question.Port, question.KeyType,
                                      KnownHosts::Fingerprint(question.Key));
    if (accepted && !KnownHostsFile.isEmpty())
        store.Add(question.Host, question.Port, question.KeyType, question.Key);
}

void SFTP_SendCommand::Deliver(const QString& message, const SFTP_InterfaceHandler& handler)
{
    const qsizetype tab = message.indexOf(kTab);
    const QStringView kind = tab < 0 ? QStringView(message) : QStringView(message).left(tab);
    // A one-argument message carries all the rest, TABs included: a listing line or an error
    // text with a TAB must arrive whole.
    const QString argument = tab < 0 ? QString() : message.mid(tab + 1);
    auto is = [&](QLatin1StringView name) { return kind.compare(name, Qt::CaseInsensitive) == 0; };

    if (is(QLatin1StringView("DataTransferResponse")))
        handler.Send_DataTransferResponse(argument);
    else if (is(QLatin1StringView("DirectoryListComplete")))
        handler.Send_DirectoryListComplete();
    else if (is(QLatin1StringView("DirectoryListInitiated")))
        handler.Send_DirectoryListInitiated();
    else if (is(QLatin1StringView("ServiceConnected")))
        handler.Send_ServiceConnected(argument);
    else if (is(QLatin1StringView("ServiceReady")))
        handler.Send_ServiceReady();
    else if (is(QLatin1StringView("DirectoryListItem")))
        handler.Send_DirectoryListItem(argument);
    else if (is(QLatin1StringView("CurrentPathUpdated")))
        handler.Send_CurrentPathUpdated(argument);
    else if (is(QLatin1StringView("CommandError")))
        handler.Send_CommandError(argument);
    else if (is(QLatin1StringView("CommandSent"))) {
        const qsizetype second = argument.indexOf(kTab);
        handler.Send_CommandSent(second < 0 ? argument : argument.left(second),
                                 second < 0 ? QString() : argument.mid(second + 1));
    }
}

void SFTP_SendCommand::DeliverListing(QByteArrayView bytes)
{
    // Nothing of a superseded request, or one whose window is gone, is cut or decoded.
    if (!IsCurrentRecipient(SFTPInterfaceHandler.lock()))
        return;
    static const QString lineEnd = QStringLiteral("\r\n");
    ListingLineReader(ListingPartial).Feed(bytes, [this](const QString& line) {
        // Looked up for each event: a handler may close its window or start a newer request.
        std::shared_ptr<SFTP_InterfaceHandler> handler = SFTPInterfaceHandler.lock();
        if (!IsCurrentRecipient(handler))
            return;
        Guard(kCallbackLocation, [&] { handler->Send_DataTransferResponse(line + lineEnd); });
        handler = SFTPInterfaceHandler.lock();
        if (!IsCurrentRecipient(handler))
            return;
        Guard(kCallbackLocation, [&] { handler->Send_DirectoryListItem(line); });
    });
}

void SFTP_SendCommand::InterfaceHandlerTimer_Callback()
{
    // A handler that runs a nested event loop (a message box) gets no further events of this
    // request until it has returned.
    if (InCallback)
        return;
    InCallback = true;
    const auto leave = qScopeGuard([this] { InCallback = false; });

    Guard(kCallbackLocation, [&] {
        AnswerHostKeyQuestion();
        // Everything pending, taken at once; what the worker queues meanwhile waits for the next
        // tick, so the window's event loop runs between batches.
        QList<QueuedMessage> taken;
        {
            std::lock_guard<std::mutex> lock(QueueLock);
            taken.swap(InterfaceHandlerQueue);
        }
        for (QueuedMessage& message : taken) {
            if (!message.Listing.isEmpty()) {
                DeliverListing(message.Listing);
                message.Listing.clear();
                continue;
            }
            const std::shared_ptr<SFTP_InterfaceHandler> handler = SFTPInterfaceHandler.lock();
            if (IsCurrentRecipient(handler)) {
                // A failing handler loses its own event only; the rest still arrives.
                Guard(kCallbackLocation, [&] { Deliver(message.Text, *handler); });
            }
        }
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(QueueLock);
            last = InterfaceHandlerQueue.isEmpty() && (InterfaceHandlerTimerState == TimerState::Final || ThreadEnded);
        }
        if (last)
            InterfaceHandlerTimer_Close();
    });
}

// ---- Text

QString SFTP_SendCommand::DecodeText(QByteArrayView bytes)
{
    bool ascii = true;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QStringList SFTP_SendCommand::ListingLines(const QByteArray& body)
{
    QStringList lines;
    QByteArray partial;
    ListingLineReader reader(partial);
    auto add = [&lines](QString line) { lines.append(std::move(line)); };
    reader.Feed(body, add);
    reader.Feed("\n", add);
    return lines;
}

} // namespace quobra
