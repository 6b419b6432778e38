/*
 * A one-field prompt built on cPromptFrame, with a label and a line edit in one row and buttons
 * captioned Send. The constructor places both at design positions. Event_Opening then fits the
 * label to its measured text and stretches the field to the right. FieldText answers the field's
 * text as typed.
 */
#include "ui/dialogs/Dlg_FTPCommand.h"

#include "texts/Multilingua.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"
#include "util/kyToolbox_Graphics.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kWidth = 486;

} // namespace

Dlg_FTPCommand::Dlg_FTPCommand(QWidget* parentWindow)
    : cPromptFrame(kWidth, parentWindow)
{
    // The title is fixed in the window's design and not translated.
    setWindowTitle(QStringLiteral("Untitled"));

    ED_Command = new QLineEdit(this);
    ED_Command->setObjectName(QStringLiteral("ED_Command"));
    ED_Command->setGeometry(93, 29, 373, std::max(22, ED_Command->sizeHint().height()));

    ST_Label = DialogFrame::PlainLabel(this, QStringLiteral("ST_Label"), Multilingua::kCommandLabel(),
                                       Qt::AlignLeft | Qt::AlignVCenter, QRect(20, 30, 71, 20));

    CreateButtons(kStandardButtons::kSendBtn());
    ParentWindow = parentWindow;
    Event_Opening();
    // The field takes the focus, so typing goes straight into it.
    ED_Command->setFocus();
}

void Dlg_FTPCommand::Event_Opening()
{
    ST_Label->resize(kyToolbox::Graph_GetTextSizeinPixels(ST_Label->text(), QStringLiteral("System"), 0, false) + 5,
                     ST_Label->height());
    // For a label at x 20 whose text measures 66, the label is 71 wide and the field starts at 94.
    // In a window 486 wide, the field is 486-94-20 = 372 wide.
    const int left = ST_Label->x() + ST_Label->width() + 3;
    ED_Command->setGeometry(left, ED_Command->y(), width() - left - 20, ED_Command->height());
}

QString Dlg_FTPCommand::FieldText() const
{
    return ED_Command->text();
}

} // namespace quobra
