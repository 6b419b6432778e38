#pragma once

#include "ui/menus/MenuItemDef.h"

#include <QKeySequence>
#include <QList>

namespace quobra {

// The definitions the menu bars are built from: the main bar of the application and every main
// window, and the editor windows' bar, which is the main bar's File, Edit, Window and Help menus
// without the items only a main window has.
class MenuDefinition
{
public:
    // File, Edit, Server, Directory, Item, Transfer, Window and Help, in build order.
    static const QList<MenuItemDef>& Main();
    // File, Edit, Window and Help.
    static const QList<MenuItemDef>& Editor();

    // The keys of a shortcut as the definitions write it ("Cmd+Shift+S", "Cmd+backspace", "esc").
    // Command is Control here; a character alone ("K") means Control with it.
    static QKeySequence Keys(const QString& shortcut);
};

} // namespace quobra
