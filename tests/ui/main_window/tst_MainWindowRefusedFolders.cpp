// A tree on the FTPES server (vsftpd) with a folder its user may not open (mode 000), or a file
// owned by root that its user may not replace, delete or change, worked on through the window's
// own commands: dragged to the local pane, deleted, its permissions changed, its size
// calculated, and a local tree uploaded into it. The refused item is passed over, everything
// else is done (checked on both disks, byte for byte), and one alert at the end names it with
// the server's reply. The screenshots are kept under the build folder.
#include "ftp/ServerDisk.h"

#include "ui/WindowFixture.h"
#include "ui/log_update/Dlg_Log.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const FixtureFolder kOwn {kFixture, QStringLiteral("quobra-refused-folders-%1").arg(QCoreApplication::applicationPid())};
constexpr int kWaitMs = 60000;

// The tree's entries that the server's user may read, by relative path (see TreeHashes).
QMap<QString, QByteArray> Readable(const QString& root)
{
    QMap<QString, QByteArray> entries = TreeHashes(root);
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.key() == u"secret" || it.key().startsWith(QStringLiteral("secret/")))
            it = entries.erase(it);
        else
            ++it;
    }
    return entries;
}

// The server's side of a row's work, made afresh in the folder row and handed to the server's
// user: for the upload only up/<item>, else dl/{ok/a.txt, ok/deeper/b.bin, top.txt, zz.txt} and
// dl/<item>. The tree's name ("up" or "dl"); empty when it could not be made.
QString PutTree(const FixtureFolder& remote, const QString& work, const QString& item, const QByteArray& content)
{
    QDir(remote.Path()).removeRecursively();
    const QString tree = work == u"upload" ? QStringLiteral("up") : QStringLiteral("dl");
    bool made = remote.Put(tree + QLatin1Char('/') + item, content);
    if (work != u"upload") {
        made = made && remote.Put(QStringLiteral("dl/top.txt"), "top\n") && remote.Put(QStringLiteral("dl/zz.txt"), "last\n")
            && remote.Put(QStringLiteral("dl/ok/a.txt"), "a\n") && remote.Put(QStringLiteral("dl/ok/deeper/b.bin"), RandomBytes(70000, 5));
    }
    return made && GiveOwnership(kOwn.Path(), kOwn.Root()) ? tree : QString();
}

// The application started on an FTPES account of the fixture whose start folder is row, once it
// lists the folder and shows the entry shown there, with the remote list focused and the
// transfer mode binary; null when it does not.
Dlg_Main* OpenFolder(const QString& row, const QString& shown)
{
    const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Refused folders"), FTP_Server::ProtocolFTPES);
    account->InitialPath = row;
    LaunchSetup setup;
    setup.Accounts = {account};
    setup.TrustedFixtures = {kFixture};
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->resize(1200, 760);
    if (!DoubleClickServer(window, account->Name)
        || !WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(shown); }, kWaitMs))
        return nullptr;
    window->LB_Files->setFocus();
    window->Interface_SetFocusedControl(window->LB_Files);
    return ChooseMenuItem(window, QStringLiteral("TransferModeBinaryMenu")) ? window : nullptr;
}

} // namespace

class tst_MainWindowRefusedFolders : public QObject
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
    }

    void cleanupTestCase()
    {
        CloseEverything();
        QDir(kOwn.Path()).removeRecursively();
    }

    void refusedFolder_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("message"); // "%1": the refused folder's remote path
        QTest::addColumn<QString>("explanation");
        const QString cwd = QStringLiteral("550 Failed to change directory.");
        QTest::newRow("download, dragged to the local pane")
            << "download" << "The folder '%1' was not downloaded because of an error." << cwd;
        QTest::newRow("delete") << "delete" << "The folder '%1' was not deleted because of an error." << cwd;
        QTest::newRow("permissions, with the content")
            << "permissions" << "The permissions of '%1' were not changed because of an error." << cwd;
        QTest::newRow("size") << "size" << "An error ocurred while calculating the size of the folder 'dl'."
                              << "These folders could not be read (1):\n%1: " + cwd;
        QTest::newRow("upload into it") << "upload" << "The folder '%1' was not uploaded because of an error."
                                        << "550 Create directory operation failed.";
    }

    void refusedFolder()
    {
        QFETCH(QString, work);
        QFETCH(QString, message);
        QFETCH(QString, explanation);

        // The server's side: dl/{ok/a.txt, ok/deeper/b.bin, secret/hidden.txt, top.txt, zz.txt},
        // secret closed to the server's user; for the upload, up/secret the same.
        const QString row = kOwn.Name + QLatin1Char('/') + work;
        const FixtureFolder remote {kFixture, row};
        const QString tree = PutTree(remote, work, QStringLiteral("secret/hidden.txt"), "hidden\n");
        QVERIFY(!tree.isEmpty());
        const QString secret = remote.Path(tree + QStringLiteral("/secret"));
        QVERIFY(QFile::setPermissions(secret, QFileDevice::Permissions()));
        const QMap<QString, QByteArray> before = TreeHashes(remote.Path(tree));

        // The local side: a folder to download into, or the tree to upload.
        const QString home = Local.filePath(work);
        QVERIFY(QDir().mkpath(home + QStringLiteral("/downloads")));
        QVERIFY(WriteFile(home + QStringLiteral("/up/one.txt"), "one\n"));
        QVERIFY(WriteFile(home + QStringLiteral("/up/ok/a.bin"), RandomBytes(50000, 6)));
        QVERIFY(WriteFile(home + QStringLiteral("/up/secret/x.txt"), "not to arrive\n"));
        QVERIFY(WriteFile(home + QStringLiteral("/up/zz.txt"), "last\n"));

        Dlg_Main* window = OpenFolder(row, tree);
        QVERIFY2(window, qPrintable(FirstWindow() ? FirstWindow()->StatusText() : QString()));
        const QString folder = window->CurrentPath;
        const QString refused = folder + QLatin1Char('/') + tree + QStringLiteral("/secret");
        QVERIFY(ShowLocalFolder(window, home));

        qsizetype asked = 0;
        if (work == u"download") {
            // The remote row dropped on the local folder "downloads", as a drag does it.
            SelectRemoteRows(window, {QStringLiteral("dl")});
            DropRemoteRowOnLocalFolder(window, home + QStringLiteral("/downloads"));
        } else if (work == u"delete") {
            SelectRemoteRows(window, {QStringLiteral("dl")});
            Alerts().Answers = {1};
            asked = 1;
            QVERIFY(ChooseMenuItem(window, QStringLiteral("ItemDeleteMenu")));
        } else if (work == u"permissions") {
            SelectRemoteRows(window, {QStringLiteral("dl")});
            window->File_SetPermissions(QStringLiteral("dl"), true, QStringLiteral("750"), true, QString());
        } else if (work == u"size") {
            SelectRemoteRows(window, {QStringLiteral("dl")});
            window->File_CalculateSize();
        } else {
            QVERIFY(SelectLocalRows(window, {QStringLiteral("up")}));
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        }
        QVERIFY2(WaitFor([&] { return Alerts().Shown.size() > asked && IsIdle(window); }, kWaitMs),
                 qPrintable(window->StatusText()));
        QVERIFY(WaitUntilIdle(window, kWaitMs));
        SaveScreenshot(window, QStringLiteral("refused-folder-") + work);

        // One alert, at the end: the folder by its remote path, and the server's reply.
        QCOMPARE(Alerts().Shown.size(), asked + 1);
        const kyToolbox::AlertRequest& alert = Alerts().Shown.last();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, QString(message).replace(QStringLiteral("%1"), refused));
        QCOMPARE(alert.Explanation, QString(explanation).replace(QStringLiteral("%1"), refused));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));

        // The folder refused is as it was; everything else was done.
        QCOMPARE(ModeOf(secret), 0);
        QVERIFY(QFileInfo::exists(secret + QStringLiteral("/hidden.txt")));
        const QString server = remote.Path(tree);
        if (work == u"download") {
            QCOMPARE(Readable(home + QStringLiteral("/downloads/dl")), Readable(server));
            QCOMPARE(QDir(home + QStringLiteral("/downloads/dl/secret")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            QCOMPARE(TreeHashes(server), before);
        } else if (work == u"delete") {
            QCOMPARE(TreeHashes(server).keys(), (QStringList {QStringLiteral("secret"), QStringLiteral("secret/hidden.txt")}));
        } else if (work == u"permissions") {
            for (const char* path : {"", "/top.txt", "/zz.txt", "/ok", "/ok/a.txt", "/ok/deeper", "/ok/deeper/b.bin"})
                QCOMPARE(ModeOf(server + QString::fromLatin1(path)), 0750);
        } else if (work == u"size") {
            QCOMPARE(TreeHashes(server), before);
            // The folders beside the refused one were counted all the same.
            auto* log = qobject_cast<Dlg_Log*>(window->Dialog_Log.data());
            QVERIFY(log);
            QVERIFY2(log->Text().contains(QStringLiteral("> CWD ") + folder + QStringLiteral("/dl/ok/deeper")),
                     qPrintable(log->Text().right(3000)));
        } else {
            QCOMPARE(Readable(server), Readable(home + QStringLiteral("/up")));
            QCOMPARE(TreeHashes(server).value(QStringLiteral("secret")), QByteArray("<folder>"));
            QVERIFY(!QFileInfo::exists(secret + QStringLiteral("/x.txt")));
        }
        CloseEverything();
    }

    // A file of the tree owned by root, in a folder the server's user may not write: the server
    // will not replace, delete or change it. It alone fails; everything else is done, and one
    // alert at the end names it with the server's reply (and, for a deletion, the folder that
    // still holds it, whose removal the server refused too).
    void refusedFile_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation"); // "%1": the folder holding the file, by its remote path
        QTest::newRow("upload over it") << "upload" << "The file 'root.txt' was not uploaded properly due to a communication error."
                                        << "Could not create file.";
        QTest::newRow("delete") << "delete" << "The file 'root.txt' was not deleted because of an error."
                                << "Delete operation failed.\n\nThese folders were not deleted either (1):\n"
                                   "%1: 550 Remove directory operation failed.";
        QTest::newRow("permissions, with the content")
            << "permissions" << "The permissions of 'root.txt' were not changed because of an error."
            << "550 SITE CHMOD command failed.";
    }

    void refusedFile()
    {
        QFETCH(QString, work);
        QFETCH(QString, message);
        QFETCH(QString, explanation);

        // The server's side: dl/{ok/a.txt, ok/deeper/b.bin, keep/root.txt, top.txt, zz.txt}, or
        // up/keep/root.txt for the upload; root.txt is root's, and keep closed to writing.
        const QString row = kOwn.Name + QStringLiteral("/file-") + work;
        const FixtureFolder remote {kFixture, row};
        const QString tree = PutTree(remote, work, QStringLiteral("keep/root.txt"), "root's\n");
        QVERIFY(!tree.isEmpty());
        const QString server = remote.Path(tree);
        const QString keep = server + QStringLiteral("/keep");
        QVERIFY(::chown(QFile::encodeName(keep + QStringLiteral("/root.txt")).constData(), 0, 0) == 0);
        QVERIFY(QFile::setPermissions(keep, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));

        // The local side: the tree to upload, root.txt in it too, and a file handed after it.
        const QString home = Local.filePath(QStringLiteral("file-") + work);
        QVERIFY(WriteFile(home + QStringLiteral("/z-after.txt"), "after\n"));
        QVERIFY(WriteFile(home + QStringLiteral("/up/one.txt"), "one\n"));
        QVERIFY(WriteFile(home + QStringLiteral("/up/ok/a.bin"), RandomBytes(50000, 7)));
        QVERIFY(WriteFile(home + QStringLiteral("/up/keep/root.txt"), "not to arrive\n"));
        QVERIFY(WriteFile(home + QStringLiteral("/up/zz.txt"), "last\n"));

        // Closed also when a check fails: nothing of this row reaches the next.
        const auto closing = qScopeGuard([] { CloseEverything(); });
        Dlg_Main* window = OpenFolder(row, tree);
        QVERIFY2(window, qPrintable(FirstWindow() ? FirstWindow()->StatusText() : QString()));
        const QString folder = window->CurrentPath;
        QVERIFY(ShowLocalFolder(window, home));

        qsizetype asked = 0;
        AnswerFileExistsQuestions();
        if (work == u"upload") {
            // Replace it, when asked.
            FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kReplace, true}};
            QVERIFY(SelectLocalRows(window, {QStringLiteral("up"), QStringLiteral("z-after.txt")}));
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        } else if (work == u"delete") {
            SelectRemoteRows(window, {QStringLiteral("dl")});
            Alerts().Answers = {1};
            asked = 1;
            QVERIFY(ChooseMenuItem(window, QStringLiteral("ItemDeleteMenu")));
        } else {
            SelectRemoteRows(window, {QStringLiteral("dl")});
            window->File_SetPermissions(QStringLiteral("dl"), true, QStringLiteral("750"), true, QString());
        }
        QVERIFY2(WaitFor([&] { return Alerts().Shown.size() > asked && IsIdle(window); }, kWaitMs),
                 qPrintable(window->StatusText()));
        QVERIFY(WaitUntilIdle(window, kWaitMs));
        SaveScreenshot(window, QStringLiteral("refused-file-") + work);

        QCOMPARE(FileExistsQuestions().Asked.size(), work == u"upload" ? 1 : 0);
        QCOMPARE(Alerts().Shown.size(), asked + 1);
        const kyToolbox::AlertRequest& alert = Alerts().Shown.last();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, message);
        QCOMPARE(alert.Explanation, QString(explanation).replace(QStringLiteral("%1"), folder + QLatin1Char('/') + tree + QStringLiteral("/keep")));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));

        // The file is as it was; everything else was done.
        QCOMPARE(ReadFile(keep + QStringLiteral("/root.txt")), QByteArray("root's\n"));
        if (work == u"upload") {
            QMap<QString, QByteArray> sent = TreeHashes(home + QStringLiteral("/up"));
            sent.insert(QStringLiteral("keep/root.txt"), Sha256(keep + QStringLiteral("/root.txt")));
            QCOMPARE(TreeHashes(server), sent);
            QCOMPARE(ReadFile(remote.Path(QStringLiteral("z-after.txt"))), QByteArray("after\n"));
        } else if (work == u"delete") {
            QCOMPARE(TreeHashes(server).keys(), (QStringList {QStringLiteral("keep"), QStringLiteral("keep/root.txt")}));
        } else {
            for (const char* path : {"", "/top.txt", "/zz.txt", "/ok", "/ok/a.txt", "/ok/deeper", "/ok/deeper/b.bin", "/keep"})
                QCOMPARE(ModeOf(server + QString::fromLatin1(path)), 0750);
            QCOMPARE(ModeOf(keep + QStringLiteral("/root.txt")), 0644);
        }
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowRefusedFolders)
#include "tst_MainWindowRefusedFolders.moc"
