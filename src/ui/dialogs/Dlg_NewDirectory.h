#pragma once

#include "ui/dialogs/cNamePrompt.h"

namespace quobra {

// Asks for the name of a new folder, remote or local, for the main window that opens it.
class Dlg_NewDirectory : public cNamePrompt
{
    Q_OBJECT
public:
    explicit Dlg_NewDirectory(QWidget* parentWindow = nullptr);
};

} // namespace quobra
