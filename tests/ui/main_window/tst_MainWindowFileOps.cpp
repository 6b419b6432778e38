// The main window's remote file operations against a scripted FTP server: owner and group,
// refused renames and deletions and what the user sees of them, a refused permission change,
// folder sizes (of a link at once, of a folder in its row), answers for rows that were listed
// again meanwhile, the move-or-copy question of a drop of rows and the uploads of a drop of
// local rows.
#include "ftp/FakeFtpServer.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "model/FTP_DirectoryItemParser.h"
#include "ui/WindowFixture.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quobra;
using namespace quobra::test;

namespace {

const QByteArray kRootListing = "drwxr-xr-x    2 ann      ann          4096 Mar 03 10:00 docs\r\n"
                                "-rw-r--r--    1 ann      ann          1234 Mar 03 10:00 old.txt\r\n"
                                "lrwxrwxrwx    1 ann      ann             4 Mar 03 10:00 link -> docs\r\n"
                                "-rw-r--r--    1 ann      ann            10 Mar 03 10:00 other.txt\r\n";
const QByteArray kDocsListing = "-rw-r--r--    1 ann      ann          2048 Mar 03 10:00 a.bin\r\n"
                                "drwxr-xr-x    2 ann      ann          4096 Mar 03 10:00 sub\r\n";
const QByteArray kSubListing = "-rw-r--r--    1 ann      ann           512 Mar 03 10:00 b.bin\r\n";

// The scripted server's current folder without doubled "/" (the client may send "//docs").
QString Folder(const FakeFtpServer& server)
{
    return QString(server.Cwd).replace(QRegularExpression(QStringLiteral("/+")), QStringLiteral("/"));
}

QString SizeCell(const Dlg_Main* window, const QString& name)
{
    return window->LB_Files->model()->index(RemoteRowOf(window, name), 2).data().toString();
}

// The scripted server renames: no entry has the new name, and RNFR and RNTO are accepted.
void AcceptRenames(FakeFtpServer& server)
{
    server.On(QStringLiteral("SIZE"), [&server](const QString&) { server.Send("550 Could not get file size.\r\n"); });
    server.On(QStringLiteral("RNFR"), [&server](const QString&) { server.Send("350 Ready for RNTO.\r\n"); });
    server.On(QStringLiteral("RNTO"), [&server](const QString&) { server.Send("250 Rename successful.\r\n"); });
}

// The row's name typed over in place and committed, as a user renames.
void EditName(Dlg_Main* window, const QString& name, const QString& typed)
{
    cListBox* list = window->LB_Files;
    list->setFocus();
    list->selectionModel()->setCurrentIndex(list->model()->index(RemoteRowOf(window, name), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The folder listed again as the connection lists it: new entries in new rows.
void Relist(Dlg_Main* window, const QByteArray& listing)
{
    FTP_CommandSocket* connection = window->CurrentConnection();
    window->FTP_Handler_DirectoryListInitiated(connection);
    FTP_DirectoryItemParser parser;
    for (const QByteArray& line : listing.split('\n')) {
        const FTP_DirectoryItemPtr entry = parser.Parse(QString::fromUtf8(line.trimmed()));
        if (!entry)
            continue;
        entry->Location = window->CurrentPath;
        window->FTP_Handler_DirectoryListItem(connection, entry);
    }
    window->FTP_Handler_DirectoryListComplete(connection);
}

// A Get Info window that records what the main window writes into it.
class RecordingInfo : public Dlg_Info
{
public:
    using Dlg_Info::Dlg_Info;
    QStringList Names;
    void Update_SelectedItemName(const QString& name) override { Names << name; }
};

} // namespace

class tst_MainWindowFileOps : public QObject
{
    Q_OBJECT

private:
    // What the remote list showed each time an alert came.
    QList<QStringList> RowsAtAlerts;

    // A session on the scripted server, listed; each folder lists its own entries.
    Dlg_Main* Open(FakeFtpServer& server)
    {
        server.On(QStringLiteral("LIST"), [&server](const QString&) {
            const QString folder = Folder(server);
            server.Listing = folder == QLatin1String("/docs")       ? kDocsListing
                : folder == QLatin1String("/docs/sub") ? kSubListing
                                                       : kRootListing;
            server.SendListing();
        });
        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Fake"), server.Port())};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        if (!window || !QTest::qWaitForWindowExposed(window) || !DoubleClickServer(window, QStringLiteral("Fake")))
            return nullptr;
        if (!WaitFor([window] { return IsIdle(window) && window->LB_Files->model()->rowCount() == 4; }))
            return nullptr;
        kyToolbox::SetAlertPresenter([this, window](const kyToolbox::AlertRequest& request) {
            AlertScript& script = Alerts();
            script.Shown.append(request);
            RowsAtAlerts.append(RemoteRowNames(window));
            return script.Answers.isEmpty() ? script.Default : script.Answers.takeFirst();
        });
        return window;
    }

private Q_SLOTS:
    void init()
    {
        RowsAtAlerts.clear();
        Seams::SetSoundPlayer([](const QString&) {});
    }

    void cleanup()
    {
        Seams::SetSoundPlayer({});
        Seams::SetInfoWindowFactory({});
        CloseEverything();
    }

    // Owner and group go as two SITE commands; the batch holds the process activity and the
    // window is busy with task 18 until it ends.
    void ownerAndGroup()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        qint64 taskDuringBatch = 0;
        bool activityHeld = false;
        server.On(QStringLiteral("SITE"), [&](const QString&) {
            taskDuringBatch = window->Status_CurrentProcess;
            activityHeld = bool(window->gProcess_Activity);
            server.Send("200 SITE command successful.\r\n");
        });
        const qsizetype before = server.Commands.size();
        window->File_SetOwnerAndGroup(QStringLiteral("old.txt"), false, QStringLiteral("bob;staff"), false, QString());
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("SITE")) == 2 && IsIdle(window); }));
        const QStringList sent = server.Commands.mid(before).filter(QStringLiteral("SITE"));
        QCOMPARE(sent, (QStringList {QStringLiteral("SITE CHOWN bob old.txt"), QStringLiteral("SITE CHGRP staff old.txt")}));
        QCOMPARE(taskDuringBatch, qint64(18));
        QVERIFY(activityHeld);
        QVERIFY(!window->gProcess_Activity);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // A permission change the server refuses is told: the item and the server's reply.
    void refusedPermissionsAlert()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        server.On(QStringLiteral("SITE"), [&](const QString&) { server.Send("550 SITE CHMOD command failed.\r\n"); });
        window->File_SetPermissions(QStringLiteral("old.txt"), false, QStringLiteral("640"), false, QString());
        QVERIFY(WaitFor([&] { return server.CountOf(QStringLiteral("SITE")) == 1; }));
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(server.Commands.contains(QStringLiteral("SITE CHMOD 640 old.txt")));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(WaitFor([] { return !Alerts().Shown.isEmpty(); }));
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message, QStringLiteral("The permissions of 'old.txt' were not changed because of an error."));
        QCOMPARE(Alerts().Shown.first().Explanation, QStringLiteral("550 SITE CHMOD command failed."));
        QVERIFY(!window->gProcess_Activity);
    }

    // Renames the server turns down: the old name is back in the row before the alert.
    void refusedRename_data()
    {
        QTest::addColumn<QByteArray>("sizeReply");
        QTest::addColumn<QByteArray>("rnfrReply");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("beep");
        QTest::addColumn<bool>("rnfrSent");
        QTest::newRow("RNFR 550") << QByteArray("550 Could not get file size.\r\n")
                                  << QByteArray("550 Permission denied.\r\n") << 2 << "Error"
                                  << "The file 'old.txt' was not renamed because of an error." << "Permission denied."
                                  << true << true;
        QTest::newRow("new name taken (SIZE 213)")
            << QByteArray("213 10\r\n") << QByteArray() << 3 << "Warning"
            << "File 'other.txt' already exists. Please choose another name." << "" << false << false;
    }

    void refusedRename()
    {
        QFETCH(QByteArray, sizeReply);
        QFETCH(QByteArray, rnfrReply);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, explanation);
        QFETCH(bool, beep);
        QFETCH(bool, rnfrSent);

        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        server.On(QStringLiteral("SIZE"), [&](const QString&) { server.Send(sizeReply); });
        server.On(QStringLiteral("RNFR"), [&](const QString&) { server.Send(rnfrReply); });
        EditName(window, QStringLiteral("old.txt"), QStringLiteral("other.txt"));
        QVERIFY(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }));

        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, icon);
        QCOMPARE(alert.Title, title);
        QCOMPARE(alert.Message, message);
        QCOMPARE(alert.Explanation, explanation);
        QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
        QVERIFY(!alert.ShowCancel && !alert.ShowAlternate);
        QCOMPARE(alert.Beep, beep);
        QCOMPARE(server.CountOf(QStringLiteral("RNFR")), qsizetype(rnfrSent ? 1 : 0));
        QCOMPARE(server.CountOf(QStringLiteral("RNTO")), qsizetype(0));
        // The old name is back (already when the refusal was shown), the entry kept it, and the
        // other entry is untouched.
        const QStringList expected {"docs", "link", "old.txt", "other.txt"};
        if (rnfrSent)
            QCOMPARE(RowsAtAlerts.first(), expected);
        QCOMPARE(RemoteRowNames(window), expected);
        QCOMPARE(window->File_ItemAt(RemoteRowOf(window, QStringLiteral("old.txt")))->Name, QStringLiteral("old.txt"));
        QCOMPARE(window->File_ItemAt(RemoteRowOf(window, QStringLiteral("other.txt")))->Name, QStringLiteral("other.txt"));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(window->LB_Files->isEnabled());
    }

    // Delete asks first; a refused DELE shows the server's reply; Cancel sends nothing.
    void deletion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK, then refused") << 1;
        QTest::newRow("Cancel") << 0;
    }

    void deletion()
    {
        QFETCH(int, answer);
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        server.On(QStringLiteral("DELE"), [&](const QString&) { server.Send("550 Delete operation failed.\r\n"); });
        SelectRemoteRows(window, {QStringLiteral("old.txt")});
        const QString statusBefore = window->StatusText();
        Alerts().Answers = {answer};
        window->File_Delete(true);

        const kyToolbox::AlertRequest question = Alerts().Shown.value(0);
        QCOMPARE(question.Icon, 3);
        QCOMPARE(question.Title, QStringLiteral("Warning"));
        QCOMPARE(question.Message, QStringLiteral("Are you sure you want to delete the file 'old.txt'?"));
        QCOMPARE(question.Explanation, QStringLiteral("This action cannot be undone."));
        QCOMPARE(question.ActionCaption, QStringLiteral("OK"));
        QCOMPARE(question.CancelCaption, QStringLiteral("Cancel"));
        QVERIFY(question.ShowCancel && !question.ShowAlternate);
        if (answer != 1) {
            QVERIFY(server.Settle(window->CurrentConnection()));
            QCOMPARE(server.CountOf(QStringLiteral("DELE")), qsizetype(0));
            QCOMPARE(window->StatusText(), statusBefore);
            QCOMPARE(window->Status_CurrentProcess, qint64(-1));
            return;
        }
        QCOMPARE(window->StatusText(), QStringLiteral("Deleting the file 'old.txt'..."));
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() == 2 && IsIdle(window) && !window->gProcess_Activity; }));
        QVERIFY(server.Commands.contains(QStringLiteral("DELE old.txt")));
        const kyToolbox::AlertRequest refusal = Alerts().Shown.at(1);
        QCOMPARE(refusal.Icon, 2);
        QCOMPARE(refusal.Title, QStringLiteral("Error"));
        QCOMPARE(refusal.Message, QStringLiteral("The file 'old.txt' was not deleted because of an error."));
        QCOMPARE(refusal.Explanation, QStringLiteral("Delete operation failed."));
        QVERIFY(refusal.Beep);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(RemoteRowNames(window).contains(QStringLiteral("old.txt")));
    }

    // A link is never followed: its size answers at once, with nothing sent.
    void linkSizeAnswersAtOnce()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        SelectRemoteRows(window, {QStringLiteral("link")});
        const qsizetype before = server.Commands.size();
        window->File_CalculateSize();
        QCOMPARE(window->Status_CurrentProcess, qint64(-1));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        // The listing gives a link no size of its own.
        QCOMPARE(SizeCell(window, QStringLiteral("link")), QStringLiteral("0 Bytes"));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.Commands.mid(before).filter(QRegularExpression(QStringLiteral("^(CWD|LIST)"))), QStringList());
        QVERIFY(window->Status_Idle);
    }

    // A folder's size in its row and in the Get Info window that asked; a refusal names the
    // folder in an alert.
    void folderSize_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("counted") << false;
        QTest::newRow("refused") << true;
    }

    void folderSize()
    {
        QFETCH(bool, refused);
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        if (refused)
            server.FailNext(QStringLiteral("CWD"), "550 Failed to change directory.\r\n", QStringLiteral("docs"));
        SelectRemoteRows(window, {QStringLiteral("docs")});
        window->File_CalculateSize();
        QCOMPARE(window->StatusText(), QStringLiteral("Calculating folder size...."));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && (refused ? !Alerts().Shown.isEmpty() : true); }),
                 qPrintable(server.Commands.join(QLatin1Char('|'))));
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        if (refused) {
            QCOMPARE(Alerts().Shown.size(), 1);
            QCOMPARE(Alerts().Shown.first().Message,
                     QStringLiteral("An error ocurred while calculating the size of the folder 'docs'."));
            QCOMPARE(SizeCell(window, QStringLiteral("docs")), QStringLiteral("--"));
            return;
        }
        // 2048 + 512 bytes of files below docs.
        QCOMPARE(SizeCell(window, QStringLiteral("docs")), QStringLiteral("3 KB"));
        QCOMPARE(SizeCell(window, QStringLiteral("old.txt")), QStringLiteral("1 KB"));
        QVERIFY(Alerts().Shown.isEmpty());

        // A Get Info window that asks gets the size in its Size field, in black.
        auto* info = new RecordingInfo(0);
        info->ST_Size->setText(QStringLiteral("Calculate"));
        info->ProgressWheel_Size->show();
        window->File_FolderSize(window->File_ItemAt(RemoteRowOf(window, QStringLiteral("docs"))), info, false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && info->ST_Size->text() != QLatin1String("Calculate"); }));
        QCOMPARE(info->ST_Size->text(), QStringLiteral("3 KB"));
        QCOMPARE(info->ST_Size->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!info->ST_Size->font().underline());
        QVERIFY(info->ProgressWheel_Size->isHidden());
        delete info;
    }

    // Answers for rows that were listed again meanwhile change no row of the new listing.
    void answersForRelistedRows()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        AcceptRenames(server);
        bool renameHeld = false;
        server.On(QStringLiteral("RNTO"), [&](const QString&) { renameHeld = true; });

        EditName(window, QStringLiteral("old.txt"), QStringLiteral("new.txt"));
        QVERIFY(WaitFor([&] { return renameHeld; }));
        Relist(window, kRootListing);
        server.Send("250 Rename successful.\r\n");
        // The answer is in and acted on before the next task starts.
        QVERIFY(server.Settle(window->CurrentConnection()));
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(RemoteRowNames(window), (QStringList {"docs", "link", "old.txt", "other.txt"}));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(window->File_ItemAt(row)->Name, RemoteRowNames(window).at(row));

        // The same for a folder size: the folder's new row keeps its "--".
        bool listingHeld = false;
        server.On(QStringLiteral("LIST"), [&](const QString&) {
            if (Folder(server) == QLatin1String("/docs") && !listingHeld) {
                listingHeld = true;
                return;
            }
            server.Listing = Folder(server) == QLatin1String("/docs/sub") ? kSubListing : kRootListing;
            server.SendListing();
        });
        SelectRemoteRows(window, {QStringLiteral("docs")});
        window->File_CalculateSize();
        QVERIFY(WaitFor([&] { return listingHeld; }));
        Relist(window, kRootListing);
        server.Listing = kDocsListing;
        server.SendListing();
        // The count goes back to where it started, then asks where that is.
        QVERIFY(WaitFor([&] { return server.Commands.contains(QLatin1String("CWD /")); }));
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(SizeCell(window, QStringLiteral("docs")), QStringLiteral("--"));
        QCOMPARE(SizeCell(window, QStringLiteral("old.txt")), QStringLiteral("1 KB"));
    }

    // The Get Info window that asked for a rename gets the name it ends with.
    void renameFromGetInfo()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        AcceptRenames(server);
        QPointer<RecordingInfo> info;
        Seams::SetInfoWindowFactory([&info](qint64 id) { return info = new RecordingInfo(id); });
        SelectRemoteRows(window, {QStringLiteral("old.txt")});
        window->File_GetInfo();
        QVERIFY(info);
        QCOMPARE(window->Dialog_Info.size(), qsizetype(1));
        QCOMPARE(info->WindowID, qint64(0));
        QCOMPARE(info->ParentWindow.data(), window);
        QCOMPARE(info->SelectedItem, window->File_ItemAt(RemoteRowOf(window, QStringLiteral("old.txt"))));
        // The list sorts the other way meanwhile: the entry's row is found by the entry.
        window->LB_Files->sortByColumn(0, Qt::DescendingOrder);
        window->File_RenameItem(info->SelectedItem, QStringLiteral("old.txt"), QStringLiteral("a.txt"), info.data());
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(info->Names, QStringList {QStringLiteral("a.txt")});
        QVERIFY(!RemoteRowNames(window).contains(QStringLiteral("old.txt")));
        QCOMPARE(window->File_ItemAt(RemoteRowOf(window, QStringLiteral("a.txt"))).get(), info->SelectedItem.get());
        QCOMPARE(window->File_ItemAt(RemoteRowOf(window, QStringLiteral("other.txt")))->Name, QStringLiteral("other.txt"));

        // Get Info needs a selection: none, no window.
        window->LB_Files->clearSelection();
        window->File_GetInfo();
        QCOMPARE(window->Dialog_Info.size(), qsizetype(1));
    }

    // Remote rows dropped on a folder row: the question's buttons and what each answer does.
    void dropOfRowsOnAFolderRow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("task");
        QTest::addColumn<QString>("status");
        QTest::newRow("Move") << 1 << qint64(3) << "Moving files...";
        QTest::newRow("Copy") << 2 << qint64(4) << "Copying files...";
        QTest::newRow("Cancel or closed") << 0 << qint64(-1) << "Idle...";
    }

    void dropOfRowsOnAFolderRow()
    {
        QFETCH(int, answer);
        QFETCH(qint64, task);
        QFETCH(QString, status);
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        server.On(QStringLiteral("RETR"), [&](const QString&) { server.Send("550 Failed to open file.\r\n"); });
        cListBox* list = window->LB_Files;
        auto dragOnto = [&](const QStringList& names, const QString& over) {
            SelectRemoteRows(window, names);
            auto* drag = new QDrag(list);
            const bool started = window->LB_Files_DragRow(list, drag, QPoint(10, 10));
            const QPoint at = list->visualRect(list->model()->index(RemoteRowOf(window, over), 0)).center();
            window->LB_Files_DragOver(list, at.x(), at.y());
            return started ? drag : nullptr;
        };

        // Rows dropped on one of themselves, on a file row, or from another window: nothing.
        QDrag* onItself = dragOnto({QStringLiteral("docs")}, QStringLiteral("docs"));
        QVERIFY(onItself);
        window->LB_Files_DropObject(list, onItself->mimeData(), list);
        FinishDrop();
        QDrag* onFile = dragOnto({QStringLiteral("old.txt")}, QStringLiteral("other.txt"));
        QVERIFY(window->Status_Upload_TargetFolder.isEmpty());
        window->LB_Files_DropObject(list, onFile->mimeData(), list);
        FinishDrop();
        QDrag* foreign = dragOnto({QStringLiteral("old.txt")}, QStringLiteral("docs"));
        QLabel stranger;
        window->LB_Files_DropObject(list, foreign->mimeData(), &stranger);
        FinishDrop();
        QVERIFY(Alerts().Shown.isEmpty());

        window->Status_ApplyToAll = true;
        QDrag* drag = dragOnto({QStringLiteral("other.txt"), QStringLiteral("old.txt")}, QStringLiteral("docs"));
        // The lowest row first; hovering the folder row makes it the only selected row.
        QCOMPARE(window->Status_DraggedItems.size(), qsizetype(2));
        QCOMPARE(window->Status_DraggedItems.first()->Name, QStringLiteral("other.txt"));
        QVERIFY(drag->mimeData()->hasFormat(QLatin1String(ListRoles::kRowsFlavour)));
        QCOMPARE(list->selectionModel()->selectedRows().size(), qsizetype(1));
        QCOMPARE(window->Status_Upload_TargetFolder, QStringLiteral("/docs"));
        const qsizetype before = server.Commands.size();
        Alerts().Answers = {answer};
        // What the window shows when the engine takes the first request (its own events follow).
        QString statusAtRequest = window->StatusText();
        qint64 taskAtRequest = window->Status_CurrentProcess;
        FTP_InterfaceHandler* handler = window->FTP_Handlers.at(window->FTPCommandID);
        const auto initiated = handler->DownloadProcessInitiated;
        handler->DownloadProcessInitiated = [&, initiated] {
            statusAtRequest = window->StatusText();
            taskAtRequest = window->Status_CurrentProcess;
            if (initiated)
                initiated();
        };
        window->LB_Files_DropObject(list, drag->mimeData(), list);
        FinishDrop();

        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest question = Alerts().Shown.first();
        QCOMPARE(question.Message, QStringLiteral("Are you sure you want to move or copy the selected items to 'docs'?"));
        QCOMPARE(question.Explanation, QStringLiteral("This action cannot be undone."));
        QCOMPARE(question.ActionCaption, QStringLiteral("Move"));
        // Closing the question is its cancel button: Cancel, never Copy.
        QCOMPARE(question.CancelCaption, QStringLiteral("Cancel"));
        QCOMPARE(question.AlternateCaption, QStringLiteral("Copy"));
        QVERIFY(question.ShowCancel && question.ShowAlternate);
        QVERIFY(!window->Status_ApplyToAll);
        QVERIFY(window->Status_DraggedItems.isEmpty());
        QVERIFY(window->Status_Upload_TargetFolder.isEmpty());
        QCOMPARE(statusAtRequest, status);
        QCOMPARE(taskAtRequest, task);
        if (answer == 0) {
            QVERIFY(server.Settle(window->CurrentConnection()));
            QCOMPARE(window->Status_CurrentProcess, qint64(-1));
            QCOMPARE(server.Commands.mid(before).filter(QStringLiteral("RETR")), QStringList());
            return;
        }
        QCOMPARE(window->Status_ProcessType, task);
        // The entries are fetched in the order they were collected: the lowest row's first.
        QVERIFY2(WaitFor([&] { return !server.Commands.mid(before).filter(QStringLiteral(".txt")).isEmpty(); }),
                 qPrintable(server.Commands.mid(before).join(QLatin1Char('|'))));
        QVERIFY(server.Commands.mid(before).filter(QStringLiteral(".txt")).first().endsWith(QLatin1String(" other.txt")));
    }

    // Without a web address for the account, an entry's address is its path below the home
    // folder: copied as it is, never opened; nothing selected copies nothing and opens nothing.
    void addressesWithoutAWebAddress()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        QList<QUrl> opened;
        Seams::SetUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        SelectRemoteRows(window, {QStringLiteral("old.txt"), QStringLiteral("docs")});
        window->File_CopyURL();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/docs\n/old.txt"));
        window->File_OpenInBrowser();
        window->LB_Files->clearSelection();
        window->File_CopyURL();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        window->File_OpenInBrowser();
        Seams::SetUrlOpener({});
        QVERIFY(opened.isEmpty());
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // Local rows dropped on a folder row are uploaded into it, worded as uploads whatever the
    // last task was.
    void dropOfLocalRowsUploads()
    {
        FakeFtpServer server;
        Dlg_Main* window = Open(server);
        QVERIFY(window);
        QTemporaryDir local;
        QVERIFY(WriteFile(local.filePath(QStringLiteral("up.txt")), "up"));
        cListBox* list = window->LB_Files;
        window->Status_ProcessType = 3;
        window->Status_Dragged_FolderItems = {local.filePath(QStringLiteral("up.txt"))};
        const QPoint at = list->visualRect(list->model()->index(RemoteRowOf(window, QStringLiteral("docs")), 0)).center();
        window->LB_Files_DragOver(list, at.x(), at.y());
        QMimeData rows;
        rows.setData(QLatin1String(ListRoles::kRowsFlavour), QByteArray());
        const qsizetype before = server.Commands.size();
        window->LB_Files_DropObject(list, &rows, window->LB_Files_Local);
        FinishDrop();
        QCOMPARE(window->Status_ProcessType, qint64(5));
        QCOMPARE(window->Status_CurrentProcess, qint64(5));
        QVERIFY(window->Status_Dragged_FolderItems.isEmpty());
        QVERIFY(Alerts().Shown.isEmpty());
        // Into the folder row's folder, then the file's turn (the scripted server knows no SIZE).
        QVERIFY2(WaitFor([&] { return server.Commands.mid(before).contains(QStringLiteral("SIZE up.txt")); }),
                 qPrintable(server.Commands.mid(before).join(QLatin1Char('|'))));
        QCOMPARE(server.Commands.value(before), QStringLiteral("CWD docs"));
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowFileOps)
#include "tst_MainWindowFileOps.moc"
