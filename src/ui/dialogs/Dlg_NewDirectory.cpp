/*
 * Sets up the folder-name prompt with the new-folder button caption and records its opening
 * window.
 */
#include "ui/dialogs/Dlg_NewDirectory.h"

#include "texts/kStandardButtons.h"

namespace quobra {

Dlg_NewDirectory::Dlg_NewDirectory(QWidget* parentWindow)
    : cNamePrompt(kStandardButtons::kNewFolderBtn(), parentWindow)
{
    ParentWindow = parentWindow;
}

} // namespace quobra
