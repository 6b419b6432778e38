#pragma once

#include <QRect>

// The find window's decisions that need no widget: the range a search covers, and where the
// controls go for captions of the measured widths.
namespace quobra::FindRules {

// The first and the last position at which a match may start.
struct Range
{
    qint64 Start = 0;
    qint64 Stop = 0;
    bool operator==(const Range&) const = default;
};

// A new search, for a selection of length at start in a text of textLength characters: the
// selection itself when searching in it; else the whole text with wrap around, or from the
// selection's start to the end.
Range NewSearchRange(bool selectedOnly, bool wrapAround, qint64 start, qint64 length, qint64 textLength);
// A search that goes on after the selection: to the end of the text, or to where it stopped in
// the selected text only.
Range ContinueRange(bool selectedOnly, qint64 stop, qint64 start, qint64 length, qint64 textLength);

// The measured caption widths, in pixels.
struct Captions
{
    int FindLabel = 0;
    int ReplaceLabel = 0;
    int WholeWord = 0;
    int MatchCase = 0;
    int SelectedOnly = 0;
    int WrapAround = 0;
    int Next = 0;
    int Replace = 0;
    int ReplaceAll = 0;
};

// The controls' frames in a window of the given size.
struct Layout
{
    QRect ST_Find, ED_Find, ST_ReplaceWith, ED_ReplaceWith;
    QRect CK_WholeWord, CK_MatchCase, CK_SelectedTextOnly, CK_WrapAround;
    QRect Separator2;
    QRect PB_ReplaceAll, PB_Replace, PB_Next;
    // The window's height: taller by a row when the second row of options does not fit.
    int WindowHeight = 0;
};

Layout Arrange(const Captions& captions, int windowWidth, int windowHeight);

} // namespace quobra::FindRules
