/*
 * A favourites editor that lists the saved local folder paths in a path list box and writes them
 * back on OK. Shared keeps a single window through a static QPointer. The pointer becomes null
 * once the window deletes itself on close, so the next call builds and loads a fresh window.
 * Loading sorts the stored list before listing it, so each row's index matches the sorted order.
 */
#include "ui/dialogs/Dlg_EditFavorites.h"

#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/cPathListBox.h"

#include <QPushButton>

namespace quobra {

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 410;

} // namespace

Dlg_EditFavorites* Dlg_EditFavorites::Shared(QWidget* parentWindow)
{
    // A later call while the window is open returns it unchanged and ignores the new parentWindow.
    static QPointer<Dlg_EditFavorites> open;
    if (!open)
        open = new Dlg_EditFavorites(parentWindow);
    return open;
}

Dlg_EditFavorites::Dlg_EditFavorites(QWidget* parentWindow)
    : QDialog(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GenericStrings::kFavorites());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);

    LB_Paths = new cPathListBox(this);
    LB_Paths->setObjectName(QStringLiteral("LB_Paths"));
    LB_Paths->setGeometry(20, 14, 560, 338);

    // CancelFirst creates Cancel first, so the tab order runs Cancel, then OK.
    const auto buttons = DialogFrame::CreateOkCancel(this, kStandardButtons::kOkBtn(), QSize(kWidth, kHeight),
                                                     DialogFrame::ButtonOrder::CancelFirst);
    PB_Cancel = buttons.Cancel;
    PB_Ok = buttons.Ok;
    connect(PB_Ok, &QPushButton::clicked, this, &Dlg_EditFavorites::PB_Ok_Pressed);
    connect(PB_Cancel, &QPushButton::clicked, this, &Dlg_EditFavorites::PB_Cancel_Pressed);

    Event_Opening(parentWindow);
}

void Dlg_EditFavorites::Event_Opening(QWidget* parentWindow)
{
    ParentWindow = parentWindow;
    LoadFavorites();
}

void Dlg_EditFavorites::LoadFavorites()
{
    // This is a reference, so the sort rewrites the preference list itself, though nothing is
    // saved until Prefs_Save.
    QStringList& favorites = App().Prefs_FileLocalListFavorites;
    DialogFrame::SortAscending(favorites);
    LB_Paths->Interface_PathList_Reset();
    for (int i = 0; i < favorites.size(); ++i)
        LB_Paths->Interface_PathList_AddRow(i, favorites.at(i));
}

void Dlg_EditFavorites::SaveFavorites()
{
    // Commits first, so a row still being edited is included in Paths.
    LB_Paths->CommitEditing();
    QStringList paths = LB_Paths->Paths();
    DialogFrame::SortAscending(paths);
    App().Prefs_FileLocalListFavorites = paths;
    App().Prefs_Save();
}

void Dlg_EditFavorites::PB_Ok_Pressed()
{
    SaveFavorites();
    // With WA_DeleteOnClose set, done() through accept() deletes the window.
    accept();
}

void Dlg_EditFavorites::PB_Cancel_Pressed()
{
    reject();
}

} // namespace quobra
