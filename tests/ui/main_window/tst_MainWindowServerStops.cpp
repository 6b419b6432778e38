// A server that stops in the middle of a large download: a private vsftpd made from the FTPES
// fixture's configuration (its own port, its rate held down so the download takes a few
// seconds) is stopped by its process id while the window downloads through its own commands.
// The window ends the task with one alert that names the file and how much of it arrived, asks
// nothing, is idle with Abort off, and the partial file stays; with the server started again,
// the window's download resumes it and the file is the server's, by SHA-256. Stopped while the
// window is idle, the server's end is told as well.
#include "ftp/AtRest.h"
#include "ftp/ServerDisk.h"

#include "ftp/FTP_CommandSocket.h"
#include "ui/WindowFixture.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/main_window/TransferProgressText.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStackedWidget>
#include <QTcpSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QString kOwnFolder = QStringLiteral("quobra-server-stops-%1").arg(QCoreApplication::applicationPid());
const QString kFile = QStringLiteral("large.bin");
constexpr qint64 kSize = 48 * 1024 * 1024;
// While the first download runs: about six seconds for the whole file.
constexpr qint64 kRate = 8 * 1024 * 1024;
constexpr int kWaitMs = 60000;

QString FixtureRoot()
{
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

// A vsftpd of the test's own, made from the fixture's configuration: every setting kept but its
// port, passive ports (any), log file and transfer rate. It leads its own process group, which
// its session processes join; stopping it stops them all.
class PrivateServer
{
public:
    explicit PrivateServer(QString folder)
        : Folder(std::move(folder))
    {
    }
    ~PrivateServer() { Stop(); }

    bool Start(quint16 port, qint64 rate)
    {
        QFile fixture(QFileInfo(ServerValue(kFixture, QStringLiteral("LOG"))).path() + QStringLiteral("/vsftpd.conf"));
        if (!fixture.open(QIODevice::ReadOnly))
            return false;
        QByteArray config;
        for (const QByteArray& line : fixture.readAll().split('\n')) {
            const QByteArray key = line.left(line.indexOf('='));
            if (key == "listen_port" || key == "pasv_min_port" || key == "pasv_max_port" || key == "vsftpd_log_file")
                continue;
            config += line + '\n';
        }
        config += "listen_port=" + QByteArray::number(port) + "\npasv_min_port=0\npasv_max_port=0\n";
        config += "vsftpd_log_file=" + (Folder + QStringLiteral("/vsftpd.log")).toUtf8() + '\n';
        if (rate > 0)
            config += "local_max_rate=" + QByteArray::number(rate) + '\n';
        const QString path = Folder + QStringLiteral("/vsftpd.conf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size())
            return false;
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        Process.setChildProcessModifier([] { ::setsid(); });
        Process.setProcessChannelMode(QProcess::MergedChannels);
        Process.start(QStringLiteral("/usr/sbin/vsftpd"), {path});
        if (!Process.waitForStarted(5000))
            return false;
        // Up once it greets.
        return WaitFor([port] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            return probe.waitForConnected(200) && probe.waitForReadyRead(1000) && probe.readAll().startsWith("220");
        }, 15000);
    }

    // The server and its sessions stop, as when the server's process is stopped by its id: each
    // session leads a process group of its own, which goes with it.
    void Stop()
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        const pid_t server = pid_t(Process.processId());
        for (const pid_t session : ChildrenOf(server))
            ::kill(-session, SIGTERM);
        ::kill(server, SIGTERM);
        if (!Process.waitForFinished(5000)) {
            ::kill(server, SIGKILL);
            Process.waitForFinished(5000);
        }
    }

    QString Output() { return QString::fromUtf8(Process.readAll()); }

private:
    static QList<pid_t> ChildrenOf(pid_t parent)
    {
        QList<pid_t> children;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the fields after the name's closing parenthesis.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toInt() == parent)
                children << pid_t(entry.toInt());
        }
        return children;
    }

    QString Folder;
    QProcess Process;
};

// The fixture's certificate, trusted for another port of the same host.
bool TrustFixtureCertificateOn(quint16 port)
{
    const QString fingerprint = FingerprintOf(ServerValue(kFixture, QStringLiteral("SERVER_CERT")));
    return !fingerprint.isEmpty() && Pin(QStringLiteral("127.0.0.1"), port, fingerprint);
}

} // namespace

class tst_MainWindowServerStops : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;

    QString OwnFolder() const { return FixtureRoot() + QLatin1Char('/') + kOwnFolder; }

    // The application started with one FTPES account of the private server on port, its
    // certificate trusted; its first window on screen.
    Dlg_Main* LaunchWith(const QString& name, quint16 port, FTP_ServerPtr& account)
    {
        account = FixtureAccount(kFixture, name, FTP_Server::ProtocolFTPES);
        account->Port = port;
        account->InitialPath = kOwnFolder;
        LaunchSetup setup;
        setup.Accounts = {account};
        StartApplication(setup);
        if (!TrustFixtureCertificateOn(port))
            return nullptr;
        Dlg_Main* window = FirstWindow();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftpes is not running");
        QVERIFY(Local.isValid());
        QDir(OwnFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(OwnFolder()));
        QFile file(OwnFolder() + QLatin1Char('/') + kFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(RandomBytes(kSize, 22)), kSize);
        file.close();
        QVERIFY(GiveOwnership(OwnFolder(), FixtureRoot()));
    }

    void cleanupTestCase()
    {
        CloseEverything();
        QDir(OwnFolder()).removeRecursively();
    }

    void downloadOutlivesTheServer()
    {
        const quint16 port = ClosedPort();
        QVERIFY(port != 0);
        PrivateServer server(Local.path());
        QVERIFY2(server.Start(port, kRate), qPrintable(server.Output()));

        const QString downloads = Local.filePath(QStringLiteral("downloads"));
        QVERIFY(QDir().mkpath(downloads));
        const QString local = downloads + QLatin1Char('/') + kFile;
        FTP_ServerPtr account;
        Dlg_Main* window = LaunchWith(QStringLiteral("Stopping server"), port, account);
        QVERIFY(window);
        auto openSession = [&] {
            return DoubleClickServer(window, account->Name)
                && WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(kFile); }, kWaitMs);
        };
        auto download = [&] {
            QVERIFY(ShowLocalFolder(window, downloads));
            SelectRemoteRows(window, {kFile});
            AnswerChoosers({local});
            QVERIFY(ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")));
        };
        QVERIFY2(openSession(), qPrintable(window->StatusText()));

        // Stopped once a sixth of the file has arrived.
        download();
        QVERIFY(WaitFor([&] { return QFileInfo(local).size() >= kSize / 6; }, kWaitMs));
        QVERIFY(!window->Status_Idle);
        server.Stop();

        QVERIFY2(WaitFor([&] { return !Alerts().Shown.isEmpty() && IsIdle(window); }, kWaitMs),
                 qPrintable(window->StatusText()));
        // The partial file shows in the local list.
        QVERIFY(WaitFor([&] { return window->LB_Files_Local_Model->RowOf(local) >= 0; }));
        // Once the connection has closed and what it posted has run, no second alert can come.
        QVERIFY(WaitClosed(window->CurrentConnection()));
        SaveScreenshot(window, QStringLiteral("server-stopped-mid-download"));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        const qint64 partial = QFileInfo(local).size();
        QVERIFY2(partial >= kSize / 6 && partial < kSize, qPrintable(QString::number(partial)));
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Message, QStringLiteral("The connection to 'Stopping server' was lost while transferring "
                                               "'large.bin': %1 of 48.0 MB had been transferred.")
                                    .arg(TransferProgress_Amount(partial)));
        QVERIFY2(!alert.Explanation.isEmpty(), qPrintable(alert.Message));
        QVERIFY(!alert.ShowCancel);
        // Idle, nothing to abort, and the session closed as after a lost connection.
        QVERIFY(IsIdle(window));
        QVERIFY(!window->ToolbarMain->AbortButton->isEnabled());
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(!window->Status_Plugged);
        // What arrived is the start of the server's file.
        QFile head(local);
        QVERIFY(head.open(QIODevice::ReadOnly));
        QCOMPARE(head.readAll(), RandomBytes(kSize, 22).left(partial));
        head.close();

        // Started again, at full speed: the window's download resumes the file.
        QVERIFY2(server.Start(port, 0), qPrintable(server.Output()));
        QVERIFY2(openSession(), qPrintable(window->StatusText()));
        AnswerFileExistsQuestions();
        FileExistsQuestions().Answers = {FileExistsScript::Answer {Dlg_FileExistWithResume::kResume, false}};
        download();
        QVERIFY2(WaitFor([&] { return IsIdle(window) && QFileInfo(local).size() == kSize; }, kWaitMs),
                 qPrintable(window->StatusText()));
        QCOMPARE(FileExistsQuestions().Asked.size(), 1);
        // That question is the only one: the chooser does not ask about the file of its own.
        QVERIFY(!Choosers().Asked.last().confirmOverwrite);
        // Only the rest was fetched.
        QVERIFY(ReadFile(Local.filePath(QStringLiteral("vsftpd.log"))).contains(QByteArray(QByteArray("REST ") + QByteArray::number(partial))));
        QCOMPARE(Sha256(local), Sha256(OwnFolder() + QLatin1Char('/') + kFile));
        QCOMPARE(Alerts().Shown.size(), 1);
        Seams::SetDialogRunner({});
        Seams::SetFileChooser({});
        // Disconnected first: a server that stops under a session is told as a lost connection.
        window->ToolbarMain->Press(window->ToolbarMain->CloseButton);
        QVERIFY(WaitFor([&] { return window->PagePanel1->currentIndex() == 0 && IsIdle(window); }));
        server.Stop();
        QCOMPARE(Alerts().Shown.size(), 1);
    }

    // The server stops while the window only shows its folder: the window says that the
    // connection to the account was lost (not a silent return to the server list), and is back
    // at the server list, ready to connect again.
    void serverStopsWhileIdle()
    {
        const quint16 port = ClosedPort();
        QVERIFY(port != 0);
        PrivateServer server(Local.path());
        QVERIFY2(server.Start(port, 0), qPrintable(server.Output()));
        FTP_ServerPtr account;
        Dlg_Main* window = LaunchWith(QStringLiteral("Idle server"), port, account);
        QVERIFY(window);
        QVERIFY(DoubleClickServer(window, account->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(kFile); }, kWaitMs),
                 qPrintable(window->StatusText() + QLatin1Char(' ') + AlertTexts()));
        QVERIFY2(Alerts().Shown.isEmpty(), qPrintable(AlertTexts()));

        server.Stop();
        QVERIFY2(WaitFor([&] { return !Alerts().Shown.isEmpty(); }, kWaitMs), qPrintable(window->StatusText()));
        QVERIFY(WaitClosed(window->CurrentConnection()));
        SaveScreenshot(window, QStringLiteral("server-stopped-while-idle"));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest alert = Alerts().Shown.first();
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Title, QStringLiteral("Error"));
        QCOMPARE(alert.Message, QStringLiteral("The connection to 'Idle server' was lost."));
        QVERIFY(!alert.ShowCancel);
        QVERIFY(IsIdle(window));
        QCOMPARE(window->PagePanel1->currentIndex(), 0);
        QVERIFY(window->ToolbarMain->OpenButton->isEnabled());
        QVERIFY(!window->Status_Plugged);
        QCOMPARE(window->StatusText(), QStringLiteral("Idle..."));
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowServerStops)
#include "tst_MainWindowServerStops.moc"
