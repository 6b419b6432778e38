/*
 * Lays out the shared name prompt on a fixed-width cPromptFrame: a labelled one-line field, then
 * OK and Cancel, with focus left in the field. FieldText gives the frame the field's raw text,
 * which the frame trims and stores when OK is pressed.
 */
#include "ui/dialogs/cNamePrompt.h"

#include "texts/GenericStrings.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kWidth = 486;

} // namespace

cNamePrompt::cNamePrompt(const QString& title, QWidget* parent)
    : cNamePrompt(title, kStandardButtons::kCreateBtn(), parent)
{
}

cNamePrompt::cNamePrompt(const QString& title, const QString& okCaption, QWidget* parent)
    : cPromptFrame(kWidth, parent)
{
    setWindowTitle(title);

    ED_Name = new QLineEdit(this);
    ED_Name->setObjectName(QStringLiteral("ED_Name"));
    // The field is at least 22 high, and taller when the style's size hint asks for more.
    ED_Name->setGeometry(93, 29, 373, std::max(22, ED_Name->sizeHint().height()));

    StaticText1 = DialogFrame::PlainLabel(this, QStringLiteral("StaticText1"), GenericStrings::kFileNameLabel(),
                                          Qt::AlignRight | Qt::AlignVCenter, QRect(8, 30, 80, 20));

    // Called after the field and label exist, so the buttons follow them in tab order.
    CreateButtons(okCaption);
    ED_Name->setFocus();
}

QString cNamePrompt::FieldText() const
{
    return ED_Name->text();
}

} // namespace quobra
