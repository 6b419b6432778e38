#include "ui/dialogs/cPromptFrame.h"

#include "app/Main.h"
#include "texts/kStandardButtons.h"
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
    PB_Ok = new QPushButton(okCaption, this);
    PB_Ok->setObjectName(QStringLiteral("PB_Ok"));
    PB_Cancel = new QPushButton(kStandardButtons::kCancelBtn(), this);
    PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
    // Return always presses OK, whichever button has the focus.
    PB_Ok->setAutoDefault(false);
    PB_Cancel->setAutoDefault(false);
    PB_Ok->setDefault(true);
    DialogFrame::PlaceButtons(PB_Ok, PB_Cancel, size());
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
    App().Transfer_Str_Data = FieldText().trimmed();
    accept();
}

void cPromptFrame::PB_Cancel_Pressed()
{
    reject();
}

void cPromptFrame::reject()
{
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
