#include "ui/editor/Dlg_Edit.h"

namespace quobra {

Dlg_Edit::Dlg_Edit(QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Dlg_Edit::~Dlg_Edit() = default;

} // namespace quobra
