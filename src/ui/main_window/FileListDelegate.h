#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace quobra {

// Paints the rows of a file list: the whole cell filled (&h2E8AF7 when selected, whether or not
// the list has the focus; the list's even-row colour on even rows, white on odd ones), the Name
// cell's picture, and the text in one line, white on a selected row and black otherwise, cut
// with an ellipsis when it does not fit (the whole text is the cell's tool tip then). Editing the Name cell is the standard line edit.
class FileListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // evenRows: RemoteEvenRows() for the remote list, LocalEvenRows() for the local one.
    explicit FileListDelegate(const QColor& evenRows, QObject* parent = nullptr);

    static QColor RemoteEvenRows() { return QColor(255, 251, 233); }
    static QColor LocalEvenRows() { return QColor(0xF5, 0xF5, 0xF5); }
    static QColor SelectedRows() { return QColor(0x2E, 0x8A, 0xF7); }

    QColor Background(int row, bool selected) const;
    static QColor TextColor(bool selected) { return selected ? QColor(Qt::white) : QColor(Qt::black); }
    // The room a cell keeps beside its text, both sides together.
    static constexpr int kTextRoom = 8;
    // The room a Name cell keeps beside its text: its margins and its picture.
    static constexpr int kNameRoom = kTextRoom + 16 + kTextRoom / 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A text cut to its cell shows whole in a tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The text a cell shows in that option's rectangle and font: its whole text, or the part of
    // it that fits followed by an ellipsis; none where there is no room.
    static QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index);

private:
    QColor EvenRows;
};

} // namespace quobra
