#pragma once

#include <QString>

// Captions of the standard menus (File, Edit, Window, Help) and their items.
// Three of them hold "%1", which the menu bars replace once built.
// Each text is looked up under the key "StandardMenus.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::StandardMenus {

QString kFileMenu(const QString& language = QString());
QString kEditMenu(const QString& language = QString());
QString kFileNewMenu(const QString& language = QString());
QString kFileCloseMenu(const QString& language = QString());
QString kFileSaveasMenu(const QString& language = QString());
QString kFileSaveMenu(const QString& language = QString());
QString kFilePageSetupMenu(const QString& language = QString());
QString kFilePrintMenu(const QString& language = QString());
QString kFileQuitMenu(const QString& language = QString());
QString kEditUndoMenu(const QString& language = QString());
QString kEditCutMenu(const QString& language = QString());
QString kEditCopyMenu(const QString& language = QString());
QString kEditPasteMenu(const QString& language = QString());
QString kEditClearMenu(const QString& language = QString());
QString kEditSelectAllMenu(const QString& language = QString());
QString kEditFindSubMenu(const QString& language = QString());
QString kWindowMenu(const QString& language = QString());
QString kEditPreferencesMenu(const QString& language = QString());
QString kFileOpenRecentMenu(const QString& language = QString());
QString kEditFindMenu(const QString& language = QString());
QString kEditFindNextMenu(const QString& language = QString());
QString kEditFindPreviousMenu(const QString& language = QString());
QString kEditFindUseSelectionForFindMenu(const QString& language = QString());
QString kEditFindJumpToSelectionMenu(const QString& language = QString());
QString kHelpMenu(const QString& language = QString());
QString kHelpAppHelpMenu(const QString& language = QString());
QString kHelpSupportMenu(const QString& language = QString());
QString kHelpHomePageMenu(const QString& language = QString());
QString kEditSelectNoneMenu(const QString& language = QString());
QString kAppleAboutMenu(const QString& language = QString());
QString kEditRedoMenu(const QString& language = QString());

} // namespace quobra::StandardMenus
