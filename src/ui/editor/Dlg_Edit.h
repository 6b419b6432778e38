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
    ~Dlg_Edit() override;

    // True while the text differs from what was last saved.
    bool Changed = false;
    // The main window whose connection the file came from.
    QPointer<Dlg_Main> ParentWindow;
};

} // namespace quobra
