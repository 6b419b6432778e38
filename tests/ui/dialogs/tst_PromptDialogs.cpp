// The one-line prompts: new server, new file, new folder and raw command.
#include "DialogTestSupport.h"

#include "app/Main.h"
#include "ui/dialogs/Dlg_FTPCommand.h"
#include "ui/dialogs/Dlg_NewDirectory.h"
#include "ui/dialogs/Dlg_NewFile.h"
#include "ui/dialogs/Dlg_NewServer.h"
#include "ui/dialogs/Dlg_SaveAs.h"
#include "util/kyToolbox_Graphics.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quobra;
using namespace quobra::test;

namespace {

// Gathers what every prompt has: the window, owned here, plus pointers to its text field and its
// label, which are valid only while Window holds the window.
struct Prompt
{
    // The unique_ptr deletes the dialog when the Prompt goes out of scope, at the end of each test
    // or loop pass.
    std::unique_ptr<cPromptFrame> Window;
    QLineEdit* Field = nullptr;
    QLabel* Label = nullptr;
};

// A fresh prompt of a kind ("server", "file", "folder", "command") opened for parentWindow.
Prompt Make(const QString& kind, QWidget* parentWindow)
{
    Prompt prompt;
    // The command prompt has its own field and label members, while the other three kinds share
    // the cNamePrompt members ED_Name and StaticText1.
    if (kind == QLatin1String("command")) {
        auto* dialog = new Dlg_FTPCommand(parentWindow);
        prompt.Field = dialog->ED_Command;
        prompt.Label = dialog->ST_Label;
        prompt.Window.reset(dialog);
        return prompt;
    }
    cNamePrompt* dialog = nullptr;
    // Any kind other than "server", "file" or "command" gets a new-folder prompt.
    if (kind == QLatin1String("server"))
        dialog = new Dlg_NewServer(parentWindow);
    else if (kind == QLatin1String("file"))
        dialog = new Dlg_NewFile(parentWindow);
    else
        dialog = new Dlg_NewDirectory(parentWindow);
    prompt.Field = dialog->ED_Name;
    prompt.Label = dialog->StaticText1;
    prompt.Window.reset(dialog);
    return prompt;
}

// Shows the prompt as its opener does: the new-server prompt on its own, the others through
// the application's ShowDialog. Answers the dialog's result.
int Open(const QString& kind, cPromptFrame* dialog)
{
    // The new-server prompt runs through Seams::ExecDialog, whose return value is the result. The
    // other prompts go through ShowDialog, and their result is read afterwards.
    if (kind == QLatin1String("server"))
        return Seams::ExecDialog(dialog);
    App().ShowDialog(dialog, nullptr, true);
    return dialog->result();
}

} // namespace

// Runs each prompt the way its opener does, then checks the text it hands back, its fixed layout,
// its label sizing under translation, its edit menu and the Save As prompt's preset name.
class tst_PromptDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answerHandedBack_data();
    void answerHandedBack();
    void windowDesign_data();
    void windowDesign();
    void commandLabelFitsItsText_data();
    void commandLabelFitsItsText();
    void editMenuSelection();
    void saveAsOffersTheNameSelected_data();
    void saveAsOffersTheNameSelected();
    void screenshots();

private:
    // A single window, shared by every test as the prompts' parent; no test here shows it.
    QWidget MainWindow;
};

// Gives the shared window a title and a size once, before any test runs.
void tst_PromptDialogs::initTestCase()
{
    MainWindow.setWindowTitle(QStringLiteral("untitled 1"));
    MainWindow.resize(800, 600);
}

// Seven finishing cases crossed with four kinds make 28 rows. Every kind must trim the typed text
// and must hand back nothing when rejected.
void tst_PromptDialogs::answerHandedBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("result");

    const struct
    {
        const char* name;
        const char* typed;
        const char* finish;
        const char* expected;
        int result;
    } cases[] = {
        {"Return, blanks around dropped", "  My Site  ", "return", "My Site", QDialog::Accepted},
        {"OK keeps inner blanks, case, / and :", " a/B: c ", "ok", "a/B: c", QDialog::Accepted},
        {"only blanks", "   ", "ok", "", QDialog::Accepted},
        {"empty field", "", "return", "", QDialog::Accepted},
        {"Cancel with text", "abc", "cancel", "", QDialog::Rejected},
        {"Escape", "abc", "escape", "", QDialog::Rejected},
        {"close box", "abc", "close", "", QDialog::Rejected},
    };
    // Each kind runs the same seven cases, under row names such as "file: Escape".
    for (const char* kind : {"server", "file", "folder", "command"}) {
        for (const auto& c : cases) {
            QTest::addRow("%s: %s", kind, c.name)
                << QString::fromLatin1(kind) << QString::fromUtf8(c.typed) << QString::fromLatin1(c.finish)
                << QString::fromUtf8(c.expected) << c.result;
        }
    }
}

void tst_PromptDialogs::answerHandedBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, expected);
    QFETCH(int, result);

    // Whatever an earlier dialog left must never come back as this prompt's answer.
    App().Transfer_Str_Data = QStringLiteral("left by an earlier dialog");
    Prompt prompt = Make(kind, &MainWindow);
    // before starts out as a marker; if the callback never ran, it would keep this text and fail
    // the comparison below.
    QString before = QStringLiteral("not looked at");
    ScriptedDialogs dialogs([&](QDialog* dialog) {
        // Reads the field as the dialog appears, before any typing.
        before = prompt.Field->text();
        Type(dialog, typed);
        if (finish == QLatin1String("return"))
            Press(dialog, Qt::Key_Return);
        else if (finish == QLatin1String("escape"))
            Press(dialog, Qt::Key_Escape);
        else if (finish == QLatin1String("ok"))
            QTest::mouseClick(prompt.Window->PB_Ok, Qt::LeftButton);
        else if (finish == QLatin1String("cancel"))
            QTest::mouseClick(prompt.Window->PB_Cancel, Qt::LeftButton);
        else
            dialog->close();
    });

    QCOMPARE(Open(kind, prompt.Window.get()), result);
    QCOMPARE(dialogs.Shown, 1);
    QCOMPARE(dialogs.LeftOpen, 0);
    // The field was empty when shown, not prefilled with the leftover hand-over text.
    QCOMPARE(before, QString());
    // After Accepted the value is the trimmed typed text, and after a rejection it is empty;
    // either way the leftover text is gone.
    QCOMPARE(App().Transfer_Str_Data, expected);
}

// keepsParent is false only for the new-server prompt, whose ParentWindow stays null.
void tst_PromptDialogs::windowDesign_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<bool>("keepsParent");
    QTest::newRow("new server") << "server" << "Untitled" << "Name:" << "Create" << false;
    QTest::newRow("new file") << "file" << "New File" << "Name:" << "Create" << true;
    QTest::newRow("new folder") << "folder" << "New Folder" << "Name:" << "Create" << true;
    QTest::newRow("raw command") << "command" << "Untitled" << "Command:" << "Send" << true;
}

void tst_PromptDialogs::windowDesign()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QString, ok);
    QFETCH(bool, keepsParent);

    Prompt prompt = Make(kind, &MainWindow);
    cPromptFrame* window = prompt.Window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(prompt.Label->text(), label);
    QCOMPARE(prompt.Label->textFormat(), Qt::PlainText);
    QCOMPARE(window->PB_Ok->text(), ok);
    QCOMPARE(window->PB_Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(window->ParentWindow.data(), keepsParent ? &MainWindow : nullptr);
    QCOMPARE(window->size(), QSize(486, 114));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());

    // The field takes the typing at once; Tab goes on to the buttons, OK first.
    QCOMPARE(window->focusWidget(), prompt.Field);
    QVERIFY(prompt.Field->text().isEmpty());
    Press(window, Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), window->PB_Ok);
    Press(window, Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), window->PB_Cancel);
    QVERIFY(window->PB_Ok->isDefault());
    // Cancel is neither default nor auto-default, so moving the focus to it by Tab does not take
    // the default role away from OK.
    QVERIFY(!window->PB_Cancel->isDefault() && !window->PB_Cancel->autoDefault());

    // Cancel left of OK, 12 apart; OK and the field end 20 inside the right edge; the buttons
    // end 20 above the bottom edge; the label ends before the field begins.
    const QRect okButton = window->PB_Ok->geometry();
    const QRect cancelButton = window->PB_Cancel->geometry();
    // 486 - 20 = 466, the same right edge the field has.
    QCOMPARE(okButton.x() + okButton.width(), 486 - 20);
    QCOMPARE(okButton.y() + okButton.height(), 114 - 20);
    QCOMPARE(cancelButton.x() + cancelButton.width() + 12, okButton.x());
    QCOMPARE(cancelButton.y(), okButton.y());
    QCOMPARE(okButton.width(), 92);
    QCOMPARE(prompt.Field->geometry().right() + 1, 466);
    QVERIFY(prompt.Label->geometry().right() < prompt.Field->x());
    QVERIFY(prompt.Field->geometry().bottom() < okButton.y());
    window->hide();
}

// The rows cover English (an empty value means the built-in text), one longer translation and one
// shorter one, so the label must both grow and shrink with its text.
void tst_PromptDialogs::commandLabelFitsItsText_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("English") << QString();
    QTest::newRow("longer translation") << QStringLiteral("Befehl an den Server senden:");
    QTest::newRow("shorter translation") << QStringLiteral("Cmd:");
}

void tst_PromptDialogs::commandLabelFitsItsText()
{
    QFETCH(QString, label);
    std::unique_ptr<FakeTranslation> translation;
    if (!label.isEmpty())
        translation = std::make_unique<FakeTranslation>(
            QHash<QPair<QString, QString>, QString> {{{QStringLiteral("Multilingua"), QStringLiteral("Command:")}, label}});
    else
        label = QStringLiteral("Command:");

    Dlg_FTPCommand dialog;
    QCOMPARE(dialog.ST_Label->text(), label);
    const int measured = kyToolbox::Graph_GetTextSizeinPixels(label, QStringLiteral("System"), 0, false);
    QCOMPARE(dialog.ST_Label->x(), 20);
    // The label is its measured text plus 5 pixels wide, and the field starts 3 pixels after it;
    // with a measured width of w, the field's x is 28 + w.
    QCOMPARE(dialog.ST_Label->width(), measured + 5);
    QCOMPARE(dialog.ED_Command->x(), 20 + measured + 5 + 3);
    QCOMPARE(dialog.ED_Command->geometry().right() + 1, 466);
    // The label shows its whole text.
    QVERIFY(dialog.ST_Label->sizeHint().width() <= dialog.ST_Label->width());
}

void tst_PromptDialogs::editMenuSelection()
{
    Dlg_NewFile dialog(&MainWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Type(&dialog, QStringLiteral("report.txt"));
    dialog.ED_Name->setCursorPosition(3);

    // Both menu actions are found on the dialog by their object names.
    auto* selectAll = dialog.findChild<QAction*>(QStringLiteral("EditSelectAllMenu"));
    auto* selectNone = dialog.findChild<QAction*>(QStringLiteral("EditSelectNoneMenu"));
    QVERIFY(selectAll && selectNone);
    QCOMPARE(selectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(selectNone->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));

    QVERIFY(dialog._EditSelectAllMenu_Action());
    QCOMPARE(dialog.ED_Name->selectedText(), QStringLiteral("report.txt"));

    // Select None by its keys: the caret after the last character, nothing selected.
    Press(&dialog, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!dialog.ED_Name->hasSelectedText());
    // "report.txt" has 10 characters, so Select None leaves the caret at the end, at position 10.
    QCOMPARE(dialog.ED_Name->cursorPosition(), 10);
    selectAll->trigger();
    QCOMPARE(dialog.ED_Name->selectedText(), QStringLiteral("report.txt"));
    // The direct call returns false yet still clears the selection, leaving the caret where the
    // shortcut left it.
    QVERIFY(!dialog._EditSelectNoneMenu_Action());
    QVERIFY(!dialog.ED_Name->hasSelectedText());
    QCOMPARE(dialog.ED_Name->cursorPosition(), 10);
}

void tst_PromptDialogs::saveAsOffersTheNameSelected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("expected");
    // With nothing typed, the preset name comes back as it is.
    QTest::newRow("the offered name kept") << "" << "return" << "report.txt";
    // The preset name is offered selected, so the typed text replaces it whole, and the result is
    // then trimmed.
    QTest::newRow("typing replaces it whole") << "  new name.txt " << "return" << "new name.txt";
    QTest::newRow("a slash comes back as typed") << "a/b.txt" << "ok" << "a/b.txt";
    // Only blanks give an empty answer, even though a name was preset.
    QTest::newRow("only blanks") << "   " << "ok" << "";
    QTest::newRow("Cancel") << "x.txt" << "cancel" << "";
    QTest::newRow("Escape") << "x.txt" << "escape" << "";
}

void tst_PromptDialogs::saveAsOffersTheNameSelected()
{
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, expected);

    // The name to offer is placed in the shared hand-over value before the dialog is built.
    App().Transfer_Str_Data = QStringLiteral("report.txt");
    Dlg_SaveAs dialog(&MainWindow);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As..."));
    QCOMPARE(dialog.PB_Ok->text(), QStringLiteral("Save"));
    QCOMPARE(dialog.size(), QSize(486, 114));
    QCOMPARE(dialog.PB_Cancel->geometry().right() + 1 + 12, dialog.PB_Ok->x());
    QString selected;
    ScriptedDialogs dialogs([&](QDialog* shown) {
        // Reads the selection as the dialog appears, before any typing, to check that the whole
        // preset name is selected.
        selected = dialog.ED_Name->selectedText();
        Type(shown, typed);
        if (finish == QLatin1String("return"))
            Press(shown, Qt::Key_Return);
        else if (finish == QLatin1String("escape"))
            Press(shown, Qt::Key_Escape);
        else if (finish == QLatin1String("ok"))
            QTest::mouseClick(dialog.PB_Ok, Qt::LeftButton);
        else
            QTest::mouseClick(dialog.PB_Cancel, Qt::LeftButton);
    });
    // Runs the dialog through Seams::ExecDialog; only the handed-back text is checked, not the
    // returned result.
    Seams::ExecDialog(&dialog);
    QCOMPARE(selected, QStringLiteral("report.txt"));
    QCOMPARE(App().Transfer_Str_Data, expected);
}

void tst_PromptDialogs::screenshots()
{
    const struct
    {
        const char* kind;
        const char* text;
        const char* file;
    } shots[] = {
        {"server", "Office server", "dialog_new_server"},
        {"file", "notes.txt", "dialog_new_file"},
        {"folder", "incoming", "dialog_new_folder"},
        {"command", "SITE CHMOD 640 report.txt", "dialog_ftp_command"},
    };
    // Each prompt is shown, filled with sample text, saved as an image and hidden again; its
    // Prompt is destroyed at the end of each pass.
    for (const auto& shot : shots) {
        Prompt prompt = Make(QString::fromLatin1(shot.kind), &MainWindow);
        prompt.Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(prompt.Window.get()));
        Type(prompt.Window.get(), QString::fromUtf8(shot.text));
        SaveScreenshot(prompt.Window.get(), QString::fromLatin1(shot.file));
        prompt.Window->hide();
    }
}

// QTEST_MAIN supplies main, creates the application object, and runs each test once for every row
// of its data table.
QTEST_MAIN(tst_PromptDialogs)
#include "tst_PromptDialogs.moc"
