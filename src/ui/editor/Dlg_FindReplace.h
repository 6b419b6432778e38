#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quobra {

class cFindSettings;
class Dlg_Edit;
class Dlg_Main;

// The find-and-replace window of the editor's plain-text page: a window of its own, not modal.
// It fills its editor's find request from its controls and hands it to that editor's
// Document_Find; Find closes the window, Replace and Replace All leave it open. Closing keeps the
// texts for the next find window of this run and saves the position and the options.
class Dlg_FindReplace : public QDialog
{
    Q_OBJECT
public:
    // The window for request; opens as the main window and the editor named by the application
    // (ParentWindow, FindParentWindow) say.
    explicit Dlg_FindReplace(std::shared_ptr<cFindSettings> request);
    ~Dlg_FindReplace() override;

    // True when the next Find starts a new search.
    bool NewSearch = true;
    std::shared_ptr<cFindSettings> FindSettings;
    // The main window whose find window this is, and the editor it searches.
    QPointer<Dlg_Main> MainWindow;
    QPointer<Dlg_Edit> Editor;

    QLabel* ST_Find = nullptr;
    QLineEdit* ED_Find = nullptr;
    QLabel* ST_ReplaceWith = nullptr;
    QLineEdit* ED_ReplaceWith = nullptr;
    QCheckBox* CK_SelectedTextOnly = nullptr;
    QCheckBox* CK_WrapAround = nullptr;
    QCheckBox* CK_MatchCase = nullptr;
    QCheckBox* CK_WholeWord = nullptr;
    QPushButton* PB_ReplaceAll = nullptr;
    QPushButton* PB_Replace = nullptr;
    QPushButton* PB_Next = nullptr;
    QFrame* Separator1 = nullptr;
    QFrame* Separator2 = nullptr;

    void PB_Next_Pressed();
    void PB_Replace_Pressed();
    void PB_ReplaceAll_Pressed();
    bool _EditSelectAllMenu_Action();
    bool _EditSelectNoneMenu_Action();

    void Interface_RestoreState();
    void Interface_SaveState();

protected:
    void closeEvent(QCloseEvent* event) override;
    // There is no cancel button: Escape does not close the window.
    void reject() override {}

private:
    void CreateControls();
    void AddMenuHandlers();
    void Event_Opening();
    void Event_Closing();
    // Fills the request's text and options from the controls.
    void FillRequest(const QString& replacement, bool replaceAll);
    void Search();

    bool m_Closed = false;
};

} // namespace quobra
