/*
 * Qt Test cases for the toolbox's control helpers: enabling and running Select All on several
 * widget kinds, sorting a combo box's entries, painting a vertical gradient and measuring text
 * height. MakeControl builds a widget from a short kind string, with any list rows held in a model
 * the caller owns. Selection reads back what ended up selected as one string, so a single data
 * table can check every kind. The gradient tests paint into an image filled with red, so rows the
 * gradient leaves alone stay red and show where painting stopped.
 */
#include "util/kyToolbox_Controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <memory>

using namespace quobra::kyToolbox;

namespace {

struct Fixture
{
    std::unique_ptr<QWidget> Control;
    QStandardItemModel Model;
};

// "field:abc", "area:", "combo:abc", "list:multi:3", "list:single:3", "label", "none"
std::unique_ptr<QWidget> MakeControl(const QString& kind, QStandardItemModel& model)
{
    // A missing piece reads as an empty string through value(), so no index goes out of range and
    // "list:multi" with no count makes no rows.
    const QStringList parts = kind.split(QLatin1Char(':'));
    if (parts[0] == u"field")
        return std::make_unique<QLineEdit>(parts.value(1));
    if (parts[0] == u"area") {
        auto area = std::make_unique<QTextEdit>();
        area->setPlainText(parts.value(1));
        return area;
    }
    if (parts[0] == u"plain") {
        auto area = std::make_unique<QPlainTextEdit>();
        area->setPlainText(parts.value(1));
        return area;
    }
    if (parts[0] == u"combo") {
        auto combo = std::make_unique<QComboBox>();
        // The combo must be editable: only then does it show edit text, and Selection reads its
        // lineEdit(), which exists only for an editable combo.
        combo->setEditable(true);
        combo->setEditText(parts.value(1));
        return combo;
    }
    if (parts[0] == u"list") {
        for (int i = 0; i < parts.value(2).toInt(); ++i)
            model.appendRow(new QStandardItem(QString::number(i)));
        auto list = std::make_unique<QTreeView>();
        list->setModel(&model);
        // Any second piece other than "multi", "single" included, gives single selection.
        list->setSelectionMode(parts.value(1) == u"multi" ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
        // Outside NoSelection mode, setCurrentIndex also selects the item, so a single list starts
        // with row 1 selected; that is the "1 rows" selectAll expects afterwards.
        if (parts.value(1) == u"single" && model.rowCount() > 1)
            list->setCurrentIndex(model.index(1, 0));
        return list;
    }
    if (parts[0] == u"label")
        return std::make_unique<QLabel>(QStringLiteral("text"));
    // Unknown kinds, "none" among them, give no control, so the helpers are also called with null.
    return nullptr;
}

// What is selected afterwards, as text.
QString Selection(QWidget* control)
{
    // A null control reads as "-", the text the "no control" row expects.
    if (!control)
        return QStringLiteral("-");
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return field->selectedText();
    if (auto* area = qobject_cast<QTextEdit*>(control))
        return area->textCursor().selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->textCursor().selectedText();
    // Reports start and length of the line edit's selection: "abc" fully selected reads "0,3".
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return QStringLiteral("%1,%2")
            .arg(combo->lineEdit()->selectionStart())
            .arg(combo->lineEdit()->selectedText().size());
    // Counts selected rows, so three rows all selected read "3 rows".
    if (auto* list = qobject_cast<QTreeView*>(control))
        return QString::number(list->selectionModel()->selectedRows().size()) + QStringLiteral(" rows");
    return QStringLiteral("-");
}

// Each entry gets item data i + 1 as an int, so the first carries 1 and the second 2;
// sortMovesTagsAsText relies on these tags.
void FillPopup(QComboBox& popup, const QStringList& rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        popup.addItem(rows[i], int(i + 1));
}

} // namespace

class tst_kyToolbox_Controls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectAll_data();
    void selectAll();
    void sortPopupMenu_data();
    void sortPopupMenu();
    void sortMovesTagsAsText();
    void gradient();
    void gradientRows_data();
    void gradientRows();
    void textHeightIsOneLineForOneCharacter();
};

// Columns: the kind passed to MakeControl, the Selection text expected after Select All, and
// whether the action ends up enabled.
void tst_kyToolbox_Controls::selectAll_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("no control") << "none" << "-" << false;
    QTest::newRow("text field") << "field:hello" << "hello" << true;
    // An empty field has nothing to select, so the action is disabled.
    QTest::newRow("empty text field") << "field:" << "" << false;
    QTest::newRow("text area") << "area:two words" << "two words" << true;
    QTest::newRow("plain text area") << "plain:x" << "x" << true;
    QTest::newRow("combo box") << "combo:abc" << "0,3" << true;
    QTest::newRow("multiple list") << "list:multi:3" << "3 rows" << true;
    // A list with no rows has nothing to select either.
    QTest::newRow("multiple list, no rows") << "list:multi:0" << "0 rows" << false;
    // A single-selection list keeps the selection it had.
    QTest::newRow("single list") << "list:single:3" << "1 rows" << false;
    QTest::newRow("other control") << "label" << "-" << false;
}

void tst_kyToolbox_Controls::selectAll()
{
    QFETCH(QString, kind);
    QFETCH(QString, selected);
    QFETCH(bool, enabled);

    QStandardItemModel model;
    const std::unique_ptr<QWidget> control = MakeControl(kind, model);
    QAction selectAllItem(QStringLiteral("Select All"));
    // The action starts in the opposite state to the expected one, so the comparison proves the
    // helper set it rather than left it.
    selectAllItem.setEnabled(!enabled);
    Interface_Control_SelectAll_Enable(control.get(), &selectAllItem);
    QCOMPARE(selectAllItem.isEnabled(), enabled);

    // Select All runs even for controls where the action is disabled, and must leave null
    // controls, labels and single lists as they were.
    Interface_Control_SelectAll(control.get());
    // A label is read through its own selectedText, which must stay empty; Selection would only
    // give "-" for it.
    if (qobject_cast<QLabel*>(control.get()))
        QCOMPARE(static_cast<QLabel*>(control.get())->selectedText(), QString());
    else
        QCOMPARE(Selection(control.get()), selected);
}

void tst_kyToolbox_Controls::sortPopupMenu_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");

    // Ascending order compares without case, so "C" comes after "b".
    QTest::newRow("ascending ignores case") << QStringList {"b", "C", "a"} << true << QStringList {"a", "b", "C"};
    QTest::newRow("descending") << QStringList {"b", "C", "a"} << false << QStringList {"C", "b", "a"};
    // "x" and "X" are equal without case and must keep their input order.
    QTest::newRow("equal texts keep their order") << QStringList {"x", "a", "X"} << true << QStringList {"a", "x", "X"};
    QTest::newRow("one row") << QStringList {"z"} << true << QStringList {"z"};
    QTest::newRow("no rows") << QStringList {} << false << QStringList {};
}

void tst_kyToolbox_Controls::sortPopupMenu()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);

    QComboBox popup;
    FillPopup(popup, rows);
    Interface_SortPopupMenu(&popup, ascending);
    QStringList texts;
    for (int i = 0; i < popup.count(); ++i)
        texts << popup.itemText(i);
    QCOMPARE(texts, expected);
}

void tst_kyToolbox_Controls::sortMovesTagsAsText()
{
    QComboBox popup;
    FillPopup(popup, {"b", "a", "c"});
    // The third entry ("c") loses its tag: its data becomes an invalid QVariant.
    popup.setItemData(2, QVariant());
    Interface_SortPopupMenu(&popup, true);
    // "a" moved up and carries its tag as text; "b" and "c" never moved and keep theirs.
    QCOMPARE(popup.itemText(0), QStringLiteral("a"));
    // The moved entry's old int tag 2 comes back as the string "2".
    QCOMPARE(popup.itemData(0).typeId(), QMetaType::QString);
    QCOMPARE(popup.itemData(0).toString(), QStringLiteral("2"));
    QCOMPARE(popup.itemData(1).typeId(), QMetaType::Int);
    QCOMPARE(popup.itemData(1).toInt(), 1);
    // The cleared tag of "c" is still invalid after the sort.
    QVERIFY(!popup.itemData(2).isValid());
}

void tst_kyToolbox_Controls::gradient()
{
    // Six rows, four pixels wide, filled red so unpainted rows stay red.
    QImage image(4, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        // With top 1 and height 2, row 1 gets the line colour and rows 2 and 3 the gradient.
        Graph_Gradient(painter, image.width(), 1, 2, Qt::black, Qt::white, QColor(0, 0, 200));
    }
    // Three rows: the top redrawn in the line colour, the middle half way (truncated), then white.
    QCOMPARE(image.pixelColor(2, 0), QColor(Qt::red));
    QCOMPARE(image.pixelColor(2, 1), QColor(0, 0, 200));
    // Row 2 is step i = 1 of h = 2: 255 * 1 / 2 = 127.5 from white plus 0 from black, truncated to
    // 127.
    QCOMPARE(image.pixelColor(2, 2), QColor(127, 127, 127));
    QCOMPARE(image.pixelColor(2, 3), QColor(Qt::white));
    // Row 4 lies below top plus height and is never painted, just as row 0 lies above it.
    QCOMPARE(image.pixelColor(2, 4), QColor(Qt::red));
}

void tst_kyToolbox_Controls::gradientRows_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<QList<int>>("channels"); // rows 1 to the last; row 0 is the line colour

    // Each channel is B * i / h + A * (h - i) / h, truncated: whole values must not lose one
    // to rounding on the way.
    QTest::newRow("near black to white over 7") << QColor(3, 3, 3) << QColor(Qt::white)
                                               << QList<int> {39, 75, 111, 147, 183, 219, 255};
    // In the row above, i = 1 gives 255 * 1 / 7 + 3 * 6 / 7 = 273 / 7 = 39 exactly, where
    // truncating each term apart would give 36 + 2 = 38; here i = 1 gives 90 * 9 / 10 = 81.
    QTest::newRow("grey to black over 10") << QColor(90, 90, 90) << QColor(Qt::black)
                                          << QList<int> {81, 72, 63, 54, 45, 36, 27, 18, 9, 0};
}

void tst_kyToolbox_Controls::gradientRows()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(QList<int>, channels);

    // One gradient row per expected value, plus row 0 of the image for the line colour.
    const int height = int(channels.size());
    QImage image(3, height + 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        Graph_Gradient(painter, image.width(), 0, height, first, second, QColor(0, 0, 200));
    }
    QCOMPARE(image.pixelColor(1, 0), QColor(0, 0, 200));
    // Image row r is step r of the gradient and is checked against channels[r - 1].
    for (int row = 1; row <= height; ++row) {
        const int c = channels.at(row - 1);
        QCOMPARE(image.pixelColor(1, row), QColor(c, c, c));
    }
}

void tst_kyToolbox_Controls::textHeightIsOneLineForOneCharacter()
{
    QFont font = QApplication::font();
    font.setPointSize(20);
    const QFontMetricsF metrics(font);
    // The reference metrics use the application font at 20 points, so the result may sit one pixel
    // outside the range from the font's height to its line spacing.
    const int line = Graph_GetTextHeightinPixels(QStringLiteral("I"), QStringLiteral("System"), 20);
    QVERIFY2(
        line >= int(metrics.height()) - 1 && line <= int(metrics.lineSpacing()) + 1, qPrintable(QString::number(line)));
    // Doubling the point size must give a taller result.
    QVERIFY(Graph_GetTextHeightinPixels(QStringLiteral("I"), QStringLiteral("System"), 40) > line);
}

// QTEST_MAIN creates a QApplication, which the widgets built here need.
QTEST_MAIN(tst_kyToolbox_Controls)
#include "tst_kyToolbox_Controls.moc"
