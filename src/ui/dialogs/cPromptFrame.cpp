/*
 * Provides the fixed-height dialog shared by the one-line prompts. A subclass builds its own
 * controls and then calls CreateButtons, which places OK and Cancel, connects them and binds the
 * Edit menu's Select All and Select None. OK reads the subclass's FieldText through the pure
 * virtual and accepts; every rejection clears App().Transfer_Str_Data before closing.
 */
#include "ui/dialogs/cPromptFrame.h"

#include "app/Main.h"
#include "ui/dialogs/DialogFrame.h"

#include <QPushButton>

namespace quobra {

namespace {

constexpr int kPromptHeight = 114;

} // namespace

cPromptFrame::cPromptFrame(int width, QWidget* parent)
    : QDialog(parent)
{
    // A sheet shows neither a maximise nor a help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(width, kPromptHeight);
    setSizeGripEnabled(false);
}

void cPromptFrame::CreateButtons(const QString& okCaption)
{
    // Placement uses size(), so the fixed size set by the constructor must already be in place.
    const auto buttons = DialogFrame::CreateOkCancel(this, okCaption, size(), DialogFrame::ButtonOrder::OkFirst);
    PB_Ok = buttons.Ok;
    PB_Cancel = buttons.Cancel;
    connect(PB_Ok, &QPushButton::clicked, this, &cPromptFrame::PB_Ok_Pressed);
    connect(PB_Cancel, &QPushButton::clicked, this, &cPromptFrame::PB_Cancel_Pressed);
    AddMenuHandlers();
}

void cPromptFrame::AddMenuHandlers()
{
    DialogFrame::AddEditMenuActions(
        this, [this] { return _EditSelectAllMenu_Action(); }, [this] { return _EditSelectNoneMenu_Action(); });
}

void cPromptFrame::PB_Ok_Pressed()
{
    // Reached only after construction, so the virtual call lands in the subclass's FieldText.
    App().Transfer_Str_Data = FieldText().trimmed();
    accept();
}

void cPromptFrame::PB_Cancel_Pressed()
{
    reject();
}

void cPromptFrame::reject()
{
    // Cleared before QDialog::reject, so the opener reads "" once exec returns.
    App().Transfer_Str_Data.clear();
    QDialog::reject();
}

bool cPromptFrame::_EditSelectAllMenu_Action()
{
    return DialogFrame::SelectAll(this);
}

bool cPromptFrame::_EditSelectNoneMenu_Action()
{
    return DialogFrame::SelectNone(this);
}

} // namespace quobra
