#pragma once

// What the window tests share: the application started offscreen in the test's own home with
// a large screen, alerts recorded and answered by the test, accounts for the server fixtures
// written before the start, the test servers' certificates trusted through the pinning store,
// waiting until a window is idle, and screenshots saved under the build folder for a person to
// look at.
#include "ui/app/ShellFixture.h"

#include "app/AccountsFile.h"
#include "app/TrustedCertificates.h"
#include "model/FTP_Server.h"
#include "platform/CertificateTrust.h"
#include "sftp/SFTP_SendCommand.h"
#include "support/TestSupport.h"
#include "util/kyToolbox_Screens.h"

#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QList>
#include <QSslCertificate>

#include <functional>

namespace quobra::test {

struct AlertScript
{
    // Every alert shown, in order.
    QList<kyToolbox::AlertRequest> Shown;
    // Answers given in order; once they run out, Default answers.
    QList<int> Answers;
    int Default = 0;
};

inline AlertScript& Alerts()
{
    static AlertScript script;
    return script;
}

// What a launch finds on disk besides the preferences file.
struct LaunchSetup
{
    QByteArray Prefs = QuietPrefs();
    // Written as the Accounts file.
    QList<FTP_ServerPtr> Accounts;
    // Server fixtures whose certificate is pinned in "Trusted Certificates" for their host and
    // port, as a user who accepted it once would have it.
    QStringList TrustedFixtures;
};

inline QString AccountsPath()
{
    return ConfigFolder() + "/Accounts";
}

// Pins the server certificate of a vsftpd fixture for its host and port.
inline bool TrustFixtureCertificate(const QString& fixture)
{
    QFile certificate(ServerValue(fixture, QStringLiteral("SERVER_CERT")));
    if (!certificate.open(QIODevice::ReadOnly))
        return false;
    TrustedCertificates store(ConfigFolder() + "/Trusted Certificates");
    return store.Load()
        && store.Add(ServerValue(fixture, QStringLiteral("HOST")),
                     quint16(ServerValue(fixture, QStringLiteral("PORT")).toUInt()),
                     TrustedCertificates::Fingerprint(QSslCertificate(certificate.readAll())));
}

// A fresh launch; the first main window is open when it returns.
inline void StartApplication(const LaunchSetup& setup)
{
    Alerts() = AlertScript();
    FreshLaunch([](const kyToolbox::AlertRequest& request) {
        AlertScript& script = Alerts();
        script.Shown.append(request);
        return script.Answers.isEmpty() ? script.Default : script.Answers.takeFirst();
    });
    kyToolbox::SetScreensProvider([] { return QList<kyToolbox::ScreenArea> {{0, 0, 0, 0, 1920, 1080}}; });
    CertificateTrust::ForgetRunPins();
    WriteFile(PrefsPath(), setup.Prefs);
    if (!setup.Accounts.isEmpty())
        AccountsFile::Write(AccountsPath(), setup.Accounts);
    for (const QString& fixture : setup.TrustedFixtures)
        TrustFixtureCertificate(fixture);
    Application().Start();
}

// A fresh launch with this preferences file.
inline void StartApplication(const QByteArray& prefs = QuietPrefs())
{
    LaunchSetup setup;
    setup.Prefs = prefs;
    StartApplication(setup);
}

inline Dlg_Main* FirstWindow()
{
    const QList<Dlg_Main*> windows = OpenWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

// An account for a server fixture ("vsftpd_ftps", "vsftpd_ftpes", "sshd_sftp") with its host,
// port, user and password; protocol 0 FTP, 1 FTPES, 2 FTPS, 3 SFTP.
inline FTP_ServerPtr FixtureAccount(const QString& fixture, const QString& name, qint64 protocol,
                                    const QString& initialPath = QString())
{
    auto account = std::make_shared<FTP_Server>(
        name, ServerValue(fixture, QStringLiteral("HOST")), ServerValue(fixture, QStringLiteral("PORT")).toLongLong(),
        QString(), initialPath, true, ServerValue(fixture, QStringLiteral("USER")),
        ServerValue(fixture, QStringLiteral("PASSWORD")), protocol, qint64(99), QString(),
        std::make_shared<Date>(2020, 1, 2, 3, 4, 5), false, false, qint64(FTP_Server::LoginPassword), QString());
    account->UniqueID = FTP_Server::CreateUniqueID();
    return account;
}

// An account for a server on 127.0.0.1 (a scripted server of the test's own).
inline FTP_ServerPtr LocalAccount(const QString& name, quint16 port, qint64 protocol = 0,
                                  const QString& initialPath = QString())
{
    auto account = std::make_shared<FTP_Server>(
        name, QStringLiteral("127.0.0.1"), qint64(port), QString(), initialPath, true, QStringLiteral("ann"),
        QStringLiteral("s3cret-word"), protocol, qint64(0), QString(), std::make_shared<Date>(2020, 1, 2, 3, 4, 5),
        false, false, qint64(FTP_Server::LoginPassword), QString());
    account->UniqueID = FTP_Server::CreateUniqueID();
    return account;
}

// Runs the event loop until done() holds or timeoutMs pass; true when it held.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The window has no task running: no progress bar, no task code, and no SFTP request pending.
inline bool IsIdle(const Dlg_Main* window)
{
    return window->Status_Idle && window->Status_CurrentProcess == -1 && SFTP_SendCommand::RunningCount() == 0;
}

inline bool WaitUntilIdle(const Dlg_Main* window, int timeoutMs = 30000)
{
    return WaitFor([window] { return IsIdle(window); }, timeoutMs);
}

// The server list's row of the account with that name; -1 when none.
inline int ServerRow(const Dlg_Main* window, const QString& name)
{
    const QAbstractItemModel* model = window->LB_Servers->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// Selects the account's row and double-clicks it, as a user opens a session.
inline bool DoubleClickServer(Dlg_Main* window, const QString& name)
{
    const int row = ServerRow(window, name);
    if (row < 0)
        return false;
    QTreeView* list = window->LB_Servers;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Saves what the widget shows now as a PNG under the build folder's "screenshots".
inline bool SaveScreenshot(QWidget* widget, const QString& name)
{
    QCoreApplication::processEvents();
    return widget->grab().save(ScreenshotPath(name));
}

} // namespace quobra::test
