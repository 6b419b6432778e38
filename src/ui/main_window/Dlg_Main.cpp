#include "ui/main_window/Dlg_Main.h"

namespace quobra {

Dlg_Main::Dlg_Main(QWidget* parent)
    : QMainWindow(parent)
{
    resize(900, 600);
}

} // namespace quobra
