#pragma once

#include "ui/editor/StyledEditField.h"
#include "ui/editor/UndoActions.h"

#include <functional>
#include <memory>

namespace quobra {

// A text area that turns each edit the user makes (typing and deleting runs, Paste, Cut, Clear,
// drags and drops, style changes, the editor's Replace All) into an undo action handed to its
// owner through Modified, before the change happens (drops after it). It keeps no stack of its
// own; Undo reverts an action and reports the inverse. Typing joins into one action until
// another kind of input; only contiguous deletions join.
class UndoableEditField : public StyledEditField, public UndoProvider
{
    Q_OBJECT
public:
    explicit UndoableEditField(QWidget* parent = nullptr);
    ~UndoableEditField() override;

    // ---- The owner's events
    std::function<void(const std::shared_ptr<UndoableAction>& action)> Modified;
    // True consumes the key: nothing is recorded.
    std::function<bool(const QString& key)> KeyDown;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void()> TextChange;
    std::function<void()> LostFocus;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

    // Tab inserts a tab (joining the typing run) instead of being a key of its own.
    bool AllowTabs = false;
    bool MultiLine = true;

    // ---- UndoProvider
    void Undo(const std::shared_ptr<UndoableAction>& action) override;
    void FireModifiedEvent(const std::shared_ptr<UndoableAction>& action, const QString& menuText) override;
    void EndCurrentAction() override;
    QString ClassName() const override { return QStringLiteral("UndoableEditField"); }

    // Records a typed key before it is inserted.
    void Typed(const QString& key);
    // Records the deletion of count characters from position (the first character is 1).
    void Deleted(qint64 position, qint64 count, bool forward);
    // Replaces the whole content by RTF data, recorded as "Style"; data that holds no text
    // changes nothing.
    void SetTextAndStyle(const QString& text, const QByteArray& styleData);
    // Style setters of the selection, each recorded as "Style".
    void SelBold(bool value);
    void SelItalic(bool value);
    void SelUnderline(bool value);
    void SelTextColor(const QColor& value);
    void SelTextFont(const QString& value);
    void SelTextSize(int value);
    // Records that the selection is about to be replaced by newText; changes nothing.
    void FindAndReplaceAll(const QString& newText);

    // ---- Edit menu: each records, then the edit is carried out. Answer true (carried out).
    bool _EditPaste_Action();
    bool _EditCut_Action() override;
    bool _EditClear_Action();

    bool HandlesMenuItem(const QString& name) const override;
    bool RunMenuHandler(const QString& name) override;

    // The open runs, for the owner's and the tests' eyes.
    std::shared_ptr<ChangeAction> typingAction;
    std::shared_ptr<ChangeAction> deletingAction;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether the key puts text in: a character, a tab, or a line end.
    static bool InsertsText(const QKeyEvent* event);
    // Runs insert, which puts new text at the caret or in place of the selection. Without styles
    // the new text is in the field's own style, never in the format of the character before it:
    // what an owner keeps on its characters (the plain-text page's line ends) is not copied.
    void InOwnStyle(const std::function<void()>& insert);
    // The key's text as the records see it: Backspace 8, Delete 127, Return 13, Tab 9.
    static QString KeyText(const QKeyEvent* event);
    // Handles the key; true when the owner consumed it or the field carried it out itself.
    bool KeyHandled(QKeyEvent* event);
    void TextChanged();
    void StartDropWatch();
    void RaiseModified(const std::shared_ptr<UndoableAction>& action);
    void ChangeStyle(const char* label, const std::function<void(QTextCharFormat&)>& apply);
    void Select(qint64 start, qint64 length);
};

} // namespace quobra
