/*
 * Works out the main window's layout numbers from plain integers and text, with no widgets and no
 * state between calls: splitter edges, label placement, the status line's shortened text, column
 * widths read from and written to preference text, and the sharing of a list's width among its
 * columns. ColumnWidths_Share runs a fixed series of steps over one widths list, most of them
 * through GiveWay, which trims the columns furthest above their floors first.
 */
#include "ui/main_window/WindowLayout.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>

namespace quobra::WindowLayout {

int Splitter_Cap(int windowWidth, int splitterLeft)
{
    // The fraction is cut only when the cap applies: with a limit of 724.33, an edge of 724 comes
    // back unchanged and 730 becomes 724.
    const double limit = double(windowWidth) / 3.0 * 2.0 - 25.0;
    if (double(splitterLeft) > limit)
        return int(std::trunc(limit));
    return splitterLeft;
}

int Splitter_Restore(qint64 saved)
{
    if (saved < kSplitterRestoreMin)
        return kSplitterRestoreMin;
    return int(qMin<qint64>(saved, 1000000));
}

LabelFit Label_FitBefore(int controlLeft, int textWidth, int fieldLeft)
{
    LabelFit fit;
    fit.LabelWidth = textWidth;
    fit.LabelLeft = controlLeft - textWidth - 3;
    fit.FieldWidth = fit.LabelLeft - fieldLeft - 5;
    return fit;
}

int Status_CharacterSize(int widthOfA, int widthOfI, int widthOfW)
{
    const double mean = (double(widthOfA) + double(widthOfI) + double(widthOfW)) / 3.0;
    return qMax(0, int(std::trunc(mean)));
}

QString Status_FitText(const QString& text, int labelWidth, int characterSize)
{
    // Compared in qint64 so a long text times the size cannot overflow; a size of 0 makes the
    // product 0, so any label width of 0 or more returns here, before the division below.
    if (qint64(labelWidth) >= qint64(text.size()) * characterSize)
        return text;
    // A 40-character text at size 7 needs 280; in a 200-wide label n is trunc(28.57 - 3) = 25, so
    // 25 characters plus the dots are shown.
    const int n = int(std::trunc(double(labelWidth) / double(characterSize) - 3.0));
    if (n < 1)
        return QStringLiteral("...");
    return text.left(n) + QStringLiteral("...");
}

namespace {

// A width read from the preferences file, cut to what a column can be ("1e300", "inf").
int ToWidth(double value)
{
    // Infinity and anything from 32000 up become 32000; a fraction is cut, so 12.9 reads as 12.
    return value >= double(kLargestColumnWidth) ? kLargestColumnWidth : int(std::trunc(value));
}

} // namespace

QList<int> ColumnWidths_Resolve(const QString& text, int columnCount, int listWidth, int defaultWidth)
{
    // For "100,*,25%,*" with 4 columns in an 800-wide list: 100 and 200 are fixed, 300 counts as
    // used, and each star gets 250.
    QList<int> widths(columnCount, defaultWidth);
    const QStringList entries = text.split(QLatin1Char(','));
    QList<int> stars;
    qint64 used = 0;
    for (int column = 0; column < columnCount && column < entries.size(); ++column) {
        const QString entry = entries.at(column).trimmed();
        bool ok = false;
        if (entry == QLatin1String("*")) {
            stars.append(column);
            continue;
        }
        if (entry.endsWith(QLatin1Char('%'))) {
            const double percent = entry.chopped(1).trimmed().toDouble(&ok);
            if (ok && percent >= 0)
                widths[column] = ToWidth(double(listWidth) * percent / 100.0);
        } else {
            const double points = entry.toDouble(&ok);
            if (ok && points >= 0)
                widths[column] = ToWidth(points);
        }
        // Defaults left by unreadable entries count as used room too, so the stars share only what
        // remains after them.
        used += widths[column];
    }
    for (int column = int(qMin<qsizetype>(entries.size(), columnCount)); column < columnCount; ++column)
        used += widths[column];
    if (!stars.isEmpty()) {
        // When the fixed columns already fill the list, rest is 0 and every star gets 0; 500
        // shared by three stars gives 168, 166 and 166.
        const int rest = int(qMax<qint64>(0, listWidth - used));
        const int share = rest / int(stars.size());
        for (int column : std::as_const(stars))
            widths[column] = share;
        // The first "*" takes what the division leaves over.
        widths[stars.first()] += rest - share * int(stars.size());
    }
    return widths;
}

QString ColumnWidths_Text(const QList<int>& widths)
{
    QStringList entries;
    entries.reserve(widths.size());
    for (int width : widths)
        entries.append(QString::number(qMax(0, width)));
    return entries.join(QLatin1Char(','));
}

namespace {

// Takes remove pixels from the columns, never below their floors, always from the ones furthest
// above their floor first.
void GiveWay(QList<int>& widths, const QList<int>& floors, int remove)
{
    // Each pass levels the columns with the most slack down to the next-highest slack, or, when
    // remove is too small for that, splits it among them. Slacks 10, 10 and 4 with 15 to remove:
    // both 10s drop to 4 (12 taken), then 1 comes from each column, ending at 3, 3 and 3.
    while (remove > 0) {
        int top = 0;
        for (int i = 0; i < widths.size(); ++i)
            top = qMax(top, widths.at(i) - floors.at(i));
        // Every column is at its floor: whatever is left of remove is dropped and the list stays
        // too wide.
        if (top <= 0)
            return;
        int next = 0;
        int count = 0;
        for (int i = 0; i < widths.size(); ++i) {
            const int slack = widths.at(i) - floors.at(i);
            if (slack == top)
                ++count;
            else
                next = qMax(next, slack);
        }
        if (remove >= count * (top - next)) {
            for (int i = 0; i < widths.size(); ++i) {
                if (widths.at(i) - floors.at(i) == top)
                    widths[i] = floors.at(i) + next;
            }
            remove -= count * (top - next);
            continue;
        }
        const int each = remove / count;
        int extra = remove % count;
        for (int i = 0; i < widths.size(); ++i) {
            if (widths.at(i) - floors.at(i) != top)
                continue;
            widths[i] -= each + (extra > 0 ? 1 : 0);
            --extra;
        }
        remove = 0;
    }
}

} // namespace

QList<int> ColumnWidths_Share(int listWidth, int freeColumn, int freeLeast, int yielding,
                              const QList<ColumnRoom>& columns, int forFree)
{
    // The free column starts at freeLeast rather than its Wanted and gets the leftover room at the
    // end; the others start at Wanted, negative values read as 0.
    const int count = int(columns.size());
    const bool hasFree = freeColumn >= 0 && freeColumn < count;
    QList<int> widths;
    for (int i = 0; i < count; ++i)
        widths.append(qMax(0, i == freeColumn ? freeLeast : columns.at(i).Wanted));
    auto over = [&] {
        qint64 sum = 0;
        for (int width : std::as_const(widths))
            sum += width;
        return sum - listWidth;
    };
    // One step: each column it names (floor >= 0) gives way down to that floor, never widening.
    auto giveWay = [&](const std::function<int(int column)>& floorOf) {
        if (over() <= 0)
            return;
        QList<int> floors;
        for (int i = 0; i < count; ++i) {
            const int floor = floorOf(i);
            // A negative floor keeps the column as it is; the others are clamped into 0..width, so
            // no step ever widens a column.
            floors.append(floor < 0 ? widths.at(i) : qBound(0, floor, widths.at(i)));
        }
        GiveWay(widths, floors, int(qMin<qint64>(over(), std::numeric_limits<int>::max())));
    };
    giveWay([&](int i) { return i == freeColumn ? -1 : columns.at(i).Content; });
    giveWay([&](int i) {
        const ColumnRoom& room = columns.at(i);
        return i == freeColumn ? -1 : room.Shown < 0 ? room.Content : qMax(room.Shown, room.Heading);
    });
    // Runs only when the room forFree has above its heading covers the whole excess: width 120,
    // heading 50 and 60 too much gives 60 <= 70, so it drops to 60; with 80 too much the step is
    // skipped.
    if (forFree >= 0 && forFree < count && forFree != freeColumn
        && over() <= widths.at(forFree) - qMin(widths.at(forFree), columns.at(forFree).Heading))
        giveWay([&](int i) { return i == forFree ? columns.at(i).Heading : -1; });
    // The yielding column keeps its heading whole, or is cut no narrower than its CutTo, or (with
    // none) goes rather than leave a sliver.
    if (yielding >= 0 && yielding < count && over() > 0) {
        const ColumnRoom& room = columns.at(yielding);
        // Width 150, heading 80: 30 too much keeps 120; 100 too much keeps 50, below the heading,
        // so CutTo 60 gives 60, CutTo 40 gives 50, and CutTo 0 gives 0.
        const int keeps = widths.at(yielding) - int(qMin<qint64>(over(), widths.at(yielding)));
        widths[yielding] = keeps >= room.Heading ? keeps
            : room.CutTo > 0                     ? qMin(widths.at(yielding), qMax(keeps, room.CutTo))
                                                 : 0;
    }
    giveWay([&](int i) { return i == freeColumn ? columns.at(i).Heading : -1; });
    giveWay([&](int i) { return columns.at(i).Heading; });
    giveWay([](int) { return 0; });
    // Whatever room is still free after every step goes to the free column.
    if (hasFree)
        widths[freeColumn] += int(qMax<qint64>(0, -over()));
    return widths;
}

int SortColumn_Restore(qint64 saved, int columnCount)
{
    if (saved < 0 || saved >= columnCount)
        return -1;
    return int(saved);
}

} // namespace quobra::WindowLayout
