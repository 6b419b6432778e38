#pragma once

#include "ui/dialogs/cNamePrompt.h"

namespace quobra {

// Asks an editor's user for the name the edited file is saved and uploaded under: the name in
// App().Transfer_Str_Data when it opens, all selected, so that typing replaces it whole.
class Dlg_SaveAs : public cNamePrompt
{
    Q_OBJECT
public:
    explicit Dlg_SaveAs(QWidget* parent = nullptr);
};

} // namespace quobra
