/*
 * Reads UndoContents as text or length, monostate counting as empty, and holds the process-wide
 * drag record and drop watcher as function-local statics shared by every field.
 */
#include "ui/editor/UndoActions.h"

namespace quobra {

qsizetype ContentsLength(const UndoContents& contents)
{
    return ContentsText(contents).size();
}

QString ContentsText(const UndoContents& contents)
{
    if (const auto* text = std::get_if<QString>(&contents))
        return *text;
    if (const auto* styled = std::get_if<StyledText>(&contents))
        return styled->Text();
    return QString();
}

std::shared_ptr<MoveAction>& UndoGlobals::draggingAction()
{
    static std::shared_ptr<MoveAction> action;
    return action;
}

DropTextTimer*& UndoGlobals::dropWatcher()
{
    static DropTextTimer* watcher = nullptr;
    return watcher;
}

} // namespace quobra
