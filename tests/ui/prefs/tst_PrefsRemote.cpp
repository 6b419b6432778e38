// The preferences window against the vsftpd fixture, through a connected main window's own
// commands: a ".md" file downloads as binary until Edit > Preferences adds "md" to the text
// files, then as text (the server's log shows the TYPE before each RETR); the lists take the new
// size and the chosen task-complete sound plays when the download completes; the toolbar's
// Preferences then Cancel leaves the preferences file byte for byte.
#include "PrefsTestSupport.h"

#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/Toolbar_Main.h"
#include "util/cListBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QString kFolder = QStringLiteral("quobra-prefs-%1").arg(QCoreApplication::applicationPid());
const QString kFile = QStringLiteral("notes.md");
constexpr int kWaitMs = 60000;

QString Root()
{
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

// The transfer type the server was last told before its last RETR of name.
QString TypeBeforeLastRetrieve(const QString& name)
{
    const QStringList lines = QString::fromUtf8(ReadFile(ServerValue(kFixture, QStringLiteral("LOG")))).split('\n');
    static const QRegularExpression type(QStringLiteral("\"(TYPE [AI])\""));
    static const QRegularExpression session(QStringLiteral("\\[pid \\d+\\]"));
    int retrieve = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QStringLiteral("\"RETR ") + name + QLatin1Char('"')))
            retrieve = i;
    }
    if (retrieve < 0)
        return QString();
    // The same session's: other tests use the server meanwhile.
    const QString pid = session.match(lines.at(retrieve)).captured(0);
    for (int i = retrieve - 1; i >= 0; --i) {
        const QRegularExpressionMatch match = type.match(lines.at(i));
        if (match.hasMatch() && lines.at(i).contains(pid))
            return match.captured(1);
    }
    return QString();
}

} // namespace

class tst_PrefsRemote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void textFilesAndListSize();

private:
    bool Download(Dlg_Main* window);

    QTemporaryDir Local;
};

void tst_PrefsRemote::initTestCase()
{
    if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
        QFAIL("fixture vsftpd_ftpes is not running");
    QVERIFY(Local.isValid());
    qputenv("XDG_DATA_HOME", Local.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", Local.filePath(QStringLiteral("none")).toUtf8());
    QVERIFY(WriteFile(Local.filePath(QStringLiteral("data/sounds/done.wav")),
                      QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVEfmt ") + QByteArray(32, '\0')));
    QVERIFY(!Root().isEmpty());
    QVERIFY(WriteFile(Root() + QLatin1Char('/') + kFolder + QLatin1Char('/') + kFile, "# Notes\nline two\n"));
    QVERIFY(QDir().mkpath(Local.filePath(QStringLiteral("downloads"))));
}

void tst_PrefsRemote::cleanupTestCase()
{
    Seams::SetDialogRunner({});
    Seams::SetFileChooser({});
    SoundsAndAddresses::Stop();
    CloseEverything();
    QDir(Root() + QLatin1Char('/') + kFolder).removeRecursively();
}

bool tst_PrefsRemote::Download(Dlg_Main* window)
{
    const QString target = Local.filePath(QStringLiteral("downloads/")) + kFile;
    QFile::remove(target);
    SelectRemoteRows(window, {kFile});
    // One file goes through the save dialog, answered with the downloads folder.
    AnswerChoosers({target});
    if (!ChooseMenuItem(window, QStringLiteral("TransferDownloadMenu")) || Choosers().Asked.size() != 1)
        return false;
    return WaitFor([&] { return IsIdle(window) && QFileInfo(target).size() > 0; }, kWaitMs);
}

void tst_PrefsRemote::textFilesAndListSize()
{
    LaunchSetup setup;
    const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Prefs account"), FTP_Server::ProtocolFTPES);
    account->InitialPath = kFolder;
    setup.Accounts = {account};
    setup.TrustedFixtures = {kFixture};
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1200, 760);
    window->Splitter_SetLeft(640);
    SoundsAndAddresses sounds;
    sounds.Record();
    QVERIFY(DoubleClickServer(window, account->Name));
    QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(kFile); }, kWaitMs),
             qPrintable(window->StatusText()));
    QVERIFY(ShowLocalFolder(window, Local.filePath(QStringLiteral("downloads"))));
    QCOMPARE(App().Transfer_Mode, int(Main::TransferMode_Automatic));

    // "md" is not a text file yet.
    QVERIFY(Download(window));
    QCOMPARE(TypeBeforeLastRetrieve(kFile), QStringLiteral("TYPE I"));
    QVERIFY(SaveScreenshot(window, QStringLiteral("prefs_remote_lists_before")));
    QVERIFY(sounds.Beeps.isEmpty());

    // Edit > Preferences: list size 13, "md" added, the task-complete sound "done"; OK.
    bool shown = false;
    ScriptPreferences([&](Dlg_Prefs* prefs) {
        shown = true;
        QVERIFY(ChoosePopupRow(prefs->PopupFonts_Lists_Size, QStringLiteral("13")));
        AddExtension(prefs, QStringLiteral("md"));
        prefs->CK_TaskCompleteSound->click();
        QVERIFY(ChoosePopupRow(prefs->Popup_TaskCompleteSound, QStringLiteral("done")));
        QCOMPARE(sounds.Beeps, QStringList {Local.filePath(QStringLiteral("data/sounds/done.wav"))});
        QVERIFY(SaveScreenshot(prefs, QStringLiteral("prefs_remote_window")));
        prefs->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(window, QStringLiteral("EditPreferences")));
    QVERIFY(shown);
    QCOMPARE(window->LB_Files->font().pixelSize(), 13);
    QCOMPARE(window->LB_Files_Local->font().pixelSize(), 13);
    QCOMPARE(PrefsValue(QStringLiteral("ListSize=")), QStringLiteral("13"));
    QVERIFY(PrefsValue(QStringLiteral("TextFileExtensions=")).split(',').contains(QStringLiteral("md")));

    // The same download now goes as text, and its completion plays the chosen sound.
    sounds.Beeps.clear();
    QVERIFY(Download(window));
    QCOMPARE(TypeBeforeLastRetrieve(kFile), QStringLiteral("TYPE A"));
    QVERIFY(WaitFor([&] { return !sounds.Beeps.isEmpty(); }, 5000));
    QCOMPARE(sounds.Beeps, QStringList {Local.filePath(QStringLiteral("data/sounds/done.wav"))});
    QVERIFY(SaveScreenshot(window, QStringLiteral("prefs_remote_lists_13")));

    // The toolbar's Preferences, things changed, Cancel: the file byte for byte.
    const QByteArray before = ReadFile(PrefsPath());
    shown = false;
    ScriptPreferences([&](Dlg_Prefs* prefs) {
        shown = true;
        QCOMPARE(prefs->ParentWindow.data(), window);
        // Centred on the main window it opened for, within the frame it gets once shown.
        QVERIFY((prefs->frameGeometry().center() - window->frameGeometry().center()).manhattanLength() <= 8);
        QCOMPARE(prefs->PopupFonts_Lists_Size->currentText(), QStringLiteral("13"));
        QVERIFY(ChoosePopupRow(prefs->PopupFonts_Lists_Size, QStringLiteral("9")));
        AddExtension(prefs, QStringLiteral("zz"));
        prefs->PB_FactorySettings->click();
        prefs->PB_Cancel->click();
    });
    window->ToolbarMain->Press(window->ToolbarMain->PreferencesButton);
    QVERIFY(shown);
    QCOMPARE(ReadFile(PrefsPath()), before);
    QCOMPARE(window->LB_Files->font().pixelSize(), 13);
    QVERIFY(App().File_IsaTextFile(kFile));
}

QUOBRA_SHELL_TEST_MAIN(tst_PrefsRemote)
#include "tst_PrefsRemote.moc"
