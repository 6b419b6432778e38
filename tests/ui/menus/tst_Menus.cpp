/*
 * Checks the menu bars built from MenuDefinition for both the main window and the editor. It
 * covers item order and names, shortcut text parsing, caption completion, which items a main
 * window enables, the recent-locations submenu, the transfer mode shared by all windows, shortcut
 * routing when two items use the same key, handler order, and what happens when a handler throws.
 * The tables kMainBar and kEditorBar hold each bar's expected rows in the form Rows produces, and
 * Lines splits them so the two can be compared as lists. Tests that need a running application
 * call Start, and cleanup calls FreshLaunch after every test so no window or setting carries over.
 * Several tests replace a bar's Event_MenuBarSelected hook before calling Refresh, so that the
 * test rather than the window decides which items are enabled.
 */
#include "ui/app/ShellFixture.h"

#include "ui/menus/MenuDefinition.h"
#include "ui/menus/Menu_Edit.h"
#include "util/cListBox.h"

#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>

#include <stdexcept>

using namespace quobra;
using namespace quobra::test;

namespace {

// Every item of a bar in build order: "parent>name|caption|keys|AutoEnabled".
QStringList Rows(const cMenuBar& bar)
{
    // Actions tagged with the quobraRecentTag property are skipped, so entries added to the recent
    // submenu at run time never change the rows compared against the tables.
    QStringList rows;
    // The walker is held in a std::function so the lambda can call itself for submenus; parent is
    // the enclosing menu's objectName, which is empty at top level, so top-level rows begin with
    // ">".
    std::function<void(const QString&, const QList<QAction*>&)> walk = [&](const QString& parent,
                                                                            const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->property("quobraRecentTag").isValid())
                continue;
            // ItemDef may return null for an action that has no definition, and such a row then
            // reports AutoEnabled as 0 instead of dereferencing it.
            const MenuItemDef* def = bar.ItemDef(action->objectName());
            // Separators carry no caption, so they print as "-", e.g.
            // "FileMenu>UntitledItem3|-||1".
            const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
            // The keys column uses the bar's DesignedShortcut for the name, not the action's
            // current shortcut, in portable text such as "Ctrl+Shift+S".
            rows << QStringLiteral("%1>%2|%3|%4|%5")
                        .arg(parent, action->objectName(), caption,
                             bar.DesignedShortcut(action->objectName()).toString(QKeySequence::PortableText),
                             def && def->AutoEnabled ? QStringLiteral("1") : QStringLiteral("0"));
            // The submenu's rows come right after its own row, so the order is depth-first:
            // "FileMenu>FileMenuRecentLocations" is followed by its three fixed items before
            // "FileMenu>UntitledSeparator13".
            if (QMenu* menu = action->menu())
                walk(menu->objectName(), menu->actions());
        }
    };
    walk(QString(), bar.actions());
    return rows;
}

QStringList Lines(const char* text)
{
    // SkipEmptyParts drops the empty piece after the final newline of each raw table, so the list
    // holds exactly one entry per row.
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Expected main bar before start-up, with captions still holding %1. Some keys are deliberately
// shared, such as Ctrl+Shift+S on FileSaveAs and ServerSettingsMenu, and Ctrl+D on
// ServerDuplicateMenu and ItemDuplicateMenu; enabling decides which item gets the key.
const char* const kMainBar = R"(>FileMenu|File||0
FileMenu>FileNew|New|Ctrl+N|0
FileMenu>FileClose|Close|Ctrl+W|1
FileMenu>UntitledItem3|-||1
FileMenu>FileSave|Save|Ctrl+S|0
FileMenu>FileSaveAs|Save As...|Ctrl+Shift+S|0
FileMenu>UntitledItem1|-||1
FileMenu>FileMenuRecentLocations|Open Recent||0
FileMenuRecentLocations>RecentLocationNoneMenu|None||0
FileMenuRecentLocations>RecentLocationsSeparator|-||0
FileMenuRecentLocations>RecentLocationsClearMenu|Clear Menu||0
FileMenu>UntitledSeparator13|-||1
FileMenu>FilePageSetup|Page Setup...||1
FileMenu>FilePrint|Print...|Ctrl+P|0
FileMenu>UntitledSeparator12|-||1
FileMenu>FileQuit|Quit|Ctrl+Q|1
>EditMenu|Edit||0
EditMenu>EditUndo|Undo|Ctrl+Z|0
EditMenu>EditRedo|Redo|Ctrl+Shift+Z|0
EditMenu>UntitledMenu1|-||0
EditMenu>EditCut|Cut|Ctrl+X|0
EditMenu>EditCopy|Copy|Ctrl+C|0
EditMenu>EditPaste|Paste|Ctrl+V|0
EditMenu>EditClear|Clear||0
EditMenu>UntitledSeparator|-||1
EditMenu>EditSelectAllMenu|Select All|Ctrl+A|1
EditMenu>EditSelectNoneMenu|Select None|Ctrl+Shift+A|1
EditMenu>UntitledItem2|-||1
EditMenu>EditFindMenu|Find||1
EditFindMenu>EditFindAsMenu|Find...|Ctrl+F|0
EditFindMenu>EditFindNextMenu|Find Next|Ctrl+G|0
EditFindMenu>EditFindPreviousMenu|Find Previous|Ctrl+Shift+G|0
EditFindMenu>EditUseSelectionForFindMenu|Use Selection for Find|Ctrl+E|0
EditFindMenu>EditJumpToSelectionMenu|Jump to Selection|Ctrl+J|0
EditMenu>EditPreferences|Preferences...||0
>ServerMenu|Server||1
ServerMenu>ServerNewMenu|New...|Ctrl+Shift+N|0
ServerMenu>UntitledSeparator11|-||1
ServerMenu>ServerDuplicateMenu|Duplicate|Ctrl+D|0
ServerMenu>ServerDeleteMenu|Delete|Ctrl+Backspace|0
ServerMenu>ServerRenameMenu|Rename...||0
ServerMenu>UntitledSeparator1|-||1
ServerMenu>ServerSettingsMenu|Server Settings...|Ctrl+Shift+S|0
ServerMenu>ServerConnectionLogMenu|Connection Log|Ctrl+L|1
ServerMenu>UntitledSeparator2|-||1
ServerMenu>ServerShowInvisibleFiles|Show Invisible Files|Ctrl+Y|0
ServerMenu>ServerSendFTPCommandMenu|Send a FTP Command...||0
ServerMenu>UntitledSeparator0|-||1
ServerMenu>ServerConnectMenu|Connect|Ctrl+K|1
>DirectoryMenu|Directory||1
DirectoryMenu>DirectoryNewMenu|New...|Ctrl+Shift+N|0
DirectoryMenu>UntitledSeparator9|-||1
DirectoryMenu>DirectoryHomeDirectoryMenu|Home Directory|Ctrl+H|0
DirectoryMenu>DirectoryBackMenu|Back|Ctrl+[|1
DirectoryMenu>DirectoryForwardMenu|Forward|Ctrl+]|1
DirectoryMenu>UntitledSeparator6|-||1
DirectoryMenu>DirectoryAddToFavoritesMenu|Add to Favorites|Ctrl+Shift+F|0
DirectoryMenu>DirectoryCalculateSizeMenu|Calculate Size||0
DirectoryMenu>UntitledSeparator7|-||1
DirectoryMenu>DirectoryRefreshMenu|Refresh|Ctrl+R|0
>ItemMenu|Item||1
ItemMenu>ItemNewMenu|New...|Ctrl+Shift+F|0
ItemMenu>UntitledSeparator8|-||1
ItemMenu>ItemRenameMenu|Rename...||0
ItemMenu>ItemDuplicateMenu|Duplicate|Ctrl+D|0
ItemMenu>ItemDeleteMenu|Delete|Ctrl+Backspace|0
ItemMenu>UntitledSeparator10|-||1
ItemMenu>ItemEditMenu|Edit...|Ctrl+E|0
ItemMenu>ItemGetInfoMenu|Get Info|Ctrl+I|0
>TransferMenu|Transfer||1
TransferMenu>TransferModeMenu|Mode||1
TransferModeMenu>TransferModeAutomaticMenu|Automatic||0
TransferModeMenu>UntitledSeparator4|-||1
TransferModeMenu>TransferModeTextMenu|Text||0
TransferModeMenu>TransferModeBinaryMenu|Binary||0
TransferMenu>UntitledSeparator3|-||1
TransferMenu>TransferDownloadMenu|Download||1
TransferMenu>TransferUploadMenu|Upload||1
TransferMenu>UntitledSeparator5|-||1
TransferMenu>TransferAbortMenu|Abort|Esc|0
>WindowMenu|Window||1
>HelpMenu|Help||1
HelpMenu>HelpAppMenu|%1 Help|Ctrl+?|1
HelpMenu>HelpWhatsNewMenu|What's new?||1
HelpMenu>HelpSeparator1|-||1
HelpMenu>HelpHomePageMenu|%1 Home Page||1
HelpMenu>HelpSupportMenu|Contact Support||1
HelpMenu>HelpSeparator2|-||1
HelpMenu>AppleAboutMenu|About %1...||1
HelpMenu>AppleCheckForUpdatesMenu|Check for Updates...||1
)";

// Expected editor bar: it has no FileNew, no recent submenu, no Server, Directory, Item or
// Transfer menus, and no AppleCheckForUpdatesMenu. Here Cut, Copy, Paste and Clear are AutoEnabled
// (1), while the main bar marks them 0.
const char* const kEditorBar = R"(>FileMenu|File||0
FileMenu>FileClose|Close|Ctrl+W|1
FileMenu>UntitledItem3|-||1
FileMenu>FileSave|Save|Ctrl+S|0
FileMenu>FileSaveAs|Save As...|Ctrl+Shift+S|0
FileMenu>UntitledSeparator13|-||1
FileMenu>FilePageSetup|Page Setup...||1
FileMenu>FilePrint|Print...|Ctrl+P|0
FileMenu>UntitledSeparator12|-||1
FileMenu>FileQuit|Quit|Ctrl+Q|1
>EditMenu|Edit||0
EditMenu>EditUndo|Undo|Ctrl+Z|0
EditMenu>EditRedo|Redo|Ctrl+Shift+Z|0
EditMenu>UntitledMenu1|-||0
EditMenu>EditCut|Cut|Ctrl+X|1
EditMenu>EditCopy|Copy|Ctrl+C|1
EditMenu>EditPaste|Paste|Ctrl+V|1
EditMenu>EditClear|Clear||1
EditMenu>UntitledSeparator|-||1
EditMenu>EditSelectAllMenu|Select All|Ctrl+A|1
EditMenu>EditSelectNoneMenu|Select None|Ctrl+Shift+A|1
EditMenu>UntitledItem2|-||1
EditMenu>EditFindMenu|Find||1
EditFindMenu>EditFindAsMenu|Find...|Ctrl+F|0
EditFindMenu>EditFindNextMenu|Find Next|Ctrl+G|0
EditFindMenu>EditFindPreviousMenu|Find Previous|Ctrl+Shift+G|0
EditFindMenu>EditUseSelectionForFindMenu|Use Selection for Find|Ctrl+E|0
EditFindMenu>EditJumpToSelectionMenu|Jump to Selection|Ctrl+J|0
EditMenu>EditPreferences|Preferences...||0
>WindowMenu|Window||1
>HelpMenu|Help||1
HelpMenu>HelpAppMenu|%1 Help|Ctrl+?|1
HelpMenu>HelpWhatsNewMenu|What's new?||1
HelpMenu>HelpSeparator1|-||1
HelpMenu>HelpHomePageMenu|%1 Home Page||1
HelpMenu>HelpSupportMenu|Contact Support||1
HelpMenu>HelpSeparator2|-||1
HelpMenu>AppleAboutMenu|About %1...||1
)";

void Start()
{
    FreshLaunch();
    // The quiet preferences are written before Start so that start-up reads them.
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    // Callers take OpenWindows().first() as the only window, so exactly one must be open once
    // start-up ends.
    QCOMPARE(OpenWindows().size(), 1);
}

// In one bar: the keys that two enabled, visible items would both answer.
QStringList SharedActiveKeys(const cMenuBar& bar)
{
    // Item names are grouped by their shortcut's text; a result entry reads like
    // "Ctrl+D=ServerDuplicateMenu,ItemDuplicateMenu". QHash order is arbitrary, but callers only
    // compare the result with an empty list.
    QHash<QString, QStringList> byKey;
    for (const MenuItemDef& def : bar.Definition()) {
        // Every definition is looked up by name, which relies on each name having an action, as
        // everyItemReachableByItsUniqueName checks.
        const QAction* action = bar.Item(def.Name);
        // Submenus, separators, and disabled or hidden items cannot answer a key press, so they
        // are left out of the count.
        if (action->menu() || action->isSeparator() || !action->isEnabled() || !action->isVisible())
            continue;
        if (!action->shortcut().isEmpty())
            byKey[action->shortcut().toString()] << def.Name;
    }
    QStringList shared;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() > 1)
            shared << it.key() + QLatin1Char('=') + it.value().join(QLatin1Char(','));
    }
    return shared;
}

void Activate(QWidget* window)
{
    // The window is activated both ways and then waited on, so the synthetic key clicks that
    // follow reach the window's shortcuts.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// Q_OBJECT on a class declared in a .cpp file requires the generated .moc file to be included at
// the end of this file.
class tst_Menus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test ends with a fresh launch, so windows, handlers and the chosen transfer mode do not
    // leak into the next test.
    void cleanup() { FreshLaunch(); }

    void mainBarItemsInOrder();
    void editorBarItemsInOrder();
    void everyItemReachableByItsUniqueName();
    void shortcutTexts_data();
    void shortcutTexts();
    void captionsCompletedAtStartUp();
    void editorCaptionsCompletedWhenAWindowOpens();
    void enablingInAMainWindow_data();
    void enablingInAMainWindow();
    void recentSubmenuVisibility();
    void transferModeIsOneChoiceForAllWindows();
    void sharedShortcutGoesToTheEnabledItem();
    void neverTwoEnabledItemsOnOneKey();
    void handlersRunFocusedListWindowApplication();
    void errorInAHandlerIsLoggedAndTheApplicationGoesOn();
};

void tst_Menus::mainBarItemsInOrder()
{
    FreshLaunch();
    // Built before start-up: the raw captions.
    const Menu bar;
    QCOMPARE(Rows(bar), Lines(kMainBar));
}

void tst_Menus::editorBarItemsInOrder()
{
    FreshLaunch();
    // Built without an open window, so its captions keep %1.
    const Menu_Edit bar;
    const QStringList rows = Rows(bar);
    QCOMPARE(rows, Lines(kEditorBar));
    // Four menus and 34 items below them.
    QCOMPARE(rows.size(), 38);
    // Rows with an empty parent start with ">": these are File, Edit, Window and Help.
    QCOMPARE(rows.filter(QRegularExpression("^>")).size(), 4);
}

void tst_Menus::everyItemReachableByItsUniqueName()
{
    FreshLaunch();
    // Each definition is built straight into a bare cMenuBar, so only the definition and the bar
    // are involved, without any window.
    for (const QList<MenuItemDef>* definition : {&MenuDefinition::Main(), &MenuDefinition::Editor()}) {
        const cMenuBar bar(*definition);
        QSet<QString> names;
        for (const MenuItemDef& def : *definition) {
            // A name that appears twice fails here, with the name as the message.
            QVERIFY2(!names.contains(def.Name), qPrintable(def.Name));
            names.insert(def.Name);
            const QList<QAction*> found = bar.findChildren<QAction*>(def.Name);
            // A name may match two QAction children only when SubMenu returns a menu for it; any
            // other item must match exactly one.
            QVERIFY2(found.size() == 1 || (found.size() == 2 && bar.SubMenu(def.Name)), qPrintable(def.Name));
            QCOMPARE(bar.Item(def.Name)->objectName(), def.Name);
        }
    }
}

void tst_Menus::shortcutTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");

    // Each row is a shortcut text as written in a definition, followed by the portable key text
    // that MenuDefinition::Keys must produce; "Cmd" always becomes Ctrl.
    QTest::newRow("command and a letter") << "Cmd+N" << "Ctrl+N";
    QTest::newRow("two modifiers") << "Cmd+Shift+S" << "Ctrl+Shift+S";
    QTest::newRow("punctuation") << "Cmd+[" << "Ctrl+[";
    QTest::newRow("question mark") << "Cmd+?" << "Ctrl+?";
    // Key names are matched regardless of case: "backspace" comes out as "Backspace".
    QTest::newRow("key name") << "Cmd+backspace" << "Ctrl+Backspace";
    // Unlike a bare letter, Escape on its own gets no modifier added.
    QTest::newRow("escape alone") << "esc" << "Esc";
    // The run-time forms name the key alone: pressed with Command.
    QTest::newRow("letter alone") << "K" << "Ctrl+K";
    // The lower-case letter is raised to upper case and given Ctrl, so "u" becomes "Ctrl+U".
    QTest::newRow("lower-case letter alone") << "u" << "Ctrl+U";
    // Empty text yields an empty sequence, whose portable text is also empty.
    QTest::newRow("none") << "" << "";
}

void tst_Menus::shortcutTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QCOMPARE(MenuDefinition::Keys(text).toString(QKeySequence::PortableText), keys);
}

void tst_Menus::captionsCompletedAtStartUp()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    const cMenuBar& bar = *window->MenuBar;
    QCOMPARE(bar.Item("AppleAboutMenu")->text(), QStringLiteral("About Quobra..."));
    QCOMPARE(bar.Item("HelpAppMenu")->text(), QStringLiteral("Quobra Help"));
    QCOMPARE(bar.Item("HelpHomePageMenu")->text(), QStringLiteral("Vendrel Home Page"));
    // This caption is replaced as a whole at start-up, not just filled in: the raw row in kMainBar
    // reads "Edit...".
    QCOMPARE(bar.Item("ItemEditMenu")->text(), QStringLiteral("Show/Edit..."));
    // No caption anywhere in the bar may still hold the %1 placeholder.
    for (const QString& row : Rows(bar))
        QVERIFY2(!row.contains("%1"), qPrintable(row));

    // Every later main window shows them too.
    App().Document_Create(QString());
    QCOMPARE(OpenWindows().last()->MenuBar->Item("HelpAppMenu")->text(), QStringLiteral("Quobra Help"));
}

void tst_Menus::editorCaptionsCompletedWhenAWindowOpens()
{
    FreshLaunch();
    Menu_Edit bar;
    QCOMPARE(bar.Item("HelpAppMenu")->text(), QStringLiteral("%1 Help"));
    // Calling it a second time must change nothing: the captions below are the same as after one
    // call.
    bar.CompleteCaptions();
    bar.CompleteCaptions();
    QCOMPARE(bar.Item("AppleAboutMenu")->text(), QStringLiteral("About Quobra..."));
    QCOMPARE(bar.Item("HelpAppMenu")->text(), QStringLiteral("Quobra Help"));
    QCOMPARE(bar.Item("HelpHomePageMenu")->text(), QStringLiteral("Vendrel Home Page"));
    for (const QString& row : Rows(bar))
        QVERIFY2(!row.contains("%1"), qPrintable(row));
}

void tst_Menus::enablingInAMainWindow_data()
{
    // Each row names an item and gives its expected enabled state in the first main window just
    // after Refresh.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");

    // The application's items, whatever window is in front.
    QTest::newRow("New") << "FileNew" << true;
    QTest::newRow("Preferences") << "EditPreferences" << true;
    QTest::newRow("About") << "AppleAboutMenu" << true;
    QTest::newRow("Check for Updates") << "AppleCheckForUpdatesMenu" << true;
    QTest::newRow("Help") << "HelpAppMenu" << true;
    QTest::newRow("What's new") << "HelpWhatsNewMenu" << true;
    QTest::newRow("Page Setup") << "FilePageSetup" << true;
    QTest::newRow("Quit") << "FileQuit" << true;
    // The window's own.
    QTest::newRow("Close") << "FileClose" << true;
    // The transfer modes apply to remote files: off while the server list is shown.
    QTest::newRow("mode") << "TransferModeTextMenu" << false;
    // Nobody answers these while a main window is in front.
    QTest::newRow("Save") << "FileSave" << false;
    QTest::newRow("Save As") << "FileSaveAs" << false;
    QTest::newRow("Print") << "FilePrint" << false;
    QTest::newRow("Find") << "EditFindAsMenu" << false;
    QTest::newRow("Jump to Selection") << "EditJumpToSelectionMenu" << false;
    QTest::newRow("Undo") << "EditUndo" << false;
    QTest::newRow("Copy without a list") << "EditCopy" << false;
    // The None placeholder shows while the recent list is empty but can never be chosen.
    QTest::newRow("None") << "RecentLocationNoneMenu" << false;
    QTest::newRow("Abort") << "TransferAbortMenu" << false;
}

void tst_Menus::enablingInAMainWindow()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);

    Start();
    Dlg_Main* window = OpenWindows().first();
    // Refresh recomputes enabling before isEnabled is read.
    window->MenuBar->Refresh();
    QCOMPARE(window->MenuBar->Item(name)->isEnabled(), enabled);
}

void tst_Menus::recentSubmenuVisibility()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    cMenuBar& bar = *window->MenuBar;
    bar.Refresh();
    // With no recent entries, only the disabled None placeholder is shown; the separator and Clear
    // Menu stay hidden.
    QVERIFY(bar.Item("RecentLocationNoneMenu")->isVisible());
    QVERIFY(!bar.Item("RecentLocationNoneMenu")->isEnabled());
    QVERIFY(!bar.Item("RecentLocationsSeparator")->isVisible());
    QVERIFY(!bar.Item("RecentLocationsClearMenu")->isVisible());
    QVERIFY(bar.RecentEntries().isEmpty());

    App().Interface_UpdateRecentItemMenu("Office", "ftp.example.com", 0, "/pub", "/pub");
    QVERIFY(!bar.Item("RecentLocationNoneMenu")->isVisible());
    QVERIFY(bar.Item("RecentLocationsSeparator")->isVisible());
    QVERIFY(bar.Item("RecentLocationsClearMenu")->isVisible());
    QVERIFY(bar.Item("RecentLocationsClearMenu")->isEnabled());
    // Entries first, then the fixed items.
    const QList<QAction*> items = bar.SubMenu("FileMenuRecentLocations")->actions();
    QCOMPARE(items.first()->text(), QStringLiteral("FTP > Office > ftp.example.com/pub"));
    QVERIFY(items.first()->isEnabled());
    QCOMPARE(items.last()->objectName(), QStringLiteral("RecentLocationsClearMenu"));
}

void tst_Menus::transferModeIsOneChoiceForAllWindows()
{
    Start();
    App().Document_Create(QString());
    const QList<Dlg_Main*> windows = OpenWindows();
    QCOMPARE(windows.size(), 2);
    // Gives one character per mode in the order Automatic, Text, Binary: "x" if checked, "-" if
    // not.
    auto marks = [](Dlg_Main* window) {
        QString checked;
        for (const char* name : {"TransferModeAutomaticMenu", "TransferModeTextMenu", "TransferModeBinaryMenu"})
            checked
                += window->MenuBar->Item(QString::fromLatin1(name))->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
        return checked;
    };
    QCOMPARE(marks(windows[0]), QStringLiteral("x--"));
    QCOMPARE(marks(windows[1]), QStringLiteral("x--"));
    // With Automatic chosen, the type answer is empty.
    QCOMPARE(App().Transfer_TypeAnswer(), QString());

    // A choice made in one window is mirrored in the other, and the answer becomes "A".
    windows[0]->MenuBar->Choose("TransferModeTextMenu");
    QCOMPARE(marks(windows[0]), QStringLiteral("-x-"));
    QCOMPARE(marks(windows[1]), QStringLiteral("-x-"));
    QCOMPARE(App().Transfer_TypeAnswer(), QStringLiteral("A"));

    windows[1]->MenuBar->Choose("TransferModeBinaryMenu");
    // Choosing the checked Binary item a second time leaves it checked, so the result stays "--x"
    // rather than toggling off.
    windows[1]->MenuBar->Choose("TransferModeBinaryMenu");
    QCOMPARE(marks(windows[0]), QStringLiteral("--x"));
    QCOMPARE(marks(windows[1]), QStringLiteral("--x"));
    QCOMPARE(App().Transfer_TypeAnswer(), QStringLiteral("I"));

    // A window opened now shows the chosen mode and adds no second mark.
    App().Document_Create(QString());
    // A new window takes the current mode instead of the Automatic default.
    QCOMPARE(marks(OpenWindows().last()), QStringLiteral("--x"));
}

void tst_Menus::sharedShortcutGoesToTheEnabledItem()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    Activate(window);
    QStringList ran;
    for (const char* name : {"ServerSettingsMenu", "ServerDuplicateMenu", "ItemDuplicateMenu"}) {
        // Each handler records its name and returns true to say the command was handled.
        window->MenuBar->AddMenuHandler(QString::fromLatin1(name), [&ran, name] {
            ran << QString::fromLatin1(name);
            return true;
        });
    }
    QStringList enable;
    // The window's own hook is saved so the scope guard can put it back when the test leaves,
    // including an early return from a failed QCOMPARE.
    const auto windowRules = window->MenuBar->Event_MenuBarSelected;
    // The replacement enables only the names in enable, which is captured by reference, so
    // changing enable before each Refresh changes the outcome; the test relies on Refresh calling
    // this hook.
    window->MenuBar->Event_MenuBarSelected = [&] {
        for (const QString& name : std::as_const(enable))
            window->MenuBar->Item(name)->setEnabled(true);
    };
    const auto restore = qScopeGuard([&] { window->MenuBar->Event_MenuBarSelected = windowRules; });

    // Save As is disabled in a main window: Ctrl+Shift+S reaches Server Settings.
    enable = {"ServerSettingsMenu"};
    window->MenuBar->Refresh();
    // Ctrl+Shift+S belongs to both FileSaveAs and ServerSettingsMenu.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ran, QStringList {"ServerSettingsMenu"});

    enable = {"ItemDuplicateMenu"};
    window->MenuBar->Refresh();
    // Ctrl+D belongs to both duplicate items; only ItemDuplicateMenu is enabled here.
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(ran.last(), QStringLiteral("ItemDuplicateMenu"));

    // Both enabled: the first in bar order takes the key, and the key is not lost.
    enable = {"ServerDuplicateMenu", "ItemDuplicateMenu"};
    window->MenuBar->Refresh();
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(ran.last(), QStringLiteral("ServerDuplicateMenu"));
    // Three key presses gave three runs, so the shared Ctrl+D ran exactly one handler instead of
    // two or none.
    QCOMPARE(ran.size(), 3);
}

void tst_Menus::neverTwoEnabledItemsOnOneKey()
{
    Start();
    App().Document_Create(QString());
    // A standalone editor bar is also checked, using its own default enabling.
    Menu_Edit editorBar;
    editorBar.Refresh();
    // Whatever a window enables, each key has one enabled item at most.
    for (Dlg_Main* window : OpenWindows()) {
        // The worst case: the hook turns on every item, and after Refresh the bar must still leave
        // at most one enabled, visible item per key. The window pointer is captured by value
        // because the loop variable changes on each pass.
        window->MenuBar->Event_MenuBarSelected = [window] {
            for (const MenuItemDef& def : window->MenuBar->Definition())
                window->MenuBar->Item(def.Name)->setEnabled(true);
        };
        window->MenuBar->Refresh();
        QCOMPARE(SharedActiveKeys(*window->MenuBar), QStringList());
    }
    QCOMPARE(SharedActiveKeys(editorBar), QStringList());
}

void tst_Menus::handlersRunFocusedListWindowApplication()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    Activate(window);
    cMenuBar& bar = *window->MenuBar;

    // Copy belongs to the focused list when it copies, and not to a list that does not.
    QStandardItemModel model(1, 1);
    window->LB_History->setModel(&model);
    window->Interface_SelectPanel(3);
    window->LB_History->setFocus();
    // Focus arrives through events, so QTRY_VERIFY waits for it.
    QTRY_VERIFY(window->LB_History->hasFocus());
    bar.Refresh();
    // LB_History has no copy handler here, so Copy stays off and Choose reports that nothing
    // handled it.
    QVERIFY(!bar.Item("EditCopy")->isEnabled());
    QVERIFY(!bar.Choose("EditCopy"));

    int copies = 0;
    window->LB_Files_Local->MenuHandler_Copy = [&] {
        ++copies;
        return true;
    };
    window->LB_Files_Local->setFocus();
    QTRY_VERIFY(window->LB_Files_Local->hasFocus());
    // No Refresh call comes between, so moving focus to a list that has a copy handler is enough
    // to enable Copy.
    QVERIFY(bar.Item("EditCopy")->isEnabled());
    QTest::keyClick(window->LB_Files_Local, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 1);

    // The window answers before the application.
    int windowNew = 0;
    // This window handler returns true, so the application's New never runs and the window count
    // stays at one.
    bar.AddMenuHandler("FileNew", [&] {
        ++windowNew;
        return true;
    });
    QVERIFY(bar.Choose("FileNew"));
    QCOMPARE(windowNew, 1);
    QCOMPARE(OpenWindows().size(), 1);
    // A window handler that declines leaves it to the application.
    bar.AddMenuHandler("FileNew", [&] { return false; });
    QVERIFY(bar.Choose("FileNew"));
    QCOMPARE(OpenWindows().size(), 2);
}

void tst_Menus::errorInAHandlerIsLoggedAndTheApplicationGoesOn()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    Activate(window);
    int calls = 0;
    // The handler counts its calls and then throws on every call.
    window->MenuBar->AddMenuHandler("ServerConnectionLogMenu", [&]() -> bool {
        ++calls;
        throw std::runtime_error("log window missing");
    });
    window->MenuBar->Refresh();
    // The item must be enabled, or Ctrl+L would never reach the handler.
    QVERIFY(window->MenuBar->Item("ServerConnectionLogMenu")->isEnabled());
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    // Both presses reached the handler, so the first exception did not stop the shortcut or the
    // application from working.
    QCOMPARE(calls, 2);
    // Each exception leaves exactly one line in this form in the error log, so two are expected.
    QCOMPARE(ErrorLogText().count("[Main] Unknown Exception (event) - Error #0 - log window missing"), 2);
}

QUOBRA_SHELL_TEST_MAIN(tst_Menus)
#include "tst_Menus.moc"
