#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace quobra {

// The frame of the small prompts that ask for one line of text: a fixed window 114 high whose
// answer goes to App().Transfer_Str_Data. OK hands back the field's text trimmed; Cancel, Escape
// and the close box hand back "" (so an opener never acts on a value an earlier dialog left).
// Every opening starts from a fresh window: the field is empty unless the prompt fills it.
class cPromptFrame : public QDialog
{
    Q_OBJECT
public:
    // The main window the prompt was opened for; kept, read by nothing in the prompt.
    QPointer<QWidget> ParentWindow;

    // The default button (Return) and Cancel, at their design places at the bottom right.
    QPushButton* PB_Ok = nullptr;
    QPushButton* PB_Cancel = nullptr;

    // OK: App().Transfer_Str_Data = the field's text trimmed; the window closes.
    void PB_Ok_Pressed();
    // Cancel: App().Transfer_Str_Data = ""; the window closes.
    void PB_Cancel_Pressed();

    // Edit > Select All: selects all of the focused control; handled (true).
    bool _EditSelectAllMenu_Action();
    // Edit > Select None: caret after the last character, nothing selected; answers false.
    bool _EditSelectNoneMenu_Action();

    // Escape and the close box answer as Cancel.
    void reject() override;

protected:
    cPromptFrame(int width, QWidget* parent);

    // Creates the two buttons after the prompt's own controls, so that the tab order follows
    // the order of creation, and binds the Edit menu's commands.
    void CreateButtons(const QString& okCaption);
    void AddMenuHandlers();

    // The text the prompt answers with, before trimming.
    virtual QString FieldText() const = 0;
};

} // namespace quobra
