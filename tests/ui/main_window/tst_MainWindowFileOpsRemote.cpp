// A user's remote file operations in the main window against the real vsftpd server, through
// the window's own rows and commands, each checked on the server's disk: rename in place,
// delete three items, duplicate a folder, move with the move dialog (and the moves it refuses),
// drag a row onto a folder row, the size of a folder, the web addresses of rows, permissions,
// and local files dropped on a folder row. Screenshots of the list.
#include "ftp/AtRest.h"
#include "ftp/ServerDisk.h"

#include "app/Main.h"
#include "ui/WindowFixture.h"
#include "ui/dialogs/Dlg_Move.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/ListTexts.h"
#include "util/cListBox.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftps");
// Folder name for this test's files under the server root. The process id suffix keeps two runs at
// once from sharing or removing each other's folder. init also uses it as the account's start
// folder, relative to the login folder.
const QString kOwnName = QStringLiteral("quobra-fileops-%1").arg(QCoreApplication::applicationPid());
const QString kSftpFixture = QStringLiteral("sshd_sftp");
// The trailing '/' matters: webAddresses expects the base to be joined directly to the path below
// the start folder, as in kBaseURL + "readme.html".
const QString kBaseURL = QStringLiteral("https://www.example.com/site/");

QString FixtureRoot()
{
    // canonicalFilePath resolves any symlink in LOCAL_ROOT, so the paths built from it can be
    // compared with Window->CurrentPath in init.
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

// With no argument, returns the test's own folder. Otherwise it joins the two with one '/'. For
// example, Own("folder/a.txt") gives <root>/quobra-fileops-<pid>/folder/a.txt.
QString Own(const QString& relative = QString())
{
    const QString base = FixtureRoot() + QLatin1Char('/') + kOwnName;
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

bool Put(const QString& relative, const QByteArray& content)
{
    const QString path = Own(relative);
    // Missing parent folders are made first, so one call can write a nested path such as
    // "delfolder/deeper/x.bin". The mkpath result is ignored; a failure there shows up as a failed
    // write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFile(path, content);
}

// Bytes that differ from file to file.
QByteArray Pattern(int size, char seed)
{
    // Left uninitialized because the loop below writes every byte. Byte i is seed + (i*7)%91. With
    // seed 'a' (97), the first three bytes are 97, 104 and 111, so different seeds give different
    // contents of the same length.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + (i * 7) % 91);
    return bytes;
}

// The test's own folder on the server's disk, handed to the server's user.
bool MakeOwnFolder()
{
    // Clears anything left by an earlier run or a cleanup that did not finish, so every test
    // starts from the same tree.
    QDir(Own()).removeRecursively();
    // The && chain stops at the first failed write. The tree has one set of entries per test.
    // Among them, "folder" has a hidden .htaccess, a CRLF text file, a 300000-byte binary and an
    // empty subfolder.
    const bool written = Put(QStringLiteral("rename-me.txt"), "rename me\n") && Put(QStringLiteral("del1.txt"), "1")
        && Put(QStringLiteral("del2.txt"), "2") && Put(QStringLiteral("delfolder/inner.txt"), "inner")
        && Put(QStringLiteral("delfolder/deeper/x.bin"), Pattern(3000, 'x'))
        && Put(QStringLiteral("folder/a.txt"), Pattern(5000, 'a')) && Put(QStringLiteral("folder/.htaccess"), "deny from all\n")
        && Put(QStringLiteral("folder/lines.txt"), "one\ntwo\r\nthree\n")
        && Put(QStringLiteral("folder/sub/b.bin"), Pattern(300000, 'b')) && QDir().mkpath(Own(QStringLiteral("folder/sub/empty")))
        && Put(QStringLiteral("mover.txt"), "move me\n") && Put(QStringLiteral("dragme.txt"), "drag me\n")
        && Put(QStringLiteral("target/keep.txt"), "keep") && Put(QStringLiteral("perm.txt"), "perm")
        && Put(QStringLiteral("pub/p.txt"), "p") && Put(QStringLiteral("readme.html"), "<p>readme</p>\n");
    // Ownership is handed over last, after every entry exists, so the whole tree goes to the
    // server's user in one step.
    return written && GiveOwnership(Own(), FixtureRoot());
}

QStringList DiskNames(const QString& folder)
{
    // Lists files and folders without "." and "..". QDir::Hidden is not set, so hidden entries are
    // left out. The case-insensitive sort makes the result comparable with the window's rows.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// The window's rows are exactly the folder's entries.
bool ShowsDisk(const Dlg_Main* window, const QString& folder)
{
    QStringList rows = RemoteRowNames(window);
    // The rows are sorted the same way as DiskNames, so the window's own sort order does not
    // matter. The comparison then needs the same names, the same number of times.
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return rows == DiskNames(folder);
}

// The bytes of every file below a folder, as its tree on disk holds them.
qint64 FileBytes(const QString& folder)
{
    qint64 total = 0;
    // Hidden files count too, so folder/.htaccess is included. Folders add no bytes themselves.
    // For "folder" the total is 5000 + 14 + 15 + 300000 = 305029.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The move dialog answered as a user does: the folder typed into its field, then Move.
struct MoveDialogScript
{
    explicit MoveDialogScript(const QString& typed)
    {
        // The lambda captures this, so the object must outlive the File_Move call it answers. That
        // is why each use sits in its own block. Any dialog that is not a Dlg_Move is rejected
        // without being shown.
        Seams::SetDialogRunner([this, typed](QDialog* dialog) {
            auto* move = qobject_cast<Dlg_Move*>(dialog);
            if (!move)
                return int(QDialog::Rejected);
            Title = move->windowTitle();
            // Read before anything is typed, so it records the text the dialog opened with.
            FieldAtOpening = move->CB_Destination->currentText();
            move->show();
            // Selecting everything first makes the typed text replace the prefilled path instead
            // of adding to it.
            move->CB_Destination->lineEdit()->selectAll();
            QTest::keyClicks(move->CB_Destination->lineEdit(), typed);
            move->PB_Ok->click();
            // Lets the work queued by the click run before the dialog's result is read and
            // returned to the caller.
            QCoreApplication::processEvents();
            return move->result();
        });
    }
    // An empty runner is installed again, so later dialogs are not answered by a script whose
    // object no longer exists.
    ~MoveDialogScript() { Seams::SetDialogRunner({}); }
    QString Title;
    QString FieldAtOpening;
};

} // namespace

class tst_MainWindowFileOpsRemote : public QObject
{
    Q_OBJECT

private:
    // Set by init for every FTP test. sftpAddressesAndRefusals uses a local window instead.
    Dlg_Main* Window = nullptr;
    SoundsAndAddresses Recorded;
    // Refers to Recorded's list. It must be declared after Recorded, because members are
    // initialised in declaration order.
    QStringList& Beeps = Recorded.Beeps;

    bool Idle(int timeoutMs = 60000) { return WaitUntilIdle(Window, timeoutMs); }

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& fixture : {kFixture, kSftpFixture}) {
            // An empty PORT means a fixture is not running; every test would need it, so the whole
            // case fails here.
            if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        }
    }

    // A fresh folder and a session listing it, for every test but the SFTP one.
    void init()
    {
        // The SFTP test builds its own folder and session, so no FTP tree or window is made for
        // it.
        if (QByteArray(QTest::currentTestFunction()) == "sftpAddressesAndRefusals")
            return;
        QVERIFY(MakeOwnFolder());
        Recorded.Record();
        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Files"), 0);
        // FTP accounts name their start folder from the login folder.
        account->InitialPath = kOwnName;
        account->BaseURL = kBaseURL;
        setup.Accounts = {account};
        StartApplication(setup);
        Window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        // A fixed size and splitter position, so the screenshots below are taken at the same
        // layout each run.
        Window->resize(1400, 820);
        Window->Splitter_SetLeft(760);
        QVERIFY(DoubleClickServer(Window, QStringLiteral("Files")));
        // Waits until the listing equals the disk. On failure, the message shows the status, the
        // rows and the disk names side by side.
        QVERIFY2(WaitFor([&] { return IsIdle(Window) && ShowsDisk(Window, Own()); }, 60000),
                 qPrintable(Window->StatusText() + QLatin1Char(' ') + RemoteRowNames(Window).join(QLatin1Char('|')) + QLatin1Char(' ')
                            + DiskNames(Own()).join(QLatin1Char('|'))));
        QCOMPARE(Window->CurrentPath, Own());
        // No alert while connecting, so tests that count alerts start from zero.
        QVERIFY(Alerts().Shown.isEmpty());
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        CloseEverything();
        // The folder is removed only after the windows are closed.
        QDir(Own()).removeRecursively();
    }

    void renameInPlace()
    {
        cListBox* list = Window->LB_Files;
        list->setFocus();
        // ClearAndSelect with Rows makes the rename row the only selected row and the current one.
        // Return then opens the inline editor on it.
        list->selectionModel()->setCurrentIndex(list->model()->index(RemoteRowOf(Window, QStringLiteral("rename-me.txt")), 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(list, Qt::Key_Return);
        // The inline editor is expected to hold the focus after Return.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("renamed.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && QFileInfo::exists(Own(QStringLiteral("renamed.txt"))); }, 60000));
        // The old name is gone and the content is unchanged, so a rename was done rather than a
        // copy.
        QVERIFY(!QFileInfo::exists(Own(QStringLiteral("rename-me.txt"))));
        QCOMPARE(ReadFile(Own(QStringLiteral("renamed.txt"))), QByteArray("rename me\n"));
        QVERIFY(ShowsDisk(Window, Own()));
        // Checks the row's item, not just the shown text, so the model holds the new name.
        QCOMPARE(Window->File_ItemAt(RemoteRowOf(Window, QStringLiteral("renamed.txt")))->Name, QStringLiteral("renamed.txt"));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(Alerts().Shown.isEmpty());
    }

    void deleteThreeItems()
    {
        SelectRemoteRows(Window, {QStringLiteral("del1.txt"), QStringLiteral("delfolder"), QStringLiteral("del2.txt")});
        // One answer for the confirmation. The count of exactly one alert, checked right away and
        // again at the end, shows that the nested contents of delfolder raise no further
        // questions.
        Alerts().Answers = {1};
        Window->File_Delete(true);
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message, QStringLiteral("Are you sure you want to delete the selected items?"));
        // Read right after the call, so the delete must have started before File_Delete returns.
        QCOMPARE(Window->StatusText(), QStringLiteral("Deleting the selected files..."));
        QVERIFY(WaitFor([&] { return IsIdle(Window) && !QFileInfo::exists(Own(QStringLiteral("delfolder"))); }, 60000));
        // The listing is waited for separately, because it can refresh after the disk change.
        QVERIFY(WaitFor([&] { return ShowsDisk(Window, Own()); }));
        for (const QString& gone : {QStringLiteral("del1.txt"), QStringLiteral("del2.txt"), QStringLiteral("delfolder")}) {
            QVERIFY2(!QFileInfo::exists(Own(gone)), qPrintable(gone));
            QVERIFY(!RemoteRowNames(Window).contains(gone));
        }
        // An unselected sibling must survive the delete.
        QVERIFY(QFileInfo::exists(Own(QStringLiteral("mover.txt"))));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QCOMPARE(Alerts().Shown.size(), 1);
    }

    void duplicateFolder()
    {
        SelectRemoteRows(Window, {QStringLiteral("folder")});
        Window->File_Duplicate();
        QCOMPARE(Window->Status_ProcessType, qint64(2));
        const QString copy = Own(QStringLiteral("folder Copy"));
        // The copy is named by appending " Copy". The long timeout covers the 300000-byte file.
        QVERIFY(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("folder Copy")); }, 90000));
        QCOMPARE(TreeHashes(copy), TreeHashes(Own(QStringLiteral("folder"))));
        // The empty subfolder is checked on its own.
        QVERIFY(QFileInfo(copy + QStringLiteral("/sub/empty")).isDir());
        QVERIFY(ShowsDisk(Window, Own()));

        // Again: the next free name.
        SelectRemoteRows(Window, {QStringLiteral("folder")});
        // "folder Copy" now exists, so the next duplicate is expected to be named "folder Copy 1".
        Window->File_Duplicate();
        QVERIFY(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("folder Copy 1")); }, 90000));
        QCOMPARE(TreeHashes(Own(QStringLiteral("folder Copy 1"))), TreeHashes(Own(QStringLiteral("folder"))));
    }

    // The move dialog: a folder typed relative to the shown one; the shown folder itself (with a
    // trailing "/") and a folder inside a moved one are refused.
    void moveWithTheDialog()
    {
        SelectRemoteRows(Window, {QStringLiteral("mover.txt")});
        {
            // "target" is typed relative to the shown folder. The dialog opens holding the full
            // path of the shown folder.
            MoveDialogScript dialog(QStringLiteral("target"));
            Window->File_Move(QString());
            QCOMPARE(dialog.Title, QStringLiteral("Move..."));
            QCOMPARE(dialog.FieldAtOpening, Own());
        }
        QCOMPARE(Window->Status_ProcessType, qint64(3));
        QVERIFY(WaitFor([&] { return IsIdle(Window) && !QFileInfo::exists(Own(QStringLiteral("mover.txt"))); }, 90000));
        QCOMPARE(ReadFile(Own(QStringLiteral("target/mover.txt"))), QByteArray("move me\n"));
        QVERIFY(WaitFor([&] { return ShowsDisk(Window, Own()); }));

        // Inside "pub": a move to "pub/" itself, written with its trailing "/", moves nothing.
        Window->Server_ChangeDirectory(Own(QStringLiteral("pub")), true);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && ShowsDisk(Window, Own(QStringLiteral("pub"))); }, 60000));
        SelectRemoteRows(Window, {QStringLiteral("p.txt")});
        // Saved so the test can show the refused move leaves the status as it was.
        const QString status = Window->StatusText();
        {
            // The full path with a trailing '/' names "pub", the shown folder, so nothing should
            // be moved.
            MoveDialogScript dialog(Own(QStringLiteral("pub/")));
            Window->File_Move(QString());
        }
        // -1 here means no process was started.
        QCOMPARE(Window->Status_CurrentProcess, qint64(-1));
        QCOMPARE(Window->StatusText(), status);
        // This refusal is silent, unlike the next one, which beeps once.
        QVERIFY(Beeps.isEmpty());

        // A folder into a folder inside itself: refused with a beep.
        Window->Server_ChangeDirectory(Own(), true);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && ShowsDisk(Window, Own()); }, 60000));
        SelectRemoteRows(Window, {QStringLiteral("folder")});
        {
            // "folder/sub" lies inside the folder being moved, so the move must be refused.
            MoveDialogScript dialog(QStringLiteral("folder/sub"));
            Window->File_Move(QString());
        }
        QCOMPARE(Window->Status_CurrentProcess, qint64(-1));
        QCOMPARE(Beeps.size(), 1);
        // Waits for the connection to come to rest before checking that nothing moved in either
        // refused case.
        QVERIFY(WaitAtRest(*Window->CurrentConnection()) && IsIdle(Window));
        QVERIFY(QFileInfo::exists(Own(QStringLiteral("pub/p.txt"))));
        QVERIFY(QFileInfo::exists(Own(QStringLiteral("folder/sub/b.bin"))));
        QVERIFY(ShowsDisk(Window, Own()));
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // A move whose file is skipped at the destination, or whose copy the server refuses there
    // (the file there is root's): everything else goes, the folder's invisible file too; that
    // file stays where it was, and the end names it (after the refusal, with the server's reply).
    void moveKeepsWhatWasNotCopied_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("skipped at the destination") << false;
        QTest::newRow("refused at the destination") << true;
    }

    void moveKeepsWhatWasNotCopied()
    {
        QFETCH(bool, refused);
        // Puts an older a.txt at the destination so the move meets a name clash. Ownership is
        // handed over again because this file was written after init.
        QVERIFY(Put(QStringLiteral("target/folder/a.txt"), "older") && GiveOwnership(Own(), FixtureRoot()));
        if (refused)
            QVERIFY(::chown(QFile::encodeName(Own(QStringLiteral("target/folder/a.txt"))).constData(), 0, 0) == 0);
        // The source tree before the move, used below to build the tree expected at the
        // destination.
        const QMap<QString, QByteArray> before = TreeHashes(Own(QStringLiteral("folder")));
        SelectRemoteRows(Window, {QStringLiteral("folder")});
        {
            MoveDialogScript dialog(QStringLiteral("target"));
            Window->File_Move(QString());
        }
        AnswerFileExistsQuestions();
        // Answers are set after File_Move returns, because the file-exists question comes while
        // the move runs. Replace makes the server try the write and refuse it; Skip leaves the
        // file alone.
        FileExistsQuestions().Answers = {
            FileExistsScript::Answer {refused ? Dlg_FileExistWithResume::kReplace : Dlg_FileExistWithResume::kSkip, false}};
        // A refused copy ends its batch with its own alert before the move's closing alert, giving
        // two alerts; a skip gives only one.
        const qsizetype told = refused ? 2 : 1;
        QVERIFY2(WaitFor([&] { return IsIdle(Window) && Alerts().Shown.size() == told; }, 90000), qPrintable(Window->StatusText()));
        QVERIFY(Idle());
        QVERIFY(SaveScreenshot(Window, refused ? QStringLiteral("remote_move_refused_copy") : QStringLiteral("remote_move_not_all_moved")));

        // Only a.txt clashes, so exactly one file-exists question is asked.
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        QCOMPARE(Alerts().Shown.size(), told);
        if (refused) {
            // The copy's batch ends with its own alert, then the move goes on.
            const kyToolbox::AlertRequest& copy = Alerts().Shown.first();
            QCOMPARE(copy.Icon, 2);
            QCOMPARE(copy.Message, QStringLiteral("The file 'a.txt' was not uploaded properly due to a communication error."));
            QCOMPARE(copy.Explanation, QStringLiteral("Could not create file."));
        }
        const kyToolbox::AlertRequest& alert = Alerts().Shown.last();
        QCOMPARE(alert.Icon, 1);
        QCOMPARE(alert.Title, QStringLiteral("Warning"));
        QCOMPARE(alert.Message, QStringLiteral("These items were not moved:"));
        QCOMPARE(alert.Explanation, Own(QStringLiteral("folder/a.txt")));
        // Everything else is at the new place, and only the skipped file at the old one.
        QMap<QString, QByteArray> arrived = before;
        // The expected tree is the old source tree, but with a.txt taken from the destination as
        // it is. Every file except a.txt must have arrived unchanged.
        arrived.insert(QStringLiteral("a.txt"), TreeHashes(Own(QStringLiteral("target/folder"))).value(QStringLiteral("a.txt")));
        QCOMPARE(TreeHashes(Own(QStringLiteral("target/folder"))), arrived);
        QCOMPARE(ReadFile(Own(QStringLiteral("target/folder/a.txt"))), QByteArray("older"));
        // Only a.txt remains in the source; every other entry left with the move.
        QCOMPARE(TreeHashes(Own(QStringLiteral("folder"))).keys(), QStringList{QStringLiteral("a.txt")});
        QCOMPARE(ReadFile(Own(QStringLiteral("folder/a.txt"))), Pattern(5000, 'a'));
        QVERIFY(WaitFor([&] { return ShowsDisk(Window, Own()); }));
    }

    void dragRowOntoFolderRow()
    {
        cListBox* list = Window->LB_Files;
        SelectRemoteRows(Window, {QStringLiteral("dragme.txt")});
        // Parented to the list and deleted explicitly at the end of the test.
        auto* drag = new QDrag(list);
        QVERIFY(Window->LB_Files_DragRow(list, drag, list->mapTo(Window, QPoint(40, 40))));
        // The centre of the "target" row. Dragging over it sets the upload target folder checked
        // below.
        const QPoint at = list->visualRect(list->model()->index(RemoteRowOf(Window, QStringLiteral("target")), 0)).center();
        Window->LB_Files_DragOver(list, at.x(), at.y());
        QCOMPARE(Window->Status_Upload_TargetFolder, Own(QStringLiteral("target")));
        QVERIFY(SaveScreenshot(Window, QStringLiteral("remote_drag_over_folder")));
        Alerts().Answers = {1};
        // The drop's source is the remote list itself, so the drop moves or copies within the
        // server after the scripted confirmation.
        Window->LB_Files_DropObject(list, drag->mimeData(), list);
        FinishDrop();
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message, QStringLiteral("Are you sure you want to move or copy 'dragme.txt' to 'target'?"));
        QVERIFY(WaitFor([&] { return IsIdle(Window) && !QFileInfo::exists(Own(QStringLiteral("dragme.txt"))); }, 90000));
        QCOMPARE(ReadFile(Own(QStringLiteral("target/dragme.txt"))), QByteArray("drag me\n"));
        QVERIFY(WaitFor([&] { return ShowsDisk(Window, Own()); }));
        delete drag;
    }

    void folderSizeInItsRow()
    {
        SelectRemoteRows(Window, {QStringLiteral("folder")});
        Window->File_CalculateSize();
        // 305029 bytes on disk. The test expects ListTexts::Size to show this as "298 KB" in the
        // folder row's size column (column 2).
        const QString expected = ListTexts::Size(quint64(FileBytes(Own(QStringLiteral("folder")))));
        QCOMPARE(expected, QStringLiteral("298 KB"));
        QVERIFY(WaitFor([&] {
            return IsIdle(Window)
                && Window->LB_Files->model()->index(RemoteRowOf(Window, QStringLiteral("folder")), 2).data().toString() == expected;
        }, 60000));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        // Computing a size must not change the shown folder or its rows.
        QCOMPARE(Window->CurrentPath, Own());
        QVERIFY(ShowsDisk(Window, Own()));
        // Cleared so the screenshot shows the size without selection highlight.
        Window->LB_Files->clearSelection();
        QVERIFY(SaveScreenshot(Window, QStringLiteral("remote_folder_size")));
    }

    void webAddresses()
    {
        // The account's start folder is its home folder: the account's address stands for it.
        QCOMPARE(Window->Status_HomeDirectory, Own());
        const QString readme = kBaseURL + QStringLiteral("readme.html");
        SelectRemoteRows(Window, {QStringLiteral("readme.html"), QStringLiteral("folder")});
        Window->File_CopyURL();
        // One line per selected row, in row order.
        const QStringList rows = {kBaseURL + QStringLiteral("folder"), readme};
        QCOMPARE(QGuiApplication::clipboard()->text(), rows.join(QLatin1Char('\n')));

        QList<QUrl> opened;
        // Records each address instead of opening a browser, and reports success to the window.
        Seams::SetUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        SelectRemoteRows(Window, {QStringLiteral("readme.html")});
        Window->File_OpenInBrowser();
        QCOMPARE(opened, QList<QUrl> {QUrl(readme)});
    }

    void permissions640()
    {
        Window->File_SetPermissions(QStringLiteral("perm.txt"), false, QStringLiteral("640"), false, QString());
        // "640" is read as octal: rw- for owner, r-- for group, nothing for others. Both the mode
        // on disk and the listed permission string are checked.
        QVERIFY(WaitFor([&] { return IsIdle(Window) && ModeOf(Own(QStringLiteral("perm.txt"))) == 0640; }, 60000));
        QVERIFY(WaitFor([&] {
            const FTP_DirectoryItemPtr item = Window->File_ItemAt(RemoteRowOf(Window, QStringLiteral("perm.txt")));
            // startsWith allows the listing to carry more characters after the nine permission
            // letters.
            return item && item->Permissions.startsWith(QLatin1String("rw-r-----"));
        }));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // Local files dropped on a folder row go into that folder.
    void localRowsDroppedOnAFolderRow()
    {
        // Removed with all its contents when the test function returns.
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("up.bin"));
        QVERIFY(WriteFile(file, Pattern(70000, 'u')));
        cListBox* list = Window->LB_Files;
        // Sets the dragged local files directly, in place of a drag started from the local list.
        Window->Status_Dragged_FolderItems = {file};
        const QPoint at = list->visualRect(list->model()->index(RemoteRowOf(Window, QStringLiteral("target")), 0)).center();
        Window->LB_Files_DragOver(list, at.x(), at.y());
        QMimeData rows;
        // The rows flavour carries an empty payload. The files to upload come from
        // Status_Dragged_FolderItems, set above.
        rows.setData(QLatin1String(ListRoles::kRowsFlavour), QByteArray());
        // The local list as source makes this an upload into the folder row under the drop point.
        Window->LB_Files_DropObject(list, &rows, Window->LB_Files_Local);
        FinishDrop();
        QCOMPARE(Window->Status_ProcessType, qint64(5));
        QVERIFY(WaitFor([&] { return ReadFile(Own(QStringLiteral("target/up.bin"))) == ReadFile(file); }, 60000));
        // The file must land in "target" only, not in the shown folder.
        QVERIFY(!QFileInfo::exists(Own(QStringLiteral("up.bin"))));
    }

    // An SFTP session: addresses from the shown folder without the host, the start folder
    // standing for the account's address; commands that would change the server beep and do
    // nothing.
    void sftpAddressesAndRefusals()
    {
        // init skipped this test, so the folder is made here under the SFTP fixture's root.
        const QString own = QFileInfo(ServerValue(kSftpFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath()
            + QLatin1Char('/') + kOwnName;
        QDir(own).removeRecursively();
        QVERIFY(QDir().mkpath(own + QStringLiteral("/folder")));
        QVERIFY(WriteFile(own + QStringLiteral("/readme.html"), "readme"));
        QVERIFY(WriteFile(own + QStringLiteral("/folder/a.txt"), "a"));
        Recorded.Record();
        const FTP_ServerPtr account = FixtureAccount(kSftpFixture, QStringLiteral("Secure files"), 3);
        // Unlike the FTP account, the start folder here is given as a full path.
        account->InitialPath = own;
        account->BaseURL = kBaseURL;
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The unknown host key is accepted.
        Alerts().Answers = {1};
        QVERIFY(DoubleClickServer(window, account->Name));
        // Two rows: readme.html and folder.
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).size() == 2; }, 60000));
        // The shown path starts with the host and ends with '/'.
        QCOMPARE(window->CurrentPath, QStringLiteral("127.0.0.1") + own + QLatin1Char('/'));

        SelectRemoteRows(window, {QStringLiteral("readme.html")});
        window->File_CopyURL();
        QCOMPARE(QGuiApplication::clipboard()->text(), kBaseURL + QStringLiteral("readme.html"));
        // CurrentPath already ends with '/', so "folder/" is appended directly.
        window->Server_ChangeDirectory(window->CurrentPath + QStringLiteral("folder/"), true);
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window) == QStringList {QStringLiteral("a.txt")}; }, 60000));
        SelectRemoteRows(window, {QStringLiteral("a.txt")});
        window->File_CopyURL();
        // Inside a subfolder, the address keeps the path below the start folder.
        QCOMPARE(QGuiApplication::clipboard()->text(), kBaseURL + QStringLiteral("folder/a.txt"));

        // Saved so the test can show that the three commands below raise no alert.
        const qsizetype alerts = Alerts().Shown.size();
        window->File_Delete(true);
        window->File_Duplicate();
        window->File_SetPermissions(QStringLiteral("a.txt"), false, QStringLiteral("600"), false, QString());
        // Each of the three commands beeps once and starts no process.
        QCOMPARE(Beeps.size(), 3);
        QCOMPARE(Alerts().Shown.size(), alerts);
        QCOMPARE(window->Status_CurrentProcess, qint64(-1));
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/folder/a.txt")));
        // Duplicate left no copy on disk.
        QVERIFY(!QDir(own).exists(QStringLiteral("folder/a Copy.txt")));
        CloseEverything();
        // This folder lies under the SFTP root, which the shared cleanup does not remove.
        QDir(own).removeRecursively();
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowFileOpsRemote)
#include "tst_MainWindowFileOpsRemote.moc"
