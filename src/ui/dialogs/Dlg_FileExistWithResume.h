#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QFont;
class QLabel;
class QPushButton;

namespace quobra {

// Settles a name collision of one transfer: Stop, Skip, Resume or Replace, optionally for the
// rest of the batch. The answer belongs to this question alone and is read from the dialog
// (or from Ask), so each asking transfer gets its own even while another window asks too.
class Dlg_FileExistWithResume : public QDialog
{
    Q_OBJECT
public:
    // Answer codes.
    enum : int { kStop = -1, kSkip = 0, kReplace = 1, kResume = 2 };

    struct Answer
    {
        int ActionResult = kStop;
        bool ActionApplyToAll = false;
    };

    // Shows the question about file (the local file of the collision; its name is shown) as a
    // sheet over parentWindow and waits for the answer; Resume is offered only for a file that
    // can be resumed. A question closed without a button, or whose window went away meanwhile,
    // answers Stop without "Apply to all".
    static Answer Ask(const QString& file, QWidget* parentWindow, bool resumable = true);

    explicit Dlg_FileExistWithResume(const QString& file, QWidget* parentWindow = nullptr, bool resumable = true);

    QLabel* StaticText1 = nullptr;
    QPushButton* PB_Replace = nullptr;
    QPushButton* PB_Stop = nullptr;
    QLabel* Canvas1 = nullptr;
    QPushButton* PB_Skip = nullptr;
    QPushButton* PB_Resume = nullptr;
    QCheckBox* CK_ApplyToAll = nullptr;

    // This question's answer: Stop without "Apply to all" until a button is pressed.
    int ActionResult = kStop;
    bool ActionApplyToAll = false;

    // Each stores the box's state and its code, then closes the window.
    void PB_Replace_Pressed();
    void PB_Stop_Pressed();
    void PB_Skip_Pressed();
    void PB_Resume_Pressed();

    // The close box answers Stop without "Apply to all".
    void reject() override;

    // Where the four buttons go, from the measured widths of their captions in the order Stop,
    // Skip, Resume, Replace: each button is its caption + 40 wide and at least 92; the row is
    // centred, 12 between buttons; the window widens past 500 when the row needs it.
    struct ButtonRow
    {
        int WindowWidth = 0;
        std::array<int, 4> Left {};
        std::array<int, 4> Width {};
        int LabelWidth = 0;
    };
    static ButtonRow LayoutButtons(const std::array<int, 4>& captionWidths);

    // The message with its first "%1" replaced by name; a name too long for the label's lines is
    // shortened in its middle with "…" so that the whole message shows.
    static QString Message(const QString& text, const QString& name, const QFont& font, int width, int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Event_Opening(const QString& file);
    void Answered(int code);
};

} // namespace quobra
