// The syntax editor control in its web page, offscreen: every mode and theme of the table loads,
// values set before the page is ready arrive, typing raises Change and reads back at once while
// setting the text raises none, each line keeps its own line end through edits, undo and redo,
// what the page writes reads back as the lines it shows, the menu's Copy, Cut and Paste act on the focused editor, a dropped file is inserted only where
// drops are taken, and no navigation replaces the document.
#include "ui/WindowFixture.h"
#include "ui/editor/EditorTestSupport.h"

#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/EditorModes.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/TextCases.h"
#include "ui/menus/Menu_Edit.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWebEnginePage>

#include <memory>

using namespace quobra;
using namespace quobra::test;

Q_DECLARE_METATYPE(quobra::test::LineEndEdit::Then)

namespace {

QString State(SyntaxEditor* editor, const QString& field)
{
    return Evaluate(editor, QStringLiteral("String(quobra.state().%1)").arg(field)).toString();
}

// The editor component's own editor of the page.
QString Ace(const QString& call)
{
    return QStringLiteral("ace.edit('editor').") + call;
}

// A synthetic drop of one file on the page, as a file manager's drop reaches it.
QString DropScript(const QString& name, const QString& text)
{
    return QStringLiteral("(function () {"
                          " var data = new DataTransfer();"
                          " data.items.add(new File([%1], %2));"
                          " var drop = new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true});"
                          " document.getElementById('editor').dispatchEvent(drop);"
                          " return drop.defaultPrevented; })()")
        .arg(QStringLiteral("'%1'").arg(text), QStringLiteral("'%1'").arg(name));
}

bool WaitReady(SyntaxEditor* editor)
{
    return QTest::qWaitFor([editor] { return editor->IsReady(); }, kEditorPageMs);
}

// The lines the editor component shows.
QStringList ShownLines(SyntaxEditor* editor)
{
    return Evaluate(editor, Ace(QStringLiteral("session.getDocument().getAllLines()"))).toStringList();
}

// The characters from..to replaced by inserted in the page's editor, counting each line end as
// one character; then undone (1), or undone and redone (2).
bool ReplaceIn(SyntaxEditor* editor, int from, int to, const QString& inserted, int after)
{
    const QString edit = QStringLiteral(
        "(function () {"
        " var ed = ace.edit('editor'), session = ed.session, doc = session.getDocument();"
        " function at(p) { var row = 0;"
        "   while (p > doc.getLine(row).length) { p -= doc.getLine(row).length + 1; ++row; }"
        "   return [row, p]; }"
        " var a = at(%1), b = at(%2);"
        " session.markUndoGroup();"
        " doc.replace(new (ace.require('ace/range').Range)(a[0], a[1], b[0], b[1]), %3);"
        " session.markUndoGroup();"
        " if (%4 >= 1) ed.undo();"
        " if (%4 >= 2) ed.redo();"
        " return true; })()");
    const QByteArray json = QJsonDocument(QJsonArray {inserted}).toJson(QJsonDocument::Compact);
    const QString script = edit.arg(QString::number(from), QString::number(to),
                                    QString::fromUtf8(json.mid(1, json.size() - 2)), QString::number(after));
    return Evaluate(editor, script).toBool();
}

} // namespace

class tst_SyntaxEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // The shared editor goes while the web engine is still there.
    void cleanupTestCase() { LineEndsEditor.reset(); }
    void cleanup();
    void everyModeAndThemeLoads();
    void valuesSetBeforeTheEditorIsReady();
    void typingRaisesAChangeAndReadsBack();
    void lineEndsStayWithTheirLines_data();
    void lineEndsStayWithTheirLines();
    void textReadsBackAsShown_data();
    void textReadsBackAsShown();
    void menuEditCommandsActOnTheFocusedEditor();
    void droppedFilesAreInsertedOnlyWhereTaken();
    void navigationKeepsTheDocument();

private:
    std::unique_ptr<SyntaxEditor> Shown(const QString& text);
    // The shared line-ends editor, showing text and ready.
    SyntaxEditor* LineEnds(const QString& text);
    // One editor for all the line-end edits: setting a text starts its history afresh.
    std::unique_ptr<SyntaxEditor> LineEndsEditor;
};

void tst_SyntaxEditor::initTestCase()
{
    StartApplication();
    QCOMPARE(App().Prefs_UseHTMLSyntaxEditor, qint64(1));
}

void tst_SyntaxEditor::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Dlg_Edit*>(widget))
            widget->close();
    }
}

std::unique_ptr<SyntaxEditor> tst_SyntaxEditor::Shown(const QString& text)
{
    auto editor = std::make_unique<SyntaxEditor>();
    editor->resize(640, 400);
    editor->SetText(text);
    editor->show();
    return editor;
}

void tst_SyntaxEditor::everyModeAndThemeLoads()
{
    const auto editor = Shown(QStringLiteral("<?php echo 'x'; ?>\n"));
    QVERIFY(WaitReady(editor.get()));
    // The form's mode until another is set.
    QTRY_COMPARE_WITH_TIMEOUT(State(editor.get(), QStringLiteral("mode")), QStringLiteral("ace/mode/html"), kEditorPageMs);
    for (const int mode : EditorModes::Modes()) {
        editor->SetMode(mode);
        const QString expected = QStringLiteral("ace/mode/") + EditorModes::ModeComponentName(mode);
        QVERIFY2(QTest::qWaitFor([&] { return State(editor.get(), QStringLiteral("mode")) == expected; }, kEditorPageMs),
                 qPrintable(expected));
    }
    for (int theme = 0; theme < EditorModes::ThemeNames().size(); ++theme) {
        editor->SetTheme(theme);
        const QString expected = EditorModes::ThemeComponentName(theme);
        QVERIFY2(QTest::qWaitFor([&] { return State(editor.get(), QStringLiteral("theme")) == expected; }, kEditorPageMs),
                 qPrintable(expected));
    }
    // Neither changed the text.
    QCOMPARE(editor->Text(), QStringLiteral("<?php echo 'x'; ?>\n"));
}

void tst_SyntaxEditor::valuesSetBeforeTheEditorIsReady()
{
    auto editor = std::make_unique<SyntaxEditor>();
    QSignalSpy changes(editor.get(), &SyntaxEditor::Change);
    editor->SetText(QStringLiteral("line one\r\nline two\r\n"));
    editor->SetMode(EditorModes::kModePhp);
    editor->SetTheme(*EditorModes::ThemeNumber(QStringLiteral("Monokai")));
    editor->SetFontSize(16);
    editor->LoaderShow();
    // Not shown yet: the page has not even started, and the text reads back as set.
    QVERIFY(!editor->IsReady());
    bool ok = false;
    QCOMPARE(editor->Text(&ok), QStringLiteral("line one\r\nline two\r\n"));
    QVERIFY(ok);

    editor->show();
    QVERIFY(WaitReady(editor.get()));
    QTRY_COMPARE_WITH_TIMEOUT(State(editor.get(), QStringLiteral("mode")), QStringLiteral("ace/mode/php"), kEditorPageMs);
    QTRY_COMPARE_WITH_TIMEOUT(State(editor.get(), QStringLiteral("theme")), QStringLiteral("monokai"), kEditorPageMs);
    QCOMPARE(State(editor.get(), QStringLiteral("fontSize")), QStringLiteral("16pt"));
    QCOMPARE(State(editor.get(), QStringLiteral("loader")), QStringLiteral("true"));
    editor->LoaderHide();
    QTRY_COMPARE(State(editor.get(), QStringLiteral("loader")), QStringLiteral("false"));
    // The page keeps the line ends as they were.
    QCOMPARE(editor->Text(&ok), QStringLiteral("line one\r\nline two\r\n"));
    QVERIFY(ok);
    QTest::qWait(100);
    QCOMPARE(changes.count(), 0);
}

void tst_SyntaxEditor::typingRaisesAChangeAndReadsBack()
{
    const auto editor = Shown(QStringLiteral("abc"));
    QVERIFY(WaitReady(editor.get()));
    QSignalSpy shown(editor.get(), &SyntaxEditor::TextShown);
    QSignalSpy changes(editor.get(), &SyntaxEditor::Change);
    // Setting the text is no edit.
    editor->SetText(QStringLiteral("first\nsecond"));
    QVERIFY(shown.wait(kEditorPageMs));
    QTest::qWait(100);
    QCOMPARE(changes.count(), 0);

    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    editor->setFocus();
    Evaluate(editor.get(), QStringLiteral("quobra.focus()"));
    QTest::keyClicks(editor->focusProxy(), QStringLiteral("xy"));
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 1, kEditorPageMs);
    // What was typed is there as soon as Change says so.
    QCOMPARE(editor->Text(), QStringLiteral("xyfirst\nsecond"));
    int before = changes.count();
    QTest::keyClick(editor->focusProxy(), Qt::Key_Delete);
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() > before, kEditorPageMs);
    QCOMPARE(editor->Text(), QStringLiteral("xyirst\nsecond"));

    // Inserted text is an edit too.
    before = changes.count();
    editor->InsertText(QStringLiteral("€"));
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() > before, kEditorPageMs);
    QCOMPARE(editor->Text(), QStringLiteral("xy€irst\nsecond"));
}

// The editor component joins its lines with one kind of line end; the page gives each line its
// own back. Positions count each line end as one character, as in the edits' table.
void tst_SyntaxEditor::lineEndsStayWithTheirLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<LineEndEdit::Then>("after");
    QTest::addColumn<QString>("expected");
    for (const LineEndEdit& edit : LineEndEdits())
        QTest::newRow(edit.Name) << edit.Text << edit.From << edit.To << edit.Inserted << edit.After << edit.Expected;
}

void tst_SyntaxEditor::lineEndsStayWithTheirLines()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(LineEndEdit::Then, after);
    QFETCH(QString, expected);

    SyntaxEditor* editor = LineEnds(text);
    QVERIFY(editor);
    QCOMPARE(editor->Text(), text);
    QVERIFY(ReplaceIn(editor, from, to, inserted, int(after)));
    QCOMPARE(editor->Text(), expected);
    QCOMPARE(LinesOf(editor->Text()), ShownLines(editor));
}

// Whatever kinds of line end meet after an edit, the text written reads back as the lines shown.
void tst_SyntaxEditor::textReadsBackAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    for (const ReadBackEdit& edit : LineEndNeighbours())
        QTest::newRow(qPrintable(edit.Name)) << edit.Text << edit.From << edit.To << edit.Inserted;
}

void tst_SyntaxEditor::textReadsBackAsShown()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);

    SyntaxEditor* editor = LineEnds(text);
    QVERIFY(editor);
    QVERIFY(ReplaceIn(editor, from, to, inserted, 0));
    const QStringList shown = ShownLines(editor);
    QCOMPARE(LinesOf(editor->Text()), shown);
    // Read back as the editor opens a file.
    editor->SetText(editor->Text());
    QCOMPARE(ShownLines(editor), shown);
}

SyntaxEditor* tst_SyntaxEditor::LineEnds(const QString& text)
{
    if (!LineEndsEditor)
        LineEndsEditor = Shown(QString());
    SyntaxEditor* editor = LineEndsEditor.get();
    if (!WaitReady(editor))
        return nullptr;
    editor->SetText(text);
    return editor;
}

void tst_SyntaxEditor::menuEditCommandsActOnTheFocusedEditor()
{
    auto* window = new Dlg_Edit;
    window->PP_ViewEdit->setCurrentIndex(2);
    window->GSE_Edit->SetText(QStringLiteral("hello world"));
    window->show();
    SyntaxEditor* editor = window->GSE_Edit;
    QVERIFY(WaitReady(editor));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    editor->setFocus();
    Evaluate(editor, QStringLiteral("quobra.focus()"));
    QVERIFY(window->focusWidget() == editor->focusProxy());
    QGuiApplication::clipboard()->clear();

    auto choose = [window](const char* name) { return ChooseEditorItem(window, QString::fromLatin1(name)); };
    Evaluate(editor, Ace(QStringLiteral("selection.setRange(new (ace.require('ace/range').Range)(0, 0, 0, 5))")));
    QVERIFY(choose("EditCopy"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    QCOMPARE(editor->Text(), QStringLiteral("hello world"));
    QVERIFY(!window->Changed);

    Evaluate(editor, Ace(QStringLiteral("navigateFileEnd()")));
    QVERIFY(choose("EditPaste"));
    QTRY_COMPARE(editor->Text(), QStringLiteral("hello worldhello"));
    QTRY_VERIFY(window->Changed);
    // The page reports what it can undo once the edit is over: the cut below is an edit of its own.
    QTRY_VERIFY_WITH_TIMEOUT(editor->CanUndo() && !editor->CanRedo(), kEditorPageMs);

    Evaluate(editor, Ace(QStringLiteral("selection.setRange(new (ace.require('ace/range').Range)(0, 5, 0, 11))")));
    QVERIFY(choose("EditCut"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" world"));
    QCOMPARE(editor->Text(), QStringLiteral("hellohello"));
    // Nothing selected: Copy leaves the clipboard as it was.
    QVERIFY(choose("EditCopy"));
    QTest::qWait(100);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" world"));
    // Undo takes the cut back; Redo cuts again.
    QVERIFY(!choose("EditRedo"));
    QVERIFY(choose("EditUndo"));
    QTRY_COMPARE(editor->Text(), QStringLiteral("hello worldhello"));
    QTRY_VERIFY_WITH_TIMEOUT(choose("EditRedo"), kEditorPageMs);
    QTRY_COMPARE(editor->Text(), QStringLiteral("hellohello"));
    window->Changed = false;
    window->close();
}

void tst_SyntaxEditor::droppedFilesAreInsertedOnlyWhereTaken()
{
    // An editor window takes any file and inserts its text at the caret.
    auto* window = new Dlg_Edit;
    window->PP_ViewEdit->setCurrentIndex(2);
    window->GSE_Edit->SetText(QStringLiteral("<p></p>"));
    window->show();
    SyntaxEditor* editor = window->GSE_Edit;
    QVERIFY(WaitReady(editor));
    QSignalSpy dropped(editor, &SyntaxEditor::FileDropped);
    Evaluate(editor, Ace(QStringLiteral("moveCursorTo(0, 3)")));
    QCOMPARE(Evaluate(editor, DropScript(QStringLiteral("part.html"), QStringLiteral("inside"))).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, kEditorPageMs);
    QCOMPARE(dropped.first().at(0).toString(), QStringLiteral("part.html"));
    QTRY_COMPARE(editor->Text(), QStringLiteral("<p>inside</p>"));
    QTRY_VERIFY(window->Changed);
    QCOMPARE(State(editor, QStringLiteral("loader")), QStringLiteral("false"));
    window->Changed = false;
    window->close();

    // A control that takes no drops keeps its text, and the page stays where it is.
    const auto bare = Shown(QStringLiteral("kept"));
    QVERIFY(WaitReady(bare.get()));
    QSignalSpy refused(bare.get(), &SyntaxEditor::FileDropped);
    QCOMPARE(Evaluate(bare.get(), DropScript(QStringLiteral("x.txt"), QStringLiteral("no"))).toBool(), true);
    QTest::qWait(200);
    QCOMPARE(refused.count(), 0);
    QCOMPARE(bare->Text(), QStringLiteral("kept"));
}

void tst_SyntaxEditor::navigationKeepsTheDocument()
{
    const auto editor = Shown(QStringLiteral("precious"));
    QVERIFY(WaitReady(editor.get()));
    const QUrl host = editor->page()->url();
    QSignalSpy changes(editor.get(), &SyntaxEditor::Change);
    editor->page()->load(QUrl::fromLocalFile(QDir::homePath()));
    QTest::qWait(300);
    QCOMPARE(editor->Text(), QStringLiteral("precious"));
    Evaluate(editor.get(), QStringLiteral("location.href = %1").arg(QStringLiteral("'file:///'")));
    QTest::qWait(300);
    QCOMPARE(editor->Text(), QStringLiteral("precious"));
    editor->page()->triggerAction(QWebEnginePage::Reload);
    QTest::qWait(300);
    QCOMPARE(editor->Text(), QStringLiteral("precious"));
    Evaluate(editor.get(), QStringLiteral("window.open('file:///')"));
    // A link dropped on the page, as a browser's address is dragged over.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/elsewhere"))});
    const QPoint middle = editor->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction | Qt::LinkAction, &link, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &enter);
    QDragMoveEvent move(middle, Qt::CopyAction | Qt::LinkAction, &link, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &move);
    QDropEvent drop(middle, Qt::CopyAction | Qt::LinkAction, &link, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &drop);
    QTest::qWait(500);
    bool ok = false;
    QCOMPARE(editor->Text(&ok), QStringLiteral("precious"));
    QVERIFY(ok);
    QCOMPARE(editor->page()->url(), host);
    QCOMPARE(changes.count(), 0);
}

QUOBRA_SHELL_TEST_MAIN(tst_SyntaxEditor)
#include "tst_SyntaxEditor.moc"
