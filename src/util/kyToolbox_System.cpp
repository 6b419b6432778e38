/*
 * Turns the system's product version into one decimal number, brings one of the application's
 * windows to the front, packs the process ID into bytes, and hands out or drops a throttling
 * token.
 */
#include "util/kyToolbox_System.h"

#include <QApplication>
#include <QSysInfo>
#include <QVersionNumber>
#include <QWidget>

#include <unistd.h>

namespace quobra::kyToolbox {

qint64 System_VersionInt(int major, int minor, int patch)
{
    // A negative part counts as 0, and each part is padded to at least two digits: 10, 15, 7 gives
    // "10" + "15" + "07" = 101507. A part of 100 or more keeps all its digits, so the parts no
    // longer line up.
    auto two = [](int n) { return QStringLiteral("%1").arg(qMax(n, 0), 2, 10, QLatin1Char('0')); };
    return two(major).append(two(minor)).append(two(patch)).toLongLong();
}

qint64 System_GetOSVersionInt()
{
    // A version with fewer parts reads the missing ones as 0, so "13" gives 130000.
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    return System_VersionInt(version.majorVersion(), version.minorVersion(), version.microVersion());
}

void Application_SetToFrontmost_Mac()
{
    QWidget* window = QApplication::activeWindow();
    if (!window) {
        // Falls back to the first visible window in top-level order when no window is active.
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (candidate->isVisible() && candidate->isWindow()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

QByteArray Internal_GetCurrentProcess_Mac()
{
    // The pid is widened to qint64, so the block is always 8 bytes long, in the machine's byte
    // order.
    const qint64 pid = ::getpid();
    return QByteArray(reinterpret_cast<const char*>(&pid), sizeof pid);
}

void Application_SetToFrontmost_Win(QWidget*)
{
}

void Application_SetAppNapStatus(bool allow, std::shared_ptr<ProcessActivity>& activity,
                                 std::shared_ptr<ProcessInfo>& processInfo)
{
    // The static is built on the first call, and every caller is handed that same ProcessInfo.
    static const auto info = std::make_shared<ProcessInfo>();
    processInfo = info;
    // Dropping the caller's pointer ends its share of the activity; any other copy of that pointer
    // still holds the object.
    if (allow)
        activity.reset();
    else
        activity = std::make_shared<ProcessActivity>();
}

} // namespace quobra::kyToolbox
