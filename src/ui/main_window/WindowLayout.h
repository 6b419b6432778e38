#pragma once

#include <QList>
#include <QString>

namespace quobra {

// The main window's layout numbers, worked out without widgets.
namespace WindowLayout {

// Least room the splitter keeps on each side of its bar, and the width of the bar itself.
constexpr int kSplitterMinArea = 380;
constexpr int kSplitterBarWidth = 20;
// Gap between each half and the bar.
constexpr int kSplitterGap = 3;
// A restored splitter never starts left of this.
constexpr int kSplitterRestoreMin = 400;

// The splitter's left edge after a resize: never right of two thirds of the window's width
// minus 25 (724 for 1124, 641 for 1000); no lower bound here.
int Splitter_Cap(int windowWidth, int splitterLeft);
// The splitter's left edge restored from the preferences: at least 400.
int Splitter_Restore(qint64 saved);

// Where a label goes when it is fitted to its text in front of the control it labels: it ends
// 3 points before that control, and the field in front of it ends 5 points before the label.
struct LabelFit
{
    int LabelLeft = 0;
    int LabelWidth = 0;
    int FieldWidth = 0;
};
LabelFit Label_FitBefore(int controlLeft, int textWidth, int fieldLeft);

// The average character width of the status line: the three widths added and divided by
// three, the fraction cut off; never below 0.
int Status_CharacterSize(int widthOfA, int widthOfI, int widthOfW);
// The status text as shown in a label of that width: shortened to its first
// (width / characterSize - 3) characters and "..." when the label is narrower than the text's
// characters times the average width.
QString Status_FitText(const QString& text, int labelWidth, int characterSize);

// The widest a column is read as: wider than any screen.
constexpr int kLargestColumnWidth = 32000;

// A list's column-widths text: one comma-separated entry per column, a width in points, a
// percentage of the list's width ("30%"), "*" for what is left, 0 for a hidden column.
// Resolves the text to widths in pixels for a list of that width; entries past the text's end
// or unreadable ones leave the column at defaultWidth; a count beyond columnCount is ignored.
// No width is more than kLargestColumnWidth, so that widths added up always fit an int.
QList<int> ColumnWidths_Resolve(const QString& text, int columnCount, int listWidth, int defaultWidth = 100);
// The text a list reports for its columns' widths in pixels (0 for hidden ones).
QString ColumnWidths_Text(const QList<int>& widths);

// A column's widths as the sharing of a list's width reads them; 0, 0 and 0 for a hidden column.
struct ColumnRoom
{
    // As given or as the user left it; the free column's is not used.
    int Wanted = 0;
    // Its texts whole: the widest it can show.
    int Content = 0;
    // Its heading whole beside the sort mark.
    int Heading = 0;
    // The texts its rows show now whole; below 0 when not known (then as Content).
    int Shown = -1;
    // The narrowest the yielding column is cut to below its heading; 0: it goes entirely instead.
    int CutTo = 0;
};

// How a list's width is shared among its columns. The free column (the one given as "*") takes
// what the others leave. While the list is too narrow for that, widths give way in this order,
// each step only as far as it must, the widest above its floor first:
// 1. the free column down to freeLeast (room for about 20 characters, say);
// 2. the other columns down to their texts' width (the room a user gave them beyond it);
// 3. the other columns down to the texts their rows show now, never below their headings: the
//    room no text of theirs uses goes to the free column first;
// 4. the column forFree (-1 for none) down to its heading, but only where that is all it takes
//    for the free column to keep freeLeast;
// 5. the column that is least useful (yielding, -1 for none) down to its heading, or, where that
//    is not enough, as far as it must but not below its CutTo, or to nothing when that is 0 (the
//    free column takes what it leaves);
// 6. the free column down to its heading;
// 7. every column down to its heading: only now are the texts of the others cut;
// 8. every column down to nothing.
// With a free column, the widths returned add up to listWidth.
QList<int> ColumnWidths_Share(int listWidth, int freeColumn, int freeLeast, int yielding,
                              const QList<ColumnRoom>& columns, int forFree = -1);

// A stored sort column is used only when it names one of the list's columns; anything else
// means no sort (-1).
int SortColumn_Restore(qint64 saved, int columnCount);

} // namespace WindowLayout

} // namespace quobra
