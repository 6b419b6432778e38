// The main window as a user meets it before connecting: its starting state, pages, status row,
// settings page, the close question, a close that waits for an editor, and its layout kept
// from one window to the next.
#include "app/AccountList.h"
#include "ui/WindowFixture.h"


#include "ui/controls/OnOffSwitch.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/cPathListBox.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/menus/Menu.h"
#include "ui/menus/MenuDefinition.h"
#include "ui/navbar/cNavBar.h"
#include "ui/seams/Seams.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolTip>

using namespace quobra;
using namespace quobra::test;

namespace {

void Start(const QByteArray& prefs = QuietPrefs())
{
    StartApplication(prefs);
    QCOMPARE(OpenWindows().size(), 1);
}

// The right edge of a widget in its window's coordinates.
int RightIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, QPoint(widget->width(), 0)).x();
}

int LeftIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, QPoint(0, 0)).x();
}

int BottomGap(const QWidget* widget, const QWidget* box)
{
    return box->height() - widget->mapTo(box, QPoint(0, widget->height())).y();
}

QStringList EnabledButtons(const Toolbar_Main* toolbar)
{
    QStringList names;
    for (QAction* item : toolbar->Items()) {
        if (item->isEnabled() && !item->isSeparator() && item != toolbar->FlexibleSpace)
            names << item->objectName();
    }
    return names;
}

// An editor whose save question is answered by the test.
class StubEditor : public Dlg_Edit
{
public:
    enum Answer { Save, DontSave, Cancel };
    Answer Reply = DontSave;
    bool SaveFails = false;
    int Asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!Changed) {
            event->accept();
            return;
        }
        ++Asked;
        switch (Reply) {
        case DontSave:
            event->accept();
            if (ParentWindow)
                ParentWindow->Interface_ResumeClose();
            return;
        case Cancel:
            if (ParentWindow)
                ParentWindow->Status_WindowIsClosing = false;
            event->ignore();
            return;
        case Save:
            event->ignore();
            if (SaveFails) {
                // The upload failed: the file stays changed and nothing closes.
                if (ParentWindow)
                    ParentWindow->Status_WindowIsClosing = false;
                return;
            }
            Changed = false;
            hide();
            // The upload completed.
            if (ParentWindow)
                ParentWindow->Interface_ResumeClose();
            return;
        }
    }
};

// A column's heading in full beside a sort mark.
void CheckHeadingFits(QTreeView* list, int column)
{
    QHeaderView* header = list->header();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, header->sectionSize(column), header->height());
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.state |= QStyle::State_Horizontal;
    const int room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
    QVERIFY2(QFontMetrics(header->font()).horizontalAdvance(heading) <= room,
             qPrintable(QStringLiteral("%1: heading \"%2\" in %3").arg(list->objectName(), heading).arg(room)));
}

// The headings of a list's columns and the texts of their cells, each in full where the list
// draws it: a heading beside a sort mark, a cell's text between its margins.
void CheckTextsFit(QTreeView* list, const QList<int>& columns)
{
    QHeaderView* header = list->header();
    const QFontMetrics cells(list->font());
    for (const int column : columns) {
        const int width = header->sectionSize(column);
        CheckHeadingFits(list, column);
        if (QTest::currentTestFailed())
            return;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString text = list->model()->index(row, column).data().toString();
            QVERIFY2(cells.horizontalAdvance(text) <= width - FileListDelegate::kTextRoom,
                     qPrintable(QStringLiteral("%1: \"%2\" in %3").arg(list->objectName(), text).arg(width)));
        }
    }
}

// Every shown heading of a list in full beside its sort mark (a column that gave way entirely
// shows none).
void CheckHeadingsFit(QTreeView* list)
{
    for (int column = 0; column < list->header()->count(); ++column) {
        if (list->header()->isSectionHidden(column) || list->header()->sectionSize(column) == 0)
            continue;
        CheckHeadingFits(list, column);
        if (QTest::currentTestFailed())
            return;
    }
}

void CheckCellsWhole(QTreeView* list, const QList<int>& columns);

// The room the free column (the Name; the server list's Initial Path) leaves for its text beside
// its pictures: at least 20 characters of the list's font, unless the texts of the columns that
// are never cut (whole) take that room; then the column that yields first (the Kind; for the
// server list the Initial Path itself) has given way entirely. The columns together are exactly
// as wide as the list.
void CheckNameRoom(QTreeView* list, int name, int yielding, const QList<int>& whole)
{
    // The icon and the margins on either side of it.
    constexpr int kBesideText = 16 + 3 * FileListDelegate::kTextRoom / 2;
    const int least = 20 * QFontMetrics(list->font()).averageCharWidth();
    const int room = list->header()->sectionSize(name) - (name == 0 ? kBesideText : 0);
    int total = 0;
    for (int column = 0; column < list->header()->count(); ++column)
        total += list->header()->isSectionHidden(column) ? 0 : list->header()->sectionSize(column);
    QCOMPARE(total, list->viewport()->width());
    CheckCellsWhole(list, whole);
    if (room < least && yielding != name)
        QVERIFY2(list->header()->sectionSize(yielding) == 0,
                 qPrintable(QStringLiteral("%1: %2 for the name, %3 wanted, and column %4 still %5 wide")
                                .arg(list->objectName())
                                .arg(room)
                                .arg(least)
                                .arg(yielding)
                                .arg(list->header()->sectionSize(yielding))));
}

// The texts of these columns whole where the list's delegate draws them: every cell shows its
// text, no ellipsis.
// What a cell shows where the list's delegate draws it: its text, or the part that fits and an
// ellipsis.
QString ShownInCell(const QTreeView* list, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = list->visualRect(index);
    return qobject_cast<const ServerListModel*>(list->model()) ? ServerListDelegate::ShownText(option, index)
                                                                : FileListDelegate::ShownText(option, index);
}

void CheckCellsWhole(QTreeView* list, const QList<int>& columns)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        for (const int column : columns) {
            const QModelIndex index = list->model()->index(row, column);
            const QString text = index.data().toString();
            const QString shown = ShownInCell(list, index);
            QVERIFY2(shown == text, qPrintable(QStringLiteral("%1: \"%2\" shows as \"%3\" in %4")
                                                   .arg(list->objectName(), text, shown)
                                                   .arg(list->visualRect(index).width())));
        }
    }
}

// The tool tip a list shows over a cell.
QString CellTip(QTreeView* list, const QModelIndex& index)
{
    QToolTip::hideText();
    if (!WaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("<tool tip never hidden>");
    const QPoint at = list->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QList<int> SectionSizes(const QTreeView* list)
{
    QList<int> sizes;
    for (int column = 0; column < list->header()->count(); ++column)
        sizes << (list->header()->isSectionHidden(column) ? 0 : list->header()->sectionSize(column));
    return sizes;
}

// A page shown: its list laid out, its columns as wide as the list.
bool ShowPage(Dlg_Main* window, int page, QTreeView* list)
{
    window->Interface_SelectPanel(page);
    return WaitFor([&] {
        QCoreApplication::processEvents();
        int total = 0;
        for (const int width : SectionSizes(list))
            total += width;
        return list->isVisible() && total == list->viewport()->width();
    });
}

FTP_DirectoryItemPtr Entry(const QString& name, quint64 size, const Date& date, bool folder = false)
{
    auto entry = std::make_shared<FTP_DirectoryItem>();
    entry->Name = name;
    entry->Size = size;
    entry->ModificationDate = date;
    entry->Folder = folder;
    entry->Location = QStringLiteral("/");
    return entry;
}

} // namespace

class tst_MainWindowForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void newWindowStartingState();
    void neverSmallerThanItsMinimum();
    void pageReturns_data();
    void pageReturns();
    void statusRow();
    void busyAndIdle();
    void settingsPageTabOrderAndStretching();
    void windowAppliesTheEnablingRules();
    void closeQuestion_data();
    void closeQuestion();
    void noQuestionOffTheRemotePage();
    void closeWaitsForAnEditor_data();
    void closeWaitsForAnEditor();
    void taskCompleteSound();
    void layoutKeptForTheNextWindow();
    void storedSortColumnOutsideTheListMeansNoSort();
    void storedWidthsTooNarrowForTheirTexts_data();
    void storedWidthsTooNarrowForTheirTexts();
    void columnsShowTheirTexts();
    void nameColumnKeepsItsRoom();
    void sizesDatesAndAccountNamesWhole_data();
    void sizesDatesAndAccountNamesWhole();
    void firstSizeShowsNamesAndStartFolders_data();
    void firstSizeShowsNamesAndStartFolders();
    void sharedKeysHaveOneOwner();
    void securityLockHasAGlyph();
    void screenshots();
};

void tst_MainWindowForm::cleanup()
{
    Seams::SetSoundPlayer({});
    CloseEverything();
}

void tst_MainWindowForm::newWindowStartingState()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(window->Status_Idle);
    QCOMPARE(window->Status_CurrentProcess, -1);
    QVERIFY(window->Status_EnableMenuItems);
    QVERIFY(window->FTP_Command.isEmpty());
    QVERIFY(window->FTPServer.isEmpty());
    QVERIFY(window->Dialog_Info.isEmpty());
    QVERIFY(window->Dialog_Edit.isEmpty());
    QVERIFY(window->CurrentPath.isEmpty());
    QVERIFY(!window->Status_FindWindowVisible);
    QVERIFY(window->Status_NavigationHistory);
    QVERIFY(window->NavigationHistory_Local);
    QVERIFY(!window->Status_WindowIsClosing);
    QCOMPARE(App().ParentWindow.data(), window);

    // The server list on the left, the local list on the right, the remote list disabled.
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
    QCOMPARE(window->PagePanel1->count(), 4);
    QCOMPARE(window->PP_ViewEdit->currentIndex(), 0);
    QVERIFY(!window->LB_Files->isEnabled());
    QVERIFY(window->LB_Servers->isVisible());
    QVERIFY(window->LB_Files_Local->isVisible());
    QCOMPARE(window->LB_Servers->model()->columnCount(), 3);
    QCOMPARE(window->LB_Files->model()->columnCount(), 16);
    QCOMPARE(window->LB_Servers->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Initial Path"));
    QCOMPARE(window->LB_Files_Local->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(window->LB_History->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
    QVERIFY(!window->LB_History->acceptDrops());

    // Status row: idle, unplugged, no progress bar; the remote count emptied by the set-up, the
    // local count that of the home folder the local list shows.
    QCOMPARE(window->ST_Status->text(), QStringLiteral("Idle..."));
    QCOMPARE(window->ST_LocalFiles->text(), QStringLiteral("Local Files"));
    QCOMPARE(window->ST_Items->text(), QString());
    QCOMPARE(window->Status_CurrentPath_Local, QDir::homePath());
    const int localRows = window->LB_Files_Local->model()->rowCount();
    QCOMPARE(window->ST_Items_Local->text(),
             localRows == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(localRows));
    QVERIFY(!window->ProgressBar1->isVisible());
    QVERIFY(!window->ProgressBar2->isVisible());
    QVERIFY(!window->Status_Plugged);
    QVERIFY(!window->StaticText5->isVisible());

    // Only Log, Help and Preferences can be pressed.
    QCOMPARE(EnabledButtons(window->ToolbarMain),
             QStringList({"LogButton", "HelpButton", "PreferencesButton"}));
    QCOMPARE(window->ToolbarMain->Items().size(), 15);
    QCOMPARE(window->ToolbarMain->OpenButton->text(), QStringLiteral("Open"));
    QCOMPARE(window->ToolbarMain->GetInfoButton->text(), QStringLiteral("Get Info"));

    // The settings page's fields are empty but the port; the switches are off.
    QCOMPARE(window->ED_Port->text(), QStringLiteral("21"));
    QVERIFY(window->ED_Name->text().isEmpty());
    QCOMPARE(window->ED_Password->echoMode(), QLineEdit::Password);
    QVERIFY(!window->CS_PassiveMode->Value());
    QCOMPARE(window->PM_Protocol->count(), 3);
    QCOMPARE(window->PM_Protocol->currentText(), QStringLiteral("FTP"));
    QCOMPARE(window->PM_Security->itemText(7), QStringLiteral("\U0001F512Automatic"));
    QCOMPARE(window->PM_Login->itemText(2), QStringLiteral("Anonymous"));
}

void tst_MainWindowForm::neverSmallerThanItsMinimum()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    window->resize(400, 300);
    QCoreApplication::processEvents();
    QVERIFY(window->width() >= 1000);
    QVERIFY(window->height() >= 550);
}

void tst_MainWindowForm::pageReturns_data()
{
    QTest::addColumn<QList<qint64>>("pages");
    QTest::addColumn<int>("shown");

    // Connect from a page (2), then disconnect (-1).
    QTest::newRow("from the server list") << QList<qint64> {0, 2, -1} << 0;
    QTest::newRow("from the settings page") << QList<qint64> {1, 2, -1} << 1;
    QTest::newRow("reconnecting on the remote page") << QList<qint64> {2, 2, -1} << 0;
    QTest::newRow("back from the history page") << QList<qint64> {3, 1, -1} << 0;
}

void tst_MainWindowForm::pageReturns()
{
    QFETCH(QList<qint64>, pages);
    QFETCH(int, shown);

    Start();
    Dlg_Main* window = OpenWindows().first();
    for (qint64 page : pages)
        window->Interface_SelectPanel(page);
    QCOMPARE(window->PagePanel1->currentIndex(), shown);
}

void tst_MainWindowForm::statusRow()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->Status_CharacterSize > 0);

    const QColor normal(0x3E, 0x3E, 0x3E);
    const QColor error(0xC8, 0x34, 0x00);
    window->Interface_UpdateStatus(QStringLiteral("Could not connect"), true);
    QCOMPARE(window->ST_Status->palette().color(QPalette::WindowText), error);
    QCOMPARE(window->ST_Status->text(), QStringLiteral("Could not connect"));
    window->Interface_UpdateStatus(QStringLiteral("Idle..."), false);
    QCOMPARE(window->ST_Status->palette().color(QPalette::WindowText), normal);

    // A text wider than the label is cut to whole characters and "..."; the whole text is kept.
    const QString longText = QStringLiteral("Downloading ") + QString(400, QLatin1Char('a'));
    window->Interface_UpdateStatus(longText, false);
    const QString shown = window->ST_Status->text();
    QVERIFY(shown.endsWith(QStringLiteral("...")));
    QCOMPARE(shown.size(), window->ST_Status->width() / window->Status_CharacterSize - 3 + 3);
    QCOMPARE(window->StatusText(), longText);
    // Server text is never read as markup.
    QCOMPARE(window->ST_Status->textFormat(), Qt::PlainText);

    window->Interface_UpdatePlugStatus(true);
    QVERIFY(window->Status_Plugged);
    QVERIFY(!window->CV_ConnectionStatus->grab().toImage().isNull());
}

void tst_MainWindowForm::busyAndIdle()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->Interface_ShowProgressBar(true);
    QVERIFY(window->ProgressBar1->isVisible());
    QVERIFY(!window->ST_Items->isVisible());
    QVERIFY(!window->Status_Idle);
    window->Interface_ShowProgressBar(false);
    QVERIFY(!window->ProgressBar1->isVisible());
    QVERIFY(window->ST_Items->isVisible());
    QVERIFY(window->Status_Idle);

    // A rename shows the bar with Abort off; the others allow it.
    window->Interface_ProcessInitiated(false, 12);
    QCOMPARE(window->Status_CurrentProcess, 12);
    QVERIFY(!window->LB_Files->isEnabled());
    QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
    QCOMPARE(window->ProgressBar1->maximum(), 0);
    QVERIFY(!window->Status_Idle);
    window->Interface_ProcessComplete(QStringLiteral("Idle..."), false);
    QCOMPARE(window->Status_CurrentProcess, -1);
    QVERIFY(window->LB_Files->isEnabled());
    QVERIFY(window->Status_Idle);

    window->Interface_ProcessInitiated(true, 0);
    QVERIFY(window->ToolbarMain->AbortButton->isEnabled());
    QVERIFY(window->MenuBar->Item("TransferAbortMenu")->isEnabled());
    window->Interface_ProcessComplete(QStringLiteral("Upload failed"), true);
    QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
    QCOMPARE(window->ST_Status->text(), QStringLiteral("Upload failed"));

    // While the window's last connection is a background upload, the status row stays.
    window->Status_ConnectionType = 1;
    window->Interface_ProcessInitiated(true, 5);
    QCOMPARE(window->Status_CurrentProcess, 5);
    QVERIFY(window->Status_Idle);
    QVERIFY(!window->ProgressBar1->isVisible());
    window->Interface_ProcessComplete(QStringLiteral("Done"), false);
    QCOMPARE(window->Status_CurrentProcess, -1);
    QCOMPARE(window->ST_Status->text(), QStringLiteral("Upload failed"));
}

void tst_MainWindowForm::settingsPageTabOrderAndStretching()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    // Tall and wide enough for every gap of the page at its designed size.
    window->resize(1124, 800);
    window->Splitter_SetLeft(557);
    window->Interface_SelectPanel(1);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();


    // The fitted labels: 3 points before their control, their field 5 points before them.
    QCOMPARE(RightIn(window->ST_Port, window) + 3, LeftIn(window->ED_Port, window));
    QCOMPARE(RightIn(window->ED_Site, window) + 5, LeftIn(window->ST_Port, window));
    QCOMPARE(RightIn(window->ST_Security, window) + 3, LeftIn(window->PM_Security, window));
    QCOMPARE(RightIn(window->PM_Protocol, window) + 5, LeftIn(window->ST_Security, window));
    QCOMPARE(window->ST_Port->width(), window->ST_Port->fontMetrics().horizontalAdvance(window->ST_Port->text()));

    // Focus moves through the fields in their order; switches and buttons take none.
    QList<QWidget*> expected {window->ED_Name, window->ED_Site, window->ED_Port, window->ED_User,
                              window->ED_Password, window->LB_Paths, window->PM_Protocol, window->PM_Security,
                              window->ED_BaseURL, window->PM_Login};
    auto nextTabStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(from->window())))
            next = next->nextInFocusChain();
        return next;
    };
    for (int i = 1; i < expected.size(); ++i)
        QCOMPARE(nextTabStop(expected[i - 1]), expected[i]);
    for (QWidget* control : {static_cast<QWidget*>(window->CS_PassiveMode), static_cast<QWidget*>(window->PB_Save),
                             static_cast<QWidget*>(window->PB_Password)})
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);

    // Taller: the favourite paths grow, the rows below keep their distance to the bottom.
    QGroupBox* box = window->GroupBox1;
    const int pathsHeight = window->LB_Paths->height();
    const int saveGap = BottomGap(window->PB_Save, box);
    const int urlGap = BottomGap(window->ED_BaseURL, box);
    const int nameTop = window->ED_Name->mapTo(box, QPoint()).y();
    // Wider: fields locked on both sides stretch, those on the right keep their distance.
    const int nameWidth = window->ED_Name->width();
    const int portRightGap = box->width() - window->ED_Port->mapTo(box, QPoint(window->ED_Port->width(), 0)).x();
    const int saveRightGap = box->width() - window->PB_Save->mapTo(box, QPoint(window->PB_Save->width(), 0)).x();
    const int headingWidth = window->Label3->width();
    const int boxHeight = box->height();

    window->resize(1400, 1000);
    QCoreApplication::processEvents();
    QVERIFY(box->height() > boxHeight);
    QCOMPARE(window->LB_Paths->height(), pathsHeight + box->height() - boxHeight);
    QCOMPARE(BottomGap(window->PB_Save, box), saveGap);
    QCOMPARE(BottomGap(window->ED_BaseURL, box), urlGap);
    QCOMPARE(window->ED_Name->mapTo(box, QPoint()).y(), nameTop);
    // The left half takes its share of the wider window; the splitter widens it further.
    QVERIFY(window->ED_Name->width() > nameWidth);
    const int sharedWidth = window->ED_Name->width();
    window->Splitter_SetLeft(window->Splitter_Left() + 100);
    QCoreApplication::processEvents();
    QCOMPARE(window->ED_Name->width(), sharedWidth + 100);
    QCOMPARE(box->width() - window->ED_Port->mapTo(box, QPoint(window->ED_Port->width(), 0)).x(), portRightGap);
    QCOMPARE(box->width() - window->PB_Save->mapTo(box, QPoint(window->PB_Save->width(), 0)).x(), saveRightGap);
    QVERIFY(window->Label3->width() >= headingWidth);
}

void tst_MainWindowForm::windowAppliesTheEnablingRules()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto office = std::make_shared<FTP_Server>();
    office->Name = QStringLiteral("Office");
    App().Accounts().Server_AddToList(office);
    QAbstractItemModel* servers = window->LB_Servers->model();
    window->LB_Servers->clearSelection();

    window->Interface_SetFocusedControl(window->LB_Servers);
    QVERIFY(!window->MenuBar->Item("ServerSettingsMenu")->isEnabled());
    QVERIFY(!window->ToolbarMain->EditButton->isEnabled());
    window->LB_Servers->selectionModel()->select(servers->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                        | QItemSelectionModel::Rows);
    App().Interface_RefreshMenus();
    QVERIFY(window->MenuBar->Item("ServerSettingsMenu")->isEnabled());
    QVERIFY(window->ToolbarMain->EditButton->isEnabled());
    QVERIFY(window->ToolbarMain->UploadButton->isEnabled());
    QVERIFY(!window->ToolbarMain->DownloadButton->isEnabled());

    // The Connect item follows the toolbar's Open and Close buttons; a selected row enables
    // Open.
    QAction* connect = window->MenuBar->Item("ServerConnectMenu");
    QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
    window->ToolbarMain->OpenButton->setEnabled(false);
    App().Interface_RefreshMenus();
    QVERIFY(!connect->isEnabled());
    window->ToolbarMain->CloseButton->setEnabled(true);
    App().Interface_RefreshMenus();
    QVERIFY(connect->isEnabled());
    QCOMPARE(connect->text(), QStringLiteral("Disconnect"));
    QCOMPARE(connect->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    window->ToolbarMain->OpenButton->setEnabled(true);
    App().Interface_RefreshMenus();
    QCOMPARE(connect->text(), QStringLiteral("Connect"));
    QCOMPARE(connect->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));

    // While a drag is handled nothing changes.
    window->Status_EnableMenuItems = false;
    window->ToolbarMain->OpenButton->setEnabled(false);
    window->ToolbarMain->CloseButton->setEnabled(false);
    App().Interface_RefreshMenus();
    QVERIFY(window->ToolbarMain->EditButton->isEnabled());
}

void tst_MainWindowForm::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<bool>("closes");

    QTest::newRow("OK") << 1 << true << true;
    QTest::newRow("Cancel") << 0 << true << false;
    // Escape or the close box give the presenter's "no button" answer.
    QTest::newRow("Escape") << -1 << true << false;
    // Shown busy, but no request runs: the task has ended, so the plain question is asked (the
    // question of a running task is checked against a server that is still answering).
    QTest::newRow("OK, busy look with nothing running") << 1 << false << true;
}

void tst_MainWindowForm::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, idle);
    QFETCH(bool, closes);

    Start();
    QPointer<Dlg_Main> window = OpenWindows().first();
    // An SFTP session on the remote page always counts as connected.
    window->Status_Protocol = 3;
    window->Interface_SelectPanel(2);
    if (!idle)
        window->Interface_ShowProgressBar(true);
    Alerts().Default = answer;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(Alerts().Shown.size(), 1);
    const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
    QCOMPARE(alert.Icon, 1);
    QCOMPARE(alert.Title, QStringLiteral("Warning"));
    QCOMPARE(alert.Message, QStringLiteral("You are currently connected to a server. Do you really want to "
                                           "close this window?"));
    QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
    QCOMPARE(alert.CancelCaption, QStringLiteral("Cancel"));
    QVERIFY(alert.Beep);
    QCOMPARE(window.isNull(), closes);
    if (!closes) {
        QVERIFY(window->isVisible());
        QVERIFY(!window->Status_WindowIsClosing);
    }
}

void tst_MainWindowForm::noQuestionOffTheRemotePage()
{
    // The settings page closes at once, even in a session; the server list asks only during a
    // background upload; the remote page of a closed FTP connection does not ask.
    for (int page : {1, 0, 2}) {
        Start();
        QPointer<Dlg_Main> window = OpenWindows().first();
        window->Status_Protocol = page == 2 ? 0 : 3;
        window->Interface_SelectPanel(page);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(window.isNull(), qPrintable(QString::number(page)));
        QVERIFY(Alerts().Shown.isEmpty());
    }
}

void tst_MainWindowForm::closeWaitsForAnEditor_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("mainCloses");
    QTest::addColumn<bool>("editorCloses");
    QTest::addColumn<int>("mainQuestions");

    // Don't Save: the editor goes, then the main window's close runs again and asks again.
    QTest::newRow("Don't Save closes both") << int(StubEditor::DontSave) << false << true << true << 2;
    QTest::newRow("Cancel keeps both") << int(StubEditor::Cancel) << false << false << false << 1;
    QTest::newRow("saved and uploaded closes both") << int(StubEditor::Save) << false << true << true << 2;
    QTest::newRow("a failed save keeps the window") << int(StubEditor::Save) << true << false << false << 1;
}

void tst_MainWindowForm::closeWaitsForAnEditor()
{
    QFETCH(int, reply);
    QFETCH(bool, saveFails);
    QFETCH(bool, mainCloses);
    QFETCH(bool, editorCloses);
    QFETCH(int, mainQuestions);

    Start();
    QPointer<Dlg_Main> window = OpenWindows().first();
    window->Status_Protocol = 3;
    window->Interface_SelectPanel(2);
    QPointer<StubEditor> editor = new StubEditor;
    editor->ParentWindow = window;
    editor->Changed = true;
    editor->Reply = StubEditor::Answer(reply);
    editor->SaveFails = saveFails;
    editor->show();
    window->Dialog_Edit.append(editor.data());
    // An editor without changes closes without a word.
    QPointer<StubEditor> quiet = new StubEditor;
    quiet->ParentWindow = window;
    quiet->show();
    window->Dialog_Edit.append(quiet.data());

    Alerts().Default = 1;
    window->close();
    QCOMPARE(editor->Asked, 1);
    // The main window is still there: the editor's answer decides.
    QVERIFY(window);
    QTRY_COMPARE(window.isNull(), mainCloses);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(editor.isNull() || !editor->isVisible(), editorCloses);
    QVERIFY(quiet.isNull());
    QCOMPARE(Alerts().Shown.size(), mainQuestions);
    if (window) {
        QVERIFY(!window->Status_WindowIsClosing);
        QVERIFY(editor && editor->Changed);
        // Nothing left over closes it later.
        window->Interface_ResumeClose();
        QTest::qWait(20);
        QVERIFY(window);
    }
    delete editor.data();
}

void tst_MainWindowForm::taskCompleteSound()
{
    QStringList played;
    Seams::SetSoundPlayer([&played](const QString& path) { played << path; });
    const QString wave = QDir::temp().filePath(QStringLiteral("quobra-test-sound.wav"));
    {
        QFile::remove(wave);
        QFile source(QStringLiteral(":/sounds/Sound_RedAlert.wav"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(WriteFile(wave, source.readAll()));
    }
    const QString text = QDir::temp().filePath(QStringLiteral("quobra-test-sound.txt"));
    QVERIFY(WriteFile(text, "not a sound"));

    struct Row
    {
        qint64 play;
        QString chosen;
        QString expected;
    };
    const QString builtIn = QStringLiteral(":/sounds/Sound_RedAlert.wav");
    const QList<Row> rows {
        {0, wave, QString()},          {1, QString(), builtIn},        {1, QStringLiteral("  "), builtIn},
        {1, QStringLiteral("default"), builtIn}, {1, wave, wave},      {1, text, builtIn},
        {1, QStringLiteral("/nowhere/gone.wav"), builtIn},
    };
    Start();
    Dlg_Main* window = OpenWindows().first();
    for (const Row& row : rows) {
        played.clear();
        App().Prefs_TaskComplete_PlaySound = row.play;
        App().Prefs_TaskComplete_Sound = row.chosen;
        window->Interface_PlayTaskCompleteSound();
        QCOMPARE(played, row.expected.isEmpty() ? QStringList() : QStringList {row.expected});
    }
    QFile::remove(wave);
    QFile::remove(text);
}

void tst_MainWindowForm::layoutKeptForTheNextWindow()
{
    Start();
    QPointer<Dlg_Main> window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1300, 760);
    QCoreApplication::processEvents();
    window->Splitter_SetLeft(600);
    QCOMPARE(window->Splitter_Left(), 600);
    window->LB_Files_Local->header()->resizeSection(1, 223);
    window->LB_Servers->header()->setSortIndicator(1, Qt::DescendingOrder);
    window->LB_Files->header()->setSortIndicator(2, Qt::AscendingOrder);
    window->close();
    QVERIFY(window.isNull() || !window->isVisible());

    QString file = QString::fromUtf8(ReadFile(PrefsPath()));
    QVERIFY(file.contains(QStringLiteral("WindowHorizontalSplitter=\t600\n")));
    QVERIFY(file.contains(QStringLiteral("FullScreen=\t0\n")));
    QVERIFY(file.contains(QStringLiteral("ServerListSortColumn=\t1\n")));
    QVERIFY(file.contains(QStringLiteral("ServerListSortDirection=\t-1\n")));
    QVERIFY(file.contains(QStringLiteral("FileListSortColumn=\t2\n")));
    QVERIFY(file.contains(QStringLiteral("FileListSortDirection=\t1\n")));
    const QStringList local = App().Prefs_FileLocalListColumnWidth.split(QLatin1Char(','));
    QCOMPARE(local.size(), 16);
    QCOMPARE(local.at(1), QStringLiteral("223"));
    QCOMPARE(local.mid(4), QStringList(12, QStringLiteral("0")));

    // The next window is laid out the same way.
    App().Document_Create(QString());
    QPointer<Dlg_Main> next = OpenWindows().last();
    QVERIFY(QTest::qWaitForWindowExposed(next));
    QCOMPARE(next->Splitter_Left(), 600);
    QCOMPARE(next->LB_Files_Local->header()->sectionSize(1), 223);
    // The local list shows its four columns; the stored entries past them stay hidden ones.
    QCOMPARE(next->LB_Files_Local->header()->count(), 4);
    QCOMPARE(next->LB_Servers->header()->sortIndicatorSection(), 1);
    QCOMPARE(next->LB_Servers->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(next->LB_Files->header()->sortIndicatorSection(), 2);

    // A window closed in full screen opens the next one in full screen.
    next->showFullScreen();
    QCoreApplication::processEvents();
    next->close();
    file = QString::fromUtf8(ReadFile(PrefsPath()));
    QVERIFY(file.contains(QStringLiteral("FullScreen=\t1\n")));
    App().Document_Create(QString());
    QVERIFY(OpenWindows().last()->isFullScreen());
}

void tst_MainWindowForm::storedSortColumnOutsideTheListMeansNoSort()
{
    // A splitter stored left of 400 starts at 400; sort columns past the list's columns sort
    // nothing; a width text of the wrong length leaves the other columns as they were made.
    Start(QuietPrefs("WindowWidth=\t1124\nWindowHeight=\t700\nWindowHorizontalSplitter=\t120\n"
                     "ServerListSortColumn=\t7\nFileListSortColumn=\t-3\nServerListColumnWidth=\t200\n"));
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->Splitter_Left(), 400);
    QCOMPARE(window->LB_Servers->header()->sortIndicatorSection(), -1);
    QCOMPARE(window->LB_Files->header()->sortIndicatorSection(), -1);
    QVERIFY(!window->LB_Servers->header()->isSectionHidden(2));
    // Where the list has the room for it.
    window->resize(1920, 1080);
    QTest::qWait(20);
    window->Interface_SelectPanel(0);
    QTest::qWait(20);
    QCOMPARE(window->LB_Servers->header()->sectionSize(0), 200);
}

void tst_MainWindowForm::storedWidthsTooNarrowForTheirTexts_data()
{
    QTest::addColumn<QByteArray>("widths");
    QTest::newRow("narrower than their texts") << QByteArray("300,30,20,10");
    // A preferences file edited by hand.
    QTest::newRow("adding up past 2^31") << QByteArray("*,2000000000,2000000000,100");
    QTest::newRow("1e300") << QByteArray("1e300,1e300,1e300,1e300");
}

// Widths stored narrower than their texts (by an older version, or a window closed with a smaller
// font) open wide enough for the texts again; widths no list can have (a file edited by hand)
// leave the Name column its room. Either way the columns fill the list.
void tst_MainWindowForm::storedWidthsTooNarrowForTheirTexts()
{
    QFETCH(QByteArray, widths);
    Start(QuietPrefs("FileLocalListColumnWidth=\t" + widths + ",0,0,0,0,0,0,0,0,0,0,0,0\n"));
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTreeView* list = window->LB_Files_Local;
    const QFontMetrics font(list->font());
    QVERIFY(list->header()->sectionSize(2) >= font.horizontalAdvance(QStringLiteral("1,024.00 GB")) + FileListDelegate::kTextRoom);
    QVERIFY(list->header()->sectionSize(3) >= font.horizontalAdvance(QStringLiteral("Folder")) + FileListDelegate::kTextRoom);
    CheckTextsFit(list, {1, 2, 3});
    CheckNameRoom(list, kFileColumnName, kFileColumnKind, {});
}

// Every list opens with its headings in full at the window's first size, and with its Size, Date
// Modified and Kind texts in full, in the list's own font, where it has the room (the local pane
// at the first size, every list at the size of the whole screen); from there the width a pane
// gains or loses is its Name column's (the server list's Initial Path). The remote list shows a
// 4 GB file, a 50 MB one, a folder and dates of another year.
void tst_MainWindowForm::columnsShowTheirTexts()
{
    const int lastYear = Date::Now().Year - 1;
    auto account = std::make_shared<FTP_Server>();
    account->Name = QStringLiteral("Office");
    account->InitialPath = QStringLiteral("/var/www");
    account->LastModified = std::make_shared<Date>(lastYear, 9, 28, 22, 58);
    StartWithAccounts({account});
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The splitter where a first window has it.
    QCOMPARE(window->Splitter_Left(), 400);

    std::vector<FTP_DirectoryItemPtr> entries {
        Entry(QStringLiteral("image.iso"), quint64(4) << 30, Date(lastYear, 9, 28, 22, 58)),
        Entry(QStringLiteral("movie.mp4"), quint64(50) << 20, Date(lastYear, 5, 1, 14, 7)),
        Entry(QStringLiteral("nearly a gigabyte.bin"), 1073731011, Date(lastYear, 12, 31, 23, 59)),
        Entry(QStringLiteral("Documents"), 4096, Date(lastYear, 1, 2, 3, 4), true),
    };
    for (int month = 1; month <= 12; ++month)
        entries.push_back(Entry(QStringLiteral("month %1.txt").arg(month), 1048575, Date(lastYear, month, 28, 10, 58)));
    window->RemoteFiles->AppendItems(entries);
    window->LB_Files->setEnabled(true);
    QCOMPARE(window->LB_Files->model()->index(2, 2).data().toString(), QStringLiteral("1,023.99 MB"));

    struct Shown
    {
        QTreeView* List;
        int Page;
        int Free;
        QList<int> Fixed;
    };
    const QList<Shown> lists {
        {window->LB_Servers, 0, 1, {0, 2}},
        {window->LB_Files, 2, 0, {1, 2, 3}},
        {window->LB_History, 3, 0, {1, 2}},
        {window->LB_Files_Local, -1, 0, {1, 2, 3}},
    };
    auto show = [&](const Shown& shown) {
        if (shown.Page >= 0)
            window->Interface_SelectPanel(shown.Page);
        QTest::qWait(20);
    };
    auto fill = [](const QTreeView* list) {
        // The columns fill the list, no wider.
        int total = 0;
        for (int size : SectionSizes(list))
            total += size;
        QCOMPARE(total, list->viewport()->width());
    };

    // The first size: every heading shown whole, every size and date whole (the narrow remote
    // pane's Kind gives way for them); the wider local pane shows its kinds whole too.
    for (const Shown& shown : lists) {
        show(shown);
        CheckHeadingsFit(shown.List);
        fill(shown.List);
    }
    CheckTextsFit(window->LB_Files, {1, 2});
    CheckTextsFit(window->LB_Files_Local, {1, 2, 3});
    window->Interface_SelectPanel(2);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-columns-first-size")));

    // The test screen's whole size, the left pane widened too: every text whole.
    window->resize(1920, 1080);
    window->Splitter_SetLeft(900);
    QTest::qWait(20);
    QHash<QTreeView*, QList<int>> wide;
    QHash<QTreeView*, int> wideWidth;
    for (const Shown& shown : lists) {
        show(shown);
        CheckTextsFit(shown.List, shown.Fixed);
        fill(shown.List);
        wide.insert(shown.List, SectionSizes(shown.List));
        wideWidth.insert(shown.List, shown.List->viewport()->width());
    }
    window->Interface_SelectPanel(2);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-columns-full-size")));

    // From there, the width a pane gains or loses is its Name column's (the server list's
    // Initial Path).
    window->Splitter_SetLeft(1000);
    QTest::qWait(20);
    for (const Shown& shown : lists) {
        show(shown);
        const int change = shown.List->viewport()->width() - wideWidth.value(shown.List);
        QVERIFY2(qAbs(change) >= 90, qPrintable(shown.List->objectName()));
        QList<int> expected = wide.value(shown.List);
        expected[shown.Free] += change;
        QCOMPARE(SectionSizes(shown.List), expected);
    }

    // A larger list font widens the columns to its texts.
    App().Prefs_ListFontSize = 20;
    window->Interface_SetListsFontAndSize();
    QTest::qWait(20);
    for (const Shown& shown : lists) {
        show(shown);
        CheckTextsFit(shown.List, shown.Fixed);
    }
    window->Interface_SelectPanel(2);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-columns-large-font")));
}

// A new user's first window, its lists showing a 40-character name: both Name columns keep room
// for 20 characters where the pane has it beside whole sizes and dates, and where it has not, the
// Kind has given way first (a cut text shows whole in a tool tip); no heading shown is cut; a
// wider window widens both panes, and a pane at its narrowest keeps the same order.
void tst_MainWindowForm::nameColumnKeepsItsRoom()
{
    const QString longName = QStringLiteral("Quarterly report for the regional office");
    QCOMPARE(longName.size(), 40);
    QTemporaryDir local;
    QVERIFY(local.isValid());
    QVERIFY(WriteFile(local.filePath(longName), "report\n"));
    QVERIFY(WriteFile(local.filePath(QStringLiteral("100a")), "a\n"));
    auto account = std::make_shared<FTP_Server>();
    account->Name = QStringLiteral("Office");
    account->InitialPath = QStringLiteral("/var/www/html");
    account->LastModified = std::make_shared<Date>(Date::Now().Year - 1, 9, 28, 22, 58);
    StartWithAccounts({account});
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Nothing remembered: the window opens at its smallest size.
    QCOMPARE(window->size(), window->minimumSize());
    QVERIFY(ShowLocalFolder(window, local.path()));

    const int lastYear = Date::Now().Year - 1;
    window->RemoteFiles->AppendItems({Entry(longName, 1048575, Date(lastYear, 9, 28, 22, 58)),
                                      Entry(QStringLiteral("100a"), 12, Date(lastYear, 5, 1, 14, 7)),
                                      Entry(QStringLiteral("100b"), 4096, Date(lastYear, 5, 1, 14, 7), true)});
    window->LB_Files->setEnabled(true);

    // headings: every heading is to be whole too (a pane at its narrowest may cut them).
    auto checkEveryList = [&](bool headings) {
        window->Interface_SelectPanel(0);
        QTest::qWait(20);
        if (headings)
            CheckHeadingsFit(window->LB_Servers);
        CheckNameRoom(window->LB_Servers, ServerListModel::ColumnInitialPath, ServerListModel::ColumnInitialPath,
                      {ServerListModel::ColumnServer, ServerListModel::ColumnLastConnection});
        window->Interface_SelectPanel(2);
        QTest::qWait(20);
        for (QTreeView* list : {static_cast<QTreeView*>(window->LB_Files), static_cast<QTreeView*>(window->LB_Files_Local)}) {
            if (headings)
                CheckHeadingsFit(list);
            CheckNameRoom(list, kFileColumnName, kFileColumnKind, {kFileColumnDate, kFileColumnSize});
        }
    };
    checkEveryList(true);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-first-size-long-name")));

    // A text cut to its cell shows whole in a tool tip; one shown whole shows none.
    cListBox* remote = window->LB_Files;
    const int row = RemoteRowOf(window, longName);
    QCOMPARE(CellTip(remote, remote->model()->index(row, 0)), longName);
    QCOMPARE(CellTip(remote, remote->model()->index(RemoteRowOf(window, QStringLiteral("100a")), 0)), QString());
    const QFontMetrics cells(remote->font());
    const QString date = remote->model()->index(row, 1).data().toString();
    if (cells.horizontalAdvance(date) > remote->header()->sectionSize(1) - FileListDelegate::kTextRoom)
        QCOMPARE(CellTip(remote, remote->model()->index(row, 1)), date);

    // A wider window: both panes share the width, and the texts that had to give way are whole
    // again.
    const int remoteWidth = remote->viewport()->width();
    const int localWidth = window->LB_Files_Local->viewport()->width();
    window->resize(1500, window->height());
    QTest::qWait(20);
    QVERIFY2(remote->viewport()->width() >= remoteWidth + 100, qPrintable(QString::number(remote->viewport()->width())));
    QVERIFY2(window->LB_Files_Local->viewport()->width() >= localWidth + 100,
             qPrintable(QString::number(window->LB_Files_Local->viewport()->width())));
    checkEveryList(true);
    CheckTextsFit(remote, {1, 2, 3});
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-wider-long-name")));

    // A column widened past what the list has never takes the Name column's room; widening the
    // Name column takes the width from the column beside it.
    QHeaderView* header = window->LB_Files_Local->header();
    header->resizeSection(kFileColumnDate, 5000);
    QTest::qWait(20);
    CheckNameRoom(window->LB_Files_Local, kFileColumnName, kFileColumnKind, {kFileColumnDate, kFileColumnSize});
    const int widened = header->sectionSize(kFileColumnDate);
    QVERIFY(widened < 5000);
    header->resizeSection(kFileColumnDate, 200);
    QTest::qWait(20);
    const QList<int> before = SectionSizes(window->LB_Files_Local);
    header->resizeSection(kFileColumnName, before.at(kFileColumnName) + 30);
    QTest::qWait(20);
    QCOMPARE(SectionSizes(window->LB_Files_Local),
             (QList<int> {before.at(0) + 30, before.at(1) - 30, before.at(2), before.at(3)}));

    // Back to the smallest window with the local pane pushed to its narrowest.
    window->resize(window->minimumSize());
    window->Splitter_SetLeft(window->width());
    QTest::qWait(20);
    checkEveryList(false);
    window->Splitter_SetLeft(0);
    QTest::qWait(20);
    checkEveryList(false);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-narrow-remote-pane")));
}

void tst_MainWindowForm::sizesDatesAndAccountNamesWhole_data()
{
    QTest::addColumn<QSize>("size");
    // Accounts renamed and duplicated to longer names once the list shows.
    QTest::addColumn<bool>("longerNames");
    // The size a window opens with when nothing is remembered, and a common laptop screen's.
    QTest::newRow("first size") << QSize() << false;
    QTest::newRow("1366x768") << QSize(1366, 768) << true;
}

// A new user's window, both panes showing a long name, a 12-digit size, small and middling sizes
// and dates of last year, and the server list long account names and start folders: no size,
// date or account name is cut (the kind gives way first; in the server list the last connection,
// down to the room of an upload's stop button, and only then the start folder), also once an
// account is renamed or duplicated to a longer name, and the columns fill each list.
void tst_MainWindowForm::sizesDatesAndAccountNamesWhole()
{
    QFETCH(QSize, size);
    QFETCH(bool, longerNames);
    const int lastYear = Date::Now().Year - 1;
    const QString longName = QStringLiteral("Quarterly report for the regional office");
    constexpr qint64 kTwelveDigits = 123456789012;
    const QDateTime lastSeptember(QDate(lastYear, 9, 28), QTime(22, 58));
    QTemporaryDir local;
    QVERIFY(local.isValid());
    QVERIFY(WriteFile(local.filePath(longName), "report\n"));
    QVERIFY(WriteFile(local.filePath(QStringLiteral("a.txt")), QByteArray(25, 'a')));
    {
        QFile huge(local.filePath(QStringLiteral("disk.img")));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kTwelveDigits));
    }
    QVERIFY(QDir(local.path()).mkdir(QStringLiteral("Documents")));
    for (const QString& name : {longName, QStringLiteral("a.txt"), QStringLiteral("disk.img")}) {
        QFile file(local.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(lastSeptember, QFileDevice::FileModificationTime));
    }

    QList<FTP_ServerPtr> accounts;
    const QStringList names {QStringLiteral("VS FTP account (FTPES)"), QStringLiteral("Py FTP account (FTPES)"),
                             QStringLiteral("SFTP account")};
    for (int i = 0; i < names.size(); ++i) {
        auto account = std::make_shared<FTP_Server>();
        account->Name = names.at(i);
        account->InitialPath = QStringLiteral("/var/www/html/sites/default/files");
        account->LastModified = std::make_shared<Date>(lastYear, 9 + i, 28, 22, 58);
        accounts << account;
    }
    StartWithAccounts(accounts);
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(ShowLocalFolder(window, local.path()));
    window->RemoteFiles->AppendItems({Entry(longName, kTwelveDigits, Date(lastYear, 9, 28, 22, 58)),
                                      Entry(QStringLiteral("a.txt"), 25, Date(lastYear, 5, 1, 14, 7)),
                                      Entry(QStringLiteral("notes.txt"), 188416, Date(lastYear, 12, 31, 23, 59)),
                                      Entry(QStringLiteral("movie.mp4"), 210239488, Date(lastYear, 1, 2, 3, 4)),
                                      Entry(QStringLiteral("Documents"), 4096, Date(lastYear, 9, 28, 22, 58), true)});
    window->LB_Files->setEnabled(true);
    QCOMPARE(window->LB_Files->model()->index(0, kFileColumnSize).data().toString(), QStringLiteral("114.98 GB"));
    if (size.isValid())
        window->resize(size);

    auto show = [&](int page, QTreeView* list) { return ShowPage(window, page, list); };
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(show(0, window->LB_Servers));
    auto checkServers = [&] {
        QTreeView* list = window->LB_Servers;
        CheckNameRoom(list, ServerListModel::ColumnInitialPath, ServerListModel::ColumnInitialPath,
                      {ServerListModel::ColumnServer});
        bool foldersCut = false;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex folder = list->model()->index(row, ServerListModel::ColumnInitialPath);
            foldersCut = foldersCut || ShownInCell(list, folder) != folder.data().toString();
        }
        if (foldersCut)
            QCOMPARE(list->header()->sectionSize(ServerListModel::ColumnLastConnection),
                     qMax(ServerListDelegate::StopButtonRoom(), list->header()->minimumSectionSize()));
    };
    checkServers();
    if (longerNames) {
        // Renamed in place, as the name cell's editor commits it; then Duplicate.
        QAbstractItemModel* rows = window->LB_Servers->model();
        const QString renamed = QStringLiteral("SFTP account on the build server");
        QVERIFY(rows->setData(rows->index(ServerRow(window, names.at(2)), ServerListModel::ColumnServer), renamed));
        checkServers();
        QVERIFY(App().Accounts().Server_Duplicate(*window->Server_Model()->Account(ServerRow(window, renamed))));
        QCOMPARE(rows->rowCount(), 4);
        checkServers();
    }
    QVERIFY(SaveScreenshot(window, QStringLiteral("columns-whole-servers-") + tag));
    QVERIFY(show(2, window->LB_Files));
    for (QTreeView* list : {static_cast<QTreeView*>(window->LB_Files), static_cast<QTreeView*>(window->LB_Files_Local)})
        CheckNameRoom(list, kFileColumnName, kFileColumnKind, {kFileColumnDate, kFileColumnSize});
    QVERIFY(SaveScreenshot(window, QStringLiteral("columns-whole-files-") + tag));
}

void tst_MainWindowForm::firstSizeShowsNamesAndStartFolders_data()
{
    QTest::addColumn<QRect>("usable");
    QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000);
    QTest::newRow("1366x768 under a top bar") << QRect(0, 27, 1366, 741);
}

// A newcomer's first window at its first size, on a large screen and a laptop's, just after an
// upload: the remote list shows a long name beside files of today and a folder, the server list
// long account names, accounts without a start folder, one with a short one and a web account's
// "/home/user/public_html", another such added while the window is open. The long name shows at
// least 20 characters (the room the dates and sizes of today do not use goes to it first) beside
// whole dates and sizes, and every account's name and start folder (or "None") shows whole: the
// last connection gives its room up first.
void tst_MainWindowForm::firstSizeShowsNamesAndStartFolders()
{
    QFETCH(QRect, usable);
    const QString longName = QStringLiteral("a_really_long_file_name_for_the_first_size.txt");
    const int lastYear = Date::Now().Year - 1;
    LaunchSetup setup;
    const QList<QPair<QString, QString>> named {{QStringLiteral("VS FTP account (FTPES)"), QString()},
                                                {QStringLiteral("Py FTP account (FTPES)"), QStringLiteral("/pub")},
                                                {QStringLiteral("SFTP account"), QString()},
                                                {QStringLiteral("Shop website (FTPES)"), QStringLiteral("/home/user/public_html")}};
    for (int i = 0; i < named.size(); ++i) {
        auto account = std::make_shared<FTP_Server>();
        account->Name = named.at(i).first;
        account->InitialPath = named.at(i).second;
        account->LastModified = std::make_shared<Date>(lastYear, 9 + i, 28, 22, 58);
        setup.Accounts << account;
    }
    setup.BeforeStart = [usable] {
        kyToolbox::SetScreensProvider([usable] {
            return QList<kyToolbox::ScreenArea> {{0, 0, usable.left(), usable.top(), usable.width(), usable.height()}};
        });
    };
    StartApplication(setup);
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), window->minimumSize());
    QVERIFY(usable.contains(window->frameGeometry()));

    auto show = [&](int page, QTreeView* list) { return ShowPage(window, page, list); };
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
    QVERIFY(show(0, window->LB_Servers));
    QCOMPARE(window->LB_Servers->model()->rowCount(), 4);
    CheckCellsWhole(window->LB_Servers, {ServerListModel::ColumnServer, ServerListModel::ColumnInitialPath});
    auto added = std::make_shared<FTP_Server>();
    added->Name = QStringLiteral("Family photos (SFTP)");
    added->InitialPath = QStringLiteral("/home/user/public_html");
    added->LastModified = std::make_shared<Date>(lastYear, 12, 28, 22, 58);
    QVERIFY(App().Accounts().Server_AddToList(added));
    QTest::qWait(20);
    QCOMPARE(window->LB_Servers->model()->rowCount(), 5);
    CheckNameRoom(window->LB_Servers, ServerListModel::ColumnInitialPath, ServerListModel::ColumnInitialPath,
                  {ServerListModel::ColumnServer, ServerListModel::ColumnInitialPath});
    QVERIFY(SaveScreenshot(window, QStringLiteral("first-size-servers-") + tag));

    const Date now = Date::Now();
    window->RemoteFiles->AppendItems({Entry(longName, 48213, now), Entry(QStringLiteral("notes.txt"), 2048, now),
                                      Entry(QStringLiteral("Documents"), 4096, now, true)});
    window->LB_Files->setEnabled(true);
    QVERIFY(show(2, window->LB_Files));
    QTest::qWait(20);
    CheckCellsWhole(window->LB_Files, {kFileColumnDate, kFileColumnSize});
    const QString shown = ShownInCell(window->LB_Files, window->LB_Files->model()->index(RemoteRowOf(window, longName), 0));
    QVERIFY2(shown.startsWith(longName.left(20)),
             qPrintable(QStringLiteral("\"%1\" in %2").arg(shown).arg(window->LB_Files->header()->sectionSize(0))));
    QVERIFY(SaveScreenshot(window, QStringLiteral("first-size-files-") + tag));
}

// Keys that two menu items share work in every page and focus the enabling rules know: at no
// moment do two enabled items hold one, pressing it runs the enabled item that holds it (nothing
// when none is enabled), and where a Server item and a file list's item could both take it, the
// focused list's own item does.
void tst_MainWindowForm::sharedKeysHaveOneOwner()
{
    auto account = std::make_shared<FTP_Server>();
    account->Name = QStringLiteral("Office");
    StartWithAccounts({account});
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTemporaryDir local;
    QVERIFY(WriteFile(local.filePath(QStringLiteral("notes.txt")), "notes"));
    QVERIFY(QDir(local.path()).mkdir(QStringLiteral("photos")));
    QVERIFY(ShowLocalFolder(window, local.path()));
    window->RemoteFiles->AppendItems({Entry(QStringLiteral("index.html"), 100, Date::Now())});
    window->LB_Files->setEnabled(true);

    QHash<QKeySequence, QStringList> holders;
    for (const MenuItemDef& def : window->MenuBar->Definition()) {
        const QKeySequence keys = MenuDefinition::Keys(def.Shortcut);
        if (!keys.isEmpty())
            holders[keys] << def.Name;
    }
    for (auto it = holders.begin(); it != holders.end();)
        it = it.value().size() < 2 ? holders.erase(it) : std::next(it);
    QVERIFY(holders.size() >= 4);
    QStringList ran;
    for (const QStringList& names : std::as_const(holders)) {
        for (const QString& name : names)
            window->MenuBar->AddMenuHandler(name, [&ran, name] {
                ran << name;
                return true;
            });
    }

    const QList<QTreeView*> focusable {nullptr, window->LB_Servers, window->LB_Files, window->LB_Files_Local,
                                       window->LB_History};
    auto select = [](QTreeView* list, bool selected) {
        if (selected)
            list->selectionModel()->select(list->model()->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            list->clearSelection();
    };
    int owned = 0;
    for (int page = 0; page <= 3; ++page) {
        for (QTreeView* focus : focusable) {
            for (const bool selected : {false, true}) {
                window->Interface_SelectPanel(page);
                for (QTreeView* list : {window->LB_Servers, static_cast<QTreeView*>(window->LB_Files),
                                        static_cast<QTreeView*>(window->LB_Files_Local)})
                    select(list, selected);
                if (focus)
                    focus->setFocus();
                window->Interface_SetFocusedControl(focus);
                App().Interface_RefreshMenus();
                const QString state = QStringLiteral("page %1, focus %2, %3 rows")
                                          .arg(page)
                                          .arg(focus ? focus->objectName() : QStringLiteral("none"),
                                               selected ? QStringLiteral("selected") : QStringLiteral("no"));
                const bool fileFocus = focus == window->LB_Files || focus == window->LB_Files_Local;
                for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
                    QStringList enabled;
                    QStringList holding;
                    for (const QString& name : it.value()) {
                        const QAction* item = window->MenuBar->Item(name);
                        if (!item->isEnabled())
                            continue;
                        enabled << name;
                        if (item->shortcut() == it.key())
                            holding << name;
                    }
                    const QString where = state + QStringLiteral(", ") + it.key().toString();
                    QVERIFY2(holding.size() == (enabled.isEmpty() ? 0 : 1), qPrintable(where + ": " + holding.join(',')));
                    const bool serverAndFileItem = enabled.size() == 2
                        && enabled.first().startsWith(QLatin1String("Server")) != enabled.last().startsWith(QLatin1String("Server"));
                    if (serverAndFileItem)
                        QVERIFY2(holding.first().startsWith(QLatin1String("Server")) != fileFocus, qPrintable(where));
                    owned += enabled.size() == 2 ? 1 : 0;
                    ran.clear();
                    QTest::keySequence(window, it.key());
                    QVERIFY2(ran == holding, qPrintable(where + ": ran " + ran.join(',')));
                    App().Interface_RefreshMenus();
                }
            }
        }
    }
    // Some states do enable both items of a key.
    QVERIFY(owned > 0);
}

// The Security pop-up's captions begin with a lock, which the application's fonts can draw
// (through their fallback to the colour emoji font), not a missing-glyph box.
void tst_MainWindowForm::securityLockHasAGlyph()
{
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QComboBox* popup = window->PM_Security;
    const QString lock = QStringLiteral("\U0001F512");
    int locks = 0;
    for (int i = 0; i < popup->count(); ++i) {
        if (!popup->itemText(i).startsWith(lock))
            continue;
        ++locks;
        QTextLayout layout(popup->itemText(i), popup->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns(0, int(lock.size()));
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
        }
    }
    QCOMPARE(locks, 5);
}

void tst_MainWindowForm::screenshots()
{
    // A new user's first window, then one at the designed size and splitter.
    Start();
    Dlg_Main* window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-first-run")));
    window->Interface_SelectPanel(1);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-first-run-settings")));
    CloseEverything();

    Start(QuietPrefs("WindowWidth=\t1124\nWindowHeight=\t700\nWindowHorizontalSplitter=\t557\n"));
    window = OpenWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->Splitter_Left(), 557);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-light")));
    window->Interface_SelectPanel(1);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-settings-light")));
    window->Interface_SelectPanel(0);

    // The same window in a dark palette.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-dark")));
    window->Interface_SelectPanel(1);
    QVERIFY(SaveScreenshot(window, QStringLiteral("main-window-settings-dark")));
    QApplication::setPalette(light);
}

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowForm)
#include "tst_MainWindowForm.moc"
