// The editor window and the main window's inline page against a scripted FTP server, driven
// through the main window's own commands: what a file opens as (page, title, encoding, mode,
// picture size), saving in the file's own encoding and the question before a lossy save, saves
// that change only what was typed on both text pages (line ends, special characters, second
// byte order marks), saved line ends that open again as the lines shown, the question before
// saving a file that was not read whole, a refused upload, the close question, Save As, saves
// refused for another server or a busy window and taken while a keep-alive awaits its reply, the
// menus, printing to PDF, the remembered frame, and the inline page.
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ui/WindowFixture.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/controls/cCanvas.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/Dlg_FindReplace.h"
#include "ui/editor/EditorModes.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/TextCases.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/editor/cFindSettings.h"
#include "ui/menus/Menu_Edit.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace quobra;
using namespace quobra::test;

namespace {

QByteArray Png(int width, int height, const char* format = "PNG")
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

QStringList AlertMessages()
{
    QStringList messages;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        messages << alert.Message;
    return messages;
}

// The number of pages of a PDF file.
int PdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class tst_EditorWindow : public QObject
{
    Q_OBJECT

private:
    SoundsAndAddresses Recorded;

    // A session of the first account, once its listing shows listed.
    static Dlg_Main* Open(const QList<FTP_ServerPtr>& accounts, const QString& listed)
    {
        Dlg_Main* window = StartSession(accounts);
        if (!window || !WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(listed); }))
            return nullptr;
        return window;
    }

    // Double-clicks the remote file and answers its new editor window; null when none opened.
    static Dlg_Edit* OpenEditor(Dlg_Main* window, const QString& name)
    {
        const qsizetype before = window->Dialog_Edit.size();
        DoubleClickRemoteRow(window, name);
        if (!WaitFor([&] { return IsIdle(window) && window->Dialog_Edit.size() > before; }))
            return nullptr;
        return window->Dialog_Edit.last();
    }

    // Transfer > Mode > Binary, with the remote list in front as the user has it.
    static bool BinaryTransfers(Dlg_Main* window)
    {
        window->LB_Files->setFocus();
        window->Interface_SetFocusedControl(window->LB_Files);
        return ChooseMenuItem(window, QStringLiteral("TransferModeBinaryMenu"));
    }

    // A scripted server holding one file in its root, and a session of it with binary transfers
    // once its listing shows the file; no window when that fails.
    struct ServedFile
    {
        FakeFtpServer Server;
        RemoteTree Tree {Server};
        Dlg_Main* Window = nullptr;

        ServedFile(const QString& name, const QByteArray& content)
        {
            Tree.AddFile(QStringLiteral("/") + name, content);
            Window = Open({LocalAccount(QStringLiteral("Fake"), Server.Port())}, name);
            if (Window && !BinaryTransfers(Window))
                Window = nullptr;
        }
    };

    // The page the editors opened from now on show their text on, until the answer goes.
    [[nodiscard]] static auto TextPage(bool plainText)
    {
        App().Prefs_UseHTMLSyntaxEditor = plainText ? 0 : 1;
        return qScopeGuard([] { App().Prefs_UseHTMLSyntaxEditor = 1; });
    }

private Q_SLOTS:
    void init()
    {
        Recorded.Record();
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        Seams::SetDialogRunner({});
        CloseEverything();
    }

    // A text opens in the syntax editor with the mode its name selects, a picture on the picture
    // page sized to it; the title joins folder and name with one slash; a file that cannot be
    // shown opens no window and says so.
    void openingTextsAndPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("content_size");

        const QSize form(600, 400);
        QTest::newRow("php in the root") << "/index.php" << QByteArray("<?php echo 1; ?>\n") << 2
                                         << "ace/mode/php" << "/index.php" << form;
        QTest::newRow("htaccess in a folder") << "/pub/site.htaccess" << QByteArray("Deny from all\n") << 2
                                              << "ace/mode/apache_conf" << "/pub/site.htaccess" << form;
        QTest::newRow("no extension") << "/pub/README" << QByteArray("read me\n") << 2 << "ace/mode/text"
                                      << "/pub/README" << form;
        QTest::newRow("a listed key keeps the form's mode") << "/pub/run.bash" << QByteArray("echo\n") << 2
                                                            << "ace/mode/html" << "/pub/run.bash" << form;
        QTest::newRow("small picture") << "/pub/small.png" << Png(400, 100) << 1 << "" << "/pub/small.png"
                                       << QSize(600, 156);
        QTest::newRow("large picture") << "/pub/large.png" << Png(1024, 768) << 1 << "" << "/pub/large.png"
                                       << QSize(1024, 784);
        QTest::newRow("picture at the limits") << "/pub/edge.png" << Png(600, 150) << 1 << "" << "/pub/edge.png"
                                               << QSize(600, 156);
        QTest::newRow("TIFF picture") << "/pub/scan.tif" << Png(700, 200, "TIFF") << 1 << "" << "/pub/scan.tif"
                                      << QSize(700, 216);
    }

    void openingTextsAndPictures()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QFETCH(int, page);
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QSize, content_size);

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(path, content);
        const QString folder = QFileInfo(path).path();
        const QString name = QFileInfo(path).fileName();
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port(), 0, folder)}, name);
        QVERIFY(window);
        Dlg_Edit* editor = OpenEditor(window, name);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowTitle(), title);
        QCOMPARE(editor->PP_ViewEdit->currentIndex(), page);
        QCOMPARE(editor->ItemName, name);
        QCOMPARE(editor->ItemPath, folder);
        QCOMPARE(editor->WindowID, qint64(0));
        QVERIFY(!editor->Changed);
        if (page == 1) {
            QCOMPARE(editor->ItemType, qint64(1));
            QVERIFY(editor->ItemEncoding.IsNone());
            QCOMPARE(editor->centralWidget()->size(), content_size);
            QCOMPARE(editor->Canvas1->Backdrop().size(), QImage::fromData(content).size());
            return;
        }
        QCOMPARE(editor->ItemType, qint64(0));
        QCOMPARE(editor->centralWidget()->size(), content_size);
        QVERIFY(QTest::qWaitFor([editor] { return editor->GSE_Edit->IsReady(); }, kEditorPageMs));
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(editor->GSE_Edit, QStringLiteral("quobra.state().mode")).toString(), mode,
                                  kEditorPageMs);
        QCOMPARE(editor->GSE_Edit->Text(), QString::fromUtf8(content));
        QTest::qWait(100);
        QVERIFY(!editor->Changed);
    }

    // A file that cannot be shown (a picture that does not decode) is reported and opens nothing.
    void unreadableFileOpensNoWindow()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/broken.png"), "not a picture");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("broken.png"));
        QVERIFY(window);
        DoubleClickRemoteRow(window, QStringLiteral("broken.png"));
        QVERIFY(WaitFor([&] { return IsIdle(window) && !Alerts().Shown.isEmpty(); }));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("The file 'broken.png' could not be opened.")});
        QVERIFY(window->Dialog_Edit.isEmpty());
    }

    // What is typed goes back in the file's own encoding, its line ends as they were; a
    // character the encoding cannot hold asks first, and Cancel sends nothing.
    void savingKeepsTheFilesEncoding_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");

        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9\n") << QStringLiteral("ü") << QByteArray("\xC3\xBC" "caf\xC3\xA9\n");
        QTest::newRow("Latin-1 with CRLF") << QByteArray("\xE9t\xE9\r\nfin\r\n") << QStringLiteral("é")
                                           << QByteArray("\xE9\xE9t\xE9\r\nfin\r\n");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("a")
                                           << QByteArray("\xEF\xBB\xBF" "ax");
    }

    void savingKeepsTheFilesEncoding()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/notes.txt"), original);
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("notes.txt"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("notes.txt"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, typed));
        QTRY_VERIFY(editor->Changed);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(!editor->Changed);
        QVERIFY(WaitFor([&] { return IsIdle(window) && server.CountOf(QStringLiteral("STOR")) == 1; }));
        QVERIFY(WaitFor([&] { return tree.Files.value(QStringLiteral("/notes.txt")) == saved; }));
        QCOMPARE(tree.Files.value(QStringLiteral("/notes.txt")), saved);
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(editor->isVisible());
    }

    void characterTheEncodingCannotHoldAsksFirst()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/price.txt"), QByteArray("5 \xA4\n"));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("price.txt"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("price.txt"));
        QVERIFY(editor);
        QCOMPARE(editor->ItemEncoding.Encoding, TextEncoding::Latin1);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("€")));

        // Cancel: nothing written or sent, the window still changed.
        const QByteArray localBefore = ReadFile(editor->ItemFile);
        Alerts().Answers = {0};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message,
                 QStringLiteral("The text contains characters that cannot be saved as ISO-8859-1."));
        QCOMPARE(Alerts().Shown.first().ActionCaption, QStringLiteral("Save as UTF-8"));
        QVERIFY(editor->Changed);
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);
        QCOMPARE(ReadFile(editor->ItemFile), localBefore);

        // Save as UTF-8: every character as UTF-8 from now on.
        Alerts().Answers = {1};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] { return tree.Files.value(QStringLiteral("/price.txt")) == "\xE2\x82\xAC" "5 \xC2\xA4\n"; }));
        QCOMPARE(editor->ItemEncoding.Encoding, TextEncoding::Utf8);
        QVERIFY(!editor->Changed);
    }

    // One character typed at the start of the text and File > Save, on the syntax editor's page
    // and on the plain-text page: the server's file differs by that character alone.
    void savingChangesOnlyWhatWasTyped_data()
    {
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("saved");
        for (const bool plainText : {false, true}) {
            for (const RoundTrip& trip : RoundTrips())
                QTest::addRow("%s, %s", plainText ? "plain text" : "syntax editor", trip.Name)
                    << plainText << trip.File << trip.Edited;
        }
    }

    void savingChangesOnlyWhatWasTyped()
    {
        QFETCH(bool, plainText);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, saved);

        ServedFile served(QStringLiteral("notes.txt"), original);
        Dlg_Main* window = served.Window;
        QVERIFY(window);
        FakeFtpServer& server = served.Server;
        RemoteTree& tree = served.Tree;
        const auto page = TextPage(plainText);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("notes.txt"));
        QVERIFY(editor);
        QCOMPARE(editor->PP_ViewEdit->currentIndex(), plainText ? 0 : 2);
        if (plainText) {
            editor->activateWindow();
            editor->ED_Text->setFocus();
            editor->ED_Text->moveCursor(QTextCursor::Start);
            QTest::keyClicks(editor->ED_Text, QStringLiteral("x"));
        } else {
            QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("x")));
        }
        QTRY_VERIFY(editor->Changed);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && server.CountOf(QStringLiteral("STOR")) == 1; }));
        QVERIFY(WaitFor([&] { return tree.Files.value(QStringLiteral("/notes.txt")) == saved; }));
        QCOMPARE(tree.Files.value(QStringLiteral("/notes.txt")), saved);
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(!editor->Changed);
    }

    // Replace All on the plain-text page replaces the matches and nothing else: no-break spaces,
    // line separators and every line end stay as they were.
    void replaceAllChangesOnlyTheMatches()
    {
        const QByteArray original = "a\xC2\xA0" "cat\xE2\x80\xA8" "cat\r\ndog cat\rcat\n";
        ServedFile served(QStringLiteral("pets.txt"), original);
        Dlg_Main* window = served.Window;
        QVERIFY(window);
        RemoteTree& tree = served.Tree;
        const auto page = TextPage(true);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("pets.txt"));
        QVERIFY(editor);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")));
        QVERIFY(editor->FindSettings);
        editor->FindSettings->mTextToSearch = QStringLiteral("cat");
        editor->FindSettings->mReplaceAllString = QStringLiteral("bird");
        editor->FindSettings->mReplaceAll = true;
        editor->Document_Find(editor->FindSettings, false);
        QVERIFY(editor->Changed);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        const QByteArray saved = "a\xC2\xA0" "bird\xE2\x80\xA8" "bird\r\ndog bird\rbird\n";
        QVERIFY(WaitFor([&] { return IsIdle(window) && tree.Files.value(QStringLiteral("/pets.txt")) == saved; }));
        QCOMPARE(tree.Files.value(QStringLiteral("/pets.txt")), saved);
        // Undone in one step: the text as it was read.
        editor->ED_Text->undo();
        QCOMPARE(PlainTextLines::Text(*editor->ED_Text->document()), QString::fromUtf8(original));
        editor->Changed = false;
    }

    // An edit that makes a lone CR meet an LF, a line end typed on an empty line after one of
    // another kind, a Replace All putting line ends in: File > Save sends bytes that, opened
    // again, show the lines the page showed, each new line end the file's usual one.
    void savedLineEndsOpenAsShown_data()
    {
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QStringList>("lines");
        using S = QStringList;

        for (const bool plainText : {false, true}) {
            QTest::addRow("%s, Return at the start of the line after a lone CR", plainText ? "plain text" : "syntax editor")
                << plainText << QByteArray("a\nb\rc") << 2 << "\n" << "" << "" << QByteArray("a\nb\r\rc")
                << S {"a", "b", "", "c"};
        }
        QTest::newRow("plain text, Tab and Return on an empty line after a CR LF")
            << true << QByteArray("a\nb\r\n\r\nc") << 2 << "\t\n" << "" << "" << QByteArray("a\nb\r\n\t\n\r\nc")
            << S {"a", "b", "\t", "", "c"};
        QTest::newRow("plain text, Replace All putting in a line end before an empty line")
            << true << QByteArray("one\r\ntwo\n\nthree\r\n") << 0 << "" << "o\n" << "o!\n"
            << QByteArray("one\r\ntwo!\r\n\nthree\r\n") << S {"one", "two!", "", "three", ""};
    }

    void savedLineEndsOpenAsShown()
    {
        QFETCH(bool, plainText);
        QFETCH(QByteArray, original);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QByteArray, saved);
        QFETCH(QStringList, lines);

        ServedFile served(QStringLiteral("notes.txt"), original);
        Dlg_Main* window = served.Window;
        QVERIFY(window);
        const auto page = TextPage(plainText);
        QPointer<Dlg_Edit> editor = OpenEditor(window, QStringLiteral("notes.txt"));
        QVERIFY(editor);
        auto shownLines = [](Dlg_Edit* shown) {
            if (shown->PP_ViewEdit->currentIndex() == 2)
                return Evaluate(shown->GSE_Edit, QStringLiteral("ace.edit('editor').session.getDocument().getAllLines()"))
                    .toStringList();
            QStringList blocks;
            for (QTextBlock block = shown->ED_Text->document()->begin(); block.isValid(); block = block.next())
                blocks << block.text();
            return blocks;
        };

        if (!search.isEmpty()) {
            QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")));
            QVERIFY(editor->FindSettings);
            editor->FindSettings->mTextToSearch = search;
            editor->FindSettings->mWholeWord = false;
            editor->FindSettings->mReplaceAllString = replacement;
            editor->FindSettings->mReplaceAll = true;
            editor->Document_Find(editor->FindSettings, false);
        } else if (plainText) {
            editor->activateWindow();
            editor->ED_Text->setFocus();
            editor->ED_Text->setTextCursor(QTextCursor(editor->ED_Text->document()->findBlockByNumber(row)));
            for (const QChar c : typed)
                QTest::keyClick(editor->ED_Text, c == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key_Tab);
        } else {
            QVERIFY(QTest::qWaitFor([&] { return editor->GSE_Edit->IsReady(); }, kEditorPageMs));
            Evaluate(editor->GSE_Edit, QStringLiteral("ace.edit('editor').moveCursorTo(%1, 0)").arg(row));
            QVERIFY(TypeInto(editor->GSE_Edit, typed));
        }
        QTRY_VERIFY(editor->Changed);
        QTRY_COMPARE_WITH_TIMEOUT(shownLines(editor), lines, kEditorPageMs);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && served.Server.CountOf(QStringLiteral("STOR")) == 1; }));
        QTRY_COMPARE(served.Tree.Files.value(QStringLiteral("/notes.txt")), saved);

        // Opened again: the lines it showed.
        editor->close();
        QTRY_VERIFY(!editor || !editor->isVisible());
        QPointer<Dlg_Edit> again = OpenEditor(window, QStringLiteral("notes.txt"));
        QVERIFY(again && again != editor);
        if (!plainText)
            QVERIFY(QTest::qWaitFor([&] { return again->GSE_Edit->IsReady(); }, kEditorPageMs));
        QTRY_COMPARE_WITH_TIMEOUT(shownLines(again), lines, kEditorPageMs);
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // A UTF-16 file of odd length: its last byte is no character, so saving would change it.
    // Saving asks first; Cancel writes and sends nothing, Save writes what the text holds.
    void fileNotReadWholeAsksBeforeSaving()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QByteArray original("\xFF\xFE" "a\0b\0c", 7);
        tree.AddFile(QStringLiteral("/odd.txt"), original);
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("odd.txt"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("odd.txt"));
        QVERIFY(editor);
        QCOMPARE(editor->ItemEncoding.Encoding, TextEncoding::Utf16LE);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("x")));
        QTRY_VERIFY(editor->Changed);

        const QByteArray localBefore = ReadFile(editor->ItemFile);
        Alerts().Answers = {0};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("'odd.txt' cannot be saved exactly as it was opened.")});
        QCOMPARE(Alerts().Shown.first().ActionCaption, QStringLiteral("Save"));
        QVERIFY(editor->Changed);
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);
        QCOMPARE(ReadFile(editor->ItemFile), localBefore);
        QCOMPARE(tree.Files.value(QStringLiteral("/odd.txt")), original);

        // Save: what the page shows goes up, and the next save asks no more.
        Alerts().Answers = {1};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        const QByteArray saved("\xFF\xFE" "x\0a\0b\0\xFD\xFF", 10);
        QVERIFY(WaitFor([&] { return IsIdle(window) && tree.Files.value(QStringLiteral("/odd.txt")) == saved; }));
        QVERIFY(!editor->Changed);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("y")));
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && server.CountOf(QStringLiteral("STOR")) == 2; }));
        QCOMPARE(Alerts().Shown.size(), 2);
    }

    // A refused upload is reported and leaves the editor open and changed, also when the close
    // question's Save sent it; the window then closes only when the user gives it up.
    void refusedUploadKeepsTheEditorChanged()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/page.html"), "<p>old</p>\n");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("page.html"));
        QVERIFY(window);
        QPointer<Dlg_Edit> editor = OpenEditor(window, QStringLiteral("page.html"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("new ")));

        server.FailNext(QStringLiteral("STOR"), "553 Could not create file.\r\n");
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        // Idle again, the listing that follows the refused file in too.
        QVERIFY(WaitFor([&] { return IsIdle(window) && !window->Transfer_ConnectionBusy() && Alerts().Shown.size() == 1; }));
        QCOMPARE(AlertMessages(),
                 QStringList {QStringLiteral("The file 'page.html' was not uploaded properly due to a communication error.")});
        QVERIFY(editor->Changed);
        QVERIFY(editor->isVisible());

        // The close question's Save, refused again: the window stays, changed.
        Alerts() = AlertScript();
        Alerts().Answers = {1};
        server.FailNext(QStringLiteral("STOR"), "553 Could not create file.\r\n");
        editor->close();
        QCOMPARE(Alerts().Shown.size(), 1);
        QCOMPARE(Alerts().Shown.first().Message,
                 QStringLiteral("Do you want to save changes to this document before closing?"));
        QCOMPARE(Alerts().Shown.first().AlternateCaption, QStringLiteral("&Don't Save"));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && Alerts().Shown.size() == 2; }),
                 qPrintable(AlertMessages().join(QLatin1Char('|'))));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QVERIFY(editor && editor->isVisible());
        QVERIFY(editor->Changed);
        QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), QByteArray("<p>old</p>\n"));

        // Don't Save gives the changes up; the local copy holds what was last saved.
        Alerts().Answers = {2};
        editor->close();
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(window->Dialog_Edit.first().data(), nullptr);
    }

    // The close question: Save closes once the upload arrived, Don't Save at once, Cancel never;
    // an unchanged text and a picture never ask.
    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("onServer");
        QTest::newRow("Save") << 1 << true << QByteArray("x<p>old</p>\n");
        QTest::newRow("Don't Save") << 2 << true << QByteArray("<p>old</p>\n");
        QTest::newRow("Cancel") << 0 << false << QByteArray("<p>old</p>\n");
    }

    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, onServer);

        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/page.html"), "<p>old</p>\n");
        tree.AddFile(QStringLiteral("/logo.png"), Png(20, 20));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("page.html"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        QPointer<Dlg_Edit> picture = OpenEditor(window, QStringLiteral("logo.png"));
        QPointer<Dlg_Edit> editor = OpenEditor(window, QStringLiteral("page.html"));
        QVERIFY(picture && editor);
        QCOMPARE(editor->WindowID, qint64(1));
        picture->Changed = true;
        picture->close();
        QTRY_VERIFY(!picture);
        QVERIFY(Alerts().Shown.isEmpty());
        // The first window's slot is emptied, not removed.
        QCOMPARE(window->Dialog_Edit.size(), 2);
        QCOMPARE(window->Dialog_Edit.at(0).data(), nullptr);

        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("x")));
        Alerts().Answers = {answer};
        editor->close();
        QCOMPARE(Alerts().Shown.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(!editor || !editor->isVisible(), closes, 20000);
        QVERIFY(WaitUntilIdle(window));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(!editor || !editor->isVisible(), closes);
        QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), onServer);
        if (editor) {
            QVERIFY(editor->Changed);
            editor->Changed = false;
        }
    }

    // Closing the main window with a changed editor, answered Save: the editor closes once its
    // upload has arrived, and then the main window, asking once more. Here the editor's page is
    // slow to answer while its window closes, so the listing that follows the upload ends
    // meanwhile, as it does on a loaded machine.
    void mainWindowCloseWaitsForTheEditorsSave()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/page.html"), "<p>old</p>\n");
        QPointer<Dlg_Main> window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("page.html"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        QPointer<Dlg_Edit> editor = OpenEditor(window, QStringLiteral("page.html"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("x")));
        tree.Storing = [&](const QString&) {
            editor->GSE_Edit->page()->runJavaScript(QStringLiteral("{ const until = Date.now() + 2000; while (Date.now() < until) {} }"));
        };

        Alerts().Answers = {1, 1, 1};
        window->close();
        QTRY_VERIFY2_WITH_TIMEOUT(!window, qPrintable(AlertMessages().join(QLatin1Char('|'))), 20000);
        QVERIFY(!editor || !editor->isVisible());
        QCOMPARE(tree.Files.value(QStringLiteral("/page.html")), QByteArray("x<p>old</p>\n"));
        const QString closeQuestion =
            QStringLiteral("You are currently connected to a server. Do you really want to close this window?");
        QCOMPARE(AlertMessages(),
                 (QStringList {closeQuestion,
                               QStringLiteral("Do you want to save changes to this document before closing?"),
                               closeQuestion}));
    }

    // Save As: a "/" becomes a blank, the new name goes up beside the old file, and later saves
    // go to it; an empty answer does nothing; a name another file of the folder has, or one that
    // cannot be a name, is refused and leaves the window changed.
    void saveAs()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/pub/a.txt"), "one\n");
        Dlg_Main* window =
            Open({LocalAccount(QStringLiteral("Fake"), server.Port(), 0, QStringLiteral("/pub"))}, QStringLiteral("a.txt"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("a.txt"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("1")));
        // The page tells the window of the change on its own time.
        QTRY_VERIFY(editor->Changed);

        // Nothing typed over the offered name, then an empty answer: nothing happens.
        Prompts().Answers = {QStringLiteral("   ")};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSaveAs")));
        QCOMPARE(Prompts().Opened.size(), 1);
        QCOMPARE(Prompts().Opened.first().Title, QStringLiteral("Save As..."));
        QCOMPARE(Prompts().Opened.first().FieldAtOpening, QStringLiteral("a.txt"));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);
        QVERIFY(editor->Changed);

        Prompts().Answers = {QStringLiteral("b/c.txt")};
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSaveAs")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && tree.Files.contains(QStringLiteral("/pub/b c.txt")); }));
        QCOMPARE(tree.Files.value(QStringLiteral("/pub/b c.txt")), QByteArray("1one\n"));
        QCOMPARE(tree.Files.value(QStringLiteral("/pub/a.txt")), QByteArray("one\n"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("/pub/b c.txt"));
        QCOMPARE(editor->ItemName, QStringLiteral("a.txt"));
        QCOMPARE(QFileInfo(editor->ItemFile).fileName(), QStringLiteral("b c.txt"));
        QVERIFY(!editor->Changed);

        // A later Save goes to the new name.
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("2")));
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] { return IsIdle(window) && tree.Files.value(QStringLiteral("/pub/b c.txt")) == "12one\n"; }));
        QCOMPARE(tree.Files.value(QStringLiteral("/pub/a.txt")), QByteArray("one\n"));

        // Names that are refused.
        QVERIFY(WriteFile(QFileInfo(editor->ItemFile).dir().filePath(QStringLiteral("taken.txt")), "other file"));
        const qsizetype stores = server.CountOf(QStringLiteral("STOR"));
        for (const QString& name : {QStringLiteral("taken.txt"), QStringLiteral("..")}) {
            Alerts() = AlertScript();
            QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("3")));
            QTRY_VERIFY(editor->Changed);
            Prompts().Answers = {name};
            QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSaveAs")));
            QCOMPARE(Alerts().Shown.size(), 1);
            QVERIFY(editor->Changed);
            QCOMPARE(QFileInfo(editor->ItemFile).fileName(), QStringLiteral("b c.txt"));
        }
        QCOMPARE(AlertMessages().first(), QStringLiteral("'..' cannot be used as a name. Please choose another name."));
        QCOMPARE(ReadFile(QFileInfo(editor->ItemFile).dir().filePath(QStringLiteral("taken.txt"))),
                 QByteArray("other file"));
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), stores);
        editor->Changed = false;
    }

    // A save goes only to the file's own server and never into a running task: when the window
    // has moved on to another account, or is busy, it is refused and the editor stays changed.
    void saveRefusedForAnotherServerOrABusyWindow()
    {
        FakeFtpServer first;
        RemoteTree firstTree(first);
        firstTree.AddFile(QStringLiteral("/same.txt"), "first\n");
        FakeFtpServer second;
        RemoteTree secondTree(second);
        secondTree.AddFile(QStringLiteral("/same.txt"), "second\n");
        secondTree.AddFile(QStringLiteral("/big.bin"), QByteArray(1000, 'b'));
        const FTP_ServerPtr other = LocalAccount(QStringLiteral("Other"), second.Port());
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("First"), first.Port()), other}, QStringLiteral("same.txt"));
        QVERIFY(window);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("same.txt"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("edit ")));

        // The window leaves the file's server for another.
        window->Server_Disconnect(false);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->PagePanel1->currentIndex() == 0; }));
        QVERIFY(DoubleClickServer(window, QStringLiteral("Other")));
        QVERIFY2(WaitFor([&] { return IsIdle(window) && RemoteRowNames(window).contains(QStringLiteral("big.bin")); }),
                 qPrintable(AlertMessages().join(QLatin1Char('|')) + QLatin1Char(' ') + window->StatusText() + QLatin1Char(' ')
                            + RemoteRowNames(window).join(QLatin1Char(','))));
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QCOMPARE(AlertMessages(),
                 QStringList {QStringLiteral("'same.txt' was not sent to the server because its window is no longer "
                                             "connected to the server the file came from.")});
        QVERIFY(editor->Changed);

        // Busy: Save cannot be chosen, and a save asked for all the same is refused.
        // A download that stays running.
        secondTree.HoldDownload = true;
        SelectRemoteRows(window, {QStringLiteral("big.bin")});
        QTemporaryDir downloads;
        window->File_Download(downloads.path(), false, false);
        QVERIFY(WaitFor([&] { return !window->Status_Idle; }));
        QVERIFY(!ChooseEditorItem(editor, QStringLiteral("FileSave")));
        Alerts() = AlertScript();
        QVERIFY(!editor->SaveText(QString()));
        QCOMPARE(AlertMessages(), QStringList {QStringLiteral("'same.txt' was not sent to the server because a task "
                                                              "is in progress. Save again once it has ended.")});
        QVERIFY(editor->Changed);
        // Whatever the window sent has reached the server by now.
        QVERIFY(second.ReceiveAll(*window->CurrentConnection()));
        QCOMPARE(first.CountOf(QStringLiteral("STOR")) + second.CountOf(QStringLiteral("STOR")), 0);
        QCOMPARE(firstTree.Files.value(QStringLiteral("/same.txt")), QByteArray("first\n"));
        QCOMPARE(secondTree.Files.value(QStringLiteral("/same.txt")), QByteArray("second\n"));
        editor->Changed = false;
    }

    // A keep-alive is no task: File > Save while its "NOOP" awaits the reply is taken, and the
    // file goes up once the server has answered it.
    void saveWhileAKeepAliveAwaitsItsReply()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/kept.txt"), "kept\n");
        const FTP_ServerPtr account = LocalAccount(QStringLiteral("Kept"), server.Port());
        account->StayConnected = true;
        Dlg_Main* window = Open({account}, QStringLiteral("kept.txt"));
        QVERIFY(window);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("kept.txt"));
        QVERIFY(editor);
        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("edit ")));
        // The server sits on its answer to the first keep-alive, and on what follows it.
        bool held = false;
        server.On(QStringLiteral("NOOP"), [&](const QString&) {
            if (std::exchange(held, true))
                server.Send("200 NOOP ok.\r\n");
            else
                server.Hold();
        });
        FTP_CommandSocket* connection = window->CurrentConnection();
        QVERIFY(server.Settle(connection));
        // What the keep-alive timer does after a quiet while.
        connection->KeepAlive();
        QVERIFY(WaitFor([&] { return held; }));
        QVERIFY(connection->OwesReply());
        QVERIFY(IsIdle(window));

        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QCOMPARE(AlertMessages(), QStringList());
        QVERIFY(!editor->Changed);
        server.Send("200 NOOP ok.\r\n");
        server.Release();
        QVERIFY(WaitFor([&] { return IsIdle(window) && server.CountOf(QStringLiteral("STOR")) == 1; }));
        QVERIFY(server.Settle(connection));
        QCOMPARE(tree.Files.value(QStringLiteral("/kept.txt")), QByteArray("edit kept\n"));
        QCOMPARE(AlertMessages(), QStringList());
        QVERIFY(!editor->Changed);
    }

    // The menus by page: a text window offers Save (while its main window is idle), Save As,
    // Print and Find, which opens the editor's own find bar; a picture window offers none of them.
    void menusFollowThePage()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.css"), "body { color: red; }\n");
        tree.AddFile(QStringLiteral("/b.png"), Png(30, 30));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("a.css"));
        QVERIFY(window);
        Dlg_Edit* text = OpenEditor(window, QStringLiteral("a.css"));
        Dlg_Edit* picture = OpenEditor(window, QStringLiteral("b.png"));
        QVERIFY(text && picture);

        auto enabled = [](Dlg_Edit* editor) {
            editor->MenuBar->Refresh();
            QStringList names;
            for (const char* name : {"FileSave", "FileSaveAs", "FilePrint", "EditFindAsMenu", "EditFindNextMenu",
                                     "EditUseSelectionForFindMenu", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                     "EditSelectAllMenu", "EditSelectNoneMenu", "FileClose", "EditUndo",
                                     "EditPreferences"}) {
                if (editor->MenuItem(QString::fromLatin1(name))->isEnabled())
                    names << QString::fromLatin1(name);
            }
            return names.join(QLatin1Char(' '));
        };
        QCOMPARE(enabled(text), QStringLiteral("FileSave FileSaveAs FilePrint EditFindAsMenu EditCut EditCopy EditPaste "
                                               "EditClear EditSelectAllMenu EditSelectNoneMenu FileClose"));
        QCOMPARE(enabled(picture), QStringLiteral("EditCut EditCopy EditPaste EditClear EditSelectAllMenu "
                                                  "EditSelectNoneMenu FileClose"));
        QCOMPARE(text->MenuItem(QStringLiteral("AppleAboutMenu"))->text(), QStringLiteral("About Quobra..."));

        QVERIFY(QTest::qWaitFor([text] { return text->GSE_Edit->IsReady(); }, kEditorPageMs));
        QVERIFY(ChooseEditorItem(text, QStringLiteral("EditFindAsMenu")));
        QCOMPARE(App().FindParentWindow.data(), text);
        QTRY_COMPARE_WITH_TIMEOUT(
            Evaluate(text->GSE_Edit, QStringLiteral("!!document.querySelector('.ace_search')")).toBool(), true, kEditorPageMs);
        QVERIFY(!text->FindSettings);
    }

    // Edit > Undo and Redo follow what the syntax editor can undo and redo: grey for a text just
    // opened, Undo once something was typed, Redo once it was undone; each acts once.
    void undoAndRedoInTheEditMenu()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        const QString original = QStringLiteral("body { color: red; }\n");
        tree.AddFile(QStringLiteral("/a.css"), original.toUtf8());
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("a.css"));
        QVERIFY(window);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("a.css"));
        QVERIFY(editor);
        editor->show();
        // The two items as the Edit menu shows them when it opens.
        auto offered = [editor] {
            editor->MenuBar->Refresh();
            QStringList names;
            for (const char* name : {"EditUndo", "EditRedo"}) {
                if (editor->MenuItem(QString::fromLatin1(name))->isEnabled())
                    names << QString::fromLatin1(name);
            }
            return names.join(QLatin1Char(' '));
        };
        QVERIFY(TypeInto(editor->GSE_Edit, QString()));
        QCOMPARE(offered(), QString());
        QVERIFY(WaitForTextPainted(editor->GSE_Edit));
        const QImage opened = editor->GSE_Edit->grab().toImage();

        QVERIFY(TypeInto(editor->GSE_Edit, QStringLiteral("x")));
        QCOMPARE(editor->GSE_Edit->Text(), QStringLiteral("x") + original);
        QTRY_COMPARE_WITH_TIMEOUT(offered(), QStringLiteral("EditUndo"), kEditorPageMs);
        QTRY_VERIFY_WITH_TIMEOUT(editor->GSE_Edit->grab().toImage() != opened, kEditorPageMs);
        QVERIFY(SaveScreenshot(editor, QStringLiteral("editor_undo_offered")));

        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditUndo")));
        QTRY_COMPARE_WITH_TIMEOUT(editor->GSE_Edit->Text(), original, kEditorPageMs);
        QTRY_COMPARE_WITH_TIMEOUT(offered(), QStringLiteral("EditRedo"), kEditorPageMs);

        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditRedo")));
        QTRY_COMPARE_WITH_TIMEOUT(editor->GSE_Edit->Text(), QStringLiteral("x") + original, kEditorPageMs);
        QTRY_COMPARE_WITH_TIMEOUT(offered(), QStringLiteral("EditUndo"), kEditorPageMs);
        editor->Changed = false;
    }

    // With the syntax editor switched off the text opens in the plain-text area: saved back with
    // its encoding and line ends; Find opens the find window on the window's request, and the
    // request's search selects in the area, a Replace All with nothing deletes as one change and
    // leaves a plain find behind.
    void plainTextPage()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/latin.txt"), "caf\xE9 cat\r\nconcatenate cat\r\n");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("latin.txt"));
        QVERIFY(window);
        QVERIFY(BinaryTransfers(window));
        App().Prefs_UseHTMLSyntaxEditor = 0;
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("latin.txt"));
        QVERIFY(editor);
        QCOMPARE(editor->PP_ViewEdit->currentIndex(), 0);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("café cat\nconcatenate cat\n"));
        QVERIFY(!editor->Changed);

        editor->activateWindow();
        editor->ED_Text->setFocus();
        editor->ED_Text->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor->ED_Text, QStringLiteral("a "));
        QVERIFY(editor->Changed);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FileSave")));
        QVERIFY(WaitFor([&] {
            return IsIdle(window) && tree.Files.value(QStringLiteral("/latin.txt")) == "a caf\xE9 cat\r\nconcatenate cat\r\n";
        }));

        // Find: the find window, on the window's request.
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")));
        QVERIFY(editor->FindSettings);
        QVERIFY(window->Status_FindWindowVisible);
        QVERIFY(window->DlgFind);
        QCOMPARE(window->DlgFind->FindSettings, editor->FindSettings);
        QCOMPARE(editor->FindSettings->mTextArea.data(), editor->ED_Text);
        QVERIFY(!ChooseEditorItem(editor, QStringLiteral("EditFindNextMenu")));
        editor->FindSettings->mTextToSearch = QStringLiteral("cat");
        editor->ED_Text->moveCursor(QTextCursor::Start);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindNextMenu")));
        QCOMPARE(editor->ED_Text->textCursor().selectionStart(), 7);
        QCOMPARE(editor->ED_Text->textCursor().selectedText(), QStringLiteral("cat"));
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindNextMenu")));
        QCOMPARE(editor->ED_Text->textCursor().selectionStart(), 23);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindPreviousMenu")));
        QCOMPARE(editor->ED_Text->textCursor().selectionStart(), 7);
        Recorded.Beeps.clear();
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindPreviousMenu")));
        QCOMPARE(Recorded.Beeps, QStringList {QString()});

        editor->FindSettings->mReplaceAll = true;
        editor->FindSettings->mReplaceAllString.clear();
        editor->FindSettings->mStartPosition = 0;
        editor->Document_Find(editor->FindSettings, false);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("a café \nconcatenate \n"));
        QVERIFY(!editor->ED_Text->textCursor().hasSelection());
        QVERIFY(!editor->FindSettings->mReplaceAll);
        // One change, undone in one step.
        editor->ED_Text->undo();
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("a café cat\nconcatenate cat\n"));
        App().Prefs_UseHTMLSyntaxEditor = 1;
        editor->Changed = false;
    }

    // Printing: the page setup is asked for once and kept in the preferences; the printer dialog
    // every time; the chosen range and the copies come out as pages of their own.
    void printingToPdf()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        QByteArray lines;
        for (int i = 1; i <= 400; ++i)
            lines += "line " + QByteArray::number(i) + "\n";
        tree.AddFile(QStringLiteral("/long.txt"), lines);
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("long.txt"));
        QVERIFY(window);
        Dlg_Edit* editor = OpenEditor(window, QStringLiteral("long.txt"));
        QVERIFY(editor);
        QVERIFY(QTest::qWaitFor([editor] { return editor->GSE_Edit->IsReady(); }, kEditorPageMs));
        QTemporaryDir folder;

        struct Run
        {
            QStringList Asked;
            bool AcceptSetup = true;
            bool AcceptPrint = true;
            int From = 0;
            int To = 0;
            int Copies = 1;
            QString Pdf;
        };
        Run run;
        Seams::SetDialogRunner([&run](QDialog* dialog) {
            if (qobject_cast<QPageSetupDialog*>(dialog)) {
                run.Asked << QStringLiteral("setup");
                return int(run.AcceptSetup ? QDialog::Accepted : QDialog::Rejected);
            }
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            if (!print)
                return int(QDialog::Rejected);
            run.Asked << QStringLiteral("print");
            QPrinter* printer = print->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(run.Pdf);
            printer->setFromTo(run.From, run.To);
            printer->setCopyCount(run.Copies);
            return int(run.AcceptPrint ? QDialog::Accepted : QDialog::Rejected);
        });

        // The page setup confirmed, the printer dialog cancelled: the setup is kept, nothing printed.
        App().Prefs_PrinterSettings.clear();
        run.AcceptPrint = false;
        run.Pdf = folder.filePath(QStringLiteral("none.pdf"));
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("FilePrint")));
        QCOMPARE(run.Asked, QStringList({QStringLiteral("setup"), QStringLiteral("print")}));
        QVERIFY(!App().Prefs_PrinterSettings.isEmpty());
        QVERIFY(ReadFile(PrefsPath()).contains("PrinterSettings="));
        QVERIFY(!QFileInfo::exists(run.Pdf));

        const struct
        {
            int From;
            int To;
            int Copies;
        } cases[] = {{0, 0, 1}, {2, 3, 1}, {2, 2, 3}, {90, 99, 1}};
        int all = 0;
        for (const auto& c : cases) {
            run = Run {{}, true, true, c.From, c.To, c.Copies,
                       folder.filePath(QStringLiteral("p%1-%2x%3.pdf").arg(c.From).arg(c.To).arg(c.Copies))};
            QVERIFY(ChooseEditorItem(editor, QStringLiteral("FilePrint")));
            // The kept setup is not asked for again.
            QCOMPARE(run.Asked, QStringList {QStringLiteral("print")});
            const int pages = PdfPages(run.Pdf);
            if (c.From == 0) {
                all = pages;
                QVERIFY2(all >= 4, qPrintable(QString::number(all)));
            } else if (c.From > all) {
                QVERIFY(!QFileInfo::exists(run.Pdf));
            } else {
                QCOMPARE(pages, (c.To - c.From + 1) * c.Copies);
            }
        }
        SaveScreenshot(editor, QStringLiteral("editor_long_text"));
    }

    // The frame: nothing remembered opens cascaded from the main window at the smallest size; a
    // remembered width under the smallest gives the smallest; closing a text window remembers
    // its frame, a picture window only its place.
    void frameRememberedAndRestored()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.txt"), "a\n");
        tree.AddFile(QStringLiteral("/p.png"), Png(700, 300));
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("a.txt"));
        QVERIFY(window);
        App().Prefs_EditWindow_Left = 0;
        App().Prefs_EditWindow_Top = 0;
        App().Prefs_EditWindow_Width = 300;
        App().Prefs_EditWindow_Height = 0;
        QPointer<Dlg_Edit> editor = OpenEditor(window, QStringLiteral("a.txt"));
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // Cascaded from its main window, below that window's menu bar, wholly on the screen.
        const QRect frame = editor->frameGeometry();
        QVERIFY(frame.left() > window->frameGeometry().left());
        QVERIFY(frame.top() >= window->MenuBar->mapToGlobal(QPoint(0, window->MenuBar->height())).y());
        QVERIFY(QRect(0, 0, 1920, 1080).contains(frame));
        QCOMPARE(editor->size(), editor->minimumSize());
        QCOMPARE(editor->centralWidget()->size(), QSize(600, 400));

        editor->move(120, 80);
        editor->resize(900, 700);
        editor->close();
        QTRY_VERIFY(!editor);
        QCOMPARE(App().Prefs_EditWindow_Left, qint64(120));
        QCOMPARE(App().Prefs_EditWindow_Top, qint64(80));
        QCOMPARE(App().Prefs_EditWindow_Width, qint64(900));
        QCOMPARE(App().Prefs_EditWindow_Height, qint64(700));
        QVERIFY(ReadFile(PrefsPath()).contains("EditWindow_Width=\t900"));

        QPointer<Dlg_Edit> picture = OpenEditor(window, QStringLiteral("p.png"));
        QVERIFY(picture);
        QCOMPARE(picture->pos(), QPoint(120, 80));
        QCOMPARE(picture->centralWidget()->size(), QSize(700, 316));
        picture->move(200, 150);
        picture->close();
        QTRY_VERIFY(!picture);
        QCOMPARE(App().Prefs_EditWindow_Left, qint64(200));
        QCOMPARE(App().Prefs_EditWindow_Width, qint64(900));
        QCOMPARE(App().Prefs_EditWindow_Height, qint64(700));
    }

    // The log and the editors of one main window, with nothing remembered or all remembered at one
    // spot (also one near the screen's bottom edge), in either order, and two editors, on a laptop's
    // screen under a top bar and on a larger one: no window opens over another. Each later one
    // leaves the title bars of those open (the main window's too) in sight, wholly on the screen;
    // on a remembered spot the first to open takes it.
    void windowsNeverOpenOverEachOther_data()
    {
        QTest::addColumn<QRect>("usable");
        // The frame remembered for the log and the editors alike; none when null.
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QStringList>("order");
        // Where each opens, where the cascade's steps are plain; not checked when empty.
        QTest::addColumn<QList<QPoint>>("corners");
        const QRect laptop(0, 27, 1366, 741);
        const QRect large(0, 0, 1600, 1000);
        const QString log = QStringLiteral("log");
        const QString a = QStringLiteral("a.txt");
        const QString b = QStringLiteral("b.txt");
        const QList<QPoint> any;
        const QPoint spot(300, 200);
        const QList<QPoint> steps {spot, spot + QPoint(25, 25), spot + QPoint(50, 50)};
        QTest::newRow("fresh settings: editor, then log") << large << QRect() << QStringList {a, log} << any;
        QTest::newRow("fresh settings: log, then editor") << laptop << QRect() << QStringList {log, a} << any;
        QTest::newRow("fresh settings: two editors, then log") << laptop << QRect() << QStringList {a, b, log} << any;
        QTest::newRow("one spot remembered: editor, log, editor")
            << large << QRect(spot, QSize(700, 500)) << QStringList {a, log, b} << steps;
        QTest::newRow("one spot remembered: log, then two editors")
            << large << QRect(spot, QSize(700, 500)) << QStringList {log, a, b} << steps;
        QTest::newRow("near the screen's bottom: editor, log, editor")
            << laptop << QRect(300, 280, 700, 460) << QStringList {a, log, b} << any;
        QTest::newRow("at the screen's bottom right: log, then editor")
            << laptop << QRect(660, 300, 700, 460) << QStringList {log, a} << any;
    }

    void windowsNeverOpenOverEachOther()
    {
        QFETCH(QRect, usable);
        QFETCH(QRect, remembered);
        QFETCH(QStringList, order);
        QFETCH(QList<QPoint>, corners);
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/a.txt"), "a\n");
        tree.AddFile(QStringLiteral("/b.txt"), "b\n");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("a.txt"));
        QVERIFY(window);
        kyToolbox::SetScreensProvider([usable] {
            return QList<kyToolbox::ScreenArea> {{0, 0, usable.left(), usable.top(), usable.width(), usable.height()}};
        });
        // Where a first window opens on that screen.
        window->move(usable.topLeft());
        QCoreApplication::processEvents();
        Main& app = App();
        if (remembered.isValid()) {
            app.Prefs_LogWindow_Left = app.Prefs_EditWindow_Left = remembered.x();
            app.Prefs_LogWindow_Top = app.Prefs_EditWindow_Top = remembered.y();
            app.Prefs_LogWindow_Width = app.Prefs_EditWindow_Width = remembered.width();
            app.Prefs_LogWindow_Height = app.Prefs_EditWindow_Height = remembered.height();
        }

        QList<QPointer<QWidget>> opened;
        for (const QString& one : order) {
            if (one == QStringLiteral("log")) {
                window->ToolbarMain->Press(window->ToolbarMain->LogButton);
                opened.append(window->Dialog_Log.data());
            } else {
                opened.append(OpenEditor(window, one));
            }
            QVERIFY2(opened.last(), qPrintable(one));
            QVERIFY(QTest::qWaitForWindowExposed(opened.last()));
        }
        // The main window first: no window covers its title bar either.
        QList<const QWidget*> windows {window};
        QStringList wrong;
        for (int i = 0; i < opened.size(); ++i) {
            windows << opened.at(i);
            const QRect frame = opened.at(i)->frameGeometry();
            if (!usable.contains(frame))
                wrong << QStringLiteral("%1 at %2,%3 not wholly on the screen").arg(order.at(i)).arg(frame.left()).arg(frame.top());
        }
        wrong << TitleBarsCovered(windows, QStringList {QStringLiteral("main window")} + order);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        if (!corners.isEmpty()) {
            QList<QPoint> at;
            for (const QPointer<QWidget>& one : std::as_const(opened))
                at << one->pos();
            QCOMPARE(at, corners);
        }
        if (remembered.isValid()) {
            QCOMPARE(opened.first()->pos(), remembered.topLeft());
            // The remembered spot itself is left as it was.
            QCOMPARE(app.Prefs_EditWindow_Left, qint64(remembered.x()));
            QCOMPARE(app.Prefs_LogWindow_Top, qint64(remembered.y()));
        }
    }

    // The inline page: a Shift double-click shows the file on the main window's own page (the
    // inline mode table: "htaccess" is plain text there), typing marks the window changed and
    // sends nothing, a picture shows in the picture view, and the loading indicator always ends
    // hidden, also when the download fails or the file is neither.
    void inlinePage()
    {
        FakeFtpServer server;
        RemoteTree tree(server);
        tree.AddFile(QStringLiteral("/site.htaccess"), "Deny from all\n");
        tree.AddFile(QStringLiteral("/latin.txt"), "\xE9t\xE9\n");
        tree.AddFile(QStringLiteral("/p.png"), Png(50, 40));
        tree.AddFile(QStringLiteral("/a.zip"), "PK");
        tree.AddFile(QStringLiteral("/gone.txt"), "x");
        Dlg_Main* window = Open({LocalAccount(QStringLiteral("Fake"), server.Port())}, QStringLiteral("latin.txt"));
        QVERIFY(window);

        DoubleClickRemoteRow(window, QStringLiteral("site.htaccess"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->ItemFile.endsWith(QStringLiteral("/site.htaccess")); }));
        QCOMPARE(window->PP_ViewEdit->currentIndex(), 1);
        QVERIFY(window->Dialog_Edit.isEmpty());
        SyntaxEditor* editor = window->GSE_Edit;
        QVERIFY(editor && editor->isVisible());
        QVERIFY(QTest::qWaitFor([editor] { return editor->IsReady(); }, kEditorPageMs));
        QCOMPARE(editor->Text(), QStringLiteral("Deny from all\n"));
        QCOMPARE(editor->Mode(), EditorModes::kModeText);
        QVERIFY(!editor->LoaderShown());
        QVERIFY(!window->isWindowModified());

        DoubleClickRemoteRow(window, QStringLiteral("latin.txt"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->ItemFile.endsWith(QStringLiteral("/latin.txt")); }));
        QCOMPARE(window->ItemEncoding.Encoding, TextEncoding::Latin1);
        QTRY_COMPARE(editor->Text(), QStringLiteral("été\n"));
        QVERIFY(TypeInto(editor, QStringLiteral("typed ")));
        QTRY_VERIFY(window->isWindowModified());
        QVERIFY(server.Settle(window->CurrentConnection()));
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);

        DoubleClickRemoteRow(window, QStringLiteral("p.png"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(window) && window->ItemType == 1; }));
        QVERIFY(window->IV_Picture->isVisible());
        QVERIFY(!editor->isVisible());
        QCOMPARE(window->IV_Picture->pixmap().size(), QSize(50, 40));

        // Neither a text nor a picture: handed to the desktop, the indicator gone.
        DoubleClickRemoteRow(window, QStringLiteral("a.zip"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(window) && !Recorded.Opened.isEmpty(); }));
        QVERIFY(!editor->LoaderShown());
        // A download that fails leaves no indicator either.
        server.FailNext(QStringLiteral("RETR"), "550 Failed to open file.\r\n");
        DoubleClickRemoteRow(window, QStringLiteral("gone.txt"), Qt::ShiftModifier);
        QVERIFY(WaitFor([&] { return IsIdle(window) && !Alerts().Shown.isEmpty(); }));
        QVERIFY(!editor->LoaderShown());

        // The close box shows the local files again.
        QTest::mouseClick(window->Canvas1, Qt::LeftButton);
        QCOMPARE(window->PP_ViewEdit->currentIndex(), 0);
        QCOMPARE(server.CountOf(QStringLiteral("STOR")), 0);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_EditorWindow)
#include "tst_EditorWindow.moc"
