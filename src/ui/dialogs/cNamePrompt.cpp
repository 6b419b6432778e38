#include "ui/dialogs/cNamePrompt.h"

#include "texts/GenericStrings.h"
#include "texts/kStandardButtons.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kWidth = 486;

} // namespace

cNamePrompt::cNamePrompt(const QString& title, QWidget* parent)
    : cPromptFrame(kWidth, parent)
{
    setWindowTitle(title);

    ED_Name = new QLineEdit(this);
    ED_Name->setObjectName(QStringLiteral("ED_Name"));
    ED_Name->setGeometry(93, 29, 373, std::max(22, ED_Name->sizeHint().height()));

    StaticText1 = new QLabel(GenericStrings::kFileNameLabel(), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText1->setGeometry(8, 30, 80, 20);

    CreateButtons(kStandardButtons::kCreateBtn());
    ED_Name->setFocus();
}

QString cNamePrompt::FieldText() const
{
    return ED_Name->text();
}

} // namespace quobra
