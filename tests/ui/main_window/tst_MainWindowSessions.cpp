// The main window's sessions against a scripted FTP server: the alerts of refused logins,
// refused folders, servers that end the session and servers that cannot be reached; a refused
// folder creation; the raw command; the in-place rename; keys while the window is busy; a
// replaced connection's late events; the connection log file and the log window's Mark.
#include "ftp/AtRest.h"
#include "ftp/FakeFtpServer.h"

#include "app/AccountList.h"
#include "ftp/FTP_CommandSocket.h"
#include "platform/Clock.h"
#include "ui/WindowFixture.h"
#include "ui/dialogs/Dlg_FTPCommand.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/log_update/Toolbar_Log.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/navbar/cNavBar.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QByteArray kListing = "drwxr-xr-x    2 ann      ann          4096 Mar 03 10:00 docs\r\n"
                            "-rw-r--r--    1 ann      ann          1234 Mar 03 10:00 old.txt\r\n";

QString Password()
{
    return QStringLiteral("s3cret-word");
}

QStringList AlertMessages()
{
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        messages << alert.Message;
    return messages;
}

// Runs the modal dialogs shown meanwhile through script, as a user would answer them.
struct ScriptedDialogs
{
    explicit ScriptedDialogs(std::function<void(QDialog*)> script)
    {
        Seams::SetDialogRunner([this, script = std::move(script)](QDialog* dialog) {
            ++Shown;
            dialog->show();
            script(dialog);
            QCoreApplication::processEvents();
            dialog->hide();
            return dialog->result();
        });
    }
    ~ScriptedDialogs() { Seams::SetDialogRunner({}); }
    int Shown = 0;
};

// Makes row of the list its only selected row, as a click does.
void SelectRow(QTreeView* list, int row)
{
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString LogFolder()
{
    return DataFolder() + QStringLiteral("/Connection Logs");
}

QStringList LogFiles()
{
    return QDir(LogFolder()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class tst_MainWindowSessions : public QObject
{
    Q_OBJECT

private:
    SoundsAndAddresses Recorded;
    QStringList& Beeps = Recorded.Beeps;

    // Starts with an account on the scripted server (plus others) and opens its session from
    // the server list; false when the listing does not arrive.
    Dlg_Main* Open(FakeFtpServer& server, const QString& initialPath = QString(),
                   const QList<FTP_ServerPtr>& others = {})
    {
        server.Listing = kListing;
        LaunchSetup setup;
        setup.Accounts = QList<FTP_ServerPtr> {LocalAccount(QStringLiteral("Fake"), server.Port(), 0, initialPath)} + others;
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        if (!window || !QTest::qWaitForWindowExposed(window) || !DoubleClickServer(window, QStringLiteral("Fake")))
            return nullptr;
        return window;
    }

    static bool Listed(Dlg_Main* window)
    {
        return WaitFor([window] { return IsIdle(window) && window->LB_Files->model()->rowCount() > 0; });
    }

private Q_SLOTS:
    void init()
    {
        Recorded.Record();
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        SetNowSource({});
        CloseEverything();
    }

    // A browsing session from a double-click: page, title, plug, rows, status and the log.
    void doubleClickOpensTheSession()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        QVERIFY(Listed(window));
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        QCOMPARE(window->windowTitle(), QStringLiteral("Fake"));
        QVERIFY(window->Status_Plugged);
        QVERIFY(window->LB_Files->isEnabled());
        QCOMPARE(RemoteRowNames(window), (QStringList {QStringLiteral("docs"), QStringLiteral("old.txt")}));
        QCOMPARE(window->ST_Items->text(), QStringLiteral("2 items"));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QCOMPARE(window->CurrentPath, QStringLiteral("/"));
        QVERIFY(!window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(window->ToolbarMain->CloseButton->isEnabled());
        QVERIFY(Alerts().Shown.isEmpty());
        // The connection was stamped on the account and stored.
        QVERIFY(ReadFile(AccountsPath()).contains(Date::Now().SQLDateTime().left(10).toUtf8()));
    }

    // Every refusal of 11.104 as the user meets it.
    void alerts_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<int>("page");

        QTest::newRow("PASS 530") << "pass" << 2
                                  << "An authentication error occurred while communicating with the server. Check your "
                                     "account settings and try again."
                                  << "The server has rejected your login because either your Account ID or Password is "
                                     "invalid or your account is inactive. See the server connection log for details."
                                  << 0;
        QTest::newRow("CWD 550 at login")
            << "cwd" << 2
            << "Impossible to access 'missing' on this server. Either you are not allowed to or 'missing' doesn't exist."
            << "Failed to change directory." << 2;
        // The server ends an idle session: the user is told, and the list stays (plain FTP).
        QTest::newRow("421 while idle") << "idle421" << 2 << "The connection to 'Fake' was lost." << "Timeout." << 2;
        QTest::newRow("closed while idle") << "idleClosed" << 2 << "The connection to 'Fake' was lost." << "*" << 2;
        QTest::newRow("reset while idle") << "idleReset" << 2 << "The connection to 'Fake' was lost." << "*" << 2;
        // The server ends the session during a folder change: one alert that the connection was lost.
        QTest::newRow("421 while busy") << "busy421" << 2 << "The connection to 'Fake' was lost while listing '/docs'."
                                        << "Timeout." << 2;
        QTest::newRow("closed port")
            << "closed" << 1
            << "An error occurred while connecting to '127.0.0.1' (port %PORT%). The server could not be found or is not "
               "responding."
            << "" << 0;
    }

    void alerts()
    {
        QFETCH(QString, scenario);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QFETCH(QString, explanation);
        QFETCH(int, page);

        FakeFtpServer server;
        if (scenario == QLatin1String("pass"))
            server.FailNext(QStringLiteral("PASS"), "530 Login incorrect.\r\n");
        if (scenario == QLatin1String("cwd"))
            server.FailNext(QStringLiteral("CWD"), "550 Failed to change directory.\r\n", QStringLiteral("missing"));
        quint16 closedPort = 0;
        if (scenario == QLatin1String("closed")) {
            closedPort = ClosedPort();
            QVERIFY(closedPort != 0);
        }
        server.Listing = kListing;
        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Fake"), closedPort ? closedPort : server.Port(), 0,
                                       scenario == QLatin1String("cwd") ? QStringLiteral("missing") : QString())};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(DoubleClickServer(window, QStringLiteral("Fake")));

        if (scenario == QLatin1String("idle421") || scenario == QLatin1String("busy421")) {
            QVERIFY(Listed(window));
            if (scenario == QLatin1String("busy421")) {
                // A folder change the server never answers keeps the window busy.
                server.On(QStringLiteral("CWD"), [](const QString&) {});
                window->Server_ChangeDirectory(QStringLiteral("/docs"), true);
                QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("CWD")) == 1; }));
                QVERIFY(!window->Status_Idle);
            }
            server.Send("421 Timeout.\r\n");
            QTimer::singleShot(50, &server, [&server] { server.CloseControl(); });
            QVERIFY(WaitFor([&] { return !server.IsControlConnected() && !window->Status_Plugged; }));
        } else if (scenario.startsWith(QLatin1String("idle"))) {
            QVERIFY(Listed(window));
            server.CloseControl(scenario == QLatin1String("idleReset"));
            QVERIFY(WaitFor([&] { return !window->Status_Plugged; }));
        } else {
            QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));
        }
        if (icon >= 0)
            QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        message.replace(QLatin1String("%PORT%"), QString::number(closedPort));

        if (icon < 0) {
            QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertMessages().join('\n')));
        } else {
            QCOMPARE(Alerts().Shown.size(), 1);
            const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
            QCOMPARE(alert.Icon, icon);
            QCOMPARE(alert.Title, QStringLiteral("Error"));
            QCOMPARE(alert.Message, message);
            if (explanation == QLatin1String("*"))
                QVERIFY2(!alert.Explanation.isEmpty(), qPrintable(alert.Message));
            else
                QCOMPARE(alert.Explanation, explanation);
            QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
            QVERIFY(!alert.ShowCancel);
            QVERIFY(alert.Beep);
        }
        QCOMPARE(window->PagePanel1->currentIndex(), page);
        QVERIFY(window->Status_Idle);
        QCOMPARE(window->Status_CurrentProcess, qint64(-1));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        if (page == 0) {
            // The session is closed: the server list again, ready to connect.
            QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
            QVERIFY(!window->ToolbarMain->CloseButton->isEnabled());
            QVERIFY(!window->Status_Plugged);
            QCOMPARE(window->LB_Files->model()->rowCount(), 0);
        }
        if (scenario == QLatin1String("cwd")) {
            // The login went on in the server's own folder.
            QVERIFY(Listed(window));
            QCOMPARE(window->CurrentPath, QStringLiteral("/"));
            QVERIFY(window->Status_Plugged);
        }
        if (scenario.startsWith(QLatin1String("idle")) || scenario.endsWith(QLatin1String("421"))) {
            // Plain FTP: the list stays, the connection is shown as gone.
            QVERIFY(!window->Status_Plugged);
            QCOMPARE(RemoteRowNames(window), (QStringList {QStringLiteral("docs"), QStringLiteral("old.txt")}));
        }
    }

    // A server that refuses the connection, whatever the protocol: the alert names the host and
    // the port that was tried. An FTP window is back at the server list; SFTP shows libcurl's
    // log after the same words.
    void refusedConnectionNamesThePort_data()
    {
        QTest::addColumn<qint64>("protocol");
        QTest::newRow("FTPES") << qint64(FTP_Server::ProtocolFTPES);
        QTest::newRow("FTPS") << qint64(FTP_Server::ProtocolFTPS);
        QTest::newRow("SFTP") << qint64(FTP_Server::ProtocolSFTP);
    }

    void refusedConnectionNamesThePort()
    {
        QFETCH(qint64, protocol);
        const quint16 port = ClosedPort();
        QVERIFY(port != 0);
        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Closed"), port, protocol)};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(DoubleClickServer(window, QStringLiteral("Closed")));
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));
        QCOMPARE(Alerts().Shown.size(), 1);
        const QString said = QStringLiteral("An error occurred while connecting to '127.0.0.1' (port %1). The server could "
                                            "not be found or is not responding.")
                                 .arg(port);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        if (protocol == FTP_Server::ProtocolSFTP) {
            QVERIFY2(alert.Message.startsWith(said + QStringLiteral("\n\n")), qPrintable(alert.Message));
            return;
        }
        QCOMPARE(alert.Message, said);
        QCOMPARE(alert.Icon, 1);
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QVERIFY(!window->Status_Plugged);
    }

    void refusedFolderCreation()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        server.FailNext(QStringLiteral("MKD"), "550 Create directory operation failed.\r\n");
        const qsizetype listings = server.CountOf(QStringLiteral("LIST"));
        window->CurrentConnection()->CreateDirectory(QStringLiteral("new folder"));
        QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }));
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, QStringLiteral("An error ocurred while creating the folder 'new folder'."));
        QCOMPARE(alert.Explanation, QStringLiteral("Create directory operation failed."));
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(window->LB_Files->isEnabled());
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        // Not listed again.
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("LIST")), listings);
    }

    void rawCommand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("sent");
        QTest::newRow("trimmed, case and inner blanks kept") << "  site  Help me  " << true << "site  Help me";
        QTest::newRow("Cancel") << "NOOP" << false << "";
        QTest::newRow("blanks only") << "   " << true << "";
    }

    void rawCommand()
    {
        QFETCH(QString, typed);
        QFETCH(bool, send);
        QFETCH(QString, sent);

        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        server.On(QStringLiteral("SITE"), [&server](const QString&) { server.Send("214 Help OK.\r\n"); });
        const QStringList before = server.Commands;
        // A value an earlier dialog left behind is never sent.
        App().Transfer_Str_Data = QStringLiteral("DELE old.txt");
        ScriptedDialogs dialogs([&](QDialog* shown) {
            auto* dialog = qobject_cast<Dlg_FTPCommand*>(shown);
            QVERIFY(dialog);
            dialog->ED_Command->setText(typed);
            (send ? dialog->PB_Ok : dialog->PB_Cancel)->click();
        });
        window->FTP_SendCommand();
        QCOMPARE(dialogs.Shown, 1);
        if (sent.isEmpty()) {
            QVERIFY(server.Settle(window->CurrentConnection()));
            QCOMPARE(server.Commands, before);
            QCOMPARE(window->Status_CurrentProcess, qint64(-1));
        } else {
            QCOMPARE(window->Status_CurrentProcess, qint64(19));
            QVERIFY(WaitFor([&] { return server.Commands.size() > before.size(); }));
            QCOMPARE(server.Commands.mid(before.size()), QStringList {sent});
        }
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // Return starts editing the name; leaving the edit with a changed name renames, Escape
    // renames nothing, and a change of letter case alone counts as a change.
    void inlineRename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("renames");
        QTest::newRow("new name") << "new.txt" << false << true;
        QTest::newRow("Escape") << "new.txt" << true << false;
        QTest::newRow("letter case") << "OLD.txt" << false << true;
        QTest::newRow("unchanged") << "old.txt" << false << false;
    }

    void inlineRename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, escape);
        QFETCH(bool, renames);

        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        server.On(QStringLiteral("SIZE"), [&server](const QString&) { server.Send("550 Could not get file size.\r\n"); });
        QString statusWhileRenaming;
        server.On(QStringLiteral("RNFR"), [&](const QString&) {
            statusWhileRenaming = window->StatusText();
            server.Send("350 Ready for RNTO.\r\n");
        });
        server.On(QStringLiteral("RNTO"), [&server](const QString&) { server.Send("250 Rename successful.\r\n"); });

        cListBox* list = window->LB_Files;
        const int row = RemoteRowNames(window).indexOf(QStringLiteral("old.txt"));
        QVERIFY(row >= 0);
        list->setFocus();
        SelectRow(list, row);
        QTest::keyClick(list, Qt::Key_Return);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("old.txt"));
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, escape ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(server.Settle(window->CurrentConnection()));

        QCOMPARE(server.CountOf(QStringLiteral("RNFR")), qsizetype(renames ? 1 : 0));
        if (renames) {
            QVERIFY(server.Commands.contains(QStringLiteral("RNFR old.txt")));
            QVERIFY(server.Commands.contains(QStringLiteral("RNTO ") + typed));
            QCOMPARE(statusWhileRenaming, QStringLiteral("Renaming 'old.txt' to '%1'...").arg(typed));
            // The renamed entry carries its new name and the window is idle again.
            QVERIFY(WaitUntilIdle(window));
            QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
            QVERIFY(RemoteRowNames(window).contains(typed));
            QCOMPARE(window->File_ItemAt(int(RemoteRowNames(window).indexOf(typed)))->Name, typed);
        } else {
            QCOMPARE(window->Status_CurrentProcess, qint64(-1));
            QCOMPARE(server.CountOf(QStringLiteral("SIZE")), qsizetype(0));
            // The row's entry keeps its own name.
            QCOMPARE(window->File_ItemAt(row)->Name, QStringLiteral("old.txt"));
        }
    }

    // While the connection is busy, keys and double-clicks that would start a second task do
    // nothing but beep.
    void busyWindowStartsNothing()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        server.On(QStringLiteral("CWD"), [](const QString&) {});
        window->Server_ChangeDirectory(QStringLiteral("/elsewhere"), true);
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("CWD")) == 1; }));
        QVERIFY(!window->Status_Idle);
        QCOMPARE(window->Status_CurrentProcess, qint64(13));

        cListBox* list = window->LB_Files;
        // The previous folder's rows stay until the new listing starts.
        const int docs = RemoteRowNames(window).indexOf(QStringLiteral("docs"));
        const int file = RemoteRowNames(window).indexOf(QStringLiteral("old.txt"));
        QVERIFY(docs >= 0 && file >= 0);
        list->setEnabled(true);
        list->setFocus();
        const QStringList before = server.Commands;

        SelectRow(list, file);
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(list, Qt::Key_Backspace);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        SelectRow(list, docs);
        const QPoint at = list->visualRect(list->model()->index(docs, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The folder change stays unanswered: only what was sent can be waited for.
        QVERIFY(server.ReceiveAll(*window->CurrentConnection()));

        QCOMPARE(server.Commands, before);
        QCOMPARE(Beeps.size(), 4);
        QCOMPARE(window->Status_CurrentProcess, qint64(13));
        QVERIFY(Alerts().Shown.isEmpty());

        // The folder change completes; once idle, the double-click opens the folder.
        server.Cwd = QStringLiteral("/elsewhere");
        server.Send("250 Directory successfully changed.\r\n");
        QVERIFY(Listed(window));
        QCOMPARE(window->CurrentPath, QStringLiteral("/elsewhere"));
        server.On(QStringLiteral("CWD"), [&server](const QString& argument) {
            server.Cwd = argument;
            server.Send("250 Directory successfully changed.\r\n");
        });
        list->setFocus();
        const int again = RemoteRowNames(window).indexOf(QStringLiteral("docs"));
        const QPoint there = list->visualRect(list->model()->index(again, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, there);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, there);
        QVERIFY(WaitFor([&] { return server.Commands.contains(QStringLiteral("CWD /elsewhere/docs")); }));
    }

    // A connection the window replaced reports its late "421" and close to the log only; a
    // disconnect the user asked for ends without an alert.
    void replacedConnectionAndAskedDisconnect()
    {
        FakeFtpServer first;
        FakeFtpServer second;
        second.Listing = "-rw-r--r--    1 ann      ann            10 Mar 03 10:00 second.txt\r\n";
        // The first server never answers "QUIT": it times out later instead.
        first.On(QStringLiteral("QUIT"), [](const QString&) {});
        Dlg_Main* window = Open(first, QString(), {LocalAccount(QStringLiteral("Other"), second.Port())});
        QVERIFY(window && Listed(window));

        // Reconnected to another account: the first connection is closed and replaced.
        const QPointer<FTP_CommandSocket> replaced = window->CurrentConnection();
        SelectRow(window->LB_Servers, ServerRow(window, QStringLiteral("Other")));
        window->Server_Connect(0, QString());
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window) == QStringList {QStringLiteral("second.txt")}; }));
        QVERIFY(first.Commands.contains(QStringLiteral("QUIT")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Other"));

        first.Send("421 Timeout.\r\n");
        QTimer::singleShot(50, &first, [&first] { first.CloseControl(); });
        QVERIFY(WaitFor([&] { return !first.IsControlConnected(); }));
        QVERIFY(WaitClosed(replaced));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertMessages().join('\n')));
        QCOMPARE(window->windowTitle(), QStringLiteral("Other"));
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        QVERIFY(window->Status_Plugged);
        QCOMPARE(RemoteRowNames(window), QStringList {QStringLiteral("second.txt")});
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        // Logged all the same.
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        QVERIFY(log->Text().contains(QStringLiteral("421 Timeout.")));

        // The user closes the session: "221", the server's close, and no alert.
        const QPointer<FTP_CommandSocket> closed = window->CurrentConnection();
        window->Server_Disconnect(true);
        QVERIFY(WaitFor([&] { return !second.IsControlConnected(); }));
        QVERIFY(WaitClosed(closed));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertMessages().join('\n')));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(!window->Status_Plugged);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QCOMPARE(window->LB_Files->model()->rowCount(), 0);
    }

    // A selected folder, or the folder shown, goes to the account's saved folders, stored at once.
    void addToFavorites()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        cListBox* list = window->LB_Files;
        const int docs = RemoteRowNames(window).indexOf(QStringLiteral("docs"));
        SelectRow(list, docs);
        window->Navigation_AddToFavorites();
        // A file row saves the folder shown: the home folder itself.
        const int file = RemoteRowNames(window).indexOf(QStringLiteral("old.txt"));
        SelectRow(list, file);
        window->Navigation_AddToFavorites();
        // Already there: not added twice.
        window->Navigation_AddToFavorites();
        const FTP_ServerPtr stored = AccountsFile::Parse(ReadFile(AccountsPath())).Accounts.value(0);
        QVERIFY(stored);
        QCOMPARE(stored->Paths, (QStringList {QStringLiteral("docs"), QStringLiteral("/")}));
    }

    // A window closed while its connection is alive takes the connection with it; what the
    // server sends afterwards reaches nothing.
    void windowClosedWhileConnected()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        QPointer<Dlg_Main> guard(window);
        const QPointer<FTP_CommandSocket> connection = window->CurrentConnection();
        // The close question: OK.
        Alerts().Answers = {1};
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(WaitFor([&] { return guard.isNull(); }));
        QCOMPARE(Alerts().Shown.size(), 1);
        server.Send("421 Timeout.\r\n");
        server.CloseControl();
        QVERIFY(WaitClosed(connection));
        QCOMPARE(Alerts().Shown.size(), 1);
        QVERIFY(!server.IsControlConnected());
    }

    // The connection log: one file per connection number and day, private to its owner, the
    // password masked, every entry stamped; the log window's Mark in both.
    void connectionLogFile()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        const QStringList files = LogFiles();
        QCOMPARE(files.size(), 1);
        const Date today = Date::Now();
        QCOMPARE(files.first(), QStringLiteral("Connection #%1 - %2.log")
                                    .arg(window->Status_ConnectionID)
                                    .arg(today.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd"))));
        const QString path = LogFolder() + QLatin1Char('/') + files.first();
        QCOMPARE(window->ConnectionLogFile, path);
        // Mode 0600.
        const QFileDevice::Permissions mode = QFile::permissions(path);
        QCOMPARE(mode & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        const QString text = QString::fromUtf8(ReadFile(path));
        QVERIFY(!text.contains(Password()));
        QVERIFY(text.contains(QStringLiteral("> PASS ***********\n")));
        QVERIFY(text.contains(QStringLiteral("Connecting to 127.0.0.1 Port: %1 ...\n").arg(server.Port())));
        QVERIFY(text.startsWith(QStringLiteral("[00] ")));
        const QRegularExpression stamp(QStringLiteral("^\\[00\\] \\d{1,2}/\\d{1,2} \\d\\d:\\d\\d:\\d\\d "));
        QVERIFY(stamp.match(text).hasMatch());
        // Listing lines, one per entry, with the platform's line end.
        QVERIFY(text.contains(QStringLiteral("old.txt\n")));
        QVERIFY(!text.contains(QLatin1Char('\r')));

        // The log window holds the same text without the stamps; Mark adds "[01]" to both.
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        QVERIFY(log->Text().contains(QStringLiteral("> PASS ***********\n")));
        QVERIFY(!log->Text().contains(QStringLiteral("[00] ")));
        log->ToolbarLog_Pressed(log->ToolbarLog->MarkButton);
        const QString mark = QString(72, QLatin1Char('-')) + QStringLiteral("[01]\n");
        QVERIFY(log->Text().endsWith(mark));
        QVERIFY(QString::fromUtf8(ReadFile(path)).endsWith(mark));
    }

    // Server > Connection Log while connected: the log window names the account; Escape and
    // File > Close's keys hide it again.
    void connectionLogWindowNamesTheAccount()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window && Listed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Fake"));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("ServerConnectionLogMenu")));
        QPointer<Dlg_Log> log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        QVERIFY(QTest::qWaitForWindowActive(log));
        QCOMPARE(log->windowTitle(), QStringLiteral("Log - Fake"));
        QVERIFY(SaveScreenshot(log, QStringLiteral("connection_log_connected")));
        for (const QKeyCombination keys :
             {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
            QTest::keyClick(log->focusWidget() ? log->focusWidget() : log.data(), keys.key(), keys.keyboardModifiers());
            QTRY_VERIFY(!log->isVisible());
            QVERIFY(log);
            QVERIFY(window->isVisible());
            QVERIFY(ChooseMenuItem(window, QStringLiteral("ServerConnectionLogMenu")));
            QVERIFY(QTest::qWaitForWindowActive(log));
        }
    }

    // The log file's name follows each entry's date: a session running past midnight continues
    // in a file of the next day with the same number.
    void connectionLogSplitsAtMidnight()
    {
        StartApplication();
        Dlg_Main* window = FirstWindow();
        window->Status_ConnectionID = 1234;
        Date now(2025, 3, 9, 23, 59, 58);
        SetNowSource([&now] { return now; });
        window->Interface_UpdateLog(QStringLiteral("> NLST\r"), QStringLiteral("LIST-1"), true);
        now = Date(2025, 3, 10, 0, 0, 1);
        window->Interface_UpdateLog(QStringLiteral("150 Here it comes.\r\n226 Done.\r\n"), QStringLiteral("LIST-2"), false);
        window->Log_Connection(QStringLiteral("plain"), -1);
        SetNowSource({});

        QCOMPARE(LogFiles(), (QStringList {QStringLiteral("Connection #1,234 - 2025-03-09.log"),
                                           QStringLiteral("Connection #1,234 - 2025-03-10.log")}));
        QCOMPARE(QString::fromUtf8(ReadFile(LogFolder() + QStringLiteral("/Connection #1,234 - 2025-03-09.log"))),
                 QStringLiteral("[00] 3/9 23:59:58 > NLST\n"));
        // Two lines in one entry with one stamp; code -1 is the text alone.
        QCOMPARE(QString::fromUtf8(ReadFile(LogFolder() + QStringLiteral("/Connection #1,234 - 2025-03-10.log"))),
                 QStringLiteral("[00] 3/10 00:00:01 150 Here it comes.\n226 Done.\nplain"));
        QCOMPARE(window->ConnectionLogFile, LogFolder() + QStringLiteral("/Connection #1,234 - 2025-03-10.log"));
    }

    // Listing lines reach the file in blocks: at the end of their turn of the event loop, and
    // before any other entry or a Reload, so the file never loses their order.
    void listingLinesAreWrittenInBlocks()
    {
        StartApplication();
        Dlg_Main* window = FirstWindow();
        window->Status_ConnectionID = 77;
        SetNowSource([] { return Date(2025, 3, 9, 9, 5, 7); });
        const QString path = LogFolder() + QStringLiteral("/Connection #77 - 2025-03-09.log");
        const QString stamp = QStringLiteral("[00] 3/9 09:05:07 ");
        auto file = [&path] { return QString::fromUtf8(ReadFile(path)); };

        window->FTP_Handler_DataTransferResponse(nullptr, QStringLiteral("a.txt\r\n"));
        window->SFTP_Handler_DataTransferResponse(QStringLiteral("b.txt\r\n"));
        window->Interface_UpdateLog(QStringLiteral("226 Directory send OK.\r\n"), QStringLiteral("LIST-3"), false);
        QCOMPARE(file(), stamp + "a.txt\n" + stamp + "b.txt\n" + stamp + "226 Directory send OK.\n");

        window->FTP_Handler_DataTransferResponse(nullptr, QStringLiteral("c.txt\r\n"));
        QTRY_COMPARE(file(), stamp + "a.txt\n" + stamp + "b.txt\n" + stamp + "226 Directory send OK.\n" + stamp + "c.txt\n");

        // A block that fills goes to the file without waiting for the end of the turn; Reload
        // shows every line.
        QString many;
        for (int i = 0; i < 4000; ++i) {
            const QString line = QStringLiteral("entry %1 of a long listing.txt\r\n").arg(i);
            window->FTP_Handler_DataTransferResponse(nullptr, line);
            many += stamp + line.chopped(2) + QLatin1Char('\n');
        }
        QTRY_VERIFY(file().size() > 64 * 1024);
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        log->ToolbarLog_Pressed(log->ToolbarLog->ReloadButton);
        QVERIFY(log->Text().endsWith(many));
        QVERIFY(file().endsWith(many));
        SetNowSource({});
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowSessions)
#include "tst_MainWindowSessions.moc"
