// The find window over an editor's plain-text page (the syntax editor switched off after
// start-up), against a scripted FTP server: which edits start a new search, Replace All with an
// empty replacement and the Find Next after it, the line ends a replacement puts in, closing into
// the preferences file and opening
// again, a second editor taking the open window over, and the page's Paste and Cut keys, which
// the field records before the window's shortcuts could take them.
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"

#include "app/Main.h"
#include "ui/WindowFixture.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/Dlg_FindReplace.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/UndoableEditField.h"
#include "ui/editor/cFindSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kWords = QStringLiteral("cat Cat concatenate cat\n");

void Select(QTextEdit* area, int start, int end)
{
    QTextCursor cursor(area->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

} // namespace

class tst_FindWindow : public QObject
{
    Q_OBJECT

private:
    SoundsAndAddresses Recorded;
    std::unique_ptr<FakeFtpServer> Server;
    std::unique_ptr<RemoteTree> Tree;
    Dlg_Main* Window = nullptr;

    Dlg_Edit* OpenEditor(const QString& name)
    {
        const qsizetype before = Window->Dialog_Edit.size();
        DoubleClickRemoteRow(Window, name);
        if (!WaitFor([&] { return IsIdle(Window) && Window->Dialog_Edit.size() > before; }))
            return nullptr;
        return Window->Dialog_Edit.last();
    }

    // Edit > Find in the editor; the main window's find window.
    Dlg_FindReplace* Find(Dlg_Edit* editor)
    {
        editor->activateWindow();
        if (!ChooseEditorItem(editor, QStringLiteral("EditFindAsMenu")))
            return nullptr;
        return Window->Status_FindWindowVisible ? Window->DlgFind.data() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        Recorded.Record();
        Server = std::make_unique<FakeFtpServer>();
        Tree = std::make_unique<RemoteTree>(*Server);
        Tree->AddFile(QStringLiteral("/words.txt"), kWords.toUtf8());
        Tree->AddFile(QStringLiteral("/other.txt"), "one cat here\n");
        Tree->AddFile(QStringLiteral("/ends.txt"), "one\r\ntwo\n\nthree\r\n");
        Window = StartSession({LocalAccount(QStringLiteral("Fake"), Server->Port())});
        QVERIFY(Window);
        QVERIFY(WaitFor([&] { return IsIdle(Window) && RemoteRowNames(Window).contains(QStringLiteral("words.txt")); }));
        // The plain-text page is the one with the find window.
        App().Prefs_UseHTMLSyntaxEditor = 0;
    }

    void cleanup()
    {
        for (Dlg_Edit* editor : Window ? Window->Dialog_Edit : QList<QPointer<Dlg_Edit>>()) {
            if (editor)
                editor->Changed = false;
        }
        App().Prefs_UseHTMLSyntaxEditor = 1;
        SoundsAndAddresses::Stop();
        CloseEverything();
        Tree.reset();
        Server.reset();
    }

    // The find text and the options start a new search; the replacement does not.
    void newSearchRules_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("newSearch");
        QTest::newRow("find text") << "ED_Find" << true;
        QTest::newRow("replacement") << "ED_ReplaceWith" << false;
        QTest::newRow("whole word") << "CK_WholeWord" << true;
        QTest::newRow("match case") << "CK_MatchCase" << true;
        QTest::newRow("wrap around") << "CK_WrapAround" << true;
        QTest::newRow("selected text only") << "CK_SelectedTextOnly" << true;
    }

    void newSearchRules()
    {
        QFETCH(QString, control);
        QFETCH(bool, newSearch);
        Dlg_Edit* editor = OpenEditor(QStringLiteral("words.txt"));
        QVERIFY(editor);
        QCOMPARE(editor->PP_ViewEdit->currentIndex(), 0);
        Dlg_FindReplace* finder = Find(editor);
        QVERIFY(finder);
        QVERIFY(finder->NewSearch);
        finder->NewSearch = false;
        QWidget* widget = finder->findChild<QWidget*>(control);
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            QTest::keyClicks(field, QStringLiteral("x"));
        else
            QTest::mouseClick(qobject_cast<QCheckBox*>(widget), Qt::LeftButton);
        QCOMPARE(finder->NewSearch, newSearch);
    }

    // Replace All with nothing to put in deletes the matches as one change and leaves a find
    // behind: Find Next then selects the next match and changes nothing. The window stays open.
    void replaceAllWithNothing()
    {
        Dlg_Edit* editor = OpenEditor(QStringLiteral("words.txt"));
        QVERIFY(editor);
        Dlg_FindReplace* finder = Find(editor);
        QVERIFY(finder);
        QVERIFY(finder->CK_WholeWord->isChecked());
        finder->ED_Find->setText(QStringLiteral("cat"));
        finder->ED_ReplaceWith->clear();
        QList<QString> records;
        editor->ED_Text->Modified = [&](const std::shared_ptr<UndoableAction>& action) { records << action->menuText; };
        QTest::mouseClick(finder->PB_ReplaceAll, Qt::LeftButton);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("  concatenate \n"));
        QCOMPARE(records, QList<QString> {QStringLiteral("Replace All")});
        QVERIFY(Window->Status_FindWindowVisible);
        QVERIFY(finder->isVisible());
        QVERIFY(editor->Changed);

        editor->ED_Text->moveCursor(QTextCursor::Start);
        editor->ED_Text->textCursor().insertText(QStringLiteral("cat "));
        editor->ED_Text->moveCursor(QTextCursor::Start);
        QVERIFY(ChooseEditorItem(editor, QStringLiteral("EditFindNextMenu")));
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("cat   concatenate \n"));
        QCOMPARE(editor->ED_Text->textCursor().selectedText(), QStringLiteral("cat"));
        QCOMPARE(editor->ED_Text->textCursor().selectionStart(), 0);
        QVERIFY(Recorded.Beeps.isEmpty());
        // Replace: only the selection that is the find text, case aside; anything else beeps.
        finder->ED_ReplaceWith->setText(QStringLiteral("dog"));
        QTest::mouseClick(finder->PB_Replace, Qt::LeftButton);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("dog   concatenate \n"));
        QTest::mouseClick(finder->PB_Replace, Qt::LeftButton);
        QCOMPARE(Recorded.Beeps.size(), 1);
    }

    // A replacement holding a line end puts in the file's usual one (CR LF here), also where the
    // text it replaces ends in an LF before an empty line.
    void replacementLineEndsAreTheUsualOne()
    {
        Dlg_Edit* editor = OpenEditor(QStringLiteral("ends.txt"));
        QVERIFY(editor);
        Dlg_FindReplace* finder = Find(editor);
        QVERIFY(finder);
        finder->ED_Find->setText(QStringLiteral("o\n"));
        finder->ED_ReplaceWith->setText(QStringLiteral("o!\n"));
        // "o" and the LF after "two".
        Select(editor->ED_Text, 6, 8);
        QTest::mouseClick(finder->PB_Replace, Qt::LeftButton);
        QCOMPARE(PlainTextLines::Text(*editor->ED_Text->document()), QStringLiteral("one\r\ntwo!\r\n\nthree\r\n"));
        QVERIFY(Recorded.Beeps.isEmpty());
    }

    // Closing keeps the texts for the next find window and writes its place and options to the
    // preferences file; the next one opens there, with them. Find closes the window too.
    void closingRemembers()
    {
        Dlg_Edit* editor = OpenEditor(QStringLiteral("words.txt"));
        QVERIFY(editor);
        QPointer<Dlg_FindReplace> finder = Find(editor);
        QVERIFY(finder);
        QVERIFY(finder->ED_Find->text().isEmpty());
        finder->move(300, 200);
        finder->ED_Find->setText(QStringLiteral("concat"));
        finder->ED_ReplaceWith->setText(QStringLiteral("glue"));
        QTest::mouseClick(finder->CK_WholeWord, Qt::LeftButton);
        QTest::mouseClick(finder->CK_MatchCase, Qt::LeftButton);
        const QRect frame = finder->geometry();
        // The window's own Select None and Close, with the main bar's keys.
        finder->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(finder));
        finder->ED_Find->setFocus();
        finder->ED_Find->selectAll();
        for (const char* item : {"EditSelectNoneMenu", "FileClose"}) {
            auto* action = finder->findChild<QAction*>(QLatin1String(item));
            QVERIFY(action);
            QVERIFY(!action->shortcut().isEmpty());
            QTest::keySequence(finder, action->shortcut());
            if (finder) {
                QVERIFY(!finder->ED_Find->hasSelectedText());
                QCOMPARE(finder->ED_Find->cursorPosition(), 6);
            }
        }
        QTRY_VERIFY(!finder);
        QVERIFY(!Window->Status_FindWindowVisible);
        QCOMPARE(PrefsFileValue("FindWindow_Left"), frame.left());
        QCOMPARE(PrefsFileValue("FindWindow_Top"), frame.top());
        QCOMPARE(PrefsFileValue("FindWindow_WholeWord"), 0);
        QCOMPARE(PrefsFileValue("FindWindow_MatchCase"), 1);
        QCOMPARE(PrefsFileValue("FindWindow_WrapAround"), 1);

        finder = Find(editor);
        QVERIFY(finder);
        QCOMPARE(finder->geometry().topLeft(), frame.topLeft());
        QCOMPARE(finder->ED_Find->text(), QStringLiteral("concat"));
        QCOMPARE(finder->ED_ReplaceWith->text(), QStringLiteral("glue"));
        QCOMPARE(finder->ED_Find->selectedText(), QStringLiteral("concat"));
        QVERIFY(!finder->CK_WholeWord->isChecked());
        QVERIFY(finder->CK_MatchCase->isChecked());
        // Find (Return) selects the part of the word and closes the window.
        finder->ED_Find->setFocus();
        QTest::keyClick(finder->ED_Find, Qt::Key_Return);
        QTRY_VERIFY(!finder);
        QCOMPARE(editor->ED_Text->textCursor().selectionStart(), 8);
        QCOMPARE(editor->ED_Text->textCursor().selectedText(), QStringLiteral("concat"));
        QVERIFY(!Window->Status_FindWindowVisible);
    }

    // A second editor opened while the find window is open takes it over: the window then
    // searches the second editor's text with that editor's own request, and the first editor's
    // request stays on its own text.
    void secondEditorTakesOver()
    {
        Dlg_Edit* first = OpenEditor(QStringLiteral("words.txt"));
        QVERIFY(first);
        Dlg_FindReplace* finder = Find(first);
        QVERIFY(finder);
        QCOMPARE(finder->Editor.data(), first);
        Dlg_Edit* second = OpenEditor(QStringLiteral("other.txt"));
        QVERIFY(second);
        second->activateWindow();
        QTRY_COMPARE(finder->Editor.data(), second);
        QCOMPARE(App().FindParentWindow.data(), second);
        QVERIFY(second->FindSettings);
        QCOMPARE(finder->FindSettings, second->FindSettings);
        QVERIFY(finder->NewSearch);
        QCOMPARE(first->FindSettings->mTextArea.data(), first->ED_Text);

        finder->ED_Find->setText(QStringLiteral("cat"));
        Select(first->ED_Text, 0, 0);
        QTest::mouseClick(finder->PB_Next, Qt::LeftButton);
        QCOMPARE(second->ED_Text->textCursor().selectedText(), QStringLiteral("cat"));
        QCOMPARE(second->ED_Text->textCursor().selectionStart(), 4);
        QVERIFY(!first->ED_Text->textCursor().hasSelection());

        // Use Selection for Find on the first editor: the window again, its selection to find.
        Select(first->ED_Text, 8, 19);
        first->activateWindow();
        QVERIFY(ChooseEditorItem(first, QStringLiteral("EditUseSelectionForFindMenu")));
        QPointer<Dlg_FindReplace> again = Window->DlgFind.data();
        QVERIFY(again);
        QCOMPARE(again->ED_Find->text(), QStringLiteral("concatenate"));
        QCOMPARE(again->Editor.data(), first);
        QCOMPARE(again->FindSettings, first->FindSettings);
    }

    void pasteAndCutKeysAreRecorded()
    {
        Dlg_Edit* editor = OpenEditor(QStringLiteral("words.txt"));
        QVERIFY(editor);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        editor->ED_Text->setFocus();
        QStringList records;
        editor->ED_Text->Modified = [&](const std::shared_ptr<UndoableAction>& action) { records << action->menuText; };
        QApplication::clipboard()->setText(QStringLiteral("dog"));
        Select(editor->ED_Text, 0, 3);
        QTest::keyClick(editor->ED_Text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("dog Cat concatenate cat\n"));
        Select(editor->ED_Text, 4, 8);
        QTest::keyClick(editor->ED_Text, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->ED_Text->toPlainText(), QStringLiteral("dog concatenate cat\n"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Cat "));
        QCOMPARE(records, (QStringList {QStringLiteral("Paste"), QStringLiteral("Delete")}));
        QVERIFY(editor->Changed);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_FindWindow)
#include "tst_FindWindow.moc"
