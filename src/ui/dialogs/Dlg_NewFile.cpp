/*
 * Sets up the file-name prompt with the new-file button caption and records its opening window.
 */
#include "ui/dialogs/Dlg_NewFile.h"

#include "texts/kStandardButtons.h"

namespace quobra {

Dlg_NewFile::Dlg_NewFile(QWidget* parentWindow)
    : cNamePrompt(kStandardButtons::kNewFileBtn(), parentWindow)
{
    ParentWindow = parentWindow;
}

} // namespace quobra
