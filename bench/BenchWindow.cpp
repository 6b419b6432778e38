/*
 * Builds the benchmarks' account of a fixture and brings the real main window up connected to it.
 * StartConnectedWindow wipes and rewrites the application's settings: preferences, the single
 * account and, for TLS, the server certificate's fingerprint. It then installs an alert presenter
 * that exits, starts the application, selects the account and connects, waiting through the
 * caller's runUntil.
 */
#include "BenchWindow.h"

#include "app/AccountsFile.h"
#include "app/Main.h"
#include "app/TrustedCertificates.h"
#include "ui/app/MainApplication.h"
#include "ui/main_window/Dlg_Main.h"
#include "util/kyToolbox_Alert.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QSslCertificate>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace quobra::bench {

// FTPES when tls is set, plain FTP otherwise; each call makes a new unique ID.
FTP_ServerPtr Account(const QHash<QString, QString>& env, bool tls, const QString& initialPath)
{
    return std::make_shared<FTP_Server>(
        QStringLiteral("bench"), env.value(QStringLiteral("HOST")), env.value(QStringLiteral("PORT")).toLongLong(),
        QString(), initialPath, true, env.value(QStringLiteral("USER")), env.value(QStringLiteral("PASSWORD")),
        tls ? FTP_Server::ProtocolFTPES : FTP_Server::ProtocolFTP, qint64(99), QString(),
        std::make_shared<Date>(Date::Now()), false, false, qint64(0), FTP_Server::CreateUniqueID());
}

Dlg_Main* StartConnectedWindow(MainApplication& app, const QHash<QString, QString>& env, const FTP_ServerPtr& account,
                               const std::function<bool(const std::function<bool()>&)>& runUntil)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Vendrel/Quobra";
    // Both folders are removed first, so no earlier run's settings or data carry over.
    QDir(config).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vendrel/Quobra").removeRecursively();
    QDir().mkpath(config);
    QFile prefs(config + "/Preferences");
    prefs.open(QIODevice::WriteOnly);
    // Tab-separated preferences: file version 3 and no update check at launch, so nothing is asked
    // at start.
    prefs.write("FileVersion=\t3\nCheckForUpdatesAtLaunch=\t0\n");
    prefs.close();
    AccountsFile::Write(config + "/Accounts", {account});
    // Plain FTP needs no certificate. Otherwise the server certificate's fingerprint is stored for
    // HOST and PORT, as if the user had accepted it once.
    if (account->Protocol != FTP_Server::ProtocolFTP) {
        QFile certificate(env.value(QStringLiteral("SERVER_CERT")));
        certificate.open(QIODevice::ReadOnly);
        TrustedCertificates store(config + "/Trusted Certificates");
        store.Load();
        store.Add(env.value(QStringLiteral("HOST")), quint16(env.value(QStringLiteral("PORT")).toUInt()),
                  TrustedCertificates::Fingerprint(QSslCertificate(certificate.readAll())));
    }
    // Nobody answers questions here: any alert ends the run as failed.
    kyToolbox::SetAlertPresenter([](const kyToolbox::AlertRequest& alert) {
        std::fprintf(stderr, "alert: %s %s\n", qPrintable(alert.Message), qPrintable(alert.Explanation));
        // exit ends the process; the return only satisfies the presenter's signature.
        std::exit(1);
        return 0;
    });
    app.Start();
    // Takes the document keyed 1 in OpenedDoc; a missing window, or a server list with other than
    // one row, fails.
    Dlg_Main* window = App().OpenedDoc.value(1);
    if (!window || window->LB_Servers->model()->rowCount() != 1)
        return nullptr;
    // Row 0 is made current before Server_Connect is called.
    window->LB_Servers->selectionModel()->setCurrentIndex(
        window->LB_Servers->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->Server_Connect(0, QString());
    // Connected means idle, no process running and the first page panel at index 2; runUntil
    // decides how long to wait.
    const bool connected = runUntil([window] {
        return window->Status_Idle && window->Status_CurrentProcess == -1 && window->PagePanel1->currentIndex() == 2;
    });
    return connected ? window : nullptr;
}

} // namespace quobra::bench
