#pragma once

#include "app/AccountList.h"
#include "app/Main.h"
#include "app/PrefsFixture.h"
#include "platform/Clock.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace quobra::test {

// A fresh application object with its folders in the test's temporary home, no Accounts file,
// the clock at now and the server list sorted by name, ascending.
inline void ResetAccountsHome(const Date& now)
{
    ResetAppForTesting();
    SetNowSource([now] { return now; });
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Vendrel").removeRecursively();
    App().Prefs_CreateFolders();
    App().Prefs_ServerListSortColumn = 0;
    App().Prefs_ServerListSortDirection = 1;
}

// One account line of the Accounts file, with its line end. The ID is "ID-" + name unless given.
inline QByteArray AccountLine(const QString& name, const QString& initialPath = "/",
                              const QString& date = "2024-01-01 10:00:00", const QString& id = QString())
{
    return QStringList {name, "ftp.example.com", "21", initialPath, "1", "ann", "pw", "", "0", "", date, "0",
                        id.isEmpty() ? "ID-" + name : id, "0", "0", "0"}
               .join('\t')
               .toUtf8()
        + "\n";
}

inline QStringList AccountNames(const QList<FTP_ServerPtr>& accounts)
{
    QStringList names;
    for (const FTP_ServerPtr& account : accounts)
        names << account->Name;
    return names;
}

} // namespace quobra::test
