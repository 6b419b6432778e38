#pragma once

#include "ui/dialogs/cPathListBox.h"

namespace quobra {

// The text-file extensions of the preferences window: the path list's rows, buttons and typing
// in place, headed "Extension", loaded from and saved to a comma list.
class cTextFileListBox : public cPathListBox
{
    Q_OBJECT
public:
    explicit cTextFileListBox(QWidget* parent = nullptr);

    // Lists the comma list's extensions, sorted, with the add row last.
    void FileTypes_Load(const QString& commaList);
    // The rows as a comma list: trimmed, empty rows left out, sorted.
    QString FileTypes_Serialize();
};

} // namespace quobra
