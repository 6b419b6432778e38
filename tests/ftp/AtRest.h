#pragma once

#include <QPointer>

namespace quobra {
class FTP_CommandSocket;
}

namespace quobra::test {

// Runs what was posted (deferred deletions too) and what has arrived, as a turn of the event
// loop would.
void RunPosted();

// Runs the event loop until the connection has come to rest: it owes no reply (a transfer's
// final one included) and no data connection is being finished, and it stays so across a turn
// of the event loop.
// The engine only moves on a reply, a data event or its timers, so a check that nothing more
// happened, made then, means something however slow the machine is (what the server was not
// asked for, and the keep-alive, aside). False after timeoutMs.
bool WaitAtRest(FTP_CommandSocket& client, int timeoutMs = 20000);

// Runs the event loop until the connection's control connection is closed, by either side, or
// the connection is gone, and what it posted meanwhile has run: it reports nothing after that.
bool WaitClosed(const QPointer<FTP_CommandSocket>& client, int timeoutMs = 20000);

} // namespace quobra::test
