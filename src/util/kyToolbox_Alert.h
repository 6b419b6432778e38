#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace quobra::kyToolbox {

// Everything one standard alert shows.
struct AlertRequest
{
    // 0 note, 1 caution, 2 stop, 3 question; anything else shows no icon.
    int Icon = 0;
    QString Title;
    QString Message;
    QString Explanation;
    QString ActionCaption;
    QString CancelCaption;
    QString AlternateCaption;
    bool ShowCancel = false;
    bool ShowAlternate = false;
    // Return presses Cancel instead of the action button: for a question whose safe answer is no.
    bool CancelIsDefault = false;
    // Accepted and not used: the alert is always application-modal, never a sheet.
    QWidget* Parent = nullptr;
    bool Beep = false;
};

// Shows the alert and answers 1 (action button), 0 (cancel button, or closed without a button)
// or 2 (alternate button).
using AlertPresenter = std::function<int(const AlertRequest& request)>;

// The one way the application asks the user something or reports an error. Answers 1, 0 or 2
// as above; any other answer of a presenter counts as 0.
int Interface_ShowAlert(int icon, const QString& title, const QString& message, const QString& explanation,
                        const QString& actionCaption, const QString& cancelCaption,
                        const QString& alternateCaption, bool showCancel, bool showAlternate, QWidget* parent,
                        bool beep);
int Interface_ShowAlert(const AlertRequest& request);

// Replaces how alerts are shown (tests and engines script the answers); an empty presenter
// restores the message box.
void SetAlertPresenter(AlertPresenter presenter);
// The message box: modal for the whole application, beeping first when asked.
int ShowAlertMessageBox(const AlertRequest& request);

// Swaps the horizontal positions of two buttons.
void Interface_InvertButtons(QAbstractButton* first, QAbstractButton* second);

} // namespace quobra::kyToolbox
