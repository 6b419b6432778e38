/*
 * Holds the application object behind App() and a few of its plain members. App() creates the one
 * Main under a mutex, publishes it through an atomic pointer so later calls skip the lock, and
 * installs the exception reporter that forwards to Log_Exception. ResetAppForTesting clears the
 * reporter, the pointer and the object. The account list is made on the first Accounts() call.
 */
#include "app/Main.h"

#include "app/AccountList.h"
#include "app/kyReview.h"
#include "platform/Exceptions.h"

#include <QDebug>

#include <atomic>
#include <memory>
#include <mutex>

namespace quobra {

namespace {
std::mutex gAppMutex;
std::unique_ptr<Main> gApp;
// Read without the lock; gApp owns the object.
std::atomic<Main*> gAppPointer {nullptr};
} // namespace

// Defaults so that Log_Exception can stamp and report before the GUI binds its own.
Main::Main()
    : Log_Clock([] { return Date::Now(); })
    , Log_ShowFailure([](const QString& message) { qCritical().noquote() << message; })
{
}

Main::~Main() = default;

AccountList& Main::Accounts()
{
    if (!AccountsList)
        AccountsList = std::make_unique<AccountList>();
    return *AccountsList;
}

void Main::Interface_RefreshMenus()
{
    if (Interface_MenuRefresher)
        Interface_MenuRefresher();
}

QString Main::Transfer_TypeAnswer() const
{
    // Automatic, or any value outside the enum, gives an empty answer.
    switch (Transfer_Mode) {
    case TransferMode_Text:
        return QStringLiteral("A");
    case TransferMode_Binary:
        return QStringLiteral("I");
    default:
        return QString();
    }
}

QString Main::MakerSite_URL(const QString& path) const
{
    return MakerSite + path;
}

QString Main::MakerSite_Secure() const
{
    return SecureAddress(MakerSite);
}

QString Main::SecureAddress(const QString& address)
{
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QStringLiteral("https://") + address.mid(7);
    if (!address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QStringLiteral("https://") + address;
    return address;
}

Main& App()
{
    // Worker threads report errors through App() too.
    if (Main* app = gAppPointer.load(std::memory_order_acquire))
        return *app;
    const std::lock_guard lock(gAppMutex);
    // Checked again under the lock: another thread may have created the object after the unlocked
    // load.
    if (!gApp) {
        gApp = std::make_unique<Main>();
        gAppPointer.store(gApp.get(), std::memory_order_release);
        // From now on every guarded operation reports to the error log.
        SetExceptionReporter([](const QString& location, const QString& kind) { App().Log_Exception(location, kind); });
    }
    return *gApp;
}

void ResetAppForTesting()
{
    const std::lock_guard lock(gAppMutex);
    // The reporter is cleared and the pointer nulled before the object is destroyed, so no call
    // reaches a dropped Main.
    SetExceptionReporter({});
    gAppPointer.store(nullptr, std::memory_order_release);
    gApp.reset();
    kyReview::ResetForTesting();
}

} // namespace quobra
