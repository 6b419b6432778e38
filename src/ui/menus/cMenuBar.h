#pragma once

#include "ui/menus/MenuItemDef.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;

namespace quobra {

// A window's menu bar built from a definition. Every item is a QAction whose objectName is the
// item's name; choosing it runs the handlers bound to that name by the focused list, the
// window and the application, in that order, until one answers true. Which items can be chosen
// is recomputed by Refresh.
class cMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit cMenuBar(const QList<MenuItemDef>& definition, QWidget* parent = nullptr);
    ~cMenuBar() override;

    // The item (menus, submenus and separators included) of that name, or null.
    QAction* Item(const QString& name) const;
    // The menu or submenu of that name, or null.
    QMenu* SubMenu(const QString& name) const;
    const QList<MenuItemDef>& Definition() const { return Rows; }
    const MenuItemDef* ItemDef(const QString& name) const;

    // The window's handler for an item name.
    void AddMenuHandler(const QString& name, std::function<bool()> handler);
    bool HasMenuHandler(const QString& name) const;
    // The window's part of every refresh: it sets what it decides of the items.
    std::function<void()> Event_MenuBarSelected;

    // Chooses the item as the user would; true when a handler handled it.
    bool Choose(const QString& name);

    // Recomputes enabling (bound handlers, then the application's and the window's refresh),
    // the recent-location entries and the transfer-mode marks.
    void Refresh();
    // Every live bar.
    static QList<cMenuBar*> All();
    static void RefreshAll();

    // Items that keep a key they share with another enabled item (the window's refresh names
    // them); where none of the enabled holders is named, the first in bar order keeps it.
    void SetShortcutOwners(const QStringList& names);

    // Changes an item's shortcut at run time, written as the definitions write shortcuts.
    void SetShortcut(const QString& name, const QString& shortcut);
    // The shortcut an item carries by definition or by SetShortcut, active or not.
    QKeySequence DesignedShortcut(const QString& name) const;

    // The recent-location entries now shown, newest first.
    QList<QAction*> RecentEntries() const;

protected:
    // The About, application-help and home-page captions with the application's and the
    // maker's names put in for "%1".
    void FillNamedCaptions();

private:
    void Build();
    void Dispatch(QAction* action);
    bool RunHandlers(const QString& name);
    bool HandlerBound(const QString& name) const;
    void RebuildRecentEntries();
    void ShowTransferMode();
    void EnableCopyForFocusedList();
    void SettleSharedShortcuts();

    QList<MenuItemDef> Rows;
    QHash<QString, QAction*> Items;
    QHash<QString, QMenu*> Menus;
    QHash<QString, QKeySequence> Shortcuts;
    QHash<QString, std::function<bool()>> Handlers;
    QStringList ShortcutOwners;
    QList<QPointer<QAction>> Recent;
};

} // namespace quobra
