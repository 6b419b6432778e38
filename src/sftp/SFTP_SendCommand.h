#pragma once

#include "model/FTP_Server.h"
#include "sftp/SFTP_InterfaceHandler.h"
#include "sftp/SFTP_Socket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTimer;

namespace quobra {

// One SFTP listing request. Start runs the blocking transfer on a thread of its own; the thread
// only appends to the queue: text messages ("Kind", "Kind TAB arg" or "Kind TAB arg TAB arg2")
// and the listing's bytes as they arrive. A 1 ms timer on the main thread takes what is pending
// and hands it to the event interface in order, cutting the listing into lines, each handed over
// as DataTransferResponse and DirectoryListItem. The worker keeps itself alive until its last
// message has been handed over; the caller may drop it after Start. Messages of a request that a
// newer one for the same handler has superseded, or whose handler is gone, are dropped.
class SFTP_SendCommand : public std::enable_shared_from_this<SFTP_SendCommand>
{
public:
    SFTP_SendCommand(std::shared_ptr<SFTP_Socket> socket, FTP_ServerPtr server,
                     const std::shared_ptr<SFTP_InterfaceHandler>& handler);
    ~SFTP_SendCommand();
    SFTP_SendCommand(const SFTP_SendCommand&) = delete;
    SFTP_SendCommand& operator=(const SFTP_SendCommand&) = delete;

    // Main thread, once, on a worker held by a shared_ptr: takes a copy of the socket's options,
    // makes this the handler's newest request and starts the transfer.
    void Start();
    // Workers started and not yet done with their last message.
    static qint64 RunningCount();

    std::shared_ptr<SFTP_Socket> SFTPSocket;
    FTP_ServerPtr SFTPServer;
    std::weak_ptr<SFTP_InterfaceHandler> SFTPInterfaceHandler;

    // Queueing, on the worker thread.
    void SFTPInterfaceHandler_Send_ServiceConnected(const QString& serverName);
    void SFTPInterfaceHandler_Send_ServiceReady();
    void SFTPInterfaceHandler_Send_DirectoryListInitiated();
    void SFTPInterfaceHandler_Send_DataTransferResponse(const QString& line);
    void SFTPInterfaceHandler_Send_DirectoryListItem(const QString& line);
    void SFTPInterfaceHandler_Send_DirectoryListComplete();
    void SFTPInterfaceHandler_Send_CurrentPathUpdated(const QString& path);
    void SFTPInterfaceHandler_Send_CommandError(const QString& text);
    void SFTPInterfaceHandler_Send_CommandSent(const QString& command, const QString& context);
    // Appends one message as it is.
    void InterfaceHandlerQueue_Append(const QString& message);
    // Appends listing bytes; each line is handed over as DataTransferResponse (with CR LF) and
    // DirectoryListItem.
    void InterfaceHandlerQueue_AppendListing(QByteArrayView bytes);

    // One tick, on the main thread: answers a pending host-key question, hands over every
    // pending message, and after the final delivery stops the timer and lets the worker go.
    void InterfaceHandlerTimer_Callback();

    // The log, or one listing line, as text: UTF-8 when its bytes are valid UTF-8, otherwise
    // ISO Latin-1.
    static QString DecodeText(QByteArrayView bytes);
    // The listing's non-blank lines, split at CR LF, CR or LF, untrimmed, each decoded on its own.
    static QStringList ListingLines(const QByteArray& body);

private:
    enum class TimerState { Absent, Repeating, Final };

    // A text message, or listing bytes when Listing is not empty.
    struct QueuedMessage
    {
        QString Text;
        QByteArray Listing;
    };

    struct KeyQuestion
    {
        QString Host;
        quint16 Port = 22;
        QString KeyType;
        QByteArray Key;
        bool Answered = false;
        bool Accepted = false;
    };

    void Run();
    void RunBody();
    void InterfaceHandlerTimer_Create();
    void InterfaceHandlerTimer_Flush();
    void InterfaceHandlerTimer_Close();
    bool AskUnknownKey(const QString& host, quint16 port, const QString& keyType, const QByteArray& key);
    void AnswerHostKeyQuestion();
    bool IsCurrentRecipient(const std::shared_ptr<SFTP_InterfaceHandler>& handler) const;
    void Deliver(const QString& message, const SFTP_InterfaceHandler& handler);
    void DeliverListing(QByteArrayView bytes);

    // Fixed at Start, read by the worker thread.
    std::optional<SFTP_Socket> Request;
    std::optional<QString> ServerName;
    QString KnownHostsFile;
    qint64 Generation = 0;

    // Shared by the worker thread and the main thread.
    std::mutex QueueLock;
    std::condition_variable QuestionAnswered;
    // What the worker queued and no tick has taken yet.
    QList<QueuedMessage> InterfaceHandlerQueue;
    TimerState InterfaceHandlerTimerState = TimerState::Absent;
    bool ThreadEnded = false;
    std::optional<KeyQuestion> PendingQuestion;

    // Main thread only.
    QTimer* InterfaceHandlerTimer = nullptr;
    std::thread Thread;
    std::shared_ptr<SFTP_SendCommand> KeepAlive;
    bool InCallback = false;
    // The start of a listing line whose end has not arrived yet.
    QByteArray ListingPartial;

    static std::atomic<qint64> Running;
};

} // namespace quobra
