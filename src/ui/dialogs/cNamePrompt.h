#pragma once

#include "ui/dialogs/cPromptFrame.h"

class QLabel;
class QLineEdit;

namespace quobra {

// The one design of the three name prompts: "Name:" and an empty field, Cancel and Create.
class cNamePrompt : public cPromptFrame
{
    Q_OBJECT
public:
    QLineEdit* ED_Name = nullptr;
    QLabel* StaticText1 = nullptr;

protected:
    cNamePrompt(const QString& title, QWidget* parent);
    // The same prompt with its own caption for the default button.
    cNamePrompt(const QString& title, const QString& okCaption, QWidget* parent);
    QString FieldText() const override;
};

} // namespace quobra
