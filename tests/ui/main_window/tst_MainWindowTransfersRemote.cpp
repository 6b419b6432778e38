// A user moving files with the main window against the FTPES server (vsftpd, its certificate
// pinned as a user who accepted it would have it), through the window's own rows and commands:
// a local folder tree up with Transfer > Upload and back down by dropping its remote row on a
// local folder, both checked by SHA-256 on disk; the same tree up again with the file-exists
// question answered Skip for all; a remote text file opened twice; files dropped on another
// account's row while browsing, and the row's stop button on a large one; screenshots of
// transfers in progress.
#include "ftp/AtRest.h"
#include "ftp/ServerDisk.h"

#include "app/Main.h"
#include "ftp/cTransferProgressData.h"
#include "ui/WindowFixture.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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

} // namespace

class tst_MainWindowTransfersRemote : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftpes is not running");
        QVERIFY(Local.isValid());
        QDir(OwnFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(OwnFolder() + QStringLiteral("/browse")));
        QVERIFY(QDir().mkpath(OwnFolder() + QStringLiteral("/drop")));
        QVERIFY(GiveOwnership(OwnFolder(), FixtureRoot()));
    }

    void cleanupTestCase()
    {
        QDir(OwnFolder()).removeRecursively();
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
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowTransfersRemote)
#include "tst_MainWindowTransfersRemote.moc"
