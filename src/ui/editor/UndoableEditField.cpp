/*
 * A rich text field that records each edit as an undo action and hands it to its owner through the
 * Modified callback; Undo replays an action and reports its inverse the same way. Typing and
 * deleting grow open runs, typingAction and deletingAction, which are raised once when opened and
 * then extended in place, so the owner's pointer sees the growth, until a click, focus loss,
 * another kind of key or any fired record closes them. Drags share one MoveAction through
 * UndoGlobals: a press inside the selection starts it and the next text change resolves it. Paste,
 * Cut, Clear, style changes and Replace All record a ChangeAction of the current selection before
 * they act. Every handler runs inside WithTrail under its own label.
 */
#include "ui/editor/UndoableEditField.h"

#include "platform/Exceptions.h"
#include "texts/kStandardButtons.h"
#include "ui/editor/DropTextTimer.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace quobra {

namespace {

// No styled selection gives nothing, which counts as length 0 when an action is undone.
UndoContents Contents(const std::optional<StyledText>& styled)
{
    return styled ? UndoContents(*styled) : UndoContents();
}

std::shared_ptr<MoveAction>& Dragging()
{
    return UndoGlobals::draggingAction();
}

} // namespace

UndoableEditField::UndoableEditField(QWidget* parent)
    : StyledEditField(parent)
{
    // Tab reaches the key handling, which decides by AllowTabs.
    setTabChangesFocus(false);
    // Every change of the document runs TextChanged, including those made by Undo, paste and
    // drops.
    connect(this, &QTextEdit::textChanged, this, &UndoableEditField::TextChanged);
}

UndoableEditField::~UndoableEditField()
{
    // Shared state must not point at a field that is gone.
    if (Dragging() && (Dragging()->sender == this || Dragging()->oldParent == this))
        Dragging().reset();
    // The watcher is shared by all fields, so it is only stopped, never deleted, here.
    if (DropTextTimer* watcher = UndoGlobals::dropWatcher(); watcher && watcher->myEditField == this)
        watcher->Stop();
}

// ---- Records and runs

void UndoableEditField::RaiseModified(const std::shared_ptr<UndoableAction>& action)
{
    if (Modified)
        Modified(action);
}

void UndoableEditField::FireModifiedEvent(const std::shared_ptr<UndoableAction>& action, const QString& menuText)
{
    WithTrail("UndoableEditField.FireModifiedEvent", [&] {
        // Closing the runs first means the next key opens a new action instead of extending one
        // recorded before this action.
        EndCurrentAction();
        RequireObject(action, "action")->menuText = menuText;
        RaiseModified(action);
    });
}

void UndoableEditField::EndCurrentAction()
{
    WithTrail("UndoableEditField.EndCurrentAction", [&] {
        typingAction.reset();
        deletingAction.reset();
        Dragging().reset();
    });
}

void UndoableEditField::Typed(const QString& key)
{
    WithTrail("UndoableEditField.Typed", [&] {
        deletingAction.reset();
        Dragging().reset();
        // Typing a, b and c gives one action raised with newContents "a" and grown in place to
        // "abc"; oldContents and pos stay those of the selection the first key replaced.
        if (typingAction) {
            typingAction->newContents = ContentsText(typingAction->newContents) + key;
            return;
        }
        // Recorded before the base key handling inserts the key, so SelStyledText still holds the
        // text the key replaces.
        typingAction = std::make_shared<ChangeAction>(this, textCursor().selectionStart(), Contents(SelStyledText()), key);
        typingAction->menuText = QStringLiteral("Typing");
        RaiseModified(typingAction);
    });
}

void UndoableEditField::Deleted(qint64 position, qint64 count, bool forward)
{
    WithTrail("UndoableEditField.Deleted", [&] {
        typingAction.reset();
        Dragging().reset();
        // Backspace at the very start deletes nothing.
        if (position <= 0)
            return;
        // A run grows only by deletions that touch it: forward ones where it begins, backward
        // ones just before it. Any other (a selection made in between) opens a new run.
        if (deletingAction) {
            // Callers pass one past the first deleted character, so first is its index: Backspace
            // at caret 5 passes 5 and first is 4; Delete at caret 5 passes 6 and first is 5.
            const qint64 first = position - 1;
            // With a run at pos 5, Delete at caret 5 gives first 5 and extends it at the end;
            // Backspace at caret 5 deletes index 4, and 4 + 1 == 5 extends it at the front, moving
            // pos to 4.
            const bool touches = forward ? first == deletingAction->pos : first + count == deletingAction->pos;
            if (touches) {
                // KeyHandled runs before the base handler removes anything, so the characters are
                // still there to read.
                const std::optional<StyledText> removed = StyledTextAtPos(position, count);
                StyledText runs;
                // A run opened with nothing (no styled text read) starts from an empty list of
                // style runs.
                if (const auto* held = std::get_if<StyledText>(&deletingAction->oldContents))
                    runs = *held;
                const QList<StyleRun> added = removed ? removed->Runs : QList<StyleRun>();
                if (forward) {
                    runs.Runs.append(added);
                } else {
                    runs.Runs = added + runs.Runs;
                    deletingAction->pos = first;
                }
                deletingAction->oldContents = runs;
                return;
            }
        }
        deletingAction = std::make_shared<ChangeAction>(this, position - 1, Contents(StyledTextAtPos(position, count)),
                                                        QString());
        deletingAction->menuText = QStringLiteral("Delete");
        RaiseModified(deletingAction);
    });
}

// ---- Keys

QString UndoableEditField::KeyText(const QKeyEvent* event)
{
    // Keys are mapped to single control characters so KeyHandled can branch on the first
    // character: 8 Backspace, 127 Delete, 13 both Return keys, 9 Tab; any other key gives its own
    // text.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Tab:
        return QString(QChar(9));
    default:
        return event->text();
    }
}

bool UndoableEditField::event(QEvent* event)
{
    // Paste and Cut are this field's to record: the window's shortcuts must not take them first.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a key press to this field, where
        // KeyHandled records it, instead of firing a window shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) {
            event->accept();
            return true;
        }
    }
    return StyledEditField::event(event);
}

void UndoableEditField::keyPressEvent(QKeyEvent* event)
{
    // KeyHandled returns true when it dealt with the key itself (Paste, Cut, a consuming KeyDown,
    // a Tab that moves the focus); then the base handler must not see it.
    if (WithTrail("UndoableEditField.KeyDown", [&] { return KeyHandled(event); }))
        return;
    if (InsertsText(event))
        InOwnStyle([&] { StyledEditField::keyPressEvent(event); });
    else
        StyledEditField::keyPressEvent(event);
}

bool UndoableEditField::InsertsText(const QKeyEvent* event)
{
    // Either Enter variant, or a printable first character or tab with none of Ctrl, Alt and Meta
    // held; Shift+a gives "A" and counts.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator))
        return true;
    const QString text = event->text();
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void UndoableEditField::InOwnStyle(const std::function<void()>& insert)
{
    // With styled text allowed, inserted text keeps the base behaviour and its formatting.
    if (AllowStyledText()) {
        insert();
        return;
    }
    // Text that replaces a selection takes the format at the selection's edge: the selection goes
    // first, in the same undo step.
    QTextCursor cursor = textCursor();
    const bool replacing = cursor.hasSelection();
    if (replacing) {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
    }
    // With any selection already removed, setting the format only sets it for the next insertion;
    // with a selection still present, Qt would apply it to the selected text instead.
    setCurrentCharFormat(QTextCharFormat());
    insert();
    if (replacing)
        cursor.endEditBlock();
}

void UndoableEditField::inputMethodEvent(QInputMethodEvent* event)
{
    // Only a commit inserts text; preedit updates pass through untouched.
    if (event->commitString().isEmpty())
        StyledEditField::inputMethodEvent(event);
    else
        InOwnStyle([&] { StyledEditField::inputMethodEvent(event); });
}

void UndoableEditField::insertFromMimeData(const QMimeData* source)
{
    // Paste, drops and the context menu's Paste all come here.
    if (source && !source->text().isEmpty())
        InOwnStyle([&] { StyledEditField::insertFromMimeData(source); });
    else
        StyledEditField::insertFromMimeData(source);
}

bool UndoableEditField::KeyHandled(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste))
        return _EditPaste_Action();
    if (event->matches(QKeySequence::Cut))
        return _EditCut_Action();
    const QString key = KeyText(event);
    const QChar first = key.isEmpty() ? QChar() : key.at(0);
    // In a single-line field Return is not recorded and reaches neither KeyDown nor the runs; the
    // base handler gets it.
    if (first == QChar(13) && !MultiLine)
        return false;
    // Taken before KeyDown so the Tab branch below can tell whether the owner's handler changed
    // the document without consuming the key.
    const int revision = document()->revision();
    if (KeyDown && KeyDown(key))
        return true;
    // Only Ctrl excludes a key from typing here; Alt with a character still counts as typed.
    const bool commandKey = event->modifiers() & Qt::ControlModifier;
    const bool typed = !key.isEmpty() && first != QChar(127)
                    && (first >= QLatin1Char(' ') || first == QChar(13) || (first == QChar(9) && AllowTabs))
                    && !commandKey;
    // Typed only records; returning false lets the base handler insert the key.
    if (typed) {
        Typed(key);
        return false;
    }
    typingAction.reset();
    const QTextCursor cursor = textCursor();
    const qint64 start = cursor.selectionStart();
    const qint64 length = cursor.selectionEnd() - start;
    // With a selection both keys delete it: position is start + 1 and count its length. Without
    // one, Backspace passes the caret (so the character before it) and Delete passes caret + 1
    // (the character after).
    if (first == QChar(8))
        Deleted(length > 0 ? start + 1 : start, length > 0 ? length : 1, false);
    else if (first == QChar(127))
        Deleted(start + 1, length > 0 ? length : 1, true);
    else
        deletingAction.reset();
    if (first == QChar(9) && !AllowTabs) {
        // A tab is no text here: it moves the focus, unless the owner put something in its place.
        if (document()->revision() == revision)
            focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

// ---- Mouse, focus, drops

void UndoableEditField::mousePressEvent(QMouseEvent* event)
{
    const bool consumed = WithTrail("UndoableEditField.MouseDown", [&] {
        const QPoint at = event->position().toPoint();
        if (MouseDown && MouseDown(at.x(), at.y()))
            return true;
        typingAction.reset();
        deletingAction.reset();
        // The press counts as inside the selection when start < p <= start + length: with start 3
        // and length 4, positions 4 to 7 start a drag, while 3, before the first character, does
        // not.
        const qint64 p = cursorForPosition(at).position();
        const QTextCursor cursor = textCursor();
        const qint64 start = cursor.selectionStart();
        const qint64 length = cursor.selectionEnd() - start;
        if (start < p && p <= start + length) {
            auto drag = std::make_shared<MoveAction>(this);
            drag->oldParent = this;
            drag->oldPos = start;
            drag->length = length;
            Dragging() = drag;
        } else {
            // A press anywhere else forgets a drag recorded earlier, even one from another field.
            Dragging().reset();
        }
        return false;
    });
    if (!consumed)
        StyledEditField::mousePressEvent(event);
}

void UndoableEditField::TextChanged()
{
    WithTrail("UndoableEditField.TextChange", [&] {
        if (const std::shared_ptr<MoveAction> drag = Dragging()) {
            const QTextCursor cursor = textCursor();
            const qint64 start = cursor.selectionStart();
            const qint64 length = cursor.selectionEnd() - start;
            // After a drop the dropped text is selected; a selection of the dragged length at a
            // new start is taken as the drop place.
            if (start != drag->oldPos && length == drag->length) {
                drag->newParent = this;
                drag->newPos = start;
            }
            if (drag->oldParent == this) {
                // A move that did not end as the moved text selected at a new place cannot be
                // undone by its record: it is dropped.
                if (drag->newParent)
                    FireModifiedEvent(drag, QStringLiteral("Drag"));
                else
                    Dragging().reset();
            } else {
                // Text dragged in from another field is recorded here as an insertion of the
                // selected styled text at its start.
                FireModifiedEvent(std::make_shared<ChangeAction>(this, start, QString(), Contents(SelStyledText())),
                                  QStringLiteral("Drag"));
            }
        }
        if (TextChange)
            TextChange();
    });
}

void UndoableEditField::focusOutEvent(QFocusEvent* event)
{
    WithTrail("UndoableEditField.LostFocus", [&] {
        // Typing after the focus returns therefore opens a new action.
        EndCurrentAction();
        if (LostFocus)
            LostFocus();
    });
    StyledEditField::focusOutEvent(event);
}

void UndoableEditField::StartDropWatch()
{
    DropTextTimer*& watcher = UndoGlobals::dropWatcher();
    // One watcher is made on first need and reused by every field; each start points it at the
    // current field.
    if (!watcher)
        watcher = new DropTextTimer;
    watcher->StartWatching(this);
}

void UndoableEditField::enterEvent(QEnterEvent* event)
{
    WithTrail("UndoableEditField.MouseEnter", [&] {
        // The pointer entering with a button held may be a drag passing in from elsewhere.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            StartDropWatch();
        if (MouseEnter)
            MouseEnter();
    });
    StyledEditField::enterEvent(event);
}

void UndoableEditField::leaveEvent(QEvent* event)
{
    WithTrail("UndoableEditField.MouseExit", [&] {
        // Whichever field started the watcher, leaving any field stops it.
        if (DropTextTimer* watcher = UndoGlobals::dropWatcher())
            watcher->Stop();
        if (MouseExit)
            MouseExit();
    });
    StyledEditField::leaveEvent(event);
}

// A drag passing in is the pointer entering with the button held.
void UndoableEditField::dragEnterEvent(QDragEnterEvent* event)
{
    WithTrail("UndoableEditField.MouseEnter", [&] { StartDropWatch(); });
    StyledEditField::dragEnterEvent(event);
}

void UndoableEditField::dragLeaveEvent(QDragLeaveEvent* event)
{
    WithTrail("UndoableEditField.MouseExit", [&] {
        if (DropTextTimer* watcher = UndoGlobals::dropWatcher())
            watcher->Stop();
    });
    StyledEditField::dragLeaveEvent(event);
}

// ---- Edit menu

bool UndoableEditField::_EditPaste_Action()
{
    return WithTrail("UndoableEditField.EditPaste", [&] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The replaced selection is recorded before paste() changes it; with no text on the
        // clipboard nothing is recorded, but paste() still runs.
        if (data && data->hasText())
            FireModifiedEvent(std::make_shared<ChangeAction>(this, textCursor().selectionStart(),
                                                             Contents(SelStyledText()), data->text()),
                              QStringLiteral("Paste"));
        // paste() goes through insertFromMimeData, so the pasted text gets the same InOwnStyle
        // treatment as typing.
        paste();
        return true;
    });
}

bool UndoableEditField::_EditCut_Action()
{
    return WithTrail("UndoableEditField.EditCut", [&] {
        // Recorded while the selection is still there; an empty selection records nothing as
        // oldContents, and the action is fired all the same.
        FireModifiedEvent(
            std::make_shared<ChangeAction>(this, textCursor().selectionStart(), Contents(SelStyledText()), QString()),
            QStringLiteral("Delete"));
        return StyledEditField::_EditCut_Action();
    });
}

bool UndoableEditField::_EditClear_Action()
{
    return WithTrail("UndoableEditField.EditClear", [&] {
        FireModifiedEvent(
            std::make_shared<ChangeAction>(this, textCursor().selectionStart(), Contents(SelStyledText()), QString()),
            QStringLiteral("Clear"));
        // A copy of the field's cursor still edits the same document, so the selection is removed.
        textCursor().removeSelectedText();
        return true;
    });
}

bool UndoableEditField::HandlesMenuItem(const QString& name) const
{
    // Adds Paste and Clear to what the base class answers.
    return name == QLatin1String("EditPaste") || name == QLatin1String("EditClear")
        || StyledEditField::HandlesMenuItem(name);
}

bool UndoableEditField::RunMenuHandler(const QString& name)
{
    if (name == QLatin1String("EditPaste"))
        return _EditPaste_Action();
    if (name == QLatin1String("EditClear"))
        return _EditClear_Action();
    return StyledEditField::RunMenuHandler(name);
}

// ---- Undo

void UndoableEditField::Select(qint64 start, qint64 length)
{
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less; with 10 characters end is 10, and Select(8, 5) selects 8 to 10.
    const qint64 end = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(int(qBound<qint64>(0, start, end)));
    cursor.setPosition(int(qBound<qint64>(0, start + length, end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void UndoableEditField::Undo(const std::shared_ptr<UndoableAction>& action)
{
    WithTrail("UndoableEditField.Undo", [&] {
        if (auto change = std::dynamic_pointer_cast<ChangeAction>(action)) {
            // The span is selected as the action left it, then replaced with the old contents;
            // nothing as oldContents inserts an empty string, which deletes the span.
            Select(change->pos, ContentsLength(change->newContents));
            if (const auto* styled = std::get_if<StyledText>(&change->oldContents))
                SetSelStyledText(*styled);
            else
                textCursor().insertText(ContentsText(change->oldContents));
            Select(change->pos, ContentsLength(change->oldContents));
            // A typing run at pos 4 with nothing old and "abc" new selects 4 to 7, removes it,
            // selects 4 to 4 and fires an action from "abc" back to nothing, which is its redo;
            // the empty menu text comes from the caller-supplied label.
            FireModifiedEvent(
                std::make_shared<ChangeAction>(this, change->pos, change->newContents, change->oldContents), QString());
        } else if (auto move = std::dynamic_pointer_cast<MoveAction>(action)) {
            // The moved text is taken from its new place, removed, inserted at the old place and
            // selected there; the fired action swaps the two positions.
            Select(move->newPos, move->length);
            const std::optional<StyledText> moved = SelStyledText();
            textCursor().removeSelectedText();
            Select(move->oldPos, 0);
            SetSelStyledText(moved);
            Select(move->oldPos, move->length);
            FireModifiedEvent(std::make_shared<MoveAction>(this, move->newPos, move->oldPos, move->length), QString());
        } else if (auto style = std::dynamic_pointer_cast<StyleAction>(action)) {
            const QTextCursor before = textCursor();
            // No inverse is fired here: SetTextAndStyle records its own Style action for the
            // change.
            SetTextAndStyle(style->text, style->style);
            Select(before.selectionStart(), before.selectionEnd() - before.selectionStart());
        }
    });
}

// ---- Styles and Replace All

void UndoableEditField::SetTextAndStyle(const QString&, const QByteArray& styleData)
{
    WithTrail("UndoableEditField.SetTextAndStyle", [&] {
        // The text argument is ignored; content comes from the RTF alone, and data that does not
        // parse leaves the field unchanged and records nothing.
        const std::optional<StyledText> content = StyledText::FromRTF(styleData);
        if (!content)
            return;
        // A copy: the field's content is replaced below.
        const StyledText before = WholeStyledText();
        QTextCursor cursor = textCursor();
        cursor.select(QTextCursor::Document);
        setTextCursor(cursor);
        SetSelStyledText(*content);
        // The record covers the whole content, from its start, so that its Undo puts all of it back.
        FireModifiedEvent(std::make_shared<ChangeAction>(this, 0, before, WholeStyledText()), QStringLiteral("Style"));
    });
}

void UndoableEditField::ChangeStyle(const char* label, const std::function<void(QTextCharFormat&)>& apply)
{
    WithTrail(label, [&] {
        const std::optional<StyledText> before = SelStyledText();
        QTextCharFormat format;
        // The format starts empty, so only the property the caller sets changes: SelBold(true)
        // sets the weight and leaves colour and font alone, because mergeCurrentCharFormat applies
        // only set properties, to the selection or, with none, to the next typed text.
        apply(format);
        mergeCurrentCharFormat(format);
        FireModifiedEvent(std::make_shared<ChangeAction>(this, textCursor().selectionStart(), Contents(before),
                                                         Contents(SelStyledText())),
                          QStringLiteral("Style"));
    });
}

void UndoableEditField::SelBold(bool value)
{
    ChangeStyle("UndoableEditField.SelBold", [value](QTextCharFormat& f) { f.setFontWeight(value ? QFont::Bold : QFont::Normal); });
}

void UndoableEditField::SelItalic(bool value)
{
    ChangeStyle("UndoableEditField.SelItalic", [value](QTextCharFormat& f) { f.setFontItalic(value); });
}

void UndoableEditField::SelUnderline(bool value)
{
    ChangeStyle("UndoableEditField.SelUnderline", [value](QTextCharFormat& f) { f.setFontUnderline(value); });
}

void UndoableEditField::SelTextColor(const QColor& value)
{
    ChangeStyle("UndoableEditField.SelectedTextColor", [value](QTextCharFormat& f) { f.setForeground(value); });
}

void UndoableEditField::SelTextFont(const QString& value)
{
    ChangeStyle("UndoableEditField.SelectedTextFont", [value](QTextCharFormat& f) { f.setFontFamilies({value}); });
}

void UndoableEditField::SelTextSize(int value)
{
    // The integer size becomes a point size as it is, with no range check.
    ChangeStyle("UndoableEditField.SelectedTextSize", [value](QTextCharFormat& f) { f.setFontPointSize(value); });
}

void UndoableEditField::FindAndReplaceAll(const QString& newText)
{
    WithTrail("UndoableEditField.FindAndReplaceAll", [&] {
        // Only records: the replacement of the current selection by newText is fired under the
        // Replace All button's label, and this method does not change the text.
        FireModifiedEvent(
            std::make_shared<ChangeAction>(this, textCursor().selectionStart(), Contents(SelStyledText()), newText),
            kStandardButtons::kReplaceAllBtn());
    });
}

} // namespace quobra
