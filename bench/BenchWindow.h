#pragma once

#include "BenchProcess.h"
#include "model/FTP_Server.h"

#include <QHash>
#include <QString>

#include <functional>

namespace quobra {
class Dlg_Main;
class MainApplication;
} // namespace quobra

// The main window of a benchmark's run, as a user has it: one account, its server's certificate
// accepted once, nothing asked at start.
namespace quobra::bench {

// The benchmarks' account of a fixture's server: its address, port and user, FTP or FTPES, and
// a start folder.
FTP_ServerPtr Account(const QHash<QString, QString>& env, bool tls, const QString& initialPath = QString());

// Writes that user's settings and account into this process's (fresh) settings folders, starts
// the application and connects its first window to the account's start folder, running the
// event loop through runUntil. Any alert ends the process as failed. Null when the window did not
// come up connected and idle.
Dlg_Main* StartConnectedWindow(MainApplication& app, const QHash<QString, QString>& env, const FTP_ServerPtr& account,
                               const std::function<bool(const std::function<bool()>&)>& runUntil);

} // namespace quobra::bench
