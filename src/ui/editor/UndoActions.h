#pragma once

#include "ui/editor/StyledText.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <variant>

namespace quobra {

class DropTextTimer;
class MoveAction;
class UndoableAction;

// A control that records its edits as undo actions and reverts them.
class UndoProvider
{
public:
    virtual ~UndoProvider() = default;
    // Reverts action and reports the inverse action.
    virtual void Undo(const std::shared_ptr<UndoableAction>& action) = 0;
    // Ends the merge runs, stamps menuText on action and hands it to the owner.
    virtual void FireModifiedEvent(const std::shared_ptr<UndoableAction>& action, const QString& menuText) = 0;
    // Closes the typing and deleting runs and forgets a drag being recorded.
    virtual void EndCurrentAction() = 0;
    virtual QString ClassName() const = 0;
};

// What stood or stands at a place: nothing, a plain text or a styled text.
using UndoContents = std::variant<std::monostate, QString, StyledText>;

// The length in characters: a styled text's text, a string's, none for nothing.
qsizetype ContentsLength(const UndoContents& contents);
QString ContentsText(const UndoContents& contents);

// One recorded edit: who made it and what an Undo item would call it.
class UndoableAction
{
public:
    explicit UndoableAction(UndoProvider* sender = nullptr) : sender(sender) {}
    virtual ~UndoableAction() = default;
    virtual QString ClassName() const { return QStringLiteral("UndoableAction"); }

    UndoProvider* sender = nullptr;
    QString menuText;
};

// At pos, oldContents were replaced by newContents.
class ChangeAction : public UndoableAction
{
public:
    explicit ChangeAction(UndoProvider* sender = nullptr) : UndoableAction(sender) {}
    ChangeAction(UndoProvider* sender, qint64 pos, UndoContents oldContents, UndoContents newContents)
        : UndoableAction(sender), oldContents(std::move(oldContents)), newContents(std::move(newContents)), pos(pos)
    {
    }
    QString ClassName() const override { return QStringLiteral("ChangeAction"); }

    UndoContents oldContents;
    UndoContents newContents;
    qint64 pos = 0;
};

// length characters at oldPos in oldParent were dragged to newPos in newParent.
class MoveAction : public UndoableAction
{
public:
    explicit MoveAction(UndoProvider* sender = nullptr) : UndoableAction(sender) {}
    MoveAction(UndoProvider* sender, qint64 oldPos, qint64 newPos, qint64 length)
        : UndoableAction(sender), oldPos(oldPos), newPos(newPos), length(length)
    {
    }
    QString ClassName() const override { return QStringLiteral("MoveAction"); }

    UndoProvider* oldParent = nullptr;
    qint64 oldPos = 0;
    UndoProvider* newParent = nullptr;
    qint64 newPos = 0;
    qint64 length = 0;
};

// A snapshot of a control's whole text and its style data (RTF).
class StyleAction : public UndoableAction
{
public:
    explicit StyleAction(UndoProvider* sender = nullptr) : UndoableAction(sender) {}
    StyleAction(UndoProvider* sender, QByteArray style) : UndoableAction(sender), style(std::move(style)) {}
    QString ClassName() const override { return QStringLiteral("StyleAction"); }

    QByteArray style;
    QString text;
};

// What every undoable field shares during drag and drop.
namespace UndoGlobals {
// The drag being recorded, from the press inside a selection until the drop is reported.
std::shared_ptr<MoveAction>& draggingAction();
// The one drop watcher, made on first need.
DropTextTimer*& dropWatcher();
} // namespace UndoGlobals

} // namespace quobra
