// A user editing remote files with the main window's own commands against the FTPES server
// (vsftpd, its certificate pinned as a user who accepted it would have it): a double-click opens
// a text file, typing and File > Save change the server's file byte for byte in the file's own
// encoding (UTF-8, ISO Latin-1 with "é", CRLF line ends kept); a "€" the Latin-1 file cannot hold
// asks first; Save As adds a file beside the old one; a Shift double-click shows a file on the
// inline page, where typing uploads nothing; closing the main window with a changed editor,
// answered Save, uploads and then closes both. With the syntax editor switched off, a file opened
// with the toolbar's Edit button gets whole-word Replace All from the find window and is saved
// back byte for byte. A file whose lines end in different ways keeps every line end it had; a
// UTF-16 file of odd length asks before it is saved, and Cancel leaves the server's file as it
// is. Screenshots of a PHP file, of a picture and of the find window.
#include "ftp/AtRest.h"
#include "ftp/ServerDisk.h"

#include "app/Main.h"
#include "ui/WindowFixture.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/Dlg_FindReplace.h"
#include "ui/editor/UndoableEditField.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/log_update/Dlg_Log.h"
#include "ui/menus/Menu_Edit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QByteArray kPets = "The cat sat.\nCat food; concatenate the cat's\tcaf\xC3\xA9 lines!\n";
const QString kOwnFolder = QStringLiteral("quobra-editor-%1").arg(QCoreApplication::applicationPid());
constexpr int kWaitMs = 60000;

QString FixtureRoot()
{
    return QFileInfo(ServerValue(kFixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath();
}

QString OnServer(const QString& name)
{
    return FixtureRoot() + QLatin1Char('/') + kOwnFolder + QLatin1Char('/') + name;
}

QByteArray Picture()
{
    QImage picture(480, 260, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 245));
    QPainter painter(&picture);
    painter.setBrush(QColor(46, 110, 170));
    painter.drawEllipse(QPoint(240, 130), 110, 90);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class tst_EditorRemote : public QObject
{
    Q_OBJECT

private:
    Dlg_Main* Window = nullptr;

    Dlg_Edit* OpenEditor(const QString& name)
    {
        const qsizetype before = Window->Dialog_Edit.size();
        const qsizetype alerts = Alerts().Shown.size();
        DoubleClickRemoteRow(Window, name);
        if (!WaitFor([&] { return IsIdle(Window) && Window->Dialog_Edit.size() > before; }, kWaitMs)) {
            qWarning("Not opened: %s", qPrintable(Situation(alerts)));
            return nullptr;
        }
        return Window->Dialog_Edit.last();
    }

    // A Transfer > Mode item, chosen in the main window with its remote list in front.
    bool TransferMode(const QString& item)
    {
        Window->activateWindow();
        Window->LB_Files->setFocus();
        Window->Interface_SetFocusedControl(Window->LB_Files);
        return ChooseMenuItem(Window, item);
    }

    // What the main window shows, for a wait that failed: its status, the alerts from the one
    // numbered from on, and the end of its log.
    QString Situation(qsizetype from = 0) const
    {
        QStringList lines {Window->StatusText()};
        for (qsizetype i = from; i < Alerts().Shown.size(); ++i)
            lines << Alerts().Shown.at(i).Message;
        if (auto* log = qobject_cast<Dlg_Log*>(Window->Dialog_Log.data()))
            lines << log->Text().right(1500);
        return lines.join(QLatin1Char('\n'));
    }

    bool SaveAndWait(Dlg_Edit* editor, const QString& name, const QByteArray& expected)
    {
        const qsizetype alerts = Alerts().Shown.size();
        const bool saved = ChooseEditorItem(editor, QStringLiteral("FileSave"))
            && WaitFor([&] { return IsIdle(Window) && ReadFile(OnServer(name)) == expected; }, kWaitMs);
        if (!saved)
            qWarning("Not saved: %s", qPrintable(Situation(alerts)));
        return saved;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftpes is not running");
        const QString own = FixtureRoot() + QLatin1Char('/') + kOwnFolder;
        QDir(own).removeRecursively();
        QVERIFY(QDir().mkpath(own));
        QVERIFY(WriteFile(OnServer(QStringLiteral("index.php")),
                          "<!DOCTYPE html>\n<html>\n<body>\n<?php\n// Greets the visitor by name.\n"
                          "$name = htmlspecialchars($_GET['name'] ?? 'world');\nfor ($i = 0; $i < 3; $i++) {\n"
                          "    echo \"<p>Hello, $name! ($i)</p>\\n\";\n}\n?>\n</body>\n</html>\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("latin.txt")), "caf\xE9\r\nna\xEFve\r\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("crlf.txt")), "first\r\nsecond\r\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("price.txt")), "prix \xE0 5\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("inline.html")), "<p>inline</p>\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("closing.txt")), "before\n"));
        QVERIFY(WriteFile(OnServer(QStringLiteral("photo.png")), Picture()));
        QVERIFY(WriteFile(OnServer(QStringLiteral("pets.txt")), kPets));
        QVERIFY(GiveOwnership(own, FixtureRoot()));
    }

    void cleanupTestCase()
    {
        QDir(FixtureRoot() + QLatin1Char('/') + kOwnFolder).removeRecursively();
        CloseEverything();
    }

    void editingRemoteFiles()
    {
        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Web site"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder;
        setup.Accounts = {account};
        setup.TrustedFixtures = {kFixture};
        setup.Prefs = QuietPrefs("TextEditorTheme=\tMonokai\nTextEditorSize=\t13\n");
        StartApplication(setup);
        Window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        QVERIFY(DoubleClickServer(Window, account->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("index.php")); },
                         kWaitMs),
                 qPrintable(Situation()));
        // Every file goes as it is: Transfer > Mode > Binary, with the remote list in front.
        QVERIFY(TransferMode(QStringLiteral("TransferModeBinaryMenu")));

        // ---- UTF-8: a PHP file typed into and saved.
        Dlg_Edit* php = OpenEditor(QStringLiteral("index.php"));
        QVERIFY(php);
        QCOMPARE(php->windowTitle(), OnServer(QStringLiteral("index.php")));
        const QByteArray original = ReadFile(OnServer(QStringLiteral("index.php")));
        QSignalSpy shown(php->GSE_Edit, &SyntaxEditor::TextShown);
        QVERIFY(TypeInto(php->GSE_Edit, QStringLiteral("<!-- ünïcödé -->\n")));
        QTRY_VERIFY(php->Changed);
        QVERIFY(SaveAndWait(php, QStringLiteral("index.php"), "<!-- \xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 -->\n" + original));
        QVERIFY(!php->Changed);
        php->resize(820, 520);
        QTest::qWait(500);
        QVERIFY(SaveScreenshot(php, QStringLiteral("editor_php_monokai")));

        // ---- ISO Latin-1 with CR LF: "é" goes back as the one byte E9, the line ends stay.
        Dlg_Edit* latin = OpenEditor(QStringLiteral("latin.txt"));
        QVERIFY(latin);
        QCOMPARE(latin->ItemEncoding.Encoding, TextEncoding::Latin1);
        QVERIFY(TypeInto(latin->GSE_Edit, QStringLiteral("é ")));
        QVERIFY(SaveAndWait(latin, QStringLiteral("latin.txt"), "\xE9 caf\xE9\r\nna\xEFve\r\n"));

        // ---- A "€" the Latin-1 file cannot hold: asked first; Cancel sends nothing.
        Dlg_Edit* price = OpenEditor(QStringLiteral("price.txt"));
        QVERIFY(price);
        QCOMPARE(price->ItemEncoding.Encoding, TextEncoding::Latin1);
        QVERIFY(TypeInto(price->GSE_Edit, QStringLiteral("€ ")));
        Alerts().Answers = {0};
        QVERIFY(ChooseEditorItem(price, QStringLiteral("FileSave")));
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.last().Message,
                 QStringLiteral("The text contains characters that cannot be saved as ISO-8859-1."));
        QVERIFY(WaitAtRest(*Window->CurrentConnection()));
        QVERIFY(IsIdle(Window));
        QCOMPARE(ReadFile(OnServer(QStringLiteral("price.txt"))), QByteArray("prix \xE0 5\n"));
        QVERIFY(price->Changed);
        // Save as UTF-8: the whole text in UTF-8.
        Alerts().Answers = {1};
        QVERIFY(SaveAndWait(price, QStringLiteral("price.txt"), "\xE2\x82\xAC prix \xC3\xA0 5\n"));

        // ---- Save As: the new name beside the old file, which stays as it was.
        Prompts().Answers = {QStringLiteral("price copy.txt")};
        QVERIFY(TypeInto(price->GSE_Edit, QStringLiteral("new ")));
        QVERIFY(ChooseEditorItem(price, QStringLiteral("FileSaveAs")));
        QVERIFY(WaitFor([&] { return IsIdle(Window) && QFileInfo::exists(OnServer(QStringLiteral("price copy.txt"))); },
                        kWaitMs));
        QCOMPARE(ReadFile(OnServer(QStringLiteral("price copy.txt"))), QByteArray("\xE2\x82\xAC new prix \xC3\xA0 5\n"));
        QCOMPARE(ReadFile(OnServer(QStringLiteral("price.txt"))), QByteArray("\xE2\x82\xAC prix \xC3\xA0 5\n"));
        QVERIFY(WaitFor([&] { return RemoteRowNames(Window).contains(QStringLiteral("price copy.txt")); }, kWaitMs));

        // ---- Automatic mode, a text with CR LF: it goes back with CR LF.
        QVERIFY(TransferMode(QStringLiteral("TransferModeAutomaticMenu")));
        Dlg_Edit* crlf = OpenEditor(QStringLiteral("crlf.txt"));
        QVERIFY(crlf);
        QVERIFY(TypeInto(crlf->GSE_Edit, QStringLiteral("zero ")));
        QVERIFY(SaveAndWait(crlf, QStringLiteral("crlf.txt"), "zero first\r\nsecond\r\n"));
        QVERIFY(TransferMode(QStringLiteral("TransferModeBinaryMenu")));

        // ---- A picture, in a window of its size.
        Dlg_Edit* photo = OpenEditor(QStringLiteral("photo.png"));
        QVERIFY(photo);
        QCOMPARE(photo->PP_ViewEdit->currentIndex(), 1);
        QCOMPARE(photo->centralWidget()->size(), QSize(600, 276));
        QVERIFY(SaveScreenshot(photo, QStringLiteral("editor_picture")));
        photo->close();
        for (Dlg_Edit* editor : {php, latin, price, crlf})
            editor->close();
        QTRY_VERIFY(!Window->Dialog_Edit.last());

        // ---- The inline page: shown in the main window; typing there sends nothing.
        auto* log = qobject_cast<Dlg_Log*>(Window->Dialog_Log.data());
        QVERIFY(log);
        const qsizetype stores = log->Text().count(QStringLiteral("> STOR "));
        const qsizetype editors = Window->Dialog_Edit.size();
        DoubleClickRemoteRow(Window, QStringLiteral("inline.html"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && Window->ItemFile.endsWith(QStringLiteral("/inline.html")); },
                        kWaitMs));
        QCOMPARE(Window->PP_ViewEdit->currentIndex(), 1);
        QCOMPARE(Window->Dialog_Edit.size(), editors);
        QVERIFY(TypeInto(Window->GSE_Edit, QStringLiteral("typed inline ")));
        QTRY_VERIFY(Window->isWindowModified());
        QVERIFY(SaveScreenshot(Window, QStringLiteral("editor_inline_page")));
        QVERIFY(WaitAtRest(*Window->CurrentConnection()));
        QCOMPARE(log->Text().count(QStringLiteral("> STOR ")), stores);
        QCOMPARE(ReadFile(OnServer(QStringLiteral("inline.html"))), QByteArray("<p>inline</p>\n"));

        // ---- Closing the main window with a changed editor, answered Save: the file goes up, then
        // both windows close.
        QPointer<Dlg_Edit> last = OpenEditor(QStringLiteral("closing.txt"));
        QVERIFY(last);
        QVERIFY(TypeInto(last->GSE_Edit, QStringLiteral("after ")));
        QPointer<Dlg_Main> main = Window;
        Alerts() = AlertScript();
        Alerts().Answers = {1, 1, 1};
        Window->close();
        QVERIFY(WaitFor([&] { return !main; }, kWaitMs));
        QVERIFY(!last || !last->isVisible());
        QCOMPARE(ReadFile(OnServer(QStringLiteral("closing.txt"))), QByteArray("after before\n"));
        QCOMPARE(Alerts().Shown.size(), 3);
        QCOMPARE(Alerts().Shown.at(1).Message,
                 QStringLiteral("Do you want to save changes to this document before closing?"));
        Window = nullptr;
    }

    // The plain-text page (the syntax editor switched off after start-up): the toolbar's Edit
    // opens the file, Edit > Find, whole words, Replace All with "dog", File > Save. The server's
    // file has every whole "cat" replaced, case aside, and the rest byte for byte; the next find
    // window shows the last search and its options.
    void findAndReplaceRemote()
    {
        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Web site"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder;
        setup.Accounts = {account};
        setup.TrustedFixtures = {kFixture};
        StartApplication(setup);
        Window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        QVERIFY(DoubleClickServer(Window, account->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("pets.txt")); },
                         kWaitMs),
                 qPrintable(Situation()));
        QVERIFY(TransferMode(QStringLiteral("TransferModeBinaryMenu")));
        App().Prefs_UseHTMLSyntaxEditor = 0;

        SelectRemoteRows(Window, {QStringLiteral("pets.txt")});
        App().Interface_RefreshMenus();
        QVERIFY(Window->ToolbarMain->EditButton->isEnabled());
        const qsizetype before = Window->Dialog_Edit.size();
        QTest::mouseClick(Window->ToolbarMain->widgetForAction(Window->ToolbarMain->EditButton), Qt::LeftButton);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && Window->Dialog_Edit.size() > before; }, kWaitMs));
        Dlg_Edit* editor = Window->Dialog_Edit.last();
        QVERIFY(editor);
        QCOMPARE(editor->PP_ViewEdit->currentIndex(), 0);
        QCOMPARE(editor->ED_Text->toPlainText(), QString::fromUtf8(kPets));

        editor->activateWindow();
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")));
        QPointer<Dlg_FindReplace> finder = Window->DlgFind.data();
        QVERIFY(finder);
        QVERIFY(Window->Status_FindWindowVisible);
        QVERIFY(finder->CK_WholeWord->isChecked());
        QVERIFY(!finder->CK_MatchCase->isChecked());
        QTest::keyClicks(finder->ED_Find, QStringLiteral("cat"));
        QTest::keyClicks(finder->ED_ReplaceWith, QStringLiteral("dog"));
        QTest::mouseClick(finder->PB_ReplaceAll, Qt::LeftButton);
        const QByteArray replaced = "The dog sat.\ndog food; concatenate the dog's\tcaf\xC3\xA9 lines!\n";
        QCOMPARE(editor->ED_Text->toPlainText(), QString::fromUtf8(replaced));
        QVERIFY(editor->Changed);

        // The find window over the editor, as the user sees them.
        editor->resize(640, 360);
        finder->move(editor->geometry().topLeft() + QPoint(40, 150));
        QTest::qWait(200);
        QImage shot(editor->frameGeometry().size().expandedTo(QSize(720, 420)), QImage::Format_RGB32);
        shot.fill(QColor(60, 60, 60));
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, editor->grab());
        painter.drawPixmap(40, 150, finder->grab());
        painter.end();
        QVERIFY(shot.save(ScreenshotPath(QStringLiteral("find_window_over_editor"))));

        QVERIFY(SaveAndWait(editor, QStringLiteral("pets.txt"), replaced));
        QVERIFY(!editor->Changed);

        // Closed and opened again: the last search and its options come back.
        finder->close();
        QTRY_VERIFY(!finder);
        QVERIFY(!Window->Status_FindWindowVisible);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")));
        finder = Window->DlgFind.data();
        QVERIFY(finder);
        QCOMPARE(finder->ED_Find->text(), QStringLiteral("cat"));
        QCOMPARE(finder->ED_ReplaceWith->text(), QStringLiteral("dog"));
        QVERIFY(finder->CK_WholeWord->isChecked());
        QVERIFY(!finder->CK_MatchCase->isChecked());
        finder->close();
        App().Prefs_UseHTMLSyntaxEditor = 1;
        editor->close();
        Window = nullptr;
    }

    // Lines ending in CR LF, LF and CR, transferred as they are (a text transfer makes every line
    // end the network's): one character typed, File > Save, and the server's file differs by that
    // character alone. A UTF-16 file of odd length asks first, and Cancel leaves the server's file
    // untouched.
    void mixedLineEndsKeptOnTheServer()
    {
        const QByteArray mixed = "a\r\nb\nc\rd\n";
        const QByteArray odd("\xFF\xFE" "o\0d\0d", 7);
        QVERIFY(WriteFile(OnServer(QStringLiteral("notes.txt")), mixed));
        QVERIFY(WriteFile(OnServer(QStringLiteral("odd.txt")), odd));
        QVERIFY(GiveOwnership(FixtureRoot() + QLatin1Char('/') + kOwnFolder, FixtureRoot()));
        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Web site"), FTP_Server::ProtocolFTPES);
        account->InitialPath = kOwnFolder;
        setup.Accounts = {account};
        setup.TrustedFixtures = {kFixture};
        StartApplication(setup);
        Window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        QVERIFY(DoubleClickServer(Window, account->Name));
        QVERIFY2(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("notes.txt")); },
                         kWaitMs),
                 qPrintable(Window->StatusText()));
        // The transfer mode stays Automatic, which would take a ".txt" file as a text.
        Dlg_Edit* notes = OpenEditor(QStringLiteral("notes.txt"));
        QVERIFY(notes);
        QVERIFY(TypeInto(notes->GSE_Edit, QStringLiteral("x")));
        QVERIFY(SaveAndWait(notes, QStringLiteral("notes.txt"), "xa\r\nb\nc\rd\n"));
        QVERIFY(SaveScreenshot(notes, QStringLiteral("editor_mixed_line_ends")));

        Dlg_Edit* oddEditor = OpenEditor(QStringLiteral("odd.txt"));
        QVERIFY(oddEditor);
        QVERIFY(TypeInto(oddEditor->GSE_Edit, QStringLiteral("x")));
        Alerts() = AlertScript();
        Alerts().Answers = {0};
        QVERIFY(ChooseEditorItem(oddEditor, QStringLiteral("FileSave")));
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.last().Message, QStringLiteral("'odd.txt' cannot be saved exactly as it was opened."));
        QVERIFY(WaitAtRest(*Window->CurrentConnection()));
        QVERIFY(IsIdle(Window));
        QVERIFY(oddEditor->Changed);
        QCOMPARE(ReadFile(OnServer(QStringLiteral("odd.txt"))), odd);
        oddEditor->Changed = false;
        for (Dlg_Edit* editor : {notes, oddEditor})
            editor->close();
        Window = nullptr;
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_EditorRemote)
#include "tst_EditorRemote.moc"
