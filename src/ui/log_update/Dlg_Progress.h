#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quobra {

// The one progress window of a long task: a status line, a progress bar and a Cancel button.
// The task shows it, writes its texts and values and reads isCancelled between its steps; the
// window never stops anything itself. It has no close box: the task closes it. A close from the
// window system counts as a press of Cancel.
class Dlg_Progress : public QWidget
{
    Q_OBJECT
public:
    // The open progress window; when none is open, a new one, shown at once.
    static Dlg_Progress* Instance();
    static bool IsOpen();
    // Closes the open window, if there is one, without making a new one first.
    static void CloseIfOpen();

    // Set by Cancel; never cleared while this window lives.
    bool isCancelled = false;

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* ST_Status = nullptr;
    QPushButton* PB_Cancel = nullptr;

    // Writes the status line and steps the bar on by one.
    void UpdateStatus(const QString& text);
    // Writes the status line and sets the bar to current as a per cent of total: kept within
    // 0-100, and an indeterminate bar while total is 0 or less.
    void UpdateStatus(const QString& text, qint64 total, qint64 current);
    // Brings the Cancel button in beside the bar, or hides it.
    void ShowCancelButton(bool show);
    // The task's close: the window goes with everything it held.
    void Close();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Dlg_Progress();
    void Layout();
    void CreateControls();
    void PB_Cancel_Pressed();
    void Event_Opening();

    bool ClosingByTask = false;
    bool CancelButtonShown = false;
    // The bar's maximum while it is indeterminate, to come back to.
    int DeterminateMaximum = 0;
};

} // namespace quobra
