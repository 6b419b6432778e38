#pragma once

#include "ui/dialogs/cNamePrompt.h"

namespace quobra {

// Asks for the name of a new file, remote or local, for the main window that opens it.
class Dlg_NewFile : public cNamePrompt
{
    Q_OBJECT
public:
    explicit Dlg_NewFile(QWidget* parentWindow = nullptr);
};

} // namespace quobra
