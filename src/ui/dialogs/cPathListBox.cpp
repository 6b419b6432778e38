/*
 * Implements an editable path list on a two-column QTreeWidget: column 0 carries each row's tag
 * and button-picture name in user roles, column 1 the path text. A private delegate paints the
 * rows and allows editing only in the path column. Mouse input is split: a left press on the add
 * row or in a button zone is claimed by LB_Paths_MouseDown and flagged in PressTaken, so the
 * following moves and release go to the button logic instead of the tree. Other presses reach
 * QTreeWidget as usual. Interface_PathList_UpdateListButton keeps the button pictures in step with
 * the pointer, and Interface_PathList_ListButtonAction acts on release.
 */
#include "ui/dialogs/cPathListBox.h"

#include "texts/GenericStrings.h"
#include "ui/artwork/ArtworkControls.h"
#include "ui/controls/OneLineValidator.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quobra {

namespace {

// Both roles are stored on column 0 of each item.
constexpr int kTagRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
// Fixed width of the button column; InButtonZone's range lies inside it.
constexpr int kButtonColumnWidth = 24;
const QString kPathRowTag = QStringLiteral("0");
const QString kAddRowTag = QStringLiteral("1");

bool InButtonZone(int x)
{
    // Strictly between 0 and 20, so x = 0 and x = 20 fall outside, and the -1 passed when the
    // pointer leaves is never in the zone.
    return x > 0 && x < 20;
}

// Paints every cell's background itself (selected, even, odd), the row's button picture in the
// first column and the path as plain text in the second; only the path cell can be edited.
class PathRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every row is kRowHeight tall, and UpdateListButton relies on this when it counts the
        // visible rows.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), cPathListBox::kRowHeight);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The button column gets no editor, so an edit trigger there opens nothing.
        if (index.column() != 1)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The folders are stored one per line and joined by TAB.
        if (auto* field = qobject_cast<QLineEdit*>(editor))
            field->setValidator(OneLine::NewValidator(field));
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The selection colour wins over the stripes; the stripe test uses the row index, so row
        // 0, 2, 4 ... get the grey.
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        QColor background = Qt::white;
        if (selected)
            background = QColor(0x2E, 0x8A, 0xF7);
        else if (index.row() % 2 == 0)
            background = QColor(0xF5, 0xF5, 0xF5);
        painter->fillRect(option.rect, background);

        if (index.column() == 0) {
            // The picture name is read from column 0's kPictureRole and drawn only when the
            // artwork set has it.
            const QString picture = index.siblingAtColumn(0).data(kPictureRole).toString();
            if (ArtworkControls::Has(picture)) {
                // Requested at the painter's device pixel ratio, so the pixmap matches
                // high-density screens.
                const QPixmap pixmap = ArtworkControls::Picture(picture, 0, painter->device()->devicePixelRatioF());
                // Centres a kRowHeight-tall area in the cell; with the delegate's fixed row height
                // the offset is 0.
                const int top = option.rect.top() + (option.rect.height() - cPathListBox::kRowHeight) / 2;
                painter->drawPixmap(option.rect.left(), top, pixmap);
            }
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Removes the selection, focus and hover states so the base painter draws no highlight
        // over the background already filled; the text colour is set by hand below instead.
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        cell.backgroundBrush = Qt::NoBrush;
        cell.palette.setColor(QPalette::Text, selected ? Qt::white : Qt::black);
        QStyledItemDelegate::paint(painter, cell, index);
    }
};

} // namespace

cPathListBox::cPathListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral(" "), GenericStrings::kPath()});
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    // Column 0 stays at kButtonColumnWidth and the path column takes the rest of the width.
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->resizeSection(0, kButtonColumnWidth);
    setSortingEnabled(false);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemDelegate(new PathRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The rows' own colours show the selection; the style's focus frame would tint them.
    setAllColumnsShowFocus(false);
    // Editing starts on a double click, a click on the selected row or the platform edit key; the
    // mouse overrides keep button presses from reaching these triggers.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One scroll step is one row, so the scroll position is the first visible row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Delivers moves with no button held, which drive the hover pictures.
    setMouseTracking(true);
}

int cPathListBox::RowAt(int x, int y) const
{
    const QModelIndex index = indexAt(QPoint(x, y));
    // -1 for a point below the last row or outside the list.
    return index.isValid() ? index.row() : -1;
}

QString cPathListBox::RowTag(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row that does not exist gives an empty tag, which matches neither tag constant.
    return item ? item->data(0, kTagRole).toString() : QString();
}

QString cPathListBox::RowPicture(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kPictureRole).toString() : QString();
}

QString cPathListBox::NormalPicture(int row) const
{
    // Anything not tagged as the add row, including a missing row, gets the remove picture.
    return RowTag(row) == kAddRowTag ? QStringLiteral("Icon_Add_Deactivated") : QStringLiteral("Icon_Remove_Deactivated");
}

void cPathListBox::SetRowPicture(int row, const QString& name)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // Writes only when the name changes, so repeated hover updates cause no item change or
    // repaint.
    if (item && item->data(0, kPictureRole).toString() != name)
        item->setData(0, kPictureRole, name);
}

void cPathListBox::Interface_PathList_Reset()
{
    // clear deletes every item, so afterwards the add row is the only row; it is enabled but
    // neither selectable nor editable.
    clear();
    auto* add = new QTreeWidgetItem;
    add->setData(0, kTagRole, kAddRowTag);
    add->setData(0, kPictureRole, QStringLiteral("Icon_Add_Deactivated"));
    add->setFlags(Qt::ItemIsEnabled);
    addTopLevelItem(add);
}

void cPathListBox::Interface_PathList_AddRow(int row, const QString& text)
{
    // Clamped to 0..count: a row of -5 inserts at the top and a row of 99 appends.
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setData(0, kTagRole, kPathRowTag);
    item->setData(0, kPictureRole, QStringLiteral("Icon_Remove_Deactivated"));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    insertTopLevelItem(row, item);
    // The row is selected on its path column and scrolled into view before any editor opens on it.
    setCurrentItem(item, 1);
    scrollToItem(item, QAbstractItemView::PositionAtTop);
    // Given text is set at once; only an empty text opens the editor.
    if (!text.isEmpty())
        item->setText(1, text);
    else
        editItem(item, 1);
}

void cPathListBox::Interface_PathList_RemoveRow(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return;
    // takeTopLevelItem detaches the item from the tree, so it must be deleted here.
    delete takeTopLevelItem(row);
}

void cPathListBox::Interface_PathList_UpdateListButton(int row, int x, int /*y*/)
{
    const int count = topLevelItemCount();
    // With ScrollPerItem the scroll value is the first visible row. For example, with a 100-pixel
    // viewport from row 3, last is 3 + 5 = 8, so rows 3 to 8 are reset, one extra for a partly
    // shown row, and never past count.
    const int first = verticalScrollBar()->value();
    const int last = first + viewport()->height() / kRowHeight;
    for (int i = first; i <= last && i < count; ++i)
        SetRowPicture(i, NormalPicture(i));

    // A call with -1 after the pointer leaves targets the row that last showed a hover picture,
    // once, and then forgets it.
    if (row == -1 && LastMouseOverRow != -1) {
        row = LastMouseOverRow;
        LastMouseOverRow = -1;
    }
    // The list may have lost rows since the pointer was last over one.
    if (row < 0 || row >= count)
        return;
    // Outside the zone the row goes back to rest, and LastMouseOverRow is left unchanged.
    if (!InButtonZone(x)) {
        SetRowPicture(row, NormalPicture(row));
        return;
    }
    const bool add = RowTag(row) == kAddRowTag;
    // The pressed picture shows only while the button is held over the row where the press began;
    // over another row's button the hover picture shows.
    if (Status_MouseDown && row == Status_MouseDown_Row)
        SetRowPicture(row, add ? QStringLiteral("Icon_Add_Pressed") : QStringLiteral("Icon_Remove_Pressed"));
    else
        SetRowPicture(row, add ? QStringLiteral("Icon_Add_Activated") : QStringLiteral("Icon_Remove_Activated"));
    LastMouseOverRow = row;
}

void cPathListBox::Interface_PathList_ListButtonAction(int row, int x, int /*y*/)
{
    // Acts only when the release is on the pressed row and inside the zone, so a release over the
    // add row's text does nothing.
    if (row < 0 || row >= topLevelItemCount() || row != Status_MouseDown_Row || !InButtonZone(x))
        return;
    // A path row is removed. The add row inserts an empty row at its own index, which pushes the
    // add row down so it stays last.
    if (RowTag(row) == kPathRowTag)
        Interface_PathList_RemoveRow(row);
    else if (RowTag(row) == kAddRowTag)
        Interface_PathList_AddRow(row, QString());
}

QStringList cPathListBox::Paths() const
{
    QStringList paths;
    // Stops before the last row, the add row: 4 rows give up to 3 paths. An empty list gives count
    // - 1 = -1, so the loop never runs.
    for (int i = 0; i < topLevelItemCount() - 1; ++i) {
        const QString path = topLevelItem(i)->text(1).trimmed();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void cPathListBox::CommitEditing()
{
    // An editor already closed stays hidden until it is deleted.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
        if (editor->isHidden())
            continue;
        // commitData writes the typed text into the item before closeEditor hides the editor;
        // closing with NoHint alone would drop the text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool cPathListBox::LB_Paths_MouseDown(int x, int y)
{
    const int row = RowAt(x, y);
    // A press outside any row clears the press state and leaves the event to the tree.
    if (row < 0 || row >= topLevelItemCount()) {
        Status_MouseDown = false;
        Status_MouseDown_Row = -1;
        return false;
    }
    Status_MouseDown = true;
    Status_MouseDown_Row = row;
    // Shows the pressed picture at once.
    Interface_PathList_UpdateListButton(row, x, y);
    // True anywhere on the add row or in a path row's button zone. A press on a path's text gives
    // false, so the tree still selects and edits it.
    return RowTag(row) == kAddRowTag || InButtonZone(x);
}

void cPathListBox::LB_Paths_MouseUp(int x, int y)
{
    // Cleared before the update, so the released button shows its hover picture, not the pressed
    // one.
    Status_MouseDown = false;
    const int row = RowAt(x, y);
    Interface_PathList_UpdateListButton(row, x, y);
    // Runs after the picture update, because adding or removing a row changes what the rows are.
    Interface_PathList_ListButtonAction(row, x, y);
}

void cPathListBox::LB_Paths_MouseExit()
{
    Status_MouseDown = false;
    // x = -1 lies outside the button zone, so the last hovered row returns to its rest picture.
    Interface_PathList_UpdateListButton(LastMouseOverRow, -1, -1);
}

void cPathListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && LB_Paths_MouseDown(at.x(), at.y())) {
        // From here on, moves and the release bypass the tree until the left button comes up.
        PressTaken = true;
        event->accept();
        return;
    }
    // Reset so that moves and the release of an ordinary press reach the tree.
    PressTaken = false;
    QTreeWidget::mousePressEvent(event);
}

void cPathListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click on a button is a press of that button, not an edit.
    const QPoint at = event->position().toPoint();
    const int row = RowAt(at.x(), at.y());
    // Qt sends press, release, double-click, release, so the second press of a button must be
    // handled like the first. Its release then reaches mouseReleaseEvent through PressTaken.
    if (event->button() == Qt::LeftButton && row >= 0 && (RowTag(row) == kAddRowTag || InButtonZone(at.x()))) {
        mousePressEvent(event);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void cPathListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // While a button press is held, the tree gets no moves, so dragging does not select rows.
    if (PressTaken) {
        Interface_PathList_UpdateListButton(RowAt(at.x(), at.y()), at.x(), at.y());
        event->accept();
        return;
    }
    // With no button held, the hover pictures update and the tree still receives the move.
    if (event->buttons() == Qt::NoButton)
        Interface_PathList_UpdateListButton(RowAt(at.x(), at.y()), at.x(), at.y());
    QTreeWidget::mouseMoveEvent(event);
}

void cPathListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends a taken press; other releases go to the tree.
    if (PressTaken && event->button() == Qt::LeftButton) {
        PressTaken = false;
        const QPoint at = event->position().toPoint();
        LB_Paths_MouseUp(at.x(), at.y());
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

bool cPathListBox::viewportEvent(QEvent* event)
{
    // A Leave on the viewport returns the last hovered button to rest.
    if (event->type() == QEvent::Leave)
        LB_Paths_MouseExit();
    return QTreeWidget::viewportEvent(event);
}

} // namespace quobra
