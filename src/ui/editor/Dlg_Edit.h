#pragma once

#include "ui/editor/TextFileCodec.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QStackedWidget;

namespace quobra {

class cCanvas;
class cFindSettings;
class Dlg_FindReplace;
class Dlg_Main;
class Menu_Edit;
class SyntaxEditor;
class UndoableAction;
class UndoableEditField;

// An editor window for one remote file, opened from a main window: a text in the syntax editor
// (or, with the syntax editor switched off, in a plain-text area), or a picture. Saving writes the
// local copy in the encoding it was read in and uploads it through the main window's connection
// to the file's own server; closing with unsaved changes asks first. Its main window reads
// Changed when it closes: an editor with unsaved changes asks its own question first.
class Dlg_Edit : public QMainWindow
{
    Q_OBJECT
public:
    // The form alone, nothing loaded.
    explicit Dlg_Edit(QWidget* parent = nullptr);
    // The window of a downloaded file: its remote name and folder, its local copy and its index
    // in the parent's editors. Loads the file; see LoadFailed.
    Dlg_Edit(Dlg_Main* parentWindow, const QString& name, const QString& folder, const QString& file,
             qint64 windowID);
    ~Dlg_Edit() override;

    // Makes the window of a downloaded file, not shown yet; none for a file that cannot be read
    // (or a picture that cannot be decoded).
    static Dlg_Edit* Create(Dlg_Main* parentWindow, const QString& name, const QString& folder,
                            const QString& file, qint64 windowID);

    // ---- State

    // True while the text differs from what was last saved.
    bool Changed = false;
    // The main window whose connection the file came from.
    QPointer<Dlg_Main> ParentWindow;
    // The remote file's name and folder, and its local copy (Save As renames the copy only).
    QString ItemName;
    QString ItemPath;
    QString ItemFile;
    // The index in the parent's Dialog_Edit.
    qint64 WindowID = 0;
    // 0 text, 1 picture.
    qint64 ItemType = 0;
    // The encoding the text was read in and is written back in; none for a picture.
    TextEncoding ItemEncoding;
    // The plain-text page's find request; none until a find command or the find window makes one.
    std::shared_ptr<cFindSettings> FindSettings;
    // True until the window's first activation.
    bool Opening = true;
    // The file could not be read: the window must not be shown.
    bool LoadFailed() const { return m_LoadFailed; }

    // ---- Controls

    // Pages: 0 ED_Text (plain-text area), 1 Canvas1 (picture), 2 GSE_Edit (syntax editor).
    QStackedWidget* PP_ViewEdit = nullptr;
    UndoableEditField* ED_Text = nullptr;
    cCanvas* Canvas1 = nullptr;
    SyntaxEditor* GSE_Edit = nullptr;
    Menu_Edit* MenuBar = nullptr;

    // ---- Opening and loading (Dlg_Edit.cpp)

    void Event_Opening();
    void Event_Activated();
    void Event_Deactivated();
    void Interface_RestoreState();
    // Makes this window the one an open find window of the main window works on.
    void Interface_SetFindDlgSettings();
    // The mode from the file's name; the theme and font size from the preferences.
    void Interface_SetTextEditorMode(const QString& file);
    void Interface_SetTextEditorTheme();

    // The syntax editor's and the plain-text area's events.
    void GSE_Edit_Change();
    void GSE_Edit_FileDropped(const QString& name, const QString& text);
    void GSE_Edit_Opening();
    void ED_Text_TextChange();
    bool ED_Text_KeyDown(const QString& key);
    void ED_Text_Modified(const std::shared_ptr<UndoableAction>& action);
    void ED_Text_Opening();
    void ED_Text_SelectionChanged();

    // ---- Saving and closing (Dlg_Edit_Save.cpp)

    // Writes the text into the local copy (renamed to newName when not blank) and uploads it into
    // the remote folder through the main window. False (after an alert; Changed is left as it
    // was) when nothing went up: a picture, the copy could not be written or renamed, the text
    // cannot be held by its encoding and the user kept it, or the main window refused.
    bool SaveText(const QString& newName);
    bool _FileSave_Action();
    bool _FileSaveAs_Action();
    bool _FileClose_Action();
    // The close question; true keeps the window open.
    bool Event_CancelClosing(bool appQuitting);
    void Event_Closing();
    void Interface_SaveState();
    // Centres window on this one and shows it (modal: returns once it has closed).
    void ShowDialog(QWidget* window, bool modal);
    // The main window's report on this window's save: a failed one leaves the window changed; a
    // successful one closes the window when its close question's Save waited for it.
    void Upload_Complete(bool ok);
    // True while the window decides on its close (its question, its page's answers) and while
    // it waits for its save to arrive before it closes.
    bool IsClosing() const { return m_Deciding || m_CloseAfterUpload; }

    // ---- Menus, find and printing (Dlg_Edit_Menus.cpp)

    // The bar's item of that name (menus and separators included); null when missing.
    QAction* MenuItem(const QString& name) const;
    void AddMenuHandlers();
    void Event_MenuBarSelected();
    bool _EditSelectAllMenu_Action();
    bool _EditSelectNoneMenu_Action();
    bool _EditClear_Action();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();
    bool _EditFindAsMenu_Action();
    bool _EditFindNextMenu_Action();
    bool _EditFindPreviousMenu_Action();
    bool _EditUseSelectionForFindMenu_Action();
    bool _FilePrint_Action();
    // Runs a find request on its text area: selects what it found (a beep when nothing), or
    // replaces every match as one undoable change.
    void Document_Find(const std::shared_ptr<cFindSettings>& settings, bool backwards);
    // Prints text with the window's title and page numbers over every page.
    void Print(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    // The window's size for a content of that size below the menu bar.
    QSize WindowSize(int contentWidth, int contentHeight) const;
    bool LoadContents();
    bool LoadPicture();
    bool LoadText();
    // The text of the page shown; false when it could not be read.
    bool ShownText(QString& text);
    // A new find request on ED_Text, with the defaults.
    std::shared_ptr<cFindSettings> NewFindRequest();
    // The find window of the main window, when it is open.
    Dlg_FindReplace* OpenFindWindow() const;
    // Makes the open find window work on this window's own request and text.
    void ClaimFindWindow(Dlg_FindReplace* finder);
    void ShowFindWindow(bool useSelection);
    void FindAgain(bool backwards);
    // The alert of a save that could not be made.
    void Save_Alert(const QString& message, const QString& explanation);

    bool m_LoadFailed = false;
    // A save's upload is on its way; the window closes once it has arrived.
    bool m_UploadPending = false;
    // The syntax editor's count of edits when its text was last loaded or saved.
    qint64 m_SavedEdits = 0;
    bool m_CloseAfterUpload = false;
    bool m_Deciding = false;
    bool m_Closed = false;
};

} // namespace quobra
