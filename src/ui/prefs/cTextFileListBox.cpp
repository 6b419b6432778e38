/*
 * Fills the inherited path list from a stored comma list of extensions and turns its rows back
 * into one; the splitting, trimming and sorting are left to PrefsChoices.
 */
#include "ui/prefs/cTextFileListBox.h"

#include "texts/Multilingua.h"
#include "ui/prefs/PrefsChoices.h"

namespace quobra {

cTextFileListBox::cTextFileListBox(QWidget* parent)
    : cPathListBox(parent)
{
    setHeaderLabels({QStringLiteral(" "), Multilingua::kExtension()});
}

void cTextFileListBox::FileTypes_Load(const QString& commaList)
{
    Interface_PathList_Reset();
    const QStringList rows = PrefsChoices::TextFileRows(commaList);
    for (int i = 0; i < rows.size(); ++i)
        Interface_PathList_AddRow(i, rows.at(i));
    scrollToTop();
}

QString cTextFileListBox::FileTypes_Serialize()
{
    CommitEditing();
    QStringList rows;
    // The last top-level row is left out of the saved list, and column 1 holds the extension text
    // under the "Extension" header.
    for (int i = 0; i < topLevelItemCount() - 1; ++i)
        rows << topLevelItem(i)->text(1);
    return PrefsChoices::SerializeTextFiles(rows);
}

} // namespace quobra
