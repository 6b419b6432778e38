// The preferences window offscreen in the running application: OK stores and applies, every
// way of closing without OK changes nothing, "ask" survives an untouched OK, the sounds found in
// the sound folders are previewed and played when a task completes, and the extension list's
// buttons.
#include "PrefsTestSupport.h"

#include "texts/GenericStrings.h"
#include "ui/editor/EditorModes.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/prefs/PrefsChoices.h"
#include "util/cListBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace quobra;
using namespace quobra::test;

namespace {

// Builds a 48-byte buffer (4 + 4 + 8 + 32) that starts with the RIFF and "WAVEfmt " markers. The
// sound finder accepts it as a wave file, while the text-content files in tst_PrefsChoices are
// rejected.
QByteArray Wave()
{
    return QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVEfmt ") + QByteArray(32, '\0');
}

// Returns the text of column 1 for every row, including the final add row, whose text is empty.
QStringList Extensions(cPathListBox* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(1);
    return rows;
}

// The pixel size of every list of the window.
QList<int> ListSizes(Dlg_Main* window)
{
    // Collects the font pixel sizes of the main window's four lists, so the test can check that OK
    // resized all of them.
    QList<int> sizes;
    for (QWidget* list : {static_cast<QWidget*>(window->LB_Servers), static_cast<QWidget*>(window->LB_Files),
                          static_cast<QWidget*>(window->LB_History), static_cast<QWidget*>(window->LB_Files_Local)})
        sizes << list->font().pixelSize();
    return sizes;
}

} // namespace

// Runs the preferences window inside the full application, driving it through ScriptPreferences.
// It opens the window from the menu or the toolbar and then checks the preferences file, the App()
// values and every open window.
class tst_Dlg_Prefs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void formAndScreenshot();
    void okStoresAndResizesEveryWindow();
    void closingWithoutOkChangesNothing_data();
    void closingWithoutOkChangesNothing();
    void askSurvivesOk_data();
    void askSurvivesOk();
    void soundsPreviewStoreAndPlay();
    void listButtonZone_data();
    void listButtonZone();

private:
    // A temporary tree that acts as the user's and the system's sound folders for every test in
    // this class. It is created once in initTestCase.
    QTemporaryDir Sounds;
    QString UserSound;
    QString SystemSound;
    QString Bell;
};

// Points both XDG data variables into the temporary tree before any application starts, so the
// sound popup lists only the three files written here.
void tst_Dlg_Prefs::initTestCase()
{
    QVERIFY(Sounds.isValid());
    // The sound folders of this test only.
    qputenv("XDG_DATA_HOME", Sounds.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_DIRS", Sounds.filePath(QStringLiteral("system")).toUtf8());
    // The user's "done" and the system's "Done" differ only in case, which lets the sound test
    // check sorting and which of the two rows a stored path selects.
    UserSound = Sounds.filePath(QStringLiteral("home/sounds/done.wav"));
    SystemSound = Sounds.filePath(QStringLiteral("system/sounds/theme/Done.wav"));
    Bell = Sounds.filePath(QStringLiteral("system/sounds/bell.wav"));
    for (const QString& file : {UserSound, SystemSound, Bell})
        QVERIFY(WriteFile(file, Wave()));
}

// Removes the dialog runner and stops sound recording after each test, so the next test starts
// without a leftover script or captured beeps.
void tst_Dlg_Prefs::cleanup()
{
    Seams::SetDialogRunner({});
    SoundsAndAddresses::Stop();
    CloseEverything();
}

void tst_Dlg_Prefs::formAndScreenshot()
{
    StartApplication(QuietPrefs("ListSize=\t13\nTextEditorTheme=\tmonokai\nTextEditorSize=\t16\n"
                                "TaskComplete_PlaySound=\t1\nTextFileExtensions=\ttxt,HTML,css\n"));
    bool ran = false;
    ScriptPreferences([&](Dlg_Prefs* window) {
        ran = true;
        QCOMPARE(window->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(window->size(), QSize(Dlg_Prefs::kWidth, Dlg_Prefs::kHeight));
        // US sizes: Default, separator, 9 to 13; the editor's always up to 18.
        QCOMPARE(window->PopupFonts_Lists_Size->count(), 7);
        QCOMPARE(window->PopupFonts_Lists_Size->currentText(), QStringLiteral("13"));
        QCOMPARE(window->Popup_TextEditorSize->count(), 10);
        QCOMPARE(window->Popup_TextEditorSize->currentText(), QStringLiteral("16"));
        QCOMPARE(window->Popup_TextEditorTheme->count(), EditorModes::ThemeNames().size());
        // The stored value "monokai" selects the row "Monokai", so the theme match ignores case.
        QCOMPARE(window->Popup_TextEditorTheme->currentText(), QStringLiteral("Monokai"));
        QCOMPARE(window->PopupFonts_Lists->currentIndex(), 0);
        // The stored "txt,HTML,css" is shown sorted with case ignored, followed by the empty add
        // row.
        QCOMPARE(Extensions(window->LB_TextFiles), (QStringList {"css", "HTML", "txt", ""}));
        QVERIFY(window->Popup_TaskCompleteSound->isEnabled());
        QCOMPARE(window->Popup_TaskCompleteSound->currentIndex(), 0);
        // The tab order starts at the bottom buttons.
        QList<QWidget*> order;
        QWidget* at = window->PB_FactorySettings;
        // Follows the focus chain for five stops, skipping widgets that cannot take focus,
        // starting from the Factory Settings button.
        for (int i = 0; i < 5; ++i, at = at->nextInFocusChain()) {
            while (at->focusPolicy() == Qt::NoFocus)
                at = at->nextInFocusChain();
            order << at;
        }
        QCOMPARE(order, (QList<QWidget*> {window->PB_FactorySettings, window->CK_CheckUpdatesAtLaunch, window->PB_Ok,
                                          window->PB_Cancel, window->LB_TextFiles}));
        QVERIFY(SaveScreenshot(window, QStringLiteral("prefs_window")));
        window->PB_Cancel->click();
    });
    // The menu item opens the window through the dialog runner, so the script runs in place of a
    // real modal loop. The flag ran proves that it did.
    QVERIFY(ChooseMenuItem(FirstWindow(), QStringLiteral("EditPreferences")));
    QVERIFY(ran);
}

void tst_Dlg_Prefs::okStoresAndResizesEveryWindow()
{
    StartApplication(QuietPrefs());
    // Opens a second main window, so the test can check that OK applies to every window and not
    // just the one that opened the preferences.
    App().Document_Create(QString());
    const QList<Dlg_Main*> windows = OpenWindows();
    QCOMPARE(windows.size(), 2);
    QVERIFY(!App().File_IsaTextFile(QStringLiteral("notes.md")));
    ScriptPreferences([](Dlg_Prefs* window) {
        QVERIFY(ChoosePopupRow(window->PopupFonts_Lists_Size, QStringLiteral("13")));
        QVERIFY(ChoosePopupRow(window->Popup_TextEditorTheme, QStringLiteral("Cobalt")));
        QVERIFY(ChoosePopupRow(window->Popup_TextEditorSize, QStringLiteral("18")));
        // The blanks around " md " are typed in, but the stored list expects a plain "md", because
        // saving trims each row.
        AddExtension(window, QStringLiteral(" md "));
        window->CK_TaskCompleteSound->click();
        window->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(windows.first(), QStringLiteral("EditPreferences")));

    QCOMPARE(PrefsValue(QStringLiteral("ListSize=")), QStringLiteral("13"));
    // The font popup is left on its Default row, which is stored as "System".
    QCOMPARE(PrefsValue(QStringLiteral("ListFont=")), QStringLiteral("System"));
    QCOMPARE(PrefsValue(QStringLiteral("TextEditorTheme=")), QStringLiteral("Cobalt"));
    QCOMPARE(PrefsValue(QStringLiteral("TextEditorSize=")), QStringLiteral("18"));
    QCOMPARE(PrefsValue(QStringLiteral("TaskComplete_PlaySound=")), QStringLiteral("1"));
    // The expected value is built by the same serializer from the default extensions plus "md", so
    // the order matches how it is saved.
    QCOMPARE(PrefsValue(QStringLiteral("TextFileExtensions=")),
             PrefsChoices::SerializeTextFiles(Main::DefaultTextFileExtensions().split(',') << QStringLiteral("md")));
    QVERIFY(App().File_IsaTextFile(QStringLiteral("notes.md")));
    // Both windows' lists must now be 13 pixels, including the window that did not open the
    // preferences.
    for (Dlg_Main* window : windows)
        QCOMPARE(ListSizes(window), (QList<int> {13, 13, 13, 13}));
}

// The three ways of leaving the window without OK that must all discard the changes.
void tst_Dlg_Prefs::closingWithoutOkChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Factory Settings, then Cancel") << "Factory";
}

void tst_Dlg_Prefs::closingWithoutOkChangesNothing()
{
    QFETCH(QString, how);
    StartApplication(QuietPrefs("ListSize=\t9\nTextEditorTheme=\tChaos\nTextFileExtensions=\ttxt,md\n"));
    Dlg_Main* main = FirstWindow();
    // Whatever the launch wrote, the file as the window finds it.
    QVERIFY(App().Prefs_Save());
    const QByteArray before = ReadFile(PrefsPath());
    const QList<int> sizes = ListSizes(main);
    bool ran = false;
    ScriptPreferences([&](Dlg_Prefs* window) {
        ran = true;
        QCOMPARE(window->PopupFonts_Lists_Size->currentText(), QStringLiteral("9"));
        QVERIFY(ChoosePopupRow(window->PopupFonts_Lists_Size, QStringLiteral("13")));
        QVERIFY(ChoosePopupRow(window->Popup_TextEditorTheme, QStringLiteral("Dawn")));
        AddExtension(window, QStringLiteral("zz"));
        // The sorted rows are md, txt, then the added zz. A press at x 10 on row 0 hits its button
        // and removes "md", leaving txt, zz and the add row.
        ClickListRow(window->LB_TextFiles, 0, 10);
        QCOMPARE(Extensions(window->LB_TextFiles), (QStringList {"txt", "zz", ""}));
        window->CK_CheckUpdatesAtLaunch->click();
        if (how == QLatin1String("Factory")) {
            window->PB_FactorySettings->click();
            QCOMPARE(window->PopupFonts_Lists_Size->currentIndex(), 0);
            QCOMPARE(window->Popup_TextEditorTheme->currentText(), QStringLiteral("VibrantInk"));
            // Factory Settings refills the list. The count covers every row the list shows.
            QCOMPARE(Extensions(window->LB_TextFiles).size(), 117);
            QVERIFY(window->CK_CheckUpdatesAtLaunch->isChecked());
            // Only the controls changed.
            QCOMPARE(App().Prefs_TextFile_Ext, QStringLiteral("txt,md"));
        }
        if (how == QLatin1String("Escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->PB_Cancel->click();
    });
    // Opens the window from the toolbar button instead of the menu, so both ways in are exercised.
    main->ToolbarMain->Press(main->ToolbarMain->PreferencesButton);
    QVERIFY(ran);
    // The file must be byte for byte what Prefs_Save wrote before the window opened.
    QCOMPARE(ReadFile(PrefsPath()), before);
    QCOMPARE(App().Prefs_TextFile_Ext, QStringLiteral("txt,md"));
    QCOMPARE(App().Prefs_ListFontSize, qint64(9));
    QCOMPARE(App().Prefs_TextEditorTheme, QStringLiteral("Chaos"));
    // The click on the update checkbox is discarded as well.
    QCOMPARE(App().Prefs_CheckForUpdatesAtLaunch, qint64(0));
    QCOMPARE(ListSizes(main), sizes);
}

// A stored -1 is the "ask" setting named in the rows, 1 is always and 0 is never. The column
// written is what OK must store afterwards.
void tst_Dlg_Prefs::askSurvivesOk_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("written");
    // The box shows unchecked for "ask", but an untouched OK still writes -1 instead of the
    // unchecked value 0.
    QTest::newRow("ask, untouched") << qint64(-1) << "" << "-1";
    QTest::newRow("ask, checked") << qint64(-1) << "click" << "1";
    // Checking and then unchecking returns the box to where it started, so "ask" is kept.
    QTest::newRow("ask, checked and unchecked") << qint64(-1) << "click twice" << "-1";
    QTest::newRow("ask, Factory Settings") << qint64(-1) << "factory" << "1";
    QTest::newRow("always, unchecked") << qint64(1) << "click" << "0";
    QTest::newRow("never, untouched") << qint64(0) << "" << "0";
}

void tst_Dlg_Prefs::askSurvivesOk()
{
    QFETCH(qint64, stored);
    QFETCH(QString, change);
    QFETCH(QString, written);
    StartApplication(QuietPrefs());
    App().Prefs_CheckForUpdatesAtLaunch = stored;
    ScriptPreferences([&](Dlg_Prefs* window) {
        // The box shows checked only for a stored 1, so both "ask" and "never" appear unchecked.
        QCOMPARE(window->CK_CheckUpdatesAtLaunch->isChecked(), stored == 1);
        if (change.startsWith(QLatin1String("click")))
            window->CK_CheckUpdatesAtLaunch->click();
        if (change == QLatin1String("click twice"))
            window->CK_CheckUpdatesAtLaunch->click();
        if (change == QLatin1String("factory"))
            window->PB_FactorySettings->click();
        window->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(FirstWindow(), QStringLiteral("EditPreferences")));
    QCOMPARE(PrefsValue(QStringLiteral("CheckForUpdatesAtLaunch=")), written);
}

void tst_Dlg_Prefs::soundsPreviewStoreAndPlay()
{
    StartApplication(QuietPrefs());
    Dlg_Main* main = FirstWindow();
    // Record captures each sound played into Beeps, so previews and task-complete sounds can be
    // compared by path.
    SoundsAndAddresses sounds;
    sounds.Record();
    // A stored reference to the system's "Done" selects the first row of that name, the user's.
    App().Prefs_TaskComplete_Sound = SystemSound;
    App().Prefs_TaskComplete_PlaySound = 0;
    ScriptPreferences([&](Dlg_Prefs* window) {
        QComboBox* popup = window->Popup_TaskCompleteSound;
        QStringList rows;
        for (int row = 0; row < popup->count(); ++row)
            rows << popup->itemText(row);
        // The rows are Default, the separator with empty text, and then the found sounds sorted
        // with case ignored: bell, the user's done, and the system's Done.
        QCOMPARE(rows, (QStringList {GenericStrings::kDefault(), QString(), "bell", "done", "Done"}));
        QCOMPARE(popup->currentIndex(), 3);
        // With play-sound stored as 0, the popup starts disabled, and neither opening the window
        // nor enabling the checkbox plays anything.
        QVERIFY(!popup->isEnabled());
        QVERIFY(sounds.Beeps.isEmpty());
        window->CK_TaskCompleteSound->click();
        QVERIFY(sounds.Beeps.isEmpty());
        QVERIFY(ChoosePopupRow(popup, GenericStrings::kDefault()));
        QVERIFY(ChoosePopupRow(popup, QStringLiteral("bell")));
        // Each choice previews once. Default plays the built-in sound and "bell" plays the bell
        // file's path.
        QCOMPARE(sounds.Beeps, (QStringList {PrefsChoices::BuiltInSound(), Bell}));
        window->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(main, QStringLiteral("EditPreferences")));
    QCOMPARE(App().Prefs_TaskComplete_Sound, Bell);
    // The file stores the path as Base64 of its UTF-8 bytes, while App() keeps the plain path.
    QCOMPARE(PrefsValue(QStringLiteral("TaskComplete_Sound=")), QString::fromLatin1(Bell.toUtf8().toBase64()));
    sounds.Beeps.clear();
    main->Interface_PlayTaskCompleteSound();
    QCOMPARE(sounds.Beeps, QStringList {Bell});

    // The file gone: the built-in sound plays, and the window falls back to Default, which OK stores.
    const QByteArray wave = ReadFile(Bell);
    QVERIFY(QFile::remove(Bell));
    main->Interface_PlayTaskCompleteSound();
    QCOMPARE(sounds.Beeps.last(), PrefsChoices::BuiltInSound());
    ScriptPreferences([](Dlg_Prefs* window) {
        // With the file gone, the stored path selects no row, so the popup opens on Default. OK
        // then stores the Default text.
        QCOMPARE(window->Popup_TaskCompleteSound->currentIndex(), 0);
        window->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(main, QStringLiteral("EditPreferences")));
    QCOMPARE(App().Prefs_TaskComplete_Sound, GenericStrings::kDefault());
    QVERIFY(WriteFile(Bell, wave));
}

// x is measured from the row's left edge. The rows expect a press to act only for x from 1 to 19.
void tst_Dlg_Prefs::listButtonZone_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("acts");
    QTest::newRow("x 0") << 0 << false;
    QTest::newRow("x 1") << 1 << true;
    QTest::newRow("x 19") << 19 << true;
    QTest::newRow("x 20") << 20 << false;
}

void tst_Dlg_Prefs::listButtonZone()
{
    QFETCH(int, x);
    QFETCH(bool, acts);
    StartApplication(QuietPrefs("TextFileExtensions=\ttxt,css\n"));
    ScriptPreferences([&](Dlg_Prefs* window) {
        cTextFileListBox* list = window->LB_TextFiles;
        // Row 0 is "css", since "txt,css" is shown sorted. A press inside the zone removes it and
        // leaves txt and the add row.
        ClickListRow(list, 0, x);
        const QStringList expected = acts ? QStringList {"txt", ""} : QStringList {"css", "txt", ""};
        QCOMPARE(Extensions(list), expected);
        // The add row's button inserts an empty row above it; a press beside it does nothing.
        const int add = list->topLevelItemCount() - 1;
        ClickListRow(list, add, x);
        QCOMPARE(list->topLevelItemCount(), acts ? add + 2 : add + 1);
        // The last row keeps the tag "1" whether or not a row was inserted, so the add row stays
        // at the end.
        QCOMPARE(list->RowTag(list->topLevelItemCount() - 1), QStringLiteral("1"));
        window->PB_Ok->click();
    });
    QVERIFY(ChooseMenuItem(FirstWindow(), QStringLiteral("EditPreferences")));
    // The inserted empty row is not saved, because saving drops empty rows. Only the removal of
    // "css" changes the stored list.
    QCOMPARE(PrefsValue(QStringLiteral("TextFileExtensions=")), acts ? QStringLiteral("txt") : QStringLiteral("css,txt"));
}

QUOBRA_SHELL_TEST_MAIN(tst_Dlg_Prefs)
#include "tst_Dlg_Prefs.moc"
