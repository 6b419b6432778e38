// The server list and the settings page in the main window, driven the way a user drives them:
// the window's commands, its prompts, the mouse on its lists and typing in its fields, checked
// in the list and in the Accounts file.
#include "ui/WindowFixture.h"

#include "app/AccountList.h"
#include "app/AccountsFile.h"
#include "ftp/cTransferProgressData.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/dialogs/cPathListBox.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/navbar/cNavBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

using namespace quobra;
using namespace quobra::test;

// Lets std::optional<QString> serve as a QTest data column and pass through QFETCH.
// newServerPrompt uses an empty optional for a prompt closed with Escape.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// An account with every field set; its ID is "ID-" + name.
FTP_ServerPtr Account(const QString& name, qint64 protocol = 0)
{
    // The fixed values let a test rebuild an account's expected line with
    // AccountsFile::Server_Serialize and look for it in the file.
    return std::make_shared<FTP_Server>(name, QStringLiteral("ftp.example.com"), 21, QString(), QString(), true,
                                        QStringLiteral("ann"), QStringLiteral("secret"), protocol, 0, QString(),
                                        std::make_shared<Date>(2024, 1, 1, 10, 0, 0), false, false, 0,
                                        QStringLiteral("ID-") + name);
}

FTP_ServerPtr Listed(const QString& name)
{
    // Looks up by ID rather than by row or name, so it keeps finding an account after renames,
    // sorts and edits made in another window.
    return App().Accounts().Find(QStringLiteral("ID-") + name);
}

QStringList FileLines()
{
    // Reads the file on disk, not the list in memory, so the result shows what was actually saved;
    // FileNames below does the same.
    return AccountsFile::Lines(ReadFile(AccountsPath()));
}

QStringList FileNames()
{
    QStringList names;
    for (const FTP_ServerPtr& account : AccountsFile::Parse(ReadFile(AccountsPath())).Accounts)
        names << account->Name;
    return names;
}

QStringList RowNames(Dlg_Main* window)
{
    QStringList names;
    // Names in the order the window's model shows its rows.
    for (int row = 0; row < window->Server_Model()->rowCount(); ++row)
        names << window->Server_Model()->Account(row)->Name;
    return names;
}

int RowOf(Dlg_Main* window, const QString& name)
{
    // Gives -1 when no row has that name; names must match exactly.
    return int(RowNames(window).indexOf(name));
}

Dlg_Main* Shown()
{
    Dlg_Main* window = FirstWindow();
    // Waits only when a window exists, and warns instead of failing, leaving the test's own checks
    // to report the problem.
    if (window && !QTest::qWaitForWindowExposed(window))
        qWarning("the window was not shown");
    return window;
}

void Select(Dlg_Main* window, int row)
{
    // Column 0 together with the Rows flag selects the whole row, as a click on the name would.
    window->LB_Servers->selectionModel()->setCurrentIndex(window->Server_Model()->index(row, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A point in a cell of LB_Servers' viewport, x from the cell's left edge.
QPoint Cell(Dlg_Main* window, int row, int column, int x)
{
    const QRect cell = window->LB_Servers->visualRect(window->Server_Model()->index(row, column));
    // Uses the cell's vertical centre, so a click lands inside the row whatever its height.
    return QPoint(cell.left() + x, cell.center().y());
}

QPoint PathRow(cPathListBox* list, int row, int x)
{
    // Unlike Cell, x here is measured from the viewport's left edge. Tests hit a row's button at x
    // 10 and the rest of the row at larger x.
    return QPoint(x, list->visualRect(list->model()->index(row, 0)).center().y());
}

void ClickPath(cPathListBox* list, int row, int x)
{
    // The user scrolls to the row first.
    list->scrollToItem(list->topLevelItem(row));
    // Without the scroll, a row below the visible part would have a visualRect outside the
    // viewport and the click would miss it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, PathRow(list, row, x));
}

QStringList PathTexts(cPathListBox* list)
{
    // Column 1 holds the folder text; the add row at the end reads as an empty string.
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(1);
    return texts;
}

QLineEdit* OpenEditor(QAbstractItemView* list)
{
    // Finds the open cell editor among the viewport's line edits. Hidden ones are skipped, and
    // null means no cell is being edited.
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Return in an open cell: the list takes the text once the key has been handled.
void Enter(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Replaces a field's text by typing, as a user does.
void Retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    // Select-all plus Backspace empties the field, so the typed characters replace the text and go
    // through the same checks as a user's keys.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Chooses a pop-up's row as the user does (the pop-up reports the change).
void Choose(QComboBox* popup, const QString& caption)
{
    // When the caption is missing, findText gives -1 and the pop-up is left with no current row.
    popup->setCurrentIndex(popup->findText(caption));
}

int RightIn(const QWidget* widget, const QWidget* box)
{
    // x of the widget's right edge in the box's coordinates, so edges of different widgets can be
    // compared in one frame.
    return widget->mapTo(box, QPoint(widget->width(), 0)).x();
}

int LeftIn(const QWidget* widget, const QWidget* box)
{
    return widget->mapTo(box, QPoint(0, 0)).x();
}

} // namespace

class tst_ServerListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void loadingSortsAndSavesNothing();
    void newServerPrompt_data();
    void newServerPrompt();
    void cancelledNewServerKeepsTheEditedAccount();
    void duplicateNames_data();
    void duplicateNames();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void protocolChanges_data();
    void protocolChanges();
    void loginChanges();
    void populateThenSave_data();
    void populateThenSave();
    void editedFieldsAreSavedToTheSameAccount();
    void newAccountIsAppendedAndSelected();
    void valuesThatBreakALineAreRefusedAsTyped();
    void favouriteFoldersByMouse();
    void startFolderChangesOnlyWhenPicked();
    void doubleClick_data();
    void doubleClick();
    void renameInPlace();
    void pathPopUp_data();
    void pathPopUp();
    void pathPopUpAddsAFolder();
    void accountTheWindowActsOn();
    void pressesTheListTakes();
    void twoWindowsShareOneList();
    void screenshots();
};

void tst_ServerListWindow::cleanup()
{
    // Closes every window a test opened, so each test starts again from its own StartApplication.
    CloseEverything();
}

void tst_ServerListWindow::loadingSortsAndSavesNothing()
{
    // File order delta, Alpha, charlie.
    const QByteArray file = AccountsFile::Text({Account("delta"), Account("Alpha"), Account("charlie")});
    // The stored sort, column 0 with direction 1, shows ascending by name. Letter case does not
    // count, which gives Alpha, charlie, delta.
    StartApplication(QuietPrefs("ServerListSortColumn=\t0\nServerListSortDirection=\t1\n"), file);
    Dlg_Main* window = Shown();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QCOMPARE(RowNames(window), (QStringList {"Alpha", "charlie", "delta"}));
    QCOMPARE(window->LB_Servers->header()->sortIndicatorSection(), 0);
    QCOMPARE(window->LB_Servers->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // After loading no row is selected, and Open stays disabled until one is.
    QCOMPARE(window->Server_SelectedRow(), -1);
    QVERIFY(!window->ToolbarMain->OpenButton->isEnabled());
    QCOMPARE(window->LB_Servers->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Last Connection"));
    // Reading and showing wrote nothing.
    QCOMPARE(ReadFile(AccountsPath()), file);

    // A heading clicked sorts again, and the new order is saved.
    QHeaderView* header = window->LB_Servers->header();
    // A click 20 points into heading 0, already the sort column, flips the order to descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(RowNames(window), (QStringList {"delta", "charlie", "Alpha"}));
    QCOMPARE(FileNames(), (QStringList {"delta", "charlie", "Alpha"}));

    // A stored direction of none shows the heading ascending: the list is sorted that way,
    // and still nothing is written.
    const QByteArray unsorted = AccountsFile::Text({Account("delta"), Account("Alpha")});
    // Direction 0 also shows as ascending. The rows are sorted that way while the file keeps
    // delta, Alpha.
    StartApplication(QuietPrefs("ServerListSortColumn=\t0\nServerListSortDirection=\t0\n"), unsorted);
    window = Shown();
    QCOMPARE(RowNames(window), (QStringList {"Alpha", "delta"}));
    QCOMPARE(window->LB_Servers->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(ReadFile(AccountsPath()), unsorted);

    // A line without an ID gets one, which the window's first activation writes.
    QString bravo = AccountsFile::Server_Serialize(*Account("bravo"));
    bravo.replace(QStringLiteral("ID-bravo"), QString());
    QVERIFY(WriteFile(AccountsPath(), ReadFile(AccountsPath()) + bravo.toUtf8() + "\n"));
    RelaunchApplication();
    window = Shown();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // QTRY_COMPARE waits for that write. Afterwards the file parses with no new IDs needed, and
    // the window's force-save flag is clear again.
    QTRY_COMPARE(FileLines().size(), 3);
    QVERIFY(!window->gForceSaveList);
    QVERIFY(!AccountsFile::Parse(ReadFile(AccountsPath())).NewIDsGiven);
    QVERIFY(!window->Server_Model()->Account(RowOf(window, "bravo"))->UniqueID.isEmpty());
}

void tst_ServerListWindow::newServerPrompt_data()
{
    // typed is the answer to the second prompt, with nullopt for Escape. name is the name the page
    // must then show, or empty when no page should open.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("name");

    QTest::newRow("a name") << std::optional<QString>("  Office FTP ") << "Office FTP";
    QTest::newRow("a TAB typed moves on, it is no part of the name")
        << std::optional<QString>("Work\tPlace") << "WorkPlace";
    // A name of blanks only counts as no name, like Escape.
    QTest::newRow("blank") << std::optional<QString>("   ") << "";
    QTest::newRow("Escape") << std::optional<QString>() << "";
}

void tst_ServerListWindow::newServerPrompt()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, name);

    StartWithAccounts({Account("Existing")});
    Dlg_Main* window = Shown();
    // What the page showed before: the login and the two switches stay as they were.
    window->Server_Edit(0);
    Choose(window->PM_Login, "Anonymous");
    window->CS_StayConnected->SetValue(true);
    Choose(window->PM_Protocol, "FTPES");
    window->PB_Cancel->click();
    QCOMPARE(window->PagePanel1->currentIndex(), 0);

    // A name typed in the prompt before must not show at the next opening.
    Prompts().Answers = {QStringLiteral("Earlier"), typed};
    App().Transfer_Str_Data = QStringLiteral("left over");
    Q_EMIT window->NavBar_Servers->HeadingButton();
    QCOMPARE(window->ED_Name->text(), QStringLiteral("Earlier"));
    window->PB_Cancel->click();
    Q_EMIT window->NavBar_Settings->HeadingButton();

    // Both prompts open titled Untitled with an empty field, showing neither the leftover text nor
    // the first prompt's name.
    QCOMPARE(Prompts().Opened.size(), 2);
    for (const PromptScript::Shown& prompt : Prompts().Opened) {
        QCOMPARE(prompt.Title, QStringLiteral("Untitled"));
        QCOMPARE(prompt.FieldAtOpening, QString());
    }
    const QByteArray file = ReadFile(AccountsPath());
    // The first prompt left ED_Name at Earlier; when the second gives no name, the page is not
    // filled again.
    if (name.isEmpty()) {
        // Nothing happens: no page, no account.
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QCOMPARE(window->ED_Name->text(), QStringLiteral("Earlier"));
    } else {
        QCOMPARE(window->PagePanel1->currentIndex(), 1);
        QCOMPARE(window->ED_Name->text(), name);
        QCOMPARE(window->focusWidget(), window->ED_Site);
        // -1 marks a page for an account that is not yet in the list.
        QCOMPARE(window->Status_SelectedServerIndex, -1);
        // An empty page for the new account.
        QCOMPARE(window->PM_Protocol->currentText(), QStringLiteral("FTP"));
        QCOMPARE(window->PM_Protocol->count(), 3);
        QCOMPARE(window->ED_Port->text(), QStringLiteral("21"));
        QVERIFY(window->CS_PassiveMode->Value());
        QVERIFY(window->CS_PassiveMode->isEnabled());
        QCOMPARE(window->PM_Security->currentIndex(), 0);
        QVERIFY(!window->PM_Security->isEnabled());
        QVERIFY(window->ED_Site->text().isEmpty());
        QVERIFY(window->ED_User->text().isEmpty());
        // The page has only the add row, tagged 1.
        QCOMPARE(window->LB_Paths->topLevelItemCount(), 1);
        QCOMPARE(window->LB_Paths->RowTag(0), QStringLiteral("1"));
        // The login, like the stay-connected switch, is kept from the cancelled edit above.
        QCOMPARE(window->PM_Login->currentText(), QStringLiteral("Anonymous"));
        QVERIFY(window->CS_StayConnected->Value());
    }
    // The prompt itself creates nothing.
    QCOMPARE(ReadFile(AccountsPath()), file);
    QCOMPARE(App().Accounts().Count(), 1);
}

void tst_ServerListWindow::cancelledNewServerKeepsTheEditedAccount()
{
    StartWithAccounts({Account("Office")});
    Dlg_Main* window = Shown();
    window->Server_Edit(0);
    Retype(window->ED_User, QStringLiteral("bob"));
    // New Server from the settings page's bar, then Cancel: the page still edits Office.
    Prompts().Answers = {std::nullopt};
    Q_EMIT window->NavBar_Settings->HeadingButton();
    QCOMPARE(window->PagePanel1->currentIndex(), 1);
    // Save still goes to Office, carrying the user typed before the prompt, and adds no account.
    window->PB_Save->click();
    QCOMPARE(App().Accounts().Count(), 1);
    QCOMPARE(Listed("Office")->UserID, QStringLiteral("bob"));
    QCOMPARE(FileLines().size(), 1);
}

void tst_ServerListWindow::duplicateNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("duplicated");
    // names are the accounts at start, duplicated is the one copied, and copy is the expected name
    // of the new account.
    QTest::addColumn<QString>("copy");

    QTest::newRow("first copy") << QStringList {"Work"} << "Work" << "Work Copy";
    QTest::newRow("second copy") << QStringList {"Work", "Work Copy"} << "Work" << "Work Copy 1";
    QTest::newRow("copy of a copy") << QStringList {"Work Copy"} << "Work Copy" << "Work Copy 1";
    QTest::newRow("copy of a copy, next number")
        << QStringList {"Work Copy", "Work Copy 1"} << "Work Copy" << "Work Copy 2";
    // A numbered copy first tries the plain "Work Copy" if it is free. Only when that name is
    // taken does it count on from its own number: Work Copy 3 beside Work Copy gives Work Copy 4.
    QTest::newRow("numbered copy tries the plain copy first") << QStringList {"Work Copy 3"} << "Work Copy 3"
                                                              << "Work Copy";
    QTest::newRow("numbering goes on from the number")
        << QStringList {"Work Copy", "Work Copy 3"} << "Work Copy 3" << "Work Copy 4";
    // "work copy" is already taken in another letter case, so the copy becomes Work Copy 1.
    QTest::newRow("letter case ignored") << QStringList {"Work", "work copy"} << "Work" << "Work Copy 1";
    // Trailing blanks are dropped before " Copy" is added, so "Work  " gives "Work Copy".
    QTest::newRow("trailing blanks dropped") << QStringList {"Work  "} << "Work  " << "Work Copy";
}

void tst_ServerListWindow::duplicateNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, duplicated);
    QFETCH(QString, copy);

    QList<FTP_ServerPtr> accounts;
    for (const QString& name : names)
        accounts << Account(name);
    // The first account is the one duplicated in most rows, so its folders and start folder give
    // the copy real values to carry over.
    accounts.first()->Paths = QStringList {"/pub", "/www"};
    accounts.first()->InitialPath = QStringLiteral("/www");
    StartWithAccounts(accounts);
    Dlg_Main* window = Shown();

    const FTP_ServerPtr source = Listed(duplicated);
    // The source is fetched by ID before the copy exists, so it is the original even when names
    // collide.
    window->Server_Duplicate(RowOf(window, duplicated));
    // The copy is the last row, selected; the list is not sorted again.
    const int last = window->Server_Model()->rowCount() - 1;
    QCOMPARE(last, names.size());
    const FTP_ServerPtr made = window->Server_Model()->Account(last);
    QCOMPARE(made->Name, copy);
    QCOMPARE(window->Server_SelectedRow(), last);
    // The copy gets a new ID but carries over the folders, start folder and date. The file gains
    // exactly one line, with the copy's name last.
    QVERIFY(made->UniqueID != source->UniqueID);
    QCOMPARE(made->Paths, source->Paths);
    QCOMPARE(made->InitialPath, source->InitialPath);
    QCOMPARE(*made->LastModified, *source->LastModified);
    QCOMPARE(FileNames().last(), copy);
    QCOMPARE(FileLines().size(), names.size() + 1);
}

void tst_ServerListWindow::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("how");
    // answer is what the alert returns; by the row names, 1 is OK, 0 is Cancel and -1 is Escape.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("Delete key, OK") << "Delete" << 1 << true;
    QTest::newRow("Backspace, OK") << "Backspace" << 1 << true;
    QTest::newRow("command, OK") << "command" << 1 << true;
    QTest::newRow("Delete key, Cancel") << "Delete" << 0 << false;
    QTest::newRow("command, closed with Escape") << "command" << -1 << false;
}

void tst_ServerListWindow::deleteAsksFirst()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, deleted);

    StartWithAccounts({Account("Alpha"), Account("Beta")});
    Dlg_Main* window = Shown();
    const QByteArray before = ReadFile(AccountsPath());

    // Without a selected row the keys delete nothing and ask nothing.
    window->LB_Servers->setFocus();
    QTest::keyClick(window->LB_Servers, Qt::Key_Delete);
    QVERIFY(Alerts().Shown.isEmpty());

    Select(window, 1);
    // One scripted answer for the one alert expected.
    Alerts().Answers = {answer};
    if (how == u"command")
        window->Server_Delete(1);
    else
        QTest::keyClick(window->LB_Servers, how == u"Delete" ? Qt::Key_Delete : Qt::Key_Backspace);

    QCOMPARE(Alerts().Shown.size(), 1);
    const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
    QCOMPARE(alert.Icon, 3);
    QCOMPARE(alert.Title, QStringLiteral("Caution"));
    QCOMPARE(alert.Message, QStringLiteral("Are you sure you want to remove the currently selected server?"));
    QCOMPARE(alert.Explanation, QString());
    QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
    QCOMPARE(alert.CancelCaption, QStringLiteral("Cancel"));
    QVERIFY(!alert.Beep);
    // An answer of 0 or -1 must leave the file byte for byte as it was.
    if (deleted) {
        QCOMPARE(RowNames(window), QStringList {"Alpha"});
        QCOMPARE(FileNames(), QStringList {"Alpha"});
    } else {
        QCOMPARE(RowNames(window), (QStringList {"Alpha", "Beta"}));
        QCOMPARE(ReadFile(AccountsPath()), before);
    }
}

void tst_ServerListWindow::protocolChanges_data()
{
    // The page starts empty (FTP, security None, passive on); the steps are what the user does:
    // "passive off", "port 2121", "security TLS 1.2" or a protocol to choose. Then the port,
    // the passive switch (value, enabled) and the security pop-up (row, enabled).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("passiveEnabled");
    QTest::addColumn<int>("securityRow");
    QTest::addColumn<bool>("securityEnabled");

    // By the row names, security row 7 is Automatic, 4 is TLS 1.2 and 0 is None. FTPS and FTPES
    // force passive on and disable its switch; FTP enables the switch and disables the security
    // pop-up.
    QTest::newRow("FTPES turns None into Automatic") << QStringList {"FTPES"} << "21" << true << false << 7 << true;
    QTest::newRow("FTPS with passive off turns it on")
        << QStringList {"passive off", "FTPS"} << "21" << true << false << 7 << true;
    QTest::newRow("FTPES keeps TLS 1.2")
        << QStringList {"FTPS", "security TLS 1.2", "FTPES"} << "21" << true << false << 4 << true;
    QTest::newRow("back to FTP: None, passive stays on")
        << QStringList {"FTPES", "FTP"} << "21" << true << true << 0 << false;
    // Choosing FTPS puts the port back to 21 even after 2121 was typed.
    QTest::newRow("a typed port is replaced")
        << QStringList {"port 2121", "FTPS"} << "21" << true << false << 7 << true;
    // FTPS turned passive back on. After FTP the switch is free again, and turning it off then
    // sticks.
    QTest::newRow("FTP keeps the passive switch as set")
        << QStringList {"passive off", "FTPS", "FTP", "passive off"} << "21" << false << true << 0 << false;
}

void tst_ServerListWindow::protocolChanges()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, port);
    QFETCH(bool, passive);
    QFETCH(bool, passiveEnabled);
    QFETCH(int, securityRow);
    QFETCH(bool, securityEnabled);

    StartApplication();
    Dlg_Main* window = Shown();
    // Answers the prompt of Server_New, giving an empty page for an account called New.
    Prompts().Answers = {QStringLiteral("New")};
    window->Server_New();
    // The steps run in order. The security caption is given as the pop-up shows it, leading symbol
    // included.
    for (const QString& step : steps) {
        if (step == u"passive off")
            window->CS_PassiveMode->click();
        else if (step == u"port 2121")
            Retype(window->ED_Port, QStringLiteral("2121"));
        else if (step == u"security TLS 1.2")
            Choose(window->PM_Security, QStringLiteral("\U0001F512TLS 1.2"));
        else
            Choose(window->PM_Protocol, step);
    }
    QCOMPARE(window->ED_Port->text(), port);
    QCOMPARE(window->CS_PassiveMode->Value(), passive);
    QCOMPARE(window->CS_PassiveMode->isEnabled(), passiveEnabled);
    QCOMPARE(window->PM_Security->currentIndex(), securityRow);
    QCOMPARE(window->PM_Security->isEnabled(), securityEnabled);
    // The security label follows the pop-up's enabled state.
    QCOMPARE(window->ST_Security->isEnabled(), securityEnabled);
}

void tst_ServerListWindow::loginChanges()
{
    StartApplication();
    Dlg_Main* window = Shown();
    Prompts().Answers = {QStringLiteral("New")};
    window->Server_New();
    QGroupBox* box = window->GroupBox1;
    // Applies the group box's layout and runs pending events, so widths are current before they
    // are compared.
    auto settle = [&] {
        box->layout()->activate();
        QCoreApplication::processEvents();
    };
    QTest::keyClicks(window->ED_User, QStringLiteral("ann"));
    window->ED_Password->setFocus();
    // A key path typed while still in password mode, where the field is masked and as wide as the
    // name field.
    QTest::keyClicks(window->ED_Password, QStringLiteral("/home/ann/.ssh/id_ed25519"));
    settle();
    QCOMPARE(window->ED_Password->width(), window->ED_Name->width());

    // Key File: the path in clear, the field ending 5 points before Browse.
    Choose(window->PM_Login, QStringLiteral("Key File"));
    settle();
    QCOMPARE(window->ST_LoginUsing->text(), QStringLiteral("Key File:"));
    QCOMPARE(window->ED_Password->echoMode(), QLineEdit::Normal);
    QVERIFY(window->PB_Password->isVisible());
    // In Key File mode the field ends 5 points before the left edge of the Browse button.
    QCOMPARE(RightIn(window->ED_Password, box) + 5, LeftIn(window->PB_Password, box));
    QVERIFY(window->ED_User->isEnabled());

    // Browse puts the chosen file's path there; a cancelled choice changes nothing.
    QList<QStringList> chosen {{"/home/ann/keys/server key"}, {}};
    // The first open-file request answers with a path, and the second with no files, which is a
    // cancelled choice.
    Seams::SetFileChooser([&chosen](const Seams::FileRequest& request) {
        return request.kind == Seams::FileRequest::OpenFile ? chosen.takeFirst() : QStringList();
    });
    window->PB_Password->click();
    QCOMPARE(window->ED_Password->text(), QStringLiteral("/home/ann/keys/server key"));
    window->PB_Password->click();
    QCOMPARE(window->ED_Password->text(), QStringLiteral("/home/ann/keys/server key"));
    // Resets the chooser so later tests get the default again.
    Seams::SetFileChooser({});

    // Password again: masked, as wide as the name, no Browse.
    Choose(window->PM_Login, QStringLiteral("Password"));
    settle();
    QCOMPARE(window->ST_LoginUsing->text(), QStringLiteral("Password:"));
    QCOMPARE(window->ED_Password->echoMode(), QLineEdit::Password);
    QVERIFY(!window->PB_Password->isVisible());
    QCOMPARE(window->ED_Password->width(), window->ED_Name->width());

    // Anonymous: the user field keeps its text but is disabled; the label stays.
    Choose(window->PM_Login, QStringLiteral("Anonymous"));
    settle();
    QVERIFY(!window->ED_User->isEnabled());
    QCOMPARE(window->ED_User->text(), QStringLiteral("ann"));
    // The password field stays enabled and unmasked, and still holds the key path chosen earlier.
    QVERIFY(window->ED_Password->isEnabled());
    QCOMPARE(window->ED_Password->echoMode(), QLineEdit::Normal);
    QCOMPARE(window->ST_LoginUsing->text(), QStringLiteral("Password:"));
    QCOMPARE(window->ED_Password->width(), window->ED_Name->width());

    // Saved with the user name it keeps.
    window->PB_Save->click();
    QCOMPARE(App().Accounts().At(0)->UserID, QStringLiteral("ann"));
    // LoginUsing 2 is Anonymous here. The user name and the key path are saved even though the
    // page had disabled or relabelled their fields.
    QCOMPARE(App().Accounts().At(0)->LoginUsing, 2);
    QCOMPARE(App().Accounts().At(0)->Password, QStringLiteral("/home/ann/keys/server key"));
}

void tst_ServerListWindow::populateThenSave_data()
{
    // Each row gives an account and what the page must show for it.
    QTest::addColumn<FTP_ServerPtr>("account");
    // What the page shows: protocol caption, passive value and enabled, security row and
    // enabled, login caption.
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("passiveEnabled");
    QTest::addColumn<int>("securityRow");
    QTest::addColumn<QString>("login");

    // The folders /www and /logs stay in their stored order on the page.
    FTP_ServerPtr ftp = Account("Plain FTP", 0);
    ftp->Port = 2121;
    ftp->TransferMode = false;
    ftp->Paths = QStringList {"/www", "/logs"};
    ftp->InitialPath = QStringLiteral("/www");
    ftp->LoginUsing = 1;
    ftp->Password = QStringLiteral("/home/ann/.ssh/id_rsa");
    QTest::newRow("FTP, key file, folders unsorted") << ftp << "FTP" << false << true << 0 << "Key File";

    FTP_ServerPtr ftpSecurity = Account("FTP with a stored security", 0);
    ftpSecurity->SelectedSecurity = 5;
    // A stored security of 5 is ignored for FTP: the pop-up shows row 0 and is disabled.
    QTest::newRow("FTP storing security 5 shows None") << ftpSecurity << "FTP" << true << true << 0 << "Password";

    FTP_ServerPtr ftpes = Account("Secure", 1);
    ftpes->TransferMode = false;
    // For FTPES the stored 5 shows as row 4, and passive off shows as stored with the switch
    // disabled. Filling the page does not force passive on, as choosing FTPS does in
    // protocolChanges.
    ftpes->SelectedSecurity = 5;
    ftpes->BaseURL = QStringLiteral("https://example.com/~ann");
    ftpes->HiddenFilesVisible = true;
    // The start folder is not among the favourites; saving must still keep it.
    ftpes->InitialPath = QStringLiteral("/not/a/favourite");
    QTest::newRow("FTPES, passive off, TLS 1.2") << ftpes << "FTPES" << false << false << 4 << "Password";

    FTP_ServerPtr ftps = Account("Implicit", 2);
    // A stored 99 shows as row 7; the user ID is empty for an anonymous login.
    ftps->SelectedSecurity = 99;
    ftps->LoginUsing = 2;
    ftps->UserID.clear();
    ftps->StayConnected = true;
    ftps->Paths = QStringList {"/pub"};
    QTest::newRow("FTPS, anonymous, automatic") << ftps << "FTPS" << true << false << 7 << "Anonymous";

    FTP_ServerPtr sftp = Account("Shell", 3);
    sftp->Port = 22;
    sftp->LoginUsing = 1;
    sftp->Password = QStringLiteral("/home/ann/.ssh/id_ed25519");
    // SFTP adds a fourth protocol entry and shows the stored 6 as row 5. Passive shows off and
    // disabled though it is stored on.
    sftp->SelectedSecurity = 6;
    sftp->InitialPath = QStringLiteral("/var/www");
    sftp->Paths = QStringList {"/var/www", "/etc"};
    QTest::newRow("SFTP, passive stored on") << sftp << "SFTP" << false << false << 5 << "Key File";
}

void tst_ServerListWindow::populateThenSave()
{
    QFETCH(FTP_ServerPtr, account);
    QFETCH(QString, protocol);
    QFETCH(bool, passive);
    QFETCH(bool, passiveEnabled);
    QFETCH(int, securityRow);
    QFETCH(QString, login);

    const FTP_ServerPtr other = Account("Other");
    StartWithAccounts({account, other});
    Dlg_Main* window = Shown();
    const QString line = AccountsFile::Server_Serialize(*account);
    const QString otherLine = AccountsFile::Server_Serialize(*other);

    const int row = RowOf(window, account->Name);
    window->Server_Edit(row);
    QCOMPARE(window->PagePanel1->currentIndex(), 1);
    QCOMPARE(window->Status_SelectedServerIndex, row);
    QCOMPARE(window->focusWidget(), window->ED_Name);
    // The name field takes focus with all of its text selected.
    QCOMPARE(window->ED_Name->selectedText(), account->Name);
    QCOMPARE(window->ED_Site->text(), account->Address);
    QCOMPARE(window->ED_Port->text(), QString::number(account->Port));
    QCOMPARE(window->PM_Protocol->currentText(), protocol);
    QCOMPARE(window->PM_Protocol->count(), protocol == u"SFTP" ? 4 : 3);
    QCOMPARE(window->CS_PassiveMode->Value(), passive);
    QCOMPARE(window->CS_PassiveMode->isEnabled(), passiveEnabled);
    QCOMPARE(window->PM_Security->currentIndex(), securityRow);
    QCOMPARE(window->PM_Security->isEnabled(), protocol != u"FTP");
    QCOMPARE(window->PM_Login->currentText(), login);
    QCOMPARE(window->ED_User->text(), account->UserID);
    QCOMPARE(window->ED_Password->text(), account->Password);
    QCOMPARE(window->ED_BaseURL->text(), account->BaseURL);
    QCOMPARE(window->CS_ShowHiddenFiles->Value(), account->HiddenFilesVisible);
    QCOMPARE(window->CS_StayConnected->Value(), account->StayConnected);
    // Folders in stored order, followed by the empty add row.
    QCOMPARE(PathTexts(window->LB_Paths), account->Paths + QStringList {QString()});

    // Saved untouched: the account's line is the same, byte for byte; so is the other's.
    window->PB_Save->click();
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
    QCOMPARE(window->Server_SelectedRow(), RowOf(window, account->Name));
    const QStringList lines = FileLines();
    QVERIFY(lines.contains(line));
    QVERIFY(lines.contains(otherLine));
    QCOMPARE(lines.size(), 2);

    // Filled again after editing another account, the page shows this one as it was.
    window->Server_Edit(RowOf(window, "Other"));
    window->Server_Edit(RowOf(window, account->Name));
    QCOMPARE(window->PM_Protocol->currentText(), protocol);
    QCOMPARE(PathTexts(window->LB_Paths), account->Paths + QStringList {QString()});
    // Cancel writes nothing.
    window->PB_Cancel->click();
    QCOMPARE(FileLines(), lines);
}

void tst_ServerListWindow::editedFieldsAreSavedToTheSameAccount()
{
    FTP_ServerPtr account = Account("Office", 1);
    // Starts as FTPES with a stored security of 99; the page then changes protocol, port and
    // security before saving.
    account->SelectedSecurity = 99;
    StartWithAccounts({account, Account("Zulu")});
    Dlg_Main* window = Shown();
    window->Server_Edit(RowOf(window, "Office"));

    Retype(window->ED_Name, QStringLiteral("Office 2"));
    Retype(window->ED_Site, QStringLiteral("files.example.org"));
    Choose(window->PM_Protocol, QStringLiteral("FTPS"));
    Retype(window->ED_Port, QStringLiteral("990"));
    Choose(window->PM_Security, QStringLiteral("\U0001F512TLS 1.3"));
    Retype(window->ED_User, QStringLiteral("bob"));
    Retype(window->ED_Password, QStringLiteral("p@ss word"));
    Retype(window->ED_BaseURL, QStringLiteral("https://files.example.org/"));
    window->CS_ShowHiddenFiles->click();
    window->CS_StayConnected->click();
    // While the page is open the list is sorted by another column: Save still finds the account.
    window->LB_Servers->header()->setSortIndicator(0, Qt::DescendingOrder);
    window->PB_Save->click();

    const FTP_ServerPtr saved = Listed("Office");
    QVERIFY(saved);
    QCOMPARE(App().Accounts().Count(), 2);
    QCOMPARE(saved->Name, QStringLiteral("Office 2"));
    QCOMPARE(saved->Address, QStringLiteral("files.example.org"));
    QCOMPARE(saved->Port, 990);
    // FTPS saves as protocol 2 and TLS 1.3 as security 6.
    QCOMPARE(saved->Protocol, 2);
    QCOMPARE(saved->SelectedSecurity, 6);
    QCOMPARE(saved->UserID, QStringLiteral("bob"));
    QCOMPARE(saved->Password, QStringLiteral("p@ss word"));
    QCOMPARE(saved->BaseURL, QStringLiteral("https://files.example.org/"));
    QVERIFY(saved->HiddenFilesVisible);
    QVERIFY(saved->StayConnected);
    // Saving keeps the account's date.
    QCOMPARE(*saved->LastModified, *account->LastModified);
    QCOMPARE(window->Server_SelectedRow(), RowOf(window, "Office 2"));
    QVERIFY(FileLines().contains(AccountsFile::Server_Serialize(*saved)));
    // The descending sort was saved as well, so Zulu comes first in the file.
    QCOMPARE(FileNames(), (QStringList {"Zulu", "Office 2"}));
}

void tst_ServerListWindow::newAccountIsAppendedAndSelected()
{
    StartWithAccounts({Account("Zulu")});
    Dlg_Main* window = Shown();
    // The name given at the prompt for the new account.
    Prompts().Answers = {QStringLiteral("Alpha")};
    window->Server_New();
    QTest::keyClicks(window->ED_Site, QStringLiteral("ftp.alpha.example"));
    QTest::keyClicks(window->ED_User, QStringLiteral("al"));
    window->PB_Save->click();

    // The last row, selected, though the list is sorted by name.
    QCOMPARE(RowNames(window), (QStringList {"Zulu", "Alpha"}));
    QCOMPARE(window->Server_SelectedRow(), 1);
    QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
    const FTP_ServerPtr made = window->Server_Model()->Account(1);
    QCOMPARE(made->Port, 21);
    QCOMPARE(made->Protocol, 0);
    QVERIFY(made->TransferMode);
    QCOMPARE(made->InitialPath, QString());
    QVERIFY(!made->UniqueID.isEmpty());
    // The new account's date is today's; only the day is compared.
    QCOMPARE(made->LastModified->Day, Date::Now().Day);
    QCOMPARE(FileNames(), (QStringList {"Zulu", "Alpha"}));
    // Cancel after typing saves nothing.
    window->Server_Edit(1);
    Retype(window->ED_Name, QStringLiteral("Changed"));
    const QByteArray file = ReadFile(AccountsPath());
    window->PB_Cancel->click();
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
    QCOMPARE(ReadFile(AccountsPath()), file);
}

void tst_ServerListWindow::valuesThatBreakALineAreRefusedAsTyped()
{
    StartWithAccounts({Account("Office")});
    Dlg_Main* window = Shown();
    window->Server_Edit(0);
    // Pasted text holding a TAB or line end changes nothing.
    for (QLineEdit* field : {window->ED_Name, window->ED_Site, window->ED_Port, window->ED_User, window->ED_Password,
                             window->ED_BaseURL}) {
        const QString before = field->text();
        // Tabs, line feeds and CR-LF are refused whole: insert leaves the field exactly as it was,
        // with no part of the text added.
        for (const QString& pasted : {QStringLiteral("a\tb"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb")}) {
            field->setFocus();
            field->insert(pasted);
            QCOMPARE(field->text(), before);
        }
    }
    // A folder typed in the list, and a key file whose name holds a line end.
    ClickPath(window->LB_Paths, 0, 10);
    QLineEdit* editor = OpenEditor(window->LB_Paths);
    QVERIFY(editor);
    editor->insert(QStringLiteral("/a\tb"));
    QCOMPARE(editor->text(), QString());
    Choose(window->PM_Login, QStringLiteral("Key File"));
    // The chooser returns a path holding a line feed. That path is refused, so the stored password
    // stays.
    Seams::SetFileChooser([](const Seams::FileRequest&) { return QStringList {"/home/ann/bad\nname"}; });
    window->PB_Password->click();
    Seams::SetFileChooser({});
    QCOMPARE(window->ED_Password->text(), QStringLiteral("secret"));
    // A rename in the list.
    window->PB_Cancel->click();
    window->Server_Rename(0);
    editor = OpenEditor(window->LB_Servers);
    QVERIFY(editor);
    editor->selectAll();
    // The insert replaces the selected name and is refused, leaving Office in place.
    editor->insert(QStringLiteral("Two\nlines"));
    QCOMPARE(editor->text(), QStringLiteral("Office"));
}

void tst_ServerListWindow::favouriteFoldersByMouse()
{
    FTP_ServerPtr account = Account("Office");
    account->Paths = QStringList {"/b", "/a"};
    account->InitialPath = QStringLiteral("/b");
    StartWithAccounts({account});
    Dlg_Main* window = Shown();
    window->Server_Edit(0);
    cPathListBox* list = window->LB_Paths;
    QCOMPARE(PathTexts(list), (QStringList {"/b", "/a", ""}));
    // Filling the page leaves the last folder selected.
    QCOMPARE(list->currentIndex().row(), 1);

    // A click anywhere on the add row but its button neither selects it nor edits it.
    ClickPath(list, 2, 100);
    QVERIFY(!OpenEditor(list));
    QCOMPARE(list->currentIndex().row(), 1);

    // The add button: a new folder row above the add row, selected and open for typing.
    ClickPath(list, 2, 10);
    QCOMPARE(list->topLevelItemCount(), 4);
    // Tag 0 marks a folder row; an empty page's lone add row has tag 1.
    QCOMPARE(list->RowTag(2), QStringLiteral("0"));
    QCOMPARE(list->currentIndex().row(), 2);
    QLineEdit* editor = OpenEditor(list);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("  /c  "));
    // The text is kept as typed, blanks included, until saving.
    Enter(editor);
    QCOMPARE(PathTexts(list), (QStringList {"/b", "/a", "  /c  ", ""}));

    // The remove button of a row: pressed there and released over another row does nothing;
    // released over it removes the row at once.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, PathRow(list, 0, 10));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, PathRow(list, 1, 10));
    QCOMPARE(list->topLevelItemCount(), 4);
    ClickPath(list, 0, 10);
    QCOMPARE(PathTexts(list), (QStringList {"/a", "  /c  ", ""}));

    // An empty new row is not stored; the folders are stored trimmed and sorted.
    ClickPath(list, 2, 10);
    QCOMPARE(window->Interface_PathList_Serialize(), QStringLiteral("/a\t/c"));
    window->PB_Save->click();
    const FTP_ServerPtr saved = Listed("Office");
    QCOMPARE(saved->Paths, (QStringList {"/a", "/c"}));
    // The start folder was not picked: it stays, though it is no favourite any more.
    QCOMPARE(saved->InitialPath, QStringLiteral("/b"));
    // The list's cell shows the start folder that was kept.
    QCOMPARE(window->Server_Model()->data(window->Server_Model()->index(0, 1)).toString(), QStringLiteral("/b"));
}

void tst_ServerListWindow::startFolderChangesOnlyWhenPicked()
{
    FTP_ServerPtr account = Account("Office");
    account->Paths = QStringList {"/a", "/b", "/c"};
    account->InitialPath = QStringLiteral("/a");
    StartWithAccounts({account});
    Dlg_Main* window = Shown();
    cPathListBox* list = window->LB_Paths;

    // Adding a folder selects it but picks nothing.
    window->Server_Edit(0);
    // Row 3 is the add row after /a, /b and /c.
    ClickPath(list, 3, 10);
    QTest::keyClicks(OpenEditor(list), QStringLiteral("/d"));
    Enter(OpenEditor(list));
    window->PB_Save->click();
    QCOMPARE(Listed("Office")->InitialPath, QStringLiteral("/a"));
    QCOMPARE(Listed("Office")->Paths.size(), 4);

    // A row the user selects is the start folder; by the keyboard too.
    window->Server_Edit(0);
    // x 60 is past the row's button, so the click selects /b.
    ClickPath(list, 1, 60);
    window->PB_Save->click();
    QCOMPARE(Listed("Office")->InitialPath, QStringLiteral("/b"));
    window->Server_Edit(0);
    ClickPath(list, 1, 60);
    // Down moves the selection from /b to /c.
    QTest::keyClick(list, Qt::Key_Down);
    window->PB_Save->click();
    QCOMPARE(Listed("Office")->InitialPath, QStringLiteral("/c"));
}

void tst_ServerListWindow::doubleClick_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("sessionOpen");
    QTest::addColumn<bool>("control");
    // Afterwards: page shown, Open and Close enabled.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("close");

    // Without a session a double click connects, which disables Open and enables Close. With a
    // session it changes nothing, and Control opens the settings instead.
    QTest::newRow("connects") << true << false << false << 0 << false << true;
    QTest::newRow("a session is open: nothing") << true << true << false << 0 << true << true;
    QTest::newRow("Control: the settings") << true << false << true << 1 << true << false;
    QTest::newRow("Control with a session open: the settings") << true << true << true << 1 << true << true;
    // A click below the two rows selects nothing, so nothing happens and both buttons stay
    // disabled.
    QTest::newRow("no row: nothing") << false << false << false << 0 << false << false;
}

void tst_ServerListWindow::doubleClick()
{
    QFETCH(bool, selected);
    QFETCH(bool, sessionOpen);
    QFETCH(bool, control);
    QFETCH(int, page);
    QFETCH(bool, open);
    QFETCH(bool, close);

    StartWithAccounts({Account("Alpha"), Account("Beta")});
    Dlg_Main* window = Shown();
    window->ToolbarMain->CloseButton->setEnabled(sessionOpen);
    QPoint at = Cell(window, 1, 0, 40);
    // 5 points above the viewport's bottom, below the last row.
    if (!selected)
        at = QPoint(40, window->LB_Servers->viewport()->height() - 5);
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    // A single click comes first, as a real double click begins with one.
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, modifiers, at);
    QTest::mouseDClick(window->LB_Servers->viewport(), Qt::LeftButton, modifiers, at);
    QCOMPARE(window->Server_SelectedRow(), selected ? 1 : -1);
    QCOMPARE(window->PagePanel1->currentIndex(), page);
    QCOMPARE(window->ToolbarMain->OpenButton->isEnabled(), open);
    QCOMPARE(window->ToolbarMain->CloseButton->isEnabled(), close);
    if (page == 1)
        QCOMPARE(window->ED_Name->text(), QStringLiteral("Beta"));
    // A double click never opens the name editor.
    QVERIFY(!OpenEditor(window->LB_Servers));
}

void tst_ServerListWindow::renameInPlace()
{
    StartWithAccounts({Account("Alpha"), Account("Beta")});
    Dlg_Main* window = Shown();
    // Only the rename command opens the name for typing; clicks do not.
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(window, 0, 0, 40));
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(window, 0, 0, 40));
    QVERIFY(!OpenEditor(window->LB_Servers));

    struct Case
    {
        QString typed;
        QString stored;
    };
    // Stored exactly as typed: not trimmed, empty allowed, another account's name allowed.
    for (const Case& c : {Case {"  Spaced  ", "  Spaced  "}, Case {"", ""}, Case {"Beta", "Beta"}}) {
        // Alpha is found by ID each time, since its name and row change with every case.
        const int row = RowOf(window, Listed("Alpha")->Name);
        window->Server_Rename(row);
        QLineEdit* editor = OpenEditor(window->LB_Servers);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        Enter(editor);
        QCOMPARE(Listed("Alpha")->Name, c.stored);
        // Each rename is written to the file at once.
        QVERIFY(FileLines().contains(AccountsFile::Server_Serialize(*Listed("Alpha"))));
    }
    // Escape keeps the name.
    window->Server_Rename(RowOf(window, "Beta"));
    QTest::keyClicks(OpenEditor(window->LB_Servers), QStringLiteral("x"));
    // Escape after typing keeps the name Beta.
    QTest::keyClick(OpenEditor(window->LB_Servers), Qt::Key_Escape);
    QCOMPARE(Listed("Beta")->Name, QStringLiteral("Beta"));
}

void tst_ServerListWindow::pathPopUp_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("initial");
    // The entry chosen, by its position in the menu (-1 none).
    QTest::addColumn<int>("choose");
    // entries is the menu as shown, with "-" for a separator. checked is the entry carrying a
    // check, or -1 for none. after is the start folder once the menu closes.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("after");

    const QString none = QStringLiteral("None");
    const QString sep = QStringLiteral("-");
    const QString add = QStringLiteral("Add...");
    // With no folders the menu holds only None, a separator and Add..., and None is checked for an
    // empty start folder.
    QTest::newRow("no folders, nothing chosen") << QStringList() << "" << -1 << QStringList {none, sep, add} << 0 << "";
    QTest::newRow("a folder chosen") << QStringList {"/pub", "/home"} << "/home" << 1
                                     << QStringList {none, "/pub", "/home", sep, add} << 2 << "/pub";
    // A start folder outside the favourites checks no entry.
    QTest::newRow("start folder among none of them; None chosen")
        << QStringList {"/pub"} << "/other" << 0 << QStringList {none, "/pub", sep, add} << -1 << "";
    // Folders named None and Add... are listed as folders. The check sits on the folder at 2, and
    // choosing the folder Add... at 1 makes it the start folder instead of adding one.
    QTest::newRow("a folder named like the entries")
        << QStringList {"Add...", "None", "R&D"} << "None" << 1 << QStringList {none, add, none, "R&D", sep, add} << 2
        << "Add...";
    QTest::newRow("a folder with an ampersand") << QStringList {"R&D"} << "" << 1
                                                << QStringList {none, "R&D", sep, add} << 0 << "R&D";
    // The folder /Pub does not match the start folder /pub, and dismissing the menu leaves the
    // start folder unchanged.
    QTest::newRow("letter case counts") << QStringList {"/Pub"} << "/pub" << -1 << QStringList {none, "/Pub", sep, add}
                                        << -1 << "/pub";
}

void tst_ServerListWindow::pathPopUp()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, initial);
    QFETCH(int, choose);
    QFETCH(QStringList, entries);
    QFETCH(int, checked);
    QFETCH(QString, after);

    FTP_ServerPtr account = Account("Office");
    account->Paths = paths;
    account->InitialPath = initial;
    StartWithAccounts({Account("Alpha"), account});
    Dlg_Main* window = Shown();
    Select(window, 0);
    const QByteArray file = ReadFile(AccountsPath());
    // Returns the action at position choose, or null to dismiss the menu.
    Menus().Choose = [choose](QMenu* menu) { return choose < 0 ? nullptr : menu->actions().at(choose); };

    // Only the 15 points under the arrow open it; a press there does not select the row.
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(window, 1, 1, 15));
    QVERIFY(Menus().Opened.isEmpty());
    QCOMPARE(window->Server_SelectedRow(), 1);
    Select(window, 0);
    // x 7 is inside the arrow's zone, so the menu opens and the selection stays on row 0.
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(window, 1, 1, 7));
    QCOMPARE(window->Server_SelectedRow(), 0);
    QCOMPARE(Menus().Opened.size(), 1);

    const QList<MenuScript::Entry> shown = Menus().Opened.first();
    QStringList captions;
    int checkedAt = -1;
    for (int i = 0; i < shown.size(); ++i) {
        captions << (shown[i].Separator ? QStringLiteral("-") : shown[i].Caption);
        if (shown[i].Checked)
            checkedAt = i;
        // Every entry except a separator has an icon.
        QCOMPARE(shown[i].Icon.isNull(), shown[i].Separator);
    }
    QCOMPARE(captions, entries);
    QCOMPARE(checkedAt, checked);

    QCOMPARE(Listed("Office")->InitialPath, after);
    const QString cell = window->Server_Model()->data(window->Server_Model()->index(1, 1)).toString();
    // The list's cell shows None for an empty start folder.
    QCOMPARE(cell, after.isEmpty() ? QStringLiteral("None") : after);
    // A dismissed menu writes nothing, while a choice writes Office's line.
    if (choose < 0)
        QCOMPARE(ReadFile(AccountsPath()), file);
    else
        QVERIFY(FileLines().contains(AccountsFile::Server_Serialize(*Listed("Office"))));
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
}

void tst_ServerListWindow::pathPopUpAddsAFolder()
{
    FTP_ServerPtr account = Account("Office");
    account->Paths = QStringList {"/pub"};
    account->InitialPath = QStringLiteral("/pub");
    StartWithAccounts({account});
    Dlg_Main* window = Shown();
    // Picks the last action, Add....
    Menus().Choose = [](QMenu* menu) { return menu->actions().last(); };
    QTest::mouseClick(window->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(window, 0, 1, 5));

    // The account's settings, a new folder row before the add row, open for typing.
    QCOMPARE(window->PagePanel1->currentIndex(), 1);
    QCOMPARE(window->ED_Name->text(), QStringLiteral("Office"));
    // Focus goes to the editor of the new folder row.
    QCOMPARE(window->focusWidget(), OpenEditor(window->LB_Paths));
    // /pub, then the new empty row, then the add row.
    QCOMPARE(PathTexts(window->LB_Paths), (QStringList {"/pub", "", ""}));
    QTest::keyClicks(OpenEditor(window->LB_Paths), QStringLiteral("/incoming"));
    // Saved while the editor is still open: the typed text is taken, and the folders come out
    // sorted.
    window->PB_Save->click();
    // The folder typed there is the new start folder.
    QCOMPARE(Listed("Office")->Paths, (QStringList {"/incoming", "/pub"}));
    QCOMPARE(Listed("Office")->InitialPath, QStringLiteral("/incoming"));
}

void tst_ServerListWindow::accountTheWindowActsOn()
{
    StartWithAccounts({Account("Alpha"), Account("Beta")});
    Dlg_Main* window = Shown();
    // The server list and the remote page: the selected row's own record, or none.
    QVERIFY(!window->FTP_GetServer());
    Select(window, 1);
    QCOMPARE(window->FTP_GetServer(), Listed("Beta"));
    // Panel 2 acts on the selected account, while panel 3 has none.
    window->Interface_SelectPanel(2);
    QCOMPARE(window->FTP_GetServer(), Listed("Beta"));
    window->Interface_SelectPanel(3);
    QVERIFY(!window->FTP_GetServer());

    // The settings page: a new record each time, the port read leniently.
    window->Server_Edit(1);
    // On the settings page each call builds a new record from the fields, with a new ID every
    // time.
    const FTP_ServerPtr first = window->FTP_GetServer();
    const FTP_ServerPtr second = window->FTP_GetServer();
    QVERIFY(first && second && first != Listed("Beta"));
    QVERIFY(first->UniqueID != second->UniqueID);
    QCOMPARE(first->Name, QStringLiteral("Beta"));
    // The port takes the leading digits: 21abc and 21.9 give 21, while an empty field or abc gives
    // 0.
    const QList<QPair<QString, qint64>> ports {{"2121", 2121}, {"21abc", 21}, {"", 0}, {"abc", 0}, {"21.9", 21}};
    for (const auto& [text, port] : ports) {
        window->ED_Port->setText(text);
        QCOMPARE(window->FTP_GetServer()->Port, port);
    }
}

void tst_ServerListWindow::pressesTheListTakes()
{
    StartWithAccounts({Account("Alpha"), Account("Beta")});
    Dlg_Main* window = Shown();
    QWidget* viewport = window->LB_Servers->viewport();
    auto move = [&](QPoint at) {
        // Sends a move with no button held, as hovering does.
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // A reference, so each check below sees the delegate's current state.
    const ServerRowStopButton& stop = window->Server_Delegate()->StopButton;
    using Look = ServerListDelegate::StopButtonLook;

    // A press takes the focus for the list; a contextual one does not change the selection.
    window->Interface_SetFocusedControl(window->LB_Files_Local);
    Select(window, 0);
    QTest::mouseClick(viewport, Qt::RightButton, {}, Cell(window, 1, 0, 40));
    QCOMPARE(window->FocusedControl.data(), window->LB_Servers);
    QCOMPARE(window->Server_SelectedRow(), 0);

    // The stop button's zone at the right end of the last column takes presses on any row.
    const int zone = ServerListDelegate::StopButtonZoneStart(viewport->width());
    const QPoint onButton(zone + 3, Cell(window, 1, 2, 0).y());
    // Even with no upload the zone takes the press, so row 1 is not selected.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onButton);
    QCOMPARE(window->Server_SelectedRow(), 0);

    // A background upload in Beta's row: the button rolls over, presses and stops the upload.
    auto record = std::make_shared<cTransferProgressData>();
    record->SetStatusString(QStringLiteral("Uploading 'a.txt'..."));
    record->SetProgress(37);
    window->Server_Model()->SetProgress(QStringLiteral("ID-Beta"), record);
    QVERIFY(window->Server_UploadInProgress());
    // Hovering rolls over Beta's button only.
    move(onButton);
    QCOMPARE(ServerListDelegate::LookOf(stop, "ID-Beta"), Look::Rollover);
    QCOMPARE(ServerListDelegate::LookOf(stop, "ID-Alpha"), Look::Normal);
    QTest::mousePress(viewport, Qt::LeftButton, {}, onButton);
    QCOMPARE(ServerListDelegate::LookOf(stop, "ID-Beta"), Look::Pressed);
    // Released outside the last column: nothing stops.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Cell(window, 1, 0, 40));
    QCOMPARE(record->GetStatusString(), QStringLiteral("Uploading 'a.txt'..."));
    QVERIFY(ServerListDelegate::LookOf(stop, "ID-Beta") != Look::Pressed);
    // Released anywhere in the pressed row's last column: stopped.
    QTest::mousePress(viewport, Qt::LeftButton, {}, onButton);
    // Released at x 5, outside the zone but in the pressed row's last column, the press still
    // cancels. The status shows the cancel, and the selection stays on row 0.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Cell(window, 1, 2, 5));
    QCOMPARE(record->GetStatusString(), QStringLiteral("Cancelling the file transfer..."));
    QCOMPARE(window->Server_SelectedRow(), 0);
    // Away from the zone the button is normal again.
    move(Cell(window, 1, 2, 5));
    QCOMPARE(ServerListDelegate::LookOf(stop, "ID-Beta"), Look::Normal);
    window->Server_Model()->RemoveProgress(QStringLiteral("ID-Beta"));
    QVERIFY(!window->Server_UploadInProgress());
}

void tst_ServerListWindow::twoWindowsShareOneList()
{
    FTP_ServerPtr alpha = Account("Alpha");
    alpha->Paths = QStringList {"/pub", "/www"};
    StartWithAccounts({alpha, Account("Beta")});
    Dlg_Main* first = Shown();
    // Opens a second window on the same list; OpenWindows().last() is the new one.
    App().Document_Create(QString());
    Dlg_Main* second = OpenWindows().last();
    QVERIFY(second != first);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QCOMPARE(RowNames(second), (QStringList {"Alpha", "Beta"}));

    // An account made in one window is in the other at once; the other's selection stays.
    Select(second, 1);
    Prompts().Answers = {QStringLiteral("Gamma")};
    first->Server_New();
    first->PB_Save->click();
    QCOMPARE(RowNames(second), (QStringList {"Alpha", "Beta", "Gamma"}));
    QCOMPARE(second->Server_SelectedRow(), 1);

    // The second window edits Alpha while the first renames it and picks its start folder.
    second->Server_Edit(RowOf(second, "Alpha"));
    first->Server_Rename(RowOf(first, "Alpha"));
    QLineEdit* editor = OpenEditor(first->LB_Servers);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Alpha renamed"));
    Enter(editor);
    // Action 2 is /www, after None at 0 and /pub at 1.
    Menus().Choose = [](QMenu* menu) { return menu->actions().at(2); };
    // x 5 of Alpha's path cell is in the pop-up zone.
    QTest::mouseClick(first->LB_Servers->viewport(), Qt::LeftButton, {}, Cell(first, RowOf(first, "Alpha renamed"), 1, 5));
    QCOMPARE(Listed("Alpha")->InitialPath, QStringLiteral("/www"));
    // The first window deletes Beta.
    Alerts().Answers = {1};
    first->Server_Delete(RowOf(first, "Beta"));
    QCOMPARE(RowNames(second), (QStringList {"Alpha renamed", "Gamma"}));

    // The second window's save changes the user name and loses none of that.
    Retype(second->ED_User, QStringLiteral("carol"));
    second->PB_Save->click();
    const FTP_ServerPtr saved = Listed("Alpha");
    QCOMPARE(saved->Name, QStringLiteral("Alpha renamed"));
    QCOMPARE(saved->InitialPath, QStringLiteral("/www"));
    QCOMPARE(saved->UserID, QStringLiteral("carol"));
    QCOMPARE(FileNames(), (QStringList {"Alpha renamed", "Gamma"}));
    QCOMPARE(RowNames(first), RowNames(second));

    // Sorted in one window, both show the new order under the same heading.
    first->LB_Servers->header()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(RowNames(second), (QStringList {"Gamma", "Alpha renamed"}));
    QCOMPARE(second->LB_Servers->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(FileNames(), (QStringList {"Gamma", "Alpha renamed"}));

    // A window opened now shows that order too, and saves nothing for it.
    const QByteArray file = ReadFile(AccountsPath());
    App().Document_Create(QString());
    Dlg_Main* third = OpenWindows().last();
    QCOMPARE(RowNames(third), (QStringList {"Gamma", "Alpha renamed"}));
    QCOMPARE(third->LB_Servers->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(ReadFile(AccountsPath()), file);
}

void tst_ServerListWindow::screenshots()
{
    FTP_ServerPtr office = Account("Office FTPES", 1);
    // Office is FTPES with automatic security, two favourites and a start folder. Its date is now,
    // so the list reads Today.
    office->SelectedSecurity = 99;
    office->Paths = QStringList {"/pub/incoming", "/www"};
    office->InitialPath = QStringLiteral("/www");
    office->LastModified = std::make_shared<Date>(Date::Now());
    FTP_ServerPtr shell = Account("Build machine", 3);
    shell->Port = 22;
    shell->LoginUsing = 1;
    shell->Password = QStringLiteral("/home/ann/.ssh/id_ed25519");
    FTP_ServerPtr archive = Account("Archive (anonymous)");
    archive->LoginUsing = 2;
    archive->LastModified = std::make_shared<Date>(2023, 11, 2, 17, 45, 9);
    // Window size and splitter position are set in the preferences, so every screenshot has the
    // same frame.
    StartWithAccounts({office, shell, archive, Account("Web shop")},
                      QuietPrefs("WindowWidth=\t1124\nWindowHeight=\t700\nWindowHorizontalSplitter=\t557\n"));
    Dlg_Main* window = Shown();
    Select(window, RowOf(window, "Office FTPES"));
    // Screenshots of the list, then of the FTPES settings page and the SFTP key-file settings
    // page.
    QVERIFY(SaveScreenshot(window, QStringLiteral("server-list-accounts")));
    window->Server_Edit(RowOf(window, "Office FTPES"));
    QVERIFY(SaveScreenshot(window, QStringLiteral("server-settings-ftpes")));
    window->Server_Edit(RowOf(window, "Build machine"));
    QVERIFY(SaveScreenshot(window, QStringLiteral("server-settings-sftp-key-file")));
}

QUOBRA_SHELL_TEST_MAIN(tst_ServerListWindow)
#include "tst_ServerListWindow.moc"
