/*
 * Paints the server list's cells by hand and answers the geometry questions of the list's mouse
 * handling. For each cell, paint asks ServerListModel for the row's account and its progress
 * record. A record switches the row to upload mode: the initial-path cell shows a plug and status
 * text, and the last-connection cell shows a segmented bar and stop button instead of a date.
 * PlaceOfText serves painting, ShownText and tool tips alike, so the tip compares against exactly
 * the elided text that was drawn. The stop button's look comes from the StopButton field, which
 * this class only reads.
 */
#include "ui/main_window/ServerListDelegate.h"

#include "ftp/cTransferProgressData.h"
#include "ui/artwork/ArtworkServers.h"
#include "ui/controls/OneLineValidator.h"
#include "ui/main_window/ServerListModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace quobra {

namespace {

// A selected row's filled segments are drawn white in place of kSegmentFilled; empty segments keep
// their grey.
const QColor kSelectedRow(0x2E, 0x8A, 0xF7);
const QColor kEvenRow(0xF5, 0xF5, 0xF5);
const QColor kOddRow(0xFF, 0xFF, 0xFF);
const QColor kSegmentFilled(0x7C, 0xB4, 0xD7);
const QColor kSegmentEmpty(0xBA, 0xBA, 0xBA);

// The positions of the pictures are those of a 20-pixel row; taller rows centre them.
constexpr int kRowHeight = 20;
// The application's folder icon, whose width the initial-path column leaves free.
constexpr int kFolderIconWidth = 16;
constexpr int kServerIconSize = 16;

const QString kServerIcon = QStringLiteral("Icon_Server");
const QString kArrowIcon = QStringLiteral("Icon_DoubleArrow");
const QString kPlugIcon = QStringLiteral("Icon_Plugged");
const QString kStopIcon = QStringLiteral("Icon_ProcessStopSmall");

// Normal, and any value outside the enum, falls through to the plain stop picture.
QString StopIconName(ServerListDelegate::StopButtonLook look)
{
    switch (look) {
    case ServerListDelegate::StopButtonLook::Pressed: return QStringLiteral("Icon_ProcessStopSmallPressed");
    case ServerListDelegate::StopButtonLook::Rollover: return QStringLiteral("Icon_ProcessStopSmallRollover");
    case ServerListDelegate::StopButtonLook::Normal: break;
    }
    return kStopIcon;
}

// Where a cell's text starts and how wide it may be: the account's name right of the server
// picture, the initial folder (or a background upload's status) between the pop-up arrow and the
// folder icon, the last connection between its margins.
struct TextPlace
{
    int Left = 0;
    int Width = 0;
};

// Name column: x = 2 + 16 + 4 = 22 and width = cellWidth - 24, the kNameRoom the static_assert
// pins. Initial path: left = arrowWidth + 4 and width = cellWidth - PathTextRoom(). While
// uploading, the status starts past the folder icon's room and runs to the cell's end. Other
// columns get {0, 0}.
TextPlace PlaceOfText(int column, int cellWidth, bool uploading)
{
    const int arrowWidth = ArtworkServers::Width(kArrowIcon);
    switch (column) {
    case ServerListModel::ColumnServer: {
        const int x = 2 + kServerIconSize + 4;
        static_assert(ServerListDelegate::kNameRoom == 2 + kServerIconSize + 4 + 2);
        return {x, cellWidth - x - 2};
    }
    case ServerListModel::ColumnInitialPath:
        if (uploading) {
            const int x = arrowWidth + kFolderIconWidth + 8;
            return {x, cellWidth - x};
        }
        return {arrowWidth + 4, cellWidth - (arrowWidth + kFolderIconWidth + 8)};
    case ServerListModel::ColumnLastConnection:
        // A width of 0 while uploading makes ShownText return nothing, leaving the cell to the
        // progress bar.
        return {ServerListDelegate::kTextRoom / 2, uploading ? 0 : cellWidth - ServerListDelegate::kTextRoom};
    default:
        return {};
    }
}

// The row's background upload, if one runs in it.
std::shared_ptr<cTransferProgressData> UploadOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const ServerListModel*>(index.model());
    const FTP_ServerPtr account = model ? model->Account(index) : nullptr;
    return account ? model->Progress(account->UniqueID) : nullptr;
}

// The whole text of a cell: a background upload's status in place of the initial folder, none
// in place of the last connection.
QString WholeText(const QModelIndex& index, bool uploading)
{
    if (uploading && index.column() == ServerListModel::ColumnInitialPath) {
        const auto record = UploadOf(index);
        return record ? record->GetStatusString() : QString();
    }
    if (uploading && index.column() == ServerListModel::ColumnLastConnection)
        return {};
    return index.data(Qt::DisplayRole).toString();
}

} // namespace

ServerListDelegate::ServerListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void ServerListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ServerListModel*>(index.model());
    const FTP_ServerPtr account = model ? model->Account(index) : nullptr;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect cell = option.rect;
    const QFontMetrics metrics(option.font);
    // Rows taller than 20 move the pictures down by half the extra height (a 26-pixel row by 3),
    // while shorter rows keep them at the top. The baseline centres the font's own height instead.
    const int top = cell.top() + std::max(0, (cell.height() - kRowHeight) / 2);
    const int baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    // The clip keeps text and pictures placed from the left out of the next column. restore undoes
    // the clip, font and pen.
    painter->save();
    painter->setClipRect(cell);
    painter->fillRect(cell, selected ? kSelectedRow : (index.row() % 2 == 0 ? kEvenRow : kOddRow));
    painter->setFont(option.font);
    painter->setPen(selected ? Qt::white : Qt::black);

    auto picture = [&](const QString& name, int x, int y) {
        painter->drawImage(QPointF(cell.left() + x, top + y), ArtworkServers::Picture(name, scale, selected));
    };
    // One lookup decides both the upload layout in PlaceOfText and which pictures are drawn below.
    const auto record = account ? model->Progress(account->UniqueID) : nullptr;
    const TextPlace place = PlaceOfText(index.column(), cell.width(), record != nullptr);
    // Left-aligned at its place, cut with an ellipsis when wider than that.
    auto text = [&] {
        const QString shown = ShownText(option, index);
        if (!shown.isEmpty())
            painter->drawText(QPointF(cell.left() + place.Left, baseline), shown);
    };

    switch (index.column()) {
    case ServerListModel::ColumnServer:
        picture(kServerIcon, 2, (kRowHeight - kServerIconSize) / 2);
        text();
        break;
    case ServerListModel::ColumnInitialPath:
        picture(record ? kPlugIcon : kArrowIcon, 0, record ? 5 : 3);
        text();
        break;
    case ServerListModel::ColumnLastConnection:
        if (record) {
            // Segments are 4 pixels wide with a 1-pixel gap. In a 130-pixel cell, count is 20 and
            // progress 45 fills segments 1 to 9, since 45 * 20 >= i * 100 holds up to i = 9.
            const int count = SegmentCount(cell.width());
            for (int i = 1; i <= count; ++i) {
                const QColor color = SegmentFilled(i, count, record->GetProgress())
                    ? (selected ? QColor(Qt::white) : kSegmentFilled)
                    : kSegmentEmpty;
                painter->fillRect(QRect(cell.left() + 5 * (i - 1), top + 5, 4, 10), color);
            }
            // The stop picture sits 5 pixels in from the cell's right edge; its look depends on
            // StopButton and this row's UniqueID.
            const QString stop = StopIconName(LookOf(StopButton, account->UniqueID));
            picture(stop, cell.width() - ArtworkServers::Width(stop) - 5, 4);
        } else {
            text();
        }
        break;
    default:
        break;
    }
    painter->restore();
}

QSize ServerListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height is at least the 20 pixels the pictures are laid out in, or the font's height plus
    // 4 when that is larger.
    size.setHeight(std::max(kRowHeight, QFontMetrics(option.font).height() + 4));
    return size;
}

bool ServerListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // A tip shows only when the cell shows some text and that text was cut; otherwise any open tip
    // is hidden. Passing option.rect ties the tip to this cell. Both cases return true.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = WholeText(index, UploadOf(index) != nullptr);
    const QString shown = ShownText(option, index);
    if (!shown.isEmpty() && shown != text)
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

QString ServerListDelegate::ShownText(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const bool uploading = UploadOf(index) != nullptr;
    const TextPlace place = PlaceOfText(index.column(), option.rect.width(), uploading);
    // A place with no width (an uploading last-connection cell, an unknown column, or a cell
    // narrower than its margins) gives empty text, which paint and helpEvent both take as nothing
    // shown.
    if (place.Width <= 0)
        return {};
    return QFontMetrics(option.font).elidedText(WholeText(index, uploading), Qt::ElideRight, place.Width);
}

int ServerListDelegate::PathTextRoom()
{
    return ArtworkServers::Width(kArrowIcon) + kFolderIconWidth + 8;
}

QWidget* ServerListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        field->setValidator(OneLine::NewValidator(field));
    return editor;
}

ServerListDelegate::StopButtonLook ServerListDelegate::LookOf(const ServerRowStopButton& state, const QString& uniqueID)
{
    // UniqueIDs match without regard to case, and an empty uniqueID never matches. Pressed needs
    // both MouseDown and Depressed; with only one set, the look falls back to Rollover or Normal.
    const bool thisRow = !uniqueID.isEmpty()
        && state.Status_Upload_AbortBtnAccount.compare(uniqueID, Qt::CaseInsensitive) == 0;
    if (thisRow && state.Status_Upload_AbortBtnMouseDown && state.Status_Upload_AbortBtnDepressed)
        return StopButtonLook::Pressed;
    if (thisRow && state.Status_Upload_AbortBtnRolledOver)
        return StopButtonLook::Rollover;
    return StopButtonLook::Normal;
}

int ServerListDelegate::SegmentCount(int cellWidth)
{
    // 30 pixels are kept back and each segment takes 5. A 100-pixel cell gives 14 segments, a
    // 20-pixel cell 0 (clamped from -2), and any cell of 130 pixels or more 20.
    return std::clamp((cellWidth - 30) / 5, 0, 20);
}

bool ServerListDelegate::SegmentFilled(int i, int count, qint64 progress)
{
    // progress >= i / count * 100, without rounding.
    return count > 0 && progress * count >= qint64(i) * 100;
}

int ServerListDelegate::StopButtonRoom()
{
    return 5 + ArtworkServers::Width(kStopIcon) + 5;
}

int ServerListDelegate::StopButtonZoneStart(int listWidth)
{
    // This equals the stop picture's left edge in paint when the last-connection cell ends at
    // listWidth, since both use the picture's width and a 5-pixel inset.
    return listWidth - ArtworkServers::Width(kStopIcon) - 5;
}

bool ServerListDelegate::InPathPopUpZone(int column, int x, int y, int rowHeight)
{
    // Only the first 15 pixels of the initial-path cell (x 0 to 14), over the row's full height,
    // count as the arrow.
    return column == ServerListModel::ColumnInitialPath && x >= 0 && x <= 14 && y >= 0 && y <= rowHeight;
}

} // namespace quobra
