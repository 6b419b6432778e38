#pragma once

#include <QList>
#include <QObject>

class QTreeView;

namespace quobra {

// Shares a list's width among its columns. The free column (the one given as "*") takes what
// the others leave but keeps room for about 20 characters of the list's font; while the list is
// too narrow, the others give way down to their texts' width, then the least useful column
// (yielding) gives way, and only then are names and the others' texts cut
// (WindowLayout::ColumnWidths_Share). They come back to the width they were given once the list
// is wide enough again. A column resized by the user keeps its new width; resizing the free
// column gives or takes the width of the column beside it. A heading cut short shows whole in a
// tool tip.
class ListColumnFit : public QObject
{
    Q_OBJECT
public:
    // besideFreeText: the room the free column's cells keep beside their text (icon, margins);
    // yielding: the column that gives way first, -1 for none.
    ListColumnFit(QTreeView* list, int freeColumn, int besideFreeText, int yielding);

    int FreeColumn() const { return m_Free; }
    // The widths the columns are to have where the list is wide enough; 0 hides a column. The
    // free column's entry is not used.
    void SetWidths(const QList<int>& widths);
    // The width of each column's texts: its width is raised to at least that, and it never
    // gives way below it while another column can.
    void RaiseWidths(const QList<int>& least);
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

    QTreeView* m_List = nullptr;
    int m_Free = 0;
    int m_BesideFreeText = 0;
    int m_Yielding = -1;
    QList<int> m_Wanted;
    QList<int> m_Content;
    bool m_Applying = false;
};

} // namespace quobra
