#include "ui/editor/DocumentFind.h"

#include "ui/editor/cFindSettings.h"
#include "util/kyToolbox.h"

#include <QList>
#include <QRegularExpression>

#include <optional>

namespace quobra {

namespace {

struct Match
{
    qint64 Position;
    qint64 Length;
};

QRegularExpression PatternOf(const cFindSettings& request)
{
    QString pattern = kyToolbox::RegEx_Escape(request.mTextToSearch);
    if (request.mWholeWord)
        pattern = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!request.mCaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

// Every match in order, each searched from the end of the one before.
QList<Match> MatchesIn(const QString& text, const QRegularExpression& pattern)
{
    QList<Match> matches;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        matches.append({match.capturedStart(), match.capturedLength()});
    }
    return matches;
}

QString ReplaceAll(const QString& text, const QList<Match>& matches, const QString& replacement)
{
    QString result = text;
    // From the last to the first, so that the earlier positions stay right.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        result.replace(it->Position, it->Length, replacement);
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

    if (request.mReplaceAll) {
        outcome.Result = FindOutcome::Replaced;
        if (!request.mSelectedTextOnly) {
            outcome.Text = ReplaceAll(text, MatchesIn(text, pattern), request.mReplaceAllString);
            return outcome;
        }
        const qint64 start = qBound<qint64>(0, request.mStartPosition, text.size());
        const qint64 length = qBound<qint64>(0, request.mSelectionLength, text.size() - start);
        const QString part = text.mid(start, length);
        outcome.Text = text.left(start) + ReplaceAll(part, MatchesIn(part, pattern), request.mReplaceAllString)
                     + text.mid(start + length);
        return outcome;
    }

    std::optional<Match> found;
    std::optional<Match> previous;
    for (const Match& match : MatchesIn(text, pattern)) {
        if (match.Position >= request.mStartPosition && match.Position <= request.mStopPosition) {
            found = match;
            break;
        }
        if (match.Position < request.mCurrentPosition)
            previous = match;
    }
    const std::optional<Match>& chosen = backwards ? previous : found;
    if (!chosen)
        return outcome;
    outcome.Result = FindOutcome::Found;
    outcome.Position = chosen->Position;
    outcome.Length = chosen->Length;
    return outcome;
}

} // namespace quobra
