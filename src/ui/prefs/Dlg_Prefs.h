#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace quobra {

class Dlg_Main;
class cTextFileListBox;

// The preferences window: list font and size, editor theme and size, the task-complete sound,
// the text-file extensions and the update check at launch. It reads the values from App() when
// it opens and stores them only on OK, which also rewrites the preferences file and gives every
// main window's lists the new font and size. Cancel, Escape and Factory Settings followed by
// Cancel change nothing. At most one exists; a closed window is gone.
class Dlg_Prefs : public QDialog
{
    Q_OBJECT
public:
    // The open preferences window, or a new one opened now from App()'s values.
    static Dlg_Prefs* Shared();

    Dlg_Prefs();

    static constexpr int kWidth = 468;
    static constexpr int kHeight = 519;

    // In the order of creation, which is the tab order.
    QPushButton* PB_FactorySettings = nullptr;
    QCheckBox* CK_CheckUpdatesAtLaunch = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PB_Ok = nullptr;
    QPushButton* PB_Cancel = nullptr;
    cTextFileListBox* LB_TextFiles = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Separator2 = nullptr;
    QLabel* StaticText11 = nullptr;
    QComboBox* Popup_TaskCompleteSound = nullptr;
    QCheckBox* CK_TaskCompleteSound = nullptr;
    QFrame* Separator3 = nullptr;
    QLabel* StaticText111 = nullptr;
    QFrame* Separator4 = nullptr;
    QLabel* StaticText20 = nullptr;
    QComboBox* PopupFonts_Lists_Size = nullptr;
    QComboBox* PopupFonts_Lists = nullptr;
    QLabel* StaticText251 = nullptr;
    QComboBox* Popup_TextEditorTheme = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Popup_TextEditorSize = nullptr;
    QLabel* Label001 = nullptr;
    QLabel* Label002 = nullptr;

    // The main window the preferences opened for (App().ParentWindow then); may be none.
    QPointer<Dlg_Main> ParentWindow;
    // Set while the opening selects the stored sound, which plays no preview.
    bool Status_LockSoundMenu = false;

    void LoadFonts();
    void LoadFontSize();
    void LoadFontSize_TextEditor();
    void Theme_Load(const QString& name);
    void Theme_Set(const QString& name);
    void LoadSounds();
    // Stores the controls' values in App() and rewrites the preferences file.
    void Prefs_Save();

    void PB_Ok_Pressed();
    void PB_Cancel_Pressed();
    void PB_FactorySettings_Pressed();

protected:
    void done(int result) override;

private:
    void CreateControls();
    void Event_Opening();
    void Event_Closing();
    void PB_FactorySettings_Opening();
    void CK_CheckUpdatesAtLaunch_Opening();
    void CK_TaskCompleteSound_Opening();
    void Popup_TaskCompleteSound_SelectionChanged();
    void SelectStoredSound();

    // The update check box as the opening left it: "ask" survives OK when it is unchanged.
    bool CheckUpdatesAtOpening = false;
    bool Closed = false;
};

} // namespace quobra
