#pragma once

#include "ui/dialogs/cNamePrompt.h"

namespace quobra {

// Asks for the name of a new server account. Opened without a main window of its own: it keeps
// no ParentWindow.
class Dlg_NewServer : public cNamePrompt
{
    Q_OBJECT
public:
    explicit Dlg_NewServer(QWidget* parent = nullptr);
};

} // namespace quobra
