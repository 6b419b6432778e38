#pragma once

#include <QString>

namespace quobra {

// One row of a menu bar's definition: what the bar builds for an item.
struct MenuItemDef
{
    enum Kind {
        TopMenu,         // a menu of the bar
        Item,            // handlers bound to its name run when it is chosen
        Separator,       // a dividing line
        Submenu,         // opens its children
        QuitItem,        // the application's quit command, handled by the bar itself
        ApplicationItem, // About and Check for Updates
        RecentEntryItem, // acts by its own selection ("Clear Menu")
    };
    using CaptionFunction = QString (*)(const QString& language);

    QString Name;
    Kind ItemKind = Item;
    // The menu or submenu it belongs to; empty for a menu of the bar.
    QString Parent;
    // The caption's text constant; none for separators.
    CaptionFunction Caption = nullptr;
    // As the definition writes it: "Cmd+Shift+S", "Cmd+backspace", "esc"; empty for none.
    QString Shortcut;
    bool AutoEnabled = false;
    bool Checkable = false;
};

} // namespace quobra
