#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Notifiers the application drops each time it becomes active.
namespace quobra::kyNotifierModule {

// Starts with one empty slot; nothing in the application adds to it.
extern QList<QPointer<QObject>> Notifier;

// Empties Notifier.
void KillNotifiers();

} // namespace quobra::kyNotifierModule
