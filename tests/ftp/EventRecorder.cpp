#include "EventRecorder.h"

namespace quobra::test {

EventRecorder::EventRecorder()
{
    Handler.CommandSent = [this](const QString& text, const QString& stage) {
        QString command = text;
        if (command.startsWith(QStringLiteral("> ")))
            command.remove(0, 2);
        if (command.endsWith(QLatin1Char('\r')))
            command.chop(1);
        CommandsSent << command;
        Events << QStringLiteral("CommandSent:%1|%2").arg(command, stage);
    };
    Handler.ServerResponse = [this](const QString& text, const QString& stage) {
        LastServerResponse = text;
        Events << QStringLiteral("ServerResponse:%1|%2").arg(text, stage);
    };
    Handler.CommandResponse = [this](const QString& text) { Events << QStringLiteral("CommandResponse:") + text; };
    Handler.CommandError = [this](qint64 code, const QString& text) {
        Events << QStringLiteral("CommandError:%1 %2").arg(code).arg(text);
    };
    Handler.ServiceConnected = [this](const FTP_ServerPtr&) { Events << QStringLiteral("ServiceConnected"); };
    Handler.ServiceReady = [this] { Events << QStringLiteral("ServiceReady"); };
    Handler.ServiceDisconnected = [this](qint64 row) { Events << QStringLiteral("ServiceDisconnected:%1").arg(row); };
    Handler.SocketError = [this](qint64 code) { Events << QStringLiteral("SocketError:%1").arg(code); };
    Handler.CurrentPathUpdated = [this](const QString& path) { Events << QStringLiteral("CurrentPathUpdated:") + path; };
    Handler.HomeDirectoryFound = [this](const QString& root, const QString& removed, const QString& before) {
        Events << QStringLiteral("HomeDirectoryFound:%1|%2|%3").arg(root, removed, before);
    };
    Handler.ServiceLoginError = [this](const QString& text, const QString& stage, const QString& initial) {
        Events << QStringLiteral("ServiceLoginError:%1|%2|%3").arg(text, stage, initial);
    };
    Handler.DirectoryListInitiated = [this] { Events << QStringLiteral("DirectoryListInitiated"); };
    Handler.DirectoryListItem = [this](const FTP_DirectoryItemPtr& entry) {
        Items << entry;
        Events << QStringLiteral("DirectoryListItem:") + entry->Name;
    };
    Handler.DirectoryListComplete = [this] { Events << QStringLiteral("DirectoryListComplete"); };
    Handler.DataTransferResponse = [this](const QString& line) { Events << QStringLiteral("DataTransferResponse:") + line; };
    Handler.DataTransferError = [this](qint64 code) { Events << QStringLiteral("DataTransferError:%1").arg(code); };
}

qsizetype EventRecorder::IndexOf(const QString& name, qsizetype from) const
{
    for (qsizetype i = from; i < Events.size(); ++i) {
        const QString& e = Events[i];
        if (e == name || e.startsWith(name + QLatin1Char(':')))
            return i;
    }
    return -1;
}

qsizetype EventRecorder::Count(const QString& name) const
{
    qsizetype n = 0;
    for (const QString& e : Events) {
        if (e == name || e.startsWith(name + QLatin1Char(':')))
            ++n;
    }
    return n;
}

qsizetype EventRecorder::IndexOfPrefix(const QString& prefix) const
{
    for (qsizetype i = 0; i < Events.size(); ++i) {
        if (Events[i].startsWith(prefix))
            return i;
    }
    return -1;
}

QString EventRecorder::First(const QString& prefix) const
{
    for (const QString& e : Events) {
        if (e.startsWith(prefix))
            return e;
    }
    return QString();
}

QStringList EventRecorder::Milestones() const
{
    QStringList out;
    for (const QString& e : Events) {
        if (e.startsWith(QStringLiteral("CommandSent:")) || e.startsWith(QStringLiteral("ServerResponse:"))
            || e.startsWith(QStringLiteral("CommandResponse:")) || e.startsWith(QStringLiteral("DataTransferResponse:")))
            continue;
        out << e;
    }
    return out;
}

void EventRecorder::Clear()
{
    Events.clear();
    Items.clear();
    CommandsSent.clear();
    LastServerResponse.clear();
}

} // namespace quobra::test
