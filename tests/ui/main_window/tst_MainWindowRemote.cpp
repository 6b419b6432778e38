// A user's session in the main window against the real servers: FTP and FTPES (vsftpd, and
// pyftpdlib for FTPES, the test server's certificate pinned as a user who accepted it would
// have it) and SFTP (sshd, the unknown host key accepted in the alert). Through the window's
// own rows, bar and commands: double-click the account, see the folder exactly as the server's
// disk holds it, open a folder, Back, Forward, a path tab, disconnect; the connection log file
// and the log window's Mark; screenshots of the listed folders.
#include "app/Main.h"
#include "ftp/AtRest.h"
#include "ftp/FTP_CommandSocket.h"
#include "ui/WindowFixture.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/log_update/Toolbar_Log.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavBarState.h"
#include "util/cListBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kOwnFolder = QStringLiteral("quobra-window-%1").arg(QCoreApplication::applicationPid());

QString FixtureRoot(const QString& fixture)
{
    return QFileInfo(ServerValue(fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

QString OwnFolder(const QString& fixture)
{
    return FixtureRoot(fixture) + QLatin1Char('/') + kOwnFolder;
}

bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A folder of the test's own on the server's disk: names with blanks and UTF-8, an empty file,
// sizes in every unit, a hidden file and folders to walk into.
bool MakeOwnFolder(const QString& fixture)
{
    const QString base = OwnFolder(fixture);
    QDir().mkpath(base + QStringLiteral("/folder/sub"));
    QDir().mkpath(base + QStringLiteral("/second folder"));
    return Write(base + QStringLiteral("/readme.txt"), "Window test folder.\n")
        && Write(base + QStringLiteral("/name with spaces.txt"), "spaces\n")
        && Write(base + QStringLiteral("/Grüße ✓.txt"), "utf-8\n") && Write(base + QStringLiteral("/empty.txt"), {})
        && Write(base + QStringLiteral("/kilo.bin"), QByteArray(1600, 'k'))
        && Write(base + QStringLiteral("/mega.bin"), QByteArray(1500000, 'm'))
        && Write(base + QStringLiteral("/.hidden"), "hidden\n")
        && Write(base + QStringLiteral("/folder/nested.txt"), "nested\n")
        && Write(base + QStringLiteral("/folder/sub/deeper.txt"), "deeper\n");
}

// What the server's disk holds in a folder: name and size of each file, -1 for a folder; the
// hidden ones left out as the window hides them.
QMap<QString, qint64> DiskEntries(const QString& folder)
{
    QMap<QString, qint64> entries;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        entries.insert(info.fileName(), info.isDir() ? -1 : info.size());
    return entries;
}

// The same as the window's rows show it: each row's entry, with its size.
QMap<QString, qint64> RowEntries(const Dlg_Main* window)
{
    QMap<QString, qint64> entries;
    for (int row = 0; row < window->LB_Files->model()->rowCount(); ++row) {
        const FTP_DirectoryItemPtr item = window->File_ItemAt(row);
        entries.insert(item->Name, item->Folder ? -1 : qint64(item->Size));
    }
    return entries;
}

// The account's stored last connection, from the Accounts file on disk.
QString StoredLastConnection(const QString& name)
{
    for (const QString& line : AccountsFile::Lines(ReadFile(AccountsPath()))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) == name)
            return fields.value(10);
    }
    return QString();
}

void ClickAt(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void DoubleClickRow(Dlg_Main* window, int row)
{
    cListBox* list = window->LB_Files;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    ClickAt(list->viewport(), at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The middle of a drawn tab, or of the back and forward buttons, as the user clicks them.
QPoint TabPoint(const cNavBar* bar, qint64 row)
{
    const cNavBarState& s = bar->State();
    return QPoint(int((s.RangeValue(row, cNavBarState::kRangeStart) + s.RangeValue(row, cNavBarState::kRangeStop)) / 2), 18);
}

} // namespace

class tst_MainWindowRemote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {QStringLiteral("vsftpd_ftps"), QStringLiteral("vsftpd_ftpes"), QStringLiteral("sshd_sftp"),
                                       QStringLiteral("pyftpdlib_ftpes")}) {
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
            QVERIFY(MakeOwnFolder(fixture));
        }
    }

    void cleanupTestCase()
    {
        for (const QString& fixture : {QStringLiteral("vsftpd_ftps"), QStringLiteral("vsftpd_ftpes"), QStringLiteral("sshd_sftp"),
                                       QStringLiteral("pyftpdlib_ftpes")})
            QDir(OwnFolder(fixture)).removeRecursively();
        CloseEverything();
    }

    void browse_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("protocol");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("FTP") << "vsftpd_ftps" << qint64(0) << "remote_ftp_folder";
        QTest::newRow("FTPES, pinned certificate") << "vsftpd_ftpes" << qint64(1) << "remote_ftpes_folder";
        QTest::newRow("FTPES pyftpdlib, pinned certificate") << "pyftpdlib_ftpes" << qint64(1)
                                                             << "remote_ftpes_pyftpdlib_folder";
        QTest::newRow("SFTP, new host key") << "sshd_sftp" << qint64(3) << "remote_sftp_folder";
    }

    void browse()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        QFETCH(QString, screenshot);
        const bool sftp = protocol == 3;
        const QString name = QStringLiteral("Fixture %1").arg(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
        // FTP accounts name their start folder from the login folder; SFTP ones from the root.
        const QString own = OwnFolder(fixture);
        const QString initial = sftp ? own : kOwnFolder;

        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(fixture, name, protocol);
        account->InitialPath = initial;
        account->LastModified = std::make_shared<Date>(2020, 1, 2, 3, 4, 5);
        setup.Accounts = {account};
        if (protocol == 1)
            setup.TrustedFixtures = {fixture};
        StartApplication(setup);
        // The unknown host key is accepted; nothing else may ask.
        Alerts().Answers = {1};
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString storedBefore = StoredLastConnection(name);
        QCOMPARE(storedBefore, QStringLiteral("2020-01-02 03:04:05"));

        // A roomier window than the smallest one, as a user would have it.
        window->resize(1400, 820);
        window->Splitter_SetLeft(760);
        QVERIFY(DoubleClickServer(window, name));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && window->LB_Files->model()->rowCount() > 0; }, 60000),
                 qPrintable(window->StatusText()));
        if (sftp) {
            QCOMPARE(Alerts().Shown.size(), 1);
            const kyToolbox::AlertRequest& question = Alerts().Shown.first();
            QCOMPARE(question.Title, QStringLiteral("127.0.0.1:") + ServerValue(fixture, QStringLiteral("PORT")));
            QVERIFY(question.Explanation.contains(QStringLiteral("ssh-ed25519")));
            QVERIFY(question.Explanation.contains(ServerValue(fixture, QStringLiteral("HOST_KEY_SHA256"))));
            QCOMPARE(question.ActionCaption, QStringLiteral("Connect"));
            QVERIFY(question.ShowCancel);
        } else {
            QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(Alerts().Shown.value(0).Message));
        }

        // The remote page with the account's title, the connection shown, exactly the folder.
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        QCOMPARE(window->windowTitle(), name);
        QVERIFY(window->Status_Plugged);
        QCOMPARE(window->CurrentPath, sftp ? QString(QStringLiteral("127.0.0.1") + own + QLatin1Char('/')) : own);
        QCOMPARE(RowEntries(window), DiskEntries(own));
        // The location is the newest recent location, with its protocol.
        QVERIFY(!App().RecentMenuItem.isEmpty());
        const QStringList tag = App().RecentMenuItem.first().Tag.split(QLatin1Char('\t'));
        QCOMPARE(tag.value(0), name);
        QCOMPARE(tag.value(2), window->CurrentPath);
        QCOMPARE(tag.value(4), QString::number(protocol));
        if (sftp)
            QCOMPARE(tag.value(3), window->SFTPSocket->OptionURL);
        QCOMPARE(window->ST_Items->text(), QStringLiteral("%1 items").arg(DiskEntries(own).size()));
        const int mega = RemoteRowOf(window, QStringLiteral("mega.bin"));
        QCOMPARE(window->LB_Files->model()->index(mega, 2).data().toString(), QStringLiteral("1.43 MB"));
        QCOMPARE(window->LB_Files->model()->index(RemoteRowOf(window, QStringLiteral("folder")), 2).data().toString(),
                 QStringLiteral("--"));
        // Sorted by name.
        QStringList sorted = RemoteRowNames(window);
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(RemoteRowNames(window), sorted);
        window->LB_Files->selectionModel()->clearSelection();
        QVERIFY(SaveScreenshot(window, screenshot));

        // Into a folder by double-click.
        DoubleClickRow(window, RemoteRowOf(window, QStringLiteral("folder")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RowEntries(window) == DiskEntries(own + QStringLiteral("/folder")); }, 60000),
                 qPrintable(window->StatusText()));
        QCOMPARE(window->CurrentPath, sftp ? QString(QStringLiteral("127.0.0.1") + own + QStringLiteral("/folder/"))
                                           : QString(own + QStringLiteral("/folder")));
        cNavBar* bar = window->NavBar;
        QVERIFY(bar->BackButtonEnabled());
        QVERIFY(!bar->ForwardButtonEnabled());
        QCOMPARE(bar->State().Tab.last().value(cNavBarState::kLabel), QStringLiteral("folder"));

        // Back and Forward with the bar's buttons.
        ClickAt(bar, QPoint(int(bar->State().Status_NavButtons_Start + 10), 18));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RowEntries(window) == DiskEntries(own); }, 60000));
        QVERIFY(!bar->BackButtonEnabled());
        QVERIFY(bar->ForwardButtonEnabled());
        ClickAt(bar, QPoint(int(bar->State().Status_NavButtons_Mid + 10), 18));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RowEntries(window) == DiskEntries(own + QStringLiteral("/folder")); }, 60000));

        // A path tab: the test's own folder, one level up. Where the half is too narrow for
        // every tab, the leading ones share one tab whose menu offers them.
        const qint64 parentTab = bar->State().Tab.size() - 2;
        QVERIFY(bar->State().RowDrawn(parentTab));
        QCOMPARE(bar->State().Tab.at(int(parentTab)).value(cNavBarState::kLabel), kOwnFolder);
        int menus = 0;
        bar->SetHiddenTabsChooser([&menus](const QList<cNavBar::HiddenTab>& entries, const QPoint&, QWidget*) {
            ++menus;
            for (int i = 0; i < entries.size(); ++i) {
                if (entries.at(i).Label == kOwnFolder)
                    return i;
            }
            return -1;
        });
        ClickAt(bar, TabPoint(bar, parentTab));
        QVERIFY(menus <= 1);
        QVERIFY(WaitFor([&] { return IsIdle(window) && RowEntries(window) == DiskEntries(own); }, 60000));

        // The session's log file: every line stamped, the password nowhere, readable by its owner only.
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        log->ToolbarLog_Pressed(log->ToolbarLog->MarkButton);
        log->show();
        QVERIFY(QTest::qWaitForWindowExposed(log));
        QVERIFY(SaveScreenshot(log, screenshot + QStringLiteral("_log")));
        log->hide();
        const QString logPath = window->ConnectionLogFile;
        QVERIFY(QFileInfo::exists(logPath));
        const QString logText = QString::fromUtf8(ReadFile(logPath));
        QVERIFY(!logText.contains(ServerValue(fixture, QStringLiteral("PASSWORD"))));
        if (!sftp)
            QVERIFY(logText.contains(QStringLiteral("> PASS ***********\n")));
        QVERIFY(logText.contains(QStringLiteral("readme.txt\n")));
        QVERIFY(logText.endsWith(QString(72, QLatin1Char('-')) + QStringLiteral("[01]\n")));
        QCOMPARE(QFile::permissions(logPath) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                                | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // Disconnect: the server list again, and the account's last connection renewed on disk.
        const QPointer<FTP_CommandSocket> connection = sftp ? nullptr : window->CurrentConnection();
        window->Server_Disconnect(true);
        QVERIFY(WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); }));
        QVERIFY(WaitClosed(connection));
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(!window->Status_Plugged);
        QCOMPARE(window->LB_Files->model()->rowCount(), 0);
        const QString storedAfter = StoredLastConnection(name);
        QVERIFY(storedAfter != storedBefore);
        QVERIFY(storedAfter.startsWith(Date::Now().SQLDateTime().left(10)));
        QCOMPARE(Alerts().Shown.size(), sftp ? 1 : 0);
    }

    // An SFTP account without a start folder opens in the login folder, as an FTP one does; the
    // bar names it Home, and Home (the bar's home button and the menu item) returns there from a
    // folder inside it.
    void sftpStartsInTheLoginFolder()
    {
        const QString fixture = QStringLiteral("sshd_sftp");
        const FTP_ServerPtr account = FixtureAccount(fixture, QStringLiteral("Login folder"), 3);
        QVERIFY(account->InitialPath.isEmpty());
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        Alerts().Answers = {1};
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(DoubleClickServer(window, account->Name));
        const QString home = ServerValue(fixture, QStringLiteral("HOST")) + QStringLiteral("/~/");
        auto atHome = [&] {
            return IsIdle(window) && window->CurrentPath == home && RowEntries(window).value(kOwnFolder) == -1;
        };
        QVERIFY2(WaitFor(atHome, 60000), qPrintable(window->CurrentPath + QLatin1Char(' ') + window->StatusText()));
        // The login folder's entries as its disk holds them (other tests may add theirs meanwhile).
        const QMap<QString, qint64> disk = DiskEntries(FixtureRoot(fixture));
        const QMap<QString, qint64> rows = RowEntries(window);
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            QVERIFY2(!disk.contains(row.key()) || disk.value(row.key()) == row.value(), qPrintable(row.key()));
        QCOMPARE(window->NavBar->State().Tab.last().value(cNavBarState::kLabel), QStringLiteral("Home"));
        QVERIFY(SaveScreenshot(window, QStringLiteral("remote_sftp_login_folder")));

        // Into the test's own folder, and Home with the bar's home button.
        DoubleClickRow(window, RemoteRowOf(window, kOwnFolder));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RowEntries(window) == DiskEntries(OwnFolder(fixture)); }, 60000));
        QCOMPARE(window->CurrentPath, home + kOwnFolder + QLatin1Char('/'));
        cNavBar* bar = window->NavBar;
        ClickAt(bar, QPoint(int(bar->State().Status_NavBar_Start + bar->State().Status_Separator_Home) / 2, 18));
        QVERIFY2(WaitFor(atHome, 60000), qPrintable(window->CurrentPath));

        // And with Directory > Home from the folder again.
        DoubleClickRow(window, RemoteRowOf(window, kOwnFolder));
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->CurrentPath == home + kOwnFolder + QLatin1Char('/'); }, 60000));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("DirectoryHomeDirectoryMenu")));
        QVERIFY2(WaitFor(atHome, 60000), qPrintable(window->CurrentPath));
        QCOMPARE(Alerts().Shown.size(), 1);

        window->Server_Disconnect(true);
        QVERIFY(WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); }));
    }

    // A refused SFTP request: its diagnostic log in a plain box and the log, the window idle
    // with the error in the status line; a host key refused in the alert is not kept.
    void sftpFailures()
    {
        const QString fixture = QStringLiteral("sshd_sftp");
        const FTP_ServerPtr account = FixtureAccount(fixture, QStringLiteral("Wrong password"), 3);
        account->Password = QStringLiteral("not the password");
        account->InitialPath = OwnFolder(fixture);
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The host key refused: the request fails without logging in, and nothing is kept.
        Alerts().Answers = {0, 1};
        QVERIFY(DoubleClickServer(window, account->Name));
        QVERIFY(WaitFor([&] { return IsIdle(window) && Alerts().Shown.size() == 2; }, 60000));
        QCOMPARE(Alerts().Shown.at(0).ActionCaption, QStringLiteral("Connect"));
        const kyToolbox::AlertRequest box = Alerts().Shown.at(1);
        QCOMPARE(box.Icon, -1);
        QVERIFY(box.Title.isEmpty());
        QVERIFY2(box.Message.contains(QStringLiteral("not accepted")), qPrintable(box.Message));
        QCOMPARE(window->StatusText(), QStringLiteral("An error has ocurred."));
        QVERIFY(!ReadFile(ConfigFolder() + QStringLiteral("/Known Hosts")).contains("ssh-ed25519"));

        // Accepted this time, then the password is refused.
        Alerts().Shown.clear();
        Alerts().Answers = {1, 1};
        window->Server_ChangeDirectory(window->Status_HomeDirectory, true);
        // The failed folder change keeps its task code; the window is idle all the same.
        QVERIFY(WaitFor([&] {
            return window->Status_Idle && SFTP_SendCommand::RunningCount() == 0 && Alerts().Shown.size() == 2;
        }, 60000));
        QCOMPARE(window->Status_CurrentProcess, qint64(13));
        QVERIFY2(Alerts().Shown.at(1).Message.contains(QStringLiteral("Authentication failure")),
                 qPrintable(Alerts().Shown.at(1).Message));
        QVERIFY(ReadFile(ConfigFolder() + QStringLiteral("/Known Hosts")).contains("ssh-ed25519"));
        QVERIFY(!Alerts().Shown.at(1).Message.contains(account->Password));
        QCOMPARE(window->StatusText(), QStringLiteral("An error has ocurred."));
        QCOMPARE(window->LB_Files->model()->rowCount(), 0);
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log->Text().contains(Alerts().Shown.at(1).Message.left(40)));
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowRemote)
#include "tst_MainWindowRemote.moc"
