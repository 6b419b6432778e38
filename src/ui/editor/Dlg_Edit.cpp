#include "ui/editor/Dlg_Edit.h"

#include "ui/main_window/Dlg_Main.h"

namespace quobra {

Dlg_Edit::Dlg_Edit(QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Dlg_Edit::Dlg_Edit(Dlg_Main* parentWindow, const QString& name, const QString& folder, const QString& file,
                   qint64 windowID)
    : Dlg_Edit(nullptr)
{
    ParentWindow = parentWindow;
    ItemName = name;
    ItemPath = folder;
    ItemFile = file;
    WindowID = windowID;
    setWindowTitle(name);
}

Dlg_Edit::~Dlg_Edit() = default;

} // namespace quobra
