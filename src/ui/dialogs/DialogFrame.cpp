#include "ui/dialogs/DialogFrame.h"

#include "ui/menus/MenuDefinition.h"
#include "util/kyToolbox_Controls.h"

#include <QAbstractItemView>
#include <QAction>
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

void AddAction(QWidget* window, const QString& name, std::function<bool()> handler)
{
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(MainMenuShortcut(name));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [handler = std::move(handler)] { handler(); });
    window->addAction(action);
}

} // namespace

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

bool SelectAll(QWidget* window)
{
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

void PlaceButtons(QPushButton* defaultButton, QPushButton* other, QSize window, int width)
{
    const int height = std::max({kButtonDesignHeight, defaultButton->sizeHint().height(), other->sizeHint().height()});
    const int top = window.height() - kEdgeInset - height;
    const int right = window.width() - kEdgeInset;
    defaultButton->setGeometry(right - width, top, width, height);
    other->setGeometry(right - width - kButtonGap - width, top, width, height);
}

void SortAscending(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
}

} // namespace quobra::DialogFrame
