/*
 * Builds a Qt menu bar from a list of item definitions and keeps every action and menu in hashes
 * keyed by item name, so items are found, enabled and dispatched by name. A triggered action goes
 * to Dispatch, which hands recent-location entries and the clear item to the application and
 * passes every other name to RunHandlers. RunHandlers tries the focused control, the bar's own
 * handlers, the application's handlers and finally the built-in quit. Showing a top menu runs
 * Refresh, which recomputes enabling, rebuilds the recent entries, marks the transfer mode, lets
 * the application and the window adjust, and then settles shared shortcuts. A static registry lets
 * RefreshAll reach every live bar after any choice.
 */
#include "ui/menus/cMenuBar.h"

#include "app/Main.h"
#include "texts/StandardMenus.h"
#include "ui/menus/MenuDefinition.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/cMenuTarget.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>

namespace quobra {

namespace {

// Created on first use. All skips entries whose QPointer has gone null.
QList<QPointer<cMenuBar>>& Registry()
{
    static QList<QPointer<cMenuBar>> bars;
    return bars;
}

// Only these rows can be chosen, and only these are touched by Refresh and SettleSharedShortcuts.
bool IsLeaf(const MenuItemDef& def)
{
    return def.ItemKind != MenuItemDef::TopMenu && def.ItemKind != MenuItemDef::Submenu
        && def.ItemKind != MenuItemDef::Separator;
}

// Built once and shared by every recent entry; when the icon theme has no such icon, the style's
// network-drive icon is used.
const QIcon& ServerIcon()
{
    static const QIcon icon = QIcon::fromTheme(QStringLiteral("network-server"),
                                               QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
    return icon;
}

// Name of the dynamic property that marks a recent-location action and holds its tag; Dispatch
// tests for it before it looks at the object name.
const char* const kRecentTag = "quobraRecentTag";

} // namespace

// Rows keeps the definition in its order; that order is the bar order used when shared shortcuts
// are settled.
cMenuBar::cMenuBar(const QList<MenuItemDef>& definition, QWidget* parent)
    : QMenuBar(parent)
    , Rows(definition)
{
    Build();
    Registry().append(this);
}

cMenuBar::~cMenuBar()
{
    // After this, All no longer returns the bar.
    Registry().removeAll(this);
}

// One pass in definition order. A row's parent must come earlier in the list, because parents are
// looked up in Menus, which holds only the menus already built. A submenu with an unknown parent
// is created without a parent and attached nowhere; a leaf with an unknown parent belongs to the
// bar and appears in no menu.
void cMenuBar::Build()
{
    for (const MenuItemDef& def : std::as_const(Rows)) {
        // The caption function is called with an empty string; a row without one gets an empty
        // caption.
        const QString caption = def.Caption ? def.Caption(QString()) : QString();
        QAction* action = nullptr;
        if (def.ItemKind == MenuItemDef::TopMenu || def.ItemKind == MenuItemDef::Submenu) {
            QMenu* parentMenu = def.Parent.isEmpty() ? nullptr : Menus.value(def.Parent);
            auto* menu = new QMenu(caption, def.Parent.isEmpty() ? static_cast<QWidget*>(this) : parentMenu);
            menu->setObjectName(def.Name);
            action = menu->menuAction();
            if (def.Parent.isEmpty()) {
                addMenu(menu);
                // The menus are brought up to date just before they open.
                connect(menu, &QMenu::aboutToShow, this, &cMenuBar::Refresh);
            } else if (parentMenu) {
                parentMenu->addMenu(menu);
            }
            Menus.insert(def.Name, menu);
        } else {
            QMenu* parentMenu = Menus.value(def.Parent);
            // Owned by its menu, or by the bar when the parent menu is unknown.
            action = new QAction(caption, parentMenu ? static_cast<QObject*>(parentMenu) : this);
            if (def.ItemKind == MenuItemDef::Separator)
                action->setSeparator(true);
            action->setCheckable(def.Checkable);
            // On macOS, Qt moves the quit, about and application-specific roles into the
            // application menu; every other item keeps its place.
            action->setMenuRole(def.ItemKind == MenuItemDef::QuitItem          ? QAction::QuitRole
                                : def.Name == QLatin1String("AppleAboutMenu") ? QAction::AboutRole
                                : def.ItemKind == MenuItemDef::ApplicationItem
                                    ? QAction::ApplicationSpecificRole
                                    : QAction::NoRole);
            const QKeySequence keys = MenuDefinition::Keys(def.Shortcut);
            // The designed key is kept apart from the action, because SettleSharedShortcuts may
            // clear the action's key and must later be able to restore it.
            Shortcuts.insert(def.Name, keys);
            action->setShortcut(keys);
            if (parentMenu)
                parentMenu->addAction(action);
            // The action is captured so that Dispatch can read its name and its recent tag.
            connect(action, &QAction::triggered, this, [this, action] { Dispatch(action); });
        }
        action->setObjectName(def.Name);
        action->setVisible(true);
        // Menus are always enabled. A leaf starts enabled only when it is AutoEnabled, and Refresh
        // recomputes leaves before any menu opens.
        action->setEnabled(def.ItemKind == MenuItemDef::TopMenu || def.ItemKind == MenuItemDef::Submenu
                           || def.AutoEnabled);
        // Holds every row, menus and separators included. A duplicate name replaces the earlier
        // entry, so Item returns the later action.
        Items.insert(def.Name, action);
    }
}

QAction* cMenuBar::Item(const QString& name) const
{
    return Items.value(name);
}

QMenu* cMenuBar::SubMenu(const QString& name) const
{
    return Menus.value(name);
}

const MenuItemDef* cMenuBar::ItemDef(const QString& name) const
{
    // The first row with that name wins. The pointer stays valid only while Rows is unchanged.
    for (const MenuItemDef& def : Rows) {
        if (def.Name == name)
            return &def;
    }
    return nullptr;
}

void cMenuBar::AddMenuHandler(const QString& name, std::function<bool()> handler)
{
    // Replaces any handler already bound to that name.
    Handlers.insert(name, std::move(handler));
}

bool cMenuBar::HasMenuHandler(const QString& name) const
{
    return Handlers.contains(name);
}

bool cMenuBar::Choose(const QString& name)
{
    QAction* action = Item(name);
    // Menus, separators and unknown names are refused. Unlike Dispatch, Choose ignores recent tags
    // and does not refresh the bars.
    if (!action || action->menu() || action->isSeparator())
        return false;
    return RunHandlers(name);
}

void cMenuBar::Dispatch(QAction* action)
{
    const QVariant tag = action->property(kRecentTag);
    if (tag.isValid()) {
        // A recent location acts by itself: a new window for its place.
        App().Document_Create(tag.toString());
    } else if (action->objectName() == QLatin1String("RecentLocationsClearMenu")) {
        App().Interface_ClearRecentItemMenu();
    } else {
        RunHandlers(action->objectName());
    }
    // Every bar refreshes after any choice, since a handler may change what other windows allow.
    RefreshAll();
}

bool cMenuBar::RunHandlers(const QString& name)
{
    // The focused control's handler may close the window and delete this bar. Once that has
    // happened, only true is returned and no member is touched.
    const QPointer<cMenuBar> self(this);
    if (cMenuTarget* control = cMenuTarget::Focused(window())) {
        if (control->HandlesMenuItem(name) && control->RunMenuHandler(name))
            return true;
    }
    if (!self)
        return true;
    // An unbound name yields an empty std::function, which tests false.
    if (const auto handler = Handlers.value(name)) {
        if (handler())
            return true;
    }
    if (const auto handler = App().MenuHandlers.value(name)) {
        if (handler())
            return true;
    }
    const MenuItemDef* def = self ? ItemDef(name) : nullptr;
    // A quit item that no handler answered with true still quits.
    if (def && def->ItemKind == MenuItemDef::QuitItem) {
        Seams::QuitApplication();
        return true;
    }
    return false;
}

bool cMenuBar::HandlerBound(const QString& name) const
{
    // Only asks whether someone would answer; nothing is run.
    if (Handlers.contains(name) || App().MenuHandlers.contains(name))
        return true;
    const cMenuTarget* control = cMenuTarget::Focused(window());
    return control && control->HandlesMenuItem(name);
}

void cMenuBar::Refresh()
{
    // The framework's rule first: an automatically enabled item can be chosen when someone
    // answers it. The refresh events then set what they decide.
    for (const MenuItemDef& def : std::as_const(Rows)) {
        if (!IsLeaf(def))
            continue;
        QAction* action = Items.value(def.Name);
        // For example, an AutoEnabled item that no handler and no focused control claims is
        // disabled. The quit item is enabled whenever it is AutoEnabled.
        action->setEnabled(def.AutoEnabled
                           && (def.ItemKind == MenuItemDef::QuitItem || HandlerBound(def.Name)));
    }
    RebuildRecentEntries();
    ShowTransferMode();
    // The application and the window decide after the defaults above, so their settings win.
    App().Event_MenuBarSelected(*this);
    if (Event_MenuBarSelected)
        Event_MenuBarSelected();
    // Runs after the window's refresh, so a focused control that handles copy re-enables it even
    // if the window disabled it.
    EnableCopyForFocusedList();
    // Runs last, because it depends on the final enabled and visible state.
    SettleSharedShortcuts();
}

QList<cMenuBar*> cMenuBar::All()
{
    QList<cMenuBar*> bars;
    for (const QPointer<cMenuBar>& bar : std::as_const(Registry())) {
        if (bar)
            bars.append(bar);
    }
    return bars;
}

void cMenuBar::RefreshAll()
{
    // A refresh may close a window: every bar is looked at again before it refreshes.
    QList<QPointer<cMenuBar>> bars;
    for (cMenuBar* bar : All())
        bars.append(bar);
    for (const QPointer<cMenuBar>& bar : std::as_const(bars)) {
        if (bar)
            bar->Refresh();
    }
}

void cMenuBar::SetShortcut(const QString& name, const QString& shortcut)
{
    // Uses the same guards as Choose. The new key also goes into Shortcuts, so the next refresh
    // settles it with the others.
    QAction* action = Item(name);
    if (!action || action->menu() || action->isSeparator())
        return;
    const QKeySequence keys = MenuDefinition::Keys(shortcut);
    Shortcuts.insert(name, keys);
    action->setShortcut(keys);
}

QKeySequence cMenuBar::DesignedShortcut(const QString& name) const
{
    return Shortcuts.value(name);
}

QList<QAction*> cMenuBar::RecentEntries() const
{
    QList<QAction*> entries;
    for (const QPointer<QAction>& action : Recent) {
        if (action)
            entries.append(action);
    }
    return entries;
}

void cMenuBar::RebuildRecentEntries()
{
    QMenu* submenu = SubMenu(QStringLiteral("FileMenuRecentLocations"));
    if (!submenu)
        return;
    // The entry being chosen may still be on the stack: take it out now, delete it later.
    for (const QPointer<QAction>& old : std::as_const(Recent)) {
        if (!old)
            continue;
        submenu->removeAction(old);
        old->deleteLater();
    }
    Recent.clear();
    // New entries go before the submenu's first fixed action. In an empty submenu this is null,
    // and insertAction then appends.
    QAction* first = submenu->actions().value(0);
    const QList<cRecentMenuItem>& entries = App().RecentMenuItem;
    // Entries appear in the order of the application's list.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const cRecentMenuItem& entry = entries.at(i);
        // Hidden and tagless entries are skipped. Names use the index in the full list, so skipped
        // entries leave gaps, e.g. RecentMenuItem0 then RecentMenuItem2.
        if (!entry.Visible || entry.Tag.isEmpty())
            continue;
        auto* action = new QAction(ServerIcon(), entry.Text, submenu);
        action->setObjectName(QStringLiteral("RecentMenuItem%1").arg(i));
        action->setProperty(kRecentTag, entry.Tag);
        action->setEnabled(true);
        submenu->insertAction(first, action);
        connect(action, &QAction::triggered, this, [this, action] { Dispatch(action); });
        Recent.append(action);
    }
}

void cMenuBar::ShowTransferMode()
{
    static const char* const kModes[] = {"TransferModeAutomaticMenu", "TransferModeTextMenu", "TransferModeBinaryMenu"};
    const int mode = App().Transfer_Mode;
    // The item at the list index equal to Transfer_Mode is checked and the other two are
    // unchecked; a mode outside 0..2 leaves all three unchecked.
    for (int i = 0; i < 3; ++i) {
        if (QAction* action = Item(QString::fromLatin1(kModes[i])))
            action->setChecked(i == mode);
    }
}

void cMenuBar::EnableCopyForFocusedList()
{
    const cMenuTarget* control = cMenuTarget::Focused(window());
    QAction* copy = Item(QStringLiteral("EditCopy"));
    // Only ever enables; copy is left as it was when no focused control claims it.
    if (copy && control && control->HandlesMenuItem(QStringLiteral("EditCopy")))
        copy->setEnabled(true);
}

void cMenuBar::SetShortcutOwners(const QStringList& names)
{
    ShortcutOwners = names;
}

void cMenuBar::SettleSharedShortcuts()
{
    // Two enabled items on one key would both stay silent (Qt finds the key ambiguous): one
    // enabled item keeps it and the others lose it until the next refresh.
    QHash<QKeySequence, QString> owner;
    for (const MenuItemDef& def : std::as_const(Rows)) {
        if (!IsLeaf(def))
            continue;
        const QAction* action = Items.value(def.Name);
        const QKeySequence keys = Shortcuts.value(def.Name);
        if (keys.isEmpty() || !action->isEnabled() || !action->isVisible())
            continue;
        const auto held = owner.constFind(keys);
        // The first enabled, visible holder in bar order takes the key, and a later holder takes
        // it over only if it is named and the current owner is not. For example, with A, B and C
        // on one key and owners {C}, A takes it and C takes it from A; with owners {B, C}, B keeps
        // it.
        if (held == owner.cend() || (ShortcutOwners.contains(def.Name) && !ShortcutOwners.contains(*held)))
            owner.insert(keys, def.Name);
    }
    for (const MenuItemDef& def : std::as_const(Rows)) {
        if (!IsLeaf(def))
            continue;
        QAction* action = Items.value(def.Name);
        const QKeySequence keys = Shortcuts.value(def.Name);
        if (keys.isEmpty())
            continue;
        // A disabled item shows its key; Qt passes over disabled items.
        const bool keeps = !action->isEnabled() || !action->isVisible() || owner.value(keys) == def.Name;
        action->setShortcut(keeps ? keys : QKeySequence());
    }
}

void cMenuBar::FillNamedCaptions()
{
    const QString product = QStringLiteral("Quobra");
    const QString maker = QStringLiteral("Vendrel");
    // "%1" is replaced by the application's name in the About and application-help captions, and
    // by the maker's name in the home-page caption.
    Item(QStringLiteral("AppleAboutMenu"))
        ->setText(StandardMenus::kAppleAboutMenu().replace(QLatin1String("%1"), product));
    Item(QStringLiteral("HelpAppMenu"))
        ->setText(StandardMenus::kHelpAppHelpMenu().replace(QLatin1String("%1"), product));
    Item(QStringLiteral("HelpHomePageMenu"))
        ->setText(StandardMenus::kHelpHomePageMenu().replace(QLatin1String("%1"), maker));
}

} // namespace quobra
