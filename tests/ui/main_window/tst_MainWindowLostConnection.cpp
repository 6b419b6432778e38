// The window when a scripted server goes away in the middle of a task, and when an alert stays
// open while the engine has work left: a connection dropped during a download, an upload, a
// listing and a background upload ends its task once, with one alert that names the file and
// how much of it was moved, no question, and a window that is idle and connects again on the
// next command; that alert also names what the task had failed for before; the disconnect
// question only while a task runs; an engine alert left open for twice the reply time-out holds
// nothing up.
#include "ftp/AtRest.h"
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"
#include "ftp/ServerDisk.h"

#include "ftp/FTP_ActivityWatchDog.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ui/WindowFixture.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/main_window/TransferProgressText.h"

#include <QAction>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kBusyQuestion = QStringLiteral("A task is currently in progress. Do you really want to disconnect from the server?");

QStringList AlertMessages()
{
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        messages << alert.Message;
    return messages;
}

bool Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_MainWindowLostConnection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;

    QString LocalFolder(const QString& name)
    {
        const QString path = Local.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    static Dlg_Main* Open(const QList<FTP_ServerPtr>& accounts)
    {
        return StartSession(accounts);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(Local.isValid()); }

    void cleanup() { CloseEverything(); }

    // The server goes away in the middle of a task of the browsing session, its connections
    // ending with a FIN or a reset: the task ends once, with one alert naming the file and how
    // much of it was moved (the partial download stays for a resume), the window idle with
    // Abort off and nothing asked; the list stays (plain FTP), save a listing cut short, of which
    // nothing is shown, and the next command logs in again.
    void lostDuringATask_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("reset");
        QTest::newRow("RETR, closed") << "retr" << false;
        QTest::newRow("RETR, reset") << "retr" << true;
        QTest::newRow("STOR, closed") << "stor" << false;
        QTest::newRow("STOR, reset") << "stor" << true;
        QTest::newRow("LIST, closed") << "list" << false;
        QTest::newRow("LIST, reset") << "list" << true;
    }

    void lostDuringATask()
    {
        QFETCH(QString, task);
        QFETCH(bool, reset);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray remote = RandomBytes(3 * 1024 * 1024, 7);
        tree.AddFile(QStringLiteral("/big.bin"), remote);
        tree.AddFolder(QStringLiteral("/docs"));
        tree.AddFile(QStringLiteral("/docs/one.txt"), "1");
        const QString folder = LocalFolder(QStringLiteral("lost-") + task + (reset ? QStringLiteral("-reset") : QString()));
        const QByteArray upload = RandomBytes(3 * 1024 * 1024, 8);
        QVERIFY(Write(folder + QStringLiteral("/up.bin"), upload));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        const QStringList rowsBefore = RemoteRowNames(window);

        QString expected;
        tree.VanishWithReset = reset;
        if (task == QLatin1String("retr")) {
            tree.VanishAt = 300000;
            SelectRemoteRows(window, {QStringLiteral("big.bin")});
            window->File_Download(folder, false, false);
        } else if (task == QLatin1String("stor")) {
            tree.VanishAt = 200000;
            QVERIFY(SelectLocalRows(window, {QStringLiteral("up.bin")}));
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else {
            // Half a listing, then the server goes.
            server.On(QStringLiteral("LIST"), [&](const QString&) {
                if (!server.TakeDataRequest())
                    return;
                server.Send("150 Here comes the directory listing.\r\n");
                server.WithDataConnection([&](QTcpSocket* data) {
                    data->write("-rw-r--r--    1 1000     1000            1 Jan 02  2020 one.txt\r\n-rw-r--r--   ");
                    data->flush();
                    QTimer::singleShot(150, &server, [&server, reset] { server.Vanish(reset); });
                });
            });
            window->Server_ChangeDirectory(QStringLiteral("/docs"), true);
            expected = QStringLiteral("The connection to 'Fake' was lost while listing '/docs'.");
        }
        QVERIFY(WaitFor([&] { return !window->Status_Idle; }));
        QVERIFY2(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }), qPrintable(window->StatusText()));
        // Whatever still comes of the dropped connections changes nothing: once the connection
        // has ended, and what it posted has run, nothing more can come.
        QVERIFY(server.Settle(window->CurrentConnection()));

        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Title, QStringLiteral("Error"));
        QVERIFY2(!alert.Explanation.isEmpty(), qPrintable(alert.Message));
        if (task == QLatin1String("retr")) {
            // What arrived stays on disk, and the alert counts exactly that.
            const QByteArray partial = Read(folder + QStringLiteral("/big.bin"));
            QVERIFY(!partial.isEmpty() && partial.size() <= 300000);
            QVERIFY(remote.startsWith(partial));
            expected = QStringLiteral("The connection to 'Fake' was lost while transferring 'big.bin': %1 of 3.0 MB had "
                                      "been transferred.")
                           .arg(TransferProgress_Amount(partial.size()));
        } else if (task == QLatin1String("stor")) {
            QVERIFY2(alert.Message.startsWith(QStringLiteral("The connection to 'Fake' was lost while transferring 'up.bin': ")),
                     qPrintable(alert.Message));
            QVERIFY2(alert.Message.endsWith(QStringLiteral(" of 3.0 MB had been transferred.")), qPrintable(alert.Message));
            expected = alert.Message;
        }
        QCOMPARE(alert.Message, expected);
        QVERIFY(!AlertMessages().contains(kBusyQuestion));
        QVERIFY(IsIdle(window));
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
        if (task == QLatin1String("list")) {
            QCOMPARE(RemoteRowNames(window), QStringList());
            QCOMPARE(window->ST_Items->text(), QString());
            QCOMPARE(window->StatusText(), QStringLiteral("The folder could not be listed."));
        } else {
            QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        }
        QVERIFY(!window->Status_Plugged);
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        QVERIFY(!server.IsControlConnected());

        // The next command logs in again and works.
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            server.Listing = tree.ListingOf(server.Cwd);
            server.SendListing();
        });
        const qsizetype logins = server.CountOf(QStringLiteral("PASS"));
        window->Server_ChangeDirectory(QStringLiteral("/"), true);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->Status_Plugged; }));
        QCOMPARE(server.CountOf(QStringLiteral("PASS")), logins + 1);
        QCOMPARE(RemoteRowNames(window), rowsBefore);
        QCOMPARE(Alerts().Shown.size(), 1);
    }

    // The data connection tells first (as a TLS one can fail before the end of the control
    // connection has been read): still the one alert of a lost connection, not a data error.
    // The server refuses one item of the work, which goes on, and then goes away: the one alert
    // of the lost connection names the refused item with the server's reply too, as the work's
    // own end would have.
    void lostAfterARefusal_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("lost");  // the start of the alert's message
        QTest::addColumn<QString>("named"); // the end of its explanation
        const QString transferring = QStringLiteral("The connection to 'Fake' was lost while transferring 'big.bin': ");
        QTest::newRow("upload") << "upload" << transferring
                                << "\n\nThese files were not uploaded either (1):\na.txt: Could not create file.";
        QTest::newRow("background upload")
            << "background upload" << "The connection to 'Other' was lost while transferring 'big.bin': "
            << "\n\nThese files were not uploaded either (1):\na.txt: Could not create file.";
        QTest::newRow("download") << "download" << transferring
                                  << "\n\nThese files were not downloaded either (1):\na.txt: 550 Failed to open file.";
        QTest::newRow("delete") << "delete" << "The connection to 'Fake' was lost."
                                << "\n\nThese files were not deleted either (1):\nz.txt: Delete operation failed.";
        QTest::newRow("permissions")
            << "permissions" << "The connection to 'Fake' was lost."
            << "\n\nThe permissions of these items were not changed either (1):\nz.txt: 550 Permission denied.";
    }

    void lostAfterARefusal()
    {
        QFETCH(QString, work);
        QFETCH(QString, lost);
        QFETCH(QString, named);
        // The work's server; a background upload's goes to the row "Other", beside the session.
        FakeFtpServer server;
        RemoteTree tree(server);
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        const bool background = work == u"background upload";
        const bool upload = work.endsWith(u"upload");
        tree.AddFolder(QStringLiteral("/in"));
        const QString folder = LocalFolder(QStringLiteral("lost-after-refusal-") + work.section(QLatin1Char(' '), 0, 0));
        for (const char* name : {"a.txt", "big.bin"}) {
            if (upload)
                QVERIFY(Write(folder + QLatin1Char('/') + QString::fromLatin1(name), RandomBytes(3 * 1024 * 1024, 6)));
            else
                tree.AddFile(QLatin1Char('/') + QString::fromLatin1(name), RandomBytes(3 * 1024 * 1024, 5));
        }
        tree.AddFile(QStringLiteral("/lost/a.txt"), "a");
        tree.AddFile(QStringLiteral("/lost/z.txt"), "z");
        Dlg_Main* window = background ? Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                              LocalAccount(QStringLiteral("Other"), server.Port(), 0, QStringLiteral("/in"))})
                                      : Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));

        // The first item is refused; the server goes away during the second.
        const QString verb = upload ? QStringLiteral("STOR")
                           : work == u"download" ? QStringLiteral("RETR")
                           : work == u"delete" ? QStringLiteral("DELE") : QStringLiteral("SITE");
        const bool transfer = upload || work == u"download";
        server.FailNext(verb, upload ? QByteArray("553 Could not create file.\r\n")
                            : work == u"download" ? QByteArray("550 Failed to open file.\r\n")
                            : work == u"delete" ? QByteArray("550 Delete operation failed.\r\n")
                                                : QByteArray("550 Permission denied.\r\n"),
                        transfer ? QStringLiteral("a.txt") : QStringLiteral("z.txt"));
        if (transfer) {
            tree.VanishAt = 200000;
        } else {
            server.Intercept = [&](const QString& command, const QString& line) {
                if (command != verb || !line.endsWith(QStringLiteral("a.txt")))
                    return false;
                server.Vanish(false);
                return true;
            };
        }
        qsizetype asked = 0;
        if (background) {
            window->Interface_SelectPanel(0);
            QVERIFY(DropFilesOnServerList(window, {folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/big.bin")},
                                          ServerRowCentre(window, QStringLiteral("Other"))));
        } else if (work == u"upload") {
            QVERIFY(SelectLocalRows(window, {QStringLiteral("a.txt"), QStringLiteral("big.bin")}));
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else if (work == u"download") {
            SelectRemoteRows(window, {QStringLiteral("a.txt"), QStringLiteral("big.bin")});
            window->File_Download(folder, false, false);
        } else if (work == u"delete") {
            SelectRemoteRows(window, {QStringLiteral("lost")});
            Alerts().Answers = {1};
            asked = 1;
            QVERIFY(ChooseMenuItem(window, QStringLiteral("ItemDeleteMenu")));
        } else {
            SelectRemoteRows(window, {QStringLiteral("lost")});
            window->File_SetPermissions(QStringLiteral("lost"), true, QStringLiteral("700"), true, QString());
        }
        QVERIFY2(WaitFor([&] { return Alerts().Shown.size() > asked && IsIdle(window); }), qPrintable(window->StatusText()));
        // Nothing more can come once the work's connection has closed and the window's is at rest.
        QList<QPointer<FTP_CommandSocket>> others;
        for (FTP_CommandSocket* connection : std::as_const(window->FTP_Command)) {
            if (connection && connection != window->CurrentConnection())
                others << connection;
        }
        for (const QPointer<FTP_CommandSocket>& connection : std::as_const(others))
            QVERIFY(WaitClosed(connection));
        QVERIFY((background ? browsing : server).Settle(window->CurrentConnection()));

        QCOMPARE(Alerts().Shown.size(), asked + 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.last();
        QVERIFY2(alert.Message.startsWith(lost), qPrintable(alert.Message));
        // The system's reason first, then the refused item.
        QVERIFY2(alert.Explanation.endsWith(named) && alert.Explanation.size() > named.size(), qPrintable(alert.Explanation));
        QVERIFY(!server.IsControlConnected());
    }

    // The server drops the connection while the user's Abort of a download is being carried
    // out: the user stopped the task, so nothing was lost. The window ends idle, with no alert
    // of a lost connection, nothing left "Cancelling", and what arrived kept for a resume.
    void closedWhileAborting()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/big.bin"), RandomBytes(3 * 1024 * 1024, 9));
        tree.HoldDownload = true;
        const QString folder = LocalFolder(QStringLiteral("closed-while-aborting"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        SelectRemoteRows(window, {QStringLiteral("big.bin")});
        window->File_Download(folder, false, false);
        QVERIFY(WaitFor([&] { return QFileInfo(folder + QStringLiteral("/big.bin")).size() > 0; }));
        // Whatever the window sends to stop the transfer, the server goes.
        server.Intercept = [&server](const QString& verb, const QString&) {
            if (verb != u"ABOR" && verb != u"CWD")
                return false;
            server.CloseControl();
            return true;
        };
        Alerts().Shown.clear();
        Alerts().Answers = {1};
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferAbortMenu")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && !server.IsControlConnected(); }), qPrintable(window->StatusText()));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("Do you really want to stop the current task?")});
        QVERIFY(IsIdle(window));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
        QCOMPARE(QFileInfo(folder + QStringLiteral("/big.bin")).size(), 1000);
    }

    void dataConnectionTellsFirst()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/big.bin"), RandomBytes(3 * 1024 * 1024, 7));
        tree.HoldDownload = true;
        const QString folder = LocalFolder(QStringLiteral("data-first"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        SelectRemoteRows(window, {QStringLiteral("big.bin")});
        window->File_Download(folder, false, false);
        QVERIFY(WaitFor([&] { return window->Transfered > 0; }));

        server.Vanish(true);
        window->FTP_Handlers.at(window->FTPCommandID)->Send_DataTransferError(110);
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        const qint64 partial = QFileInfo(folder + QStringLiteral("/big.bin")).size();
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("The connection to 'Fake' was lost while transferring "
                                                              "'big.bin': %1 of 3.0 MB had been transferred.")
                                                   .arg(TransferProgress_Amount(partial))});
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
    }

    // A background upload whose server goes away: its row ends with one alert naming the account
    // and the file, the browsing session is untouched, and the next upload into the row logs in
    // again and arrives.
    void backgroundUploadLost()
    {
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        browsingTree.AddFile(QStringLiteral("/here.txt"), "here");
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFolder(QStringLiteral("/in"));
        const QString folder = LocalFolder(QStringLiteral("background"));
        const QByteArray content = RandomBytes(3 * 1024 * 1024, 9);
        QVERIFY(Write(folder + QStringLiteral("/up.bin"), content));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                 LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/in"))});
        QVERIFY(window);
        const qint64 browsingID = window->FTPCommandID;
        window->Interface_SelectPanel(0);
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr account = model->Account(ServerRow(window, QStringLiteral("Other")));
        otherTree.VanishAt = 200000;

        QVERIFY(DropFilesOnServerList(window, {folder + QStringLiteral("/up.bin")}, ServerRowCentre(window, QStringLiteral("Other"))));
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && !model->Progress(account->UniqueID); }));
        // Nothing more can come once the background connection has closed and the browsing one is
        // at rest.
        QList<QPointer<FTP_CommandSocket>> background;
        for (FTP_CommandSocket* connection : std::as_const(window->FTP_Command)) {
            if (connection && connection != window->CurrentConnection())
                background << connection;
        }
        for (const QPointer<FTP_CommandSocket>& connection : std::as_const(background))
            QVERIFY(WaitClosed(connection));
        QVERIFY(browsing.Settle(window->CurrentConnection()));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        QVERIFY2(alert.Message.startsWith(QStringLiteral("The connection to 'Other' was lost while transferring 'up.bin': ")),
                 qPrintable(alert.Message));
        QVERIFY2(alert.Message.endsWith(QStringLiteral(" of 3.0 MB had been transferred.")), qPrintable(alert.Message));
        QVERIFY(!alert.Explanation.isEmpty());
        QCOMPARE(window->FTPCommandID, browsingID);
        QVERIFY(browsing.IsControlConnected());
        QVERIFY(IsIdle(window));
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());

        // The next upload into the row logs in again (the server back, in its home folder) and goes
        // up whole.
        other.Cwd = QStringLiteral("/");
        QVERIFY(DropFilesOnServerList(window, {folder + QStringLiteral("/up.bin")}, ServerRowCentre(window, QStringLiteral("Other"))));
        QVERIFY(WaitFor([&] { return otherTree.Files.value(QStringLiteral("/in/up.bin")) == content
                                  && !model->Progress(account->UniqueID); }));
        QCOMPARE(other.CountOf(QStringLiteral("PASS")), qsizetype(2));
        QCOMPARE(Alerts().Shown.size(), 1);
    }

    // Closing the session asks only while a task runs: not right after a listing ended, and not
    // for a window left busy by a task whose connection has gone.
    void disconnectAsksOnlyWhileATaskRuns()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFolder(QStringLiteral("/docs"));
        tree.SlowCwd = QStringLiteral("/docs");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);

        // Right after a listing ended.
        window->Server_ChangeDirectory(QStringLiteral("/"), true);
        QVERIFY(WaitUntilIdle(window));
        window->ToolbarMain->CloseButton->trigger();
        QVERIFY(Alerts().Shown.isEmpty());
        QCOMPARE(window->PagePanel1->currentIndex(), 0);

        // While a folder change waits for its answer: asked; Cancel keeps the session.
        QVERIFY(DoubleClickServer(window, QStringLiteral("Fake")));
        QVERIFY(WaitUntilIdle(window));
        window->Server_ChangeDirectory(QStringLiteral("/docs"), true);
        Alerts().Answers = {0};
        window->ToolbarMain->CloseButton->trigger();
        QCOMPARE(AlertMessages(), QStringList {kBusyQuestion});
        QCOMPARE(window->PagePanel1->currentIndex(), 2);
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(window->CurrentPath, QStringLiteral("/docs"));

        // Closing the window while a task runs asks the busy question; Cancel keeps the window.
        Alerts().Shown.clear();
        window->Server_ChangeDirectory(QStringLiteral("/"), true);
        window->Server_ChangeDirectory(QStringLiteral("/docs"), true);
        Alerts().Answers = {0};
        QPointer<Dlg_Main> guard = window;
        window->close();
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("You are currently connected to a server and a task is "
                                                              "in progress. Do you really want to close this window?")});
        QVERIFY(guard);
        QVERIFY(WaitUntilIdle(window));
    }

    // A transfer error's alert left open for twice the reply time-out, while the engine ends the
    // batch with the server: the session stays connected, nothing more is asked, and the next
    // command works. The alert keeps its text.
    void openAlertHoldsNothingUp()
    {
        constexpr int timeoutMs = 1500;
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/here.txt"), "here");
        const QString folder = LocalFolder(QStringLiteral("held"));
        QVERIFY(Write(folder + QStringLiteral("/a.bin"), "bytes"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        FTP_ActivityWatchDog* watchDog = window->CurrentConnection()->GetActivityWatchDog();
        // No data connection for the file: the batch ends at once, and its alert is shown while
        // the engine still works.
        server.FailNext(QStringLiteral("PASV"), "425 No data connection.\r\n");
        // The user reads the first alert for twice the time-out; the engine's work meanwhile is
        // the batch's end: back to its folder and a new listing.
        const qsizetype listings = server.CountOf(QStringLiteral("LIST"));
        bool wentOn = false;
        kyToolbox::SetAlertPresenter([&](const kyToolbox::AlertRequest& request) {
            Alerts().Shown.append(request);
            if (Alerts().Shown.size() == 1) {
                // Open for twice the time-out at least, and until the engine has finished however
                // slow the machine is. The time-out is short only while the alert is open: the
                // upload before it and the commands after it go at the machine's pace.
                watchDog->SetReplyTimeout(timeoutMs);
                QTest::qWait(2 * timeoutMs);
                wentOn = WaitFor([&] {
                    return server.CountOf(QStringLiteral("LIST")) > listings && IsIdle(window) && server.IsControlConnected();
                });
                watchDog->SetReplyTimeout(FTP_ActivityWatchDog::DefaultReplyTimeout);
            }
            return 1;
        });

        QVERIFY(SelectLocalRows(window, {QStringLiteral("a.bin")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() == 1 && IsIdle(window); }, 6 * timeoutMs));
        // The engine went on while the alert was open.
        QVERIFY(wentOn);
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(AlertMessages(), (QStringList {QStringLiteral("The file 'a.bin' was not uploaded properly due to a "
                                                               "communication error.")}));
        QCOMPARE(Alerts().Shown.first().Explanation, QStringLiteral("No data connection."));
        QVERIFY(server.IsControlConnected());
        QVERIFY(window->Status_Plugged);
        QVERIFY(IsIdle(window));
        QCOMPARE(server.CountOf(QStringLiteral("PASS")), qsizetype(1));

        window->Server_ChangeDirectory(QStringLiteral("/"), true);
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(RemoteRowNames(window), QStringList {QStringLiteral("here.txt")});
        QCOMPARE(server.CountOf(QStringLiteral("PASS")), qsizetype(1));
        QCOMPARE(Alerts().Shown.size(), 1);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowLostConnection)
#include "tst_MainWindowLostConnection.moc"
