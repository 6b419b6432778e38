// The local pane in the real main window, offscreen, on temporary folders: the first folder of a
// window, navigation, listings that never mix, refresh keeping the selection, the Trash, rename,
// New File, Duplicate, folder size, Move, the context and places menus, drag and drop, and a
// newcomer's first steps with a screenshot.
#include "ui/WindowFixture.h"
#include "ZoneForTest.h"

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/Dlg_EditFavorites.h"
#include "ui/main_window/FileListRows.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/LocalFileOps.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/LocalListing.h"
#include "ui/main_window/LocalPaneRules.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "platform/Clock.h"
#include "platform/LocalFolderReader.h"
#include "ui/seams/Seams.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace quobra;
using namespace quobra::test;

namespace {

void Write(const QString& path, const QByteArray& data = QByteArray("x"))
{
    // Parent folders are created first, so any nested path can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY inside this helper only returns from the helper; the failure is still recorded for
    // the running test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // The "<missing>" marker cannot equal any content these tests write, so a file that is not
    // there fails the comparison instead of reading as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString Trashed(const QString& name)
{
    // Where a trashed item of that name is expected to land: the "files" subfolder of the pane's
    // trash folder.
    return LocalFileOps::TrashFolder() + "/files/" + name;
}

QByteArray StartIn(const QString& folder)
{
    // The preferences text that makes the first window start on that folder: key, tab, value,
    // newline.
    return QuietPrefs("FileLocalPath=\t" + folder.toUtf8() + "\n");
}

LocalFilesModel* Model(Dlg_Main* window)
{
    // The pane's model, read straight from the window.
    return window->LB_Files_Local_Model;
}

void WaitListed(Dlg_Main* window)
{
    // Up to 20 seconds, enough for the 3000-item listing below to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Local_ListingInProgress(), 20000);
}

// The names the rows show, top to bottom.
QStringList Rows(Dlg_Main* window)
{
    QStringList names;
    for (int row = 0; row < Model(window)->rowCount(); ++row)
        names << Model(window)->index(row, 0).data().toString();
    // Column 0 is the Name cell, so these are the shown, possibly trimmed, names.
    return names;
}

QStringList SelectedNames(Dlg_Main* window)
{
    QStringList names;
    // The pane's own idea of the selection, as its commands see it, not just the rows the view
    // marks.
    for (const QFileInfo& item : window->Local_SelectedItems(window->LB_Files_Local))
        names << item.fileName();
    return names;
}

// A fresh launch whose first window shows folder, listed.
Dlg_Main* OpenOn(const QString& folder)
{
    // A null window is returned as it is and nothing is waited for, so the caller's QVERIFY
    // reports it.
    StartApplication(StartIn(folder));
    Dlg_Main* window = FirstWindow();
    if (window)
        WaitListed(window);
    return window;
}

void Go(Dlg_Main* window, const QString& path)
{
    // The call the pane itself makes to change folder, given the local list, navigation bar and
    // history.
    window->Local_Directory_Change(path, window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    WaitListed(window);
}

void Select(Dlg_Main* window, const QStringList& names)
{
    // The selection is cleared first, so the names given become the whole selection.
    QItemSelectionModel* selection = window->LB_Files_Local->selectionModel();
    selection->clearSelection();
    for (const QString& name : names) {
        // Rows are found by shown name each time; QVERIFY2 names any row that is not there.
        const int row = Rows(window).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        selection->select(Model(window)->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QStringList TabPaths(const cNavBar* bar)
{
    QStringList paths;
    // The loop runs from 0 through Count inclusive, so Count + 1 paths come back.
    for (qint64 i = 0; i <= bar->Count(); ++i)
        paths << bar->State().PathOf(i).Text();
    return paths;
}

// The last pop-up menu: its captions ("-" for separators), enabled states and checked entries.
QStringList MenuCaptions()
{
    QStringList captions;
    // Only the most recent menu is read; with no menu opened yet the list is empty.
    if (!Menus().Opened.isEmpty()) {
        for (const MenuScript::Entry& entry : Menus().Opened.last())
            captions << (entry.Separator ? QStringLiteral("-") : entry.Caption);
    }
    return captions;
}

QList<bool> MenuEnabled()
{
    QList<bool> enabled;
    if (!Menus().Opened.isEmpty()) {
        for (const MenuScript::Entry& entry : Menus().Opened.last())
            enabled << entry.Enabled;
    }
    return enabled;
}

QStringList MenuChecked()
{
    QStringList checked;
    if (!Menus().Opened.isEmpty()) {
        // Only entries checked when the menu was built are returned, by caption.
        for (const MenuScript::Entry& entry : Menus().Opened.last()) {
            if (entry.Checked)
                checked << entry.Caption;
        }
    }
    return checked;
}

QByteArray ReadNative(const QByteArray& path)
{
    // Opens by raw bytes, so a name that is not valid UTF-8 can still be read; O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray data(4096, '\0');
    // A single read of at most 4096 bytes, plenty for the short contents written here.
    const ssize_t n = ::read(fd, data.data(), size_t(data.size()));
    ::close(fd);
    // A failed read, -1, leaves an empty array instead of a negative length.
    data.truncate(qMax<ssize_t>(n, 0));
    return data;
}

// Menus from now on answer with the entry of this caption.
void ChooseInMenus(const QString& caption)
{
    // Every menu opened from now on picks the entry with this caption through MenuEntry, until
    // cleanup clears the menu chooser.
    Menus().Choose = [caption](QMenu* menu) { return MenuEntry(menu, caption); };
}

} // namespace

class tst_LocalPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnStoredFolderOrHome_data();
    void opensOnStoredFolderOrHome();
    void tabsBackAndForward();
    void guardRefusesWhileBusy();
    void listingsNeverMix();
    void longListingShowsTheBar();
    void refreshKeepsExactlyTheSelection();
    void deleteSendsItemsWholeToTheTrash();
    void renameOntoAnExistingNameAlertsAndPutsTheOldNameBack();
    void newFileOverALinkLeavesItsTarget();
    void newFolderNamesThatCannotBeUsed();
    void duplicateNeverOverwritesAnItemTheListDoesNotShow();
    void folderSizeInItsRow();
    void moveThroughTheChooser();
    void contextMenu_data();
    void contextMenu();
    void contextMenuIsDisabledWhileBusy();
    void showInvisibleFiles();
    void placesMenu();
    void addToFavoritesIsSavedAtOnce();
    void dragOfRowsAndItsPicture();
    void dropOfRowsOnAFolderRow_data();
    void dropOfRowsOnAFolderRow();
    void dropsFromElsewhere();
    void copyPutsPathsOnTheClipboard();
    void namesThatAreNotText_data();
    void namesThatAreNotText();
    void renameInPlaceWithTheKeyboard();
    void doubleClickOnAFileOpensTheSelection();
    void dateTexts();
    void datesInSummerAndWinterTime();
    void newcomersPath();

private:
    // A fresh temporary folder for each test, made in init and deleted in cleanup.
    std::unique_ptr<QTemporaryDir> Temp;
    QString Root;
};

void tst_LocalPane::init()
{
    Temp = std::make_unique<QTemporaryDir>();
    QVERIFY(Temp->isValid());
    // The canonical path, because the pane's own paths are compared against Root below.
    Root = QFileInfo(Temp->path()).canonicalFilePath();
}

void tst_LocalPane::cleanup()
{
    // Windows are closed before the seams are reset and the folder is removed, so nothing still
    // uses either.
    CloseEverything();
    Seams::SetMenuChooser({});
    Seams::SetFileChooser({});
    Seams::SetUrlOpener({});
    Temp.reset();
}

void tst_LocalPane::opensOnStoredFolderOrHome_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("storedShown");

    QTest::newRow("stored folder") << "Stored" << true;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("missing") << "Gone" << false;
    QTest::newRow("a file") << "Stored/inside.txt" << false;
    QTest::newRow("relative") << "relative/Stored" << false;
}

void tst_LocalPane::opensOnStoredFolderOrHome()
{
    QFETCH(QString, stored);
    QFETCH(bool, storedShown);
    Write(Root + "/Stored/inside.txt");
    // The stored value: a path under Root, except for the blank and relative cases that follow.
    QString value = Root + "/" + stored;
    if (stored.trimmed().isEmpty())
        value = stored;
    else if (stored.startsWith("relative/"))
        value = stored.mid(9);
    StartApplication(StartIn(value));
    Dlg_Main* window = FirstWindow();
    QVERIFY(window);
    WaitListed(window);
    // The stored folder is shown only when it is an existing absolute folder; every other case
    // falls back to the home folder.
    QCOMPARE(window->Status_CurrentPath_Local, storedShown ? Root + "/Stored" : QDir::homePath());
    if (storedShown)
        QCOMPARE(Rows(window), QStringList {"inside.txt"});
    // A history of one folder: nothing to go back to.
    QCOMPARE(window->NavigationHistory_Local->Count(), 1);
    QVERIFY(!window->NavBar_Local->BackButtonEnabled());
    // The last tab is the shown folder with a closing slash.
    QCOMPARE(TabPaths(window->NavBar_Local).last(), window->Status_CurrentPath_Local + "/");
}

void tst_LocalPane::tabsBackAndForward()
{
    Write(Root + "/A/B/file.txt");
    Dlg_Main* window = OpenOn(Root + "/A");
    cNavBar* bar = window->NavBar_Local;

    // Into B by double-click.
    Select(window, {"B"});
    // A double-press on a folder row enters it.
    window->LB_Files_Local_DoublePressed();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A/B");
    QCOMPARE(Rows(window), QStringList {"file.txt"});
    // The first tab holds "//" and the last the folder just entered.
    QCOMPARE(TabPaths(bar).first(), QStringLiteral("//"));
    QCOMPARE(TabPaths(bar).last(), Root + "/A/B/");
    QVERIFY(bar->BackButtonEnabled());
    QVERIFY(!bar->ForwardButtonEnabled());

    Q_EMIT bar->Back();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A");
    QVERIFY(bar->ForwardButtonEnabled());
    Q_EMIT bar->Forward();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A/B");

    // The root tab: "//" as handed in, the deeper places dropped from the history.
    Q_EMIT bar->Action(0, QStringLiteral("/"), QStringLiteral("//"), QVariant(), true);
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, QStringLiteral("//"));
    QCOMPARE(TabPaths(bar), QStringList {"/"});
    QVERIFY(!bar->ForwardButtonEnabled());
    // The root folder lists something: a "tmp" row or at least one row of any name.
    QVERIFY(Rows(window).contains("tmp") || Model(window)->rowCount() > 0);

    // Home.
    Q_EMIT bar->Home();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, QDir::homePath());

    // A folder deleted meanwhile: the pane stays on it, empty.
    Go(window, Root + "/A/B");
    // The folder is removed behind the pane's back; the refresh must cope with it being gone.
    QVERIFY(QDir(Root + "/A/B").removeRecursively());
    window->Local_File_Refresh(window->LB_Files_Local);
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A/B");
    QCOMPARE(Model(window)->rowCount(), 0);
    // The count of an empty listing.
    QCOMPARE(window->ST_Items_Local->text(), QStringLiteral("0 items"));
    // A file or a missing path keeps the shown folder.
    Write(Root + "/A/plain.txt");
    Go(window, Root + "/A");
    // The path of a file is not entered; the pane stays on A and lists it again.
    Go(window, Root + "/A/plain.txt");
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A");
    QCOMPARE(Rows(window), QStringList {"plain.txt"});
}

void tst_LocalPane::guardRefusesWhileBusy()
{
    Write(Root + "/A/B/file.txt");
    Dlg_Main* window = OpenOn(Root + "/A/B");
    Go(window, Root + "/A");

    // A download with the bar shown: nothing of the pane moves.
    window->Status_CurrentProcess = 0;
    // The progress bar is shown with this process running, so the pane counts as busy.
    window->Interface_ShowProgressBar(true);
    Q_EMIT window->NavBar_Local->Back();
    Q_EMIT window->NavBar_Local->Home();
    Q_EMIT window->NavBar_Local->HeadingButton();
    Q_EMIT window->NavBar_Local->ActionMenu();
    // The double-press on B must not enter it while busy.
    Select(window, {"B"});
    window->LB_Files_Local_DoublePressed();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A");
    // Neither the heading button nor the action menu opened a menu.
    QCOMPARE(Menus().Opened.size(), 0);

    // A remote folder-size count: navigation goes on, the action menu and drops do not.
    window->Status_CurrentProcess = 15;
    Q_EMIT window->NavBar_Local->ActionMenu();
    QCOMPARE(Menus().Opened.size(), 0);
    // With this process the same double-press is let through and enters B.
    window->LB_Files_Local_DoublePressed();
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/A/B");
    Q_EMIT window->NavBar_Local->HeadingButton();
    // The heading menu opens here, with every entry enabled.
    QCOMPARE(Menus().Opened.size(), 1);
    QVERIFY(!MenuEnabled().contains(false));
}

void tst_LocalPane::listingsNeverMix()
{
    // 3000 files, far over the 200 read at once, so this listing runs step by step and can be
    // overtaken.
    for (int i = 0; i < 3000; ++i)
        Write(Root + QStringLiteral("/Big/file%1.txt").arg(i, 4, 10, QLatin1Char('0')));
    Write(Root + "/Small/one.txt");
    Write(Root + "/Small/two.txt");
    StartApplication(StartIn(Root + "/Small"));
    // A QPointer, so the window's deletion can be seen further down.
    QPointer<Dlg_Main> window = FirstWindow();
    WaitListed(window);

    // A long listing superseded by a short one adds nothing afterwards.
    window->Local_Directory_Change(Root + "/Big", window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    // The listing has started but not finished, and the model was emptied when it began.
    QVERIFY(window->Local_ListingInProgress());
    // A QPointer to the running listing shows below whether it was deleted.
    QPointer<LocalListing> superseded = window->Local_Listing;
    QCOMPARE(Model(window)->rowCount(), 0);
    Go(window, Root + "/Small");
    // Gone, and what it had posted with it: it can add nothing more.
    QVERIFY(superseded.isNull());
    // Events already queued are delivered, so anything the old listing had posted would show up in
    // the rows now.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(Rows(window), QStringList({"one.txt", "two.txt"}));
    QCOMPARE(window->ST_Items_Local->text(), QStringLiteral("2 items"));

    // The long one on its own ends with every row, sorted.
    Go(window, Root + "/Big");
    // Left alone, the long listing ends with all 3000 rows, first and last in name order.
    QCOMPARE(Model(window)->rowCount(), 3000);
    QCOMPARE(Rows(window).first(), QStringLiteral("file0000.txt"));
    QCOMPARE(Rows(window).last(), QStringLiteral("file2999.txt"));

    // A window closed mid-listing: the listing goes with it.
    Go(window, Root + "/Small");
    window->Local_Directory_Change(Root + "/Big", window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    QVERIFY(window->Local_ListingInProgress());
    superseded = window->Local_Listing;
    // Closing the window mid-listing; deferred deletes are delivered so the window and its listing
    // go at once.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(window.isNull());
    QVERIFY(superseded.isNull());
    // No window is left open after the close.
    QVERIFY(OpenWindows().isEmpty());
}

void tst_LocalPane::longListingShowsTheBar()
{
    // 201 files, one over the 200 read at once, against exactly 200.
    for (int i = 0; i < 201; ++i)
        Write(Root + QStringLiteral("/Many/f%1").arg(i));
    for (int i = 0; i < 200; ++i)
        Write(Root + QStringLiteral("/Enough/f%1").arg(i));
    StartApplication(StartIn(Root + "/Enough"));
    Dlg_Main* window = FirstWindow();
    // 200 children are read at once.
    QVERIFY(!window->Local_ListingInProgress());
    QCOMPARE(Model(window)->rowCount(), 200);

    window->Local_Directory_Change(Root + "/Many", window->LB_Files_Local, window->NavBar_Local,
                                   window->NavigationHistory_Local.get());
    QVERIFY(window->Local_ListingInProgress());
    // While the long listing runs, the progress bar takes the place of the item count.
    QVERIFY(window->ProgressBar2->isVisibleTo(window));
    QVERIFY(!window->ST_Items_Local->isVisibleTo(window));
    WaitListed(window);
    QVERIFY(!window->ProgressBar2->isVisibleTo(window));
    QVERIFY(window->ST_Items_Local->isVisibleTo(window));
    QCOMPARE(window->ST_Items_Local->text(), QStringLiteral("201 items"));
    Select(window, {"f1", "f7", "f100"});
    // With a selection, the count says how many of all rows are selected.
    QCOMPARE(window->ST_Items_Local->text(), QStringLiteral("3 of 201 selected"));
}

void tst_LocalPane::refreshKeepsExactlyTheSelection()
{
    for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt"})
        Write(Root + "/F/" + name);
    Dlg_Main* window = OpenOn(Root + "/F");

    Select(window, {"b.txt", "d.txt"});
    Write(Root + "/F/a.txt");
    // The new a.txt sorts first and moves every row down one: b.txt goes from row 0 to 1 and d.txt
    // from 2 to 3, yet the same two items come back selected.
    window->Local_File_RefreshKeepingSelection(window->LB_Files_Local);
    WaitListed(window);
    QCOMPARE(Rows(window), QStringList({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    QCOMPARE(SelectedNames(window), QStringList({"b.txt", "d.txt"}));

    // A selected item that went is simply not selected again.
    QFile::remove(Root + "/F/d.txt");
    // d.txt is gone, so only b.txt can be selected again.
    window->Local_File_RefreshKeepingSelection(window->LB_Files_Local);
    WaitListed(window);
    QCOMPARE(SelectedNames(window), QStringList({"b.txt"}));

    window->LB_Files_Local->selectionModel()->clearSelection();
    // An empty selection stays empty; the folder is small, so this listing is done at once and is
    // read with no wait.
    window->Local_File_RefreshKeepingSelection(window->LB_Files_Local);
    QCOMPARE(SelectedNames(window), QStringList());
}

void tst_LocalPane::deleteSendsItemsWholeToTheTrash()
{
    Write(Root + "/F/notes.txt", "notes");
    Write(Root + "/F/Folder/inner/deep.txt", "deep");
    Write(Root + "/Target/keep.txt", "keep");
    QVERIFY(QFile::link(Root + "/Target", Root + "/F/Linked"));
    Dlg_Main* window = OpenOn(Root + "/F");
    // Focus on the list, so the Delete key below reaches it.
    window->LB_Files_Local->setFocus();

    // Cancel changes nothing.
    Select(window, {"notes.txt"});
    // The first alert is answered 0, which the section's own comment calls Cancel.
    Alerts().Answers = {0};
    QTest::keyClick(window->LB_Files_Local, Qt::Key_Delete);
    QCOMPARE(Alerts().Shown.size(), 1);
    QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("Are you sure you want to delete the file 'notes.txt'?"));
    QCOMPARE(Alerts().Shown.last().Explanation, QStringLiteral("This action cannot be undone."));
    QVERIFY(QFileInfo::exists(Root + "/F/notes.txt"));

    Select(window, {"Folder", "Linked", "notes.txt"});
    // Answered 1 this time; three items get the plural question.
    Alerts().Answers = {1};
    QTest::keyClick(window->LB_Files_Local, Qt::Key_Delete);
    WaitListed(window);
    QCOMPARE(Alerts().Shown.size(), 2);
    QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("Are you sure you want to delete the selected items?"));
    QCOMPARE(Rows(window), QStringList());
    QCOMPARE(Read(Trashed("notes.txt")), QByteArray("notes"));
    QCOMPARE(Read(Trashed("Folder/inner/deep.txt")), QByteArray("deep"));
    // The link itself goes to the Trash as a link.
    QVERIFY(QFileInfo(Trashed("Linked")).isSymLink());
    // The link's target and its content are left in place.
    QCOMPARE(Read(Root + "/Target/keep.txt"), QByteArray("keep"));
    // One deletion entry for each of the three items sent to the Trash.
    QCOMPARE(window->LocalFileDeletion.size(), 3);
}

void tst_LocalPane::renameOntoAnExistingNameAlertsAndPutsTheOldNameBack()
{
    Write(Root + "/F/a.txt", "A");
    Write(Root + "/F/b.txt", "B");
    Dlg_Main* window = OpenOn(Root + "/F");
    LocalFilesModel* model = Model(window);

    // The edit of a Name cell commits "b.txt" onto a.txt.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("b.txt")));
    QCOMPARE(Alerts().Shown.size(), 1);
    QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("File 'b.txt' already exists. Please choose another name."));
    QCOMPARE(Alerts().Shown.last().ActionCaption, QStringLiteral("OK"));
    // The alert offers one OK button and no Cancel.
    QVERIFY(!Alerts().Shown.last().ShowCancel);
    QCOMPARE(Rows(window), QStringList({"a.txt", "b.txt"}));
    QCOMPARE(Read(Root + "/F/a.txt"), QByteArray("A"));
    QCOMPARE(Read(Root + "/F/b.txt"), QByteArray("B"));

    // A name the disk cannot take is refused the same way.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("x/y")));
    QCOMPARE(Alerts().Shown.size(), 2);
    QCOMPARE(Rows(window).first(), QStringLiteral("a.txt"));

    // A free name renames; the row goes on standing for the item under its new name.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("c.txt")));
    // No alert for a free name: the count is still two.
    QCOMPARE(Alerts().Shown.size(), 2);
    QCOMPARE(Read(Root + "/F/c.txt"), QByteArray("A"));
    QCOMPARE(model->ItemAt(0).absoluteFilePath(), Root + "/F/c.txt");
    // Letter case alone renames too.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("C.txt")));
    QCOMPARE(model->ItemAt(0).fileName(), QStringLiteral("C.txt"));
    QVERIFY(QFileInfo::exists(Root + "/F/C.txt"));
}

void tst_LocalPane::newFileOverALinkLeavesItsTarget()
{
    Write(Root + "/precious.txt", "precious");
    Write(Root + "/F/existing.txt", "old");
    QVERIFY(QFile::link(Root + "/precious.txt", Root + "/F/link.txt"));
    Dlg_Main* window = OpenOn(Root + "/F");

    {
        // The prompt answers with the link's name, and 1 confirms the replace question.
        Prompts().Answers = {QStringLiteral("link.txt")};
        Alerts().Answers = {1};
        window->Local_File_NewFile(window->LB_Files_Local);
        WaitListed(window);
        QCOMPARE(Prompts().Opened.size(), 1);
        QCOMPARE(Prompts().Opened.last().Title, QStringLiteral("New File"));
    }
    QCOMPARE(Alerts().Shown.last().Message,
             QStringLiteral("A file named \"link.txt\" already exists in the destination. Do you want to replace it?"));
    // The link is replaced by an empty regular file, not written through to its target.
    QVERIFY(!QFileInfo(Root + "/F/link.txt").isSymLink());
    QCOMPARE(QFileInfo(Root + "/F/link.txt").size(), 0);
    // The link's target keeps its content.
    QCOMPARE(Read(Root + "/precious.txt"), QByteArray("precious"));

    // Replace answered Cancel leaves the file; a new name makes an empty file that is listed.
    {
        Prompts().Answers = {QStringLiteral("existing.txt")};
        // The replace question answered 0 this time.
        Alerts().Answers = {0};
        window->Local_File_NewFile(window->LB_Files_Local);
    }
    QCOMPARE(Read(Root + "/F/existing.txt"), QByteArray("old"));
    {
        // A name with a colon; the prompt takes no confirmation here.
        Prompts().Answers = {QStringLiteral("a:b.txt")};
        window->Local_File_NewFile(window->LB_Files_Local);
        WaitListed(window);
    }
    // The colon comes out as a space in the listed name.
    QVERIFY(Rows(window).contains(QStringLiteral("a b.txt")));
}

void tst_LocalPane::newFolderNamesThatCannotBeUsed()
{
    Write(Root + "/F/Existing/keep.txt", "keep");
    Dlg_Main* window = OpenOn(Root + "/F");

    // ".." and a name with a slash are both refused before anything is made.
    for (const char* bad : {"..", "a/b"}) {
        Prompts().Answers = {QString::fromLatin1(bad)};
        const int before = Alerts().Shown.size();
        window->Local_File_NewFolder(window->LB_Files_Local);
        WaitListed(window);
        QCOMPARE(Alerts().Shown.size(), before + 1);
        QCOMPARE(Alerts().Shown.last().Message,
                 QStringLiteral("'%1' cannot be used as a name. Please choose another name.").arg(bad));
    }
    // The "a/b" attempt made no folder "a" either.
    QVERIFY(!QFileInfo::exists(Root + "/F/a"));
    // An existing folder, confirmed: its contents stay.
    {
        Prompts().Answers = {QStringLiteral("Existing")};
        // Answered 1: the existing folder is confirmed, not replaced by an empty one.
        Alerts().Answers = {1};
        window->Local_File_NewFolder(window->LB_Files_Local);
    }
    QCOMPARE(Read(Root + "/F/Existing/keep.txt"), QByteArray("keep"));
    // Cancelled: nothing made, the list listed again all the same.
    {
        // std::nullopt is a cancelled prompt.
        Prompts().Answers = {std::nullopt};
        window->Local_File_NewFolder(window->LB_Files_Local);
    }
    QCOMPARE(Rows(window), QStringList {"Existing"});
}

void tst_LocalPane::duplicateNeverOverwritesAnItemTheListDoesNotShow()
{
    Write(Root + "/F/report.txt", "report");
    Write(Root + "/F/Photos/p.jpg", "jpg");
    Dlg_Main* window = OpenOn(Root + "/F");

    // Made after the listing, so no row shows it.
    Write(Root + "/F/report Copy.txt", "mine");
    Select(window, {"Photos", "report.txt"});
    // Folders and files are duplicated together.
    window->Local_File_Duplicate(window->LB_Files_Local);
    WaitListed(window);
    QCOMPARE(Read(Root + "/F/report Copy.txt"), QByteArray("mine"));
    // The unseen "report Copy.txt" is kept, and the copy takes the next name, numbered before the
    // extension.
    QCOMPARE(Read(Root + "/F/report Copy 1.txt"), QByteArray("report"));
    // A folder is copied with its content.
    QCOMPARE(Read(Root + "/F/Photos Copy/p.jpg"), QByteArray("jpg"));
    // Rows in name order, letter case ignored, now showing the unseen file too.
    QCOMPARE(Rows(window), QStringList({"Photos", "Photos Copy", "report Copy 1.txt", "report Copy.txt", "report.txt"}));
}

void tst_LocalPane::folderSizeInItsRow()
{
    Write(Root + "/F/Box/ten", QByteArray(10, 't'));
    Write(Root + "/F/Box/deeper/five", QByteArray(5, 'f'));
    // A link inside Box pointing back at Box itself.
    QVERIFY(QFile::link(Root + "/F/Box", Root + "/F/Box/deeper/loop"));
    Dlg_Main* window = OpenOn(Root + "/F");

    // A folder's size shows "--" until it is counted.
    QCOMPARE(Model(window)->index(0, kFileColumnSize).data().toString(), QStringLiteral("--"));
    Select(window, {"Box"});
    ChooseInMenus(QStringLiteral("Calculate Size"));
    window->Interface_CM_Files_Local(false);
    // 10 + 5 = 15 bytes; the loop back to Box adds nothing.
    QCOMPARE(Model(window)->index(0, kFileColumnSize).data().toString(), QStringLiteral("15 Bytes"));
    // The next listing shows the usual text again.
    window->Local_File_Refresh(window->LB_Files_Local);
    // A small folder is listed at once, so the text is checked with no wait.
    QCOMPARE(Model(window)->index(0, kFileColumnSize).data().toString(), QStringLiteral("--"));
}

void tst_LocalPane::moveThroughTheChooser()
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        Write(Root + "/F/" + name, name);
    Write(Root + "/F/Sub/inner.txt");
    Write(Root + "/Dest/c.txt", "taken");
    Dlg_Main* window = OpenOn(Root + "/F");

    QString chosen;
    // The chooser stands in for the folder dialog and returns whatever "chosen" holds when asked.
    Seams::SetFileChooser([&](const Seams::FileRequest& request) {
        // QCOMPARE returns from the function it is in, so it sits in a lambda of its own; the
        // chooser must still return a list.
        [&] {
            QCOMPARE(request.kind, Seams::FileRequest::Folder);
            QCOMPARE(request.caption, QStringLiteral("Move"));
        }();
        // An empty "chosen" answers as a cancelled dialog.
        return chosen.isEmpty() ? QStringList() : QStringList {chosen};
    });

    // Cancelled: nothing moves.
    Select(window, {"a.txt", "b.txt"});
    window->Local_File_Move(window->LB_Files_Local);
    // a.txt, b.txt, c.txt, d.txt and Sub all stay.
    QCOMPARE(Model(window)->rowCount(), 5);

    // a.txt moves; c.txt meets a name there and stays, selected, and one alert names it.
    chosen = Root + "/Dest";
    Select(window, {"a.txt", "c.txt"});
    window->Local_File_Move(window->LB_Files_Local);
    WaitListed(window);
    // a.txt is gone; Sub sorts after d.txt because letter case is ignored.
    QCOMPARE(Rows(window), QStringList({"b.txt", "c.txt", "d.txt", "Sub"}));
    // What was not moved is left selected.
    QCOMPARE(SelectedNames(window), QStringList {"c.txt"});
    QCOMPARE(Read(Root + "/Dest/a.txt"), QByteArray("a.txt"));
    QCOMPARE(Read(Root + "/Dest/c.txt"), QByteArray("taken"));
    QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("These items were not moved:"));
    QCOMPARE(Alerts().Shown.last().Explanation, QStringLiteral("c.txt"));

    // Into a folder that is itself moved: that folder is refused and named, the others go.
    chosen = Root + "/F/Sub";
    Select(window, {"b.txt", "Sub"});
    window->Local_File_Move(window->LB_Files_Local);
    WaitListed(window);
    // Sub stays in place with its content; b.txt goes into it.
    QVERIFY(QFileInfo::exists(Root + "/F/Sub/inner.txt"));
    QVERIFY(QFileInfo::exists(Root + "/F/Sub/b.txt"));
    QCOMPARE(Alerts().Shown.last().Explanation, QStringLiteral("Sub"));
}

void tst_LocalPane::contextMenu_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("entries");

    // The entries every menu ends with, selection or not.
    const QString always = QStringLiteral("New Folder|New File|-|Add to Favorites|-|Show Invisible Files|Refresh");
    QTest::newRow("nothing selected") << QStringList() << always;
    // One file: the item entries come first, with Show/Edit... and Rename....
    QTest::newRow("one file") << QStringList {"a.txt"}
                              << "Upload|-|Show/Edit...|Rename...|Duplicate|Move...|Delete|-|" + always;
    // One folder: Calculate Size with a separator comes in place of Show/Edit....
    QTest::newRow("one folder") << QStringList {"A"}
                                << "Upload|-|Calculate Size|-|Rename...|Duplicate|Move...|Delete|-|" + always;
    // The first selected row is the folder A, so Calculate Size is shown; Rename... is not, with
    // two items.
    QTest::newRow("several, the first a folder") << QStringList {"A", "a.txt"}
                                                 << "Upload|-|Calculate Size|-|Duplicate|Move...|Delete|-|" + always;
    // A file first and a folder among the rest: neither Calculate Size nor Show/Edit....
    QTest::newRow("several, a folder among them") << QStringList {"a.txt", "Zed"}
                                                  << "Upload|-|Duplicate|Move...|Delete|-|" + always;
    // Files only: Show/Edit... without Rename....
    QTest::newRow("several files") << QStringList {"a.txt", "b.txt"}
                                   << "Upload|-|Show/Edit...|Duplicate|Move...|Delete|-|" + always;
}

void tst_LocalPane::contextMenu()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, entries);
    // Folders sort among the files by name: the folder "A" comes first.
    Write(Root + "/F/a.txt");
    Write(Root + "/F/b.txt");
    Write(Root + "/F/A/in.txt");
    Write(Root + "/F/Zed/in.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    QCOMPARE(Rows(window), QStringList({"A", "a.txt", "b.txt", "Zed"}));

    Select(window, selected);
    // A context click opens it at the pointer and answers that the press was handled.
    QVERIFY(window->LB_Files_Local_MouseDown(window->LB_Files_Local, QPoint()));
    QCOMPARE(MenuCaptions().join('|'), entries);
    // Nothing is busy, so every entry is enabled.
    QVERIFY(!MenuEnabled().contains(false));
    // The context click also makes the list the focused control.
    QCOMPARE(window->FocusedControl.data(), static_cast<QWidget*>(window->LB_Files_Local));
}

void tst_LocalPane::contextMenuIsDisabledWhileBusy()
{
    Write(Root + "/F/a.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    Select(window, {"a.txt"});
    // The pane is busy with this process and the progress bar shown.
    window->Status_CurrentProcess = 13;
    window->Interface_ShowProgressBar(true);

    // Delete is picked, but the menu is built with it disabled.
    ChooseInMenus(QStringLiteral("Delete"));
    window->Interface_CM_Files_Local(false);
    // 15 entries, as for one selected file: the eight of the item part with its separators, plus
    // the seven that are always there.
    QCOMPARE(MenuCaptions().size(), 15);
    QVERIFY(!MenuEnabled().contains(true));
    // A disabled entry runs nothing.
    QVERIFY(Alerts().Shown.isEmpty());
    QVERIFY(QFileInfo::exists(Root + "/F/a.txt"));
}

void tst_LocalPane::showInvisibleFiles()
{
    // A dot-file, an ordinary file and .DS_Store, which no preference lists.
    Write(Root + "/F/.hidden");
    Write(Root + "/F/shown");
    Write(Root + "/F/.DS_Store");
    Dlg_Main* window = OpenOn(Root + "/F");
    QCOMPARE(Rows(window), QStringList {"shown"});

    ChooseInMenus(QStringLiteral("Show Invisible Files"));
    // The first run of the menu turns hidden files on.
    window->Interface_CM_Files_Local(false);
    // MenuChecked reads the menu as it was opened, before the choice: unchecked then.
    QVERIFY(!MenuChecked().contains("Show Invisible Files"));
    // The dot-file is listed now; .DS_Store still is not.
    QCOMPARE(Rows(window), QStringList({".hidden", "shown"}));
    // The choice is written to the preferences file at once, as 1.
    QVERIFY(Read(PrefsPath()).contains("FileLocalListHiddenFilesVisible=\t1\n"));
    // The second run opens with the entry checked and turns hidden files off again.
    window->Interface_CM_Files_Local(false);
    QVERIFY(MenuChecked().contains("Show Invisible Files"));
    QCOMPARE(Rows(window), QStringList {"shown"});
}

void tst_LocalPane::placesMenu()
{
    Write(Root + "/Fav/zeta/z.txt");
    Write(Root + "/Fav/alpha/a.txt");
    const QString home = QDir::homePath();
    QDir().mkpath(home + "/www");
    // Three favourites, written in an unsorted order after the start folder.
    StartApplication(StartIn(Root + "/Fav") + "\\FileLocalListFavorites=\t" + (Root + "/Fav/zeta").toUtf8() + "\n"
                     + "\\FileLocalListFavorites=\t" + (home + "/www").toUtf8() + "\n"
                     + "\\FileLocalListFavorites=\t" + (Root + "/Fav/alpha").toUtf8() + "\n");
    Dlg_Main* window = FirstWindow();
    WaitListed(window);
    // The home folder is shown when the places menu opens.
    Go(window, home);

    window->Interface_CM_Favorites_Local(true);
    const QStringList captions = MenuCaptions();
    // The fixed places come first, closed by a separator.
    QCOMPARE(captions.mid(0, 5), QStringList({"Home Folder", "Desktop", "Documents", "Downloads", "-"}));
    QCOMPARE(captions.mid(captions.size() - 2), QStringList({"Edit...", "Add to Favorites"}));
    // Favourites in the order the editor keeps them, the home folder shortened to "~".
    QStringList sorted {Root + "/Fav/zeta", home + "/www", Root + "/Fav/alpha"};
    // Sorted here with the same function the favourites editor uses.
    DialogFrame::SortAscending(sorted);
    QCOMPARE(App().Prefs_FileLocalListFavorites, sorted);
    QStringList labels;
    for (const QString& path : std::as_const(sorted))
        labels << (path.startsWith(home) ? "~/www" : path);
    const qsizetype first = captions.indexOf(labels.first());
    QVERIFY(first > 5);
    // The favourites come in that order, followed by a separator.
    QCOMPARE(captions.mid(first, 4), labels + QStringList {"-"});
    // The place that is shown, home here, is checked.
    QVERIFY(MenuChecked().contains("Home Folder"));
    // The root volume, by its name or as "/".
    const QStorageInfo root = QStorageInfo::root();
    // The root volume's caption, built by the pane's own rule from its name and root path.
    const QString rootLabel = LocalPane::VolumeLabel(root.name(), root.rootPath());
    // The root volume appears between the fixed places and the favourites.
    QVERIFY(captions.mid(5, first - 5).contains(rootLabel));

    // A favourite not under home is chosen by its full path, the caption it shows.
    ChooseInMenus(Root + "/Fav/zeta");
    window->Interface_CM_Favorites_Local(true);
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/Fav/zeta");
    ChooseInMenus(rootLabel);
    window->Interface_CM_Favorites_Local(true);
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, QStringLiteral("/"));

    ChooseInMenus(QStringLiteral("Edit..."));
    window->Interface_CM_Favorites_Local(true);
    // Edit... opens the shared favourites editor, visible, with this window as the parent window.
    QPointer<Dlg_EditFavorites> editor = Dlg_EditFavorites::Shared(window);
    QVERIFY(editor->isVisible());
    QCOMPARE(App().ParentWindow.data(), window);
    editor->close();
}

void tst_LocalPane::addToFavoritesIsSavedAtOnce()
{
    Write(Root + "/F/Sub/x.txt");
    Write(Root + "/F/file.txt");
    Dlg_Main* window = OpenOn(Root + "/F");

    Select(window, {"file.txt"});
    // With a file selected, the shown folder F is added.
    window->Local_Navigation_AddToFavorites(window->LB_Files_Local);
    Select(window, {"Sub"});
    window->Local_Navigation_AddToFavorites(window->LB_Files_Local);
    // Adding Sub a second time leaves one entry.
    window->Local_Navigation_AddToFavorites(window->LB_Files_Local);
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({Root + "/F", Root + "/F/Sub"}));
    const QByteArray file = Read(PrefsPath());
    // Both entries are already written to the preferences file.
    QVERIFY(file.contains(QByteArray("\\FileLocalListFavorites=\t" + (Root + "/F").toUtf8() + "\n")));
    QVERIFY(file.contains(QByteArray("\\FileLocalListFavorites=\t" + (Root + "/F/Sub").toUtf8() + "\n")));

    // A second window reads the file afresh and has them.
    App().Document_Create(QString());
    QCOMPARE(App().Prefs_FileLocalListFavorites.size(), 2);
}

void tst_LocalPane::dragOfRowsAndItsPicture()
{
    Write(Root + "/F/a.txt", QByteArray(2048, 'a'));
    Write(Root + "/F/b.txt");
    Write(Root + "/F/Box/in.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    cListBox* list = window->LB_Files_Local;

    // A stale remote item; the local drag must clear it.
    window->Status_DraggedItems.append(std::make_shared<FTP_DirectoryItem>());
    Select(window, {"a.txt", "b.txt", "Box"});
    QDrag drag(list);
    // The mouse at x 30 in list terms and y 101, given in window coordinates.
    const QPoint mouse(list->mapTo(window, QPoint(30, 0)).x(), 101);
    QVERIFY(window->LB_Files_Local_DragRow(list, &drag, mouse));
    // A local drag leaves no remote entries behind; the items go lowest row first.
    QVERIFY(window->Status_DraggedItems.isEmpty());
    // Rows sort a.txt, b.txt, Box ('.' comes before 'o'), rows 0 to 2; the paths come bottom row
    // first: Box, b.txt, a.txt.
    QCOMPARE(window->Status_Dragged_FolderItems, QStringList({Root + "/F/Box", Root + "/F/b.txt", Root + "/F/a.txt"}));
    QVERIFY(drag.mimeData()->hasFormat(QLatin1String(ListRoles::kRowsFlavour)));
    const int rowHeight = list->sizeHintForRow(0);
    const QSize size = drag.pixmap().deviceIndependentSize().toSize();
    // The picture is the list's width and three rows tall, plus two pixels.
    QCOMPARE(size, QSize(list->width(), 3 * rowHeight + 2));
    // The picture's top is half its height above the mouse.
    QCOMPARE(drag.hotSpot(), QPoint(30, 101 - int(101 - 3 * rowHeight / 2.0)));
}

void tst_LocalPane::dropOfRowsOnAFolderRow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("outcome");
    // Each data row gives the answer to the move or copy question and the outcome it must lead to.
    QTest::newRow("Move") << 1 << "moved";
    QTest::newRow("Copy") << 2 << "copied";
    QTest::newRow("Cancel") << 0 << "stayed";
}

void tst_LocalPane::dropOfRowsOnAFolderRow()
{
    QFETCH(int, answer);
    QFETCH(QString, outcome);
    Write(Root + "/F/a.txt", "a");
    Write(Root + "/F/b.txt", "b");
    Write(Root + "/F/Sub/keep.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    cListBox* list = window->LB_Files_Local;
    // The centre of a row, found by its shown name.
    auto centre = [&](const char* name) {
        return list->visualRect(Model(window)->index(int(Rows(window).indexOf(QString::fromLatin1(name))), 0)).center();
    };
    auto drag = [&](const QStringList& names, const char* over) {
        Select(window, names);
        // The QDrag is owned by the list and goes with it.
        auto* started = new QDrag(list);
        // QVERIFY sits in a lambda of its own, as this lambda must return the drag.
        [&] { QVERIFY(window->LB_Files_Local_DragRow(list, started, QPoint(10, 10))); }();
        const QPoint at = centre(over);
        // Hovering over the row at its centre is what makes that row the target.
        window->LB_Files_Local_DragOver(list, at.x(), at.y());
        return started;
    };

    // Hovering over the folder row selects it alone and makes it the target.
    QDrag* first = drag({"a.txt"}, "Sub");
    QCOMPARE(SelectedNames(window), QStringList {"Sub"});
    QCOMPARE(window->Status_Download_TargetFolder, Root + "/F/Sub");
    Alerts().Answers = {answer};
    // The drop comes from this same list, so it is taken as rows of this window.
    window->LB_Files_Local_DropObject(list, first->mimeData(), list);
    // FinishDrop is called after each drop to end it.
    FinishDrop();
    WaitListed(window);
    QCOMPARE(Alerts().Shown.size(), 1);
    QCOMPARE(Alerts().Shown.first().Message, QStringLiteral("Are you sure you want to move or copy 'a.txt' to '/Sub'?"));
    QCOMPARE(Alerts().Shown.first().ActionCaption, QStringLiteral("Move"));
    // Closing the question is its cancel button: Cancel, never Copy.
    QCOMPARE(Alerts().Shown.first().CancelCaption, QStringLiteral("Cancel"));
    QCOMPARE(Alerts().Shown.first().AlternateCaption, QStringLiteral("Copy"));
    // A finished drop leaves neither dragged items nor a target behind.
    QVERIFY(window->Status_Dragged_FolderItems.isEmpty());
    QVERIFY(window->Status_Download_TargetFolder.isEmpty());
    QCOMPARE(QFileInfo::exists(Root + "/F/a.txt"), outcome != "moved");
    QCOMPARE(QFileInfo::exists(Root + "/F/Sub/a.txt"), outcome != "stayed");
    QCOMPARE(Rows(window).contains("a.txt"), outcome != "moved");

    // Rows dropped on one of themselves, on a file row (the shown folder), or coming from
    // another window: nothing happens and nothing is asked.
    QDrag* onItself = drag({"Sub"}, "Sub");
    window->LB_Files_Local_DropObject(list, onItself->mimeData(), list);
    FinishDrop();
    QDrag* onFile = drag({"b.txt"}, "b.txt");
    // Over a file row the target is the shown folder itself.
    QCOMPARE(window->Status_Download_TargetFolder, Root + "/F");
    window->LB_Files_Local_DropObject(list, onFile->mimeData(), list);
    FinishDrop();
    QDrag* foreign = drag({"b.txt"}, "Sub");
    QLabel stranger;
    // The same rows, but reported as coming from another widget.
    window->LB_Files_Local_DropObject(list, foreign->mimeData(), &stranger);
    FinishDrop();
    // Still only the one alert of the first drop.
    QCOMPARE(Alerts().Shown.size(), 1);
    QVERIFY(QFileInfo::exists(Root + "/F/b.txt"));
    QVERIFY(QFileInfo::exists(Root + "/F/Sub/keep.txt"));
}

void tst_LocalPane::dropsFromElsewhere()
{
    Write(Root + "/Other/outside.txt", "outside");
    Write(Root + "/F/a.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    QWidget* viewport = window->LB_Files_Local->viewport();
    const QPoint at = window->LB_Files_Local->visualRect(Model(window)->index(0, 0)).center();
    // Sends the enter and drop events to the viewport over row 0 and reports whether the enter was
    // taken.
    auto drop = [&](QMimeData* data) {
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropped);
        return enter.isAccepted();
    };

    // Files from another application are taken, and nothing is done with them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Root + "/Other/outside.txt")});
    // Files from elsewhere are taken on enter, but nothing is copied into the folder.
    QVERIFY(drop(&files));
    QCOMPARE(Rows(window), QStringList {"a.txt"});
    QVERIFY(!QFileInfo::exists(Root + "/F/outside.txt"));

    // Rows that do not come from this window's lists are not taken.
    window->Status_Dragged_FolderItems = {Root + "/Other/outside.txt"};
    QMimeData rows;
    // The rows type, with no data, from no list of this window.
    rows.setData(QLatin1String(ListRoles::kRowsFlavour), QByteArray());
    QVERIFY(!drop(&rows));
    QVERIFY(Alerts().Shown.isEmpty());
    QVERIFY(QFileInfo::exists(Root + "/Other/outside.txt"));
}

void tst_LocalPane::copyPutsPathsOnTheClipboard()
{
    Write(Root + "/F/a.txt");
    Write(Root + "/F/my file.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    Select(window, {"a.txt", "my file.txt"});
    QVERIFY(window->LB_Files_Local->_EditCopy_Action());
    // One path per line; a path with a space is wrapped in single quotes.
    QCOMPARE(QApplication::clipboard()->text(), Root + "/F/a.txt\n'" + Root + "/F/my file.txt'");
    window->LB_Files_Local->selectionModel()->clearSelection();
    QVERIFY(window->LB_Files_Local->_EditCopy_Action());
    // With nothing selected, the copy still succeeds and leaves the clipboard empty.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

// Beside "café.txt" in Latin-1 bytes (not UTF-8: listed as "caf\uFFFD.txt"), a file really named
// "caf\uFFFD.txt": both show the same name. No path made of the first row's name reaches its
// item, so only a rename (by its own bytes) acts on it; everything else is refused with an alert
// that names it, and nothing ever touches the second file. The second row works as any other.
void tst_LocalPane::namesThatAreNotText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("onLatin1");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QByteArray>("latin1After");      // the Latin-1 file's content, where it is after
    QTest::addColumn<QByteArray>("replacementAfter"); // the same for the other file
    // The alert given for every command on the Latin-1 row except rename.
    const QString refused = QStringLiteral("The name of 'caf\uFFFD.txt' is not valid UTF-8 text, so it can only be renamed here.");
    QTest::newRow("rename") << "rename" << true << QString() << QByteArray("cafe.txt:latin") << QByteArray("replacement");
    // The name it shows, unchanged: nothing to rename (and never onto the other file).
    QTest::newRow("rename to the name it shows")
        << "rename to the name it shows" << true << QString() << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("delete") << "delete" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("open") << "open" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("duplicate") << "duplicate" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("move") << "move" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("copy its path") << "copy" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("drag") << "drag" << true << refused << QByteArray("latin") << QByteArray("replacement");
    QTest::newRow("delete the other") << "delete" << false << QString() << QByteArray("latin")
                                      << QByteArray("Trash:replacement");
    QTest::newRow("open the other") << "open" << false << QString() << QByteArray("latin") << QByteArray("replacement");
}

void tst_LocalPane::namesThatAreNotText()
{
    QFETCH(QString, command);
    QFETCH(bool, onLatin1);
    QFETCH(QString, alert);
    QFETCH(QByteArray, latin1After);
    QFETCH(QByteArray, replacementAfter);
    const QByteArray folder = QFile::encodeName(Root + "/F");
    const QString other = Root + QStringLiteral("/F/caf\uFFFD.txt");
    QVERIFY(QDir().mkpath(Root + "/F"));
    // Written by raw bytes, as no QString path reaches this name.
    QVERIFY(WriteNativeFile(folder + "/caf\xe9.txt", "latin"));
    // Qt's own folder removal cannot reach it.
    const auto removed = qScopeGuard([&] { ::unlink(QByteArray(folder + "/caf\xe9.txt").constData()); });
    Write(other, "replacement");
    Dlg_Main* window = OpenOn(Root + "/F");
    cListBox* list = window->LB_Files_Local;
    LocalFilesModel* model = Model(window);
    QCOMPARE(Rows(window), QStringList({QStringLiteral("caf\uFFFD.txt"), QStringLiteral("caf\uFFFD.txt")}));
    // Both rows show the same name, so which is which is found through RealNameAt.
    const int latin1 = model->RealNameAt(0).isEmpty() ? 1 : 0;
    QCOMPARE(model->RealNameAt(latin1), QByteArray("caf\xe9.txt"));
    // The row this data row acts on: the Latin-1 file or the U+FFFD one.
    const int row = onLatin1 ? latin1 : 1 - latin1;
    list->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setFocus();
    // The list is made the focused control, so the Delete key, the copy and the menu commands act
    // on it.
    window->Interface_SetFocusedControl(list);
    QList<QUrl> opened;
    // Opened URLs are recorded instead of being handed to the desktop.
    Seams::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    bool chooserAsked = false;
    // The chooser records that it was asked and answers Root.
    Seams::SetFileChooser([&](const Seams::FileRequest&) {
        chooserAsked = true;
        return QStringList {Root};
    });
    // "before" on the clipboard shows whether a copy changed it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Any confirmation is answered 1.
    Alerts().Answers = {1};

    if (command == u"rename") {
        QVERIFY(model->setData(model->index(row, 0), QStringLiteral("cafe.txt")));
    } else if (command == u"rename to the name it shows") {
        QVERIFY(model->setData(model->index(row, 0), QStringLiteral("caf\uFFFD.txt")));
    } else if (command == u"delete") {
        QTest::keyClick(list, Qt::Key_Delete);
    } else if (command == u"open") {
        window->LB_Files_Local_DoublePressed();
    } else if (command == u"duplicate") {
        ChooseInMenus(QStringLiteral("Duplicate"));
        window->Interface_CM_Files_Local(false);
    } else if (command == u"move") {
        ChooseInMenus(QStringLiteral("Move..."));
        window->Interface_CM_Files_Local(false);
    } else if (command == u"copy") {
        QVERIFY(list->_EditCopy_Action());
    } else {
        QDrag drag(list);
        // The drag is refused and leaves no dragged items.
        QVERIFY(!window->LB_Files_Local_DragRow(list, &drag, QPoint(30, 101)));
        QVERIFY(window->Status_Dragged_FolderItems.isEmpty());
    }
    // Waits for any listing a command started.
    WaitListed(window);

    QStringList messages;
    for (const kyToolbox::AlertRequest& shown : Alerts().Shown)
        messages << shown.Message;
    if (alert.isEmpty()) {
        // The other row's delete asks first, as for any item.
        QVERIFY2(messages.isEmpty()
                     || messages == QStringList {QStringLiteral("Are you sure you want to delete the file 'caf\uFFFD.txt'?")},
                 qPrintable(messages.join(QLatin1Char('\n'))));
    } else {
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.last(), alert);
    }
    if (alert.startsWith(QStringLiteral("The name of"))) {
        // Refused before anything was asked or done.
        QCOMPARE(messages.size(), 1);
        // The refusal comes before any question, chooser or clipboard change.
        QCOMPARE(Alerts().Shown.last().Explanation, QStringLiteral("Rename it to open, upload, copy, move or delete it."));
        QVERIFY(!chooserAsked);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
    // Only opening the U+FFFD row hands a URL out, its own path.
    QCOMPARE(opened, command == u"open" && !onLatin1 ? QList<QUrl> {QUrl::fromLocalFile(other)} : QList<QUrl>());
    // Where each file is now, and what it holds.
    auto where = [&](const QByteArray& content, const QByteArray& name) -> QByteArray {
        // The content at the raw name in the folder, else at cafe.txt, else at the raw name in the
        // Trash, else "<lost>".
        if (ReadNative(folder + "/" + name) == content)
            return content;
        if (Read(Root + "/F/cafe.txt") == content)
            return "cafe.txt:" + content;
        // Trashed with an empty name is the Trash's files folder with a trailing slash; the raw
        // name is appended to it.
        if (ReadNative(QFile::encodeName(Trashed(QString())) + name) == content)
            return "Trash:" + content;
        return QByteArray("<lost>");
    };
    QCOMPARE(where("latin", "caf\xe9.txt"), latin1After);
    QCOMPARE(where("replacement", "caf\xef\xbf\xbd.txt"), replacementAfter);
    // No copy was made anywhere.
    int entries = 0;
    // LocalFolderReader reads raw names, so both files count even where they show the same text.
    LocalFolderReader shownFolder(Root + "/F");
    for (LocalEntry entry; shownFolder.Next(&entry);)
        ++entries;
    // Two entries unless the U+FFFD file was trashed, so no copy was made anywhere.
    QCOMPARE(entries, replacementAfter.startsWith("Trash:") ? 1 : 2);
    // The Latin-1 row still stands for its own item: its name bytes, or the new name.
    if (latin1After == "latin") {
        // The listing may have run again, so the Latin-1 row is found afresh.
        const int again = model->RealNameAt(0).isEmpty() ? 1 : 0;
        QCOMPARE(model->RealNameAt(again), QByteArray("caf\xe9.txt"));
    }
}

void tst_LocalPane::renameInPlaceWithTheKeyboard()
{
    Write(Root + "/F/a.txt", "A");
    Write(Root + "/F/b.txt", "B");
    StartApplication(StartIn(Root + "/F"));
    Dlg_Main* window = FirstWindow();
    // The window must be exposed and then active for the key presses and focus below to reach the
    // list.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    WaitListed(window);
    cListBox* list = window->LB_Files_Local;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    list->setFocus();

    // The editor is whatever line edit holds focus; none means the Name cell is closed.
    auto editor = [&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
    // Return opens the Name cell; Escape leaves the item as it was, whatever was typed.
    Select(window, {"a.txt"});
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(editor());
    // All selected, so the typed text replaces the whole name.
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("q.txt"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    // Escape closes the editor and renames nothing.
    QTRY_VERIFY(!editor());
    QCOMPARE(Rows(window), QStringList({"a.txt", "b.txt"}));
    QVERIFY(QFileInfo::exists(Root + "/F/a.txt"));
    QVERIFY(!QFileInfo::exists(Root + "/F/q.txt"));

    // Typed and confirmed: renamed.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(editor());
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("z.txt"));
    // Return commits the typed name.
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(!editor());
    QCOMPARE(Read(Root + "/F/z.txt"), QByteArray("A"));
    QVERIFY(!QFileInfo::exists(Root + "/F/a.txt"));
    // The rename went through with no alert.
    QVERIFY(Alerts().Shown.isEmpty());
}

void tst_LocalPane::doubleClickOnAFileOpensTheSelection()
{
    Write(Root + "/F/a.txt");
    Write(Root + "/F/b.txt");
    Write(Root + "/F/Sub/c.txt");
    Dlg_Main* window = OpenOn(Root + "/F");
    QList<QUrl> opened;
    Seams::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    // The lowest selected row is a file: every selected item is handed to the desktop.
    Select(window, {"a.txt", "Sub"});
    window->LB_Files_Local_DoublePressed();
    // Every selected item is handed over in row order, the folder too, and the pane stays where it
    // is.
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(Root + "/F/a.txt"), QUrl::fromLocalFile(Root + "/F/Sub")}));
    QCOMPARE(window->Status_CurrentPath_Local, Root + "/F");
    // Show/Edit of the context menu does the same for the selected files.
    opened.clear();
    Select(window, {"a.txt", "b.txt"});
    // Show/Edit... hands over the selected files the same way.
    ChooseInMenus(QStringLiteral("Show/Edit..."));
    window->Interface_CM_Files_Local(false);
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(Root + "/F/a.txt"), QUrl::fromLocalFile(Root + "/F/b.txt")}));
}

void tst_LocalPane::dateTexts()
{
    Write(Root + "/F/a.txt");
    // A link to a missing path, so it has no date.
    QVERIFY(QFile::link(Root + "/nowhere", Root + "/F/broken"));
    Dlg_Main* window = OpenOn(Root + "/F");
    QCOMPARE(Rows(window), QStringList({"a.txt", "broken"}));
    QVERIFY(Model(window)->index(0, kFileColumnDate).data().toString().startsWith(QStringLiteral("Today, ")));
    // No date text for the broken link.
    QCOMPARE(Model(window)->index(1, kFileColumnDate).data().toString(), QString());
    QCOMPARE(Model(window)->index(1, kFileColumnKind).data().toString(), QStringLiteral("Alias"));
    // Sorting by date puts it first and says nothing either.
    window->LB_Files_Local->sortByColumn(kFileColumnDate, Qt::AscendingOrder);
    // Ascending by date: no date comes first.
    QCOMPARE(Rows(window), QStringList({"broken", "a.txt"}));
    // Sorting a row without a date logs no error.
    QCOMPARE(ErrorLogText(), QString());

    // Dates are worded against the clock when the folder is listed: 29 February seen on 1 March.
    {
        QFile file(Root + "/F/a.txt");
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Modified on 29 February at 12:00 local time.
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    // The clock is fixed only for this refresh; the small folder is listed before the clock is
    // cleared.
    SetNowSource([] { return Date(2024, 3, 1, 9, 30); });
    window->Local_File_Refresh(window->LB_Files_Local);
    SetNowSource({});
    // Worded against 1 March, so "Yesterday" and the time in the default locale.
    QCOMPARE(Model(window)->index(Rows(window).indexOf("a.txt"), kFileColumnDate).data().toString(),
             QStringLiteral("Yesterday, ") + QLocale().toString(QTime(12, 0), QLocale::ShortFormat));

    // The icon of no item is a blank picture of the size asked for.
    const QImage blank = window->Local_File_GetIcon(QFileInfo(), 32);
    QCOMPARE(blank.size(), QSize(32, 32));
    QCOMPARE(blank.pixelColor(16, 16).alpha(), 0);
}

void tst_LocalPane::datesInSummerAndWinterTime()
{
    // Berlin: an hour ahead of UTC in winter, two in summer. The same UTC hour in January and
    // July shows an hour apart, and a file listed with its folder and one updated alone agree.
    const ZoneForTest zone("Europe/Berlin");
    // Each file's UTC instant beside the Berlin local time it must show.
    const struct
    {
        const char* name;
        QDateTime utc;
        Date shown;
    } files[] = {
        {"january.txt", QDateTime(QDate(2024, 1, 15), QTime(11, 30), Qt::UTC), Date(2024, 1, 15, 12, 30)},
        {"july.txt", QDateTime(QDate(2024, 7, 15), QTime(11, 30), Qt::UTC), Date(2024, 7, 15, 13, 30)},
    };
    for (const auto& file : files) {
        const QString path = Root + "/Z/" + file.name;
        Write(path);
        // Whole-second times set in UTC, both access and modification.
        const struct timespec times[2] = {{file.utc.toSecsSinceEpoch(), 0}, {file.utc.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    Dlg_Main* window = OpenOn(Root + "/Z");
    QCOMPARE(Rows(window), QStringList({"january.txt", "july.txt"}));
    // The expected text is built with the same RowTexts wording the list uses.
    const ListTexts::RowTexts words;
    for (int row = 0; row < 2; ++row)
        QCOMPARE(Model(window)->index(row, kFileColumnDate).data().toString(), words.DateText(files[row].shown));
    // Read again alone (as after a rename): the same text.
    Model(window)->UpdateRow(1, QFileInfo(Root + "/Z/july.txt"));
    QCOMPARE(Model(window)->index(1, kFileColumnDate).data().toString(), words.DateText(files[1].shown));
    // January's text ends in 12:30: 11:30 UTC plus one winter hour.
    QVERIFY(words.DateText(files[0].shown).endsWith(QLocale().toString(QTime(12, 30), QLocale::ShortFormat)));
}

void tst_LocalPane::newcomersPath()
{
    const QString home = QDir::homePath();
    // The home folder is emptied, so the first listing holds only the two items written next.
    QDir(home).removeRecursively();
    Write(home + "/Projects/readme.txt", "read me");
    Write(home + "/notes.txt", "notes");

    // The first window opens on home.
    StartApplication();
    Dlg_Main* window = FirstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, home);
    // Name order, letter case ignored: notes.txt before Projects.
    QCOMPARE(Rows(window), QStringList({"notes.txt", "Projects"}));
    cListBox* list = window->LB_Files_Local;

    // Double-click into a folder.
    const QRect projects = list->visualRect(Model(window)->index(1, 0));
    // A click to select, then a double-click to enter, at the row's centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, projects.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, projects.center());
    WaitListed(window);
    QCOMPARE(window->Status_CurrentPath_Local, home + "/Projects");
    QCOMPARE(Rows(window), QStringList {"readme.txt"});
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    list->setFocus();
    // The list must become the focused control for the menu commands below to act on it.
    QTRY_COMPARE(window->FocusedControl.data(), static_cast<QWidget*>(list));

    // Directory > New... makes a folder that is listed.
    {
        Prompts().Answers = {QStringLiteral("Drafts")};
        // Menus are refreshed so their enabled state follows the focus and the selection.
        App().Interface_RefreshMenus();
        QVERIFY(window->MenuBar->Item("DirectoryNewMenu")->isEnabled());
        QVERIFY(window->MenuBar->Choose(QStringLiteral("DirectoryNewMenu")));
        WaitListed(window);
    }
    QVERIFY(QFileInfo(home + "/Projects/Drafts").isDir());
    QCOMPARE(Rows(window), QStringList({"Drafts", "readme.txt"}));

    // Item > Duplicate copies it.
    Select(window, {"Drafts"});
    App().Interface_RefreshMenus();
    QVERIFY(window->MenuBar->Item("ItemDuplicateMenu")->isEnabled());
    QVERIFY(window->MenuBar->Choose(QStringLiteral("ItemDuplicateMenu")));
    WaitListed(window);
    // The copy is named "Drafts Copy" and listed between the original and readme.txt.
    QCOMPARE(Rows(window), QStringList({"Drafts", "Drafts Copy", "readme.txt"}));

    // The Delete key sends the copy to the Trash.
    Select(window, {"Drafts Copy"});
    Alerts().Answers = {1};
    // The confirmation is answered 1.
    QTest::keyClick(list, Qt::Key_Delete);
    WaitListed(window);
    QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("Are you sure you want to delete the folder 'Drafts Copy'?"));
    QCOMPARE(Rows(window), QStringList({"Drafts", "readme.txt"}));
    // The folder lands in the Trash whole.
    QVERIFY(QFileInfo(Trashed("Drafts Copy")).isDir());
    Select(window, {"readme.txt"});
    // A screenshot of the pane with readme.txt selected.
    QVERIFY(SaveScreenshot(window, QStringLiteral("local_pane_newcomer")));

    // A restart opens on the last folder.
    window->close();
    // Every window has closed before the relaunch.
    QTRY_VERIFY(OpenWindows().isEmpty());
    RelaunchApplication();
    Dlg_Main* again = FirstWindow();
    QVERIFY(again);
    WaitListed(again);
    // The relaunch opens on the folder last shown, Projects, not on home.
    QCOMPARE(again->Status_CurrentPath_Local, home + "/Projects");
    QCOMPARE(Rows(again), QStringList({"Drafts", "readme.txt"}));
}

QUOBRA_SHELL_TEST_MAIN(tst_LocalPane)
#include "tst_LocalPane.moc"
