#pragma once

#include "ftp/FTP_InterfaceHandler.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace quobra::test {

// Binds the events a connection raises to recorders: each event becomes one line "Name" or
// "Name:arguments" in Events, in order; listed entries are kept. Transfer progress is summed per
// item in Progress instead (its first step in FirstProgress). The asking events are left unbound
// (their default answers) for the tests to bind.
class EventRecorder
{
public:
    EventRecorder();

    FTP_InterfaceHandler Handler;
    QStringList Events;
    QList<FTP_DirectoryItemPtr> Items;
    // Commands as CommandSent logged them ("> USER x"), without the CR.
    QStringList CommandsSent;
    QString LastServerResponse;
    QHash<QString, qint64> Progress;
    QHash<QString, qint64> FirstProgress;

    // Index of the first event equal to name, or starting with name + ":", from index from.
    qsizetype IndexOf(const QString& name, qsizetype from = 0) const;
    qsizetype Count(const QString& name) const;
    // Index of the first event that starts with prefix, -1 when none does.
    qsizetype IndexOfPrefix(const QString& prefix) const;
    // The first event that starts with prefix; empty when none does.
    QString First(const QString& prefix) const;
    bool Has(const QString& name) const { return IndexOf(name) >= 0; }
    // Runs the event loop until one of names has been raised or timeoutMs have passed; true
    // when one was.
    bool WaitForAny(const QStringList& names, int timeoutMs) const;
    // The events without the log-only ones (CommandSent, ServerResponse, CommandResponse,
    // DataTransferResponse), for order checks.
    QStringList Milestones() const;
    void Clear();
};

} // namespace quobra::test
