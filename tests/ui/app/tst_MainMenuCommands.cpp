/*
 * Drives the main window's menu commands end to end. Each test starts the application from a fresh
 * launch with preferences that ask nothing, triggers menu items by name on the first open window,
 * and checks what the command opened or wrote. Window factories, the URL opener and the browser
 * found on PATH are replaced with test doubles, so each command's result can be seen without real
 * dialogs or a real browser. cleanup runs FreshLaunch after every test, which closes the windows
 * and wipes settings and data so that no test sees another's state.
 */
#include "ShellFixture.h"

#include "model/FTP_Server.h"
#include "sftp/SftpEventLog.h"
#include "support/TestSupport.h"
#include "ui/app/PrinterSetup.h"
#include "ui/seams/Seams.h"

#include <QPageLayout>
#include <QDialog>
#include <QPageSetupDialog>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <csignal>

using namespace quobra;
using namespace quobra::test;

namespace {

// The quiet preferences must be on disk before Start, so that the first launch opens its single
// main window without asking anything.
void Start()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    QCOMPARE(OpenWindows().size(), 1);
}

// The item is looked up on the first open window's menu bar, so Start must have opened one. A
// disabled item fails the test instead of being triggered.
void Choose(const char* name)
{
    QAction* item = OpenWindows().first()->MenuBar->Item(QString::fromLatin1(name));
    QVERIFY(item->isEnabled());
    item->trigger();
}

// Answers the page-setup dialog once it is open.
void AnswerPageSetup(bool accept, bool* seen)
{
    // A zero-delay timer fires only once an event loop runs, and here that loop is the modal
    // dialog's own, so this must be queued before the menu item that opens the dialog. seen is
    // false if no page-setup dialog is the active modal widget at that point.
    QTimer::singleShot(0, [accept, seen] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (!dialog)
            return;
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Returns the whole line with its key, or an empty array when the file has no PrinterSettings
// line.
QByteArray PrinterLine()
{
    for (const QByteArray& line : ReadFile(PrefsPath()).split('\n')) {
        if (line.startsWith("PrinterSettings=\t"))
            return line;
    }
    return {};
}

} // namespace

class tst_MainMenuCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { FreshLaunch(); }

    void newWindow();
    void applicationWindows();
    void preferencesShownModallyWithoutParent();
    void whatsNewOpensAnotherWindowEachTime();
    void webPages();
    void browserInheritsNoDescriptor();
    void pageSetup();
    void printerSetupText();
};

void tst_MainMenuCommands::newWindow()
{
    Start();
    Choose("FileNew");
    QCOMPARE(OpenWindows().size(), 2);
    // Also with no main window open.
    for (Dlg_Main* window : OpenWindows())
        window->close();
    // Deleting the closed windows now clears their guarded pointers, so OpenWindows finds none.
    // With no menu bar left to choose from, the handler is called directly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(App().MenuHandlers.value("FileNew")());
    QCOMPARE(OpenWindows().size(), 1);
}

void tst_MainMenuCommands::applicationWindows()
{
    Start();
    QWidget about;
    QWidget support;
    int aboutAsked = 0;
    // The factory is counted to show that each choice asks for the About window again, and the
    // window shown must not be modal.
    App().Window_About = [&] {
        ++aboutAsked;
        return &about;
    };
    App().Window_SupportChat = [&] { return &support; };
    Choose("AppleAboutMenu");
    Choose("AppleAboutMenu");
    QCOMPARE(aboutAsked, 2);
    QVERIFY(about.isVisible());
    QVERIFY(!about.isModal());
    Choose("HelpSupportMenu");
    QVERIFY(support.isVisible());
}

void tst_MainMenuCommands::preferencesShownModallyWithoutParent()
{
    Start();
    QDialog preferences;
    App().Window_Preferences = [&] { return &preferences; };
    App().ParentWindow = OpenWindows().first();
    bool wasModal = false;
    // This runs inside the modal loop that Preferences starts. Rejecting the dialog ends that loop
    // so Choose can return, and afterwards ParentWindow must be cleared.
    QTimer::singleShot(0, [&] {
        wasModal = preferences.isVisible() && preferences.isModal();
        preferences.reject();
    });
    Choose("EditPreferences");
    QVERIFY(wasModal);
    QVERIFY(App().ParentWindow.isNull());
}

void tst_MainMenuCommands::whatsNewOpensAnotherWindowEachTime()
{
    Start();
    std::vector<std::unique_ptr<QWidget>> windows;
    QStringList arguments;
    // Every choice must call the factory again and show a new window, with the same four arguments
    // each time, the from-version empty.
    App().Window_VersionHistory = [&](const QString& title, const QString& sku, const QString& from,
                                      const QString& to) {
        arguments << QStringList {title, sku, from, to}.join('|');
        windows.push_back(std::make_unique<QWidget>());
        return windows.back().get();
    };
    Choose("HelpWhatsNewMenu");
    Choose("HelpWhatsNewMenu");
    QCOMPARE(windows.size(), size_t(2));
    QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
    QCOMPARE(arguments, (QStringList {"What's new?|11||1.5.4", "What's new?|11||1.5.4"}));
}

void tst_MainMenuCommands::webPages()
{
    Start();
    QList<QUrl> opened;
    Seams::SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // The guard puts the default opener back even when a check above fails and the test returns
    // early.
    const auto restore = qScopeGuard([] { Seams::SetUrlOpener({}); });
    Choose("HelpAppMenu");
    Choose("HelpHomePageMenu");
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].scheme(), QStringLiteral("https"));
    // Help's application item opens a forum page, and the home-page item opens the root path of
    // the same host.
    QCOMPARE(opened[0].path(), QStringLiteral("/forum/viewforum.php"));
    QCOMPARE(opened[0].query(), QStringLiteral("f=19"));
    QCOMPARE(opened[1].path(), QStringLiteral("/"));
    QCOMPARE(opened[0].host(), opened[1].host());
}

// The desktop's browser, started from Help while an SFTP request runs, gets none of our
// descriptors: libcurl's socket pair, made without close-on-exec, stays ours.
void tst_MainMenuCommands::browserInheritsNoDescriptor()
{
    // A browser that tells who it is and stays.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString pidFile = bin.filePath(QStringLiteral("browser.pid"));
    // The script writes its process id under a temporary name and then renames it, so the file
    // never appears half written. It then execs sleep, which keeps the same process and the
    // descriptors it inherited.
    QVERIFY(WriteFile(bin.filePath(QStringLiteral("xdg-open")),
                      "#!/bin/sh\necho $$ >\"$0.tmp\" && mv \"$0.tmp\" " + QFile::encodeName(pidFile) + "\nexec sleep 600\n"));
    QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

    Start();
    // The request waits for a greeting that does not come.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    SftpOwner owner;
    owner.Socket->CurrentPath = QStringLiteral("127.0.0.1/");
    owner.Socket->OptionURL = SFTP_Socket::URLFor(owner.Socket->CurrentPath, server.serverPort());
    auto account = std::make_shared<FTP_Server>();
    account->Protocol = FTP_Server::ProtocolSFTP;
    owner.Start(account);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
    const std::unique_ptr<QTcpSocket> connection(server.nextPendingConnection());

    Choose("HelpAppMenu");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 20000);
    const qint64 pid = ReadFile(pidFile).trimmed().toLongLong();
    QVERIFY(pid > 0);
    const auto end = qScopeGuard([pid] { ::kill(pid_t(pid), SIGKILL); });
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // Waiting until the process is named sleep makes sure the exec has happened before its
    // descriptors are read.
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(proc + QStringLiteral("comm")).trimmed(), QByteArray("sleep"), 20000);
    const QStringList inherited = InheritedDescriptors(pid);
    QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(u", ")));

    // Aborting the connection ends the request, whose second event must then be a command error.
    connection->abort();
    QVERIFY(WaitForAllRequests());
    QCOMPARE(Kinds(*owner.Events).value(1), QStringLiteral("CommandError"));
}

void tst_MainMenuCommands::pageSetup()
{
    Start();

    // Cancel changes nothing, in memory or on disk.
    const QByteArray before = ReadFile(PrefsPath());
    // Cancel must leave both the stored settings and the file's bytes unchanged.
    bool seen = false;
    AnswerPageSetup(false, &seen);
    Choose("FilePageSetup");
    QVERIFY(seen);
    QVERIFY(App().Prefs_PrinterSettings.isEmpty());
    QCOMPARE(ReadFile(PrefsPath()), before);

    // OK stores the setup and writes the file, also when nothing was changed.
    AnswerPageSetup(true, &seen);
    Choose("FilePageSetup");
    QVERIFY(seen);
    const QByteArray stored = App().Prefs_PrinterSettings;
    QVERIFY(stored.startsWith("size="));
    QVERIFY(PrinterLine().size() > QByteArray("PrinterSettings=\t").size());
    // With the file deleted, OK must write it again even though the settings equal those already
    // held.
    QFile::remove(PrefsPath());
    AnswerPageSetup(true, &seen);
    Choose("FilePageSetup");
    QCOMPARE(App().Prefs_PrinterSettings, stored);
    QVERIFY(QFileInfo::exists(PrefsPath()));
}

void tst_MainMenuCommands::printerSetupText()
{
    // Text and Apply must round-trip a Letter landscape layout with margins in points.
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40),
                             QPageLayout::Point);
    QPageLayout back;
    QVERIFY(PrinterSetup::Apply(PrinterSetup::Text(layout), back));
    QCOMPARE(back.pageSize().id(), QPageSize::Letter);
    QCOMPARE(back.orientation(), QPageLayout::Landscape);
    QCOMPARE(back.margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));

    // Anything else leaves the layout alone.
    for (const QByteArray& text :
        {QByteArray(), QByteArray("\x00\x01page"), QByteArray("size=0x0;orientation=0;margins=0,0,0,0"),
            QByteArray("size=612x792;orientation=7;margins=0,0,0,0"),
            QByteArray("size=nanx792;orientation=0;margins=0,0,0,0"),
            QByteArray("size=612x1e300;orientation=0;margins=0,0,0,0"),
            QByteArray("size=612x792;orientation=0;margins=0,inf,0,0")}) {
        // Each malformed text (empty, binary, a zero, NaN or huge size, an unknown orientation, an
        // infinite margin) must make Apply return false and leave the layout equivalent to what it
        // was before.
        QPageLayout kept = layout;
        QVERIFY(!PrinterSetup::Apply(text, kept));
        QVERIFY(kept.isEquivalentTo(layout));
    }
}

// The macro makes MainApplication the test's application object, so App() and Application() reach
// the real shell, and it closes every window after the tests.
QUOBRA_SHELL_TEST_MAIN(tst_MainMenuCommands)
#include "tst_MainMenuCommands.moc"
