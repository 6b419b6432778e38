#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTreeView;

namespace quobra {

// Shares a list's width among its columns. The free column (the one given as "*") takes what
// the others leave but keeps room for about 20 characters of the list's font (or for its texts
// whole); while the list is too narrow, the others give way down to their texts' width, then to
// the texts their rows show now, then the least useful column (yielding) gives way, and only
// then are names and the others' texts cut (WindowLayout::ColumnWidths_Share). They come back to
// the width they were given once the list is wide enough again. A column resized by the user
// keeps its new width; resizing the free column gives or takes the width of the column beside
// it. A heading cut short shows whole in a tool tip.
class ListColumnFit : public QObject
{
    Q_OBJECT
public:
    struct Sharing
    {
        // The column given as "*".
        int Free = 0;
        // The characters of the list's font the free column keeps room for, beside
        // BesideFreeText (its icon and margins), and the ellipsis of a longer text; 0: room for
        // the texts its rows show, whole, instead.
        int FreeCharacters = 0;
        int BesideFreeText = 0;
        // The column that gives way first, down to its heading or else to nothing; -1 for none.
        int Yielding = -1;
        // Where not even its heading can stay: the narrowest it is cut to instead of going; 0:
        // it goes.
        int YieldingCutTo = 0;
        // A column that gives way down to its heading where that is all the free column needs
        // to keep its room; -1 for none.
        int ForFree = -1;
    };

    ListColumnFit(QTreeView* list, const Sharing& sharing);

    int FreeColumn() const { return m_Sharing.Free; }
    // The widths the columns are to have where the list is wide enough; 0 hides a column. The
    // free column's entry is not used.
    void SetWidths(const QList<int>& widths);
    // The width of each column's texts: its width is raised to at least that, and it never
    // gives way below it while another column can.
    void RaiseWidths(const QList<int>& least);
    // How wide each column's texts are as its rows show them now (below 0: not measured): asked
    // at once, and again after the rows change and when the widths are raised.
    void SetShownWidths(std::function<QList<int>()> measure);
    // The widths the columns have where the list is wide enough: what they were given or the
    // user made them; the free column's as it is now; 0 for a hidden column.
    QList<int> Widths() const;
    // The free column's least width in the list's font.
    int FreeLeast() const;
    void Fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SectionResized(int column, int oldSize, int newSize);
    // Follows the rows of the list's model as it is now.
    void WatchRows();
    void MeasureShown();

    QTreeView* m_List = nullptr;
    Sharing m_Sharing;
    QList<int> m_Wanted;
    QList<int> m_Content;
    QList<int> m_Shown;
    std::function<QList<int>()> m_Measure;
    QPointer<QAbstractItemModel> m_Watched;
    QList<QMetaObject::Connection> m_RowConnections;
    bool m_MeasureQueued = false;
    bool m_Applying = false;
};

} // namespace quobra
