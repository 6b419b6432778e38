/*
 * Holds the rows the menu bars are built from and turns the rows' shortcut text into Qt key
 * sequences. BuildMain lists every row in build order, each child after the row it names as
 * Parent, through three small constructors for menus, items and separators. BuildEditor filters
 * that list, keeping a row only when its parent was kept before it, so the order of the main list
 * matters. Both lists are built once, on first use, into function-local statics and handed out by
 * reference.
 */
#include "ui/menus/MenuDefinition.h"

#include "texts/GenericMenus.h"
#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"
#include "texts/SpecificMenus.h"
#include "texts/StandardMenus.h"
#include "texts/kCheckForUpdates.h"
#include "texts/kMenus.h"
#include "texts/kStandardButtons.h"

#include <QSet>

namespace quobra {

namespace {

using K = MenuItemDef::Kind;

// A menu of the bar: no parent, no shortcut, never checkable; only its AutoEnabled flag differs
// from menu to menu.
MenuItemDef Menu(const char* name, MenuItemDef::CaptionFunction caption, bool autoEnabled)
{
    return {QString::fromLatin1(name), K::TopMenu, QString(), caption, QString(), autoEnabled, false};
}

// The shortcut is stored as the definition's text and turned into keys by Keys; a row is checkable
// only where the last argument says so.
MenuItemDef Row(const char* parent, const char* name, K kind, MenuItemDef::CaptionFunction caption,
                 const char* shortcut, bool autoEnabled, bool checkable = false)
{
    return {QString::fromLatin1(name), kind, QString::fromLatin1(parent), caption, QString::fromLatin1(shortcut),
            autoEnabled, checkable};
}

// Separators carry no caption, but their AutoEnabled flag is kept as given.
MenuItemDef Line(const char* parent, const char* name, bool autoEnabled)
{
    return {QString::fromLatin1(name), K::Separator, QString::fromLatin1(parent), nullptr, QString(), autoEnabled,
            false};
}

// Each name here is distinct, which the editor's filter relies on, as it matches rows by name.
// Several shortcuts sit on two rows: Cmd+D and Cmd+backspace on the Server and Item menus,
// Cmd+Shift+N on ServerNewMenu and DirectoryNewMenu, Cmd+Shift+F on DirectoryAddToFavoritesMenu
// and ItemNewMenu, Cmd+Shift+S on FileSaveAs and ServerSettingsMenu, and Cmd+E on
// EditUseSelectionForFindMenu and ItemEditMenu.
QList<MenuItemDef> BuildMain()
{
    using namespace StandardMenus;
    // Submenus hang off a row of kind Submenu whose name later rows give as Parent: the recent
    // locations under FileMenuRecentLocations, the find commands under EditFindMenu, the transfer
    // modes under TransferModeMenu.
    return {
        Menu("FileMenu", &kFileMenu, false),
        Row("FileMenu", "FileNew", K::Item, &kFileNewMenu, "Cmd+N", false),
        Row("FileMenu", "FileClose", K::Item, &kFileCloseMenu, "Cmd+W", true),
        Line("FileMenu", "UntitledItem3", true),
        Row("FileMenu", "FileSave", K::Item, &kFileSaveMenu, "Cmd+S", false),
        Row("FileMenu", "FileSaveAs", K::Item, &kFileSaveasMenu, "Cmd+Shift+S", false),
        Line("FileMenu", "UntitledItem1", true),
        Row("FileMenu", "FileMenuRecentLocations", K::Submenu, &kFileOpenRecentMenu, "", false),
        Row("FileMenuRecentLocations", "RecentLocationNoneMenu", K::Item, &GenericMenus::kNoneItem, "", false),
        Line("FileMenuRecentLocations", "RecentLocationsSeparator", false),
        Row("FileMenuRecentLocations", "RecentLocationsClearMenu", K::RecentEntryItem,
            &GenericMenus::kClearRecentMenu, "", false),
        Line("FileMenu", "UntitledSeparator13", true),
        Row("FileMenu", "FilePageSetup", K::Item, &kFilePageSetupMenu, "", true),
        Row("FileMenu", "FilePrint", K::Item, &kFilePrintMenu, "Cmd+P", false),
        Line("FileMenu", "UntitledSeparator12", true),
        Row("FileMenu", "FileQuit", K::QuitItem, &kFileQuitMenu, "Cmd+Q", true),

        Menu("EditMenu", &kEditMenu, false),
        Row("EditMenu", "EditUndo", K::Item, &kEditUndoMenu, "Cmd+Z", false),
        Row("EditMenu", "EditRedo", K::Item, &kEditRedoMenu, "Cmd+Shift+Z", false),
        Line("EditMenu", "UntitledMenu1", false),
        Row("EditMenu", "EditCut", K::Item, &kEditCutMenu, "Cmd+X", false),
        Row("EditMenu", "EditCopy", K::Item, &kEditCopyMenu, "Cmd+C", false),
        Row("EditMenu", "EditPaste", K::Item, &kEditPasteMenu, "Cmd+V", false),
        Row("EditMenu", "EditClear", K::Item, &kEditClearMenu, "", false),
        Line("EditMenu", "UntitledSeparator", true),
        Row("EditMenu", "EditSelectAllMenu", K::Item, &kEditSelectAllMenu, "Cmd+A", true),
        Row("EditMenu", "EditSelectNoneMenu", K::Item, &kEditSelectNoneMenu, "Cmd+Shift+A", true),
        Line("EditMenu", "UntitledItem2", true),
        Row("EditMenu", "EditFindMenu", K::Submenu, &kEditFindMenu, "", true),
        Row("EditFindMenu", "EditFindAsMenu", K::Item, &kEditFindSubMenu, "Cmd+F", false),
        Row("EditFindMenu", "EditFindNextMenu", K::Item, &kEditFindNextMenu, "Cmd+G", false),
        Row("EditFindMenu", "EditFindPreviousMenu", K::Item, &kEditFindPreviousMenu, "Cmd+Shift+G", false),
        Row("EditFindMenu", "EditUseSelectionForFindMenu", K::Item, &kEditFindUseSelectionForFindMenu, "Cmd+E",
            false),
        Row("EditFindMenu", "EditJumpToSelectionMenu", K::Item, &kEditFindJumpToSelectionMenu, "Cmd+J", false),
        Row("EditMenu", "EditPreferences", K::Item, &kEditPreferencesMenu, "", false),

        Menu("ServerMenu", &Multilingua::kServer, true),
        Row("ServerMenu", "ServerNewMenu", K::Item, &SpecificMenus::kFileNewAsMenu, "Cmd+Shift+N", false),
        Line("ServerMenu", "UntitledSeparator11", true),
        Row("ServerMenu", "ServerDuplicateMenu", K::Item, &GenericMenus::kGenericDuplicateMenu, "Cmd+D", false),
        Row("ServerMenu", "ServerDeleteMenu", K::Item, &GenericMenus::kGenericDeleteMenu, "Cmd+backspace", false),
        Row("ServerMenu", "ServerRenameMenu", K::Item, &kStandardButtons::kRenameAsBtn, "", false),
        Line("ServerMenu", "UntitledSeparator1", true),
        Row("ServerMenu", "ServerSettingsMenu", K::Item, &SpecificMenus::kFileServerSettingsMenu, "Cmd+Shift+S",
            false),
        Row("ServerMenu", "ServerConnectionLogMenu", K::Item, &kMenus::kConnectionLogMenu, "Cmd+L", true),
        Line("ServerMenu", "UntitledSeparator2", true),
        Row("ServerMenu", "ServerShowInvisibleFiles", K::Item, &kMenus::kShowInvisibleFilesMenu, "Cmd+Y", false,
            true),
        Row("ServerMenu", "ServerSendFTPCommandMenu", K::Item, &kMenus::kSendFTPCommand, "", false),
        Line("ServerMenu", "UntitledSeparator0", true),
        Row("ServerMenu", "ServerConnectMenu", K::Item, &GenericMenus::kConnectMenu, "Cmd+K", true),

        Menu("DirectoryMenu", &Multilingua::kDirectory, true),
        Row("DirectoryMenu", "DirectoryNewMenu", K::Item, &SpecificMenus::kFileNewAsMenu, "Cmd+Shift+N", false),
        Line("DirectoryMenu", "UntitledSeparator9", true),
        Row("DirectoryMenu", "DirectoryHomeDirectoryMenu", K::Item, &Multilingua::kHomeDirectory, "Cmd+H", false),
        Row("DirectoryMenu", "DirectoryBackMenu", K::Item, &kStandardButtons::kBackBtn, "Cmd+[", true),
        Row("DirectoryMenu", "DirectoryForwardMenu", K::Item, &kStandardButtons::kForwardBtn, "Cmd+]", true),
        Line("DirectoryMenu", "UntitledSeparator6", true),
        Row("DirectoryMenu", "DirectoryAddToFavoritesMenu", K::Item, &kStandardButtons::kAddToFavoritesBtn,
            "Cmd+Shift+F", false),
        Row("DirectoryMenu", "DirectoryCalculateSizeMenu", K::Item, &Multilingua::kCalculateSizeBtn, "", false),
        Line("DirectoryMenu", "UntitledSeparator7", true),
        Row("DirectoryMenu", "DirectoryRefreshMenu", K::Item, &GenericMenus::kEditRefreshMenu, "Cmd+R", false),

        Menu("ItemMenu", &SpecificMenus::kItemMenu, true),
        Row("ItemMenu", "ItemNewMenu", K::Item, &SpecificMenus::kFileNewAsMenu, "Cmd+Shift+F", false),
        Line("ItemMenu", "UntitledSeparator8", true),
        Row("ItemMenu", "ItemRenameMenu", K::Item, &kStandardButtons::kRenameAsBtn, "", false),
        Row("ItemMenu", "ItemDuplicateMenu", K::Item, &GenericMenus::kGenericDuplicateMenu, "Cmd+D", false),
        Row("ItemMenu", "ItemDeleteMenu", K::Item, &GenericMenus::kGenericDeleteMenu, "Cmd+backspace", false),
        Line("ItemMenu", "UntitledSeparator10", true),
        Row("ItemMenu", "ItemEditMenu", K::Item, &GenericMenus::kGenericEditMenu, "Cmd+E", false),
        Row("ItemMenu", "ItemGetInfoMenu", K::Item, &GenericMenus::kFileGetInfoMenu, "Cmd+I", false),

        Menu("TransferMenu", &kMenus::kTransfer, true),
        Row("TransferMenu", "TransferModeMenu", K::Submenu, &kMenus::kModeMenu, "", true),
        Row("TransferModeMenu", "TransferModeAutomaticMenu", K::Item, &GenericStrings::kAutomatic, "", false, true),
        Line("TransferModeMenu", "UntitledSeparator4", true),
        Row("TransferModeMenu", "TransferModeTextMenu", K::Item, &kMenus::kModeTextMenu, "", false, true),
        Row("TransferModeMenu", "TransferModeBinaryMenu", K::Item, &kMenus::kModeBinaryMenu, "", false, true),
        Line("TransferMenu", "UntitledSeparator3", true),
        Row("TransferMenu", "TransferDownloadMenu", K::Item, &kStandardButtons::kDownloadBtn, "", true),
        Row("TransferMenu", "TransferUploadMenu", K::Item, &kStandardButtons::kUploadBtn, "", true),
        Line("TransferMenu", "UntitledSeparator5", true),
        Row("TransferMenu", "TransferAbortMenu", K::Item, &kStandardButtons::kAbortBtn, "esc", false),

        Menu("WindowMenu", &kWindowMenu, true),

        Menu("HelpMenu", &kHelpMenu, true),
        Row("HelpMenu", "HelpAppMenu", K::Item, &kHelpAppHelpMenu, "Cmd+?", true),
        Row("HelpMenu", "HelpWhatsNewMenu", K::Item, &kStandardButtons::kWhatsNewBtn, "", true),
        Line("HelpMenu", "HelpSeparator1", true),
        Row("HelpMenu", "HelpHomePageMenu", K::Item, &kHelpHomePageMenu, "", true),
        Row("HelpMenu", "HelpSupportMenu", K::Item, &kHelpSupportMenu, "", true),
        Line("HelpMenu", "HelpSeparator2", true),
        Row("HelpMenu", "AppleAboutMenu", K::ApplicationItem, &kAppleAboutMenu, "", true),
        Row("HelpMenu", "AppleCheckForUpdatesMenu", K::ApplicationItem, &kCheckForUpdates::kCheckForUpdatesMenu, "",
            true),
    };
}

QList<MenuItemDef> BuildEditor()
{
    // Top menus are kept by name; every other row is kept only through its parent.
    static const QSet<QString> menus {QStringLiteral("FileMenu"), QStringLiteral("EditMenu"),
                                      QStringLiteral("WindowMenu"), QStringLiteral("HelpMenu")};
    // Only a main window creates windows, keeps recent locations or checks for updates.
    static const QSet<QString> mainOnly {QStringLiteral("FileNew"), QStringLiteral("UntitledItem1"),
                                         QStringLiteral("FileMenuRecentLocations"),
                                         QStringLiteral("AppleCheckForUpdatesMenu")};
    // The syntax editor acts on these itself.
    static const QSet<QString> editorEnabled {QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                              QStringLiteral("EditPaste"), QStringLiteral("EditClear")};
    // Names of the rows kept so far. FileMenuRecentLocations is dropped as main-only, so it never
    // enters this set and its three children fall away with it; so do all rows of the Server,
    // Directory, Item and Transfer menus.
    QSet<QString> kept;
    QList<MenuItemDef> rows;
    // Each row is copied, so turning AutoEnabled on below changes the editor's list only, never
    // Main's rows.
    for (MenuItemDef def : MenuDefinition::Main()) {
        const bool belongs = def.ItemKind == K::TopMenu ? menus.contains(def.Name) : kept.contains(def.Parent);
        if (!belongs || mainOnly.contains(def.Name))
            continue;
        // Cut, Copy, Paste and Clear are off in the main bar's rows but on here.
        if (editorEnabled.contains(def.Name))
            def.AutoEnabled = true;
        kept.insert(def.Name);
        rows.append(def);
    }
    return rows;
}

} // namespace

const QList<MenuItemDef>& MenuDefinition::Main()
{
    // Built on the first call and kept for the program's run; C++ runs this initialisation once
    // even with concurrent first callers.
    static const QList<MenuItemDef> rows = BuildMain();
    return rows;
}

const QList<MenuItemDef>& MenuDefinition::Editor()
{
    // The first call here builds Main's rows too, as BuildEditor reads them.
    static const QList<MenuItemDef> rows = BuildEditor();
    return rows;
}

QKeySequence MenuDefinition::Keys(const QString& shortcut)
{
    const QString text = shortcut.trimmed();
    // Blank text means no shortcut: an empty sequence.
    if (text.isEmpty())
        return {};
    // The key is what follows the last "+" that separates words; a lone "+" key stays itself.
    QStringList words;
    QString key = text;
    // The search starts at the second-to-last character, so a final "+" is taken as the key:
    // "Cmd++" splits at index 3 into the word Cmd and the key "+", and "Cmd+Shift+S" splits at 9
    // into Cmd, Shift and the key "S".
    const qsizetype split = text.lastIndexOf(QLatin1Char('+'), text.size() - 2);
    // A "+" at index 0 or none at all (-1) leaves the whole text as the key with no words, as for
    // "esc" or "K".
    if (split > 0) {
        words = text.left(split).split(QLatin1Char('+'), Qt::SkipEmptyParts);
        key = text.mid(split + 1);
    }
    QStringList parts;
    // Modifiers keep the text's order; a word other than Cmd, Shift or Option is dropped without
    // notice.
    for (const QString& word : std::as_const(words)) {
        if (word.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Ctrl");
        else if (word.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Shift");
        else if (word.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Alt");
    }
    // Single characters are upper-cased, so "k" and "K" give the same key; other multi-letter key
    // names pass through unchanged.
    if (key.compare(QLatin1String("esc"), Qt::CaseInsensitive) == 0)
        key = QStringLiteral("Esc");
    else if (key.compare(QLatin1String("backspace"), Qt::CaseInsensitive) == 0)
        key = QStringLiteral("Backspace");
    else if (key.size() == 1)
        key = key.toUpper();
    // A menu shortcut that names a character alone is pressed with Command.
    if (words.isEmpty() && key.size() == 1)
        parts << QStringLiteral("Ctrl");
    parts << key;
    // PortableText reads "Ctrl" as Qt's Control modifier, which Qt maps to the Command key on
    // macOS.
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace quobra
