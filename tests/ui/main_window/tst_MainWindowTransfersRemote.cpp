// A user moving files with the main window against the FTPES server (vsftpd, its certificate
// pinned as a user who accepted it would have it), through the window's own rows and commands:
// a local folder tree up with Transfer > Upload and back down by dropping its remote row on a
// local folder, both checked by SHA-256 on disk; the same tree up again with the file-exists
// question answered Skip for all; a remote text file opened twice; files dropped on another
// account's row while browsing, and the row's stop button on a large one; screenshots of
// transfers in progress. Files dragged from the local pane onto server rows, against vsftpd and
// pyftpdlib. A selected file swapped for a link as its turn comes, and for another user's link
// before the click. The user's own links handed over (to a folder, to a file saved again, to
// what is swapped at its turn) and another user's link to a folder. Files and a folder removed
// while they wait: the rest of the batch goes up and the end alert names what did not. A file
// manager's drop holding a name that is not UTF-8 text, on the remote list and on a server row.
// A partial local copy with a second name (a hard link) is never offered Resume.
#include "ftp/AtRest.h"
#include "ftp/ServerDisk.h"
#include "ftp/TransferTestSupport.h"

#include "app/Main.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/cTransferProgressData.h"
#include "ui/WindowFixture.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"

#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QString kOwnFolder = QStringLiteral("quobra-window-transfers-%1").arg(QCoreApplication::applicationPid());
constexpr int kWaitMs = 120000;
constexpr qint64 kLarge = 512 * 1024 * 1024;

QString FixtureRoot()
{
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

QString OwnFolder()
{
    return FixtureRoot() + QLatin1Char('/') + kOwnFolder;
}

bool Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

int CountOf(const QString& text, const QString& part)
{
    return int(text.count(part));
}

// The current data row's tag as a file name's part: "own-link-to-a-folder-Upload".
QString TagAsName()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
}

// What TreeHashes gives for folder, each path under prefix (a folder's name and "/"), with an
// entry for that folder itself when prefix is set: the folder as it would arrive under that name.
QMap<QString, QByteArray> HashesUnder(const QString& folder, const QString& prefix)
{
    QMap<QString, QByteArray> hashes;
    if (!prefix.isEmpty())
        hashes.insert(prefix.chopped(1), "<folder>");
    const QMap<QString, QByteArray> below = TreeHashes(folder);
    for (auto it = below.cbegin(); it != below.cend(); ++it)
        hashes.insert(prefix + it.key(), it.value());
    return hashes;
}

// Every file goes as it is, text too: Transfer > Mode > Binary.
bool ChooseBinaryMode(Dlg_Main* window)
{
    window->LB_Files->setFocus();
    window->Interface_SetFocusedControl(window->LB_Files);
    return ChooseMenuItem(window, QStringLiteral("TransferModeBinaryMenu"));
}

// The application started with one account of the FTPES fixture, its first window on screen,
// and no alert left over from closing the windows of the test before.
Dlg_Main* StartWith(const FTP_ServerPtr& account)
{
    LaunchSetup setup;
    setup.Accounts = {account};
    setup.TrustedFixtures = {kFixture};
    StartApplication(setup);
    Alerts().Shown.clear();
    Dlg_Main* window = FirstWindow();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}


// The application started with an account of the fixture (named accountName) whose start folder
// is name, a fresh folder of this test's own on the server, connected there and idle; null, having
// said why, when that fails.
Dlg_Main* ConnectedIn(const QString& name, const QString& accountName)
{
    const QString remote = OwnFolder() + QLatin1Char('/') + name;
    if (!QDir().mkpath(remote) || !GiveOwnership(OwnFolder(), FixtureRoot()))
        return nullptr;
    const FTP_ServerPtr account = FixtureAccount(kFixture, accountName, FTP_Server::ProtocolFTPES);
    account->InitialPath = kOwnFolder + QLatin1Char('/') + name;
    Dlg_Main* window = StartWith(account);
    if (!window || !DoubleClickServer(window, account->Name))
        return nullptr;
    if (!WaitFor([&] { return IsIdle(window) && window->CurrentPath == remote; }, kWaitMs)) {
        qWarning("not connected in %s: %s", qPrintable(remote), qPrintable(window->StatusText()));
        return nullptr;
    }
    return window;
}

} // namespace

class tst_MainWindowTransfersRemote : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    SharedFolders Shared;

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftpes is not running");
        QVERIFY(Local.isValid());
        QVERIFY(Shared.IsValid());
        QDir(OwnFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(OwnFolder() + QStringLiteral("/browse")));
        QVERIFY(QDir().mkpath(OwnFolder() + QStringLiteral("/drop")));
        QVERIFY(GiveOwnership(OwnFolder(), FixtureRoot()));
    }

    void cleanupTestCase()
    {
        QDir(OwnFolder()).removeRecursively();
        for (const char* fixture : {"vsftpd_ftpes", "pyftpdlib_ftpes"})
            QDir(FixtureFolder {QLatin1String(fixture), kOwnFolder + QStringLiteral("-rows")}.Path()).removeRecursively();
        CloseEverything();
    }

    void movingFiles()
    {
        // The local side: a tree with nested folders, an empty file and an empty folder, a
        // 5 MiB binary file, a text file and a UTF-8 name; a folder to download into; files to
        // drop on a server row, and a large one.
        const QString base = Local.filePath(QStringLiteral("home"));
        const QString tree = base + QStringLiteral("/upload-tree");
        const QString text = tree + QStringLiteral("/notes.txt");
        QVERIFY(Write(tree + QStringLiteral("/big.bin"), RandomBytes(5 * 1024 * 1024, 1)));
        QVERIFY(Write(tree + QStringLiteral("/empty.dat"), QByteArray()));
        QVERIFY(Write(text, "First line\r\nsecond line\r\n"));
        QVERIFY(Write(tree + QStringLiteral("/Grüße ✓ Ünïcode.txt"), QStringLiteral("ça va ✓\r\n").toUtf8()));
        QVERIFY(Write(tree + QStringLiteral("/nested/readme.md"), "read me\r\n"));
        QVERIFY(Write(tree + QStringLiteral("/nested/deeper/deep.bin"), RandomBytes(70000, 2)));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/nested/empty folder")));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/downloads")));
        QVERIFY(Write(base + QStringLiteral("/outside/one.bin"), RandomBytes(1024 * 1024 + 7, 3)));
        QVERIFY(Write(base + QStringLiteral("/outside/two.txt"), "dropped\r\n"));
        QFile large(base + QStringLiteral("/large.bin"));
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(kLarge));
        large.close();
        const QMap<QString, QByteArray> treeHashes = TreeHashes(tree);

        LaunchSetup setup;
        const FTP_ServerPtr browse = FixtureAccount(kFixture, QStringLiteral("Browsing account"), FTP_Server::ProtocolFTPES);
        browse->InitialPath = kOwnFolder + QStringLiteral("/browse");
        const FTP_ServerPtr drop = FixtureAccount(kFixture, QStringLiteral("Drop account"), FTP_Server::ProtocolFTPES);
        drop->InitialPath = QLatin1Char('/') + kOwnFolder + QStringLiteral("/drop/");
        setup.Accounts = {browse, drop};
        setup.TrustedFixtures = {kFixture};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1400, 820);
        window->Splitter_SetLeft(760);
        QVERIFY(DoubleClickServer(window, browse->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && window->PagePanel1->currentIndex() == 2; }, kWaitMs),
                 qPrintable(window->StatusText()));
        const QString browsed = window->CurrentPath;
        QCOMPARE(browsed, OwnFolder() + QStringLiteral("/browse"));
        // Every file goes as it is: Transfer > Mode > Binary.
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferModeBinaryMenu")));

        // ---- Up: the local folder selected, Transfer > Upload.
        QVERIFY(ShowLocalFolder(window, base));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("upload-tree")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("upload-tree")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        QCOMPARE(TreeHashes(browsed + QStringLiteral("/upload-tree")), treeHashes);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(Alerts().Shown.value(0).Message));

        // ---- Down: its remote row dropped on the local folder "downloads".
        SelectRemoteRows(window, {QStringLiteral("upload-tree")});
        DropRemoteRowOnLocalFolder(window, base + QStringLiteral("/downloads"));
        QVERIFY2(WaitUntilIdle(window, kWaitMs), qPrintable(window->StatusText()));
        QCOMPARE(TreeHashes(base + QStringLiteral("/downloads/upload-tree")), treeHashes);
        QVERIFY(Alerts().Shown.isEmpty());

        // ---- Up again: Skip with "apply to all" leaves the whole batch where it was, and the
        // next batch asks again.
        QVERIFY(Write(text, "Changed at home\r\n"));
        const QByteArray serverText = Sha256(browsed + QStringLiteral("/upload-tree/notes.txt"));
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kSkip, true}};
        QVERIFY(SelectLocalRows(window, {QStringLiteral("upload-tree")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitUntilIdle(window, kWaitMs), qPrintable(window->StatusText()));
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        QCOMPARE(Sha256(browsed + QStringLiteral("/upload-tree/notes.txt")), serverText);
        QVERIFY(Alerts().Shown.isEmpty());
        DoubleClickRemoteRow(window, QStringLiteral("upload-tree"));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("notes.txt")); }, kWaitMs));
        QVERIFY(ShowLocalFolder(window, tree));
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, false}};
        QVERIFY(SelectLocalRows(window, {QStringLiteral("notes.txt")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitUntilIdle(window, kWaitMs), qPrintable(window->StatusText()));
        QCOMPARE(FileExistsQuestions().Asked.size(), 2);
        QVERIFY(FileExistsQuestions().Asked.last().contains(QStringLiteral("notes.txt")));
        QCOMPARE(Sha256(browsed + QStringLiteral("/upload-tree/notes.txt")), Sha256(text));

        // ---- A remote text file opened twice: one download, the same editor window.
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        const int retrBefore = CountOf(log->Text(), QStringLiteral("> RETR "));
        DoubleClickRemoteRow(window, QStringLiteral("Grüße ✓ Ünïcode.txt"));
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() == 1; }, kWaitMs));
        const QPointer<Dlg_Edit> editor = window->Dialog_Edit.first();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->ItemName, QStringLiteral("Grüße ✓ Ünïcode.txt"));
        QCOMPARE(Sha256(editor->ItemFile), Sha256(tree + QStringLiteral("/Grüße ✓ Ünïcode.txt")));
        QVERIFY(editor->ItemFile.startsWith(App().Folder_Temporary + QStringLiteral("/127.0.0.1/")));
        DoubleClickRemoteRow(window, QStringLiteral("Grüße ✓ Ünïcode.txt"));
        QVERIFY(WaitUntilIdle(window, kWaitMs));
        QVERIFY(WaitAtRest(*window->CurrentConnection()) && IsIdle(window));
        QCOMPARE(window->Dialog_Edit.size(), 1);
        QCOMPARE(window->Dialog_Edit.first().data(), editor.data());
        QCOMPARE(CountOf(log->Text(), QStringLiteral("> RETR ")), retrBefore + 1);
        editor->close();

        // ---- While browsing, two files dropped on the other account's row.
        const QStringList listed = RemoteRowNames(window);
        const QString path = window->CurrentPath;
        const qint64 browsingConnection = window->FTPCommandID;
        window->Interface_SelectPanel(0);
        ServerListModel* model = window->Server_Model();
        const FTP_ServerPtr dropAccount = model->Account(ServerRow(window, drop->Name));
        const QPoint onDropRow = ServerRowCentre(window, drop->Name);
        DropFilesOnServerList(window, {base + QStringLiteral("/outside/one.bin"), base + QStringLiteral("/outside/two.txt")},
                         onDropRow);
        QVERIFY(model->Progress(dropAccount->UniqueID));
        QVERIFY2(WaitFor([&] { return !model->Progress(dropAccount->UniqueID); }, kWaitMs),
                 qPrintable(Alerts().Shown.value(0).Message));
        const QString dropped = OwnFolder() + QStringLiteral("/drop");
        QCOMPARE(Sha256(dropped + QStringLiteral("/one.bin")), Sha256(base + QStringLiteral("/outside/one.bin")));
        QCOMPARE(Sha256(dropped + QStringLiteral("/two.txt")), Sha256(base + QStringLiteral("/outside/two.txt")));
        QCOMPARE(window->windowTitle(), browse->Name);
        QCOMPARE(window->FTPCommandID, browsingConnection);
        QCOMPARE(window->CurrentPath, path);
        QCOMPARE(RemoteRowNames(window), listed);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(Alerts().Shown.isEmpty());

        // ---- The stop button of a large one, seen while it goes up.
        DropFilesOnServerList(window, {base + QStringLiteral("/large.bin")}, onDropRow);
        std::shared_ptr<cTransferProgressData> record;
        QVERIFY(WaitFor([&] {
            record = model->Progress(dropAccount->UniqueID);
            return record && record->GetProgress() >= 5;
        }, kWaitMs));
        QVERIFY2(record->GetStatusString().startsWith(QStringLiteral("Uploading 'large.bin' (")),
                 qPrintable(record->GetStatusString()));
        QTreeView* servers = window->LB_Servers;
        // The start-folder column as wide as a user drags it to read the row's text.
        servers->header()->resizeSection(ServerListModel::ColumnInitialPath, 300);
        QVERIFY(WaitFor([&] { return record->GetProgress() >= 10; }, kWaitMs));
        QVERIFY(SaveScreenshot(window, QStringLiteral("transfer_background_row")));
        const QPoint stop(servers->viewport()->width() - 8, onDropRow.y());
        QCOMPARE(servers->header()->logicalIndexAt(stop.x()), int(ServerListModel::ColumnLastConnection));
        QTest::mousePress(servers->viewport(), Qt::LeftButton, Qt::NoModifier, stop);
        QTest::mouseRelease(servers->viewport(), Qt::LeftButton, Qt::NoModifier, stop);
        QVERIFY(WaitFor([&] { return !model->Progress(dropAccount->UniqueID); }, kWaitMs));
        QVERIFY(QFileInfo(dropped + QStringLiteral("/large.bin")).size() < kLarge);
        QCOMPARE(window->FTPCommandID, browsingConnection);
        QCOMPARE(RemoteRowNames(window), listed);
        // One warning: the server keeps what arrived of the stopped file.
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty(); }, kWaitMs));
        QCOMPARE(Alerts().Shown.size(), 1);
        QVERIFY2(Alerts().Shown.first().Message.endsWith(QLatin1Char('/') + kOwnFolder + QStringLiteral("/drop/large.bin")),
                 qPrintable(Alerts().Shown.first().Message));
        Alerts().Shown.clear();

        // ---- A large upload of the browsing session, seen while it goes up, then aborted.
        window->Interface_SelectPanel(2);
        QVERIFY(ShowLocalFolder(window, base));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("large.bin")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY(WaitFor([&] { return window->ProgressBar1->value() >= 5 && window->ProgressBar1->maximum() == 100; }, kWaitMs));
        QVERIFY2(window->StatusText().startsWith(QStringLiteral("Uploading 'large.bin', ")), qPrintable(window->StatusText()));
        QVERIFY(!window->Status_Idle);
        QVERIFY(SaveScreenshot(window, QStringLiteral("transfer_in_progress")));
        window->FTP_AbortProcess(false);
        QVERIFY(WaitUntilIdle(window, kWaitMs));
        QCOMPARE(window->StatusText(), QStringLiteral("The upload has been cancelled."));
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty(); }, kWaitMs));
        QCOMPARE(Alerts().Shown.size(), 1);
        QVERIFY2(Alerts().Shown.first().Message.endsWith(window->CurrentPath + QStringLiteral("/large.bin")),
                 qPrintable(Alerts().Shown.first().Message));
        // The session goes on.
        window->Server_ChangeDirectory(browsed, true);
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("upload-tree")); }, kWaitMs));
    }

    void localPaneDragOnServerRows_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("vsftpd") << QStringLiteral("vsftpd_ftpes");
        QTest::newRow("pyftpdlib") << QStringLiteral("pyftpdlib_ftpes");
    }

    // Files dragged from the window's own local pane over the server list: a row without a start
    // folder refuses them while the drag passes over it and takes nothing dropped there; a row
    // with one uploads them into it in the background, byte for byte. Dragged onto a folder row
    // of the remote list they go up once.
    void localPaneDragOnServerRows()
    {
        QFETCH(QString, fixture);
        if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
            QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        const FixtureFolder remote {fixture, kOwnFolder + QStringLiteral("-rows")};
        QDir(remote.Path()).removeRecursively();
        QVERIFY(QDir().mkpath(remote.Path(QStringLiteral("in/again"))));
        QVERIFY(GiveOwnership(remote.Path(), remote.Root()));
        const QString home = Local.filePath(QStringLiteral("drag-") + fixture);
        const QStringList files {QStringLiteral("photo 1.jpg"), QStringLiteral("backup.bin")};
        QVERIFY(Write(home + QLatin1Char('/') + files.at(0), RandomBytes(300000, 7)));
        QVERIFY(Write(home + QLatin1Char('/') + files.at(1), RandomBytes(70001, 8)));

        const FTP_ServerPtr with = FixtureAccount(fixture, QStringLiteral("With a start folder"), FTP_Server::ProtocolFTPES);
        with->InitialPath = QLatin1Char('/') + remote.Name + QStringLiteral("/in/");
        const FTP_ServerPtr without = FixtureAccount(fixture, QStringLiteral("Without one"), FTP_Server::ProtocolFTPES);
        LaunchSetup setup;
        setup.Accounts = {with, without};
        setup.TrustedFixtures = {fixture};
        StartApplication(setup);
        // What closing the window an earlier test left connected asked.
        Alerts().Shown.clear();
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(ShowLocalFolder(window, home));
        const qsizetype connections = window->FTP_Command.size();

        // A drag the local pane starts with both files selected, as it goes over the server list
        // and ends there.
        cListBox* local = window->LB_Files_Local;
        QWidget* servers = window->LB_Servers->viewport();
        std::unique_ptr<QDrag> drag;
        auto startDrag = [&] {
            drag = std::make_unique<QDrag>(local);
            return SelectLocalRows(window, files)
                && window->LB_Files_Local_DragRow(local, drag.get(), local->mapTo(window, QPoint(40, 40)));
        };
        auto send = [&](QEvent::Type type, const QString& row) {
            const QPoint at = ServerRowCentre(window, row);
            if (type == QEvent::Drop) {
                QDropEvent event(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(servers, &event);
                FinishDrop();
                return event.isAccepted();
            }
            QDragMoveEvent event(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier, type);
            QCoreApplication::sendEvent(servers, &event);
            return event.isAccepted();
        };

        // Onto the row without a start folder: refused while hovering, and nothing starts.
        QVERIFY(startDrag());
        QVERIFY(send(QEvent::DragEnter, without->Name));
        QVERIFY(!send(QEvent::DragMove, without->Name));
        QVERIFY(!send(QEvent::Drop, without->Name));
        QCOMPARE(window->FTP_Command.size(), connections);

        // Over it and on to the row with one: taken there, uploaded into it in the background.
        QVERIFY(startDrag());
        QVERIFY(send(QEvent::DragEnter, without->Name));
        QVERIFY(!send(QEvent::DragMove, without->Name));
        QVERIFY(send(QEvent::DragMove, with->Name));
        QVERIFY(send(QEvent::Drop, with->Name));
        ServerListModel* model = window->Server_Model();
        QVERIFY(model->Progress(with->UniqueID));
        QCOMPARE(window->FTP_Command.size(), connections + 1);
        QVERIFY2(WaitFor([&] { return !model->Progress(with->UniqueID); }, kWaitMs),
                 qPrintable(Alerts().Shown.value(0).Message));
        for (const QString& file : files)
            QCOMPARE(Sha256(remote.Path(QStringLiteral("in/") + file)), Sha256(home + QLatin1Char('/') + file));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(Alerts().Shown.value(0).Message));

        // Browsing that folder, the local pane's drag onto its folder row "again": each file once.
        QVERIFY(DoubleClickServer(window, with->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("again")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        const int storedBefore = CountOf(log->Text(), QStringLiteral("> STOR "));
        QVERIFY(startDrag());
        cListBox* remoteList = window->LB_Files;
        const QPoint onAgain =
            remoteList->visualRect(remoteList->model()->index(RemoteRowOf(window, QStringLiteral("again")), 0)).center();
        window->LB_Files_DragOver(remoteList, onAgain.x(), onAgain.y());
        window->LB_Files_DropObject(remoteList, drag->mimeData(), local);
        FinishDrop();
        QVERIFY2(WaitUntilIdle(window, kWaitMs), qPrintable(window->StatusText()));
        for (const QString& file : files)
            QCOMPARE(Sha256(remote.Path(QStringLiteral("in/again/") + file)), Sha256(home + QLatin1Char('/') + file));
        QCOMPARE(CountOf(log->Text(), QStringLiteral("> STOR ")), storedBefore + int(files.size()));
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // Files selected in the local pane go up with Transfer > Upload. One that another user of
    // the folder swaps for a link to a private file as its turn comes is left out: the private
    // file never reaches the server, the others go up, and one warning at the batch's end names
    // the file.
    void selectedFileSwappedAtItsTurn()
    {
        const QString home = Local.filePath(QStringLiteral("swapped"));
        const QString secret = Local.filePath(QStringLiteral("private/id_rsa"));
        const QStringList files {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
        for (const QString& file : files)
            QVERIFY(Write(home + QLatin1Char('/') + file, "own " + file.toUtf8() + '\n'));
        QVERIFY(Write(secret, "PRIVATE KEY\n"));
        const QString remote = OwnFolder() + QStringLiteral("/swapped");
        Dlg_Main* window = ConnectedIn(QStringLiteral("swapped"), QStringLiteral("Swapped account"));
        QVERIFY(window);
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        const auto shown = handler->FileUploadInitiated;
        bool swapped = false;
        handler->FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            if (file.fileName() == u"b.bin" && !std::exchange(swapped, true)) {
                const QString path = home + QStringLiteral("/b.bin");
                swapped = QFile::rename(path, home + QStringLiteral("/kept.bin")) && QFile::link(secret, path);
            }
            shown(file, row);
        };

        QVERIFY(ShowLocalFolder(window, home));
        QVERIFY(SelectLocalRows(window, files));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("c.bin")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        QVERIFY(swapped);
        QCOMPARE(ReadFile(remote + QStringLiteral("/b.bin")), QByteArray());
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden), (QStringList {QStringLiteral("a.bin"), QStringLiteral("c.bin")}));
        QCOMPARE(ReadFile(remote + QStringLiteral("/a.bin")), QByteArray("own a.bin\n"));
        QCOMPARE(ReadFile(remote + QStringLiteral("/c.bin")), QByteArray("own c.bin\n"));
        QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }, kWaitMs));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& error = Alerts().Shown.first();
        QCOMPARE(error.Icon, 2);
        QCOMPARE(error.Title, QStringLiteral("Error"));
        QCOMPARE(error.Message, QStringLiteral("The file 'b.bin' was not uploaded."));
        QCOMPARE(error.Explanation, QStringLiteral("It was replaced by a link since it was chosen."));
        handler->FileUploadInitiated = shown;
    }

    void othersLinkAtTheClick_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("others"); // the link is another user's; else the user's own
        QTest::newRow("another user's link, Upload") << "upload" << true;
        QTest::newRow("another user's link, dropped") << "drop" << true;
        QTest::newRow("own link, Upload") << "upload" << false;
    }

    // In a folder shared with a group, report.txt is listed as a plain file; before the click,
    // another user (a process of their own) puts a link to the user's private key in its place.
    // The pane's Upload of the row, or a drop of it on the remote list, sends nothing of the key:
    // the file fails, named with why. A link the user made still sends the file it leads to.
    void othersLinkAtTheClick()
    {
        QFETCH(QString, command);
        QFETCH(bool, others);
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
        const QString home = Shared.Fresh(tag);
        QVERIFY(!home.isEmpty());
        const QString secret = Local.filePath(QStringLiteral("private-") + tag + QStringLiteral("/id_rsa"));
        QVERIFY(Write(secret, "PRIVATE KEY"));
        QVERIFY(Write(home + QStringLiteral("/report.txt"), "report"));
        QVERIFY(Write(home + QStringLiteral("/mine.txt"), "mine"));
        const QString remote = OwnFolder() + QStringLiteral("/links-") + tag;
        Dlg_Main* window = ConnectedIn(QStringLiteral("links-") + tag, QStringLiteral("Links account"));
        QVERIFY(window);
        QVERIFY(ShowLocalFolder(window, home));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("report.txt")}));
        const QString report = home + QStringLiteral("/report.txt");
        if (others) {
            QVERIFY(MakeLinkAsOtherUser(secret, report));
        } else {
            QVERIFY(QFile::remove(report));
            QVERIFY(QFile::link(home + QStringLiteral("/mine.txt"), report));
        }

        if (command == u"upload") {
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else {
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(report)});
            QWidget* files = window->LB_Files->viewport();
            QVERIFY(SendMimeDrop(files, dropped, QPoint(30, files->height() - 10)));
            FinishDrop();
        }
        const QString uploaded = remote + QStringLiteral("/report.txt");
        QVERIFY2(WaitFor([&] { return IsIdle(window) && (!Alerts().Shown.isEmpty() || QFile::exists(uploaded)); }, kWaitMs),
                 qPrintable(AlertTexts() + window->StatusText()));
        SaveScreenshot(window, QStringLiteral("others-link-") + tag);
        QVERIFY(!ReadFile(uploaded).contains("PRIVATE"));
        if (!others) {
            QCOMPARE(ReadFile(uploaded), QByteArray("mine"));
            QCOMPARE(Alerts().Shown.size(), 0);
            return;
        }
        QVERIFY(!QFile::exists(uploaded));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& error = Alerts().Shown.first();
        QCOMPARE(error.Icon, 2);
        QCOMPARE(error.Message, QStringLiteral("The file 'report.txt' was not uploaded."));
        QCOMPARE(error.Explanation, QStringLiteral("It is a link that another user made: such links are never followed."));
        SaveAlertPicture(error, QStringLiteral("others-link-error-") + tag);
    }

    void ownLinksHandedOver_data()
    {
        QTest::addColumn<QString>("command"); // upload: the rows, Transfer > Upload; drop: dropped on the remote list
        QTest::addColumn<QString>("handed");  // site: the user's link to a folder; report.txt: to a file; theirs: another user's link to a folder
        QTest::addColumn<QString>("change");  // what takes the place of what the link leads to, at its turn
        QTest::addColumn<QString>("reason");  // why it is not uploaded; empty: it goes up as it is then
        const QString byLink = QStringLiteral("It was replaced by a link since it was chosen.");
        const QString byOtherKind = QStringLiteral("It was replaced by an item of another kind since it was chosen.");
        const QString others = QStringLiteral("It is a link that another user made: such links are never followed.");
        QTest::newRow("own link to a folder, Upload") << "upload" << "site" << "" << QString();
        QTest::newRow("own link to a folder, dropped") << "drop" << "site" << "" << QString();
        QTest::newRow("own link to a folder, swapped for a link") << "upload" << "site" << "link" << byLink;
        QTest::newRow("own link to a folder, swapped for a file") << "upload" << "site" << "other kind" << byOtherKind;
        QTest::newRow("own link to a file saved again, Upload") << "upload" << "report.txt" << "saved" << QString();
        QTest::newRow("own link to a file saved again, dropped") << "drop" << "report.txt" << "saved" << QString();
        QTest::newRow("own link to a file, swapped for a link") << "upload" << "report.txt" << "link" << byLink;
        QTest::newRow("own link to a file, swapped for a folder") << "upload" << "report.txt" << "other kind" << byOtherKind;
        QTest::newRow("another user's link to a folder, Upload") << "upload" << "theirs" << "" << others;
        QTest::newRow("another user's link to a folder, dropped") << "drop" << "theirs" << "" << others;
    }

    // In a folder shared with a group, the user's own link "site" leads to the folder "dist" (a
    // site's build), "report.txt" to "mine.txt"; another user's link "theirs" leads to a private
    // folder. Handed over with after.txt, by the pane's Upload or a drop on the remote list: the
    // user's link to a folder goes up as that folder's files under the link's name; a file it
    // leads to that was saved again as its turn came goes up as it is now. What it leads to
    // swapped at its turn for a link to a private item or for an item of another kind, and
    // another user's link, send nothing private: the item is named in one error alert with why,
    // and after.txt goes up all the same.
    void ownLinksHandedOver()
    {
        QFETCH(QString, command);
        QFETCH(QString, handed);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const QString tag = TagAsName();
        const QString home = Shared.Fresh(QStringLiteral("own-links-") + tag);
        QVERIFY(!home.isEmpty());
        const QString secret = Local.filePath(QStringLiteral("private-") + tag);
        QVERIFY(Write(secret + QStringLiteral("/id_rsa"), "SECRET KEY\n"));
        QVERIFY(Write(secret + QStringLiteral("/keys/deep.txt"), "SECRET\n"));
        QVERIFY(Write(home + QStringLiteral("/dist/index.html"), RandomBytes(70001, 41)));
        QVERIFY(Write(home + QStringLiteral("/dist/style.css"), "body { margin: 0; }\n"));
        QVERIFY(Write(home + QStringLiteral("/dist/img/logo.png"), RandomBytes(3000, 42)));
        QVERIFY(Write(home + QStringLiteral("/mine.txt"), "mine\n"));
        QVERIFY(Write(home + QStringLiteral("/after.txt"), "after\n"));
        QVERIFY(QFile::link(home + QStringLiteral("/dist"), home + QStringLiteral("/site")));
        QVERIFY(QFile::link(home + QStringLiteral("/mine.txt"), home + QStringLiteral("/report.txt")));
        QVERIFY(MakeLinkAsOtherUser(secret, home + QStringLiteral("/theirs")));
        const bool folder = handed != u"report.txt";
        const QString target = home + (folder ? QStringLiteral("/dist") : QStringLiteral("/mine.txt"));
        // What goes up when it is taken: the folder's files as they are, or the file saved again.
        const QMap<QString, QByteArray> dist = HashesUnder(home + QStringLiteral("/dist"), handed + QLatin1Char('/'));
        const QByteArray saved = RandomBytes(50003, 43);
        const QString remote = OwnFolder() + QStringLiteral("/own-links-") + tag;
        Dlg_Main* window = ConnectedIn(QStringLiteral("own-links-") + tag, QStringLiteral("Links account"));
        QVERIFY(window);
        window->resize(1200, 760);
        QVERIFY(ChooseBinaryMode(window));
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        const auto shown = handler->FileUploadInitiated;
        const auto ended = handler->UploadProcessComplete;
        bool changed = change.isEmpty();
        std::optional<bool> batchOk;
        handler->FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            if (file.fileName() == handed && !std::exchange(changed, true)) {
                const QString kept = home + QStringLiteral("/kept");
                if (change == u"saved") {
                    // As an editor saves: the new content written beside, renamed over the name.
                    const QString made = home + QStringLiteral("/.mine.txt.new");
                    changed = Write(made, saved)
                           && ::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) == 0;
                } else if (change == u"link") {
                    changed = QDir().rename(target, kept)
                           && QFile::link(folder ? secret : secret + QStringLiteral("/id_rsa"), target);
                } else if (change == u"other kind") {
                    changed = QDir().rename(target, kept)
                           && (folder ? Write(target, "SECRET\n") : QDir().mkpath(target + QStringLiteral("/keys")));
                }
            }
            shown(file, row);
        };
        handler->UploadProcessComplete = [&](bool ok) {
            ended(ok);
            batchOk = ok;
        };
        const auto restore = qScopeGuard([&] {
            handler->FileUploadInitiated = shown;
            handler->UploadProcessComplete = ended;
        });

        QVERIFY(ShowLocalFolder(window, home));
        const QStringList items {handed, QStringLiteral("after.txt")};
        if (command == u"upload") {
            QVERIFY(SelectLocalRows(window, items));
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else {
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(home + QLatin1Char('/') + items.at(0)),
                             QUrl::fromLocalFile(home + QLatin1Char('/') + items.at(1))});
            QWidget* files = window->LB_Files->viewport();
            QVERIFY(SendMimeDrop(files, dropped, QPoint(30, files->height() - 10)));
            FinishDrop();
        }
        QVERIFY2(WaitFor([&] { return batchOk.has_value() && IsIdle(window); }, kWaitMs), qPrintable(window->StatusText()));
        // The end alert is shown once the engine's event is over.
        FinishDrop();
        QVERIFY(changed);

        // The server's disk: after.txt, and what the link led to only where it may go up.
        QMap<QString, QByteArray> expected {{QStringLiteral("after.txt"), Sha256(home + QStringLiteral("/after.txt"))}};
        if (reason.isEmpty() && folder)
            expected.insert(dist);
        else if (reason.isEmpty())
            expected.insert(handed, Sha256(target));
        const QMap<QString, QByteArray> arrived = TreeHashes(remote);
        QCOMPARE(arrived.keys().join(QStringLiteral(", ")), expected.keys().join(QStringLiteral(", ")));
        QCOMPARE(arrived, expected);
        if (reason.isEmpty() && !folder)
            QCOMPARE(ReadFile(remote + QLatin1Char('/') + handed), saved);
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("after.txt")); }, kWaitMs),
                 qPrintable(RemoteRowNames(window).join(QStringLiteral(", "))));
        QCOMPARE(RemoteRowNames(window).contains(handed), reason.isEmpty());
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        SaveScreenshot(window, QStringLiteral("own-links-") + tag);
        if (reason.isEmpty()) {
            QCOMPARE(*batchOk, true);
            QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertTexts()));
            return;
        }
        QCOMPARE(*batchOk, false);
        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertTexts()));
        const kyToolbox::AlertRequest& error = Alerts().Shown.first();
        QCOMPARE(error.Icon, 2);
        QCOMPARE(error.Title, QStringLiteral("Error"));
        QCOMPARE(error.Message, folder ? QStringLiteral("The folder '%1/%2' was not uploaded because of an error.").arg(remote, handed)
                                       : QStringLiteral("The file '%1' was not uploaded.").arg(handed));
        QCOMPARE(error.Explanation, reason);
        SaveAlertPicture(error, QStringLiteral("own-links-error-") + tag);
    }

    void removedWhileWaiting_data()
    {
        QTest::addColumn<QStringList>("selected"); // the local rows selected (listed by name: site after a.bin)
        QTest::addColumn<QString>("removed");      // a selected file, at its turn; "site/#N": the Nth file in site's walk, at its turn; "site": the folder, while a.bin goes up
        const QStringList files {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
        const QStringList withFolder {QStringLiteral("a.bin"), QStringLiteral("c.bin"), QStringLiteral("site")};
        QTest::newRow("a file of a selection") << files << "b.bin";
        QTest::newRow("the first file of a selection") << files << "a.bin";
        QTest::newRow("the first file in a selected folder") << withFolder << "site/#0";
        QTest::newRow("a file in the middle of a selected folder") << withFolder << "site/#1";
        QTest::newRow("a selected folder, before its turn") << withFolder << "site";
    }

    // Files selected in the local pane go up with Transfer > Upload while a build cleans its
    // output: an item removed as its turn comes, or a folder removed before its turn, is not
    // sent; every other file arrives with its content, one error alert names the missing item
    // with why, and the window goes back to idle with the batch failed.
    void removedWhileWaiting()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, removed);
        const QString tag = TagAsName();
        const QString home = Local.filePath(QStringLiteral("removed-") + tag);
        quint32 seed = 50;
        for (const char* name : {"a.bin", "b.bin", "c.bin", "site/f1.txt", "site/f2.txt", "site/f3.txt", "site/sub/f4.txt"}) {
            QVERIFY(Write(home + QLatin1Char('/') + QLatin1String(name), RandomBytes(20000 + seed * 7, seed)));
            ++seed;
        }
        const QMap<QString, QByteArray> local = TreeHashes(home);
        const QString remote = OwnFolder() + QStringLiteral("/removed-") + tag;
        Dlg_Main* window = ConnectedIn(QStringLiteral("removed-") + tag, QStringLiteral("Removed account"));
        QVERIFY(window);
        window->resize(1200, 760);
        QVERIFY(ChooseBinaryMode(window));
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        const auto shown = handler->FileUploadInitiated;
        const auto accepted = handler->FileUploadAccepted;
        const auto ended = handler->UploadProcessComplete;
        const bool inside = removed.startsWith(QStringLiteral("site/#"));
        QString gone; // what was removed, below home
        bool removedOk = false;
        int filesOfSite = 0;
        std::optional<bool> batchOk;
        handler->FileUploadInitiated = [&](const QFileInfo& file, qint64 row) {
            const QString path = QDir(home).relativeFilePath(file.absoluteFilePath());
            const bool turn = inside ? path.startsWith(QStringLiteral("site/")) && !file.isDir()
                                           && filesOfSite++ == removed.mid(6).toInt()
                                     : path == removed && removed != u"site";
            if (turn && gone.isEmpty()) {
                gone = path;
                removedOk = QFile::remove(file.absoluteFilePath());
            }
            shown(file, row);
        };
        // Not at the first file's start, which comes inside the click, before the folder is handed.
        handler->FileUploadAccepted = [&](const QFileInfo& file) {
            if (removed == u"site" && file.fileName() == u"a.bin" && gone.isEmpty()) {
                gone = removed;
                removedOk = QDir(home + QStringLiteral("/site")).removeRecursively();
            }
            accepted(file);
        };
        handler->UploadProcessComplete = [&](bool ok) {
            ended(ok);
            batchOk = ok;
        };
        const auto restore = qScopeGuard([&] {
            handler->FileUploadInitiated = shown;
            handler->FileUploadAccepted = accepted;
            handler->UploadProcessComplete = ended;
        });

        QVERIFY(ShowLocalFolder(window, home));
        QVERIFY(SelectLocalRows(window, selected));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitFor([&] { return batchOk.has_value() && IsIdle(window); }, kWaitMs), qPrintable(window->StatusText()));
        // The end alert is shown once the engine's event is over.
        FinishDrop();
        QVERIFY(removedOk);

        // Every other selected file, and every other file of the folder, with its content.
        QMap<QString, QByteArray> expected;
        for (auto it = local.cbegin(); it != local.cend(); ++it) {
            const QString top = it.key().section(QLatin1Char('/'), 0, 0);
            if (selected.contains(top) && it.key() != gone && top != gone)
                expected.insert(it.key(), it.value());
        }
        const QMap<QString, QByteArray> arrived = TreeHashes(remote);
        QCOMPARE(arrived.keys().join(QStringLiteral(", ")), expected.keys().join(QStringLiteral(", ")));
        QCOMPARE(arrived, expected);

        QCOMPARE(*batchOk, false);
        QVERIFY2(Alerts().Shown.size() == 1, qPrintable(AlertTexts()));
        const kyToolbox::AlertRequest& error = Alerts().Shown.first();
        QCOMPARE(error.Icon, 2);
        QCOMPARE(error.Title, QStringLiteral("Error"));
        if (gone == u"site") {
            QCOMPARE(error.Message, QStringLiteral("The folder '%1/site' was not uploaded because of an error.").arg(remote));
            QCOMPARE(error.Explanation, QStringLiteral("Cannot read the local folder: No such file or directory"));
        } else {
            QCOMPARE(error.Message, QStringLiteral("The file '%1' was not uploaded.").arg(QFileInfo(gone).fileName()));
            QCOMPARE(error.Explanation, QStringLiteral("Cannot read the local file: No such file or directory"));
        }
        QStringList names;
        for (const QString& path : expected.keys())
            if (!path.contains(QLatin1Char('/')))
                names << path;
        QVERIFY2(WaitFor([&] {
            QStringList listed = RemoteRowNames(window);
            listed.sort();
            return IsIdle(window) && listed == names;
        }, kWaitMs), qPrintable(RemoteRowNames(window).join(QStringLiteral(", "))));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        SaveScreenshot(window, QStringLiteral("removed-") + tag);
        SaveAlertPicture(error, QStringLiteral("removed-error-") + tag);
    }

    void dropWithANameThatIsNotText_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("remote list") << false;
        QTest::newRow("server row") << true;
    }

    // A file manager's drop of two files and one whose name is not UTF-8 text (its text/uri-list
    // names each by its bytes, percent-encoded), on the remote list and on another account's
    // row: the two go up byte for byte, and the warning at the end names the one left out.
    void dropWithANameThatIsNotText()
    {
        QFETCH(bool, background);
        const QString tag = background ? QStringLiteral("row") : QStringLiteral("list");
        const QString remote = OwnFolder() + QStringLiteral("/not-text/") + tag;
        QVERIFY(QDir().mkpath(remote));
        QVERIFY(GiveOwnership(OwnFolder() + QStringLiteral("/not-text"), FixtureRoot()));
        const QString home = Local.filePath(QStringLiteral("not-text-") + tag);
        QVERIFY(Write(home + QStringLiteral("/one.bin"), RandomBytes(70001, 11)));
        QVERIFY(Write(home + QStringLiteral("/two.bin"), RandomBytes(1000, 12)));
        const QByteArray notText = QFile::encodeName(home) + "/\xff.txt";
        QVERIFY(WriteNativeFile(notText, "not text"));
        // Qt's own folder removal cannot reach it.
        const auto removed = qScopeGuard([&] { ::unlink(notText.constData()); });
        QByteArray uris;
        for (const QByteArray& name : {QByteArray("one.bin"), QByteArray("\xff.txt"), QByteArray("two.bin")})
            uris += "file://" + QByteArray(QFile::encodeName(home) + '/' + name).toPercentEncoding("/") + "\r\n";
        QMimeData dropped;
        dropped.setData(QStringLiteral("text/uri-list"), uris);

        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Not text"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder + QStringLiteral("/not-text/") + tag;
        Dlg_Main* window = StartWith(account);
        QVERIFY(window);
        window->resize(1200, 760);
        if (background) {
            ServerListModel* model = window->Server_Model();
            QVERIFY(SendMimeDrop(window->LB_Servers->viewport(), dropped, ServerRowCentre(window, account->Name)));
            FinishDrop();
            QVERIFY(model->Progress(account->UniqueID));
            QVERIFY2(WaitFor([&] { return !model->Progress(account->UniqueID) && !Alerts().Shown.isEmpty(); }, kWaitMs),
                     qPrintable(AlertTexts()));
        } else {
            QVERIFY(DoubleClickServer(window, account->Name));
            QVERIFY2(WaitFor([&] { return IsIdle(window) && window->PagePanel1->currentIndex() == 2; }, kWaitMs),
                     qPrintable(window->StatusText()));
            QWidget* files = window->LB_Files->viewport();
            QVERIFY(SendMimeDrop(files, dropped, QPoint(30, files->height() - 10)));
            FinishDrop();
            QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).size() == 2 && !Alerts().Shown.isEmpty(); },
                             kWaitMs),
                     qPrintable(AlertTexts() + window->StatusText()));
            QCOMPARE(RemoteRowNames(window), (QStringList {QStringLiteral("one.bin"), QStringLiteral("two.bin")}));
        }
        SaveScreenshot(window, QStringLiteral("drop-with-a-name-not-text-") + tag);

        QCOMPARE(QDir(remote).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList {QStringLiteral("one.bin"), QStringLiteral("two.bin")}));
        for (const char* name : {"one.bin", "two.bin"})
            QCOMPARE(Sha256(remote + QLatin1Char('/') + QLatin1String(name)), Sha256(home + QLatin1Char('/') + QLatin1String(name)));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& warning = Alerts().Shown.first();
        QCOMPARE(warning.Icon, 1);
        QCOMPARE(warning.Title, QStringLiteral("Warning"));
        QCOMPARE(warning.Message, QStringLiteral("These items were not uploaded because their names are not valid UTF-8 text (1):"));
        QCOMPARE(warning.Explanation, QStringLiteral("\uFFFD.txt"));
        SaveAlertPicture(warning, QStringLiteral("drop-with-a-name-not-text-warning-") + tag);
    }

    void hardLinkedPartialFileIsNotResumed_data()
    {
        QTest::addColumn<bool>("resumeForAll"); // an earlier file of the batch answered Resume for all
        QTest::newRow("asked") << false;
        QTest::newRow("after resume for all") << true;
    }

    // A partial local copy that has another name too (a hard link) is never continued, so the
    // question about it does not offer Resume, also after Resume was chosen for the whole batch;
    // Replace gives this name the server's file, and the other name keeps what it had.
    void hardLinkedPartialFileIsNotResumed()
    {
        QFETCH(bool, resumeForAll);
        const QString remote = OwnFolder() + QStringLiteral("/linked");
        const QByteArray first = RandomBytes(300000, 31);
        const QByteArray linked = RandomBytes(300000, 32);
        QVERIFY(Write(remote + QStringLiteral("/a.bin"), first));
        QVERIFY(Write(remote + QStringLiteral("/g.bin"), linked));
        QVERIFY(GiveOwnership(remote, FixtureRoot()));
        const QString home = Local.filePath(QStringLiteral("linked-%1").arg(resumeForAll));
        const QString downloads = home + QStringLiteral("/downloads");
        const QString local = downloads + QStringLiteral("/g.bin");
        const QString elsewhere = home + QStringLiteral("/elsewhere/kept.bin");
        QVERIFY(Write(elsewhere, linked.left(100000)));
        QVERIFY(QDir().mkpath(downloads));
        QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(local).constData()), 0);
        if (resumeForAll)
            QVERIFY(Write(downloads + QStringLiteral("/a.bin"), first.left(120000)));

        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Linked"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder + QStringLiteral("/linked");
        Dlg_Main* window = StartWith(account);
        QVERIFY(window);
        QVERIFY(DoubleClickServer(window, account->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("g.bin")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        QVERIFY(ShowLocalFolder(window, downloads));

        AnswerFileExistsQuestions();
        using Answer = FileExistsScript::Answer;
        FileExistsQuestions().Answers = {Answer {Dlg_FileExistWithResume::kReplace, false}};
        if (resumeForAll)
            FileExistsQuestions().Answers.prepend(Answer {Dlg_FileExistWithResume::kResume, true});
        QList<bool> resumeOffered;
        FileExistsQuestions().Shown = [&](Dlg_FileExistWithResume* question) {
            resumeOffered << question->PB_Resume->isEnabled();
            if (question->StaticText1->text().contains(QStringLiteral("g.bin")))
                SaveScreenshot(question, QStringLiteral("file_exists_hard_link_%1").arg(QLatin1String(resumeForAll ? "after_resume_all" : "asked")));
        };
        if (resumeForAll) {
            SelectRemoteRows(window, {QStringLiteral("a.bin"), QStringLiteral("g.bin")});
            AnswerChoosers({downloads});
        } else {
            SelectRemoteRows(window, {QStringLiteral("g.bin")});
            AnswerChoosers({local});
        }
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        QVERIFY2(WaitUntilIdle(window, kWaitMs), qPrintable(window->StatusText()));
        Seams::SetDialogRunner({});
        Seams::SetFileChooser({});

        QCOMPARE(resumeOffered, resumeForAll ? QList<bool>({true, false}) : QList<bool>({false}));
        QVERIFY(FileExistsQuestions().Asked.last().contains(QStringLiteral("g.bin")));
        QCOMPARE(ReadFile(local), linked);
        QCOMPARE(ReadFile(elsewhere), linked.left(100000));
        struct stat kept {};
        QCOMPARE(::stat(QFile::encodeName(elsewhere).constData(), &kept), 0);
        QCOMPARE(int(kept.st_nlink), 1);
        auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
        QVERIFY(log);
        QCOMPARE(CountOf(log->Text(), QStringLiteral("> REST ")), resumeForAll ? 1 : 0);
        if (resumeForAll) {
            QVERIFY(log->Text().contains(QStringLiteral("> REST 120000")));
            QCOMPARE(ReadFile(downloads + QStringLiteral("/a.bin")), first);
        }
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(Alerts().Shown.value(0).Message));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowTransfersRemote)
#include "tst_MainWindowTransfersRemote.moc"
