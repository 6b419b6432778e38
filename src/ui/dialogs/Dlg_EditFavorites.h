#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace quobra {

class cPathListBox;

// Edits the favourite local folders that the local pane's places menu offers. OK stores the
// trimmed, non-empty rows, sorted, in App().Prefs_FileLocalListFavorites and rewrites the
// preferences file; Cancel, Escape and the close box store nothing.
class Dlg_EditFavorites : public QDialog
{
    Q_OBJECT
public:
    // The open favourites window, or a new one (loaded afresh) when none is open. Show it with
    // show(); it deletes itself when it closes.
    static Dlg_EditFavorites* Shared(QWidget* parentWindow);

    explicit Dlg_EditFavorites(QWidget* parentWindow = nullptr);

    cPathListBox* LB_Paths = nullptr;
    QPushButton* PB_Cancel = nullptr;
    QPushButton* PB_Ok = nullptr;

    // The main window that opened the window; kept, read by nothing here.
    QPointer<QWidget> ParentWindow;

    // Sorts App().Prefs_FileLocalListFavorites ascending in place and lists it, with the add
    // row last.
    void LoadFavorites();
    // Stores the rows' paths, sorted, and rewrites the preferences file.
    void SaveFavorites();

    void PB_Ok_Pressed();
    void PB_Cancel_Pressed();

private:
    void Event_Opening(QWidget* parentWindow);
};

} // namespace quobra
