// A user stopping a large download and a large upload with Transfer > Abort, against vsftpd over
// plain FTP and FTPES and pyftpdlib over FTPES: within moments the window is idle with Abort off,
// the partial download stays for a resume, the aborted upload's alert says the server holds an
// incomplete file, and a listing and another transfer work at once. And a transfer that ends
// while the "stop the current task?" question is open leaves the window idle after OK.
#include "ftp/ServerDisk.h"

#include "ui/WindowFixture.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// The folder name carries the process id, so two test processes use different remote folders.
const QString kOwnFolder = QStringLiteral("quobra-window-abort-%1").arg(QCoreApplication::applicationPid());
constexpr int kWaitMs = 60000;
// Large enough to be stopped half way even at loopback speed; sparse, so only what moves before
// the stop takes room on disk.
constexpr qint64 kLarge = qint64(4) << 30;

// The parent folder is made first. Truncate then resize extends the file to size without writing
// data. The function returns false if either open or resize fails.
bool MakeSparse(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// The bar is refreshed first, then the item named TransferAbortMenu is asked whether it is
// enabled.
bool AbortMenuEnabled(Dlg_Main* window)
{
    window->MenuBar->Refresh();
    return window->MenuBar->Item(QStringLiteral("TransferAbortMenu"))->isEnabled();
}

// The window shows a transfer under way: a first part of the file has moved.
bool TransferShown(Dlg_Main* window, const QString& verb)
{
    // Maximum 100 and value at least 1 mean at least one percent has moved. For kLarge that is
    // over 40 MiB, so the abort lands mid-transfer.
    return !window->Status_Idle && window->StatusText().startsWith(verb) && window->ProgressBar1->maximum() == 100
        && window->ProgressBar1->value() >= 1;
}

} // namespace

class tst_MainWindowAbort : public QObject
{
    Q_OBJECT

private:
    // Holds one home folder per data row; removed together with the test object.
    QTemporaryDir Local;

private Q_SLOTS:
    void initTestCase() { QVERIFY(Local.isValid()); }

    void cleanupTestCase()
    {
        // Windows are closed before each fixture's own folder is removed. This also clears folders
        // left behind by rows that failed before their own cleanup.
        CloseEverything();
        for (const char* fixture : {"vsftpd_ftps", "vsftpd_ftpes", "pyftpdlib_ftpes"})
            QDir(FixtureFolder {QLatin1String(fixture), kOwnFolder}.Path()).removeRecursively();
    }

    void abortMidTransfer_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("protocol");
        // The fixture named vsftpd_ftps serves the plain FTP row here, with ProtocolFTP.
        QTest::newRow("vsftpd, plain FTP") << QStringLiteral("vsftpd_ftps") << qint64(FTP_Server::ProtocolFTP);
        QTest::newRow("vsftpd, FTPES") << QStringLiteral("vsftpd_ftpes") << qint64(FTP_Server::ProtocolFTPES);
        QTest::newRow("pyftpdlib, FTPES") << QStringLiteral("pyftpdlib_ftpes") << qint64(FTP_Server::ProtocolFTPES);
    }

    void abortMidTransfer()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, protocol);
        // No PORT value means the fixture is not running, and the row fails rather than being
        // skipped.
        if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
            QFAIL(qPrintable(QStringLiteral("fixture %1 is not running").arg(fixture)));
        const FixtureFolder remote {fixture, kOwnFolder};
        // Leftovers from an earlier run are cleared before new files are written.
        QDir(remote.Path()).removeRecursively();
        QVERIFY(MakeSparse(remote.Path(QStringLiteral("down.bin")), kLarge));
        QVERIFY(remote.Put(QStringLiteral("small.txt"), "small\n"));
        QVERIFY(GiveOwnership(remote.Path(), remote.Root()));
        // Spaces in the data tag become underscores: "vsftpd, plain FTP" gives the folder
        // "vsftpd,_plain_FTP".
        const QString home = Local.filePath(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(MakeSparse(home + QStringLiteral("/up.bin"), kLarge));
        QVERIFY(WriteFile(home + QStringLiteral("/second.txt"), "second\n"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/downloads")));

        const FTP_ServerPtr account = FixtureAccount(fixture, QStringLiteral("Abort account"), protocol);
        account->InitialPath = kOwnFolder;
        LaunchSetup setup;
        setup.Accounts = {account};
        // Only encrypted rows list the fixture as trusted.
        if (protocol != FTP_Server::ProtocolFTP)
            setup.TrustedFixtures = {fixture};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(DoubleClickServer(window, account->Name));
        // The session counts as ready only when it is idle and the listing already shows down.bin.
        // On timeout the status text is printed.
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("down.bin")); },
                         kWaitMs),
                 qPrintable(window->StatusText()));
        // Focus is set both through Qt and through the window's own record before the menu command
        // runs.
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferModeBinaryMenu")));

        // Transfer > Abort, OK: the task ends in moments, Abort off, nothing left "Cancelling".
        auto abortAndSettle = [&](const QString& cancelledText, bool twice) {
            QVERIFY(AbortMenuEnabled(window));
            // Two OK answers are queued: one for the question, and one for the second question
            // that an impatient second Abort raises.
            Alerts().Answers = {1, 1};
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferAbortMenu")));
            QCOMPARE(Alerts().Shown.value(0).Message, QStringLiteral("Do you really want to stop the current task?"));
            // The status switches to "Cancelling" as soon as OK is given, before the transfer has
            // stopped.
            QCOMPARE(window->StatusText(), QStringLiteral("Cancelling the current task..."));
            // Impatient: Abort again while the first is carried out.
            if (twice) {
                QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferAbortMenu")));
                // The second Abort asks again. Dropping that alert keeps later counts starting
                // from the first question only.
                QCOMPARE(Alerts().Shown.size(), 2);
                Alerts().Shown.removeLast();
            }
            // Cleared so no queued answer is left for alerts raised later.
            Alerts().Answers.clear();
            // 20 seconds, far below kWaitMs, is the limit for "within moments".
            QVERIFY2(WaitUntilIdle(window, 20000), qPrintable(window->StatusText()));
            QCOMPARE(window->StatusText(), cancelledText);
            QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
            QVERIFY(!AbortMenuEnabled(window));
            QVERIFY(window->LB_Files->isEnabled());
            // The abort must leave the connection plugged, so the session can go on.
            QVERIFY(window->Status_Plugged);
        };
        // The session goes on at once: the folder lists again.
        auto listsAgain = [&] {
            // The folder is captured first, and that same folder is asked for again.
            const QString folder = window->CurrentPath;
            window->Server_ChangeDirectory(folder, true);
            QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("small.txt")); },
                             kWaitMs),
                     qPrintable(window->StatusText()));
            QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        };

        // ---- A download, stopped half way.
        const QString partial = home + QStringLiteral("/downloads/down.bin");
        QVERIFY(ShowLocalFolder(window, home + QStringLiteral("/downloads")));
        SelectRemoteRows(window, {QStringLiteral("down.bin")});
        // Supplies the save path the download asks for, inside the shown downloads folder.
        AnswerChoosers({partial});
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        QVERIFY2(WaitFor([&] { return TransferShown(window, QStringLiteral("Downloading")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        // Cleared so the count after the abort starts with the question.
        Alerts().Shown.clear();
        abortAndSettle(QStringLiteral("The download has been cancelled."), true);
        // A stopped download raises only the question, with no warning after it.
        QCOMPARE(Alerts().Shown.size(), 1);
        const qint64 kept = QFileInfo(partial).size();
        // The partial file stays, larger than zero and smaller than the whole, ready for a resume.
        QVERIFY2(kept > 0 && kept < kLarge, qPrintable(QString::number(kept)));
        listsAgain();
        // Another download.
        SelectRemoteRows(window, {QStringLiteral("small.txt")});
        AnswerChoosers({home + QStringLiteral("/downloads/small.txt")});
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && QFileInfo::exists(home + QStringLiteral("/downloads/small.txt")); },
                         kWaitMs),
                 qPrintable(window->StatusText()));
        QCOMPARE(ReadFile(home + QStringLiteral("/downloads/small.txt")), QByteArray("small\n"));
        // The second download leaves the partial file exactly as it was.
        QCOMPARE(QFileInfo(partial).size(), kept);
        QCOMPARE(Alerts().Shown.size(), 1);

        // ---- An upload, stopped half way.
        QVERIFY(ShowLocalFolder(window, home));
        QVERIFY(SelectLocalRows(window, {QStringLiteral("up.bin")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitFor([&] { return TransferShown(window, QStringLiteral("Uploading")); }, kWaitMs),
                 qPrintable(window->StatusText()));
        Alerts().Shown.clear();
        abortAndSettle(QStringLiteral("The upload has been cancelled."), false);
        // The question, then one warning that names what the server now holds.
        QVERIFY(WaitFor([&] { return Alerts().Shown.size() == 2; }, kWaitMs));
        const kyToolbox::AlertRequest warning = Alerts().Shown.at(1);
        QCOMPARE(warning.Icon, 1);
        QVERIFY2(warning.Message.contains(QStringLiteral("incomplete")), qPrintable(warning.Message));
        // The warning ends with the remote path of the partial upload, "/" + own folder +
        // "/up.bin".
        QVERIFY2(warning.Message.endsWith(QLatin1Char('/') + kOwnFolder + QStringLiteral("/up.bin")), qPrintable(warning.Message));
        // The server holds less than the whole file.
        QVERIFY(QFileInfo(remote.Path(QStringLiteral("up.bin"))).size() < kLarge);
        listsAgain();
        // Another upload.
        QVERIFY(SelectLocalRows(window, {QStringLiteral("second.txt")}));
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferUploadMenu")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("second.txt")); },
                         kWaitMs),
                 qPrintable(window->StatusText()));
        QCOMPARE(ReadFile(remote.Path(QStringLiteral("second.txt"))), QByteArray("second\n"));
        // The second upload adds no alert to the question and the warning.
        QCOMPARE(Alerts().Shown.size(), 2);
        QVERIFY(SaveScreenshot(window, QStringLiteral("abort_") + QString::fromLatin1(QTest::currentDataTag()).replace(
                                                                         QLatin1Char(' '), QLatin1Char('_'))));
        QDir(home).removeRecursively();
        QDir(remote.Path()).removeRecursively();
    }

    // The transfer ends while "Do you really want to stop the current task?" is open: OK then
    // has nothing to stop, and the window stays idle, not "Cancelling".
    void transferEndsWhileAsking()
    {
        const QString fixture = QStringLiteral("vsftpd_ftpes");
        if (ServerValue(fixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftpes is not running");
        const FixtureFolder remote {fixture, kOwnFolder};
        QDir(remote.Path()).removeRecursively();
        // 32 MiB of random bytes from seed 5, compared by hash once the download ends.
        const QByteArray content = RandomBytes(32 << 20, 5);
        QVERIFY(remote.Put(QStringLiteral("mid.bin"), content));
        QVERIFY(GiveOwnership(remote.Path(), remote.Root()));
        const QString downloads = Local.filePath(QStringLiteral("asking"));
        QVERIFY(QDir().mkpath(downloads));

        const FTP_ServerPtr account = FixtureAccount(fixture, QStringLiteral("Asking account"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder;
        LaunchSetup setup;
        setup.Accounts = {account};
        setup.TrustedFixtures = {fixture};
        StartApplication(setup);
        Dlg_Main* window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(DoubleClickServer(window, account->Name));
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("mid.bin")); }, kWaitMs));
        Alerts().Shown.clear();

        // The question stays open until the download has ended behind it.
        bool endedWhileAsking = false;
        // Any other alert is answered 0 at once. The stop question instead blocks inside the
        // presenter until the window is idle, so the download finishes behind it, and then answers
        // OK.
        kyToolbox::SetAlertPresenter([&](const kyToolbox::AlertRequest& request) {
            Alerts().Shown << request;
            if (request.Message != QStringLiteral("Do you really want to stop the current task?"))
                return 0;
            endedWhileAsking = WaitUntilIdle(window, kWaitMs);
            return 1;
        });
        QVERIFY(ShowLocalFolder(window, downloads));
        SelectRemoteRows(window, {QStringLiteral("mid.bin")});
        AnswerChoosers({downloads + QStringLiteral("/mid.bin")});
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        // Right after the menu command the window is busy, so the download has started before
        // Abort is chosen.
        QVERIFY(!window->Status_Idle);
        // Returns only after the presenter has waited out the download and answered OK.
        QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferAbortMenu")));
        QVERIFY(endedWhileAsking);
        // Lets events queued while the question was open run before the idle state is checked.
        QCoreApplication::processEvents();
        QVERIFY(IsIdle(window));
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
        QVERIFY(!AbortMenuEnabled(window));
        QVERIFY(!window->ProgressBar1->isVisible());
        // Matching hashes show the download completed whole, despite the OK given to the stop
        // question.
        QCOMPARE(Sha256(downloads + QStringLiteral("/mid.bin")), Sha256(remote.Path(QStringLiteral("mid.bin"))));
        // Only the question was shown; nothing followed it.
        QCOMPARE(Alerts().Shown.size(), 1);
        // And the session goes on.
        window->Server_ChangeDirectory(window->CurrentPath, true);
        QVERIFY(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("mid.bin")); }, kWaitMs));
        QVERIFY(SaveScreenshot(window, QStringLiteral("abort_after_transfer_ended")));
        QDir(remote.Path()).removeRecursively();
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowAbort)
#include "tst_MainWindowAbort.moc"
