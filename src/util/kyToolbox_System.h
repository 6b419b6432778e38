#pragma once

#include <QByteArray>

#include <memory>

class QWidget;

namespace quobra::kyToolbox {

// The system version as one number: major, minor and patch, each at least two digits
// (10.15.7 gives 101507).
qint64 System_GetOSVersionInt();
qint64 System_VersionInt(int major, int minor, int patch);

// Brings the application's active (or first visible) window to the front.
void Application_SetToFrontmost_Mac();
// The current process's identity as an 8-byte block.
QByteArray Internal_GetCurrentProcess_Mac();
// Another desktop platform's variant: changes nothing here.
void Application_SetToFrontmost_Win(QWidget* window);

// A held activity keeps transfers from being throttled; the system here throttles nothing, so
// the token only records that a batch is running.
struct ProcessActivity
{
};
struct ProcessInfo
{
};
// allow false begins an activity (replacing any held one); allow true ends it.
void Application_SetAppNapStatus(bool allow, std::shared_ptr<ProcessActivity>& activity,
                                 std::shared_ptr<ProcessInfo>& processInfo);

} // namespace quobra::kyToolbox
