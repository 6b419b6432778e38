// The main window's local pane.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"

#include <QFileInfo>

namespace quobra {

bool Dlg_Main::Local_Directory_Restore()
{
    const QString path = App().Prefs_LocalPath;
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void Dlg_Main::Local_File_RefreshKeepingSelection(cListBox*)
{
}

} // namespace quobra
