/*
 * Helpers shared by the small windows: window-level actions that borrow the main menu bar's keys,
 * selection commands on the focused control, the OK/Cancel row, plain labels and a sort that
 * ignores letter case. AddAction gets its keys through MainMenuShortcut, looked up by the action's
 * object name. A name that no main menu item has gets an empty key sequence, and its action then
 * has no key of its own.
 */
#include "ui/dialogs/DialogFrame.h"

#include "texts/kStandardButtons.h"
#include "ui/menus/MenuDefinition.h"
#include "util/kyToolbox_Controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace quobra::DialogFrame {

namespace {

constexpr int kButtonGap = 12;
constexpr int kEdgeInset = 20;
constexpr int kButtonDesignHeight = 20;

// The action is a child of the window and is deleted with it. The WindowShortcut context fires it
// only while this window is active. The handler's bool answer is dropped.
QAction* AddAction(QWidget* window, const QString& name, std::function<bool()> handler)
{
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(MainMenuShortcut(name));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [handler = std::move(handler)] { handler(); });
    window->addAction(action);
    return action;
}

} // namespace

// Linear search over the main menu's items; the first item with a matching name wins.
QKeySequence MainMenuShortcut(const QString& itemName)
{
    for (const MenuItemDef& def : MenuDefinition::Main()) {
        if (def.Name == itemName)
            return MenuDefinition::Keys(def.Shortcut);
    }
    return {};
}

void AddEditMenuActions(QWidget* window, std::function<bool()> selectAll, std::function<bool()> selectNone)
{
    AddAction(window, QStringLiteral("EditSelectAllMenu"), std::move(selectAll));
    AddAction(window, QStringLiteral("EditSelectNoneMenu"), std::move(selectNone));
}

void AddCloseAction(QWidget* window, std::function<bool()> close)
{
    QAction* action = AddAction(window, QStringLiteral("FileClose"), std::move(close));
    // These windows have no Cancel button for Escape to press: it closes them as their close box does.
    action->setShortcuts({action->shortcut(), QKeySequence(Qt::Key_Escape)});
}

bool SelectAll(QWidget* window)
{
    // Answers true whatever the focused control is, even when no window is given.
    kyToolbox::Interface_Control_SelectAll(window ? window->focusWidget() : nullptr);
    return true;
}

bool SelectNone(QWidget* window)
{
    QWidget* control = window ? window->focusWidget() : nullptr;
    if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->deselect();
        field->setCursorPosition(int(field->text().size()));
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(control)) {
        // movePosition moves the anchor too (MoveAnchor), so the selection collapses at the end.
        QTextCursor cursor = area->textCursor();
        cursor.movePosition(QTextCursor::End);
        area->setTextCursor(cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        QTextCursor cursor = rich->textCursor();
        cursor.movePosition(QTextCursor::End);
        rich->setTextCursor(cursor);
    } else if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
        list->clearSelection();
    }
    return false;
}

OkCancel CreateOkCancel(QWidget* window, const QString& okCaption, QSize designSize, ButtonOrder order)
{
    OkCancel buttons;
    auto create = [window](const QString& caption, const char* name) {
        auto* button = new QPushButton(caption, window);
        button->setObjectName(QString::fromLatin1(name));
        // With auto-default off, focus never turns a button into the default, so Return stays with
        // OK.
        button->setAutoDefault(false);
        return button;
    };
    if (order == ButtonOrder::CancelFirst)
        buttons.Cancel = create(kStandardButtons::kCancelBtn(), "PB_Cancel");
    buttons.Ok = create(okCaption, "PB_Ok");
    if (order == ButtonOrder::OkFirst)
        buttons.Cancel = create(kStandardButtons::kCancelBtn(), "PB_Cancel");
    buttons.Ok->setDefault(true);

    constexpr int width = 92;
    const int height = std::max({kButtonDesignHeight, buttons.Ok->sizeHint().height(),
                                 buttons.Cancel->sizeHint().height()});
    // Placement uses designSize, not the window's current size. For example, with 600x410 and a
    // height of 20: top = 410-20-20 = 370, right = 580. OK then sits at x 488 and Cancel at
    // 488-12-92 = 384.
    const int top = designSize.height() - kEdgeInset - height;
    const int right = designSize.width() - kEdgeInset;
    buttons.Ok->setGeometry(right - width, top, width, height);
    buttons.Cancel->setGeometry(right - width - kButtonGap - width, top, width, height);
    return buttons;
}

QLabel* PlainLabel(QWidget* window, const QString& name, const QString& text, Qt::Alignment alignment,
                   const QRect& geometry)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(geometry);
    return label;
}

// Stable sort with a case-sensitive tie-break. "Abc" and "abc" fold equal, then compare by UTF-16
// code units, so "Abc" comes first ('A' is below 'a'). Exact duplicates keep their input order.
void SortAscending(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
}

} // namespace quobra::DialogFrame
