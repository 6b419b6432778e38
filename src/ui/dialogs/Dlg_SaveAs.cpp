/*
 * Builds the save-as prompt, titled as the Save As menu with a Save button, and fills its field
 * from App().Transfer_Str_Data.
 */
#include "ui/dialogs/Dlg_SaveAs.h"

#include "app/Main.h"
#include "texts/StandardMenus.h"
#include "texts/kStandardButtons.h"
#include "ui/main_window/Dlg_Main.h"

#include <QLineEdit>

namespace quobra {

Dlg_SaveAs::Dlg_SaveAs(QWidget* parent)
    : cNamePrompt(StandardMenus::kFileSaveasMenu(), kStandardButtons::kSaveBtn(), parent)
{
    // Taken from App(), not from the parent argument.
    ParentWindow = App().ParentWindow.data();
    ED_Name->setText(App().Transfer_Str_Data);
    ED_Name->selectAll();
}

} // namespace quobra
