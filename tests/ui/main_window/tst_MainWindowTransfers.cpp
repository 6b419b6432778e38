// The window's transfers against scripted FTP servers, for what real servers rarely do or what
// must be timed exactly: a refused "STOR" and its alerts, the transfer mode the engine is told,
// the file-exists question of each batch (its "apply to all", its close box), the progress
// drawn at most a few times for thousands of chunks, opening remote files in editors or with
// the desktop, an editor's save, Download As and uploads of a chosen file, a refused "RETR",
// and background uploads into server rows (the drop, the local selection, a chosen file,
// refusals, failed logins, the stop button) while the browsing session goes on untouched, and
// dropped folders whose links lead out of them.
#include "app/FilePermissionsApply.h"
#include "ftp/AtRest.h"
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"
#include "ftp/TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/cTransferProgressData.h"
#include "platform/Clock.h"
#include "ui/WindowFixture.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/TransferRules.h"
#include "util/cListBox.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

QStringList AlertMessages()
{
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        messages << alert.Message;
    return messages;
}

// The "TYPE" in force when the file went out: the last one sent before its "STOR".
QString TypeBeforeStor(const FakeFtpServer& server, const QString& name)
{
    QString type;
    for (const QString& command : server.Commands) {
        if (command.startsWith(QLatin1String("TYPE ")))
            type = command;
        if (command == QLatin1String("STOR ") + name)
            return type;
    }
    return QString();
}

} // namespace

class tst_MainWindowTransfers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    SoundsAndAddresses Recorded;
    QStringList& Beeps = Recorded.Beeps;
    QList<QUrl>& Opened = Recorded.Opened;

    QString LocalFolder(const QString& name)
    {
        const QString path = Local.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    static bool Write(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts with these accounts and opens the first one's session from the server list; null
    // when its listing does not arrive.
    static Dlg_Main* Open(const QList<FTP_ServerPtr>& accounts)
    {
        return StartSession(accounts);
    }

    // Selects the account's row of the server list (none: no row) and gives the list the focus.
    static void SelectServerRow(Dlg_Main* window, const FTP_ServerPtr& account)
    {
        QItemSelectionModel* selection = window->LB_Servers->selectionModel();
        if (account)
            selection->setCurrentIndex(window->LB_Servers->model()->index(window->Server_Model()->RowOf(*account), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selection->clearSelection();
        window->LB_Servers->setFocus();
        window->Interface_SetFocusedControl(window->LB_Servers);
    }

    // The upload command on the server list page; with no row selected its menu item is off,
    // so the command runs as the toolbar would run it.
    static bool UploadOnTheServerList(Dlg_Main* window, bool rowSelected)
    {
        if (!rowSelected) {
            window->File_Upload();
            return true;
        }
        return ChooseMenuItem(window, QStringLiteral("TransferUploadMenu"));
    }

    // No connection was made, and the server heard nothing. A connection is made at once or by
    // what the command posted; the posted work runs first.
    static bool NothingStarted(Dlg_Main* window, qsizetype connections, const FakeFtpServer& server)
    {
        RunPosted();
        return window->FTP_Command.size() == connections && server.Commands.isEmpty();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(Local.isValid()); }

    void init()
    {
        Recorded.Record();
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        Seams::SetEditorFactory({});
        Seams::SetFileChooser({});
        SetTicksSource({});
        CloseEverything();
    }

    // A refused "STOR": one alert at the batch's end names the file with the server's reply; the
    // window is idle again.
    void refusedStoreAlertsWithTheReply()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        server.FailNext(QStringLiteral("STOR"), "553 Could not create file.\r\n");
        const QString folder = LocalFolder(QStringLiteral("refused"));
        QVERIFY(Write(folder + QStringLiteral("/a.bin"), "bytes"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("a.bin")}));

        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        // The batch's end lists the folder again; the window is idle once that listing is in.
        QVERIFY(WaitFor([&] {
            return Alerts().Shown.size() == 1 && IsIdle(window) && window->StatusText() == QStringLiteral("Idle...");
        }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest file = Alerts().Shown.at(0);
        QCOMPARE(file.Icon, 2);
        QCOMPARE(file.Title, QStringLiteral("Error"));
        QCOMPARE(file.Message, QStringLiteral("The file 'a.bin' was not uploaded properly due to a communication error."));
        QVERIFY2(file.Explanation.contains(QStringLiteral("Could not create file.")), qPrintable(file.Explanation));
        QCOMPARE(file.ActionCaption, QStringLiteral("OK"));
        QVERIFY(!file.ShowCancel);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!tree.Files.contains(QStringLiteral("/a.bin")));
        // A failed batch plays no completion sound.
        QVERIFY(!Beeps.contains(QStringLiteral(":/sounds/Sound_RedAlert.wav")));
    }

    // The engine is told the application's transfer mode: Text sends even a .bin file as "A".
    void transferModeOfTheApplication_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("Text, .bin") << "TransferModeTextMenu" << "x.bin" << "TYPE A";
        QTest::newRow("Binary, .txt") << "TransferModeBinaryMenu" << "x.txt" << "TYPE I";
        QTest::newRow("Automatic, .bin") << "TransferModeAutomaticMenu" << "x.bin" << "TYPE I";
        QTest::newRow("Automatic, .txt") << "TransferModeAutomaticMenu" << "x.txt" << "TYPE A";
    }

    void transferModeOfTheApplication()
    {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QFETCH(QString, type);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString folder = LocalFolder(QStringLiteral("mode"));
        QVERIFY(Write(folder + QLatin1Char('/') + file, "line\n"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        // The mode items are the remote list's.
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(ChooseMenuItem(window, mode));
        QVERIFY(window->MenuBar->Item(mode)->isChecked());
        QVERIFY(ShowLocalFolder(window, folder));
        QVERIFY(SelectLocalRows(window, {file}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY(WaitFor([&] { return tree.Files.contains(QLatin1Char('/') + file) && IsIdle(window); }));
        QCOMPARE(TypeBeforeStor(server, file), type);
        QVERIFY(Alerts().Shown.isEmpty());
        // Listed again once the batch is over.
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(file); }));
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferModeAutomaticMenu")));
    }

    // "Apply to all" answers the rest of its own batch, and the next batch asks again: for
    // uploads and for downloads.
    void applyToAllLastsOneBatch_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    void applyToAllLastsOneBatch()
    {
        QFETCH(bool, upload);
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString folder = LocalFolder(QStringLiteral("apply"));
        const QStringList names {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
        for (const QString& name : names) {
            tree.AddFile(QLatin1Char('/') + name, "server " + name.toUtf8());
            QVERIFY(Write(folder + QLatin1Char('/') + name, "local " + name.toUtf8()));
        }
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        AnswerFileExistsQuestions();
        auto start = [&](const QStringList& items) {
            if (upload) {
                QVERIFY(SelectLocalRows(window, items));
                QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
            } else {
                SelectRemoteRows(window, items);
                window->File_Download(folder, false, false);
            }
            QVERIFY(WaitUntilIdle(window));
        };
        auto remote = [&](const QString& name) { return tree.Files.value(QLatin1Char('/') + name); };
        auto local = [&](const QString& name) { return Read(folder + QLatin1Char('/') + name); };

        // Skip with "apply to all": one question, and nothing of the batch moves.
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kSkip, true}};
        start(names);
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        QVERIFY(FileExistsQuestions().Asked.first().contains(QStringLiteral("a.bin")));
        for (const QString& name : names) {
            QCOMPARE(remote(name), "server " + name.toUtf8());
            QCOMPARE(local(name), "local " + name.toUtf8());
        }

        // The next batch asks again, for each of its files.
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false},
                                         FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false}};
        start({names.at(0), names.at(1)});
        QCOMPARE(FileExistsQuestions().Asked.size(), 3);
        for (const QString& name : {names.at(0), names.at(1)})
            QCOMPARE(upload ? remote(name) : local(name), (upload ? "local " : "server ") + name.toUtf8());
        QCOMPARE(upload ? remote(names.at(2)) : local(names.at(2)), (upload ? "server " : "local ") + names.at(2).toUtf8());
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // A question closed without a button is Stop: the batch ends there, nothing else is asked or
    // sent, and the next batch asks again.
    void closingTheQuestionIsStop()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString folder = LocalFolder(QStringLiteral("close"));
        for (const QString& name : {QStringLiteral("a.bin"), QStringLiteral("b.bin")}) {
            tree.AddFile(QLatin1Char('/') + name, "server");
            QVERIFY(Write(folder + QLatin1Char('/') + name, "local"));
        }
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {std::nullopt};
        QVERIFY(SelectLocalRows(window, {QStringLiteral("a.bin"), QStringLiteral("b.bin")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), qsizetype(0));
        QCOMPARE(window->StatusText(), QStringLiteral("The upload has been cancelled."));
        QVERIFY(Alerts().Shown.isEmpty());

        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kSkip, false},
                                         FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false}};
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(FileExistsQuestions().Asked.size(), 3);
        QCOMPARE(tree.Files.value(QStringLiteral("/a.bin")), QByteArray("server"));
        QCOMPARE(tree.Files.value(QStringLiteral("/b.bin")), QByteArray("local"));
    }

    // Thousands of chunks draw nothing while they arrive; the status row shows their sum once
    // the moment to draw comes.
    void progressIsDrawnNowAndThen()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        qint64 ticks = 1000;
        SetTicksSource([&ticks] { return ticks; });
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        window->Status_ProcessType = 0;
        handler->Send_FileDownloadInitiated(QStringLiteral("big.bin"), 10240000);
        handler->Send_FileDownloadAccepted(QStringLiteral("big.bin"));
        QSignalSpy drawn(window->ProgressBar1, &QProgressBar::valueChanged);
        const QString before = window->StatusText();
        for (int chunk = 0; chunk < 10000; ++chunk) {
            ticks += chunk % 10 == 0 ? 1 : 0;
            handler->Send_DataTransferProgress(QStringLiteral("big.bin"), 1024, 10240000, QStringLiteral("RETR"), -1, 2, 3);
        }
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(window->StatusText(), before);
        QVERIFY(WaitFor([&] { return drawn.count() > 0; }));
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(window->ProgressBar1->value(), 100);
        // 10,240,000 bytes in 1,000 ticks: 614,400 bytes a second.
        QCOMPARE(window->StatusText(), QStringLiteral("Downloading 2/3 'big.bin', 9.8 MB/9.8 MB (600 KB/s)"));
    }

    // Opening a remote file: a text file opens in an editor window, once, and a second open
    // brings that window forward without downloading again; a file of another kind goes to the
    // desktop; the local copies lie in the temporary mirror of the server's folder.
    void openingRemoteFiles()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/docs/notes.txt"), "some notes\n");
        tree.AddFile(QStringLiteral("/docs/archive.zip"), "PK");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port(), 0, QStringLiteral("/docs"))});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("notes.txt")); }));
        QList<Seams::EditorRequest> made;
        Seams::SetEditorFactory([&made](const Seams::EditorRequest& request) {
            made << request;
            return new Dlg_Edit(request.parent, request.name, request.folder, request.file, request.windowID);
        });
        const QString mirror = App().Folder_Temporary + QStringLiteral("/127.0.0.1/docs");

        SelectRemoteRows(window, {QStringLiteral("notes.txt")});
        window->File_Edit(false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() == 1; }));
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().name, QStringLiteral("notes.txt"));
        QCOMPARE(made.first().folder, QStringLiteral("/docs"));
        QCOMPARE(made.first().file, mirror + QStringLiteral("/notes.txt"));
        QCOMPARE(made.first().windowID, qint64(0));
        QCOMPARE(Read(mirror + QStringLiteral("/notes.txt")), QByteArray("some notes\n"));
        QPointer<Dlg_Edit> editor = window->Dialog_Edit.first();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->ParentWindow.data(), window);

        window->File_Edit(false);
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(server.CountOf(QStringLiteral("RETR")), qsizetype(1));
        QCOMPARE(window->Dialog_Edit.size(), 1);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));

        SelectRemoteRows(window, {QStringLiteral("archive.zip")});
        window->File_Edit(false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && !Opened.isEmpty(); }));
        QCOMPARE(Opened, QList<QUrl> {QUrl::fromLocalFile(mirror + QStringLiteral("/archive.zip"))});
        QCOMPARE(window->Dialog_Edit.size(), 1);
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // The mirror of a remote folder never leaves the temporary folder.
    void temporaryMirror_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mirror");
        QTest::newRow("root") << "ftp.example.com" << "/" << "/tmp/T/ftp.example.com";
        QTest::newRow("levels") << "h" << "/pub/docs/" << "/tmp/T/h/pub/docs";
        QTest::newRow("blanks and doubled slashes") << "h" << "// pub /  docs//" << "/tmp/T/h/pub/docs";
        QTest::newRow("dots skipped") << "h" << "/a/../../../etc/./x" << "/tmp/T/h/a/etc/x";
        QTest::newRow("only dots") << "h" << "/../.." << "/tmp/T/h";
        QTest::newRow("address of dots") << ".." << "/etc" << "";
        QTest::newRow("address with a slash") << "a/../../x" << "/" << "";
        QTest::newRow("no address") << "" << "/pub" << "";
    }

    void temporaryMirror()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QFETCH(QString, mirror);
        QCOMPARE(Transfer_TemporaryMirror(QStringLiteral("/tmp/T/"), address, path), mirror);
        QCOMPARE(Transfer_TemporaryMirror(QString(), address, path), QString());
    }

    // An editor's save replaces the server's copy without a question, even in a batch whose
    // answer is Skip for all; a close that waited for it goes on once it arrived, and stays off
    // (the editor changed again) when it failed.
    void editorSaveAndTheWaitingClose_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("arrives") << false;
        QTest::newRow("refused") << true;
    }

    void editorSaveAndTheWaitingClose()
    {
        QFETCH(bool, refused);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/page.html"), "<p>old</p>\n");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("page.html")); }));
        SelectRemoteRows(window, {QStringLiteral("page.html")});
        window->File_Edit(false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() == 1; }));
        QPointer<Dlg_Edit> editor = window->Dialog_Edit.first();
        QVERIFY(Write(editor->ItemFile, "<p>new</p>\n"));
        editor->Changed = true;

        AnswerFileExistsQuestions();
        window->Status_ApplyToAll = true;
        window->Status_TransferType = Dlg_FileExistWithResume::kSkip;
        window->Status_WindowIsClosing = true;
        if (refused)
            server.FailNext(QStringLiteral("STOR"), "553 Could not create file.\r\n");
        QPointer<Dlg_Main> alive(window);
        // The close asks again about the open connection; the user still wants it.
        Alerts().Answers = {1};
        QVERIFY(window->File_UploadEditedFile(editor));
        QVERIFY(!editor->Changed);
        if (!refused) {
            QVERIFY(WaitFor([&] { return !alive; }));
            QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), QByteArray("<p>new</p>\n"));
            QVERIFY(FileExistsQuestions().Asked.isEmpty());
            return;
        }
        QVERIFY(WaitFor([&] { return IsIdle(window) && Alerts().Shown.size() == 1; }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("The file 'page.html' was not uploaded properly due to a "
                                                              "communication error.")});
        Alerts().Answers.clear();
        QVERIFY(alive);
        QVERIFY(!window->Status_WindowIsClosing);
        QVERIFY(editor && editor->Changed);
        QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), QByteArray("<p>old</p>\n"));
        // The batch's own answer was left as it was until the batch ended.
        QVERIFY(FileExistsQuestions().Asked.isEmpty());
    }

    // While a download runs, an editor's save is refused: the running batch would take the file
    // as one of its own items. The editor keeps its changes and nothing is sent.
    void editorSaveWhileBusy()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/page.html"), "<p>old</p>\n");
        tree.AddFile(QStringLiteral("/big.bin"), QByteArray(1000, 'b'));
        const QString folder = LocalFolder(QStringLiteral("busy-save"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("page.html")); }));
        SelectRemoteRows(window, {QStringLiteral("page.html")});
        window->File_Edit(false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() == 1; }));
        QPointer<Dlg_Edit> editor = window->Dialog_Edit.first();
        QVERIFY(Write(editor->ItemFile, "<p>new</p>\n"));
        editor->Changed = true;

        // The download's data never comes.
        server.On(QStringLiteral("RETR"), [&server](const QString&) { server.Send("150 Opening BINARY mode.\r\n"); });
        SelectRemoteRows(window, {QStringLiteral("big.bin")});
        window->File_Download(folder, false, false);
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("RETR")) == 2 && !window->Status_Idle; }));

        QVERIFY(!window->File_UploadEditedFile(editor));
        // The download stays unanswered: only what was sent can be waited for.
        QVERIFY(server.ReceiveAll(*window->CurrentConnection()));
        QVERIFY(editor->Changed);
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);
        QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), QByteArray("<p>old</p>\n"));
    }

    // Files dropped on another account's row go up over a connection of their own into that
    // account's start folder; the browsing session, its list, title and status stay as they
    // are, and the row looks normal again at the end. Exactly the dropped files go, whatever an
    // earlier drag left behind.
    void backgroundUploadFromADrop()
    {
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        browsingTree.AddFile(QStringLiteral("/here.txt"), "here");
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFolder(QStringLiteral("/incoming"));
        const QString folder = LocalFolder(QStringLiteral("drop"));
        QVERIFY(Write(folder + QStringLiteral("/one.txt"), "one\n"));
        QVERIFY(Write(folder + QStringLiteral("/two.bin"), QByteArray(300000, 't')));
        QVERIFY(Write(folder + QStringLiteral("/left over.bin"), "stale"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                 LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/incoming/"))});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window) == QStringList {QStringLiteral("here.txt")}; }));
        const qint64 browsingID = window->FTPCommandID;
        window->Interface_SelectPanel(0);
        window->Status_Dragged_FolderItems = {folder + QStringLiteral("/left over.bin")};

        QVERIFY(DropFilesOnServerList(window, {folder + QStringLiteral("/one.txt"), folder + QStringLiteral("/two.bin")},
                                 ServerRowCentre(window, QStringLiteral("Other"))));
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr account = model->Account(ServerRow(window, QStringLiteral("Other")));
        QVERIFY(model->Progress(account->UniqueID));
        QCOMPARE(window->Server_SelectedRow(), qint64(ServerRow(window, QStringLiteral("Other"))));
        QVERIFY(WaitFor([&] { return !model->Progress(account->UniqueID); }));
        QCOMPARE(otherTree.Files.value(QStringLiteral("/incoming/one.txt")), QByteArray("one\r\n"));
        QCOMPARE(otherTree.Files.value(QStringLiteral("/incoming/two.bin")), QByteArray(300000, 't'));
        QVERIFY(!otherTree.Files.contains(QStringLiteral("/incoming/left over.bin")));
        QVERIFY(window->Status_Dragged_FolderItems.isEmpty());
        QVERIFY(WaitFor([&] { return !other.IsControlConnected(); }));

        QCOMPARE(window->FTPCommandID, browsingID);
        QVERIFY(window->Session_IsBrowsing(window->CurrentConnection()));
        QVERIFY(browsing.IsControlConnected());
        QCOMPARE(window->windowTitle(), QStringLiteral("Fake"));
        QCOMPARE(RemoteRowNames(window), QStringList {QStringLiteral("here.txt")});
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(IsIdle(window));
        QVERIFY(Alerts().Shown.isEmpty());
        // The browsing session still works.
        window->Interface_SelectPanel(2);
        window->Server_ChangeDirectory(QStringLiteral("/"), true);
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window) == QStringList {QStringLiteral("here.txt")}; }));
    }

    // What a drop on the server list refuses: an SFTP account (with an alert), a row whose
    // upload runs (a beep). Rows of accounts whose start folder is none or "/", and the empty
    // area below the rows, take no drop at all: the pointer shows it while a drag passes over
    // them, even after a row that takes it, and a drop there starts nothing.
    void backgroundUploadRefusals()
    {
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFolder(QStringLiteral("/in"));
        const QString folder = LocalFolder(QStringLiteral("refusals"));
        const QString file = folder + QStringLiteral("/f.bin");
        QVERIFY(Write(file, "f"));
        auto sftp = LocalAccount(QStringLiteral("Secure"), 22, FTP_Server::ProtocolSFTP, QStringLiteral("/in"));
        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/in")), sftp,
                          LocalAccount(QStringLiteral("Rootless"), other.Port(), 0, QStringLiteral("/")),
                          LocalAccount(QStringLiteral("Pathless"), other.Port(), 0, QString())};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const qsizetype connections = window->FTP_Command.size();

        QVERIFY(DropFilesOnServerList(window, {file}, ServerRowCentre(window, QStringLiteral("Secure"))));
        QCOMPARE(AlertMessages(),
                 QStringList {QStringLiteral("Files can be uploaded in the background to FTP, FTPES and FTPS servers only.")});
        QCOMPARE(window->FTP_Command.size(), connections);

        // One drag from a file manager across the list: each move answers for the place under
        // the pointer.
        const int rows = window->LB_Servers->model()->rowCount();
        const QRect last = window->LB_Servers->visualRect(window->LB_Servers->model()->index(rows - 1, 0));
        const QPoint below = last.bottomLeft() + QPoint(10, 40);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget* viewport = window->LB_Servers->viewport();
        QDragEnterEvent enter(ServerRowCentre(window, QStringLiteral("Other")), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(window->Server_SelectedRow(), qint64(ServerRow(window, QStringLiteral("Other"))));
        auto moveTo = [&](const QPoint& at) {
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            return move.isAccepted();
        };
        const QList<std::pair<QString, bool>> passes {
            {QStringLiteral("Other"), true}, {QStringLiteral("Rootless"), false}, {QStringLiteral("Secure"), true},
            {QStringLiteral("Pathless"), false}, {QStringLiteral("Other"), true}, {QString(), false}};
        for (const auto& [name, takes] : passes) {
            QCOMPARE(moveTo(name.isEmpty() ? below : ServerRowCentre(window, name)), takes);
            if (!name.isEmpty())
                QCOMPARE(window->Server_SelectedRow(), qint64(ServerRow(window, name)));
        }
        // Dropped on such a row or below the rows: refused, and nothing starts.
        for (const QString& name : {QStringLiteral("Rootless"), QStringLiteral("Pathless")})
            QVERIFY(!DropFilesOnServerList(window, {file}, ServerRowCentre(window, name)));
        QVERIFY(!DropFilesOnServerList(window, {file}, below));
        QCOMPARE(window->FTP_Command.size(), connections);
        QCOMPARE(AlertMessages().size(), 1);
        QVERIFY(Beeps.isEmpty());

        // A second drop while the first upload runs: refused with a beep.
        QVERIFY(DropFilesOnServerList(window, {file}, ServerRowCentre(window, QStringLiteral("Other"))));
        QVERIFY(DropFilesOnServerList(window, {file}, ServerRowCentre(window, QStringLiteral("Other"))));
        QCOMPARE(window->FTP_Command.size(), connections + 1);
        QCOMPARE(Beeps, QStringList {QString()});
        QVERIFY(WaitFor([&] { return otherTree.Files.contains(QStringLiteral("/in/f.bin"))
                                  && !window->Server_UploadInProgress(); }));
        QCOMPARE(Alerts().Shown.size(), 1);
    }

    // A drop only records what was dropped: nothing is asked, connected or sent before its event
    // is over (a dialog opened inside it paints black). Then the upload starts, asks whether to
    // replace the server's copy and goes on with the answer given: on the remote list and on
    // another account's row alike; an SFTP row's refusal also comes after the drop.
    void dropsActAfterTheDropEvent()
    {
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        browsingTree.AddFile(QStringLiteral("/same.txt"), "server copy");
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFile(QStringLiteral("/in/same.txt"), "server copy");
        const QString file = LocalFolder(QStringLiteral("dropped")) + QStringLiteral("/same.txt");
        QVERIFY(Write(file, "dropped copy"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                 LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/in")),
                                 LocalAccount(QStringLiteral("Secure"), 22, FTP_Server::ProtocolSFTP, QStringLiteral("/in"))});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window) == QStringList {QStringLiteral("same.txt")}; }));

        // The dialogs the window opens, in order with the drops' ends; each question is
        // answered Replace.
        auto order = std::make_shared<QStringList>();
        Seams::SetDialogRunner([order](QDialog* shown) {
            auto* question = qobject_cast<Dlg_FileExistWithResume*>(shown);
            if (!question) {
                order->append(QStringLiteral("another dialog"));
                return int(QDialog::Rejected);
            }
            order->append(QStringLiteral("question ") + QFileInfo(App().Transfer_FolderItem).fileName());
            question->show();
            question->PB_Replace->click();
            question->hide();
            return question->result();
        });

        // Below the remote list's rows: into the shown folder.
        QWidget* files = window->LB_Files->viewport();
        QVERIFY(SendFileDrop(files, {file}, QPoint(30, files->height() - 10)));
        order->append(QStringLiteral("drop returned"));
        QVERIFY(IsIdle(window));
        QCOMPARE(window->Status_CurrentProcess, qint64(-1));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && browsingTree.Files.value(QStringLiteral("/same.txt")) == "dropped copy"; }),
                 qPrintable(order->join(QLatin1Char('|'))));
        QCOMPARE(*order, (QStringList {QStringLiteral("drop returned"), QStringLiteral("question same.txt")}));
        QCOMPARE(browsing.CountOf(QStringLiteral("STOR")), qsizetype(1));

        // On another account's row: no connection of its own before the drop event is over.
        order->clear();
        window->Interface_SelectPanel(0);
        const qsizetype connections = window->FTP_Command.size();
        QVERIFY(SendFileDrop(window->LB_Servers->viewport(), {file}, ServerRowCentre(window, QStringLiteral("Other"))));
        order->append(QStringLiteral("drop returned"));
        QCOMPARE(window->FTP_Command.size(), connections);
        QVERIFY(!window->Server_UploadInProgress());
        QVERIFY(WaitFor([&] {
            return otherTree.Files.value(QStringLiteral("/in/same.txt")) == "dropped copy" && !window->Server_UploadInProgress();
        }));
        QCOMPARE(*order, (QStringList {QStringLiteral("drop returned"), QStringLiteral("question same.txt")}));
        QCOMPARE(window->FTP_Command.size(), connections + 1);

        // An SFTP row refuses with an alert, once the drop is over.
        QVERIFY(SendFileDrop(window->LB_Servers->viewport(), {file}, ServerRowCentre(window, QStringLiteral("Secure"))));
        QVERIFY(Alerts().Shown.isEmpty());
        FinishDrop();
        QCOMPARE(AlertMessages(),
                 QStringList {QStringLiteral("Files can be uploaded in the background to FTP, FTPES and FTPS servers only.")});
        Seams::SetDialogRunner({});
    }

    // "café.txt" in Latin-1 bytes is listed as "caf\uFFFD.txt", beside a file really named so. The
    // server's names are UTF-8 text and no path reaches the first: its upload is refused with an
    // alert that names it, from the remote page and from the server list, and a file manager's
    // drop of it uploads nothing and a warning names it; nothing reaches either server. The second goes up as any file; a
    // folder holding both goes up without the first, which a warning names at the end, under its
    // own heading after what is no ordinary file when the folder holds a socket too.
    void uploadOfANameThatIsNotText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("item"); // "latin1", "other", "box" (the folder holding both) or
                                           // "box and socket"
        QTest::newRow("command, remote page") << "command" << "latin1";
        QTest::newRow("command, server list") << "command on a row" << "latin1";
        QTest::newRow("dropped on the remote list") << "drop" << "latin1";
        QTest::newRow("dropped on a server row") << "drop on a row" << "latin1";
        QTest::newRow("the other file, command") << "command" << "other";
        QTest::newRow("a folder holding both, command") << "command" << "box";
        QTest::newRow("a folder holding both and a socket, command") << "command" << "box and socket";
    }

    void uploadOfANameThatIsNotText()
    {
        QFETCH(QString, how);
        QFETCH(QString, item);
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFolder(QStringLiteral("/in"));
        const QString folder = LocalFolder(QStringLiteral("not-text"));
        const QString shown = QStringLiteral("caf\uFFFD.txt");
        // Qt's own folder removal cannot reach them.
        const auto removed = qScopeGuard([&] {
            for (const QString& in : QStringList {folder, folder + QStringLiteral("/box")})
                ::unlink(QByteArray(QFile::encodeName(in) + "/caf\xe9.txt").constData());
        });
        for (const QString& in : QStringList {folder, folder + QStringLiteral("/box")}) {
            QVERIFY(Write(in + QLatin1Char('/') + shown, "replacement"));
            const QByteArray latin1 = QFile::encodeName(in) + "/caf\xe9.txt";
            QVERIFY(WriteNativeFile(latin1, "latin"));
        }
        const bool withSocket = item == u"box and socket";
        if (withSocket)
            QVERIFY(MakeSocketFile(folder + QStringLiteral("/box/sock")));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                 LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/in"))});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        const qsizetype connections = window->FTP_Command.size();
        LocalFilesModel* model = window->LB_Files_Local_Model;
        int row = -1;
        for (int i = 0; i < model->rowCount(); ++i) {
            const bool latin1 = !model->RealNameAt(i).isEmpty();
            const QString name = model->index(i, 0).data().toString();
            if ((item == u"latin1" && latin1) || (item == u"other" && name == shown && !latin1) || (item.startsWith(u"box") && name == u"box"))
                row = i;
        }
        QVERIFY(row >= 0);
        auto selectRow = [&] {
            window->LB_Files_Local->selectionModel()->select(model->index(row, 0),
                                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            window->LB_Files_Local->setFocus();
            window->Interface_SetFocusedControl(window->LB_Files_Local);
        };
        // As a file manager names it: its bytes, percent-encoded.
        const QByteArray latin1 = QFile::encodeName(folder) + "/caf\xe9.txt";
        const QUrl dragged = QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"));
        QVERIFY(dragged.isLocalFile());

        if (how == u"command") {
            selectRow();
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else if (how == u"command on a row") {
            window->Interface_SelectPanel(0);
            SelectServerRow(window, window->Server_Model()->Account(ServerRow(window, QStringLiteral("Other"))));
            selectRow();
            QVERIFY(UploadOnTheServerList(window, true));
        } else if (how == u"drop") {
            QWidget* files = window->LB_Files->viewport();
            SendUrlDrop(files, {dragged}, QPoint(30, files->height() - 10));
        } else {
            window->Interface_SelectPanel(0);
            SendUrlDrop(window->LB_Servers->viewport(), {dragged}, ServerRowCentre(window, QStringLiteral("Other")));
        }
        FinishDrop();
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(browsing.Settle(window->CurrentConnection()));

        if (item == u"other") {
            QCOMPARE(browsingTree.Files, (QMap<QString, QByteArray> {{QLatin1Char('/') + shown, QByteArray("replacement")}}));
            QVERIFY(Alerts().Shown.isEmpty());
            return;
        }
        if (item.startsWith(u"box")) {
            QCOMPARE(browsingTree.Files, (QMap<QString, QByteArray> {{QStringLiteral("/box/") + shown, QByteArray("replacement")}}));
            QCOMPARE(browsing.CountOf(QStringLiteral("STOR")), qsizetype(1));
            QCOMPARE(Alerts().Shown.size(), 1);
            const kyToolbox::AlertRequest warning = Alerts().Shown.first();
            QCOMPARE(warning.Icon, 1);
            const QString notText = QStringLiteral("These items were not uploaded because their names are not valid "
                                                   "UTF-8 text (1):");
            if (!withSocket) {
                QCOMPARE(warning.Message, notText);
                QCOMPARE(warning.Explanation, QStringLiteral("box/") + shown);
                return;
            }
            QCOMPARE(warning.Message, QStringLiteral("These items were not uploaded because they are not ordinary files "
                                                     "inside the folders being uploaded (1):"));
            QCOMPARE(warning.Explanation,
                     (QStringList {QStringLiteral("box/sock"), QString(), notText, QStringLiteral("box/") + shown})
                         .join(QLatin1Char('\n')));
            return;
        }
        QCOMPARE(browsing.CountOf(QStringLiteral("STOR")), qsizetype(0));
        QCOMPARE(window->FTP_Command.size(), connections);
        QVERIFY(other.Commands.isEmpty());
        QVERIFY(browsingTree.Files.isEmpty() && otherTree.Files.isEmpty());
        if (how.startsWith(QLatin1String("drop"))) {
            QCOMPARE(AlertMessages(), QStringList {QStringLiteral("These items were not uploaded because their names are not "
                                                                  "valid UTF-8 text (1):")});
            QCOMPARE(Alerts().Shown.first().Icon, 1);
            QCOMPARE(Alerts().Shown.first().Explanation, shown);
            return;
        }
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("The name of 'caf\uFFFD.txt' is not valid UTF-8 text, so it "
                                                              "can only be renamed here.")});
    }

    // A folder dropped on the remote list or on another account's row goes up without what is no
    // ordinary file inside it: links that lead out of it (to a private key, to the key's folder,
    // or to nothing), a pipe and a socket. One warning at the end names them; the rest arrives byte for byte, a
    // link that stays inside as its file. The pipe is never read and never holds the window,
    // whose event loop runs all through the upload. A folder inside that the user cannot read
    // makes that one alert an error that names it first, with why.
    void linksOutOfADroppedFolder_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("locked");
        QTest::newRow("remote list") << false << false;
        QTest::newRow("server row") << true << false;
        QTest::newRow("remote list, a folder that cannot be read") << false << true;
        QTest::newRow("server row, a folder that cannot be read") << true << true;
    }

    void linksOutOfADroppedFolder()
    {
        QFETCH(bool, background);
        QFETCH(bool, locked);
        FakeFtpServer browsing;
        RemoteTree browsingTree(browsing);
        browsingTree.AddFile(QStringLiteral("/here.txt"), "here");
        FakeFtpServer other;
        RemoteTree otherTree(other);
        otherTree.AddFolder(QStringLiteral("/in"));
        const QString base = LocalFolder(QStringLiteral("links"));
        const QString site = base + QStringLiteral("/site");
        const QByteArray big = RandomBytes(3 << 20, 44);
        QVERIFY(Write(site + QStringLiteral("/index.html"), "<p>site</p>\n"));
        QVERIFY(Write(site + QStringLiteral("/big.bin"), big));
        QVERIFY(Write(base + QStringLiteral("/private/id_rsa"), "PRIVATE KEY"));
        for (const auto& [target, link] : {std::pair {"index.html", "home.html"}, std::pair {"../private/id_rsa", "id_rsa"},
                                           std::pair {"gone.txt", "gone.txt"}, std::pair {"../private", "keys"}})
            QVERIFY(::symlink(target, QFile::encodeName(site + QLatin1Char('/') + QLatin1String(link)).constData()) == 0);
        const QString pipe = site + QStringLiteral("/fifo");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        QVERIFY(MakeSocketFile(site + QStringLiteral("/sock")));
        // Root reads every folder: the window runs without that power.
        const FilePermissionsApply permissions;
        const QByteArray lockedFolder = QFile::encodeName(site + QStringLiteral("/locked"));
        if (locked) {
            QVERIFY(Write(site + QStringLiteral("/locked/notes.txt"), "notes"));
            QVERIFY(::chmod(lockedFolder.constData(), 0) == 0);
        }
        const auto unlocked = qScopeGuard([&] { ::chmod(lockedFolder.constData(), 0755); });
        // Whoever opens the pipe to read it gets these bytes; one that would wait for a writer is
        // let go, so that a fault shows as bytes on the server and not as a test that hangs.
        PipeWriter writer(pipe, "FROM THE PIPE");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), browsing.Port()),
                                 LocalAccount(QStringLiteral("Other"), other.Port(), 0, QStringLiteral("/in"))});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window) == QStringList {QStringLiteral("here.txt")}; }));

        RemoteTree& tree = background ? otherTree : browsingTree;
        const QString folder = background ? QStringLiteral("/in/site/") : QStringLiteral("/site/");
        int ticksWhileBusy = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (background ? window->Server_UploadInProgress() : !IsIdle(window))
                ++ticksWhileBusy;
        });
        ticks.start(0);
        if (background) {
            window->Interface_SelectPanel(0);
            QVERIFY(DropFilesOnServerList(window, {site}, ServerRowCentre(window, QStringLiteral("Other"))));
        } else {
            QWidget* files = window->LB_Files->viewport();
            QVERIFY(SendFileDrop(files, {site}, QPoint(30, files->height() - 10)));
            FinishDrop();
        }
        QVERIFY2(WaitFor([&] { return IsIdle(window) && !window->Server_UploadInProgress() && !Alerts().Shown.isEmpty(); }),
                 qPrintable(window->StatusText()));
        ticks.stop();
        QVERIFY(ticksWhileBusy > 0);
        QStringList uploaded;
        for (const QString& path : tree.Files.keys()) {
            if (path.startsWith(folder))
                uploaded << path;
        }
        QCOMPARE(uploaded, (QStringList {folder + QStringLiteral("big.bin"), folder + QStringLiteral("home.html"),
                                         folder + QStringLiteral("index.html")}));
        // The page goes as text, with the network's line ends.
        QCOMPARE(tree.Files.value(folder + QStringLiteral("index.html")), QByteArray("<p>site</p>\r\n"));
        QCOMPARE(tree.Files.value(folder + QStringLiteral("home.html")), QByteArray("<p>site</p>\r\n"));
        QVERIFY(tree.Files.value(folder + QStringLiteral("big.bin")) == big);
        QVERIFY(!tree.Folders.contains(folder + QStringLiteral("keys")));
        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertMessages().join(QLatin1Char('|'))));
        const kyToolbox::AlertRequest& warning = Alerts().Shown.first();
        const QString leftOut = QStringLiteral("These items were not uploaded because they are not ordinary files inside "
                                               "the folders being uploaded (5):");
        QStringList named = warning.Explanation.split(QLatin1Char('\n'));
        if (locked) {
            QCOMPARE(warning.Title, QStringLiteral("Error"));
            QCOMPARE(warning.Message, QStringLiteral("The folder '%1locked' was not uploaded because of an error.").arg(folder));
            QCOMPARE(named.mid(0, 3), (QStringList {QStringLiteral("Cannot read the local folder: Permission denied"),
                                                    QString(), leftOut}));
            named.remove(0, 3);
            QVERIFY(!tree.Folders.contains(folder + QStringLiteral("locked")));
        } else {
            QCOMPARE(warning.Title, QStringLiteral("Warning"));
            QCOMPARE(warning.Message, leftOut);
        }
        named.sort();
        QCOMPARE(named, (QStringList {QStringLiteral("site/fifo"), QStringLiteral("site/gone.txt"), QStringLiteral("site/id_rsa"),
                                      QStringLiteral("site/keys"), QStringLiteral("site/sock")}));
        QCOMPARE(warning.Parent, static_cast<QWidget*>(window));
    }

    // A background upload that cannot log in says so and ends; one still connecting ends at the
    // stop button; either way the row looks normal again and nothing went up.
    void backgroundUploadEnds_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("alert");
        QTest::newRow("login refused")
            << "login"
            << "An authentication error occurred while communicating with the server. Check your account settings and try again.";
        QTest::newRow("start folder refused")
            << "folder" << "Impossible to access 'gone' on this server. Either you are not allowed to or 'gone' doesn't exist.";
        QTest::newRow("stopped while connecting") << "stop" << "";
    }

    void backgroundUploadEnds()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, alert);
        FakeFtpServer other;
        RemoteTree otherTree(other);
        if (scenario == QLatin1String("login"))
            other.FailNext(QStringLiteral("PASS"), "530 Login incorrect.\r\n");
        if (scenario == QLatin1String("stop"))
            other.Greeting.clear();
        const QString folder = LocalFolder(QStringLiteral("ends"));
        const QString file = folder + QStringLiteral("/f.bin");
        QVERIFY(Write(file, "f"));
        const bool goneFolder = scenario == QLatin1String("folder");
        if (!goneFolder)
            otherTree.AddFolder(QStringLiteral("/in"));
        StartWithAccounts({LocalAccount(QStringLiteral("Other"), other.Port(), 0,
                                        goneFolder ? QStringLiteral("/gone") : QStringLiteral("/in"))});
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString title = window->windowTitle();
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr account = model->Account(0);

        QVERIFY(DropFilesOnServerList(window, {file}, ServerRowCentre(window, QStringLiteral("Other"))));
        QVERIFY(model->Progress(account->UniqueID));
        if (scenario == QLatin1String("stop")) {
            QVERIFY(WaitFor([&] { return other.IsControlConnected(); }));
            QTreeView* list = window->LB_Servers;
            const int y = ServerRowCentre(window, QStringLiteral("Other")).y();
            const int x = list->viewport()->width() - 8;
            QCOMPARE(list->header()->logicalIndexAt(x), int(ServerListModel::ColumnLastConnection));
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        }
        QVERIFY(WaitFor([&] { return !model->Progress(account->UniqueID); }));
        QVERIFY(WaitFor([&] { return !other.IsControlConnected(); }));
        QCOMPARE(AlertMessages(), alert.isEmpty() ? QStringList() : QStringList {alert});
        QCOMPARE(other.CountOf(QStringLiteral("STOR")), qsizetype(0));
        QVERIFY(otherTree.Files.isEmpty());
        QCOMPARE(window->windowTitle(), title);
    }

    // Download As: the save chooser proposes the entry's name in the local pane's folder; the
    // item arrives under the chosen name in the chosen folder, a folder with its contents.
    // Cancelled, nothing is asked of the server.
    void downloadAs_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("chosen");
        // Local path = remote path of each arrived file.
        QTest::addColumn<QStringList>("arrived");
        QTest::newRow("file") << "report.bin" << "elsewhere/renamed.bin"
                              << QStringList {"elsewhere/renamed.bin=/report.bin"};
        QTest::newRow("folder") << "site" << "elsewhere/copy"
                                << QStringList {"elsewhere/copy/a.bin=/site/a.bin", "elsewhere/copy/img/b.bin=/site/img/b.bin"};
        QTest::newRow("cancelled") << "report.bin" << "" << QStringList();
    }

    void downloadAs()
    {
        QFETCH(QString, entry);
        QFETCH(QString, chosen);
        QFETCH(QStringList, arrived);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/report.bin"), QByteArray("\x00\x01\r\n\xff", 5));
        tree.AddFile(QStringLiteral("/site/a.bin"), "a\r\n");
        tree.AddFile(QStringLiteral("/site/img/b.bin"), QByteArray(70000, 'b'));
        const QString folder = LocalFolder(QStringLiteral("download-as"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(entry); }));
        AnswerChoosers({chosen.isEmpty() ? QString() : folder + QLatin1Char('/') + chosen});
        QVERIFY(QDir(folder).mkpath(QFileInfo(folder + QLatin1Char('/') + chosen).path()));

        SelectRemoteRows(window, {entry});
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        QCOMPARE(Choosers().Asked.size(), 1);
        QCOMPARE(Choosers().Asked.first().kind, Seams::FileRequest::SaveFile);
        QCOMPARE(Choosers().Asked.first().start, folder + QLatin1Char('/') + entry);
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(Alerts().Shown.isEmpty());
        if (chosen.isEmpty()) {
            QCOMPARE(server.CountOf(QStringLiteral("RETR")), qsizetype(0));
            QVERIFY(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
            return;
        }
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        for (const QString& pair : arrived) {
            const QString local = folder + QLatin1Char('/') + pair.section(QLatin1Char('='), 0, 0);
            QVERIFY2(QFileInfo::exists(local), qPrintable(local));
            QCOMPARE(Read(local), tree.Files.value(pair.section(QLatin1Char('='), 1)));
        }
        QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + entry));
    }

    // Download As over a partial copy of the file, through the real save chooser driven as a
    // user drives it: the chooser says nothing of the file being there, the window asks its own
    // question once, and Resume fetches only the rest, so the copy ends as the server's file.
    void downloadAsOverPartialFileAsksOnce()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        QByteArray content;
        for (int i = 0; i < 300000; ++i)
            content.append(char(i * 7 + i / 256));
        tree.AddFile(QStringLiteral("/report.bin"), content);
        const QString folder = LocalFolder(QStringLiteral("download-as-partial"));
        const QString local = folder + QStringLiteral("/report.bin");
        const qsizetype partial = 70001;
        QVERIFY(Write(local, content.left(partial)));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("report.bin")); }));

        // The chooser picks the partial file; any question of the system's own is answered
        // "replace" and recorded.
        struct SystemChooser : QObject
        {
            QString Pick;
            QStringList Questions;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() != QEvent::Show)
                    return false;
                if (auto* chooser = qobject_cast<QFileDialog*>(watched)) {
                    QMetaObject::invokeMethod(
                        chooser,
                        [chooser, pick = Pick] {
                            chooser->selectFile(pick);
                            // As the Save button does; QFileDialog's own override is protected.
                            static_cast<QDialog*>(chooser)->accept();
                        },
                        Qt::QueuedConnection);
                } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                    Questions << box->text();
                    QMetaObject::invokeMethod(
                        box,
                        [box] {
                            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                                yes->click();
                        },
                        Qt::QueuedConnection);
                }
                return false;
            }
        } chooser;
        chooser.Pick = local;
        qApp->installEventFilter(&chooser);
        Seams::SetFileChooser({});
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kResume, false}};

        SelectRemoteRows(window, {QStringLiteral("report.bin")});
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        QVERIFY(WaitUntilIdle(window));
        qApp->removeEventFilter(&chooser);
        QCOMPARE(chooser.Questions, QStringList());
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        QVERIFY(FileExistsQuestions().Asked.first().contains(QStringLiteral("report.bin")));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertMessages().join(QLatin1Char('\n'))));
        QVERIFY(server.Commands.contains(QStringLiteral("REST %1").arg(partial)));
        QCOMPARE(Read(local), content);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
    }

    // Upload with no local selection to take: one file picked in the open chooser goes into the
    // session's folder and is listed; local rows selected in an unfocused list stay behind.
    // Cancelled, nothing goes.
    void selectAndUpload_data()
    {
        QTest::addColumn<bool>("localFocused");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("remote list focused, local rows selected") << false << false;
        QTest::newRow("local list focused, nothing selected") << true << false;
        QTest::newRow("cancelled") << false << true;
    }

    void selectAndUpload()
    {
        QFETCH(bool, localFocused);
        QFETCH(bool, cancel);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/in/old.txt"), "old");
        const QString folder = LocalFolder(QStringLiteral("select-upload"));
        const QString picked = LocalFolder(QStringLiteral("picked")) + QStringLiteral("/up.bin");
        QVERIFY(Write(folder + QStringLiteral("/selected.bin"), "selected"));
        QVERIFY(Write(picked, QByteArray("up\r\n\x00", 5)));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port(), 0, QStringLiteral("/in"))});
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, folder));
        AnswerChoosers({cancel ? QString() : picked});
        QVERIFY(SelectLocalRows(window, localFocused ? QStringList() : QStringList {QStringLiteral("selected.bin")}));
        if (!localFocused)
            SelectRemoteRows(window, {QStringLiteral("old.txt")});

        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QCOMPARE(Choosers().Asked.size(), 1);
        const Seams::FileRequest request = Choosers().Asked.first();
        QCOMPARE(request.kind, Seams::FileRequest::OpenFile);
        QCOMPARE(request.caption, QStringLiteral("Select a File"));
        QCOMPARE(request.action, QStringLiteral("Upload"));
        QCOMPARE(request.start, folder);
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(Alerts().Shown.isEmpty());
        if (cancel) {
            QCOMPARE(server.CountOf(QStringLiteral("STOR")), qsizetype(0));
            QCOMPARE(tree.Files.keys(), QStringList {QStringLiteral("/in/old.txt")});
            return;
        }
        QCOMPARE(tree.Files.keys(), (QStringList {QStringLiteral("/in/old.txt"), QStringLiteral("/in/up.bin")}));
        QCOMPARE(tree.Files.value(QStringLiteral("/in/up.bin")), QByteArray("up\r\n\x00", 5));
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("up.bin")); }));
    }

    // Upload on the server list with no local selection: one picked file goes up in the
    // background into the selected row's start folder, also when the account names none (its
    // login folder) or "/"; nothing quits or closes. No row selected, no chooser; cancelled,
    // no connection.
    void selectUploadAndQuit_data()
    {
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("arrived");
        // Start folders lie below the login folder.
        QTest::newRow("start folder") << "/pub/in/" << true << false << "/home/ann/pub/in/up.bin";
        QTest::newRow("start folder /") << "/" << true << false << "/home/ann/up.bin";
        QTest::newRow("no start folder") << "" << true << false << "/home/ann/up.bin";
        QTest::newRow("cancelled") << "/pub/in/" << true << true << "";
        QTest::newRow("no row selected") << "/pub/in/" << false << false << "";
    }

    void selectUploadAndQuit()
    {
        QFETCH(QString, startFolder);
        QFETCH(bool, rowSelected);
        QFETCH(bool, cancel);
        QFETCH(QString, arrived);
        FakeFtpServer other;
        RemoteTree tree(other);
        tree.AddFolder(QStringLiteral("/home/ann/pub/in"));
        other.Cwd = QStringLiteral("/home/ann");
        const QString picked = LocalFolder(QStringLiteral("quit")) + QStringLiteral("/up.bin");
        QVERIFY(Write(picked, "up"));
        StartWithAccounts({LocalAccount(QStringLiteral("Other"), other.Port(), 0, startFolder)});
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr account = model->Account(0);
        AnswerChoosers({cancel ? QString() : picked});
        SelectServerRow(window, rowSelected ? account : nullptr);
        const qsizetype connections = window->FTP_Command.size();
        QSignalSpy closed(window, &QObject::destroyed);

        QVERIFY(UploadOnTheServerList(window, rowSelected));
        QCOMPARE(Choosers().Asked.size(), rowSelected ? 1 : 0);
        if (rowSelected) {
            QCOMPARE(Choosers().Asked.first().kind, Seams::FileRequest::OpenFile);
            QCOMPARE(Choosers().Asked.first().caption, QStringLiteral("Select a File"));
            QCOMPARE(Choosers().Asked.first().action, QStringLiteral("Upload"));
        }
        if (arrived.isEmpty()) {
            QVERIFY(NothingStarted(window, connections, other));
            return;
        }
        QVERIFY(model->Progress(account->UniqueID));
        QVERIFY(WaitFor([&] { return !model->Progress(account->UniqueID); }));
        QCOMPARE(tree.Files.keys(), QStringList {arrived});
        QCOMPARE(tree.Files.value(arrived), QByteArray("up"));
        QVERIFY(Alerts().Shown.isEmpty());
        // The upload ends its own connection; the window and the application go on.
        QVERIFY(WaitFor([&] { return !other.IsControlConnected(); }));
        QCOMPARE(closed.count(), 0);
        QVERIFY(window->isVisible());
        QCOMPARE(OpenWindows(), QList<Dlg_Main*> {window});
        QVERIFY(!QCoreApplication::closingDown());
    }

    // Upload on the server list with local rows selected: exactly those items go up in the
    // background into the selected row's start folder, with no chooser. No row selected, or an
    // account without a start folder: nothing starts.
    void uploadSelectedToAServerRow_data()
    {
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<QStringList>("arrived");
        QTest::newRow("start folder") << "/in" << true << QStringList {"/in/a.bin", "/in/sub/b.bin"};
        QTest::newRow("no row selected") << "/in" << false << QStringList();
        QTest::newRow("start folder /") << "/" << true << QStringList();
    }

    void uploadSelectedToAServerRow()
    {
        QFETCH(QString, startFolder);
        QFETCH(bool, rowSelected);
        QFETCH(QStringList, arrived);
        FakeFtpServer other;
        RemoteTree tree(other);
        tree.AddFolder(QStringLiteral("/in"));
        const QString folder = LocalFolder(QStringLiteral("selected"));
        QVERIFY(Write(folder + QStringLiteral("/a.bin"), "a"));
        QVERIFY(Write(folder + QStringLiteral("/sub/b.bin"), "b"));
        QVERIFY(Write(folder + QStringLiteral("/unselected.bin"), "u"));
        StartWithAccounts({LocalAccount(QStringLiteral("Other"), other.Port(), 0, startFolder)});
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr account = model->Account(0);
        QVERIFY(ShowLocalFolder(window, folder));
        AnswerChoosers({});
        SelectServerRow(window, rowSelected ? account : nullptr);
        QVERIFY(SelectLocalRows(window, {QStringLiteral("a.bin"), QStringLiteral("sub")}));
        const qsizetype connections = window->FTP_Command.size();

        QVERIFY(UploadOnTheServerList(window, rowSelected));
        QVERIFY(Choosers().Asked.isEmpty());
        if (arrived.isEmpty()) {
            QVERIFY(NothingStarted(window, connections, other));
            return;
        }
        QVERIFY(model->Progress(account->UniqueID));
        QVERIFY(WaitFor([&] { return !model->Progress(account->UniqueID); }));
        QCOMPARE(tree.Files.keys(), arrived);
        QCOMPARE(tree.Files.value(QStringLiteral("/in/sub/b.bin")), QByteArray("b"));
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(window->Status_Dragged_FolderItems.isEmpty());
    }

    // A refused "RETR": one alert, the file's, with the server's reply; the reply is in the
    // session's log too; the window is idle again and plays no completion sound.
    void refusedRetrieveAlerts()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.bin"), "a");
        server.FailNext(QStringLiteral("RETR"), "550 Permission denied.\r\n");
        const QString folder = LocalFolder(QStringLiteral("refused-retr"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("a.bin")); }));
        SelectRemoteRows(window, {QStringLiteral("a.bin")});
        window->File_Download(folder, false, false);
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() == 1 && IsIdle(window); }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest file = Alerts().Shown.at(0);
        QCOMPARE(file.Icon, 2);
        QCOMPARE(file.Title, QStringLiteral("Error"));
        QCOMPARE(file.Message, QStringLiteral("The file 'a.bin' was not downloaded properly due to a communication error."));
        QCOMPARE(file.Explanation, QStringLiteral("550 Permission denied."));
        QCOMPARE(file.ActionCaption, QStringLiteral("OK"));
        QVERIFY(!file.ShowCancel && !file.ShowAlternate);
        QVERIFY(file.Beep);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!Beeps.contains(QStringLiteral(":/sounds/Sound_RedAlert.wav")));
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        QVERIFY2(log->Text().contains(QStringLiteral("550 Permission denied.")), qPrintable(log->Text()));
    }

    // A folder whose files the server refuses one by one, beside a folder no local name can
    // stand for: the rest arrives, and the batch ends with one alert that names the first refused
    // file with the server's reply, lists the other with its own, and names what was left out.
    void folderDownloadToldOnce()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/dl/a.bin"), "a");
        tree.AddFile(QStringLiteral("/dl/b.bin"), "b");
        tree.AddFile(QStringLiteral("/dl/c.bin"), "c");
        tree.AddFile(QStringLiteral("/dl/:/x.bin"), "x");
        server.FailNext(QStringLiteral("RETR"), "550 Permission denied.\r\n", QStringLiteral("a.bin"));
        server.FailNext(QStringLiteral("RETR"), "450 File busy.\r\n", QStringLiteral("c.bin"));
        const QString folder = LocalFolder(QStringLiteral("refused-files"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(window).contains(QStringLiteral("dl")); }));
        SelectRemoteRows(window, {QStringLiteral("dl")});
        window->File_Download(folder, false, false);
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.at(0);
        QCOMPARE(alert.Icon, 2);
        QStringList names {QStringLiteral("a.bin"), QStringLiteral("c.bin")};
        const QString first = alert.Message.section(QLatin1Char('\''), 1, 1);
        QVERIFY2(names.removeOne(first), qPrintable(alert.Message));
        QCOMPARE(alert.Message, QStringLiteral("The file '%1' was not downloaded properly due to a communication error.").arg(first));
        const QString reply = first == QLatin1String("a.bin") ? QStringLiteral("550 Permission denied.") : QStringLiteral("450 File busy.");
        const QString other = first == QLatin1String("a.bin") ? QStringLiteral("450 File busy.") : QStringLiteral("550 Permission denied.");
        QCOMPARE(alert.Explanation.split(QLatin1Char('\n')),
                 (QStringList {reply, QString(), QStringLiteral("These files were not downloaded either (1):"),
                               names.first() + QStringLiteral(": ") + other, QString(),
                               QStringLiteral("These items were not downloaded because no file on this computer can "
                                              "safely stand for them (1):"),
                               QStringLiteral("/dl/:")}));
        QCOMPARE(Read(folder + QStringLiteral("/dl/b.bin")), QByteArray("b"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/dl/a.bin")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/dl/c.bin")));
        QCOMPARE(QDir(folder + QStringLiteral("/dl")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {QStringLiteral("b.bin")});
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
    }

    // A download that fails on this computer says so, with the system's reason: a folder where
    // the file goes (the user chose to replace it), a file where a folder goes, a write the disk
    // refuses. What stood in the way stays as it was, and no half-written file is left beside
    // it. A file that fails after another the server refused carries its own reason ("%1" is the
    // file the alert names first, "%2" the other).
    void downloadNotSavedHere_data()
    {
        QTest::addColumn<QStringList>("remote");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("inTheWay");
        QTest::addColumn<bool>("inTheWayIsFolder");
        QTest::addColumn<bool>("refused"); // the first file asked for
        QTest::addColumn<int>("sizeLimit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("explanation");
        const QString notSaved = QStringLiteral("The file '%1' could not be saved on this computer.");
        QTest::newRow("a folder where the file goes")
            << QStringList {QStringLiteral("/a.bin")} << "a.bin" << QStringList {QStringLiteral("a.bin")} << true << false
            << 0 << notSaved << QStringList {qt_error_string(EISDIR)};
        QTest::newRow("a file where a folder goes")
            << QStringList {QStringLiteral("/dl/a.bin")} << "dl" << QStringList {QStringLiteral("dl")} << false << false << 0
            << notSaved << QStringList {qt_error_string(ENOTDIR)};
        QTest::newRow("a write the disk refuses")
            << QStringList {QStringLiteral("/big.bin")} << "big.bin" << QStringList() << false << false << (1 << 20)
            << notSaved << QStringList {qt_error_string(EFBIG)};
        QTest::newRow("after a file the server refused")
            << QStringList {QStringLiteral("/dl/a.bin"), QStringLiteral("/dl/b.bin")} << "dl"
            << QStringList {QStringLiteral("dl/a.bin"), QStringLiteral("dl/b.bin")} << true << true << 0
            << QStringLiteral("The file '%1' was not downloaded properly due to a communication error.")
            << QStringList {QStringLiteral("550 Permission denied."), QString(),
                            QStringLiteral("These files were not downloaded either (1):"),
                            QStringLiteral("%2: ") + qt_error_string(EISDIR)};
    }

    void downloadNotSavedHere()
    {
        QFETCH(QStringList, remote);
        QFETCH(QString, selected);
        QFETCH(QStringList, inTheWay);
        QFETCH(bool, inTheWayIsFolder);
        QFETCH(bool, refused);
        QFETCH(int, sizeLimit);
        QFETCH(QString, message);
        QFETCH(QStringList, explanation);
        FakeFtpServer server;
        RemoteTree tree(server);
        for (const QString& path : remote)
            tree.AddFile(path, QByteArray(2 << 20, 'r'));
        if (refused)
            server.FailNext(QStringLiteral("RETR"), "550 Permission denied.\r\n");
        const QString folder = LocalFolder(QStringLiteral("not-saved"));
        for (const QString& obstacle : inTheWay)
            QVERIFY(Write(folder + QLatin1Char('/') + obstacle + (inTheWayIsFolder ? QStringLiteral("/keep.txt") : QString()), "keep"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false},
                                         FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false}};
        SelectRemoteRows(window, {selected});
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
            window->File_Download(folder, false, false);
            QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));
        }
        QVERIFY(server.Settle(window->CurrentConnection()));
        SaveScreenshot(window, QStringLiteral("download-not-saved-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));

        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        // The file named first, whichever the batch came to first.
        const QString first = alert.Message.section(QLatin1Char('\''), 1, 1);
        QStringList files;
        for (const QString& path : remote)
            files << path.section(QLatin1Char('/'), -1);
        QVERIFY2(first == selected || files.removeOne(first), qPrintable(alert.Message));
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, message.arg(first));
        for (QString& line : explanation)
            line.replace(QStringLiteral("%2"), files.value(0));
        QCOMPARE(alert.Explanation.split(QLatin1Char('\n')), explanation);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        for (const QString& obstacle : inTheWay)
            QCOMPARE(Read(folder + QLatin1Char('/') + obstacle + (inTheWayIsFolder ? QStringLiteral("/keep.txt") : QString())),
                     QByteArray("keep"));
        QDirIterator everything(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
        while (everything.hasNext())
            QVERIFY2(!everything.next().endsWith(QLatin1String(".part")), qPrintable(everything.filePath()));
    }

    // The failed-download alert names the file as the server did, "????" for a nameless one, at
    // the end of its batch.
    void failedDownloadNamesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << "a.bin" << "a.bin";
        QTest::newRow("empty") << "" << "????";
        QTest::newRow("name with a marker") << "50%1 off.txt" << "50%1 off.txt";
    }

    void failedDownloadNamesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FakeFtpServer server;
        RemoteTree tree(server);
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())});
        QVERIFY(window);
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        handler->Send_FileDownloadComplete(name, QStringLiteral("/"), QFileInfo(), false);
        handler->Send_DownloadProcessComplete(false);
        // Shown once the event has been handled, not inside it.
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("The file '") + shown
                                               + QStringLiteral("' was not downloaded properly due to a communication error.")});
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowTransfers)
#include "tst_MainWindowTransfers.moc"
