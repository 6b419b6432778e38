/*
 * Reads and resets the navigation bar's tab table and press flags. RangeValue and PathOf read
 * single rows. isTabPressed and TabPressed turn a click's x into a tab, counting only the rows the
 * last drawing pass drew. NewRow builds a blank row with kColumns empty strings.
 */
#include "ui/navbar/cNavBarState.h"

namespace quobra {

qint64 cNavBarState::RangeValue(qint64 row, int column) const
{
    // A row outside the table reads 0, the same as a column with no number in it.
    if (row < 0 || row > LastRow())
        return 0;
    bool ok = false;
    // value() gives an empty string for a column past the row's end, which fails to parse and so
    // also reads 0.
    const qint64 value = Tab.at(row).value(column).toLongLong(&ok);
    return ok ? value : 0;
}

TabPath cNavBarState::PathOf(qint64 row) const
{
    const QStringList& tab = Tab.at(row);
    const QString end = tab.value(kPathEnd);
    // With no path end, column kPath is used as it stands. Otherwise the path is built from
    // CrumbPath, the end read as a number (0 if it does not parse) and CrumbSuffix.
    if (end.isEmpty())
        return {tab.value(kPath)};
    return {CrumbPath, end.toLongLong(), CrumbSuffix};
}

bool cNavBarState::isTabPressed(qint64 row, qint64 x) const
{
    // The RowDrawn test stops a hidden row's leftover range from an older layout from catching the
    // click.
    if (row < 0 || row > LastRow() || !RowDrawn(row))
        return false;
    return RangeValue(row, kRangeStart) <= x && x <= RangeValue(row, kRangeStop);
}

qint64 cNavBarState::TabPressed(qint64 x) const
{
    // Scanning from the last row makes the higher row win where two ranges share an end. For
    // example, rows 0 (0..40) and 1 (40..80) give row 1 for x = 40.
    for (qint64 row = LastRow(); row >= 0; --row) {
        if (isTabPressed(row, x))
            return row;
    }
    return -1;
}

void cNavBarState::ClearPressFlags()
{
    Status_HeadingButtonClicked = false;
    Status_BackButtonClicked = false;
    Status_ForwardButtonClicked = false;
    Status_HomeButtonClicked = false;
    Status_HomeRightButtonClicked = false;
    Status_BarClicked = false;
    Status_ActionButtonClicked = false;
    Status_FirstTabMenuDisplayed = false;
}

QStringList cNavBarState::NewRow()
{
    QStringList row;
    row.reserve(kColumns);
    for (int i = 0; i < kColumns; ++i)
        row.append(QString());
    return row;
}

} // namespace quobra
