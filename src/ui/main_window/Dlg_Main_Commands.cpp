// The main window's commands: toolbar, menu handlers and context menus.
#include "ui/main_window/Dlg_Main.h"

namespace quobra {

void Dlg_Main::ToolbarMain_Pressed(Toolbar_Main*, QAction*)
{
}

void Dlg_Main::Interface_CM_Servers(bool)
{
}

void Dlg_Main::Interface_CM_Server(bool)
{
}

} // namespace quobra
