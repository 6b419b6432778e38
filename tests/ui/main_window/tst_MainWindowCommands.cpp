// The main window's commands in the real window, offscreen: the toolbar as a new window shows
// it, Edit and Delete by page and focus, the log, support and preferences buttons, the context
// menus of the server and remote lists, the favourites menu, the menu handlers that need more
// than a table (Connect by the buttons, the show-invisible mark, Select All, the transfer mode
// of every window) and the history page. Remote sessions run against a scripted FTP server.
#include "ftp/FakeFtpServer.h"

#include "app/AccountList.h"
#include "app/AccountsFile.h"
#include "ftp/FTP_CommandSocket.h"
#include "ui/WindowFixture.h"
#include "ui/info/Dlg_Info.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/main_window/HistoryListModel.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"

#include <QAction>
#include <QPainter>
#include <QImage>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

using namespace quobra;
using namespace quobra::test;

namespace {

const QByteArray kListing = "drwxr-xr-x    2 ann      ann          4096 Mar 03 10:00 docs\r\n"
                            "-rw-r--r--    1 ann      ann          1234 Mar 03 10:00 old.txt\r\n"
                            "-rw-r--r--    1 ann      ann            12 Mar 03 10:00 new.txt\r\n";

// The captions of a recorded menu, "-" for a separator.
QStringList Captions(const QList<MenuScript::Entry>& entries)
{
    QStringList captions;
    for (const MenuScript::Entry& entry : entries)
        captions << (entry.Separator ? QStringLiteral("-") : entry.Caption);
    return captions;
}


// Selects exactly these rows of a list (none for an empty list).
void SelectRows(QTreeView* list, const QList<int>& rows)
{
    QItemSelectionModel* selection = list->selectionModel();
    selection->clearSelection();
    for (const int row : rows)
        selection->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void SelectNames(Dlg_Main* window, const QStringList& names)
{
    QList<int> rows;
    for (const QString& name : names)
        rows << RemoteRowNames(window).indexOf(name);
    SelectRows(window->LB_Files, rows);
}

QStringList AlertMessages()
{
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        messages << alert.Message;
    return messages;
}

// The chosen entry of the next menus, by caption.
void ChooseEntry(const QString& caption)
{
    Menus().Choose = [caption](QMenu* menu) { return MenuEntry(menu, caption); };
}

// The next menus are kept as pictures under the build folder, and nothing is chosen.
void PictureMenus(const QString& name)
{
    Menus().Choose = [name](QMenu* menu) -> QAction* {
        menu->adjustSize();
        SaveScreenshot(menu, name);
        return nullptr;
    };
}

QStringList StoredPaths(const QString& name)
{
    for (const FTP_ServerPtr& account : AccountsFile::Parse(ReadFile(AccountsPath())).Accounts) {
        if (account->Name == name)
            return account->Paths;
    }
    return {QStringLiteral("<missing>")};
}

bool StoredHiddenFiles(const QString& name)
{
    for (const FTP_ServerPtr& account : AccountsFile::Parse(ReadFile(AccountsPath())).Accounts) {
        if (account->Name == name)
            return account->HiddenFilesVisible;
    }
    return false;
}

} // namespace

class tst_MainWindowCommands : public QObject
{
    Q_OBJECT

private:
    SoundsAndAddresses Recorded;
    QStringList& Beeps = Recorded.Beeps;
    QList<QUrl>& Opened = Recorded.Opened;
    QTemporaryDir Local;

    // A window on a local folder holding a.txt, with the scripted server's account (and others)
    // listed; with connect, its session open and listed.
    Dlg_Main* Start(FakeFtpServer& server, bool connect, const QList<FTP_ServerPtr>& others = {},
                    const std::function<void(FTP_Server&)>& account = {})
    {
        server.Listing = kListing;
        LaunchSetup setup;
        setup.Prefs = QuietPrefs("FileLocalPath=\t" + Local.path().toUtf8() + "\n");
        const FTP_ServerPtr fake = LocalAccount(QStringLiteral("Fake"), server.Port());
        if (account)
            account(*fake);
        setup.Accounts = QList<FTP_ServerPtr> {fake} + others;
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        WaitFor([window] { return window->LB_Files_Local->model()->rowCount() > 0; });
        if (connect && (!DoubleClickServer(window, QStringLiteral("Fake")) || !Listed(window)))
            return nullptr;
        return window;
    }

    static bool Listed(Dlg_Main* window)
    {
        return WaitFor([window] { return IsIdle(window) && window->LB_Files->model()->rowCount() > 0; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Local.isValid());
        QFile file(Local.filePath(QStringLiteral("a.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("local\n");
    }

    void init()
    {
        Recorded.Record();
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        App().Window_Preferences = {};
        App().Window_SupportChat = {};
        CloseEverything();
        kyToolbox::SetScreensProvider({});
    }

    // A new window's toolbar: its fifteen items in order with their names and captions, icons on
    // the buttons, no tool tips, and only Log, Help and Preferences to press.
    void toolbarOfANewWindow()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        Toolbar_Main* toolbar = window->ToolbarMain;
        const QStringList names {"OpenButton",    "CloseButton",  "Separator1",    "DownloadButton", "UploadButton",
                                 "AbortButton",   "Separator2",   "EditButton",    "DeleteButton",   "GetInfoButton",
                                 "Separator3",    "LogButton",    "FlexibleSpace", "HelpButton",     "PreferencesButton"};
        const QStringList captions {"Open", "Close", "", "Download", "Upload", "Abort", "", "Edit", "Delete",
                                    "Get Info", "", "Log", "", "Help", "Preferences"};
        // What the bar itself holds, in its order.
        const QList<QAction*> shown = toolbar->actions();
        QCOMPARE(shown.size(), 15);
        QStringList enabled;
        for (int i = 0; i < shown.size(); ++i) {
            QAction* item = shown.at(i);
            QCOMPARE(item->objectName(), names.at(i));
            const bool button = !captions.at(i).isEmpty();
            if (button) {
                QCOMPARE(item->text(), captions.at(i));
                QVERIFY2(!item->icon().isNull(), qPrintable(names.at(i)));
                // Hovering shows no tip repeating the caption.
                QWidget* widget = toolbar->widgetForAction(item);
                QHelpEvent hover(QEvent::ToolTip, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
                QApplication::sendEvent(widget, &hover);
                QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
                if (item->isEnabled())
                    enabled << item->objectName();
            }
        }
        QCOMPARE(enabled, (QStringList {"LogButton", "HelpButton", "PreferencesButton"}));
        QVERIFY(SaveScreenshot(toolbar, QStringLiteral("commands_toolbar")));
    }

    // Log twice: one log window, the same one shown again at its saved frame.
    void logPressedTwice()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        auto logs = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                count += qobject_cast<Dlg_Log*>(widget) != nullptr;
            return count;
        };
        QCOMPARE(logs(), 1);
        const QPointer<QWidget> first = window->Dialog_Log;
        App().ParentWindow = nullptr;
        window->ToolbarMain->Press(window->ToolbarMain->LogButton);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(App().ParentWindow.data(), window);
        first->move(first->pos() + QPoint(40, 30));
        first->close();
        QVERIFY(!first->isVisible());
        window->ToolbarMain->Press(window->ToolbarMain->LogButton);
        QVERIFY(first && first->isVisible());
        QCOMPARE(window->Dialog_Log.data(), first.data());
        QCOMPARE(logs(), 1);
        // The Server menu's command is the same.
        first->hide();
        QVERIFY(window->MenuBar->Choose(QStringLiteral("ServerConnectionLogMenu")));
        QVERIFY(first->isVisible());
        QCOMPARE(logs(), 1);
    }

    // On a laptop's screen under a top bar, every window a main window opens for the first time
    // (the log, Get Info, the support window, About) opens wholly on the screen's usable area,
    // cascaded from that main window: never at the screen's top left over the main window's
    // menu bar, and the support window's title bar never above the screen.
    void windowsOpenOnScreenBesideTheirMainWindow()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, true);
        QVERIFY(window);
        const QRect usable(0, 27, 1366, 741);
        kyToolbox::SetScreensProvider(
            [usable] { return QList<kyToolbox::ScreenArea> {{0, 0, usable.left(), usable.top(), usable.width(), usable.height()}}; });
        // Where a first window opens on that screen.
        window->move(usable.topLeft());
        QCoreApplication::processEvents();
        const QRect main = window->frameGeometry();
        const QRect menuBar(window->MenuBar->mapToGlobal(QPoint(0, 0)), window->MenuBar->size());
        QCOMPARE(main.topLeft(), usable.topLeft());

        QWidget support;
        support.resize(600, 720);
        App().Window_SupportChat = [&support] { return &support; };

        struct Opened
        {
            QString Name;
            QPointer<QWidget> Window;
            // Short enough to stand below the main window's menu bar.
            bool BelowTheMenuBar;
        };
        QList<Opened> opened;
        window->ToolbarMain->Press(window->ToolbarMain->LogButton);
        opened.append({QStringLiteral("log"), window->Dialog_Log.data(), true});
        SelectNames(window, {QStringLiteral("old.txt")});
        window->LB_Files->setFocus();
        QVERIFY(ChooseMenuItem(window, QStringLiteral("ItemGetInfoMenu")));
        QCOMPARE(window->Dialog_Info.size(), 1);
        opened.append({QStringLiteral("Get Info"), window->Dialog_Info.first().data(), true});
        window->ToolbarMain->Press(window->ToolbarMain->HelpButton);
        opened.append({QStringLiteral("support"), &support, false});
        App().ParentWindow = window;
        QVERIFY(ChooseMenuItem(window, QStringLiteral("AppleAboutMenu")));
        QWidget* about = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("Dlg_About"))
                about = top;
        }
        opened.append({QStringLiteral("About"), about, true});

        QList<QPoint> corners;
        QStringList wrong;
        for (const Opened& one : opened) {
            QVERIFY2(one.Window, qPrintable(one.Name));
            QVERIFY2(QTest::qWaitForWindowExposed(one.Window), qPrintable(one.Name));
            const QRect frame = one.Window->frameGeometry();
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5").arg(one.Name).arg(frame.x()).arg(frame.y())
                                      .arg(frame.width()).arg(frame.height());
            if (!usable.contains(frame))
                wrong << where + QStringLiteral(": not wholly on the screen");
            if (frame.left() <= main.left() || frame.top() <= main.top())
                wrong << where + QStringLiteral(": not cascaded from the main window");
            if (one.BelowTheMenuBar && frame.intersects(menuBar))
                wrong << where + QStringLiteral(": over the main window's menu bar");
            // Each window its own step of the cascade.
            if (corners.contains(frame.topLeft()))
                wrong << where + QStringLiteral(": on another window's corner");
            corners.append(frame.topLeft());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // The screen as the user sees it: each window drawn at its place, framed.
        QImage screen(usable.size(), QImage::Format_RGB32);
        screen.fill(QColor(90, 90, 100));
        QPainter painter(&screen);
        painter.setPen(Qt::black);
        for (QWidget* shown : QList<QWidget*> {window} + [&] {
                 QList<QWidget*> windows;
                 for (const Opened& one : opened)
                     windows << one.Window;
                 return windows;
             }()) {
            painter.drawPixmap(shown->geometry().topLeft() - usable.topLeft(), shown->grab());
            painter.drawRect(QRect(shown->frameGeometry().topLeft() - usable.topLeft(), shown->frameGeometry().size() - QSize(1, 1)));
        }
        painter.end();
        QVERIFY(screen.save(ScreenshotPath(QStringLiteral("windows-cascaded-on-a-laptop-screen"))));
    }

    // Help: the support window cascaded from the main window until it has a place of its own;
    // Preferences: modal, with the main window as its parent, and the press ends when it closes.
    void helpAndPreferences()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        QWidget support;
        support.resize(300, 200);
        support.move(5, 5);
        App().Window_SupportChat = [&support] { return &support; };
        App().Prefs_KnowledgeBaseWindow_Left = 0;
        App().Prefs_KnowledgeBaseWindow_Top = 0;
        window->ToolbarMain->Press(window->ToolbarMain->HelpButton);
        QVERIFY(support.isVisible());
        const int menuBottom = window->MenuBar->mapToGlobal(QPoint(0, window->MenuBar->height())).y();
        QVERIFY(support.frameGeometry().left() > window->frameGeometry().left());
        QVERIFY(support.frameGeometry().top() >= menuBottom);
        QCOMPARE(App().ParentWindow.data(), window);
        support.hide();
        // A place of its own, clear of the main window's title bar.
        support.move(1207, 309);
        App().Prefs_KnowledgeBaseWindow_Left = 1207;
        App().Prefs_KnowledgeBaseWindow_Top = 309;
        window->ToolbarMain->Press(window->ToolbarMain->HelpButton);
        QVERIFY(support.isVisible());
        QCOMPARE(support.pos(), QPoint(1207, 309));
        support.hide();

        QDialog preferences;
        App().Window_Preferences = [&preferences] { return &preferences; };
        QPointer<Dlg_Main> parentWhileShown;
        int shown = 0;
        Seams::SetDialogRunner([&](QDialog* dialog) {
            ++shown;
            parentWhileShown = App().ParentWindow;
            return dialog == &preferences ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        App().ParentWindow = nullptr;
        window->ToolbarMain->Press(window->ToolbarMain->PreferencesButton);
        QCOMPARE(shown, 1);
        QCOMPARE(parentWhileShown.data(), window);
        InstallScripts();
    }

    // Edit and Delete on the toolbar by the page shown and the list that last had the focus.
    void editAndDelete_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("deleteAsks");
        QTest::addColumn<QString>("edit");
        const QString server = QStringLiteral("Are you sure you want to remove the currently selected server?");
        const QString localFile = QStringLiteral("Are you sure you want to delete the file 'a.txt'?");
        QTest::newRow("server list, its row") << 0 << "servers" << server << "settings";
        QTest::newRow("server list, local list") << 0 << "local" << localFile << "opens a.txt";
        QTest::newRow("settings, local list") << 1 << "local" << localFile << "opens a.txt";
        QTest::newRow("settings, server list") << 1 << "servers" << "" << "";
        QTest::newRow("remote page, no list") << 2 << "none" << "" << "opens a.txt";
        QTest::newRow("remote page, server list") << 2 << "servers" << "" << "opens a.txt";
        // No fall-back to the local list while the remote list has the focus.
        QTest::newRow("remote page, remote list, nothing selected") << 2 << "remote" << "" << "";
        QTest::newRow("history page, local list") << 3 << "local" << localFile << "opens a.txt";
    }

    void editAndDelete()
    {
        QFETCH(int, page);
        QFETCH(QString, focus);
        QFETCH(QString, deleteAsks);
        QFETCH(QString, edit);
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        SelectRows(window->LB_Servers, {0});
        SelectRows(window->LB_Files_Local, {0});
        window->Interface_SelectPanel(page);
        QWidget* focused = focus == QLatin1String("servers") ? static_cast<QWidget*>(window->LB_Servers)
                           : focus == QLatin1String("local") ? static_cast<QWidget*>(window->LB_Files_Local)
                           : focus == QLatin1String("remote") ? static_cast<QWidget*>(window->LB_Files)
                                                              : nullptr;
        window->Interface_SetFocusedControl(focused);
        Toolbar_Main* toolbar = window->ToolbarMain;

        // Cancelled: nothing goes.
        Alerts().Default = 0;
        window->ToolbarMain_Pressed(toolbar, toolbar->DeleteButton);
        QCOMPARE(AlertMessages().join('|'), deleteAsks);
        QVERIFY(QFileInfo::exists(Local.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(window->LB_Servers->model()->rowCount(), 1);

        window->ToolbarMain_Pressed(toolbar, toolbar->EditButton);
        if (edit == QLatin1String("settings")) {
            QCOMPARE(window->PagePanel1->currentIndex(), 1);
            QCOMPARE(window->ED_Name->text(), QStringLiteral("Fake"));
        } else {
            QCOMPARE(window->PagePanel1->currentIndex(), page);
        }
        QCOMPARE(Opened.size(), edit == QLatin1String("opens a.txt") ? 1 : 0);
        if (!Opened.isEmpty())
            QCOMPARE(Opened.first(), QUrl::fromLocalFile(Local.filePath(QStringLiteral("a.txt"))));
    }

    // The server list's context menu: New Server... alone without a row, nine entries with one,
    // never disabled; each entry's command on the row selected when it is chosen.
    void serverListMenu()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false, {LocalAccount(QStringLiteral("Other"), 1)});
        QVERIFY(window);
        SelectRows(window->LB_Servers, {});
        Q_EMIT window->NavBar_Servers->ActionMenu();
        QCOMPARE(Captions(Menus().Opened.last()), QStringList {"New Server..."});

        const int fake = ServerRow(window, QStringLiteral("Fake"));
        SelectRows(window->LB_Servers, {fake});
        // Shown even while a task runs.
        PictureMenus(QStringLiteral("commands_server_menu"));
        window->Interface_ShowProgressBar(true);
        window->Interface_CM_Servers(false);
        window->Interface_ShowProgressBar(false);
        const QList<MenuScript::Entry> entries = Menus().Opened.last();
        QCOMPARE(Captions(entries), (QStringList {"Connect", "-", "New Server...", "Duplicate", "-", "Rename...",
                                                  "Settings...", "-", "Delete"}));
        for (const MenuScript::Entry& entry : entries) {
            QVERIFY(entry.Enabled);
            QCOMPARE(entry.Icon.isNull(), entry.Separator);
        }
        // From the bar's button the menu opens 22 points below the pointer.
        QCOMPARE(Menus().Positions.at(0) - Menus().Positions.at(1), QPoint(0, 22));

        ChooseEntry(QStringLiteral("Delete"));
        Alerts().Default = 0;
        window->Interface_CM_Servers(false);
        QCOMPARE(AlertMessages(), QStringList {"Are you sure you want to remove the currently selected server?"});
        ChooseEntry(QStringLiteral("Duplicate"));
        window->Interface_CM_Servers(false);
        QCOMPARE(window->LB_Servers->model()->rowCount(), 3);
        QVERIFY(ServerRow(window, QStringLiteral("Fake Copy")) >= 0);
        SelectRows(window->LB_Servers, {ServerRow(window, QStringLiteral("Fake"))});
        ChooseEntry(QStringLiteral("Settings..."));
        window->Interface_CM_Servers(false);
        QCOMPARE(window->PagePanel1->currentIndex(), 1);
        QCOMPARE(window->ED_Name->text(), QStringLiteral("Fake"));

        // Clear on the settings page's bar empties the form only.
        const QByteArray accounts = ReadFile(AccountsPath());
        ChooseEntry(QStringLiteral("Clear"));
        Q_EMIT window->NavBar_Settings->ActionMenu();
        QCOMPARE(Captions(Menus().Opened.last()), QStringList {"Clear"});
        QVERIFY(!Menus().Opened.last().first().Icon.isNull());
        QCOMPARE(window->ED_Site->text(), QString());
        QCOMPARE(window->ED_User->text(), QString());
        QCOMPARE(window->ED_Port->text(), QStringLiteral("21"));
        QCOMPARE(ReadFile(AccountsPath()), accounts);

        window->Interface_SelectPanel(0);
        SelectRows(window->LB_Servers, {ServerRow(window, QStringLiteral("Fake"))});
        ChooseEntry(QStringLiteral("Connect"));
        window->Interface_CM_Servers(false);
        QVERIFY(Listed(window));
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
    }

    // The remote list's context menu by selection, "../" counting as a folder, every entry
    // disabled while a task runs.
    void remoteListMenu_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("entries");
        const QStringList tail {"New Folder", "New File", "-", "Add to Favorites", "-", "Show Invisible Files", "Refresh"};
        QTest::newRow("nothing") << QStringList() << tail;
        QTest::newRow("one file") << QStringList {"old.txt"}
                                  << QStringList {"Download", "-", "Get Info", "Copy URL", "-", "Show/Edit...",
                                                  "Open in Browser", "Rename...", "Duplicate", "Move...", "Delete", "-"}
                + tail;
        QTest::newRow("one folder") << QStringList {"docs"}
                                    << QStringList {"Download", "-", "Get Info", "Copy URL", "Calculate Size", "-",
                                                    "Rename...", "Duplicate", "Move...", "Delete", "-"}
                + tail;
        QTest::newRow("two files") << QStringList {"old.txt", "new.txt"}
                                   << QStringList {"Download", "-", "Get Info", "-", "Show/Edit...", "Duplicate",
                                                   "Move...", "Delete", "-"}
                + tail;
        QTest::newRow("the parent row") << QStringList {"../"}
                                        << QStringList {"Download", "-", "Get Info", "Copy URL", "Calculate Size", "-",
                                                        "Rename...", "Duplicate", "Move...", "Delete", "-"}
                + tail;
        QTest::newRow("parent row and a file") << QStringList {"../", "new.txt"}
                                               << QStringList {"Download", "-", "Get Info", "Calculate Size", "-",
                                                               "Duplicate", "Move...", "Delete", "-"}
                + tail;
    }

    void remoteListMenu()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, entries);
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false, {}, [](FTP_Server& account) { account.HiddenFilesVisible = true; });
        QVERIFY(window);
        App().Prefs_ShowParentFolderLinkInList = 1;
        window->RemoteFiles->SetParentRowMode(true);
        QVERIFY(DoubleClickServer(window, QStringLiteral("Fake")) && Listed(window));
        QCOMPARE(RemoteRowNames(window).first(), QStringLiteral("../"));
        SelectNames(window, selected);
        window->Interface_SetFocusedControl(window->LB_Files);
        PictureMenus(QStringLiteral("commands_remote_menu_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));

        // A contextual click on the list opens it at the pointer.
        const QPoint at = window->LB_Files->viewport()->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, window->LB_Files->viewport()->mapToGlobal(at));
        QApplication::sendEvent(window->LB_Files->viewport(), &click);
        QCOMPARE(Menus().Opened.size(), 1);
        QCOMPARE(Captions(Menus().Opened.last()), entries);
        for (const MenuScript::Entry& entry : Menus().Opened.last()) {
            QVERIFY(entry.Enabled);
            QCOMPARE(entry.Icon.isNull(), entry.Separator);
            QCOMPARE(entry.Checked, entry.Caption == QLatin1String("Show Invisible Files"));
        }

        // The bar's button: the same menu; while a task runs nothing in it can be chosen.
        window->Interface_ShowProgressBar(true);
        Q_EMIT window->NavBar->ActionMenu();
        window->Interface_ShowProgressBar(false);
        QCOMPARE(Captions(Menus().Opened.last()), entries);
        for (const MenuScript::Entry& entry : Menus().Opened.last())
            QVERIFY(!entry.Enabled);
        QVERIFY(Menus().Opened.last().at(entries.indexOf("Show Invisible Files")).Checked);
        QCOMPARE(Menus().Positions.at(1) - Menus().Positions.at(0), QPoint(0, 22));
    }

    // What the remote menu and the Directory menu send: names with "/" (as typed from the menu
    // bar, blanks from the context menu), the size of a folder, and the show-invisible switch.
    void remoteListMenuCommands()
    {
        FakeFtpServer server;
        server.On(QStringLiteral("MKD"), [&server](const QString& name) {
            server.Send("257 \"" + name.toUtf8() + "\" created\r\n");
        });
        Dlg_Main* window = Start(server, true);
        QVERIFY(window);
        window->Interface_SetFocusedControl(window->LB_Files);
        SelectRows(window->LB_Files, {});

        Prompts().Answers = {QStringLiteral("a/b")};
        ChooseEntry(QStringLiteral("New Folder"));
        window->Interface_CM_Files(false);
        QVERIFY(WaitFor([&] { return server.Commands.contains(QStringLiteral("MKD a b")); }));
        QVERIFY(WaitUntilIdle(window));
        Prompts().Answers = {QStringLiteral("a/b")};
        QVERIFY(window->MenuBar->Choose(QStringLiteral("DirectoryNewMenu")));
        QVERIFY(WaitFor([&] { return server.Commands.contains(QStringLiteral("MKD a/b")); }));
        QVERIFY(WaitUntilIdle(window));
        // Cancelled or blank: nothing is sent and the status line stays.
        const QString status = window->StatusText();
        const qsizetype mkd = server.CountOf(QStringLiteral("MKD"));
        Prompts().Answers = {std::nullopt, QStringLiteral("   ")};
        window->Interface_CM_Files(false);
        QVERIFY(window->MenuBar->Choose(QStringLiteral("DirectoryNewMenu")));
        QCOMPARE(Prompts().Opened.size(), 4);
        QCOMPARE(server.CountOf(QStringLiteral("MKD")), mkd);
        QCOMPARE(window->StatusText(), status);
        QCOMPARE(window->Status_CurrentProcess, qint64(-1));

        // Show Invisible Files from the menu: the account's flag (twice: back as it was), the
        // menu bar's mark, and the folder listed again.
        QAction* mark = window->MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"));
        ChooseEntry(QStringLiteral("Show Invisible Files"));
        for (const bool expected : {true, false}) {
            const qsizetype listings = server.CountOf(QStringLiteral("LIST"));
            window->Interface_CM_Files(false);
            QCOMPARE(StoredHiddenFiles(QStringLiteral("Fake")), expected);
            QCOMPARE(mark->isChecked(), expected);
            QCOMPARE(window->Status_ShowInvisibleFiles, expected);
            QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("LIST")) == listings + 1 && IsIdle(window); }));
        }

        // Refresh: its status while the folder is listed again.
        const qsizetype listings = server.CountOf(QStringLiteral("LIST"));
        ChooseEntry(QStringLiteral("Refresh"));
        window->Interface_CM_Files(false);
        QCOMPARE(window->StatusText(), QStringLiteral("Refreshing the directory..."));
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("LIST")) == listings + 1 && IsIdle(window); }));

        // Rename...: the name of the row the menu was opened for is being edited.
        SelectNames(window, {QStringLiteral("old.txt")});
        ChooseEntry(QStringLiteral("Rename..."));
        window->Interface_CM_Files(false);
        QLineEdit* editor = nullptr;
        for (QLineEdit* open : window->LB_Files->viewport()->findChildren<QLineEdit*>()) {
            if (open->isVisible())
                editor = open;
        }
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("old.txt"));
        QCOMPARE(window->LB_Files->currentIndex().row(), RemoteRowNames(window).indexOf("old.txt"));
        QTest::keyClick(editor, Qt::Key_Escape);

        // Calculate Size: the status, the task and the folder's listing.
        SelectNames(window, {QStringLiteral("docs")});
        ChooseEntry(QStringLiteral("Calculate Size"));
        window->Interface_CM_Files(false);
        QCOMPARE(window->StatusText(), QStringLiteral("Calculating folder size...."));
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("LIST")) == listings + 2; }));
        QVERIFY(Beeps.isEmpty());
    }

    // The favourites menu over FTP: the saved folders sorted (and kept so), captions and check
    // marks, a folder named like a command goes to that folder, and the window is busy until the
    // folder is listed.
    void favoritesMenu()
    {
        FakeFtpServer server;
        server.Cwd = QStringLiteral("/home/ann");
        Dlg_Main* window = Start(server, true, {}, [](FTP_Server& account) {
            account.Paths = {QStringLiteral("www"), QStringLiteral("Home Directory"), QStringLiteral("docs")};
        });
        QVERIFY(window);
        QCOMPARE(window->Status_HomeDirectory, QStringLiteral("/home/ann"));
        ChooseEntry(QStringLiteral("www"));
        Q_EMIT window->NavBar->HeadingButton();
        QCOMPARE(Captions(Menus().Opened.last()),
                 (QStringList {"Home Directory", "-", "docs", "Home Directory", "www", "-", "Add to Favorites"}));
        QVERIFY(Menus().Opened.last().first().Checked);
        QCOMPARE(StoredPaths(QStringLiteral("Fake")), (QStringList {"docs", "Home Directory", "www"}));
        QVERIFY(!window->Status_Idle);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->CurrentPath == QLatin1String("/home/ann/www"); }));
        QVERIFY(server.Commands.contains(QStringLiteral("CWD /home/ann/www")));

        // Now www carries the mark; the saved folder captioned like the home entry is a folder.
        Menus().Choose = [](QMenu* menu) { return menu->actions().value(3); };
        Q_EMIT window->NavBar->HeadingButton();
        const QList<MenuScript::Entry> shown = Menus().Opened.last();
        QVERIFY(!shown.at(0).Checked);
        QVERIFY(shown.at(4).Checked);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->CurrentPath == QLatin1String("/home/ann/Home Directory"); }));
        QVERIFY(server.Commands.contains(QStringLiteral("CWD /home/ann/Home Directory")));

        // The home entry.
        Menus().Choose = [](QMenu* menu) { return menu->actions().value(0); };
        Q_EMIT window->NavBar->HeadingButton();
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->CurrentPath == QLatin1String("/home/ann"); }));
        QCOMPARE(server.Commands.filter(QStringLiteral("CWD ")).last(), QStringLiteral("CWD /home/ann"));

        // Busy: every entry disabled, nothing happens.
        PictureMenus(QStringLiteral("commands_favorites_menu_busy"));
        window->Interface_ShowProgressBar(true);
        const qsizetype cwds = server.CountOf(QStringLiteral("CWD"));
        Q_EMIT window->NavBar->HeadingButton();
        window->Interface_ShowProgressBar(false);
        for (const MenuScript::Entry& entry : Menus().Opened.last())
            QVERIFY(!entry.Enabled);
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("CWD")), cwds);
    }

    // Menu handlers that look at more than their item: Connect by the toolbar's buttons, the
    // show-invisible mark turned once however the item is chosen, Select All and Select None.
    void menuHandlers()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        QAction* connect = window->MenuBar->Item(QStringLiteral("ServerConnectMenu"));

        // Open enabled: a connection, whatever the item reads.
        SelectRows(window->LB_Servers, {0});
        connect->setText(QStringLiteral("Disconnect"));
        QVERIFY(window->MenuBar->Choose(QStringLiteral("ServerConnectMenu")));
        QVERIFY(Listed(window));
        // Close enabled: a disconnection.
        window->MenuBar->Refresh();
        QCOMPARE(connect->text(), QStringLiteral("Disconnect"));
        connect->setText(QStringLiteral("Connect"));
        QVERIFY(window->MenuBar->Choose(QStringLiteral("ServerConnectMenu")));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());

        // Show Invisible Files away from the remote page: the mark only, once per choice, by
        // name or by the menu itself.
        QAction* mark = window->MenuBar->Item(QStringLiteral("ServerShowInvisibleFiles"));
        const QByteArray accounts = ReadFile(AccountsPath());
        const bool before = mark->isChecked();
        QVERIFY(window->MenuBar->Choose(QStringLiteral("ServerShowInvisibleFiles")));
        QCOMPARE(mark->isChecked(), !before);
        window->MenuBar->Refresh();
        mark->setEnabled(true);
        mark->trigger();
        QCOMPARE(mark->isChecked(), before);
        QTest::qWait(10);
        // Enabled as the remote page would have it (the refresh after a choice disables it here).
        mark->setEnabled(true);
        mark->trigger();
        QCOMPARE(mark->isChecked(), !before);
        QCOMPARE(ReadFile(AccountsPath()), accounts);
        QVERIFY(!window->Status_ShowInvisibleFiles);

        // Select All in the remote list leaves out the parent row and is analysed.
        App().Prefs_ShowParentFolderLinkInList = 1;
        window->RemoteFiles->SetParentRowMode(true);
        // The scripted server takes one session at a time: the last one has gone first.
        QVERIFY(WaitFor([&] { return !server.IsControlConnected(); }));
        QVERIFY(DoubleClickServer(window, QStringLiteral("Fake")) && Listed(window));
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(window->MenuBar->Choose(QStringLiteral("EditSelectAllMenu")));
        QCOMPARE(window->LB_Files->selectionModel()->selectedRows().size(), RemoteRowNames(window).size() - 1);
        QVERIFY(!window->LB_Files->selectionModel()->isRowSelected(0, QModelIndex()));
        QCOMPARE(window->Status_SelectedFilesCount, qint64(RemoteRowNames(window).size() - 1));
        QVERIFY(window->Status_SelectionHasAFolder);
        QVERIFY(!window->isControlLocked);
        // Select None answers "not handled" and empties the list's selection.
        QVERIFY(!window->_EditSelectNoneMenu_Action());
        QVERIFY(window->LB_Files->selectionModel()->selectedRows().isEmpty());
        // In a text field: the insertion point at the end, nothing selected.
        window->Interface_SelectPanel(1);
        window->ED_Site->setText(QStringLiteral("example.org"));
        window->ED_Site->setFocus();
        window->ED_Site->selectAll();
        QVERIFY(!window->_EditSelectNoneMenu_Action());
        QVERIFY(!window->ED_Site->hasSelectedText());
        QCOMPARE(window->ED_Site->cursorPosition(), 11);
    }

    // The Directory and Item commands find no target on the server list while the remote list
    // had the focus last, and act on the local list whenever it has it.
    void menuTargets()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(window->MenuBar->Choose(QStringLiteral("DirectoryNewMenu")));
        QVERIFY(Prompts().Opened.isEmpty());
        window->Interface_SetFocusedControl(window->LB_Files_Local);
        Prompts().Answers = {QStringLiteral("made here")};
        QVERIFY(window->MenuBar->Choose(QStringLiteral("DirectoryNewMenu")));
        QCOMPARE(Prompts().Opened.size(), 1);
        QVERIFY(QFileInfo(Local.filePath(QStringLiteral("made here"))).isDir());
        QDir(Local.filePath(QStringLiteral("made here"))).removeRecursively();
    }

    // The transfer mode is one choice: a second window shows the same single mark.
    void transferModeOfEveryWindow()
    {
        FakeFtpServer server;
        Dlg_Main* first = Start(server, false);
        QVERIFY(first);
        QVERIFY(first->MenuBar->Choose(QStringLiteral("FileNew")));
        QCOMPARE(OpenWindows().size(), 2);
        Dlg_Main* second = OpenWindows().last();
        QVERIFY(first->MenuBar->Choose(QStringLiteral("TransferModeTextMenu")));
        QCOMPARE(App().Transfer_Mode, int(Main::TransferMode_Text));
        for (Dlg_Main* window : {first, second}) {
            window->MenuBar->Refresh();
            QStringList checked;
            for (const char* name : {"TransferModeAutomaticMenu", "TransferModeTextMenu", "TransferModeBinaryMenu"}) {
                if (window->MenuBar->Item(QString::fromLatin1(name))->isChecked())
                    checked << QString::fromLatin1(name);
            }
            QCOMPARE(checked, QStringList {"TransferModeTextMenu"});
        }
    }

    // The history page: its bar's Close, the keys that would remove a row taken, no menu, and its
    // rows ordered by their entries.
    void historyPage()
    {
        FakeFtpServer server;
        Dlg_Main* window = Start(server, false);
        QVERIFY(window);
        window->Interface_SelectPanel(3);
        auto* rows = qobject_cast<HistoryListModel*>(window->LB_History->model());
        QVERIFY(rows);
        QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date"));
        auto entry = [](const QString& name, quint64 size, int day) {
            auto item = std::make_shared<FTP_DirectoryItem>(FTP_DirectoryItem::NoDate {});
            item->Name = name;
            item->Size = size;
            item->ModificationDate = Date(2023, 5, day, 12, 0, 0);
            return item;
        };
        rows->AppendRow({"beta", "Upload", "x"}, entry("beta", 300, 1));
        rows->AppendRow({"Alpha", "Upload", "y"}, entry("Alpha", 100, 3));
        rows->AppendRow({"gamma", "Upload", "z"}, entry("gamma", 200, 2));
        auto names = [rows] {
            QStringList out;
            for (int row = 0; row < rows->rowCount(); ++row)
                out << rows->index(row, 0).data().toString();
            return out;
        };
        window->LB_History->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(names(), (QStringList {"Alpha", "beta", "gamma"}));
        // Column 1 orders by the entries' dates, column 2 by their sizes, whatever the cells read.
        window->LB_History->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(names(), (QStringList {"beta", "gamma", "Alpha"}));
        window->LB_History->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(names(), (QStringList {"beta", "gamma", "Alpha"}));

        QVERIFY(!window->LB_History_KeyDown(Qt::Key_Delete));
        SelectRows(window->LB_History, {0});
        QVERIFY(window->LB_History_KeyDown(Qt::Key_Delete));
        QVERIFY(window->LB_History_KeyDown(Qt::Key_Backspace));
        QVERIFY(!window->LB_History_KeyDown(Qt::Key_Down));
        QCOMPARE(rows->rowCount(), 3);
        // A contextual click: taken only while the list has the focus, and no menu opens.
        window->Interface_SetFocusedControl(window->LB_Servers);
        QVERIFY(!window->LB_History_ContextualClick());
        window->Interface_SetFocusedControl(window->LB_History);
        QVERIFY(window->LB_History_ContextualClick());
        Q_EMIT window->NavBar_History->Action(0, QString(), QString(), QVariant(), true);
        QVERIFY(Menus().Opened.isEmpty());
        QVERIFY(SaveScreenshot(window, QStringLiteral("commands_history_page")));
        Q_EMIT window->NavBar_History->HeadingButton();
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowCommands)
#include "tst_MainWindowCommands.moc"
