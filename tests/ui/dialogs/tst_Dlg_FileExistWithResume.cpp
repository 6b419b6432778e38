// The file-exists question: its layout, its message, and each answer going to the transfer
// that asked.
#include "DialogTestSupport.h"

#include "ui/dialogs/Dlg_FileExistWithResume.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

using Row = std::array<int, 4>;
// Registers the four-number row with Qt's meta-type system so that QTest data columns can carry
// it. Every row in this file lists its values in Stop, Skip, Resume, Replace order, which is the
// order of the buttons from left to right.
Q_DECLARE_METATYPE(Row)

class tst_Dlg_FileExistWithResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void message_data();
    void message();
    void answers_data();
    void answers();
    void opensClearedWithTheFileName();
    void eachQuestionKeepsItsOwnAnswer();
    void windowGoneMeanwhileAnswersStop();
    void screenshot();
};

// Each row gives four caption widths in pixels and the layout expected from them. Across the rows,
// a button's width is the larger of 92 and its caption plus 40, the buttons sit 12 apart, and the
// label is always 98 narrower than the window. In the second row, 100+110+120+130 plus three gaps
// of 12 make 496, which is too wide for a 500 window with 20 margins, so the window grows to 536
// and the row starts at 20.
void tst_Dlg_FileExistWithResume::layout_data()
{
    QTest::addColumn<Row>("captions"); // Stop, Skip, Resume, Replace
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<Row>("lefts");
    QTest::addColumn<Row>("widths");
    QTest::addColumn<int>("labelWidth");

    // Four widths of 92 plus 36 of gaps make 404, and (500 - 404) / 2 = 48 on each side, which
    // gives lefts of 48, 152, 256 and 360.
    QTest::newRow("short captions keep the design") << Row {30, 25, 52, 48} << 500 << Row {48, 152, 256, 360}
                                                    << Row {92, 92, 92, 92} << 402;
    QTest::newRow("long captions widen the window") << Row {60, 70, 80, 90} << 536 << Row {20, 132, 254, 386}
                                                    << Row {100, 110, 120, 130} << 438;
    // Widths of 92, 92, 92 and 93 plus the gaps make 405, and (500 - 405) / 2 = 47.5 is cut to 47,
    // so the row ends up one pixel nearer the left edge than the right.
    QTest::newRow("half a pixel truncated") << Row {52, 52, 52, 53} << 500 << Row {47, 151, 255, 359}
                                            << Row {92, 92, 92, 93} << 402;
}

// LayoutButtons is checked as a pure function of the caption widths, with no widgets built.
void tst_Dlg_FileExistWithResume::layout()
{
    QFETCH(Row, captions);
    QFETCH(int, windowWidth);
    QFETCH(Row, lefts);
    QFETCH(Row, widths);
    QFETCH(int, labelWidth);
    const auto row = Dlg_FileExistWithResume::LayoutButtons(captions);
    QCOMPARE(row.WindowWidth, windowWidth);
    QCOMPARE(row.Left, lefts);
    QCOMPARE(row.Width, widths);
    QCOMPARE(row.LabelWidth, labelWidth);
}

// Message puts the file name in place of the first %1 only, and reads the name neither as a
// template nor as markup.
void tst_Dlg_FileExistWithResume::message_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString question = QStringLiteral("A file named \"%1\" already exists here. Replace it?");
    QTest::newRow("name in") << question << "report.txt"
                             << "A file named \"report.txt\" already exists here. Replace it?";
    // Because the name itself holds %1, it must appear exactly as given rather than be substituted
    // a second time.
    QTest::newRow("a name holding %1 stays as it is") << question << "50%1 off.txt"
                                                      << "A file named \"50%1 off.txt\" already exists here. Replace it?";
    QTest::newRow("only the first %1") << "%1 and %1" << "a" << "a and %1";
    QTest::newRow("a text without %1") << "Replace it?" << "a" << "Replace it?";
    QTest::newRow("markup is a name like any") << question << "<b>x</b>"
                                               << "A file named \"<b>x</b>\" already exists here. Replace it?";
}

void tst_Dlg_FileExistWithResume::message()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The width of 402 equals the label width of the default layout. Each expected string holds
    // the full name, so none of these names gets shortened.
    QCOMPARE(Dlg_FileExistWithResume::Message(text, name, QApplication::font(), 402, 48), expected);
}

// Each answer is tried both alone and with Apply to all ticked first. The result codes are:
// Replace 1, Skip 0, Resume 2, Stop -1. Return gives the Replace value and Escape gives the Stop
// value. A ticked box is kept with every answer except closing the window.
void tst_Dlg_FileExistWithResume::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("applyToAll");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("storedApplyToAll");
    for (bool box : {false, true}) {
        const char* state = box ? "with Apply to all" : "alone";
        QTest::addRow("Replace %s", state) << "replace" << box << 1 << box;
        QTest::addRow("Skip %s", state) << "skip" << box << 0 << box;
        QTest::addRow("Resume %s", state) << "resume" << box << 2 << box;
        QTest::addRow("Stop %s", state) << "stop" << box << -1 << box;
        QTest::addRow("Return %s", state) << "return" << box << 1 << box;
        QTest::addRow("Escape %s", state) << "escape" << box << -1 << box;
        // Closing the window is Stop, never for the rest of the batch.
        QTest::addRow("close box %s", state) << "close" << box << -1 << false;
    }
}

// Drives a real Ask call. The scripted callback receives the shown dialog, checks its parent,
// ticks the box when asked to, and then gives one answer; the answer that Ask returns is compared
// afterwards.
void tst_Dlg_FileExistWithResume::answers()
{
    QFETCH(QString, action);
    QFETCH(bool, applyToAll);
    QFETCH(int, result);
    QFETCH(bool, storedApplyToAll);

    QWidget mainWindow;
    mainWindow.show();
    ScriptedDialogs dialogs([&](QDialog* window) {
        auto* dialog = qobject_cast<Dlg_FileExistWithResume*>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &mainWindow);
        if (applyToAll)
            QTest::mouseClick(dialog->CK_ApplyToAll, Qt::LeftButton, {}, QPoint(5, dialog->CK_ApplyToAll->height() / 2));
        QCOMPARE(dialog->CK_ApplyToAll->isChecked(), applyToAll);
        if (action == QLatin1String("replace"))
            QTest::mouseClick(dialog->PB_Replace, Qt::LeftButton);
        else if (action == QLatin1String("skip"))
            QTest::mouseClick(dialog->PB_Skip, Qt::LeftButton);
        else if (action == QLatin1String("resume"))
            QTest::mouseClick(dialog->PB_Resume, Qt::LeftButton);
        else if (action == QLatin1String("stop"))
            QTest::mouseClick(dialog->PB_Stop, Qt::LeftButton);
        else if (action == QLatin1String("return"))
            Press(dialog, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            Press(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    // The full path is passed in. Exactly one dialog must be shown, and none may be left open
    // afterwards.
    const auto answer = Dlg_FileExistWithResume::Ask(QStringLiteral("/tmp/work/report.txt"), &mainWindow);
    QCOMPARE(dialogs.Shown, 1);
    QCOMPARE(dialogs.LeftOpen, 0);
    QCOMPARE(answer.ActionResult, result);
    QCOMPARE(answer.ActionApplyToAll, storedApplyToAll);
}

// Builds the dialog twice in a row. The first round ticks Apply to all before its dialog is
// destroyed, so the second round proves that a new dialog starts unticked and with no earlier
// answer.
void tst_Dlg_FileExistWithResume::opensClearedWithTheFileName()
{
    QWidget mainWindow;
    for (int round = 0; round < 2; ++round) {
        // The name holds markup and the label is plain text, so "<b>" must show literally. Only
        // the last part of the path appears in the message.
        Dlg_FileExistWithResume dialog(QStringLiteral("/home/ann/<b>Q3 report.txt"), &mainWindow);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Caution"));
        QVERIFY(!dialog.CK_ApplyToAll->isChecked());
        // Before any button is pressed, the answer already holds -1, the same value that Stop
        // gives.
        QCOMPARE(dialog.ActionResult, -1);
        QVERIFY(!dialog.ActionApplyToAll);
        QCOMPARE(dialog.StaticText1->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.StaticText1->text(),
                 QStringLiteral("A file named \"<b>Q3 report.txt\" already exists in the destination. Do you want "
                                "to replace it?"));
        QCOMPARE(dialog.size(), QSize(500, 150));
        // Left to right Stop, Skip, Resume, Replace, 12 apart, centred, 20 above the bottom edge.
        const QPushButton* row[] = {dialog.PB_Stop, dialog.PB_Skip, dialog.PB_Resume, dialog.PB_Replace};
        for (int i = 1; i < 4; ++i)
            QCOMPARE(row[i]->x(), row[i - 1]->geometry().right() + 1 + 12);
        // Centring allows one pixel of difference, because halving an odd remainder truncates, as
        // in the half-pixel layout row.
        QVERIFY(qAbs(row[0]->x() - (500 - row[3]->geometry().right() - 1)) <= 1);
        QCOMPARE(dialog.PB_Replace->geometry().bottom() + 1, 150 - 20);
        QVERIFY(dialog.PB_Replace->isDefault());
        // Replace holds the focus even before the window is shown.
        QCOMPARE(dialog.focusWidget(), dialog.PB_Replace);
        if (round == 0) {
            // Tab walks Replace, Stop, Skip, Resume, Apply to all.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // Starting from Replace, five Tab presses visit Stop, Skip, Resume and Apply to all
            // and then come back to Replace, so the focus chain is a closed loop.
            const QWidget* order[] = {dialog.PB_Stop, dialog.PB_Skip, dialog.PB_Resume, dialog.CK_ApplyToAll,
                                      dialog.PB_Replace};
            for (const QWidget* next : order) {
                Press(&dialog, Qt::Key_Tab);
                QCOMPARE(dialog.focusWidget(), next);
            }
        }
        if (round == 0)
            QTest::mouseClick(dialog.CK_ApplyToAll, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // A name far too long for the label's lines is shortened in its middle; the message fits.
    const QString longName = QStringLiteral("start-") + QString(300, QLatin1Char('x')) + QStringLiteral("-end.bin");
    // A name of 300 x's plus its two ends is far wider than the label.
    Dlg_FileExistWithResume dialog(longName, &mainWindow);
    const QString shown = dialog.StaticText1->text();
    QVERIFY(shown.contains(QStringLiteral("start-")) && shown.contains(QStringLiteral("-end.bin")));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.endsWith(QStringLiteral("Do you want to replace it?")));
    // Measures the shown text wrapped to the label's width with an almost unlimited height, so the
    // rectangle is the space the text really needs; it must fit inside the label.
    const QRect needed = QFontMetrics(dialog.StaticText1->font())
                             .boundingRect(QRect(0, 0, dialog.StaticText1->width(), 10000), Qt::TextWordWrap, shown);
    QVERIFY(needed.width() <= dialog.StaticText1->width());
    QVERIFY(needed.height() <= dialog.StaticText1->height());
}

void tst_Dlg_FileExistWithResume::eachQuestionKeepsItsOwnAnswer()
{
    // A second window's question comes up and is answered while the first one's dialog has been
    // answered but its caller has not yet read the answer: neither answer leaks into the other.
    QWidget first, second;
    // inner is filled inside the callback for the first dialog, before the outer Ask returns.
    Dlg_FileExistWithResume::Answer inner;
    ScriptedDialogs dialogs([&](QDialog* window) {
        auto* dialog = qobject_cast<Dlg_FileExistWithResume*>(window);
        if (dialog->parentWidget() == &first) {
            QTest::mouseClick(dialog->PB_Replace, Qt::LeftButton);
            // This second Ask starts after the first dialog's Replace click. Its dialog reaches
            // the same callback, but with second as its parent.
            inner = Dlg_FileExistWithResume::Ask(QStringLiteral("b.txt"), &second);
        } else {
            QTest::mouseClick(dialog->CK_ApplyToAll, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(dialog->PB_Skip, Qt::LeftButton);
        }
    });
    const auto outer = Dlg_FileExistWithResume::Ask(QStringLiteral("a.txt"), &first);
    // Two dialogs were shown: the first answered Replace without the box, the second Skip with the
    // box. Each Ask must return only its own choice.
    QCOMPARE(dialogs.Shown, 2);
    QCOMPARE(outer.ActionResult, 1);
    QVERIFY(!outer.ActionApplyToAll);
    QCOMPARE(inner.ActionResult, 0);
    QVERIFY(inner.ActionApplyToAll);
}

void tst_Dlg_FileExistWithResume::windowGoneMeanwhileAnswersStop()
{
    // The window is made on the heap so that the callback can delete it while the dialog is up.
    // Deleting a parent also deletes its child widgets, so Ask must still return Stop, with Apply
    // to all off.
    auto* mainWindow = new QWidget;
    ScriptedDialogs dialogs([&](QDialog*) { delete mainWindow; });
    const auto answer = Dlg_FileExistWithResume::Ask(QStringLiteral("a.txt"), mainWindow);
    QCOMPARE(answer.ActionResult, -1);
    QVERIFY(!answer.ActionApplyToAll);
}

void tst_Dlg_FileExistWithResume::screenshot()
{
    QWidget mainWindow;
    Dlg_FileExistWithResume dialog(QStringLiteral("/home/ann/Quarterly report 2024 (final).pdf"), &mainWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Saves an image of the dialog under this name, with a long, realistic file name in the
    // message.
    SaveScreenshot(&dialog, QStringLiteral("dialog_file_exists"));
}

// QTEST_MAIN supplies main, creates the application object the widgets need, and runs each private
// slot, feeding each test every row of its _data table.
QTEST_MAIN(tst_Dlg_FileExistWithResume)
#include "tst_Dlg_FileExistWithResume.moc"
