/*
 * Tests launch, shutdown and application-wide behaviour of the shell. Most tests call FreshLaunch,
 * write QuietPrefs to the preferences path and start Application(). They then inspect the Main
 * object from App(), its windows, the data folder and the error log. LanguageCode fakes the
 * interface language a catalogue would report. Entries lists a folder including hidden files.
 * RunUntilQuit drives the event loop for tests in which the application quits on its own. Tests
 * that turn quitOnLastWindowClosed off turn it back on before they end.
 */
#include "ShellFixture.h"

#include "platform/CertificateTrust.h"
#include "platform/Exceptions.h"

#include <QIcon>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

#include <stdexcept>
#include <system_error>

#include <sys/resource.h>

using namespace quobra;
using namespace quobra::test;

namespace {

// Answers the interface language code, as a catalogue of that language would.
class LanguageCode : public QTranslator
{
public:
    // Holds the code that translate hands back for the one lookup it answers.
    explicit LanguageCode(QString code) : Code(std::move(code)) {}
    // Reports a catalogue even though none is loaded, so the translator is not treated as empty
    // once installed.
    bool isEmpty() const override { return false; }
    // Only the "Version" context with the "kLanguageCode" disambiguation gets the code. Every
    // other lookup gets a null string, so Qt falls back to another translator or to the source
    // text.
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (qstrcmp(context, "Version") == 0 && qstrcmp(disambiguation, "kLanguageCode") == 0)
            return Code;
        Q_UNUSED(source);
        return QString();
    }
    QString Code;
};

QStringList Entries(const QString& folder)
{
    // Hidden files count but "." and ".." do not, so a lone ".hidden" file keeps a folder from
    // reading as empty.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs the event loop until the application quits; false when it did not within a few seconds.
bool RunUntilQuit(const std::function<void()>& then)
{
    bool timedOut = false;
    // A zero-delay timer queues the action, so it runs inside exec below rather than before the
    // loop starts.
    QTimer::singleShot(0, then);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // After 5000 ms the guard ends the loop with code 1 and marks the timeout.
    guard.start(5000);
    const int result = QCoreApplication::exec();
    // True only when the loop ended by itself with code 0.
    return !timedOut && result == 0;
}

} // namespace

class tst_MainStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets after every test so windows, preferences and files do not leak into the next one.
    void cleanup() { FreshLaunch(); }

    void startUpInOrder();
    void startUpWithoutAPreferencesFile();
    void startUpTurnsCoreDumpsOff();
    void listSizeOutOfRange_data();
    void listSizeOutOfRange();
    void certificateQuestion_data();
    void certificateQuestion();
    void rightToLeftLanguages_data();
    void rightToLeftLanguages();
    void iconsWithoutTemporaryFolder();
    void closingTheLastWindowQuitsAndEmptiesTemporaryFiles();
    void quitClosesEveryWindow();
    void reopenRequest_data();
    void reopenRequest();
    void activationReopensOnlyWithAWindowOnScreen();
    void unhandledErrorsAreLoggedAndTheApplicationGoesOn_data();
    void unhandledErrorsAreLoggedAndTheApplicationGoesOn();
};

void tst_MainStartup::startUpInOrder()
{
    // The file holds LaunchCount 41, so 42 below shows the launch raised it by one. It also holds
    // one recent location.
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs("LaunchCount=\t41\nListFont=\tDejaVu Sans\nListSize=\t15\n"
                                              "\\Recent_Location=\tOffice\tftp.example.com\t/pub\t/pub\t0\n")));
    Application().Start();
    Main& app = App();

    // Folders made before the preferences were read.
    for (const char* folder : {"Error Logs", "Connection Logs", "Old files", "Temporary Files"})
        QVERIFY2(QFileInfo(DataFolder() + "/" + folder).isDir(), folder);
    QCOMPARE(app.Folder_Prefs, ConfigFolder());
    QCOMPARE(app.Prefs_ListFont, QStringLiteral("DejaVu Sans"));
    QCOMPARE(app.Prefs_ListFontSize, 15);
    QCOMPARE(kyReview::LaunchCount, 42);
    QVERIFY(app.Prefs_AppVersion.startsWith("1.5.4"));
    QCOMPARE(app.Prefs_UseHTMLSyntaxEditor, 1);
    QVERIFY(!app.Status_RTL);
    QVERIFY(!app.isSandBoxed);
    QCOMPARE(app.SpecialFolder_UserHome, QDir::homePath());
    QCOMPARE(app.SpecialFolder_Downloads, QDir::homePath() + "/Downloads");
    QVERIFY(app.MenuHandlers.contains("FileNew"));

    // The first window: designed title, slot 1, shown, the lists in the preferred font.
    QCOMPARE(app.OpenedDoc.size(), 2);
    // Slot 0 stays empty; windows start at slot 1, matching DocumentNumber 1.
    QVERIFY(app.OpenedDoc[0].isNull());
    Dlg_Main* window = app.OpenedDoc[1];
    QVERIFY(window);
    QCOMPARE(window->DocumentNumber, 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(window->isVisible());
    QCOMPARE(app.SessionDlg.data(), window);
    QCOMPARE(app.MainWindowCount, 1);
    QCOMPARE(app.Window_Number, 0);
    // Startingup must be cleared once the launch has finished.
    QVERIFY(!app.Startingup);
    QCOMPARE(window->LB_Files->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(window->LB_Servers->font().pixelSize(), 15);
    QCOMPARE(window->MenuBar->RecentEntries().size(), 1);

    // Icons: the sample folder lies in Temporary Files; both pictures come in two sizes.
    QVERIFY(QFileInfo(DataFolder() + "/Temporary Files/tempfolder").isDir());
    // The sample folder is made inside Temporary Files and left empty.
    QVERIFY(Entries(DataFolder() + "/Temporary Files/tempfolder").isEmpty());
    QVERIFY(app.Prefs_AppIcon && !app.Prefs_AppIcon->isNull());
    QVERIFY(app.Icon_Folder && app.Icon_Alias);
    QCOMPARE(app.Icon_Folder->availableSizes(), (QList<QSize> {QSize(16, 16), QSize(32, 32)}));
    QCOMPARE(app.Icon_Alias->availableSizes(), (QList<QSize> {QSize(16, 16), QSize(32, 32)}));
    // The alias arrow is drawn over the folder.
    QVERIFY(app.Icon_Alias->pixmap(32).toImage() != app.Icon_Folder->pixmap(32).toImage());
    // An empty error log shows nothing failed during the launch.
    QCOMPARE(ErrorLogText(), QString());

    // The second window: numbered, at the next slot.
    app.Document_Create(QString());
    // The second window takes slot 2 and the title "untitled 1", while the first one is titled
    // "Untitled".
    QCOMPARE(app.OpenedDoc.size(), 3);
    QCOMPARE(app.OpenedDoc[2]->windowTitle(), QStringLiteral("untitled 1"));
    QCOMPARE(app.OpenedDoc[2]->DocumentNumber, 2);
    QCOMPARE(app.MainWindowCount, 2);
    // A reload of the preferences for the new window keeps the raised launch count.
    QCOMPARE(kyReview::LaunchCount, 42);
}

void tst_MainStartup::startUpWithoutAPreferencesFile()
{
    // A first launch asks about the update check; the answer is kept.
    int asked = 0;
    // With no preferences file, the handler counts update questions and answers 0. That answer is
    // what must be saved as CheckForUpdatesAtLaunch 0.
    FreshLaunch([&](const kyToolbox::AlertRequest&) {
        ++asked;
        return 0;
    });
    Application().Start();
    QCOMPARE(asked, 1);
    QVERIFY(QFileInfo(PrefsPath()).isFile());
    QCOMPARE(kyReview::LaunchCount, 1);
    QCOMPARE(OpenWindows().size(), 1);
    QVERIFY(ReadFile(PrefsPath()).contains("CheckForUpdatesAtLaunch=\t0\n"));
}

void tst_MainStartup::startUpTurnsCoreDumpsOff()
{
    // Started from a shell that allows core dumps: the process holds every account's password.
    rlimit limit {};
    QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
    // Raises the soft limit to the hard one. If the hard limit is 0, or raising fails, there is
    // nothing to test.
    limit.rlim_cur = limit.rlim_max;
    if (limit.rlim_cur == 0 || setrlimit(RLIMIT_CORE, &limit) != 0)
        QSKIP("core dumps cannot be allowed in this environment");
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();

    QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
    // Both limits must be 0 after launch. With the hard limit at 0, an unprivileged process cannot
    // raise the soft one again.
    QCOMPARE(limit.rlim_cur, rlim_t(0));
    QCOMPARE(limit.rlim_max, rlim_t(0));
}

void tst_MainStartup::listSizeOutOfRange_data()
{
    QTest::addColumn<QByteArray>("value");
    // The lists' pixel size; 0 for the standard size of the desktop's font.
    QTest::addColumn<int>("size");

    // Only 1 to 288 is kept; anything else falls back to 0. "4294967308" is 2^32 + 12, so cutting
    // it to 32 bits would yield a plausible 12. "2147483648" is one past the largest int.
    QTest::newRow("smallest") << QByteArray("1") << 1;
    QTest::newRow("largest") << QByteArray("288") << 288;
    QTest::newRow("too large") << QByteArray("289") << 0;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-12") << 0;
    QTest::newRow("past an int") << QByteArray("2147483648") << 0;
    QTest::newRow("wraps to a plausible size") << QByteArray("4294967308") << 0;
    QTest::newRow("largest 64-bit number") << QByteArray("9223372036854775807") << 0;
    QTest::newRow("past 64 bits") << QByteArray("99999999999999999999") << 0;
    QTest::newRow("smallest 64-bit number") << QByteArray("-9223372036854775808") << 0;
    QTest::newRow("huge exponent") << QByteArray("1e300") << 0;
}

void tst_MainStartup::listSizeOutOfRange()
{
    QFETCH(QByteArray, value);
    QFETCH(int, size);

    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs("ListSize=\t" + value + "\n")));
    // Any warning from QFont, such as one about a bad pixel size, fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QFont")));
    Application().Start();
    Dlg_Main* window = OpenWindows().value(0);
    QVERIFY(window);
    const QFont standard = QApplication::font();
    // The four lists are cast to one pointer type so a single braced list can hold them.
    for (QTreeView* list : {window->LB_Servers, static_cast<QTreeView*>(window->LB_Files),
                            static_cast<QTreeView*>(window->LB_History), static_cast<QTreeView*>(window->LB_Files_Local)}) {
        // A positive size must appear as the pixel size. With 0, both pixel and point size must
        // equal the application's standard font.
        if (size > 0) {
            QCOMPARE(list->font().pixelSize(), size);
        } else {
            QCOMPARE(list->font().pixelSize(), standard.pixelSize());
            QCOMPARE(list->font().pointSizeF(), standard.pointSizeF());
        }
    }
}

void tst_MainStartup::certificateQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("connect");

    // Answer 1 means Connect and must yield true; answer 0 means Cancel and must yield false.
    QTest::newRow("Connect") << 1 << true;
    QTest::newRow("Cancel") << 0 << false;
}

void tst_MainStartup::certificateQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, connect);

    kyToolbox::AlertRequest seen;
    FreshLaunch([&](const kyToolbox::AlertRequest& request) {
        seen = request;
        return answer;
    });
    CertificateQuestion question;
    question.Host = QStringLiteral("ftp.example.com");
    question.Port = 21;
    question.Reason = QStringLiteral("The certificate is self-signed, and untrusted");
    question.Fingerprint = QStringLiteral("ab12cd");
    // The handler records the alert request, so its title (host:port), message and captions can be
    // checked.
    QCOMPARE(MainApplication::AskAboutCertificate(question), connect);
    QCOMPARE(seen.Title, QStringLiteral("ftp.example.com:21"));
    QCOMPARE(seen.Message, QStringLiteral("The certificate of 'ftp.example.com' could not be verified. Do you want to connect anyway?"));
    QVERIFY(seen.Explanation.contains("Problem: " + question.Reason));
    QVERIFY(seen.Explanation.contains("SHA-256 fingerprint: ab12cd"));
    QVERIFY(seen.Explanation.contains("trusted from now on for ftp.example.com:21"));
    QCOMPARE(seen.ActionCaption, QStringLiteral("Connect"));
    QCOMPARE(seen.CancelCaption, QStringLiteral("Cancel"));
    QVERIFY(seen.ShowCancel);
    QVERIFY(!seen.ShowAlternate);
}

void tst_MainStartup::rightToLeftLanguages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rtl");

    // Only the HE and AR codes must switch the interface to right-to-left.
    QTest::newRow("English") << "US" << false;
    QTest::newRow("Hebrew") << "HE" << true;
    QTest::newRow("Arabic") << "AR" << true;
    QTest::newRow("Japanese") << "JP" << false;
}

void tst_MainStartup::rightToLeftLanguages()
{
    QFETCH(QString, code);
    QFETCH(bool, rtl);

    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    LanguageCode language(code);
    // Installed just for the launch and removed before the local translator leaves scope.
    // Otherwise QCoreApplication would keep a pointer to a destroyed object.
    QCoreApplication::installTranslator(&language);
    Application().Start();
    QCoreApplication::removeTranslator(&language);
    QCOMPARE(App().Status_RTL, rtl);
}

void tst_MainStartup::iconsWithoutTemporaryFolder()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    Main& app = App();
    // Clears the temporary folder and the alias icon, then rebuilds the icons. The expected
    // result: one Nil Object Exception in the log, the app icon still loaded, a folder icon in
    // 16×16 only, and no alias icon.
    app.Folder_Temporary.clear();
    app.Icon_Alias.reset();
    app.Interface_InitIcons();
    QCOMPARE(ErrorLogText().count("[Main] Interface_InitIcons (method) - Nil Object Exception"), 1);
    QVERIFY(app.Prefs_AppIcon && !app.Prefs_AppIcon->isNull());
    QCOMPARE(app.Icon_Folder->availableSizes(), QList<QSize> {QSize(16, 16)});
    QVERIFY(!app.Icon_Alias);
}

void tst_MainStartup::closingTheLastWindowQuitsAndEmptiesTemporaryFiles()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    const QString temporary = DataFolder() + "/Temporary Files";
    // A nested file and a hidden file, both of which must be gone after the quit.
    QVERIFY(WriteFile(temporary + "/ftp.example.com/pub/readme.txt", "x"));
    QVERIFY(WriteFile(temporary + "/.hidden", "y"));
    Dlg_Main* window = OpenWindows().first();
    // Moves the window to known coordinates so its saved frame can be checked afterwards.
    window->move(120, 140);

    // Closing the last window quits the application, so the close has to run inside the event
    // loop. Temporary Files stays as a folder but is emptied.
    QVERIFY(RunUntilQuit([window] { window->MenuBar->Choose("FileClose"); }));
    QVERIFY(QFileInfo(temporary).isDir());
    QCOMPARE(Entries(temporary), QStringList());
    // The window saved its frame as it closed.
    QCOMPARE(App().MainWindowCount, 0);
    QVERIFY(App().OpenedDoc[1].isNull());
    QVERIFY(ReadFile(PrefsPath()).contains("WindowLeft=\t120\nWindowTop=\t140\n"));
}

void tst_MainStartup::quitClosesEveryWindow()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    App().Document_Create(QString());
    QCOMPARE(OpenWindows().size(), 2);
    Dlg_Main* first = OpenWindows().first();
    // Choosing Quit in one window must close both windows and end the loop with code 0.
    QVERIFY(RunUntilQuit([first] { first->MenuBar->Choose("FileQuit"); }));
    QCOMPARE(OpenWindows().size(), 0);
    QCOMPARE(App().MainWindowCount, 0);
}

void tst_MainStartup::reopenRequest_data()
{
    QTest::addColumn<bool>("startingUp");
    QTest::addColumn<bool>("closeWindow");
    QTest::addColumn<QString>("eventClass");
    QTest::addColumn<QString>("eventID");
    QTest::addColumn<int>("windowsAfter");

    // The rows vary whether a main window is still open, whether the launch is still in progress,
    // and the event ID. Only "rapp" outside startup, with no main window open, leads to a new
    // window.
    QTest::newRow("no main window open") << false << true << "aevt" << "rapp" << 1;
    QTest::newRow("a main window open") << false << false << "aevt" << "rapp" << 1;
    QTest::newRow("still starting up") << true << true << "aevt" << "rapp" << 0;
    QTest::newRow("another event") << false << true << "aevt" << "oapp" << 0;
}

void tst_MainStartup::reopenRequest()
{
    QFETCH(bool, startingUp);
    QFETCH(bool, closeWindow);
    QFETCH(QString, eventClass);
    QFETCH(QString, eventID);
    QFETCH(int, windowsAfter);

    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    // Lets the only window close without quitting the application under test. It is turned back on
    // at the end.
    QApplication::setQuitOnLastWindowClosed(false);
    if (closeWindow) {
        OpenWindows().first()->close();
        // Flushes pending deferred deletions, so the closed window is gone before windows are
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    App().Startingup = startingUp;
    // The handler must return false in every row.
    QVERIFY(!App().Event_AppleEventReceived(eventClass, eventID));
    QCOMPARE(OpenWindows().size(), windowsAfter);
    // A second request finds a window open and opens nothing more.
    App().Event_AppleEventReceived(eventClass, eventID);
    QCOMPARE(OpenWindows().size(), windowsAfter);
    QApplication::setQuitOnLastWindowClosed(true);
}

void tst_MainStartup::activationReopensOnlyWithAWindowOnScreen()
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    QApplication::setQuitOnLastWindowClosed(false);
    auto activate = [] {
        // The activation event is sent straight to the application object, as the platform would
        // on switching back.
        QEvent event(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &event);
    };
    auto closeMainWindows = [] {
        for (Dlg_Main* window : OpenWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Only another window (an About box, say) is left: coming back to it opens a main window.
    QWidget other;
    other.show();
    closeMainWindows();
    QCOMPARE(App().MainWindowCount, 0);
    activate();
    QCOMPARE(OpenWindows().size(), 1);
    activate();
    QCOMPARE(OpenWindows().size(), 1);

    // Nothing on screen: the application is on its way out.
    other.hide();
    closeMainWindows();
    activate();
    QCOMPARE(OpenWindows().size(), 0);
    QApplication::setQuitOnLastWindowClosed(true);
}

void tst_MainStartup::unhandledErrorsAreLoggedAndTheApplicationGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("logged");

    // kind picks what the timer throws. logged is the single line expected to end the error log.
    // The numbered row carries the error code and the system_error's what() text.
    QTest::newRow("nil object") << 0 << "[Main] UnhandledException (event) - Nil Object Exception";
    QTest::newRow("out of bounds") << 1 << "[Main] UnhandledException (event) - Out of Bounds Exception";
    QTest::newRow("numbered error") << 2 << "[Main] Unknown Exception (event) - Error #5 - boom: Input/output error";
    QTest::newRow("other error") << 3 << "[Main] Unknown Exception (event) - Error #0 - not a number";
    QTest::newRow("not even an exception") << 4 << "[Main] Unknown Exception (event) - Error #0 - ";
}

void tst_MainStartup::unhandledErrorsAreLoggedAndTheApplicationGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, logged);

    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), QuietPrefs()));
    Application().Start();
    bool after = false;
    // The throw happens inside the event loop. The following zero-delay timer sets after only if
    // the application caught the exception and kept running.
    QTimer::singleShot(0, [kind] {
        switch (kind) {
        case 0:
            throw NilObjectException(QStringLiteral("window"));
        case 1:
            throw OutOfBoundsException(QStringLiteral("row"));
        case 2:
            throw std::system_error(std::error_code(5, std::generic_category()), "boom");
        case 3:
            throw std::invalid_argument("not a number");
        default:
            throw 42;
        }
    });
    QTimer::singleShot(0, [&after] { after = true; });
    QTRY_VERIFY(after);
    const QString text = ErrorLogText();
    QCOMPARE(text.count(logged), 1);
    // The expected line must be the last one in the log, with either line ending.
    QVERIFY2(text.endsWith(logged + "\n") || text.endsWith(logged + "\r\n"), qPrintable(text));
}

QUOBRA_SHELL_TEST_MAIN(tst_MainStartup)
#include "tst_MainStartup.moc"
