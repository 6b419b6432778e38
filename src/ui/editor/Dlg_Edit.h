#pragma once

#include <QMainWindow>
#include <QPointer>

namespace quobra {

class Dlg_Main;

// An editor window for one remote file, opened from a main window. Its parent main window
// reads Changed when it closes: an editor with unsaved changes asks its own question first.
class Dlg_Edit : public QMainWindow
{
    Q_OBJECT
public:
    explicit Dlg_Edit(QWidget* parent = nullptr);
    // The window of a downloaded file: its remote name and folder, its local copy and its index
    // in the parent's editors.
    Dlg_Edit(Dlg_Main* parentWindow, const QString& name, const QString& folder, const QString& file,
             qint64 windowID);
    ~Dlg_Edit() override;

    // True while the text differs from what was last saved.
    bool Changed = false;
    // The main window whose connection the file came from.
    QPointer<Dlg_Main> ParentWindow;
    // The remote file's name and folder, and its local copy.
    QString ItemName;
    QString ItemPath;
    QString ItemFile;
    // The index in the parent's Dialog_Edit.
    qint64 WindowID = 0;
};

} // namespace quobra
