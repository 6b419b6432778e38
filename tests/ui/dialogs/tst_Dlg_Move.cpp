// The move destination dialog: parent folder, offered folders, and what a user hands back.
#include "DialogTestSupport.h"

#include "app/Main.h"
#include "ui/dialogs/Dlg_Move.h"
#include "util/kyToolbox_Graphics.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// A recent location as the application records it: name, address, folder, second folder, code.
cRecentMenuItem Recent(const QString& name, const QString& address, const QString& folder, int protocol = 0)
{
    cRecentMenuItem item;
    // The folder is written twice, into the third and fourth fields; the fifth field is the
    // protocol number, so two rows can differ by protocol alone.
    item.Tag = QStringList {name, address, folder, folder, QString::number(protocol)}.join(QLatin1Char('\t'));
    return item;
}

// Lists a combo box's item texts in order, so that the offered rows can be compared as one list.
QStringList Rows(const QComboBox* box)
{
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << box->itemText(i);
    return rows;
}

// The host every dialog here is built for; recent entries for any other host must not be offered.
const QString kHost = QStringLiteral("ftp.example.com");

} // namespace

// Checks Dlg_Move's static path helpers on their own, then the dialog built from them: its rows,
// layout, translated texts, edit menu and the folder it hands back.
class tst_Dlg_Move : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parentFolder_data();
    void parentFolder();
    void candidates_data();
    void candidates();
    void destinationFolder_data();
    void destinationFolder();
    void destinationRefused_data();
    void destinationRefused();
    void opening();
    void answerHandedBack_data();
    void answerHandedBack();
    void labelAndButtonFitTheirTexts_data();
    void labelAndButtonFitTheirTexts();
    void editMenuSelection();
    void screenshot();
};

// Across the rows, ParentFolder drops trailing slashes, collapses doubled ones and cuts off the
// last part. A top-level folder or the root gives "/", while a name with no slash, or an empty
// name, gives an empty string.
void tst_Dlg_Move::parentFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("parent");
    QTest::newRow("two levels") << "/pub/incoming" << "/pub";
    QTest::newRow("trailing slash") << "/pub/incoming/" << "/pub";
    QTest::newRow("one level gives the root") << "/pub" << "/";
    QTest::newRow("one level with trailing slash") << "/pub/" << "/";
    QTest::newRow("root stays root") << "/" << "/";
    QTest::newRow("doubled root") << "//" << "/";
    // "/pub//incoming" gives "/pub" and not "/pub/", so the doubled slash is collapsed before the
    // last part is cut.
    QTest::newRow("doubled slash inside") << "/pub//incoming" << "/pub";
    QTest::newRow("deep") << "/home/ann/www/site" << "/home/ann/www";
    QTest::newRow("no slash") << "pub" << "";
    // A relative path keeps its form: "pub/incoming" gives "pub", with no slash added in front.
    QTest::newRow("relative") << "pub/incoming" << "pub";
    QTest::newRow("empty") << "" << "";
}

void tst_Dlg_Move::parentFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, parent);
    QCOMPARE(Dlg_Move::ParentFolder(folder), parent);
}

// Each row gives the current folder, the recent list, and the rows the dropdown is expected to
// offer.
void tst_Dlg_Move::candidates_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<cRecentMenuItem>>("recent");
    QTest::addColumn<QStringList>("rows");

    // Newest first: /b, then /A and /a (different folders: names keep their case), the current
    // folder and another host's folder, neither offered.
    QTest::newRow("same host, sorted, case kept")
        << "/pub"
        << QList<cRecentMenuItem> {Recent("Site", kHost, "/b"), Recent("Site", kHost, "/A"), Recent("Site", kHost, "/a"),
                                   Recent("Site", kHost, "/pub"), Recent("Other", "ftp.other.org", "/c")}
        << QStringList {"/A", "/a", "/b"};
    // Hosts match without regard to letter case, while the account name and the protocol number
    // play no part.
    QTest::newRow("host compared without case, any account or protocol")
        << "/pub"
        << QList<cRecentMenuItem> {Recent("Work", "FTP.Example.COM", "/w", 1), Recent("Home", kHost, "/h", 2)}
        << QStringList {"/h", "/w"};
    // The current folder is left out only on an exact match, so "/PUB" is offered next to "/pub".
    QTest::newRow("a folder differing from the current one only in case is another folder")
        << "/pub" << QList<cRecentMenuItem> {Recent("Site", kHost, "/PUB")} << QStringList {"/PUB"};
    // "  /docs " and "/docs" become the same folder after trimming and are offered once. " /pub "
    // trims to the current folder and is dropped.
    QTest::newRow("blanks around a stored folder dropped; repeats once")
        << "/pub"
        << QList<cRecentMenuItem> {Recent("Site", kHost, "  /docs "), Recent("Site", kHost, "/docs"),
                                   Recent("Site", kHost, " /pub ")}
        << QStringList {"/docs"};
    // A default item has an empty tag, and a folder of only blanks trims to nothing; neither gives
    // a row.
    QTest::newRow("empty tags and empty folders skipped")
        << "/pub" << QList<cRecentMenuItem> {cRecentMenuItem(), Recent("Site", kHost, "  "), Recent("Site", kHost, "/x")}
        << QStringList {"/x"};
    QTest::newRow("nothing of this host") << "/pub" << QList<cRecentMenuItem> {Recent("Other", "ftp.other.org", "/c")}
                                          << QStringList();
}

// Checks the static list first, and then that the dialog's combo box holds exactly that list.
void tst_Dlg_Move::candidates()
{
    QFETCH(QString, current);
    QFETCH(QList<cRecentMenuItem>, recent);
    QFETCH(QStringList, rows);
    QCOMPARE(Dlg_Move::Candidates(kHost, current, recent), rows);

    // The window offers exactly these rows, selects none and shows the current folder.
    Dlg_Move dialog(kHost, current, recent);
    QCOMPARE(Rows(dialog.CB_Destination), rows);
    QCOMPARE(dialog.CB_Destination->currentIndex(), -1);
    // The index is -1 because the editable field shows the current folder as typed text, not as
    // one of the rows.
    QCOMPARE(dialog.CB_Destination->currentText(), current);
}

// DestinationFolder trims the answer and resolves it against the current folder when it does not
// start with "/". It then collapses doubled slashes, "." and "..". For example, "../other" from
// "/pub/incoming" goes up to "/pub" and gives "/pub/other".
void tst_Dlg_Move::destinationFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("folder");
    QTest::newRow("absolute") << "/pub/incoming" << "/home" << "/pub/incoming";
    QTest::newRow("trailing slash") << "/pub/" << "/pub" << "/pub";
    QTest::newRow("doubled slashes") << "//pub///incoming//" << "/" << "/pub/incoming";
    QTest::newRow("relative to the current folder") << "incoming" << "/pub" << "/pub/incoming";
    QTest::newRow("relative from the root") << "pub" << "/" << "/pub";
    QTest::newRow("dot") << "./a/./b" << "/pub" << "/pub/a/b";
    QTest::newRow("dot dot") << "../other" << "/pub/incoming" << "/pub/other";
    // ".." at the root stays at the root, so "/../../x" gives "/x".
    QTest::newRow("never above the root") << "/../../x" << "/pub" << "/x";
    QTest::newRow("the root") << "/" << "/pub" << "/";
    QTest::newRow("up to the root") << ".." << "/pub" << "/";
    QTest::newRow("blanks around") << "  /a b  " << "/pub" << "/a b";
    // A blank answer gives an empty string, not the current folder.
    QTest::newRow("blank answer") << "   " << "/pub" << "";
}

void tst_Dlg_Move::destinationFolder()
{
    QFETCH(QString, answer);
    QFETCH(QString, current);
    QFETCH(QString, folder);
    QCOMPARE(Dlg_Move::DestinationFolder(answer, current), folder);
}

// The moved items all lie in "/pub". A destination is refused when it is that folder itself, one
// of the moved items, or a folder inside one of them.
void tst_Dlg_Move::destinationRefused_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("refused");
    // Moving items of /pub.
    const QStringList items {"/pub/docs", "/pub/a.txt"};
    // "/pub/other" is none of the moved items, so moving there is allowed.
    QTest::newRow("into a sub-folder of another item") << "/pub/other" << items << false;
    QTest::newRow("to the parent") << "/" << items << false;
    QTest::newRow("the own folder") << "/pub" << items << true;
    QTest::newRow("the own folder with a trailing slash") << "/pub/" << items << true;
    QTest::newRow("the own folder relative") << "." << items << true;
    QTest::newRow("a moved folder itself") << "/pub/docs" << items << true;
    QTest::newRow("inside a moved folder") << "docs/2024" << items << true;
    // Matching goes by whole path parts, so "/pub/docs2" does not count as inside "/pub/docs".
    QTest::newRow("a name that only begins like a moved folder") << "/pub/docs2" << items << false;
    QTest::newRow("letter case counts") << "/PUB" << items << false;
    // An empty answer resolves to an empty folder, which is refused.
    QTest::newRow("nothing") << "" << items << true;
}

void tst_Dlg_Move::destinationRefused()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, items);
    QFETCH(bool, refused);
    const QString current = QStringLiteral("/pub");
    // The answer first goes through DestinationFolder, so "." becomes "/pub" and "docs/2024"
    // becomes "/pub/docs/2024" before the check.
    QCOMPARE(Dlg_Move::DestinationRefused(Dlg_Move::DestinationFolder(answer, current), current, items), refused);
}

// With no recent items the list stays empty. ParentPath is already set from the current folder
// once the dialog is built.
void tst_Dlg_Move::opening()
{
    QWidget mainWindow;
    Dlg_Move dialog(kHost, QStringLiteral("/pub/incoming"), {}, &mainWindow);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Move..."));
    QCOMPARE(dialog.ParentWindow.data(), &mainWindow);
    QCOMPARE(dialog.ParentPath, QStringLiteral("/pub"));
    QCOMPARE(dialog.size(), QSize(613, 114));
    QCOMPARE(dialog.PB_Ok->text(), QStringLiteral("Move"));
    QCOMPARE(dialog.PB_Parent->text(), QStringLiteral("Parent Directory"));
    QCOMPARE(dialog.StaticText1->text(), QStringLiteral("Destination folder:"));
    QVERIFY(dialog.CB_Destination->isEditable());
    // With no completer, the field offers no automatic completion while typing.
    QVERIFY(!dialog.CB_Destination->completer());
    QCOMPARE(dialog.CB_Destination->count(), 0);

    // Buttons: Cancel left of Move, 12 apart, Move 20 inside the right and bottom edges, level
    // with the end of the field; Parent Directory alone at the bottom left.
    const QRect move = dialog.PB_Ok->geometry();
    // 613 - 20 = 593, the same right edge the field has, so Move and the field end level with each
    // other.
    QCOMPARE(move.right() + 1, 613 - 20);
    QCOMPARE(move.bottom() + 1, 114 - 20);
    QCOMPARE(dialog.PB_Cancel->geometry().right() + 1 + 12, move.x());
    QCOMPARE(dialog.PB_Parent->x(), 20);
    QCOMPARE(dialog.PB_Parent->y(), move.y());
    QCOMPARE(dialog.CB_Destination->geometry().right() + 1, 593);
    QVERIFY(dialog.PB_Parent->geometry().right() < dialog.PB_Cancel->x());
}

// Each row gives the current folder, a sequence of user steps, the expected hand-over text and the
// dialog result. An accepted answer hands back a folder; any rejection hands back an empty string.
void tst_Dlg_Move::answerHandedBack_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("result");

    QTest::newRow("unchanged: the current folder") << "/pub/incoming" << QStringList {"return"} << "/pub/incoming"
                                                   << int(QDialog::Accepted);
    QTest::newRow("Parent Directory") << "/pub/incoming" << QStringList {"parent", "move"} << "/pub"
                                      << int(QDialog::Accepted);
    // Starting from "/pub/incoming/", a second Parent click still gives "/pub". The button
    // therefore sets the field to the parent worked out at opening, not to the parent of whatever
    // the field shows.
    QTest::newRow("Parent Directory twice climbs once") << "/pub/incoming/"
                                                        << QStringList {"parent", "parent", "move"} << "/pub"
                                                        << int(QDialog::Accepted);
    QTest::newRow("Parent Directory of /pub") << "/pub" << QStringList {"parent", "move"} << "/"
                                              << int(QDialog::Accepted);
    QTest::newRow("typed, blanks dropped") << "/pub" << QStringList {"type:  /pub/archive 2024  ", "return"}
                                           << "/pub/archive 2024" << int(QDialog::Accepted);
    // The rows are sorted as "/a" then "/b", so row 1 is "/b".
    QTest::newRow("a row chosen from the list") << "/pub" << QStringList {"row:1", "move"} << "/b"
                                                << int(QDialog::Accepted);
    // Cancel after a Parent click still leaves the hand-over value empty.
    QTest::newRow("Cancel") << "/pub" << QStringList {"parent", "cancel"} << "" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "/pub" << QStringList {"escape"} << "" << int(QDialog::Rejected);
    QTest::newRow("close box") << "/pub" << QStringList {"close"} << "" << int(QDialog::Rejected);
}

// The dialog's answer is read back from the application's shared Transfer_Str_Data string, which
// is first filled with the opener's input.
void tst_Dlg_Move::answerHandedBack()
{
    QFETCH(QString, current);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(int, result);

    const QList<cRecentMenuItem> recent {Recent("Site", kHost, "/a"), Recent("Site", kHost, "/b")};
    // The opener's input stays in the hand-over value until the dialog answers.
    App().Transfer_Str_Data = QStringLiteral("Site\t") + kHost + QLatin1Char('\t') + current;
    Dlg_Move dialog(kHost, current, recent);
    ScriptedDialogs dialogs([&](QDialog* window) {
        for (const QString& step : steps) {
            if (step == QLatin1String("parent")) {
                QTest::mouseClick(dialog.PB_Parent, Qt::LeftButton);
            } else if (step == QLatin1String("move")) {
                QTest::mouseClick(dialog.PB_Ok, Qt::LeftButton);
            } else if (step == QLatin1String("cancel")) {
                QTest::mouseClick(dialog.PB_Cancel, Qt::LeftButton);
            } else if (step == QLatin1String("return")) {
                Press(window, Qt::Key_Return);
            } else if (step == QLatin1String("escape")) {
                Press(window, Qt::Key_Escape);
            } else if (step == QLatin1String("close")) {
                window->close();
            } else if (step.startsWith(QLatin1String("type:"))) {
                // Ctrl+A selects the field's current text, so the typed text replaces it instead
                // of being added to it.
                Press(window, Qt::Key_A, Qt::ControlModifier);
                Type(window, step.mid(5));
            } else if (step.startsWith(QLatin1String("row:"))) {
                // Opens the list and picks the row with the keyboard, as a user would.
                dialog.CB_Destination->showPopup();
                QAbstractItemView* list = dialog.CB_Destination->view();
                // Moves the list's current index to the requested row; Return on the list then
                // picks that row.
                list->setCurrentIndex(list->model()->index(step.mid(4).toInt(), 0));
                QTest::keyClick(list, Qt::Key_Return);
            }
        }
    });
    App().ShowDialog(&dialog, nullptr, true);
    // LeftOpen of 0 confirms that the steps really ended the dialog and did not leave it up.
    QCOMPARE(dialogs.LeftOpen, 0);
    QCOMPARE(dialog.result(), result);
    QCOMPARE(App().Transfer_Str_Data, expected);
}

// The English row leaves both texts empty; the other row supplies longer translations.
void tst_Dlg_Move::labelAndButtonFitTheirTexts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("parent");
    QTest::newRow("English") << QString() << QString();
    QTest::newRow("longer translations") << QStringLiteral("Dossier de destination sur le serveur :")
                                         << QStringLiteral("Dossier parent de celui-ci");
}

void tst_Dlg_Move::labelAndButtonFitTheirTexts()
{
    QFETCH(QString, label);
    QFETCH(QString, parent);
    // When a fake translation is made, it is held here so that it outlives the dialog's
    // construction; it is dropped when the function ends.
    std::unique_ptr<FakeTranslation> translation;
    if (!label.isEmpty()) {
        translation = std::make_unique<FakeTranslation>(QHash<QPair<QString, QString>, QString> {
            {{QStringLiteral("GenericLabels"), QStringLiteral("Destination folder:")}, label},
            {{QStringLiteral("Multilingua"), QStringLiteral("Parent Directory")}, parent}});
    } else {
        label = QStringLiteral("Destination folder:");
        parent = QStringLiteral("Parent Directory");
    }
    Dlg_Move dialog(kHost, QStringLiteral("/pub"), {});
    // The label's width is its text measured in the "System" font plus 10 pixels, and the field
    // begins right after the label.
    const int labelWidth = kyToolbox::Graph_GetTextSizeinPixels(label, QStringLiteral("System"), 0, false) + 10;
    QCOMPARE(dialog.StaticText1->text(), label);
    QCOMPARE(dialog.StaticText1->width(), labelWidth);
    QCOMPARE(dialog.CB_Destination->x(), 20 + labelWidth);
    QCOMPARE(dialog.CB_Destination->geometry().right() + 1, 593);
    QCOMPARE(dialog.PB_Parent->text(), parent);
    QCOMPARE(dialog.PB_Parent->x(), 20);
    // The Parent button's width is its text width plus 40.
    QCOMPARE(dialog.PB_Parent->width(),
             kyToolbox::Graph_GetTextSizeinPixels(parent, QStringLiteral("System"), 0, false) + 40);
    // The button's own size hint must fit inside that width, so its text is not clipped.
    QVERIFY(dialog.PB_Parent->sizeHint().width() <= dialog.PB_Parent->width());
}

void tst_Dlg_Move::editMenuSelection()
{
    Dlg_Move dialog(kHost, QStringLiteral("/pub/incoming"), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* text = dialog.CB_Destination->lineEdit();
    // setSelection(1, 3) selects "pub" within "/pub/incoming".
    text->setSelection(1, 3);
    // Select All returns true and selects the whole text of the field.
    QVERIFY(dialog._EditSelectAllMenu_Action());
    QCOMPARE(text->selectedText(), QStringLiteral("/pub/incoming"));
    // Select None works on text fields, text areas and lists: the combo box keeps its selection.
    text->setSelection(1, 3);
    // Select None returns false here, and the combo box's text keeps its selection.
    QVERIFY(!dialog._EditSelectNoneMenu_Action());
    QCOMPARE(text->selectedText(), QStringLiteral("pub"));
}

void tst_Dlg_Move::screenshot()
{
    const QList<cRecentMenuItem> recent {Recent("Site", kHost, "/pub/archive"), Recent("Site", kHost, "/home/ann/www")};
    // This screenshot shows two offered folders in the list.
    Dlg_Move dialog(kHost, QStringLiteral("/pub/incoming"), recent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SaveScreenshot(&dialog, QStringLiteral("dialog_move"));
}

// QTEST_MAIN supplies main, creates the application object, and runs each test once for every row
// of its data table.
QTEST_MAIN(tst_Dlg_Move)
#include "tst_Dlg_Move.moc"
