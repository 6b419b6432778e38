#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace quobra {

// The state of the server list's stop buttons: one set for the whole list, so at most one
// row's button is rolled over or pressed. The row is named by its account's UniqueID, so a
// press and its release act on the same upload even when the rows move in between.
struct ServerRowStopButton
{
    // The account whose button is under the pointer or was pressed; empty for none.
    QString Status_Upload_AbortBtnAccount;
    // The pointer is in the button's zone.
    bool Status_Upload_AbortBtnRolledOver = false;
    // The button is to be drawn pressed.
    bool Status_Upload_AbortBtnDepressed = false;
    // A press began in the zone and has not been released.
    bool Status_Upload_AbortBtnMouseDown = false;
};

// Paints LB_Servers' rows: striped rows, the selected row blue with white text, the server
// picture and name, the initial folder behind its pop-up arrow, the last connection; and for
// a row with a background upload (a progress record in ServerListModel) the plug and status
// text, the segmented progress bar and the stop button.
class ServerListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class StopButtonLook { Normal, Rollover, Pressed };

    explicit ServerListDelegate(QObject* parent = nullptr);

    // The room the last-connection cell keeps beside its text, both sides together.
    static constexpr int kTextRoom = 8;
    // The room an account's name cell keeps beside its text: its margins and the server picture.
    static constexpr int kNameRoom = 24;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A text cut to its cell shows whole in a tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The room the initial-path cell keeps beside its text: the pop-up arrow and the folder icon.
    static int PathTextRoom();
    // The text a cell shows in that option's rectangle and font: its whole text, or the part of
    // it that fits followed by an ellipsis; none where no text is drawn.
    static QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The in-place rename's field, which refuses a TAB or line end as it is typed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The window's mouse handling sets this; the painting reads it.
    ServerRowStopButton StopButton;

    // The look of an account's stop button: pressed while a press that began on it is held
    // over it, rolled over while the pointer is on it, otherwise normal.
    static StopButtonLook LookOf(const ServerRowStopButton& state, const QString& uniqueID);
    // Progress bar segments in a last-connection cell: (width - 30) / 5, at most 20.
    static int SegmentCount(int cellWidth);
    // Segment i (1 ... count) is filled when progress >= i / count * 100.
    static bool SegmentFilled(int i, int count, qint64 progress);
    // The narrowest last-connection cell that shows the stop button whole within its margins.
    static int StopButtonRoom();
    // x (in the list's coordinates) from which a press in column 2 is on the stop button.
    static int StopButtonZoneStart(int listWidth);
    // A press (x, y in the cell) on the initial-path pop-up arrow.
    static bool InPathPopUpZone(int column, int x, int y, int rowHeight);
};

} // namespace quobra
