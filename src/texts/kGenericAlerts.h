#pragma once

#include <QString>

// Alert texts shared by several windows.
// Each text is looked up under the key "kGenericAlerts.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::kGenericAlerts {

QString kAlert_SaveChangesBeforeClosing_Explanation(const QString& language = QString());
QString kAlert_SaveChangesBeforeClosing(const QString& language = QString());
QString kAlert_FileAlreadyExistsReplace(const QString& language = QString());
QString kAlert_ActionCannotBeUndone(const QString& language = QString());
QString kAlert_FileAlreadyExists(const QString& language = QString());
QString kAlert_ResetPreferencesToFactoryDefault(const QString& language = QString());
QString kAlert_ResetPreferencesToFactoryDefaultComment(const QString& language = QString());
// A name the file system cannot take for one item ("", ".", "..", a "/").
QString kAlert_NameNotUsable(const QString& language = QString());
// Local changes that did not happen; the names follow, one a line.
QString kAlert_ItemsNotMovedToTrash(const QString& language = QString());
QString kAlert_ItemsNotMoved(const QString& language = QString());
QString kAlert_ItemsNotCopied(const QString& language = QString());
QString kAlert_ItemNotCreated(const QString& language = QString());
// Local items whose names are not UTF-8 text: only a rename reaches them. One item ("%1", with
// what to do in the explanation), or several (their names follow, one a line).
QString kAlert_NameNotText(const QString& language = QString());
QString kAlert_NameNotText_Explanation(const QString& language = QString());
QString kAlert_NamesNotText(const QString& language = QString());

} // namespace quobra::kGenericAlerts
