#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Which items of its menu bar an editor window enables, by the page it shows.
namespace quobra::EditorMenuRules {

struct Situation
{
    // The page shown: 0 the plain-text area, 1 the picture, 2 the syntax editor.
    int Page = 0;
    // The syntax editor is in use (the application's setting).
    bool SyntaxEditorOn = true;
    // The window's main window is there and runs no remote task.
    bool ParentIdle = true;
    // The window holds a find request, its text to find, and the plain-text area's selection.
    bool HasFindRequest = false;
    bool FindTextEmpty = true;
    bool SelectionEmpty = true;
    // The syntax editor has the focus and has an edit to undo, and one to redo.
    bool CanUndo = false;
    bool CanRedo = false;
};

// The items the window decides, with their state; every other item keeps the bar's automatic
// state (enabled while someone answers it).
QList<QPair<QString, bool>> Decide(const Situation& situation);

} // namespace quobra::EditorMenuRules
