/*
 * Decides the menu items an editor window sets from a Situation. Cut, Copy and Paste are always
 * enabled, file items depend on the page holding text, find items depend on the page and the
 * request, and Undo and Redo appear only for the syntax editor.
 */
#include "ui/editor/EditorMenuRules.h"

namespace quobra::EditorMenuRules {

QList<QPair<QString, bool>> Decide(const Situation& situation)
{
    QList<QPair<QString, bool>> items {
        {QStringLiteral("EditCut"), true},
        {QStringLiteral("EditCopy"), true},
        {QStringLiteral("EditPaste"), true},
    };
    // A text page is the plain-text area, or page 2 when the syntax editor is on. Page 2 with
    // SyntaxEditorOn false therefore disables Save, Print and Save As.
    const bool textPage = situation.Page == 0 || (situation.Page == 2 && situation.SyntaxEditorOn);
    items.append({QStringLiteral("FileSave"), situation.ParentIdle && textPage});
    items.append({QStringLiteral("FilePrint"), textPage});
    items.append({QStringLiteral("FileSaveAs"), textPage});
    // Page 1 adds no find or undo items, so they keep the bar's automatic state.
    if (situation.Page == 0) {
        // Find Next and Find Previous need a request whose find text is not empty.
        const bool findText = situation.HasFindRequest && !situation.FindTextEmpty;
        items.append({QStringLiteral("EditFindAsMenu"), true});
        items.append({QStringLiteral("EditFindNextMenu"), findText});
        items.append({QStringLiteral("EditFindPreviousMenu"), findText});
        items.append({QStringLiteral("EditUseSelectionForFindMenu"),
                      situation.HasFindRequest && !situation.SelectionEmpty});
    } else if (situation.Page == 2) {
        items.append({QStringLiteral("EditFindAsMenu"), true});
        // The syntax editor answers Undo and Redo itself; the plain-text area keeps no history
        // that the menu could offer.
        if (situation.SyntaxEditorOn) {
            items.append({QStringLiteral("EditUndo"), situation.CanUndo});
            items.append({QStringLiteral("EditRedo"), situation.CanRedo});
        }
    }
    return items;
}

} // namespace quobra::EditorMenuRules
