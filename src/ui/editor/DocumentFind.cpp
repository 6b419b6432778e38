#include "ui/editor/DocumentFind.h"

#include "ui/editor/cFindSettings.h"
#include "util/kyToolbox.h"

#include <QRegularExpression>

#include <optional>

namespace quobra {

namespace {

// The regular expression engine finds nothing at all in a text that is not valid UTF-16. An
// unpaired surrogate is searched as U+FFFD instead, in the text and in what is searched for
// alike: every position stays where it was.
QString Searchable(const QString& text)
{
    QString searchable = text;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        searchable[i] = QChar::ReplacementCharacter;
    }
    return searchable;
}

QRegularExpression PatternOf(const cFindSettings& request)
{
    QString pattern = kyToolbox::RegEx_Escape(Searchable(request.mTextToSearch));
    if (request.mWholeWord)
        pattern = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!request.mCaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

// Every match in order, each searched from the end of the one before; positions from offset.
QList<TextSpan> MatchesIn(const QString& text, const QRegularExpression& pattern, qint64 offset = 0)
{
    QList<TextSpan> matches;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        matches.append({offset + match.capturedStart(), match.capturedLength()});
    }
    return matches;
}

// The text with each match replaced, built in one pass: as many matches as the text holds cost
// no more than the text's length.
QString ReplaceAll(const QString& text, const QList<TextSpan>& matches, const QString& replacement)
{
    QString result;
    result.reserve(text.size());
    qint64 from = 0;
    for (const TextSpan& match : matches) {
        result.append(QStringView(text).mid(from, match.Position - from));
        result.append(replacement);
        from = match.Position + match.Length;
    }
    result.append(QStringView(text).mid(from));
    return result;
}

} // namespace

FindOutcome Document_Find(const QString& text, const cFindSettings& request, bool backwards)
{
    FindOutcome outcome;
    if (request.mTextToSearch.isEmpty())
        return outcome;
    const QRegularExpression pattern = PatternOf(request);
    if (!pattern.isValid())
        return outcome;
    const QString searched = Searchable(text);

    if (request.mReplaceAll) {
        outcome.Result = FindOutcome::Replaced;
        if (!request.mSelectedTextOnly) {
            outcome.Matches = MatchesIn(searched, pattern);
        } else {
            const qint64 start = qBound<qint64>(0, request.mStartPosition, text.size());
            const qint64 length = qBound<qint64>(0, request.mSelectionLength, text.size() - start);
            outcome.Matches = MatchesIn(searched.mid(start, length), pattern, start);
        }
        outcome.Text = ReplaceAll(text, outcome.Matches, request.mReplaceAllString);
        return outcome;
    }

    // Every place the text matches counts, also one that overlaps the match before it ("aa" at 1
    // in "aaa"). The found match is the first that starts in the range; a backward find takes
    // the last one before the current position, among those before the found match.
    auto matchFrom = [&](qint64 from) -> std::optional<TextSpan> {
        if (from > searched.size())
            return std::nullopt;
        // No match starts inside a surrogate pair, and the engine finds nothing from there.
        if (from > 0 && from < searched.size() && searched.at(from).isLowSurrogate()
            && searched.at(from - 1).isHighSurrogate())
            ++from;
        const QRegularExpressionMatch match = pattern.match(searched, from);
        if (!match.hasMatch())
            return std::nullopt;
        return TextSpan {match.capturedStart(), match.capturedLength()};
    };
    std::optional<TextSpan> found = matchFrom(std::max<qint64>(0, request.mStartPosition));
    if (found && found->Position > request.mStopPosition)
        found.reset();
    std::optional<TextSpan> previous;
    if (backwards) {
        const qint64 limit = found ? std::min(request.mCurrentPosition, found->Position) : request.mCurrentPosition;
        for (std::optional<TextSpan> match = matchFrom(0); match && match->Position < limit;
             match = matchFrom(match->Position + 1))
            previous = match;
    }
    const std::optional<TextSpan>& chosen = backwards ? previous : found;
    if (!chosen)
        return outcome;
    outcome.Result = FindOutcome::Found;
    outcome.Position = chosen->Position;
    outcome.Length = chosen->Length;
    return outcome;
}

} // namespace quobra
