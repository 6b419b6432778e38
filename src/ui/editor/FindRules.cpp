/*
 * Works out a search's range from the selection and the options, and lays out the find window's
 * controls in pixels from measured caption widths. Arrange places the labels and fields on fixed
 * rows, then the two option rows, then the three buttons from the right edge inwards; when the
 * second option row overflows, the separator, the buttons and the window height move down
 * together.
 */
#include "ui/editor/FindRules.h"

#include <algorithm>

namespace quobra::FindRules {

Range NewSearchRange(bool selectedOnly, bool wrapAround, qint64 start, qint64 length, qint64 textLength)
{
    if (selectedOnly)
        return {start, start + length};
    return {wrapAround ? 0 : start, textLength};
}

Range ContinueRange(bool selectedOnly, qint64 stop, qint64 start, qint64 length, qint64 textLength)
{
    // The search resumes just past the selection: a selection at 10 of length 3 resumes at 13;
    // stop is used only when searching the selected text only.
    return {start + length, selectedOnly ? stop : textLength};
}

namespace {

constexpr int kMargin = 20;
constexpr int kLabelGap = 5;
constexpr int kCheckBoxExtra = 25;
constexpr int kCheckBoxGap = 20;
constexpr int kButtonExtra = 25;
constexpr int kButtonNarrowest = 92;
constexpr int kButtonGap = 12;
constexpr int kRowHeight = 25;

} // namespace

Layout Arrange(const Captions& captions, int windowWidth, int windowHeight)
{
    Layout layout;
    layout.WindowHeight = windowHeight;
    // The label column fits the wider caption; both labels end at the same place.
    const int column = std::max(captions.FindLabel, captions.ReplaceLabel) + kLabelGap;
    layout.ST_Find = QRect(19, 17, column, 20);
    layout.ST_ReplaceWith = QRect(19, 51, column, 20);
    // Label widths 40 and 70 give a column of 75, so both fields start at 19 + 75 + 5 = 99 and, in
    // a 500-pixel window, are 500 - 99 - 20 = 381 wide.
    const int fieldLeft = layout.ST_Find.left() + column + kLabelGap;
    const int fieldWidth = std::max(0, windowWidth - fieldLeft - kMargin);
    layout.ED_Find = QRect(fieldLeft, 16, fieldWidth, 22);
    layout.ED_ReplaceWith = QRect(fieldLeft, 50, fieldWidth, 22);

    layout.CK_WholeWord = QRect(20, 105, captions.WholeWord + kCheckBoxExtra, 20);
    layout.CK_MatchCase =
        QRect(layout.CK_WholeWord.x() + layout.CK_WholeWord.width() + kCheckBoxGap, 105, captions.MatchCase + kCheckBoxExtra, 20);
    layout.CK_SelectedTextOnly = QRect(20, 129, captions.SelectedOnly + kCheckBoxExtra, 20);
    layout.CK_WrapAround = QRect(layout.CK_SelectedTextOnly.x() + layout.CK_SelectedTextOnly.width() + kCheckBoxGap,
                                 129, captions.WrapAround + kCheckBoxExtra, 20);
    layout.Separator2 = QRect(20, 154, 640, 15);

    int buttonTop = 180;
    // A second option row that runs past the right margin ends on a row of its own below, and
    // everything under it moves down by a row.
    if (layout.CK_WrapAround.x() + layout.CK_WrapAround.width() > windowWidth - kMargin) {
        layout.CK_WrapAround.moveTo(20, 129 + kRowHeight);
        layout.Separator2.translate(0, kRowHeight);
        layout.WindowHeight += kRowHeight;
        buttonTop += kRowHeight;
    }

    auto buttonWidth = [](int caption) { return std::max(caption + kButtonExtra, kButtonNarrowest); };
    const int next = buttonWidth(captions.Next);
    // Buttons go right to left from the right margin, each at least 92 wide: a Next caption of 30
    // gives 92 and x = 500 - 92 - 20 = 388, and Replace ends 12 pixels left of that.
    layout.PB_Next = QRect(windowWidth - next - kMargin, buttonTop, next, 20);
    const int replace = buttonWidth(captions.Replace);
    layout.PB_Replace = QRect(layout.PB_Next.x() - replace - kButtonGap, buttonTop, replace, 20);
    const int replaceAll = buttonWidth(captions.ReplaceAll);
    layout.PB_ReplaceAll = QRect(layout.PB_Replace.x() - replaceAll - kButtonGap, buttonTop, replaceAll, 20);
    return layout;
}

} // namespace quobra::FindRules
