#pragma once

#include "ui/dialogs/cPromptFrame.h"

class QLabel;
class QLineEdit;

namespace quobra {

// Asks for one raw FTP command line, which the main window sends as typed (trimmed). The label
// is fitted to its text and the field fills the rest of the row.
class Dlg_FTPCommand : public cPromptFrame
{
    Q_OBJECT
public:
    explicit Dlg_FTPCommand(QWidget* parentWindow = nullptr);

    QLineEdit* ED_Command = nullptr;
    QLabel* ST_Label = nullptr;

protected:
    QString FieldText() const override;

private:
    // Fits the label to its text and puts the field 3 after it, ending 20 inside the window.
    void Event_Opening();
};

} // namespace quobra
