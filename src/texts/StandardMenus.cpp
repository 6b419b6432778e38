/*
 * Defines the standard menu captions as direct lookups: each function calls
 * QCoreApplication::translate with the context "StandardMenus", its English caption and its own
 * name as the disambiguation. Because of the disambiguation, two items with the same English
 * wording can still carry different translations. When no matching entry is installed, the English
 * caption comes back. Nothing is cached, so a menu rebuilt after the catalogue changes picks up
 * the new wording.
 */
#include "texts/StandardMenus.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::StandardMenus {

// The English titles hold no '&' mnemonic marker, so Qt shows no underlined access key unless a
// catalogue's text adds one.
QString kFileMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "File", "kFileMenu");
}

QString kEditMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Edit", "kEditMenu");
}

QString kFileNewMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "New", "kFileNewMenu");
}

QString kFileCloseMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Close", "kFileCloseMenu");
}

// The trailing dots are three separate full stops, not the single ellipsis character. Catalogue
// entries must match this source text exactly to be found.
QString kFileSaveasMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Save As...", "kFileSaveasMenu");
}

QString kFileSaveMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Save", "kFileSaveMenu");
}

QString kFilePageSetupMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Page Setup...", "kFilePageSetupMenu");
}

QString kFilePrintMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Print...", "kFilePrintMenu");
}

QString kFileQuitMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Quit", "kFileQuitMenu");
}

QString kEditUndoMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Undo", "kEditUndoMenu");
}

QString kEditCutMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Cut", "kEditCutMenu");
}

QString kEditCopyMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Copy", "kEditCopyMenu");
}

QString kEditPasteMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Paste", "kEditPasteMenu");
}

QString kEditClearMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Clear", "kEditClearMenu");
}

QString kEditSelectAllMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Select All", "kEditSelectAllMenu");
}

// kEditFindSubMenu is "Find..." while kEditFindMenu below is "Find". Their distinct English texts
// and disambiguations keep them as two catalogue entries.
QString kEditFindSubMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Find...", "kEditFindSubMenu");
}

QString kWindowMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Window", "kWindowMenu");
}

QString kEditPreferencesMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Preferences...", "kEditPreferencesMenu");
}

QString kFileOpenRecentMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Open Recent", "kFileOpenRecentMenu");
}

QString kEditFindMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Find", "kEditFindMenu");
}

QString kEditFindNextMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Find Next", "kEditFindNextMenu");
}

QString kEditFindPreviousMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Find Previous", "kEditFindPreviousMenu");
}

QString kEditFindUseSelectionForFindMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Use Selection for Find", "kEditFindUseSelectionForFindMenu");
}

QString kEditFindJumpToSelectionMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Jump to Selection", "kEditFindJumpToSelectionMenu");
}

QString kHelpMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Help", "kHelpMenu");
}

// A caller that fills "%1" with QString::arg("Notes") gets "Notes Help". A catalogue may move the
// placeholder, since arg fills it wherever it stands.
QString kHelpAppHelpMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "%1 Help", "kHelpAppHelpMenu");
}

QString kHelpSupportMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Contact Support", "kHelpSupportMenu");
}

QString kHelpHomePageMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "%1 Home Page", "kHelpHomePageMenu");
}

// This caption pairs with kEditSelectAllMenu by wording only; each one is looked up on its own.
QString kEditSelectNoneMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Select None", "kEditSelectNoneMenu");
}

// With arg("Notes"), the English gives "About Notes...". The dots belong to the source text, so
// they are part of the lookup key.
QString kAppleAboutMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "About %1...", "kAppleAboutMenu");
}

// Redo is defined last although Undo is near the top; the order of definitions does not affect
// lookup.
QString kEditRedoMenu(const QString& /*language*/)
{
    return QCoreApplication::translate("StandardMenus", "Redo", "kEditRedoMenu");
}

} // namespace quobra::StandardMenus
