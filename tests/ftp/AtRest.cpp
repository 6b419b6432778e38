#include "AtRest.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_DataSocketCloseWatchDog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtTest>

namespace quobra::test {

void RunPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool WaitAtRest(FTP_CommandSocket& client, int timeoutMs)
{
    // A transfer's final reply is owed until it has ended; after it only the close timer may
    // still finish it. (A data connection left open by a refused transfer carries nothing.)
    auto atRest = [&client] {
        const FTP_DataSocketCloseWatchDog* closing = client.DataSocketCloseWatchDog.data();
        return !client.OwesReply() && (!closing || closing->IsDone());
    };
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!QTest::qWaitFor(atRest, int(std::max<qint64>(0, deadline.remainingTime()))))
            return false;
        // What was posted meanwhile (a queued step, a window's deferred work) runs first.
        RunPosted();
        if (atRest())
            return true;
    }
}

bool WaitClosed(const QPointer<FTP_CommandSocket>& client, int timeoutMs)
{
    if (!QTest::qWaitFor([&client] { return !client || !client->IsConnected(); }, timeoutMs))
        return false;
    RunPosted();
    return true;
}

} // namespace quobra::test
