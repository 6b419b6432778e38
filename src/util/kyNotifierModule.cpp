/*
 * Keeps the module's notifier list and the call that empties it.
 */
#include "util/kyNotifierModule.h"

namespace quobra::kyNotifierModule {

QList<QPointer<QObject>> Notifier {QPointer<QObject>()};

void KillNotifiers()
{
    Notifier.clear();
}

} // namespace quobra::kyNotifierModule
