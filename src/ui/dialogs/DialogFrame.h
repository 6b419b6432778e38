#pragma once

#include <QKeySequence>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// What the small windows share: the Edit menu's selection commands for windows without a menu
// bar, the button row of the prompts, and the order lists of folders are shown in.
namespace quobra::DialogFrame {

// The keys the main menu bar gives an item ("EditSelectAllMenu" gives Ctrl+A).
QKeySequence MainMenuShortcut(const QString& itemName);

// Adds window-level actions named "EditSelectAllMenu" and "EditSelectNoneMenu", with the main
// bar's keys, that run the handlers: these windows have no menu bar of their own.
void AddEditMenuActions(QWidget* window, std::function<bool()> selectAll, std::function<bool()> selectNone);

// Adds a window-level action named "FileClose", with the main bar's keys and Escape, that runs
// the handler.
void AddCloseAction(QWidget* window, std::function<bool()> close);

// Edit > Select All on the window's focused control. Always handled: answers true.
bool SelectAll(QWidget* window);
// Edit > Select None on the window's focused control: a text field or area keeps its caret
// after its last character with nothing selected, a list loses its selection, any other
// control is left as it is. Answers false, as the command stays open to others.
bool SelectNone(QWidget* window);

// OK and Cancel of a window of the given design size: OK (captioned okCaption) is the default
// button, which Return presses whichever button has the focus; OK stands at the right, Cancel
// to its left, 12 apart, both 92 wide and 20 inside the window's right and bottom edges, as tall
// as the style needs (at least 20). The tab order follows the order of creation.
struct OkCancel
{
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};
enum class ButtonOrder { OkFirst, CancelFirst };
OkCancel CreateOkCancel(QWidget* window, const QString& okCaption, QSize designSize, ButtonOrder order);

// A label that shows its text as plain text, never as markup.
QLabel* PlainLabel(QWidget* window, const QString& name, const QString& text, Qt::Alignment alignment,
                   const QRect& geometry);

// Ascending, letter case ignored; texts equal but for case keep one fixed order (capitals
// first), so every list sorted here reads the same.
void SortAscending(QStringList& texts);

} // namespace quobra::DialogFrame
