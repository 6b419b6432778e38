// The main window's server list and accounts.
#include "ui/main_window/Dlg_Main.h"

#include "app/AccountList.h"
#include "app/Main.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTreeView>

namespace quobra {

void Dlg_Main::Server_LoadList()
{
    // The application's one account list, shown through this window's own rows.
    if (qobject_cast<ServerListModel*>(LB_Servers->model()))
        return;
    AccountList& accounts = App().Accounts();
    accounts.Server_LoadList();
    QAbstractItemModel* placeholder = LB_Servers->model();
    LB_Servers->setModel(new ServerListModel(accounts, LB_Servers));
    delete placeholder;
    LB_Servers->setItemDelegate(new ServerListDelegate(LB_Servers));
    connect(LB_Servers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [] { App().Interface_RefreshMenus(); });
    connect(LB_Servers, &QAbstractItemView::doubleClicked, this, [this] { LB_Servers_DoublePressed(LB_Servers); });
}

void Dlg_Main::Server_SaveList()
{
}

bool Dlg_Main::Server_UploadInProgress() const
{
    return false;
}

FTP_ServerPtr Dlg_Main::FTP_GetServer()
{
    const int page = PagePanel1->currentIndex();
    auto* model = qobject_cast<ServerListModel*>(LB_Servers->model());
    if ((page != 0 && page != 2) || !model || !LB_Servers->selectionModel())
        return nullptr;
    const QModelIndexList rows = LB_Servers->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model->Account(rows.first().row());
}

void Dlg_Main::LB_Servers_DoublePressed(QTreeView*)
{
    // A window with a session open does not start another one here.
    if (ToolbarMain->CloseButton->isEnabled())
        return;
    ToolbarMain->OpenButton->setEnabled(false);
    ToolbarMain->CloseButton->setEnabled(true);
    App().Interface_RefreshMenus();
    Server_Connect(0, QString());
}

} // namespace quobra
