/*
 * Fits a tree view's columns into its viewport's width. SetWidths, RaiseWidths and SetShownWidths
 * fill m_Wanted, m_Content and m_Shown, and each ends in Fit, which builds one ColumnRoom per
 * section and applies the widths WindowLayout::ColumnWidths_Share returns. m_Applying marks the
 * resizes made here, so SectionResized takes only the others, such as a user's drag, as new wanted
 * widths. Changes to the rows of the watched model queue one new measuring per event-loop turn,
 * and viewport resizes refit at once.
 */
#include "ui/main_window/ListColumnFit.h"

#include "ui/main_window/WindowLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace quobra {

namespace {

// The width a column needs for its heading in full beside the sort mark, as the style places
// the heading's text.
int HeadingWidth(const QTreeView* list, int column)
{
    const QHeaderView* header = list->header();
    // The label is placed in a header 1000 pixels wide: what the style keeps from it is the room
    // beside the text, e.g. a label rect 968 wide leaves 32 for margins and sort mark.
    constexpr int kProbe = 1000;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    // A sort mark is always counted, so the width still holds once the column becomes the sorted
    // one.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    // A header not yet laid out has height 0; its size hint's height is used then.
    option.rect = QRect(0, 0, kProbe, header->height() > 0 ? header->height() : header->sizeHint().height());
    const int beside = kProbe - header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
    return qMax(header->sectionSizeHint(column), QFontMetrics(header->font()).horizontalAdvance(heading) + beside);
}

} // namespace

ListColumnFit::ListColumnFit(QTreeView* list, const Sharing& sharing)
    : QObject(list)
    , m_List(list)
    , m_Sharing(sharing)
{
    QHeaderView* header = list->header();
    // No section stretches or resizes on its own: every width comes from Fit.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    list->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, &ListColumnFit::SectionResized);
    // A new model brings its own sections: they get the widths again.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
        QHeaderView* header = m_List->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        // A wanted width of 0 hides a column, but never the free one.
        for (int column = 0; column < header->count() && column < m_Wanted.size(); ++column)
            header->setSectionHidden(column, m_Wanted.at(column) == 0 && column != m_Sharing.Free);
        Fit();
    });
}

void ListColumnFit::SetWidths(const QList<int>& widths)
{
    QHeaderView* header = m_List->header();
    // Hiding sections emits sectionResized with size 0; the flag keeps SectionResized from taking
    // those.
    m_Applying = true;
    m_Wanted = widths;
    for (int column = 0; column < header->count(); ++column) {
        if (column < widths.size())
            header->setSectionHidden(column, widths.at(column) == 0 && column != m_Sharing.Free);
        else
            m_Wanted.append(header->sectionSize(column));
    }
    m_Applying = false;
    Fit();
}

void ListColumnFit::SetShownWidths(std::function<QList<int>()> measure)
{
    m_Measure = std::move(measure);
    WatchRows();
    MeasureShown();
    Fit();
}

void ListColumnFit::WatchRows()
{
    QAbstractItemModel* rows = m_List->model();
    // The same model keeps its connections; a new one drops the old connections first, so a
    // replaced model no longer triggers measuring.
    if (rows == m_Watched)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_RowConnections))
        disconnect(connection);
    m_RowConnections.clear();
    m_Watched = rows;
    if (!rows)
        return;
    // Measured once the rows have settled: a listing arriving in parts is measured once a turn.
    auto changed = [this] {
        // Many signals in one turn share a single zero timer; with this as its context the call is
        // dropped if the object is destroyed first.
        if (m_MeasureQueued)
            return;
        m_MeasureQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_MeasureQueued = false;
            MeasureShown();
            Fit();
        });
    };
    m_RowConnections << connect(rows, &QAbstractItemModel::rowsInserted, this, changed)
                     << connect(rows, &QAbstractItemModel::rowsRemoved, this, changed)
                     << connect(rows, &QAbstractItemModel::modelReset, this, changed)
                     << connect(rows, &QAbstractItemModel::dataChanged, this, changed);
}

void ListColumnFit::MeasureShown()
{
    m_Shown = m_Measure ? m_Measure() : QList<int>();
}

void ListColumnFit::RaiseWidths(const QList<int>& least)
{
    // The font may have changed: the rows' texts are measured again.
    MeasureShown();
    const QHeaderView* header = m_List->header();
    // m_Wanted is padded with the current sizes so every section index below is in range.
    while (m_Wanted.size() < header->count())
        m_Wanted.append(header->sectionSize(int(m_Wanted.size())));
    m_Content = least;
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns keep their wanted width; e.g. wanted 80, least 95, heading 60 makes 95.
        if (!header->isSectionHidden(column))
            m_Wanted[column] = std::max({m_Wanted.at(column), least.value(column), HeadingWidth(m_List, column)});
    }
    Fit();
}

QList<int> ListColumnFit::Widths() const
{
    const QHeaderView* header = m_List->header();
    QList<int> widths;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            widths.append(0);
        else if (column == m_Sharing.Free)
            widths.append(header->sectionSize(column));
        else
            widths.append(m_Wanted.value(column, header->sectionSize(column)));
    }
    return widths;
}

int ListColumnFit::FreeLeast() const
{
    // Without a character count the least is the width of the texts the rows show now, 0 when
    // unmeasured (-1 or no entry).
    if (m_Sharing.FreeCharacters <= 0)
        return qMax(0, m_Shown.value(m_Sharing.Free));
    const QFontMetrics metrics = m_List->fontMetrics();
    // The characters, then the ellipsis a longer text ends with.
    const int characters = m_Sharing.FreeCharacters * metrics.averageCharWidth()
        + metrics.horizontalAdvance(QChar(0x2026)) + m_Sharing.BesideFreeText;
    return qMax(HeadingWidth(m_List, m_Sharing.Free), characters);
}

void ListColumnFit::Fit()
{
    // Rows of another model are measured as they come.
    if (m_Measure && m_List->model() != m_Watched) {
        WatchRows();
        MeasureShown();
    }
    QHeaderView* header = m_List->header();
    // Without a shown free column nothing is shared: the sections keep their widths.
    if (m_Sharing.Free < 0 || m_Sharing.Free >= header->count() || header->isSectionHidden(m_Sharing.Free))
        return;
    QList<WindowLayout::ColumnRoom> columns;
    for (int column = 0; column < header->count(); ++column) {
        WindowLayout::ColumnRoom room;
        // Hidden columns get an empty ColumnRoom, so the list's indices match the header's
        // sections.
        if (!header->isSectionHidden(column)) {
            room.Heading = HeadingWidth(m_List, column);
            room.Wanted = m_Wanted.value(column, header->sectionSize(column));
            room.Content = qMax(room.Heading, m_Content.value(column));
            // -1 tells ColumnWidths_Share the column is not measured.
            room.Shown = m_Shown.value(column, -1);
            // The header makes no shown column narrower than its minimum section size.
            if (column == m_Sharing.Yielding && m_Sharing.YieldingCutTo > 0)
                room.CutTo = qMax(m_Sharing.YieldingCutTo, header->minimumSectionSize());
        }
        columns.append(room);
    }
    const QList<int> widths = WindowLayout::ColumnWidths_Share(m_List->viewport()->width(), m_Sharing.Free, FreeLeast(),
                                                               m_Sharing.Yielding, columns, m_Sharing.ForFree);
    m_Applying = true;
    // Only sections whose size differs are resized, and m_Applying keeps SectionResized from
    // recording them as wanted widths.
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column) && header->sectionSize(column) != widths.at(column))
            header->resizeSection(column, widths.at(column));
    }
    m_Applying = false;
}

void ListColumnFit::SectionResized(int column, int oldSize, int newSize)
{
    // Size 0 comes from hiding a section; the wanted width is kept for when it shows again.
    if (m_Applying || newSize == 0)
        return;
    QHeaderView* header = m_List->header();
    while (m_Wanted.size() < header->count())
        m_Wanted.append(header->sectionSize(int(m_Wanted.size())));
    if (column != m_Sharing.Free) {
        m_Wanted[column] = newSize;
    } else {
        // The free column's edge is the one it shares with the next column shown (the one before
        // it when it is the last): that column gives or takes the difference.
        int beside = -1;
        for (int c = m_Sharing.Free + 1; c < header->count() && beside < 0; ++c) {
            if (!header->isSectionHidden(c))
                beside = c;
        }
        for (int c = m_Sharing.Free - 1; c >= 0 && beside < 0; --c) {
            if (!header->isSectionHidden(c))
                beside = c;
        }
        if (beside >= 0)
            m_Wanted[beside] = qMax(HeadingWidth(m_List, beside), m_Wanted.at(beside) - (newSize - oldSize));
    }
    Fit();
}

bool ListColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = m_List->header();
    if (watched == m_List->viewport() && event->type() == QEvent::Resize) {
        // The resize event is not consumed; it still reaches the viewport.
        Fit();
    } else if (watched == header->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int column = header->logicalIndexAt(help->pos());
        // The heading shows as a tool tip only when the section is narrower than it; every
        // tool-tip event on the header is consumed either way.
        if (column >= 0 && header->sectionSize(column) < HeadingWidth(m_List, column))
            QToolTip::showText(help->globalPos(), m_List->model()->headerData(column, Qt::Horizontal).toString(),
                               header->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quobra
