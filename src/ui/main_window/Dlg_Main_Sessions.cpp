// The main window's remote sessions.
#include "ui/main_window/Dlg_Main.h"

#include "platform/TextValue.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/ServerSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

namespace quobra {

FTP_ServerPtr Dlg_Main::FTP_GetServer()
{
    switch (PagePanel1->currentIndex()) {
    case 0:
    case 2:
        // The listed account itself, so that what a session changes in it shows in the list.
        return m_ServerModel ? m_ServerModel->Account(int(Server_SelectedRow())) : nullptr;
    case 1:
        return FTP_GetServerFromSettings();
    default:
        return nullptr;
    }
}

FTP_ServerPtr Dlg_Main::FTP_GetServerFromSettings()
{
    using namespace ServerSettings;
    auto now = std::make_shared<Date>(Date::Now());
    const QString name = ED_Name->text();
    const QString address = ED_Site->text();
    const qint64 port = ValInt(ED_Port->text());
    const QString initialPath = Interface_PathList_SelectedPath();
    const QString paths = Interface_PathList_Serialize();
    const bool passive = CS_PassiveMode->Value();
    const QString user = ED_User->text();
    const QString password = ED_Password->text();
    const QString baseURL = ED_BaseURL->text();
    const qint64 protocol = ProtocolCode(PM_Protocol->currentText());
    const qint64 security = SecurityCode(PM_Security->currentText());
    const qint64 login = LoginCode(PM_Login->currentText());
    const bool hidden = CS_ShowHiddenFiles->Value();
    const bool stay = CS_StayConnected->Value();
    return std::make_shared<FTP_Server>(name, address, port, paths, initialPath, passive, user, password, protocol,
                                        security, baseURL, now, hidden, stay, login, FTP_Server::CreateUniqueID());
}

} // namespace quobra
