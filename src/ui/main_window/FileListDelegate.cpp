/*
 * Draws each file-list cell by hand: paint fills the row colour from Background, places the
 * decoration icon at the left margin, and draws the elided text from ShownText in the area
 * TextArea computes. paint and helpEvent share TextArea and ShownText, so the tool tip appears
 * exactly when the painted text differs from the model's whole text. sizeHint keeps the base width
 * but sets its own row height.
 */
#include "ui/main_window/FileListDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QToolTip>

namespace quobra {

namespace {

// Half the text room on each side: 8 / 2 = 4 pixels per margin.
constexpr int kPadding = FileListDelegate::kTextRoom / 2;
constexpr int kIconSize = 16;
constexpr int kRowHeight = 20;

// Keeps the header's Name room in step with the layout here: 2 * 4 + 16 + 4 = 28, matching 8 + 16
// + 8 / 2.
static_assert(FileListDelegate::kNameRoom == 2 * kPadding + kIconSize + kPadding);

// Where a cell's text goes: between its margins, right of its picture when it has one.
QRect TextArea(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    // With a picture the text starts 4 + 16 + 4 = 24 pixels in: a 100-pixel Name cell leaves 72
    // pixels for text, and one without a picture leaves 92.
    if (!index.data(Qt::DecorationRole).value<QIcon>().isNull())
        area.setLeft(area.left() + kIconSize + kPadding);
    return area;
}

} // namespace

FileListDelegate::FileListDelegate(const QColor& evenRows, QObject* parent)
    : QStyledItemDelegate(parent)
    , EvenRows(evenRows)
{
}

QColor FileListDelegate::Background(int row, bool selected) const
{
    if (selected)
        return SelectedRows();
    return row % 2 == 0 ? EvenRows : QColor(Qt::white);
}

void FileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // save and restore around the fill, font and pen keep these changes from leaking into what the
    // view paints next.
    painter->save();
    painter->fillRect(option.rect, Background(index.row(), selected));

    const QRect area = TextArea(option, index);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        // Centred vertically: in a 20-pixel row the icon's top is 2 pixels below the cell's.
        const QRect iconRect(option.rect.left() + kPadding, option.rect.top() + (option.rect.height() - kIconSize) / 2,
                             kIconSize, kIconSize);
        icon.paint(painter, iconRect);
    }

    const QString shown = ShownText(option, index);
    if (!shown.isEmpty()) {
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        // Without an alignment from the model, the text sits left and vertically centred.
        const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
        // Names come from servers: one line, never markup.
        painter->setFont(option.font);
        painter->setPen(TextColor(selected));
        painter->drawText(area, int(align) | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QSize FileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least 20 pixels, more for larger fonts: a 15-pixel font gives 19, so 20, and an 18-pixel
    // one gives 22.
    size.setHeight(qMax(kRowHeight, option.fontMetrics.height() + kPadding));
    return size;
}

bool FileListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Shown only when the text is cut or not drawn at all; returning true in both branches keeps
    // the base class from showing its own tool tip.
    if (!text.isEmpty() && ShownText(option, index) != text)
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

QString FileListDelegate::ShownText(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QRect area = TextArea(option, index);
    // No room gives an empty text: paint then draws nothing, and helpEvent sees it differ and
    // shows the whole text as a tool tip.
    if (area.width() <= 0)
        return {};
    return QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width(),
                                                Qt::TextSingleLine);
}

} // namespace quobra
