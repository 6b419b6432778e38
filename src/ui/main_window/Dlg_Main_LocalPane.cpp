// The main window's local pane: the local list and its rows, the navigation bar and history, the
// places, home and context menus, drag and drop, and the local file operations.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"
#include "texts/Version.h"
#include "texts/kAlerts.h"
#include "texts/kErrors.h"
#include "texts/kGenericAlerts.h"
#include "texts/kMenus.h"
#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkFiles.h"
#include "ui/artwork/ArtworkMenus.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/Dlg_EditFavorites.h"
#include "ui/dialogs/Dlg_NewDirectory.h"
#include "ui/dialogs/Dlg_NewFile.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/FileListDrag.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/LocalFileOps.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/LocalListing.h"
#include "ui/main_window/LocalPaneRules.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "ui/seams/Seams.h"
#include "util/CopyNames.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_System.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

namespace quobra {

namespace {

// True only when the path names an existing directory the process may read; a file, a missing path
// or an unreadable folder all give false. Folder choosing and the volume list both use this one
// test.
bool IsReadableFolder(const QString& path)
{
    const QFileInfo item(path);
    return item.isDir() && item.isReadable();
}

// A standard folder the application must have.
const QString& Required(const QString& path, const char* what)
{
    // An empty standard folder path is not turned into a menu entry: the exception carries the
    // given label, such as "Desktop", and leaves the caller at once.
    if (path.isEmpty())
        throw NilObjectException(QString::fromLatin1(what));
    return path;
}

QString Clean(const QString& path)
{
    // Collapses "." and ".." parts, doubled slashes and a trailing slash, so that two spellings of
    // one folder compare equal. For example, "/a/b/../c/" becomes "/a/c".
    return QDir::cleanPath(path);
}

QString ChildPath(const QString& folder, const QString& name)
{
    // Joining and then cleaning keeps a trailing slash on the folder harmless: "/home/u/" and "x"
    // give "/home/u//x", which cleans to "/home/u/x".
    return Clean(folder + QLatin1Char('/') + name);
}

// The selected rows, top to bottom.
QList<int> SelectedRows(const QAbstractItemView* list)
{
    QList<int> rows;
    // With no selection model the list is empty, so callers see "nothing selected" rather than a
    // crash.
    if (const QItemSelectionModel* selection = list->selectionModel()) {
        // selectedRows() gives one index per fully selected row, in selection order. Sorting
        // afterwards is what makes the result run top to bottom.
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FirstSelectedRow(const QAbstractItemView* list)
{
    const QList<int> rows = SelectedRows(list);
    // -1 means no selection. Every caller tests for a negative row before indexing the model.
    return rows.isEmpty() ? -1 : rows.first();
}

// Selects the rows of these items (LocalFilesModel::KeyOf) and nothing else, and scrolls back.
void SelectAgain(QAbstractItemView* list, const LocalFilesModel* model, const QStringList& keys, int scroll)
{
    // Neighbouring rows make one range: a whole folder selected stays one range.
    QItemSelection selection;
    // Keys whose items no longer have a row simply add nothing. The grouping below merges only
    // neighbours in the order RowsOf returns them.
    const QList<int> rows = model->RowsOf(keys);
    const int last = model->columnCount() - 1;
    // Worked example: rows 2, 3, 4, 7 give the ranges 2..4 and 7..7. Each range spans column 0 to
    // the last column, so whole rows are selected.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        selection.append(QItemSelectionRange(model->index(rows.at(i), 0), model->index(rows.at(end), last)));
        i = end + 1;
    }
    // ClearAndSelect drops any earlier selection first. An empty key list therefore leaves nothing
    // selected.
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // A negative scroll value leaves the scroll bar where the new listing put it.
    if (scroll >= 0)
        list->verticalScrollBar()->setValue(scroll);
}

// A path as a command shell reads it back: quoted when it holds anything but plain characters.
QString ShellPath(const QString& path)
{
    // Only ASCII letters, ASCII digits and these punctuation marks pass unquoted. A space, a quote
    // or a non-ASCII letter such as "é" forces quoting.
    static const QString plain = QStringLiteral("/._-+,:@%=~");
    const bool quoted = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        return !(c.isLetterOrNumber() && c.unicode() < 128) && !plain.contains(c);
    });
    if (!quoted)
        return path;
    // Inside single quotes a quote cannot be escaped, so each one becomes '\'' (close, escaped
    // quote, reopen). For example, /tmp/it's becomes '/tmp/it'\''s'.
    return QLatin1Char('\'') + QString(path).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

QString ReplaceFirst(const QString& text, const QString& placeholder, const QString& with)
{
    return ListTexts::ReplaceFirst(text, placeholder, with);
}

// One alert for everything a local operation could not do, naming each item.
void ShowFailures(QWidget* window, const QString& message, const QStringList& names)
{
    // An empty list shows nothing, so callers may call this after every loop, whether or not
    // anything failed.
    if (names.isEmpty())
        return;
    // The failed names go one per line into the explanation text under the message.
    kyToolbox::Interface_ShowAlert(1, GenericStrings::kWarning(), message, names.join(QLatin1Char('\n')),
                                   kStandardButtons::kOkBtn(), QString(), QString(), false, false, window, false);
}

void ShowNote(QWidget* window, int icon, const QString& message)
{
    kyToolbox::Interface_ShowAlert(icon, GenericStrings::kWarning(), message, QString(), kStandardButtons::kOkBtn(),
                                   QString(), QString(), false, false, window, false);
}

// OK / Cancel question of the local operations; true for OK.
bool AskOk(QWidget* window, const QString& message, const QString& explanation)
{
    // Only button 1, the first given (OK), counts as agreement. Cancel or any other result gives
    // false.
    return kyToolbox::Interface_ShowAlert(3, GenericStrings::kWarning(), message, explanation,
                                          kStandardButtons::kOkBtn(), kStandardButtons::kCancelBtn(), QString(), true,
                                          false, window, false)
        == 1;
}

// The list's keys and context clicks reach the window's handlers through here.
class LocalListEvents : public QObject
{
public:
    // Parented to the list, the filter is destroyed with it.
    LocalListEvents(Dlg_Main* window, cListBox* list)
        : QObject(list)
        , Window(window)
        , List(list)
    {
        // Two filters are needed: key presses reach the list itself, while context menu events
        // arrive on its viewport.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Keys are handled only when they come from the list, not its viewport. The handler's
            // result decides whether the list still sees the key.
            return watched == List && Window->LB_Files_Local_KeyDown(static_cast<QKeyEvent*>(event)->key());
        case QEvent::ContextMenu:
            // A context click from either watched object opens the menu. The handler's true result
            // stops the event there.
            return Window->LB_Files_Local_MouseDown(List, static_cast<QContextMenuEvent*>(event)->globalPos());
        default:
            // Every other event passes through untouched.
            return false;
        }
    }

private:
    Dlg_Main* Window;
    cListBox* List;
};

} // namespace

// ---- Set-up

void Dlg_Main::Local_SetUpList(cListBox* list)
{
    // The model is parented to the list, and it starts with the saved hidden-files preference so
    // the first listing already honours it.
    LB_Files_Local_Model = new LocalFilesModel(list);
    LB_Files_Local_Model->SetHiddenFilesVisible(App().Prefs_FileLocalListHiddenFilesVisible);
    SetListRows(list, LB_Files_Local_Model);
    list->setItemDelegate(new FileListDelegate(FileListDelegate::LocalEvenRows(), list));
    list->setSortingEnabled(true);
    list->setDragEnabled(true);

    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LB_Files_Local_SelectionChanged(); });
    connect(LB_Files_Local_Model, &FileListModel::NameEdited, this,
            [this](int row, const QString& text) { LB_Files_Local_NameEdited(row, text); });
    // Editing ends with RevertModelCache when the user cancels the edit. The flag then stops
    // LB_Files_Local_NameEdited from renaming. The key handler and the rename command reset it
    // before each new edit.
    connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::RevertModelCache)
                    Status_FileRenamingCancelled = true;
            });
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { LB_Files_Local_DoublePressed(); });
    list->MenuHandler_Copy = [this] { return LB_Files_Local_MenuHandler_Copy(); };
    // The drag is created here but kept only when LB_Files_Local_DragRow accepts the selection;
    // otherwise it is deleted without ever running.
    list->DragRow = [this, list](Qt::DropActions) {
        auto* drag = new QDrag(list);
        if (LB_Files_Local_DragRow(list, drag, mapFromGlobal(QCursor::pos())))
            Interface_RunOwnDrag(drag);
        else
            delete drag;
        // A drag belongs to its moment: once it ends, what it carried is gone.
        Status_Dragged_FolderItems.clear();
    };
    new LocalListEvents(this, list);
    // The first callback tells which drag sources count as this window's own lists, the remote one
    // or this one. The others route hovering and dropping to the pane's handlers.
    new FileListDropEvents(
        list, [this](const QObject* source) { return source == LB_Files || source == LB_Files_Local; },
        [this, list](const QPoint& at) { LB_Files_Local_DragOver(list, at.x(), at.y()); },
        [this, list](const QMimeData* data, QObject* source) { LB_Files_Local_DropObject(list, data, source); });

    // Every navigation bar signal is forwarded with the bar itself, so the handlers can update
    // that bar's buttons.
    cNavBar* bar = NavBar_Local;
    connect(bar, &cNavBar::Action, this,
            [this, bar](qint64 index, const QString& label, const QString& path, const QVariant& tag, bool fromClick) {
                NavBar_Local_Action(bar, index, label, path, tag, fromClick);
            });
    connect(bar, &cNavBar::Back, this, [this, bar] { NavBar_Local_Back(bar); });
    connect(bar, &cNavBar::Forward, this, [this, bar] { NavBar_Local_Forward(bar); });
    connect(bar, &cNavBar::Home, this, [this, bar] { NavBar_Local_Home(bar); });
    connect(bar, &cNavBar::HomeMenu, this, [this, bar] { NavBar_Local_HomeMenu(bar); });
    connect(bar, &cNavBar::HeadingButton, this, [this, bar] { NavBar_Local_HeadingButton(bar); });
    connect(bar, &cNavBar::ActionMenu, this, [this, bar] { NavBar_Local_ActionMenu(bar); });
}

// ---- Action guard and the navigation bar

bool Dlg_Main::Interface_AllowActionFromLocalListControls(qint64 kind)
{
    // The decision is left to LocalPane's rules, which see the running process, the idle state and
    // the kind of action.
    return LocalPane::AllowAction(Status_CurrentProcess, Status_Idle, kind);
}

// Only the path matters here; index, label, tag and click origin are ignored.
void Dlg_Main::NavBar_Local_Action(cNavBar* bar, qint64, const QString&, const QString& path, const QVariant&, bool)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kNavigation))
        Local_Directory_Change(path, LB_Files_Local, bar, NavigationHistory_Local.get());
}

void Dlg_Main::NavBar_Local_Back(cNavBar* bar)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kNavigation))
        Local_Navigation_back(NavigationHistory_Local.get(), LB_Files_Local, bar);
}

void Dlg_Main::NavBar_Local_Forward(cNavBar* bar)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kNavigation))
        Local_Navigation_forward(NavigationHistory_Local.get(), LB_Files_Local, bar);
}

void Dlg_Main::NavBar_Local_Home(cNavBar* bar)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kNavigation))
        Local_Directory_Change(App().SpecialFolder_UserHome, LB_Files_Local, bar, NavigationHistory_Local.get());
}

void Dlg_Main::NavBar_Local_HomeMenu(cNavBar*)
{
    // The home menu appears only in sandboxed runs; otherwise the signal does nothing.
    if (App().isSandBoxed)
        Interface_CM_Home_Local(false);
}

void Dlg_Main::NavBar_Local_HeadingButton(cNavBar*)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kNavigation))
        Interface_CM_Favorites_Local(true);
}

void Dlg_Main::NavBar_Local_ActionMenu(cNavBar*)
{
    if (Interface_AllowActionFromLocalListControls(LocalPane::kActionMenu))
        Interface_CM_Files_Local(true);
}

// ---- Navigation

bool Dlg_Main::Local_Directory_Change(const QString& path, cListBox* list, cNavBar* bar, cNavigationHistory* history)
{
    bool changed = false;
    // changed is set only after every step has run. A refused folder, or a step that stops early,
    // leaves false.
    Guard(QStringLiteral("[Dlg_Main] Local_Directory_Change (method)"), [&] {
        RequireObject(list, "list");
        RequireObject(bar, "bar");
        RequireObject(history, "history");
        // FolderToShow weighs the request against the current folder and the home folder, using
        // the readability test. No value means the pane stays as it was.
        const std::optional<QString> shown =
            LocalPane::FolderToShow(path, Status_CurrentPath_Local, App().SpecialFolder_UserHome, IsReadableFolder);
        if (!shown)
            return;
        // The order matters: the stored path feeds the bar, the history and the listing, which all
        // read the new folder.
        Status_CurrentPath_Local = *shown;
        // The path tabs always go to NavBar_Local, while the history buttons below use the bar
        // that was passed in.
        Local_UpdateNavBar(NavBar_Local, Status_CurrentPath_Local);
        Local_UpdateNavigationHistory(Status_CurrentPath_Local, bar, history);
        // The load may still be running when this returns true; completion is handled inside
        // Local_Directory_Load.
        Local_Directory_Load(Status_CurrentPath_Local, list);
        changed = true;
    });
    return changed;
}

void Dlg_Main::Local_UpdateNavBar(cNavBar* bar, const QString& path)
{
    bar->SetPathTabs(LocalPane::PathTabs(path));
}

void Dlg_Main::Local_UpdateNavigationHistory(const QString& path, cNavBar* bar, cNavigationHistory* history)
{
    const qint64 index = history->AddPlace(path);
    // The buttons follow the index AddPlace returns. At index 0 of 3 places, Back is disabled and
    // Forward enabled; at index 2 of 3, Forward is disabled.
    bar->EnableBackButton(index > 0);
    bar->EnableForwardButton(index < history->Count() - 1);
    App().Interface_RefreshMenus();
}

void Dlg_Main::Local_Navigation_back(cNavigationHistory* history, cListBox* list, cNavBar* bar)
{
    // Going back goes through the normal change, so the folder is checked again and AddPlace is
    // called with the earlier path.
    Local_Directory_Change(history->GetPrevious(), list, bar, history);
}

void Dlg_Main::Local_Navigation_forward(cNavigationHistory* history, cListBox* list, cNavBar* bar)
{
    Local_Directory_Change(history->GetNext(), list, bar, history);
}

bool Dlg_Main::Local_Directory_Restore()
{
    // RestoredFolder picks between the saved path and the home folder using the same readability
    // test, so startup lands somewhere readable.
    const QString folder =
        LocalPane::RestoredFolder(App().Prefs_LocalPath, App().SpecialFolder_UserHome, IsReadableFolder);
    return Local_Directory_Change(folder, LB_Files_Local, NavBar_Local, NavigationHistory_Local.get());
}

void Dlg_Main::Local_Directory_SetHomeFolderBookMark(const QByteArray&)
{
    // Home-folder bookmarks belong to sandboxed runs, which this platform does not have: the home
    // folder is always the user's own.
}

// ---- Listing

void Dlg_Main::Local_Directory_Load(const QString& path, cListBox* list)
{
    Guard(QStringLiteral("[Dlg_Main] Local_Directory_Load (method)"), [&] {
        RequireObject(list, "list");
        // A listing still reading is superseded: it stops and adds nothing.
        delete Local_Listing.data();
        // A refresh of the same folder keeps the old rows visible until the new ones arrive, so
        // the list does not flash empty.
        if (Clean(path) != Local_ListedFolder) {
            // Another folder: its rows never show beside the last one's.
            LB_Files_Local_Model->Clear();
            Local_ListedFolder.clear();
        }
        auto* listing = new LocalListing(path, App().Prefs_FileLocalListHiddenFilesVisible, this);
        Local_Listing = listing;
        // Runs either directly, when the listing finished inside Start, or later on the Finished
        // signal.
        auto finish = [this, listing] {
            const bool done = Guard(QStringLiteral("[Dlg_Main] Local_Directory_Load (method)"), [&] {
                LocalFilesModel* model = LB_Files_Local_Model;
                model->Clear();
                // The model is emptied again because rows kept for a same-folder refresh are
                // replaced here, not merged.
                model->AppendMade(std::move(listing->Rows()), std::move(listing->Items()));
                const QHeaderView* header = LB_Files_Local->header();
                // Fresh rows are sorted by whatever column the header shows, when that column
                // exists in the model.
                const int column = header->sortIndicatorSection();
                if (column >= 0 && column < model->columnCount())
                    model->sort(column, header->sortIndicatorOrder());
                Local_ListedFolder = Clean(listing->Path());
                // Set by Local_File_RefreshKeepingSelection after the listing was created, so a
                // reload done later restores the user's selection and scroll.
                if (listing->KeepSelection)
                    SelectAgain(LB_Files_Local, model, listing->Reselect, listing->ScrollTo);
            });
            Local_Listing.clear();
            // deleteLater rather than delete, since this code may be running inside the listing's
            // own Finished signal.
            listing->deleteLater();
            ProgressBar2->setVisible(false);
            ST_Items_Local->setVisible(true);
            // The item count is refreshed only when Guard returns true for the block above.
            if (done)
                Local_UpdateItemCount();
        };
        connect(listing, &LocalListing::Finished, this, finish);
        // A true result from Start means the folder was read synchronously: finish runs now and no
        // progress bar is shown.
        if (listing->Start()) {
            finish();
            return;
        }
        // The range 0..0 makes the bar an indeterminate busy indicator while reading runs.
        ProgressBar2->setRange(0, 0);
        ProgressBar2->setValue(0);
        ProgressBar2->setVisible(true);
        ST_Items_Local->setVisible(false);
    });
    // Also restores the count label when the guarded block stopped before or after creating a
    // listing, so the bar is never left showing without work.
    if (!Local_Listing) {
        ProgressBar2->setVisible(false);
        ST_Items_Local->setVisible(true);
    }
}

bool Dlg_Main::Local_ListingInProgress() const
{
    // True while a listing is pending; the QPointer becomes null once finish has deleted it.
    return !Local_Listing.isNull();
}

void Dlg_Main::Local_UpdateItemCount()
{
    const QItemSelectionModel* selection = LB_Files_Local->selectionModel();
    ST_Items_Local->setText(ListTexts::ItemCount(LB_Files_Local_Model->CountedRows(),
                                                 selection ? selection->selectedRows().size() : 0));
}

void Dlg_Main::Local_File_Refresh(cListBox* list)
{
    // Refreshing goes through the full folder change, so the folder is checked again, AddPlace is
    // called with it, and a vanished folder is handled by FolderToShow.
    Local_Directory_Change(Status_CurrentPath_Local, list, NavBar_Local, NavigationHistory_Local.get());
}

void Dlg_Main::Local_File_RefreshKeepingSelection(cListBox* list)
{
    QStringList selected;
    // Keys are taken before the refresh, because row numbers change with the new listing.
    for (const int row : SelectedRows(list))
        selected.append(LB_Files_Local_Model->KeyOf(row));
    const int scroll = list->verticalScrollBar()->value();
    // Captured so that a listing created by this refresh can be told apart from one already
    // running.
    const QPointer<LocalListing> before = Local_Listing;
    Local_File_Refresh(list);
    // A new pending listing carries the selection and scroll, which its finish step applies.
    if (Local_Listing && Local_Listing != before) {
        Local_Listing->KeepSelection = true;
        Local_Listing->Reselect = selected;
        Local_Listing->ScrollTo = scroll;
        return;
    }
    // The same listing is still running: the refresh was refused before any new load, so nothing
    // is reselected now.
    if (Local_Listing)
        return;
    // The folder was read at once: select again what is still there.
    SelectAgain(list, LB_Files_Local_Model, selected, scroll);
}

QImage Dlg_Main::Local_File_GetIcon(const QFileInfo& item, int size)
{
    // The transparent picture is what comes back for an empty path or a failed lookup.
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    Guard(QStringLiteral("[Dlg_Main] Local_File_GetIcon (method)"), [&] {
        if (item.filePath().isEmpty())
            return;
        // isDir follows links, so a link to a folder gets the folder picture. Only links to other
        // items get the alias picture.
        if (item.isDir())
            picture = ArtworkFiles::FolderPicture(size);
        else if (item.isSymLink())
            picture = ArtworkFiles::AliasPicture(size);
        else
            picture = ArtworkFiles::FilePicture(item.fileName(), size);
    });
    return picture;
}

QList<QFileInfo> Dlg_Main::Local_SelectedItems(cListBox* list) const
{
    QList<QFileInfo> items;
    // Items come back in row order, top to bottom.
    for (const int row : SelectedRows(list))
        items.append(LB_Files_Local_Model->ItemAt(row));
    return items;
}

bool Dlg_Main::Local_RefuseNamesNotText(cListBox* list, int row)
{
    QStringList names;
    // A row given as 0 or more checks that row only; -1 checks the whole selection.
    for (const int each : row >= 0 ? QList<int> {row} : SelectedRows(list)) {
        // A non-empty real name marks a row whose name is not text. Its shown display text is what
        // goes in the alert.
        if (!LB_Files_Local_Model->RealNameAt(each).isEmpty())
            names << LB_Files_Local_Model->index(each, 0).data().toString();
    }
    if (names.isEmpty())
        return false;
    if (names.size() == 1)
        kyToolbox::Interface_ShowAlert(1, GenericStrings::kWarning(),
                                       ReplaceFirst(kGenericAlerts::kAlert_NameNotText(), QStringLiteral("%1"), names.first()),
                                       kGenericAlerts::kAlert_NameNotText_Explanation(), kStandardButtons::kOkBtn(),
                                       QString(), QString(), false, false, this, false);
    else
        ShowFailures(this, kGenericAlerts::kAlert_NamesNotText(), names);
    // True tells callers an alert was shown and that they must stop; false means every checked row
    // is usable.
    return true;
}

// ---- The list's events

void Dlg_Main::LB_Files_Local_SelectionChanged()
{
    // Menus are left alone while controls are locked, but the count label always follows the
    // selection.
    if (!isControlLocked)
        App().Interface_RefreshMenus();
    Local_UpdateItemCount();
}

bool Dlg_Main::LB_Files_Local_MenuHandler_Copy()
{
    // A selection with an unusable name copies nothing; true still marks the command as handled.
    if (Local_RefuseNamesNotText(LB_Files_Local))
        return true;
    QStringList paths;
    for (const QFileInfo& item : Local_SelectedItems(LB_Files_Local))
        paths.append(ShellPath(item.absoluteFilePath()));
    QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    return true;
}

void Dlg_Main::LB_Files_Local_DoublePressed()
{
    if (!Interface_AllowActionFromLocalListControls(LocalPane::kDoubleClick))
        return;
    // The first selected row decides, not the row under the pointer.
    const int row = FirstSelectedRow(LB_Files_Local);
    if (row < 0 || Local_RefuseNamesNotText(LB_Files_Local, row))
        return;
    const QFileInfo item = LB_Files_Local_Model->ItemAt(row);
    // A folder is entered; for a file, Local_File_Edit opens every selected item, not just this
    // row.
    if (item.isDir())
        Local_Directory_Change(item.absoluteFilePath(), LB_Files_Local, NavBar_Local, NavigationHistory_Local.get());
    else
        Local_File_Edit(LB_Files_Local);
}

bool Dlg_Main::LB_Files_Local_KeyDown(int key)
{
    const int row = FirstSelectedRow(LB_Files_Local);
    // With nothing selected, every key goes on to the list unhandled.
    if (row < 0)
        return false;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Both Backspace and Delete ask to move the selection to the trash, and the key is
        // consumed.
        Local_File_Delete(LB_Files_Local);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return starts a fresh name edit on the first selected row. Returning false lets the list
        // see the key as well.
        Status_FileRenamingCancelled = false;
        LB_Files_Local->edit(LB_Files_Local_Model->index(row, 0));
        return false;
    default:
        return false;
    }
}

bool Dlg_Main::LB_Files_Local_MouseDown(cListBox* list, const QPoint&)
{
    // The list takes the focus first, so the menu's commands act on it.
    list->setFocus(Qt::MouseFocusReason);
    // The window is told which control has the focus, as the commands expect.
    Interface_SetFocusedControl(list);
    Interface_CM_Files_Local(false);
    // True stops the context menu event from being handled again by the list.
    return true;
}

void Dlg_Main::LB_Files_Local_NameEdited(int row, const QString& text)
{
    const QFileInfo item = LB_Files_Local_Model->ItemAt(row);
    // A cancelled edit, or an unchanged name, does no rename.
    if (Status_FileRenamingCancelled || text == item.fileName())
        return;
    Local_File_Rename(LB_Files_Local, item.absoluteFilePath(), text, item.fileName(),
                      LB_Files_Local_Model->RealNameAt(row));
}

void Dlg_Main::Local_File_Rename(cListBox*, const QString& item, const QString& newName, const QString& oldName,
                                 const QByteArray& realName)
{
    LocalFilesModel* model = LB_Files_Local_Model;
    // The row is found before renaming, by path and real name, so it can be updated or put back
    // afterwards.
    const int row = model->RowOf(item, realName);
    // A rename that does not happen leaves the row showing the item's own name.
    auto putBack = [&] {
        if (row >= 0)
            model->RereadRow(row);
    };
    // An unusable name is refused before touching the disk, with the row reset to the item's own
    // name.
    if (!LocalPane::IsUsableName(newName)) {
        putBack();
        ShowNote(this, 3, ReplaceFirst(kGenericAlerts::kAlert_NameNotUsable(), QStringLiteral("%1"), newName));
        return;
    }
    // A name that is not text is reached by its own bytes only.
    const QByteArray nativePath = realName.isEmpty()
        ? QFile::encodeName(item)
        : QFile::encodeName(item.left(item.lastIndexOf(QLatin1Char('/')) + 1)) + realName;
    switch (LocalFileOps::RenameItem(nativePath, newName)) {
    case LocalFileOps::Outcome::Done:
        // On success only this row is reread under its new path; no whole refresh follows.
        if (row >= 0)
            model->UpdateRow(row, QFileInfo(ChildPath(QFileInfo(item).absolutePath(), newName)));
        return;
    case LocalFileOps::Outcome::Exists:
        putBack();
        ShowNote(this, 3, ReplaceFirst(kGenericAlerts::kAlert_FileAlreadyExists(), QStringLiteral("%1"), newName));
        return;
    default:
        putBack();
        // Any outcome other than Done or Exists is reported as a failure and names the old name.
        ShowNote(this, 2, ReplaceFirst(kErrors::kError_FileRenamingFailure(), QStringLiteral("%1"), oldName));
        return;
    }
}

void Dlg_Main::Local_File_Edit(cListBox* list)
{
    if (Local_RefuseNamesNotText(list))
        return;
    // Each selected item is handed to the system as a local file URL; folders are not filtered out
    // here.
    for (const QFileInfo& item : Local_SelectedItems(list))
        Seams::OpenUrl(QUrl::fromLocalFile(item.absoluteFilePath()));
}

// ---- Drag and drop

bool Dlg_Main::LB_Files_Local_DragRow(cListBox* list, QDrag* drag, const QPoint& mouseInWindow)
{
    // Both lists are emptied first, so a refused drag leaves nothing from an earlier one.
    Status_DraggedItems.clear();
    Status_Dragged_FolderItems.clear();
    // A drop acts on paths, which do not reach such items.
    if (Local_RefuseNamesNotText(list))
        return false;

    QList<FileListDragRow> shown;
    QStringList files;
    const QList<int> rows = SelectedRows(list);
    // From the lowest row on screen up, as the items are collected.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QFileInfo item = LB_Files_Local_Model->ItemAt(*row);
        Status_Dragged_FolderItems.append(item.absoluteFilePath());
        files.prepend(item.absoluteFilePath());
        // Any folder row uses the picture for the temporary folder, which is always the folder
        // picture.
        const QImage icon = item.isDir() ? Local_File_GetIcon(QFileInfo(App().Folder_Temporary), 16)
                                         : ArtworkFiles::FilePicture(item.fileName(), 16);
        shown.prepend({icon, item.fileName(),
                       LB_Files_Local_Model->index(*row, kFileColumnSize).data(Qt::DisplayRole).toString()});
    }
    // The files go along as files too, for a server row to take them.
    FileList_PrepareDrag(drag, shown, list, this, mouseInWindow, files);
    return true;
}

bool Dlg_Main::LB_Files_Local_DragOver(cListBox* list, int x, int y)
{
    // Menu items stay disabled while the hover is being judged. The line after the guard
    // re-enables them if the guarded block fails.
    const bool handled = Guard(QStringLiteral("[Dlg_Main] LB_Files_Local.DragOver (event)"), [&] {
        const QModelIndex index = list->indexAt(QPoint(x, y));
        Status_EnableMenuItems = false;
        QItemSelectionModel* selection = list->selectionModel();
        // The row must be within the model; hovering over empty space counts as no row.
        const bool onRow = index.isValid() && index.row() < list->model()->rowCount();
        const QFileInfo item = onRow ? LB_Files_Local_Model->ItemAt(index.row()) : QFileInfo();
        // A folder whose name is not text cannot be reached: it takes no drop, as a file row.
        if (onRow && item.isDir() && LB_Files_Local_Model->RealNameAt(index.row()).isEmpty()) {
            if (!selection->isRowSelected(index.row(), QModelIndex()))
                selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (FocusedControl != list)
                list->setFocus(Qt::OtherFocusReason);
            Interface_SetFocusedControl(list);
            // A folder row with a text name becomes the drop target and is selected and focused so
            // the user sees it.
            Status_Download_TargetFolder = item.absoluteFilePath();
        } else {
            // Over a file row that is already selected, the selection stays; elsewhere it is
            // cleared and the shown folder is the target.
            if (!onRow || !selection->isRowSelected(index.row(), QModelIndex()))
                selection->clearSelection();
            Status_Download_TargetFolder = Status_CurrentPath_Local;
        }
        Status_EnableMenuItems = true;
    });
    if (!handled)
        Status_EnableMenuItems = true;
    // Always false, so the drop machinery goes on with its own handling.
    return false;
}

void Dlg_Main::LB_Files_Local_DropObject(cListBox*, const QMimeData* data, QObject* source)
{
    // The target is read here from the last hover and then cleared, so a later drop never reuses
    // it.
    const DroppedItems drop = Interface_RecordDrop(data, source, Status_Download_TargetFolder);
    Status_Download_TargetFolder.clear();
    Status_EnableMenuItems = true;
    // The drop is recorded now, but acting on it is deferred through Interface_AfterDrop.
    Interface_AfterDrop([this, drop] { Local_DropItems(drop); });
}

void Dlg_Main::Local_DropItems(const DroppedItems& drop)
{
    if (!Interface_AllowActionFromLocalListControls(LocalPane::kDrop))
        return;
    kyToolbox::Application_SetToFrontmost_Mac();
    // Status_ApplyToAll is reset to false so no earlier "apply to all" answer carries into this
    // drop.
    Status_ApplyToAll = false;
    const QString& target = drop.Target;
    if (drop.HasFiles) {
        // Files from other applications are taken and left alone.
    } else if (drop.OwnRows && !drop.RemoteRows.isEmpty()) {
        // Rows from the remote list are downloaded into the target, with the dragged items held in
        // Status_DraggedItems only for the call.
        if (!target.isEmpty()) {
            Status_DraggedItems = drop.RemoteRows;
            File_DownloadDraggedItems(target);
            Status_DraggedItems.clear();
        }
    } else if (drop.OwnRows && !drop.LocalRows.isEmpty() && !target.isEmpty()) {
        // Dropping a folder onto itself does nothing; paths are compared after cleaning.
        const bool onItself = std::any_of(drop.LocalRows.cbegin(), drop.LocalRows.cend(),
                                          [&](const QString& item) { return Clean(item) == Clean(target); });
        if (!onItself) {
            Status_Dragged_FolderItems = drop.LocalRows;
            Local_File_MoveDraggedItems(target);
            Status_Dragged_FolderItems.clear();
        }
    }
    App().Interface_RefreshMenus();
}

void Dlg_Main::Local_File_MoveDraggedItems(const QString& target)
{
    const QString current = Status_CurrentPath_Local;
    // A drop into the folder being shown would leave the items where they are, so nothing is
    // asked.
    if (Clean(target) == Clean(current))
        return;
    const QStringList items = Status_Dragged_FolderItems;
    const QString destination = LocalPane::MoveDestinationText(target, current);
    // One item names itself and the destination; several name only the destination.
    const QString message = items.size() == 1
        ? ReplaceFirst(ReplaceFirst(kAlerts::kAlert_MoveCopySelectedItem(), QStringLiteral("%1"),
                                    QFileInfo(items.first()).fileName()),
                       QStringLiteral("%2"), destination)
        : ReplaceFirst(kAlerts::kAlert_MoveCopySelectedItems(), QStringLiteral("%1"), destination);
    // Closing the question does nothing, so Cancel is its cancel button and Copy the other one.
    const int answer = kyToolbox::Interface_ShowAlert(
        3, GenericStrings::kWarning(), message, kGenericAlerts::kAlert_ActionCannotBeUndone(), Multilingua::kMoveBtn(),
        kStandardButtons::kCancelBtn(), GenericStrings::kCopy(), true, true, this, false);
    QStringList failed;
    // Answer 1 moves, answer 2 copies, and any other answer does nothing.
    if (answer == 1) {
        for (const QString& item : items) {
            if (LocalFileOps::MoveItem(item, target) != LocalFileOps::Outcome::Done)
                failed.append(QFileInfo(item).fileName());
        }
        // Moved items leave the shown folder, so the list is refreshed. Copies go into another
        // folder and need no refresh.
        Local_File_Refresh(LB_Files_Local);
        ShowFailures(this, kGenericAlerts::kAlert_ItemsNotMoved(), failed);
    } else if (answer == 2) {
        for (const QString& item : items) {
            const QString name = QFileInfo(item).fileName();
            if (LocalFileOps::CopyItem(item, ChildPath(target, name)) != LocalFileOps::Outcome::Done)
                failed.append(name);
        }
        ShowFailures(this, kGenericAlerts::kAlert_ItemsNotCopied(), failed);
    }
}

// ---- Menus

void Dlg_Main::Interface_CM_Files_Local(bool belowMouse)
{
    cListBox* list = LB_Files_Local;
    Interface_AnalyseFileSelection(list);
    // Both counts are read after Interface_AnalyseFileSelection has run on this list.
    const qint64 count = Status_SelectedFilesCount;
    const int first = FirstSelectedRow(list);
    const QFileInfo firstItem = first >= 0 ? LB_Files_Local_Model->ItemAt(first) : QFileInfo();
    const QByteArray firstRealName = LB_Files_Local_Model->RealNameAt(first);
    // Its path may lead to another item: the row's own kind decides.
    const bool firstIsFolder = first >= 0 && LB_Files_Local_Model->index(first, 0).data(ListRoles::IsFolder).toBool();

    QMenu menu(this);
    auto add = [&](const QString& caption, const char* icon) {
        QAction* action = menu.addAction(ArtworkMenus::Icon(QLatin1String(icon)), caption);
        // Every entry, separators too, is enabled only while the window is idle.
        action->setEnabled(Status_Idle);
        return action;
    };
    auto separator = [&] { menu.addSeparator()->setEnabled(Status_Idle); };
    // Entries left out stay null, so a chosen action can never match them.
    QAction* upload = nullptr;
    QAction* calculate = nullptr;
    QAction* edit = nullptr;
    QAction* rename = nullptr;
    QAction* duplicate = nullptr;
    QAction* move = nullptr;
    QAction* remove = nullptr;
    if (count >= 1) {
        upload = add(kStandardButtons::kUploadBtn(), "Icon_Menu_Export_2");
        separator();
        if (firstIsFolder) {
            calculate = add(Multilingua::kCalculateSizeBtn(), "Icon_Menu_Compute");
            separator();
        }
        // Show/Edit appears only when no folder is in the selection; Rename appears only for
        // exactly one item.
        if (!Status_SelectionHasAFolder)
            edit = add(kStandardButtons::kShowBtn() + QLatin1Char('/') + kStandardButtons::kEditAsBtn(), "Icon_Menu_Edit2");
        if (count == 1)
            rename = add(kStandardButtons::kRenameAsBtn(), "Icon_Menu_Rename");
        duplicate = add(kStandardButtons::kDuplicateBtn(), "Icon_Menu_Duplicate");
        move = add(Multilingua::kMoveAsBtn(), "Icon_Menu_Move");
        remove = add(GenericMenus::kGenericDeleteMenu(), "Icon_Menu_Remove");
        separator();
    }
    QAction* newFolder = add(kStandardButtons::kNewFolderBtn(), "Icon_Menu_NewFolder");
    QAction* newFile = add(kStandardButtons::kNewFileBtn(), "Icon_Menu_NewFile");
    separator();
    QAction* favorite = add(kStandardButtons::kAddToFavoritesBtn(), "Icon_Menu_Add");
    separator();
    QAction* invisible = add(kMenus::kShowInvisibleFilesMenu(), "Icon_Menu_ShowInvisible");
    invisible->setCheckable(true);
    invisible->setChecked(App().Prefs_FileLocalListHiddenFilesVisible == 1);
    QAction* refresh = add(kStandardButtons::kRefreshBtn(), "Icon_Menu_Refresh");

    // When opened from a button, the menu drops 22 pixels so it sits below the pointer.
    const QPoint at = QCursor::pos() + QPoint(0, belowMouse ? 22 : 0);
    QAction* chosen = Seams::ChooseFromMenu(&menu, at);
    // A dismissed menu, or a disabled entry, does nothing.
    if (!chosen || !chosen->isEnabled())
        return;
    if (chosen == upload) {
        File_Upload();
    } else if (chosen == calculate) {
        // The size is computed for the first selected row only, and refused when its name is not
        // text.
        if (!Local_RefuseNamesNotText(list, first))
            Local_File_DisplayFolderSize(list, Local_File_DirectorySize(firstItem.absoluteFilePath()));
    } else if (chosen == edit) {
        Local_File_Edit(list);
    } else if (chosen == rename) {
        // The row of the item the menu was opened for, wherever a listing meanwhile put it.
        Status_FileRenamingCancelled = false;
        // Not found means the item has gone from the list, and no editor opens.
        const int row = LB_Files_Local_Model->RowOf(firstItem.absoluteFilePath(), firstRealName);
        if (row >= 0)
            list->edit(LB_Files_Local_Model->index(row, 0));
    } else if (chosen == duplicate) {
        Local_File_Duplicate(list);
    } else if (chosen == move) {
        Local_File_Move(list);
    } else if (chosen == remove) {
        Local_File_Delete(list);
    } else if (chosen == newFolder) {
        Local_File_NewFolder(list);
    } else if (chosen == newFile) {
        Local_File_NewFile(list);
    } else if (chosen == favorite) {
        Local_Navigation_AddToFavorites(list);
    } else if (chosen == invisible) {
        qint64& visible = App().Prefs_FileLocalListHiddenFilesVisible;
        // The preference flips between 1 and 0, is saved at once, and the folder is reread to show
        // or hide items.
        visible = visible == 1 ? 0 : 1;
        App().Prefs_Save();
        Local_File_Refresh(list);
    } else if (chosen == refresh) {
        Local_File_Refresh(list);
    }
}

void Dlg_Main::Interface_CM_Favorites_Local(bool belowMouse)
{
    Guard(QStringLiteral("[Dlg_Main] Interface_CM_Favorites_Local (method)"), [&] {
        Main& app = App();
        // Checked once, it enables every entry for this whole showing of the menu.
        const bool allowed = Interface_AllowActionFromLocalListControls(LocalPane::kNavigation);
        QMenu menu(this);
        QHash<QAction*, QString> places;
        auto place = [&](const QString& caption, const char* icon, const QString& path) {
            QAction* action = menu.addAction(ArtworkMenus::Icon(QLatin1String(icon)), caption);
            action->setCheckable(true);
            // The tick marks the place whose path string equals the current folder exactly.
            action->setChecked(path == Status_CurrentPath_Local);
            action->setEnabled(allowed);
            places.insert(action, path);
        };
        auto separator = [&] { menu.addSeparator()->setEnabled(allowed); };

        // The four standard folders come first. Any of them that is unknown throws, and no menu is
        // shown.
        place(Multilingua::kHomeFolder(), "Icon_Menu_Home", Required(app.SpecialFolder_UserHome, "UserHome"));
        place(Multilingua::kDesktop(), "Icon_Menu_Desktop", Required(app.SpecialFolder_Desktop, "Desktop"));
        place(GenericStrings::kDocuments(), "Icon_Menu_DocumentsFolder",
              Required(app.SpecialFolder_Documents, "Documents"));
        place(Multilingua::kDownloads(), "Icon_Menu_Downloads", Required(app.SpecialFolder_Downloads, "Downloads"));
        separator();

        int volumes = 0;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            // Volumes that are invalid, not ready, or whose root cannot be read are left out.
            if (!volume.isValid() || !volume.isReady() || !IsReadableFolder(volume.rootPath()))
                continue;
            place(LocalPane::VolumeLabel(volume.name(), volume.rootPath()), "Icon_Menu_Harddisk", volume.rootPath());
            ++volumes;
        }
        // The separator follows only when at least one volume was listed.
        if (volumes > 0)
            separator();

        // The editor keeps the favourites in this order too.
        DialogFrame::SortAscending(app.Prefs_FileLocalListFavorites);
        for (const QString& favorite : std::as_const(app.Prefs_FileLocalListFavorites))
            place(LocalPane::FavoriteLabel(favorite, app.SpecialFolder_UserHome), "Icon_Menu_Folder", favorite);
        if (!app.Prefs_FileLocalListFavorites.isEmpty())
            separator();

        QAction* edit = menu.addAction(ArtworkMenus::Icon(QStringLiteral("Icon_Menu_Edit2")), kStandardButtons::kEditAsBtn());
        edit->setEnabled(allowed);
        QAction* add = menu.addAction(ArtworkMenus::Icon(QStringLiteral("Icon_Menu_Add")),
                                      kStandardButtons::kAddToFavoritesBtn());
        add->setEnabled(allowed);

        const QPoint at = QCursor::pos() + QPoint(0, belowMouse ? 22 : 0);
        QAction* chosen = Seams::ChooseFromMenu(&menu, at);
        if (!chosen || !chosen->isEnabled())
            return;
        if (chosen == edit) {
            // The shared editor is shown without waiting; the editor itself takes care of changes
            // to the favourites.
            app.ParentWindow = this;
            auto* editor = Dlg_EditFavorites::Shared(this);
            editor->show();
            editor->raise();
            editor->activateWindow();
        } else if (chosen == add) {
            Local_Navigation_AddToFavorites(LB_Files_Local);
        } else if (places.contains(chosen)) {
            // Each place entry maps to its path through the hash built above.
            Local_Directory_Change(places.value(chosen), LB_Files_Local, NavBar_Local, NavigationHistory_Local.get());
        }
    });
}

void Dlg_Main::Interface_CM_Home_Local(bool belowMouse)
{
    QMenu menu(this);
    QAction* select = menu.addAction(ArtworkMenus::Icon(QStringLiteral("Icon_Menu_Folder")), kStandardButtons::kSelectAsBtn());
    const QPoint at = QCursor::pos() + QPoint(0, belowMouse ? 22 : 0);
    // Only the one entry counts, and only in sandboxed runs; the bookmark call then receives an
    // empty byte array.
    if (Seams::ChooseFromMenu(&menu, at) == select && App().isSandBoxed)
        Local_Directory_SetHomeFolderBookMark(QByteArray());
}

// ---- Folder size and move

qint64 Dlg_Main::Local_File_DirectorySize(const QString& item)
{
    return LocalFileOps::FolderSize(item);
}

void Dlg_Main::Local_File_DisplayFolderSize(cListBox* list, qint64 count)
{
    const int row = FirstSelectedRow(list);
    // The size goes into the first selected row. A negative count, as from -1, shows as a size of
    // 0.
    if (row >= 0)
        LB_Files_Local_Model->ShowSize(row, ListTexts::Size(quint64(qMax<qint64>(count, 0))));
}

void Dlg_Main::Local_File_Move(cListBox* list)
{
    if (Local_RefuseNamesNotText(list))
        return;
    Seams::FileRequest request;
    request.kind = Seams::FileRequest::Folder;
    request.parent = this;
    request.caption = Multilingua::kMoveBtn();
    request.start = Status_CurrentPath_Local;
    const QString folder = Seams::ChooseOne(request);
    // An empty folder path means the chooser was cancelled.
    if (folder.isEmpty())
        return;
    QStringList failed;
    const QList<QFileInfo> items = Local_SelectedItems(list);
    // Walking backward while prepending keeps the failed names in row order.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        // Already there: nothing to move.
        if (Clean(item->absolutePath()) == Clean(folder))
            continue;
        if (LocalFileOps::MoveItem(item->absoluteFilePath(), folder) != LocalFileOps::Outcome::Done)
            failed.prepend(item->fileName());
    }
    // Rows that moved go; the others stay, selected as they were.
    Local_File_RefreshKeepingSelection(list);
    ShowFailures(this, kGenericAlerts::kAlert_ItemsNotMoved(), failed);
}

// ---- File operations

void Dlg_Main::Local_File_Delete(cListBox* list)
{
    if (Local_RefuseNamesNotText(list))
        return;
    const QList<QFileInfo> items = Local_SelectedItems(list);
    QList<std::pair<QString, bool>> named;
    for (const QFileInfo& item : items)
        named.append({item.fileName(), item.isDir()});
    // With nothing selected, no question is asked.
    if (named.isEmpty())
        return;
    if (!AskOk(this, LocalPane::DeleteMessage(named), kGenericAlerts::kAlert_ActionCannotBeUndone()))
        return;
    // The paths are kept in LocalFileDeletion before anything is trashed.
    LocalFileDeletion.clear();
    for (const QFileInfo& item : items)
        LocalFileDeletion.append(item.absoluteFilePath());
    QStringList failed;
    for (const QString& item : std::as_const(LocalFileDeletion)) {
        // An item already gone from disk is skipped without counting as a failure.
        if (LocalFileOps::Exists(item) && !LocalFileOps::MoveToTrash(item))
            failed.append(QFileInfo(item).fileName());
    }
    // The refresh follows the whole batch, so trashed rows vanish together.
    Local_File_Refresh(list);
    ShowFailures(this, kGenericAlerts::kAlert_ItemsNotMovedToTrash(), failed);
}

namespace {

// Asks for a name with one of the name prompts; empty when cancelled.
template <class Prompt>
QString AskName(Dlg_Main* window)
{
    Prompt prompt(window);
    App().ShowDialog(&prompt, window, true);
    // The dialog leaves the entered name in App().Transfer_Str_Data; an empty result means the
    // prompt was cancelled.
    return App().Transfer_Str_Data;
}

} // namespace

void Dlg_Main::Local_File_NewFolder(cListBox* list)
{
    QString name = AskName<Dlg_NewDirectory>(this);
    // A name that is empty or only spaces creates nothing, but the list is still refreshed below.
    if (!name.trimmed().isEmpty()) {
        // Colons become spaces, so "a:b" becomes "a b", and the adjusted name is written back to
        // the shared text.
        name.replace(QLatin1Char(':'), QLatin1Char(' '));
        App().Transfer_Str_Data = name;
        const QString target = ChildPath(Status_CurrentPath_Local, name);
        // An unusable name shows a note, and nothing is created.
        if (!LocalPane::IsUsableName(name)) {
            ShowNote(this, 3, ReplaceFirst(kGenericAlerts::kAlert_NameNotUsable(), QStringLiteral("%1"), name));
        } else if (LocalFileOps::Exists(target)) {
            // Asked as the question always was; an existing item is never emptied or replaced.
            AskOk(this, ReplaceFirst(kAlerts::kAlert_FolderAlreadyExistsReplace(), QStringLiteral("%1"), name), QString());
        } else if (!QDir().mkdir(target)) {
            // mkdir creates a single level, so it fails when the shown folder no longer exists.
            ShowNote(this, 2, ReplaceFirst(kGenericAlerts::kAlert_ItemNotCreated(), QStringLiteral("%1"), name));
        }
    }
    // Refreshed on every path, cancel included, so the list matches the disk.
    Local_File_Refresh(list);
}

void Dlg_Main::Local_File_NewFile(cListBox* list)
{
    QString name = AskName<Dlg_NewFile>(this);
    if (!name.trimmed().isEmpty()) {
        name.replace(QLatin1Char(':'), QLatin1Char(' '));
        App().Transfer_Str_Data = name;
        const QString target = ChildPath(Status_CurrentPath_Local, name);
        bool create = true;
        if (!LocalPane::IsUsableName(name)) {
            ShowNote(this, 3, ReplaceFirst(kGenericAlerts::kAlert_NameNotUsable(), QStringLiteral("%1"), name));
            create = false;
        } else if (LocalFileOps::Exists(target)) {
            // Unlike a new folder, OK here lets CreateEmptyFile go ahead with the existing name.
            create = AskOk(this, ReplaceFirst(kGenericAlerts::kAlert_FileAlreadyExistsReplace(), QStringLiteral("%1"), name),
                           QString());
        }
        // A false create flag, from a refused name or a Cancel answer, skips creation without a
        // note.
        if (create && !LocalFileOps::CreateEmptyFile(target))
            ShowNote(this, 2, ReplaceFirst(kGenericAlerts::kAlert_ItemNotCreated(), QStringLiteral("%1"), name));
    }
    Local_File_Refresh(list);
}

void Dlg_Main::Local_File_Duplicate(cListBox* list)
{
    if (Local_RefuseNamesNotText(list))
        return;
    // The copy mark depends on the interface language, the right-to-left setting and the
    // translated word for copy.
    const QString mark = CopyNames::Mark(Version::kLanguageCode(), App().Status_RTL, GenericStrings::kCopy());
    QSet<QString> listed;
    // Names are case-folded, so "Report" and "report" count as taken by each other.
    for (int row = 0; row < LB_Files_Local_Model->rowCount(); ++row)
        listed.insert(LB_Files_Local_Model->ItemAt(row).fileName().toCaseFolded());
    // One counter is passed to every DuplicateName call in this batch.
    qint64 counter = 0;
    QStringList failed;
    for (const QFileInfo& item : Local_SelectedItems(list)) {
        const QString folder = item.absolutePath();
        // A name is free only when no row shows it and nothing (a hidden item too) is on the disk.
        const QString name = CopyNames::DuplicateName(item.fileName(), mark, counter, [&](const QString& candidate) {
            return listed.contains(candidate.toCaseFolded()) || LocalFileOps::Exists(ChildPath(folder, candidate));
        });
        // The copy lands beside the original, in the item's own folder.
        if (LocalFileOps::CopyItem(item.absoluteFilePath(), ChildPath(folder, name)) != LocalFileOps::Outcome::Done)
            failed.append(item.fileName());
    }
    Local_File_Refresh(list);
    ShowFailures(this, kGenericAlerts::kAlert_ItemsNotCopied(), failed);
}

void Dlg_Main::Local_Navigation_AddToFavorites(cListBox* list)
{
    // A selected folder row is added as itself; otherwise the shown folder is added.
    const int row = FirstSelectedRow(list);
    QString path = Status_CurrentPath_Local;
    // The row's own kind: the path of a name that is not text may lead to another item.
    if (row >= 0 && LB_Files_Local_Model->index(row, 0).data(ListRoles::IsFolder).toBool()) {
        if (Local_RefuseNamesNotText(list, row))
            return;
        path = LB_Files_Local_Model->ItemAt(row).absoluteFilePath();
    }
    QStringList& favorites = App().Prefs_FileLocalListFavorites;
    // An empty path, or one already listed by exact string, is not added again.
    if (path.isEmpty() || favorites.contains(path))
        return;
    favorites.append(path);
    // Saved at once: a window opened next reads the preferences file afresh.
    App().Prefs_Save();
}

} // namespace quobra
