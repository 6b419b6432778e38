// The favourite local folders editor, driven with the mouse and keys on its list.
#include "DialogTestSupport.h"

#include "app/Main.h"
#include "ui/dialogs/Dlg_EditFavorites.h"
#include "ui/artwork/ArtworkControls.h"
#include "ui/dialogs/cPathListBox.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// Reads the whole preferences file; if it cannot be opened the result is an empty array, so a
// missing file compares equal to an empty one.
QByteArray PrefsFile()
{
    QFile file(App().GetFolderItem_Preferences());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps only the favourite entries, in file order. Each line must begin with the key, the equals
// sign and a tab, and the rest of the line is decoded as UTF-8. For example, the key followed by a
// tab and "/a" yields "/a".
QStringList FavoriteLines(const QByteArray& prefs)
{
    QStringList lines;
    for (const QByteArray& line : prefs.split('\n')) {
        if (line.startsWith("\\FileLocalListFavorites=\t"))
            lines << QString::fromUtf8(line.mid(int(qstrlen("\\FileLocalListFavorites=\t"))));
    }
    return lines;
}

// The middle of a row's button, or a point at x in the row.
QPoint At(cPathListBox* list, int row, int x = 10)
{
    // x is taken as given in viewport coordinates. y is the vertical centre of the row's rectangle
    // in column 0, so the point always lands inside the row's height.
    return QPoint(x, list->visualRect(list->model()->index(row, 0)).center().y());
}

void Down(cPathListBox* list, QPoint at)
{
    // Mouse input goes to the viewport because an item view receives its mouse events there, not
    // on the list widget itself.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
}

void Up(cPathListBox* list, QPoint at)
{
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// The event is built by hand so the test can choose the held-buttons state. With held set, the
// left button reports as down, as during a drag. A move event's own button is always NoButton.
void Move(cPathListBox* list, QPoint at, bool held)
{
    QMouseEvent event(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}

void Leave(cPathListBox* list)
{
    // A bare Leave on the viewport, as when the pointer exits it; the tests use it to check that
    // hover pictures and the pressed state reset.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &event);
}

// Whether a path cell is open for typing.
bool Editing(cPathListBox* list)
{
    // Only a visible line edit counts; an editor that was hidden after its edit finished is
    // ignored.
    for (const QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return true;
    }
    return false;
}

QStringList Texts(cPathListBox* list)
{
    // Column 1 holds the path text (its header reads "Path"); the trailing add row gives an empty
    // string.
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(1);
    return texts;
}

QStringList Pictures(cPathListBox* list)
{
    // One picture name per row, add row included, as the list reports it.
    QStringList pictures;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        pictures << list->RowPicture(i);
    return pictures;
}

} // namespace

// Every test opens its own dialog through Open; init empties the stored favourites and saves them
// first, so no test sees another's data.
class tst_Dlg_EditFavorites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test.
    void initTestCase();
    // Runs before each test.
    void init();
    void opensSortedWithTheAddRowLast();
    void emptyListShowsOnlyTheAddRow();
    void addAndTypeThenOk();
    void removeButton();
    // The _data slots fill a table; Qt runs the matching test once for each row.
    void buttonActsOnlyWhenReleasedOnItself_data();
    void buttonActsOnlyWhenReleasedOnItself();
    void buttonPictures();
    void closingWithoutOkStoresNothing_data();
    void closingWithoutOkStoresNothing();
    void blanksAndRepeats();
    void rowsGoneSinceLastHover();
    void oneWindowAtATime();
    void rowColours();
    void screenshot();

private:
    std::unique_ptr<Dlg_EditFavorites> Open(const QStringList& favorites);
};

void tst_Dlg_EditFavorites::initTestCase()
{
    App().Prefs_CreateFolders();
    App().Prefs_Load();
}

void tst_Dlg_EditFavorites::init()
{
    App().Prefs_FileLocalListFavorites.clear();
    QVERIFY(App().Prefs_Save());
}

std::unique_ptr<Dlg_EditFavorites> tst_Dlg_EditFavorites::Open(const QStringList& favorites)
{
    // The application's list is set before the dialog is built, because the dialog loads
    // favourites from it. WA_DeleteOnClose is cleared so that closing only hides the window:
    // otherwise Qt would delete it while the unique_ptr still owns it. If the window is never
    // exposed, null is returned and the caller's QVERIFY fails.
    App().Prefs_FileLocalListFavorites = favorites;
    auto window = std::make_unique<Dlg_EditFavorites>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void tst_Dlg_EditFavorites::opensSortedWithTheAddRowLast()
{
    // The sort is case-sensitive: "/home/Ann" comes before "/home/ann" because 'A' (0x41) is below
    // 'a' (0x61).
    auto window = Open({"/srv/b", "/home/ann", "/home/Ann"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    QCOMPARE(window->windowTitle(), QStringLiteral("Favorites"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Path"));
    // The application's own list takes the sorted order at opening.
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({"/home/Ann", "/home/ann", "/srv/b"}));
    QCOMPARE(Texts(list), QStringList({"/home/Ann", "/home/ann", "/srv/b", ""}));
    // Path rows are tagged "0" and the add row "1".
    QCOMPARE(list->RowTag(0), QStringLiteral("0"));
    QCOMPARE(list->RowTag(3), QStringLiteral("1"));
    QCOMPARE(Pictures(list), QStringList({"Icon_Remove_Deactivated", "Icon_Remove_Deactivated",
                                          "Icon_Remove_Deactivated", "Icon_Add_Deactivated"}));
    // The last favourite is selected; nothing is being edited.
    QCOMPARE(list->currentIndex().row(), 2);
    QVERIFY(list->selectionModel()->isRowSelected(2, {}));
    QCOMPARE(Editing(list), false);
    // OK and Cancel at their design places, OK at the right, Escape cancels.
    QCOMPARE(window->PB_Ok->geometry().right() + 1, 600 - 20);
    QCOMPARE(window->PB_Cancel->geometry().right() + 1 + 12, window->PB_Ok->x());
    QVERIFY(window->PB_Ok->isDefault());
    // Growing the window moves nothing.
    const QRect listFrame = list->geometry();
    // A fixed layout: enlarging the window to 900 by 700 leaves the list's geometry unchanged.
    window->resize(900, 700);
    QCOMPARE(list->geometry(), listFrame);
}

void tst_Dlg_EditFavorites::emptyListShowsOnlyTheAddRow()
{
    // "/a" is saved first so that the empty result after OK proves the file was rewritten, not
    // simply left alone.
    App().Prefs_FileLocalListFavorites = {"/a"};
    QVERIFY(App().Prefs_Save());
    QCOMPARE(FavoriteLines(PrefsFile()), QStringList({"/a"}));

    auto window = Open({});
    QVERIFY(window);
    QCOMPARE(window->LB_Paths->topLevelItemCount(), 1);
    QVERIFY(window->LB_Paths->selectionModel()->selectedRows().isEmpty());
    QTest::mouseClick(window->PB_Ok, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(App().Prefs_FileLocalListFavorites.isEmpty());
    QCOMPARE(FavoriteLines(PrefsFile()), QStringList());
}

void tst_Dlg_EditFavorites::addAndTypeThenOk()
{
    auto window = Open({"/srv"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // Press and release on the add row's button, row 1 here, which inserts the new row above it.
    Down(list, At(list, 1));
    Up(list, At(list, 1));
    // A new empty row above the add row, selected and open for typing; the add row stays last.
    QCOMPARE(Texts(list), QStringList({"/srv", "", ""}));
    QCOMPARE(list->RowTag(1), QStringLiteral("0"));
    QCOMPARE(list->RowTag(2), QStringLiteral("1"));
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(Editing(list), true);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("  /data/My Photos  "));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_ polls because the typed text reaches the item only when the editor commits.
    QTRY_COMPARE(list->topLevelItem(1)->text(1), QStringLiteral("  /data/My Photos  "));
    QTRY_VERIFY(!Editing(list));

    // A second row still being typed when OK is pressed (without the cell losing the focus
    // first) counts as well.
    Down(list, At(list, 2));
    Up(list, At(list, 2));
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("/Archive"));
    window->PB_Ok->click();

    // On OK the surrounding spaces are trimmed and the list is sorted: "/Archive" precedes
    // "/data..." since 'A' is below 'd'.
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({"/Archive", "/data/My Photos", "/srv"}));
    QCOMPARE(FavoriteLines(PrefsFile()), QStringList({"/Archive", "/data/My Photos", "/srv"}));
}

void tst_Dlg_EditFavorites::removeButton()
{
    auto window = Open({"/a", "/b", "/c"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // Row 1 holds "/b"; the current row stays 2, the row selected when the dialog opened.
    Down(list, At(list, 1));
    // The press on a button neither selects its row nor starts an edit.
    QCOMPARE(list->currentIndex().row(), 2);
    Up(list, At(list, 1));
    QCOMPARE(Texts(list), QStringList({"/a", "/c", ""}));
    QCOMPARE(Editing(list), false);
    QTest::mouseClick(window->PB_Ok, Qt::LeftButton);
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({"/a", "/c"}));
}

void tst_Dlg_EditFavorites::buttonActsOnlyWhenReleasedOnItself_data()
{
    QTest::addColumn<int>("pressRow");
    QTest::addColumn<int>("pressX");
    // Each QPoint stores the row in x() and the horizontal position in y().
    QTest::addColumn<QList<QPoint>>("drags"); // row, x
    QTest::addColumn<QPoint>("release");      // row, x
    QTest::addColumn<QStringList>("texts");

    const QStringList all {"/a", "/b", "/c", ""};
    // Press at x 10 and release at x 30 on the same row: outside the button, so nothing is
    // removed.
    QTest::newRow("released beside the button") << 0 << 10 << QList<QPoint>() << QPoint(0, 30) << all;
    QTest::newRow("released on another row's button") << 0 << 10 << QList<QPoint> {{1, 10}} << QPoint(1, 10) << all;
    // Leaving the button while held and returning to x 12 before release still removes row 1,
    // "/b".
    QTest::newRow("out of the button and back") << 1 << 10 << QList<QPoint> {{1, 40}, {1, 12}} << QPoint(1, 12)
                                                << QStringList {"/a", "/c", ""};
    QTest::newRow("left edge is outside") << 0 << 10 << QList<QPoint>() << QPoint(0, 0) << all;
    QTest::newRow("x of 20 is outside") << 0 << 10 << QList<QPoint>() << QPoint(0, 20) << all;
    // Together with the rows before it, this shows the button accepts x from 1 to 19 and rejects x
    // 0 and x 20.
    QTest::newRow("x of 19 is inside") << 0 << 1 << QList<QPoint>() << QPoint(0, 19) << QStringList {"/b", "/c", ""};
    QTest::newRow("add row beside its button") << 3 << 200 << QList<QPoint>() << QPoint(3, 200) << all;
}

void tst_Dlg_EditFavorites::buttonActsOnlyWhenReleasedOnItself()
{
    QFETCH(int, pressRow);
    QFETCH(int, pressX);
    QFETCH(QList<QPoint>, drags);
    QFETCH(QPoint, release);
    QFETCH(QStringList, texts);

    auto window = Open({"/a", "/b", "/c"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // The current row is set to 0 beforehand, so any selection change caused by the click is
    // visible.
    list->setCurrentItem(list->topLevelItem(0));
    Down(list, At(list, pressRow, pressX));
    for (const QPoint& drag : drags)
        Move(list, At(list, drag.x(), drag.y()), true);
    Up(list, At(list, release.x(), release.y()));
    QCOMPARE(Texts(list), texts);
    // The add row is never selected or edited by a click.
    QVERIFY(!list->selectionModel()->isRowSelected(list->topLevelItemCount() - 1, {}));
    QCOMPARE(Editing(list), false);
}

void tst_Dlg_EditFavorites::buttonPictures()
{
    auto window = Open({"/a", "/b"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    const QString idle = QStringLiteral("Icon_Remove_Deactivated");

    // With two favourites, the add row is index 2. Hovering lights only the button under the
    // pointer.
    Move(list, At(list, 0), false);
    QCOMPARE(Pictures(list), QStringList({"Icon_Remove_Activated", idle, "Icon_Add_Deactivated"}));
    Move(list, At(list, 2), false);
    QCOMPARE(Pictures(list), QStringList({idle, idle, "Icon_Add_Activated"}));

    Down(list, At(list, 0));
    QCOMPARE(list->RowPicture(0), QStringLiteral("Icon_Remove_Pressed"));
    // At x 25 the pointer has left the held button, which rests; at x 15 it shows pressed again.
    Move(list, At(list, 0, 25), true);
    QCOMPARE(list->RowPicture(0), idle);
    Move(list, At(list, 0, 15), true);
    QCOMPARE(list->RowPicture(0), QStringLiteral("Icon_Remove_Pressed"));
    // Over another row's button that row lights up and the held one rests.
    Move(list, At(list, 1), true);
    QCOMPARE(Pictures(list), QStringList({idle, "Icon_Remove_Activated", "Icon_Add_Deactivated"}));
    // Releasing on a different row's button removes nothing, and the row under the pointer stays
    // lit.
    Up(list, At(list, 1));
    QCOMPARE(Texts(list), QStringList({"/a", "/b", ""}));
    QCOMPARE(list->RowPicture(1), QStringLiteral("Icon_Remove_Activated"));

    Leave(list);
    QCOMPARE(Pictures(list), QStringList({idle, idle, "Icon_Add_Deactivated"}));
    // Leaving also clears the held-button state.
    QVERIFY(!list->Status_MouseDown);
}

void tst_Dlg_EditFavorites::closingWithoutOkStoresNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void tst_Dlg_EditFavorites::closingWithoutOkStoresNothing()
{
    QFETCH(QString, how);
    // Stored and saved first, so the file bytes before the dialog opens can be compared
    // afterwards.
    App().Prefs_FileLocalListFavorites = {"/z", "/a"};
    QVERIFY(App().Prefs_Save());
    const QByteArray before = PrefsFile();

    auto window = Open({"/z", "/a"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // Opening sorts the list to "/a", "/z". Removing row 0 leaves "/z" and the add row; row 1 is
    // then the add row, and clicking it adds an empty row for "/new".
    Down(list, At(list, 0));
    Up(list, At(list, 0));
    Down(list, At(list, 1));
    Up(list, At(list, 1));
    QCOMPARE(Texts(list), QStringList({"/z", "", ""}));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/new"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!Editing(list));

    if (how == QLatin1String("cancel"))
        QTest::mouseClick(window->PB_Cancel, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        Press(window.get(), Qt::Key_Escape);
    else
        window->close();
    QVERIFY(!window->isVisible());
    // The application's list keeps the sorted order taken at opening, and none of the edits reach
    // it.
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({"/a", "/z"}));
    QCOMPARE(PrefsFile(), before);
}

void tst_Dlg_EditFavorites::blanksAndRepeats()
{
    // Four stored entries plus the add row give five rows.
    auto window = Open({"  /x  ", "/x", "   ", "/m y"});
    QVERIFY(window);
    // An empty stored entry opens as a row being edited.
    QCOMPARE(window->LB_Paths->topLevelItemCount(), 5);
    QTest::mouseClick(window->PB_Ok, Qt::LeftButton);
    // After OK, blanks are dropped and entries trimmed and sorted. Repeats are kept, so "/x"
    // appears twice.
    QCOMPARE(App().Prefs_FileLocalListFavorites, QStringList({"/m y", "/x", "/x"}));
}

void tst_Dlg_EditFavorites::rowsGoneSinceLastHover()
{
    auto window = Open({"/a", "/b", "/c"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // Row 2 becomes the remembered hover row. Reloading an empty list then leaves only the add
    // row, so the later move and Leave run while that stored row index no longer exists.
    Move(list, At(list, 2), false);
    QCOMPARE(list->LastMouseOverRow, 2);
    App().Prefs_FileLocalListFavorites = {};
    window->LoadFavorites();
    Move(list, QPoint(10, list->viewport()->height() - 2), false);
    Leave(list);
    QCOMPARE(Pictures(list), QStringList({"Icon_Add_Deactivated"}));
}

void tst_Dlg_EditFavorites::oneWindowAtATime()
{
    QWidget mainWindow;
    App().Prefs_FileLocalListFavorites = {"/a"};
    // Shared records the first parent it is given.
    QPointer<Dlg_EditFavorites> first = Dlg_EditFavorites::Shared(&mainWindow);
    first->show();
    QCOMPARE(first->ParentWindow.data(), &mainWindow);
    first->LB_Paths->Interface_PathList_RemoveRow(0);
    // Asked again while open: the same window, not loaded again.
    QCOMPARE(Dlg_EditFavorites::Shared(nullptr), first.data());
    QCOMPARE(first->LB_Paths->topLevelItemCount(), 1);
    first->close();
    // Closing schedules deletion, which this call carries out, so the QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    Dlg_EditFavorites* second = Dlg_EditFavorites::Shared(nullptr);
    // A new window loads "/a" again, because the removal was never confirmed with OK.
    QCOMPARE(second->LB_Paths->topLevelItemCount(), 2);
    // This window was never closed, so it is deleted here.
    delete second;
}

void tst_Dlg_EditFavorites::rowColours()
{
    auto window = Open({"/a", "/b", "/c"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    list->setCurrentItem(list->topLevelItem(1));
    // The list gets focus so that the current row is painted in its focused selection colour.
    list->setFocus();
    const QImage picture = list->viewport()->grab().toImage();
    // Colours are sampled at x 300, well clear of the row buttons.
    auto colour = [&](int row) { return QColor(picture.pixel(At(list, row, 300))); };
    QCOMPARE(colour(0), QColor(0xF5, 0xF5, 0xF5));
    QCOMPARE(colour(1), QColor(0x2E, 0x8A, 0xF7));
    QCOMPARE(colour(2), QColor(0xF5, 0xF5, 0xF5));
    // Row 3, the add row, is white, unlike the grey path rows.
    QCOMPARE(colour(3), QColor(Qt::white));
}

void tst_Dlg_EditFavorites::screenshot()
{
    auto window = Open({"/home/ann/Documents", "/home/ann/Downloads", "/srv/www/site", "/media/backup"});
    QVERIFY(window);
    cPathListBox* list = window->LB_Paths;
    // Hovering row 1 puts a lit button in the saved picture.
    Move(list, At(list, 1), false);
    SaveScreenshot(window.get(), QStringLiteral("dialog_edit_favorites"));

    // The control pictures, large, for a person to look at.
    const QStringList names {"Icon_Add_Deactivated",    "Icon_Add_Activated",    "Icon_Add_Pressed",
                             "Icon_Remove_Deactivated", "Icon_Remove_Activated", "Icon_Remove_Pressed",
                             "Btn_ClearLog_Orange",     "Btn_Reset_Blue",        "Btn_MarkAsFlagged_Red"};
    // One 100-px cell per picture, each drawn at 80 by 80 with a 10-px margin; the test fails if
    // any name yields no picture.
    QImage sheet(names.size() * 100, 100, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const QPixmap picture = ArtworkControls::Picture(names.at(i), 20, 4.0);
        QVERIFY(!picture.isNull());
        painter.drawPixmap(QRect(i * 100 + 10, 10, 80, 80), picture);
    }
    painter.end();
    sheet.save(ScreenshotPath(QStringLiteral("artwork_controls")));
}

// The .moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Dlg_EditFavorites)
#include "tst_Dlg_EditFavorites.moc"
