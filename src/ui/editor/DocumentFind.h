#pragma once

#include <QList>
#include <QString>

namespace quobra {

class cFindSettings;

// A piece of a text: its first character and its length.
struct TextSpan
{
    qint64 Position = -1;
    qint64 Length = 0;
    bool operator==(const TextSpan&) const = default;
};

// What one find request found in a text.
struct FindOutcome
{
    enum Kind { NoMatch, Found, Replaced };
    Kind Result = NoMatch;
    // The match to select (Found): its first character and its length.
    qint64 Position = -1;
    qint64 Length = 0;
    // The whole text after a Replace All (Replaced).
    QString Text;
    // The matches a Replace All replaced, in order, where they stood in the text searched: a text
    // area replaces just these and leaves every other character as it is.
    QList<TextSpan> Matches;
};

// Runs a find request over text, as the editor's plain-text page and the find window search:
// the text to find taken literally, as a whole word (word boundaries of Unicode letters, digits
// and underscores) when asked, with or without letter case. Every place the text matches is a
// match, also one overlapping another. A find (backwards false) takes the first match that starts
// inside the request's range; a backward find the last match before the request's current
// position that comes before the range. A Replace All replaces every match of the whole text, or
// of the selection it was asked for, from the left and none overlapping, with the replacement as
// it is written.
// An unpaired surrogate does not stop the search: it is searched as U+FFFD.
FindOutcome Document_Find(const QString& text, const cFindSettings& request, bool backwards);

} // namespace quobra
