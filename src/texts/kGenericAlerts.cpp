/*
 * Returns the shared alert texts, each through QCoreApplication::translate with the context
 * "kGenericAlerts", the English text as source and the function's own name as disambiguation. Qt
 * matches a catalogue entry on all three, so changing the English wording or a function's name
 * leaves that text untranslated until the catalogue is updated. With no installed catalogue, or no
 * matching entry, the English text comes back as written, placeholders included.
 */
#include "texts/kGenericAlerts.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::kGenericAlerts {

// The explanation that goes under the save-before-closing question; the two are separate entries,
// so a translation can change one without the other.
QString kAlert_SaveChangesBeforeClosing_Explanation(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "If you don’t save, your changes will be lost.", "kAlert_SaveChangesBeforeClosing_Explanation");
}

QString kAlert_SaveChangesBeforeClosing(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "Do you want to save changes to this document before closing?", "kAlert_SaveChangesBeforeClosing");
}

QString kAlert_FileAlreadyExistsReplace(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "A file named \"%1\" already exists in the destination. Do you want to replace it?", "kAlert_FileAlreadyExistsReplace");
}

QString kAlert_ActionCannotBeUndone(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "This action cannot be undone.", "kAlert_ActionCannotBeUndone");
}

QString kAlert_FileAlreadyExists(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "File '%1' already exists. Please choose another name.", "kAlert_FileAlreadyExists");
}

QString kAlert_ResetPreferencesToFactoryDefault(const QString& /*language*/)
{
    // '%1' takes the name whose preferences are reset; Dlg_About::RestoreFactorySettings puts the
    // product's name in place of the first '%1' only.
    return QCoreApplication::translate("kGenericAlerts", "Do you really want to reset the %1 preferences to the factory default settings?", "kAlert_ResetPreferencesToFactoryDefault");
}

QString kAlert_ResetPreferencesToFactoryDefaultComment(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "If you click on the OK button, all your settings will be reseted to default values. Click on the Cancel button to maintain your current settings.", "kAlert_ResetPreferencesToFactoryDefaultComment");
}

QString kAlert_NameNotUsable(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "'%1' cannot be used as a name. Please choose another name.", "kAlert_NameNotUsable");
}

QString kAlert_NameNotText(const QString& /*language*/)
{
    // A translation must keep '%1', or the item's name does not show; filled with QString::arg, a
    // missing '%1' also makes Qt print a warning at run time.
    return QCoreApplication::translate("kGenericAlerts", "The name of '%1' is not valid UTF-8 text, so it can only be renamed here.", "kAlert_NameNotText");
}

QString kAlert_NameNotText_Explanation(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "Rename it to open, upload, copy, move or delete it.", "kAlert_NameNotText_Explanation");
}

QString kAlert_NamesNotText(const QString& /*language*/)
{
    // Ends with a colon because the caller lists the names after it; there is no '%1' to fill.
    return QCoreApplication::translate("kGenericAlerts", "The names of these items are not valid UTF-8 text, so they can only be renamed here:", "kAlert_NamesNotText");
}

QString kAlert_ItemsNotMovedToTrash(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "These items were not moved to the Trash:", "kAlert_ItemsNotMovedToTrash");
}

QString kAlert_ItemsNotMoved(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "These items were not moved:", "kAlert_ItemsNotMoved");
}

QString kAlert_ItemsNotCopied(const QString& /*language*/)
{
    return QCoreApplication::translate("kGenericAlerts", "These items were not copied:", "kAlert_ItemsNotCopied");
}

QString kAlert_ItemNotCreated(const QString& /*language*/)
{
    // Single quotes around '%1', as in kAlert_NameNotUsable; the caller fills in the item's name.
    return QCoreApplication::translate("kGenericAlerts", "'%1' could not be created.", "kAlert_ItemNotCreated");
}

} // namespace quobra::kGenericAlerts
