// A user's whole path through the main window against the real servers, only through the menu
// bar, the toolbar and the context menus: an FTPES account made with Server > New Server... and
// the settings page, opened with the toolbar's Open; Directory > New... makes a folder, Add to
// Favorites keeps it and the favourites menu goes there (the server's own log shows the CWD);
// a local folder goes up with Upload and Calculate Size measures it; Back; Disconnect. Then an
// SFTP session, in which every command that needs an FTP connection is disabled and refused.
// A screenshot of each page is kept under the build folder.
#include "app/AccountList.h"
#include "app/Main.h"
#include "ui/WindowFixture.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "util/cListBox.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kTag = QString::number(QCoreApplication::applicationPid());
const QString kMade = QStringLiteral("quobra-userpath-%1").arg(kTag);
const QString kUploaded = QStringLiteral("upload me %1").arg(kTag);

QString Root(const QString& fixture)
{
    return QFileInfo(ServerValue(fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

bool Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every file below a folder: relative path and SHA-256; folders end with "/".
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo info(walk.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isDir()) {
            tree.insert(relative + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        tree.insert(relative, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return tree;
}

quint64 TreeBytes(const QString& folder)
{
    quint64 bytes = 0;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        bytes += quint64(QFileInfo(walk.next()).size());
    return bytes;
}


// Chooses a menu bar item as the user does: it must be offered (enabled) when its menu opens.
bool ChooseMenu(Dlg_Main* window, const QString& name)
{
    window->MenuBar->Refresh();
    QAction* item = window->MenuBar->Item(name);
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

bool Offered(Dlg_Main* window, const QString& name)
{
    window->MenuBar->Refresh();
    QAction* item = window->MenuBar->Item(name);
    return item && item->isEnabled();
}

// A click on a row of a list (which takes the focus and selects the row), or on its empty part
// below the rows when row is -1.
void ClickRow(QTreeView* list, int row)
{
    // A click brings its window to the front (a prompt may have had it).
    list->window()->activateWindow();
    QTest::qWaitForWindowActive(list->window());
    QPoint at;
    if (row < 0) {
        at = QPoint(list->viewport()->width() / 2, list->viewport()->height() - 5);
    } else {
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        at = list->visualRect(index).center();
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ClickName(Dlg_Main* window, const QString& name)
{
    ClickRow(window->LB_Files, int(RemoteRowNames(window).indexOf(name)));
}

// A right-click on a row of the remote list, choosing the entry with that caption.
QList<MenuScript::Entry> ContextMenu(Dlg_Main* window, const QString& name, const QString& caption)
{
    cListBox* list = window->LB_Files;
    const QModelIndex index = list->model()->index(int(RemoteRowNames(window).indexOf(name)), 0);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Menus().Choose = [caption](QMenu* menu) { return MenuEntry(menu, caption); };
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    Menus().Choose = {};
    return Menus().Opened.isEmpty() ? QList<MenuScript::Entry>() : Menus().Opened.last();
}

// Opens the favourites menu from the remote bar's heading button and chooses caption.
QList<MenuScript::Entry> Favorites(Dlg_Main* window, const QString& caption)
{
    Menus().Choose = [caption](QMenu* menu) { return MenuEntry(menu, caption); };
    Q_EMIT window->NavBar->HeadingButton();
    Menus().Choose = {};
    return Menus().Opened.last();
}

// The saved folders of the listed account of that name.
QStringList SavedFolders(const QString& name)
{
    for (const FTP_ServerPtr& account : App().Accounts().Servers()) {
        if (account->Name == name)
            return account->Paths;
    }
    return {QStringLiteral("<no account>")};
}

// A fresh launch on the local folder, with the accounts given; the window is roomier than the
// smallest one, the remote half wide enough for its sizes, and the local folder listed.
Dlg_Main* Launch(const QString& localFolder, const QList<FTP_ServerPtr>& accounts, const QStringList& trusted)
{
    LaunchSetup setup;
    setup.Prefs = QuietPrefs("FileLocalPath=\t" + localFolder.toUtf8() + "\n");
    setup.Accounts = accounts;
    setup.TrustedFixtures = trusted;
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->resize(1300, 800);
    window->Splitter_SetLeft(720);
    return WaitFor([&] { return window->LB_Files_Local->model()->rowCount() > 0; }) ? window : nullptr;
}

bool Listed(Dlg_Main* window, const std::function<bool()>& also = {})
{
    return WaitFor([&] { return IsIdle(window) && window->LB_Files->isEnabled() && (!also || also()); }, 60000);
}

// The status line and every alert shown, for a wait that failed.
QString Shown(const Dlg_Main* window)
{
    QStringList lines {window->StatusText()};
    for (const kyToolbox::AlertRequest& alert : std::as_const(Alerts().Shown))
        lines << alert.Message + QLatin1Char(' ') + alert.Explanation;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_MainWindowUserPath : public QObject
{
    Q_OBJECT

private:
    QStringList Beeps;
    QTemporaryDir Local;

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {QStringLiteral("vsftpd_ftpes"), QStringLiteral("sshd_sftp")}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
        QVERIFY(Local.isValid());
        const QString base = Local.filePath(kUploaded);
        QVERIFY(Write(base + QStringLiteral("/notes.txt"), "first line\nsecond line\n"));
        QVERIFY(Write(base + QStringLiteral("/empty.txt"), {}));
        QVERIFY(Write(base + QStringLiteral("/inner/data.bin"), QByteArray(70000, '\x5a')));
        QVERIFY(Write(base + QStringLiteral("/inner/deeper/Grüße.txt"), "utf-8\n"));
    }

    void init()
    {
        Beeps.clear();
        Seams::SetSoundPlayer([this](const QString& path) {
            if (path.isEmpty())
                Beeps << path;
        });
    }

    void cleanup()
    {
        Seams::SetSoundPlayer({});
        CloseEverything();
    }

    void cleanupTestCase()
    {
        QDir(Root(QStringLiteral("vsftpd_ftpes")) + QLatin1Char('/') + kMade).removeRecursively();
        QDir(Root(QStringLiteral("sshd_sftp")) + QLatin1Char('/') + kMade).removeRecursively();
    }

    void ftpes()
    {
        const QString fixture = QStringLiteral("vsftpd_ftpes");
        const QString root = Root(fixture);
        Dlg_Main* window = Launch(Local.path(), {}, {fixture});
        QVERIFY(window);

        // Server > New Server..., the name in the prompt, the settings page, Save.
        const QString name = QStringLiteral("Quobra FTPES %1").arg(kTag);
        Prompts().Answers = {name};
        QVERIFY(ChooseMenu(window, QStringLiteral("ServerNewMenu")));
        QCOMPARE(window->PagePanel1->currentIndex(), 1);
        QTest::keyClicks(window->ED_Site, ServerValue(fixture, QStringLiteral("HOST")));
        window->PM_Protocol->setCurrentIndex(window->PM_Protocol->findText(QStringLiteral("FTPES")));
        window->ED_Port->selectAll();
        QTest::keyClicks(window->ED_Port, ServerValue(fixture, QStringLiteral("PORT")));
        window->PM_Security->setCurrentIndex(window->PM_Security->findText(QStringLiteral("\U0001F512TLS 1.2")));
        QTest::keyClicks(window->ED_User, ServerValue(fixture, QStringLiteral("USER")));
        QTest::keyClicks(window->ED_Password, ServerValue(fixture, QStringLiteral("PASSWORD")));
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_1_settings")));
        window->PB_Save->click();
        QCOMPARE(window->PagePanel1->currentIndex(), 0);

        // The toolbar's Open, once the account's row is selected.
        QVERIFY(!window->ToolbarMain->OpenButton->isEnabled() || ServerRow(window, name) >= 0);
        ClickRow(window->LB_Servers, ServerRow(window, name));
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_2_server_list")));
        window->ToolbarMain->Press(window->ToolbarMain->OpenButton);
        QVERIFY2(Listed(window, [&] { return window->CurrentPath == root; }), qPrintable(Shown(window)));
        QVERIFY(Alerts().Shown.isEmpty());
        QCOMPARE(window->PagePanel1->currentIndex(), 2);

        // Directory > New... with the remote list in hand.
        ClickRow(window->LB_Files, -1);
        Prompts().Answers = {kMade};
        QVERIFY(ChooseMenu(window, QStringLiteral("DirectoryNewMenu")));
        QVERIFY(Listed(window, [&] { return RemoteRowNames(window).contains(kMade); }));
        QVERIFY(QFileInfo(root + QLatin1Char('/') + kMade).isDir());
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_3_new_folder")));

        // Add to Favorites with the new folder selected; the favourites menu goes there.
        ClickName(window, kMade);
        QVERIFY(ChooseMenu(window, QStringLiteral("DirectoryAddToFavoritesMenu")));
        QCOMPARE(SavedFolders(name), QStringList {kMade});
        const QList<MenuScript::Entry> favourites = Favorites(window, kMade);
        QCOMPARE(favourites.size(), 5);
        QVERIFY(favourites.first().Checked);
        const QString made = root + QLatin1Char('/') + kMade;
        QVERIFY(Listed(window, [&] { return window->CurrentPath == made; }));
        QVERIFY(RemoteRowNames(window).isEmpty());
        const QString serverLog = QString::fromUtf8(ReadFile(ServerValue(fixture, QStringLiteral("LOG"))));
        QVERIFY2(serverLog.contains(QStringLiteral("\"CWD ") + made + QLatin1Char('"')), qPrintable(serverLog.right(600)));
        // Now its entry carries the mark.
        QVERIFY(Favorites(window, QString()).at(2).Checked);

        // Transfer > Mode > Binary, a local folder selected and the toolbar's Upload: the same
        // files on the server, byte for byte.
        ClickRow(window->LB_Files, -1);
        QVERIFY(ChooseMenu(window, QStringLiteral("TransferModeBinaryMenu")));
        QCOMPARE(App().Transfer_Mode, int(Main::TransferMode_Binary));
        ClickRow(window->LB_Files_Local, 0);
        QCOMPARE(window->LB_Files_Local->model()->index(0, 0).data().toString(), kUploaded);
        QVERIFY(window->ToolbarMain->UploadButton->isEnabled());
        window->ToolbarMain->Press(window->ToolbarMain->UploadButton);
        QVERIFY(Listed(window, [&] { return RemoteRowNames(window).contains(kUploaded); }));
        QCOMPARE(Tree(made + QLatin1Char('/') + kUploaded), Tree(Local.filePath(kUploaded)));

        // Calculate Size from the row's context menu: the tree's bytes in its Size cell.
        const QList<MenuScript::Entry> entries = ContextMenu(window, kUploaded, QStringLiteral("Calculate Size"));
        QCOMPARE(entries.size(), 18);
        const QString size = ListTexts::Size(TreeBytes(Local.filePath(kUploaded)));
        QVERIFY(Listed(window, [&] {
            return window->LB_Files->model()->index(int(RemoteRowNames(window).indexOf(kUploaded)), 2).data().toString() == size;
        }));
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_4_uploaded")));

        // Directory > Back: the login folder again.
        ClickRow(window->LB_Files, -1);
        QVERIFY(ChooseMenu(window, QStringLiteral("DirectoryBackMenu")));
        QVERIFY(Listed(window, [&] { return window->CurrentPath == root && RemoteRowNames(window).contains(kMade); }));

        // Disconnect with the toolbar's Close: the server list.
        window->ToolbarMain->Press(window->ToolbarMain->CloseButton);
        QVERIFY(WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); }));
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(!window->ToolbarMain->CloseButton->isEnabled());
        QVERIFY(!window->Status_Plugged);
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_5_disconnected")));
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(Beeps.isEmpty());
    }

    void sftp()
    {
        const QString fixture = QStringLiteral("sshd_sftp");
        const QString root = Root(fixture);
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + kMade + QStringLiteral("/inside")));
        QVERIFY(Write(root + QLatin1Char('/') + kMade + QStringLiteral("/a file.txt"), "sftp\n"));
        // The settings page offers FTP, FTPES and FTPS: an SFTP account comes from the file.
        const FTP_ServerPtr account = FixtureAccount(fixture, QStringLiteral("Quobra SFTP"), 3);
        account->InitialPath = root + QLatin1Char('/') + kMade;
        Dlg_Main* window = Launch(Local.path(), {account}, {});
        QVERIFY(window);
        // The unknown host key is accepted.
        Alerts().Answers = {1};
        ClickRow(window->LB_Servers, 0);
        window->ToolbarMain->Press(window->ToolbarMain->OpenButton);
        const QString start = QStringLiteral("127.0.0.1") + root + QLatin1Char('/') + kMade + QLatin1Char('/');
        QVERIFY2(Listed(window, [&] { return window->CurrentPath == start && RemoteRowNames(window).size() == 2; }),
                 qPrintable(Shown(window)));

        // Every FTP-only command is off, with the list in hand and a row selected...
        ClickName(window, QStringLiteral("a file.txt"));
        const QStringList ftpOnly {"DirectoryNewMenu",     "ItemNewMenu",          "DirectoryCalculateSizeMenu",
                                   "ItemRenameMenu",       "ItemDuplicateMenu",    "ItemDeleteMenu",
                                   "ItemEditMenu",         "ItemGetInfoMenu",      "TransferDownloadMenu",
                                   "TransferUploadMenu",   "ServerSendFTPCommandMenu"};
        for (const QString& item : ftpOnly)
            QVERIFY2(!Offered(window, item), qPrintable(item));
        for (const char* item : {"DirectoryRefreshMenu", "DirectoryHomeDirectoryMenu", "DirectoryAddToFavoritesMenu",
                                 "ServerShowInvisibleFiles", "ServerConnectMenu"})
            QVERIFY2(Offered(window, QString::fromLatin1(item)), item);
        Toolbar_Main* toolbar = window->ToolbarMain;
        for (QAction* button : {toolbar->DownloadButton, toolbar->UploadButton, toolbar->EditButton,
                                toolbar->DeleteButton, toolbar->GetInfoButton})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        // ... and refused when reached all the same: a beep, no prompt, nothing started.
        for (const QString& item : ftpOnly) {
            Beeps.clear();
            QVERIFY(window->MenuBar->Choose(item));
            QCOMPARE(Beeps.size(), 1);
        }
        for (QAction* button : {toolbar->DownloadButton, toolbar->UploadButton, toolbar->EditButton,
                                toolbar->DeleteButton, toolbar->GetInfoButton}) {
            Beeps.clear();
            window->ToolbarMain_Pressed(toolbar, button);
            QVERIFY2(Beeps.size() == 1, qPrintable(button->objectName()));
        }
        QVERIFY(Prompts().Opened.isEmpty());
        QVERIFY(IsIdle(window));
        // The context menu offers them disabled.
        QStringList disabled;
        for (const MenuScript::Entry& entry : ContextMenu(window, QStringLiteral("a file.txt"), QString())) {
            if (!entry.Separator && !entry.Enabled)
                disabled << entry.Caption;
        }
        QCOMPARE(disabled, (QStringList {"Download", "Get Info", "Show/Edit...", "Rename...", "Duplicate", "Move...",
                                         "Delete", "New Folder", "New File"}));
        QVERIFY(SaveScreenshot(window, QStringLiteral("userpath_6_sftp")));

        // Add to Favorites from the context menu with the folder selected; the favourites menu
        // goes there; Back comes back.
        ContextMenu(window, QStringLiteral("inside"), QStringLiteral("Add to Favorites"));
        const QString saved = QStringLiteral("/") + root.mid(1) + QLatin1Char('/') + kMade + QStringLiteral("/inside/");
        QCOMPARE(SavedFolders(account->Name), QStringList {saved});
        Favorites(window, saved);
        QVERIFY(Listed(window, [&] { return window->CurrentPath == start + QStringLiteral("inside/"); }));
        QVERIFY(RemoteRowNames(window).isEmpty());
        ClickRow(window->LB_Files, -1);
        QVERIFY(ChooseMenu(window, QStringLiteral("DirectoryBackMenu")));
        QVERIFY(Listed(window, [&] { return window->CurrentPath == start && RemoteRowNames(window).size() == 2; }));

        // Server > Disconnect.
        window->MenuBar->Refresh();
        QCOMPARE(window->MenuBar->Item(QStringLiteral("ServerConnectMenu"))->text(), QStringLiteral("Disconnect"));
        QVERIFY(ChooseMenu(window, QStringLiteral("ServerConnectMenu")));
        QVERIFY(WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); }));
        QVERIFY(!window->Status_Plugged);
        QCOMPARE(Alerts().Shown.size(), 1);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowUserPath)
#include "tst_MainWindowUserPath.moc"
