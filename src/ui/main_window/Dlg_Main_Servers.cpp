// The main window's server list and accounts.
#include "ui/main_window/Dlg_Main.h"

#include "platform/TextValue.h"

namespace quobra {

void Dlg_Main::Server_LoadList()
{
    // The accounts and their list come with the server list.
}

void Dlg_Main::Server_SaveList()
{
}

bool Dlg_Main::Server_UploadInProgress() const
{
    return false;
}

void Dlg_Main::Server_Connect(qint64, const QString& connectSpec)
{
    // The protocol of a location is its fifth field; the sessions themselves come with the
    // remote-session part of this window.
    if (!connectSpec.trimmed().isEmpty())
        Status_Protocol = ValInt(connectSpec.section(QLatin1Char('\t'), 4, 4));
}

} // namespace quobra
