// The connection-log window, with a stand-in for its main window whose log sink writes the
// connection log file the way the sessions do.
#include "../dialogs/DialogTestSupport.h"

#include "app/Main.h"
#include "platform/Clock.h"
#include "ui/log_update/ConnectionLogFile.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/log_update/Toolbar_Log.h"
#include "util/kyToolbox_Screens.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace quobra;
using namespace quobra::test;
using kyToolbox::ScreenArea;

Q_DECLARE_METATYPE(QList<quobra::kyToolbox::ScreenArea>)

namespace {

// What the log window uses of a main window, kept as a main window keeps it.
struct FakeMainWindow
{
    FakeMainWindow()
    {
        Window = std::make_unique<QWidget>();
        Window->setWindowTitle(QStringLiteral("untitled 3"));
    }

    Dlg_Log::Host Host()
    {
        Dlg_Log::Host host;
        host.Window = Window.get();
        host.SetStatus_Window_Log = [this](bool open) {
            Calls += 1;
            Status_Window_Log = open;
        };
        host.Status_LogMark_Count = [this]() -> qint64& {
            Calls += 1;
            return Status_LogMark_Count;
        };
        host.ConnectionLogFile = [this] {
            Calls += 1;
            return ConnectionLogFile;
        };
        host.Interface_UpdateLog = [this](const QString& text, const QString&, bool) {
            Calls += 1;
            Interface_UpdateLog(text);
        };
        return host;
    }

    // The sink: the window gets the text, the day's file gets it with its stamp.
    void Interface_UpdateLog(const QString& text)
    {
        if (Status_Window_Log && Dialog_Log)
            Dialog_Log->AppendText(text);
        const Date now = Date::Now();
        ConnectionLogFile = App().Folder_ConnectionLogs + QLatin1Char('/')
            + ConnectionLogFile::FileName(ConnectionNumber, now);
        QFile file(ConnectionLogFile);
        if (file.open(QIODevice::Append))
            file.write(ConnectionLogFile::Entry(text, 0, now).toUtf8());
    }

    Dlg_Log* OpenLog()
    {
        Dialog_Log = new Dlg_Log(Host());
        return Dialog_Log;
    }

    std::unique_ptr<QWidget> Window;
    QPointer<Dlg_Log> Dialog_Log;
    bool Status_Window_Log = false;
    qint64 Status_LogMark_Count = 0;
    QString ConnectionLogFile;
    qint64 ConnectionNumber = 3;
    int Calls = 0;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PressToolbar(Dlg_Log* log, QAction* action)
{
    auto* button = qobject_cast<QToolButton*>(log->ToolbarLog->widgetForAction(action));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString Mark(int count)
{
    return QString(72, QLatin1Char('-')) + QStringLiteral("[%1]").arg(count, 2, 10, QLatin1Char('0'));
}

ScreenArea Screen(int left, int top, int width, int height, int menuBar = 0)
{
    return ScreenArea {left, top, left, top + menuBar, width, height - menuBar};
}

} // namespace

class tst_Dlg_Log : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensHiddenAndCollects();
    void hiddenWindowKeepsALargeLogWhole();
    void markNumbersGoOnAcrossClearAndReload();
    void markLine_data();
    void markLine();
    void reloadWithoutAFile();
    void closeBoxHidesMainWindowEnds();
    void keysHideIt_data();
    void keysHideIt();
    void titleFollowsTheMainWindow();
    void goneMainWindowEndsItsLog();
    void restoredFrame_data();
    void restoredFrame();
    void logWindowsShareOneFrame();
    void editMenuSelection();
    void screenshot();
};

void tst_Dlg_Log::initTestCase()
{
    App().Prefs_CreateFolders();
    App().Prefs_Load();
    SetNowSource([] { return Date(2025, 3, 9, 9, 5, 7); });
}

void tst_Dlg_Log::init()
{
    kyToolbox::SetScreensProvider([] { return QList<ScreenArea> {Screen(0, 0, 1920, 1080, 25)}; });
    App().Prefs_LogWindow_Left = App().Prefs_LogWindow_Top = 0;
    App().Prefs_LogWindow_Width = App().Prefs_LogWindow_Height = 0;
    QDir(App().Folder_ConnectionLogs).removeRecursively();
    QDir().mkpath(App().Folder_ConnectionLogs);
}

void tst_Dlg_Log::cleanup()
{
    kyToolbox::SetScreensProvider({});
}

void tst_Dlg_Log::opensHiddenAndCollects()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    QVERIFY(!log->isVisible());
    QVERIFY(main.Status_Window_Log);
    QCOMPARE(log->windowTitle(), QStringLiteral("Log - untitled 3"));
    QCOMPARE(log->ParentWindow.data(), main.Window.get());
    QVERIFY(log->ED_Log->isReadOnly());
    QCOMPARE(log->Text(), QString());
    QCOMPARE(log->ToolbarLog->ClearButton->text(), QStringLiteral("Clear"));
    QCOMPARE(log->ToolbarLog->ReloadButton->text(), QStringLiteral("Reload"));
    QCOMPARE(log->ToolbarLog->MarkButton->text(), QStringLiteral("Mark"));

    // Lines logged while hidden are all there when it shows; every kind of line end reads as one.
    main.Interface_UpdateLog(QStringLiteral("> USER ann\r"));
    main.Interface_UpdateLog(QStringLiteral("331 Please specify the password.\r\n"));
    main.Interface_UpdateLog(QStringLiteral("<b>not bold</b>\n"));
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    QCOMPARE(log->Text(),
             QStringLiteral("> USER ann\n331 Please specify the password.\n<b>not bold</b>\n"));

    // New text goes at the end wherever the caret is, and the last line is in view.
    QTextCursor caret = log->ED_Log->textCursor();
    caret.setPosition(3);
    log->ED_Log->setTextCursor(caret);
    for (int i = 0; i < 200; ++i)
        main.Interface_UpdateLog(QStringLiteral("line %1\n").arg(i));
    // The lines of one turn of the event loop show at its end.
    QTRY_VERIFY(log->ED_Log->toPlainText().endsWith(QStringLiteral("line 198\nline 199\n")));
    QVERIFY(log->Text().startsWith(QStringLiteral("> USER ann\n")));
    QCoreApplication::processEvents();
    QScrollBar* bar = log->ED_Log->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    log->CloseForGood();
}

// A hidden window keeps megabytes of log outside its memory, and shows all of it, in order, when
// it opens; Clear and Reload drop what waited.
void tst_Dlg_Log::hiddenWindowKeepsALargeLogWhole()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    // The waiting text's own file: open in the temporary folder, with or without a name.
    auto spilled = [] {
        qsizetype open = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            open += fd.symLinkTarget().startsWith(QDir::tempPath() + QLatin1Char('/')) ? 1 : 0;
        return open;
    };
    const qsizetype before = spilled();
    QString expected;
    for (int i = 0; i < 60000; ++i) {
        const QString line = QStringLiteral("-rw-r--r--    1 0 0  %1 Mar  9 09:05 entry \u00e9 %1.txt\n").arg(i);
        log->AppendText(line);
        expected += line;
    }
    QVERIFY(expected.size() > 3 * 1024 * 1024);
    QCOMPARE(spilled(), before + 1);
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    QCOMPARE(log->ED_Log->toPlainText(), expected);
    QCOMPARE(spilled(), before);
    log->hide();

    // Text waiting while hidden goes with Clear, and with Reload, which shows the file instead.
    for (int i = 0; i < 60000; ++i)
        log->AppendText(QStringLiteral("waiting line %1 of a long hidden listing\n").arg(i));
    log->ToolbarLog_Pressed(log->ToolbarLog->ClearButton);
    QCOMPARE(log->Text(), QString());
    for (int i = 0; i < 60000; ++i)
        log->AppendText(QStringLiteral("waiting line %1 of a long hidden listing\n").arg(i));
    main.Interface_UpdateLog(QStringLiteral("in the file\n"));
    log->ToolbarLog_Pressed(log->ToolbarLog->ReloadButton);
    QCOMPARE(log->Text(), QStringLiteral("[00] 3/9 09:05:07 in the file\n"));
    log->CloseForGood();
}

void tst_Dlg_Log::markNumbersGoOnAcrossClearAndReload()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    main.Interface_UpdateLog(QStringLiteral("220 Welcome\r\n"));

    PressToolbar(log, log->ToolbarLog->MarkButton);
    QCOMPARE(main.Status_LogMark_Count, 1);
    QCOMPARE(log->Text(), QStringLiteral("220 Welcome\n") + Mark(1) + QLatin1Char('\n'));

    // Clear empties the window only; Reload shows the whole file with each entry's stamp.
    PressToolbar(log, log->ToolbarLog->ClearButton);
    QCOMPARE(log->Text(), QString());
    QCOMPARE(main.Status_LogMark_Count, 1);
    PressToolbar(log, log->ToolbarLog->ReloadButton);
    const QString file = QStringLiteral("[00] 3/9 09:05:07 220 Welcome\n[00] 3/9 09:05:07 ") + Mark(1)
        + QLatin1Char('\n');
    QCOMPARE(log->Text(), file);
    QCOMPARE(QFileInfo(main.ConnectionLogFile).fileName(), QStringLiteral("Connection #3 - 2025-03-09.log"));

    // Lines after a Reload come without the stamp; marks go on counting.
    PressToolbar(log, log->ToolbarLog->MarkButton);
    QCOMPARE(log->Text(), file + Mark(2) + QLatin1Char('\n'));
    main.Status_LogMark_Count = 99;
    PressToolbar(log, log->ToolbarLog->MarkButton);
    QVERIFY(log->Text().endsWith(QString(72, QLatin1Char('-')) + QStringLiteral("[100]\n")));
    const QByteArray lastEntry = "[00] 3/9 09:05:07 " + QByteArray(72, '-') + "[100]\n";
    QVERIFY(ReadAll(main.ConnectionLogFile).endsWith(lastEntry));
    log->CloseForGood();
}

void tst_Dlg_Log::markLine_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("ending");
    QTest::newRow("first") << qint64(1) << "-[01]\n";
    QTest::newRow("two digits") << qint64(12) << "-[12]\n";
    QTest::newRow("three digits") << qint64(123) << "-[123]\n";
}

void tst_Dlg_Log::markLine()
{
    QFETCH(qint64, count);
    QFETCH(QString, ending);
    const QString line = Dlg_Log::MarkLine(count);
    QVERIFY(line.endsWith(ending));
    QCOMPARE(line.indexOf(QLatin1Char('[')), 72);
    QCOMPARE(line.left(72), QString(72, QLatin1Char('-')));
}

void tst_Dlg_Log::reloadWithoutAFile()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    log->AppendText(QStringLiteral("kept\n"));
    // Nothing logged to a file yet: nothing happens.
    log->ToolbarLog_Pressed(log->ToolbarLog->ReloadButton);
    QCOMPARE(log->Text(), QStringLiteral("kept\n"));

    // The file went away: the text stays and the failure is logged.
    main.ConnectionLogFile = App().Folder_ConnectionLogs + QStringLiteral("/Connection #9 - 2025-03-09.log");
    log->ToolbarLog_Pressed(log->ToolbarLog->ReloadButton);
    QCOMPARE(log->Text(), QStringLiteral("kept\n"));
    QString errors;
    for (const QFileInfo& info : QDir(App().Folder_ErrorLogs).entryInfoList(QDir::Files))
        errors += QString::fromUtf8(ReadAll(info.filePath()));
    QVERIFY2(errors.contains(QStringLiteral("[Main] Unknown Exception (event)")), qPrintable(errors));
    log->CloseForGood();
}

void tst_Dlg_Log::closeBoxHidesMainWindowEnds()
{
    FakeMainWindow main;
    QPointer<Dlg_Log> log = main.OpenLog();
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    log->move(120, 140);
    log->resize(700, 450);
    main.Interface_UpdateLog(QStringLiteral("kept while hidden\n"));

    // The close box hides the window; it keeps its text and goes on collecting.
    log->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log);
    QVERIFY(!log->isVisible());
    QVERIFY(main.Status_Window_Log);
    main.Interface_UpdateLog(QStringLiteral("and more\n"));
    QCOMPARE(log->Text(), QStringLiteral("kept while hidden\nand more\n"));
    const QByteArray prefs = ReadAll(App().GetFolderItem_Preferences());
    QVERIFY2(prefs.contains("LogWindow_Left=\t120\n") && prefs.contains("LogWindow_Top=\t140\n")
                 && prefs.contains("LogWindow_Width=\t700\n") && prefs.contains("LogWindow_Height=\t450\n"),
             prefs.constData());

    // The main window ends it: the main window knows, the frame is saved, the window goes.
    log->move(160, 180);
    log->CloseForGood();
    QVERIFY(!main.Status_Window_Log);
    QVERIFY(ReadAll(App().GetFolderItem_Preferences()).contains("LogWindow_Left=\t160\n"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.isNull());
}

void tst_Dlg_Log::keysHideIt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

// Escape and File > Close's keys do what the close box does: the window hides, its frame is
// saved, and it goes on collecting.
void tst_Dlg_Log::keysHideIt()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FakeMainWindow main;
    QPointer<Dlg_Log> log = main.OpenLog();
    log->show();
    log->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(log));
    log->move(130, 150);
    log->ED_Log->setFocus();
    Press(log, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!log->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log);
    QVERIFY(main.Status_Window_Log);
    QVERIFY(ReadAll(App().GetFolderItem_Preferences()).contains("LogWindow_Left=\t130\n"));
    main.Interface_UpdateLog(QStringLiteral("still collecting\n"));
    QCOMPARE(log->Text(), QStringLiteral("still collecting\n"));
    log->CloseForGood();
}

// The window is made with its main window, before any session: its title names what the main
// window is called now, the account while connected.
void tst_Dlg_Log::titleFollowsTheMainWindow()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    QCOMPARE(log->windowTitle(), QStringLiteral("Log - untitled 3"));
    main.Window->setWindowTitle(QStringLiteral("Office - Backup"));
    QCOMPARE(log->windowTitle(), QStringLiteral("Log - Office - Backup"));
    main.Window->setWindowTitle(QStringLiteral("untitled 3"));
    QCOMPARE(log->windowTitle(), QStringLiteral("Log - untitled 3"));
    log->CloseForGood();
}

void tst_Dlg_Log::goneMainWindowEndsItsLog()
{
    FakeMainWindow main;
    QPointer<Dlg_Log> log = main.OpenLog();
    log->show();
    const int callsBefore = main.Calls;
    main.Window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.isNull());
    // Nothing of the gone main window was used on the way out.
    QCOMPARE(main.Calls, callsBefore);
}

void tst_Dlg_Log::restoredFrame_data()
{
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("written");

    const QList<ScreenArea> one {Screen(0, 0, 1920, 1080, 25)};
    // No place of its own: it stays unplaced (and is cascaded from its main window as it opens).
    QTest::newRow("nothing stored: smallest size, no place")
        << one << QRect(0, 0, 0, 0) << QRect(0, 0, 600, 400) << QRect(0, 0, 600, 400);
    QTest::newRow("too small a size grows to the minimum") << one << QRect(100, 100, 300, 200)
                                                           << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
    QTest::newRow("stored frame") << one << QRect(300, 200, 800, 500) << QRect(300, 200, 800, 500)
                                  << QRect(300, 200, 800, 500);
    QTest::newRow("on the second screen") << QList<ScreenArea> {Screen(0, 0, 1920, 1080, 25), Screen(1920, 0, 1280, 1024)}
                                          << QRect(2000, 50, 640, 480) << QRect(2000, 50, 640, 480)
                                          << QRect(2000, 50, 640, 480);
    // A place beside every screen leaves the window where it is, and the stored values alone.
    QTest::newRow("off every screen") << one << QRect(5000, 5000, 800, 500) << QRect(-1, -1, 0, 0)
                                      << QRect(5000, 5000, 800, 500);
    QTest::newRow("a screen shorter than the window") << QList<ScreenArea> {Screen(0, 0, 1024, 350)}
                                                      << QRect(10, 10, 800, 500) << QRect(10, 10, 800, 400)
                                                      << QRect(10, 10, 800, 400);
}

void tst_Dlg_Log::restoredFrame()
{
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(QRect, stored);
    QFETCH(QRect, frame);
    QFETCH(QRect, written);
    kyToolbox::SetScreensProvider([screens] { return screens; });

    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    const QRect before(log->pos(), log->size());
    App().Prefs_LogWindow_Left = stored.x();
    App().Prefs_LogWindow_Top = stored.y();
    App().Prefs_LogWindow_Width = stored.width();
    App().Prefs_LogWindow_Height = stored.height();
    log->Interface_RestoreState();
    QCOMPARE(QRect(log->pos(), log->size()), frame.isValid() ? frame : before);
    QCOMPARE(QRect(int(App().Prefs_LogWindow_Left), int(App().Prefs_LogWindow_Top), int(App().Prefs_LogWindow_Width),
                   int(App().Prefs_LogWindow_Height)),
             written);
    log->CloseForGood();
}

void tst_Dlg_Log::logWindowsShareOneFrame()
{
    FakeMainWindow first, second;
    Dlg_Log* a = first.OpenLog();
    a->show();
    QVERIFY(QTest::qWaitForWindowExposed(a));
    a->move(200, 150);
    a->resize(700, 500);
    a->close(); // hidden, frame stored
    Dlg_Log* b = second.OpenLog();
    QCOMPARE(QRect(b->pos(), b->size()), QRect(200, 150, 700, 500));
    // Shown and stored again, it keeps its size: the frame around it does not add up.
    b->show();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    b->close();
    b->Interface_RestoreState();
    QCOMPARE(QRect(b->pos(), b->size()), QRect(200, 150, 700, 500));
    a->CloseForGood();
    b->CloseForGood();
}

void tst_Dlg_Log::editMenuSelection()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    log->AppendText(QStringLiteral("one\ntwo\n"));
    QCoreApplication::processEvents();
    log->ED_Log->setFocus();
    QTextCursor caret = log->ED_Log->textCursor();
    caret.setPosition(2);
    log->ED_Log->setTextCursor(caret);
    QVERIFY(log->_EditSelectAllMenu_Action());
    QCOMPARE(log->ED_Log->textCursor().selectedText().size(), 8);
    Press(log, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!log->ED_Log->textCursor().hasSelection());
    QCOMPARE(log->ED_Log->textCursor().position(), 8);
    QVERIFY(!log->_EditSelectNoneMenu_Action());
    log->CloseForGood();
}

void tst_Dlg_Log::screenshot()
{
    FakeMainWindow main;
    Dlg_Log* log = main.OpenLog();
    log->show();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    for (const char* line : {"Connecting to 'ftp.example.com'...\n", "220 (vsFTPd 3.0.3)\r\n", "> USER ann\r",
                             "331 Please specify the password.\r\n", "> PASS ****\r", "230 Login successful.\r\n",
                             "> PWD\r", "257 \"/home/ann\" is the current directory\r\n"})
        main.Interface_UpdateLog(QString::fromLatin1(line));
    PressToolbar(log, log->ToolbarLog->MarkButton);
    main.Interface_UpdateLog(QStringLiteral("> LIST -al\r"));
    QCoreApplication::processEvents();
    SaveScreenshot(log, QStringLiteral("log_window"));
    log->CloseForGood();
}

QTEST_MAIN(tst_Dlg_Log)
#include "tst_Dlg_Log.moc"
