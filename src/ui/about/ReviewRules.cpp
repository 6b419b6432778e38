/*
 * Holds the review window's rules apart from any widget: parsing the rating reply into label
 * texts, the star strings, the remaining-characters markup, button placement, and the multipart
 * body with its random boundary.
 */
#include "ui/about/ReviewRules.h"

#include "texts/GenericStrings.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

namespace quobra::ReviewRules {

namespace {

const QChar kFilledStar(0x2605);
const QChar kEmptyStar(0x2606);

// The number text begins with, after any blanks; 0 when it begins with none.
double LeadingNumber(const QString& text)
{
    // Takes an optional sign, digits with or without a point, and an exponent; trailing text is
    // ignored, so "4.3abc" gives 4.3.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    return std::isfinite(value) ? value : 0;
}

QString Span(const char* colour, const QString& text)
{
    return QStringLiteral("<font color=\"") + QLatin1String(colour)
        + QStringLiteral("\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text + QStringLiteral("</font>");
}

// Grouped by thousands as the user's language writes numbers; English when none is set.
QLocale NumberLocale()
{
    const QLocale system;
    // The C locale means none was chosen, so US English grouping is used: 1250 becomes "1,250".
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

} // namespace

QString StarString(int filled)
{
    // Clamped: -2 gives five empty stars, 9 five filled.
    filled = qBound(0, filled, 5);
    return QString(filled, kFilledStar) + QString(5 - filled, kEmptyStar);
}

QString RatingStars(qint64 rating)
{
    // Ratings outside 1 to 4, 0 included, show five filled stars.
    return StarString(rating >= 1 && rating <= 4 ? int(rating) : 5);
}

RatingData ParseRatingReply(const QString& body)
{
    const QStringList fields = body.split(QLatin1Char(';'));
    RatingData data;
    data.Average = LeadingNumber(fields.value(0));
    const double count = std::trunc(LeadingNumber(fields.value(1)));
    // A count beyond what the counter can hold is no count.
    data.Count = std::fabs(count) < 9.0e18 ? qint64(count) : 0;
    return data;
}

RatingLabels LabelsFor(const QString& body)
{
    const RatingData data = ParseRatingReply(body);
    // A zero count, as from an empty or unreadable body, shows five empty stars and the no-reviews
    // text whatever the average.
    if (data.Count == 0)
        return {StarString(0), GenericStrings::kNoReviews()};
    const double a = data.Average;
    // Halves round up: 3.49 gives three stars, 3.5 four, and anything under 1.5, zero or negative
    // included, one.
    const int stars = a < 1.5 ? 1 : a < 2.5 ? 2 : a < 3.5 ? 3 : a < 4.5 ? 4 : 5;
    RatingLabels labels;
    labels.Rating = QString::number(a, 'f', 1) + QLatin1Char(' ') + StarString(stars);
    labels.Count = data.Count == 1 ? GenericStrings::kOneReview()
                                   : GenericStrings::kReviews().replace(QLatin1String("%1"),
                                                                         NumberLocale().toString(data.Count));
    return labels;
}

qint64 CharacterCount(const QString& text)
{
    return text.toUcs4().size();
}

QString CounterMarkup(qint64 characters, const QString& localizedText)
{
    const QStringList fields = localizedText.split(QStringLiteral("%1"));
    const qint64 remaining = kReviewLength - characters;
    // Example: five characters under the limit show 5 in blue; at the limit 0 shows in red, and
    // past it a negative number.
    return Span("#717980", fields.value(0)) + Span(remaining > 0 ? "#003DB8" : "#C83400", QString::number(remaining))
        + Span("#717980", fields.value(1));
}

int ButtonWidth(int textWidth)
{
    return qMax(textWidth + 20, 100);
}

ButtonFrames PlaceButtons(int windowWidth, int submitTextWidth, int cancelTextWidth)
{
    ButtonFrames frames;
    frames.SubmitWidth = ButtonWidth(submitTextWidth);
    // Submit keeps a 20-pixel right margin; Not yet sits 21 pixels to its left.
    frames.SubmitLeft = windowWidth - frames.SubmitWidth - 20;
    frames.CancelWidth = ButtonWidth(cancelTextWidth);
    frames.CancelLeft = frames.SubmitLeft - frames.CancelWidth - 21;
    return frames;
}

QString NewBoundary()
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString boundary = QStringLiteral("----FormBoundary");
    // The 16-character prefix plus 22 random characters makes a 38-character boundary.
    while (boundary.size() < 38)
        boundary += alphabet.at(int(QRandomGenerator::global()->bounded(quint32(alphabet.size()))));
    return boundary;
}

QByteArray PostingBody(const QString& boundary, const QList<QPair<QString, QString>>& parts)
{
    const QByteArray b = boundary.toUtf8();
    QByteArray body;
    for (const auto& [name, value] : parts) {
        body += "--" + b + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n";
        body += "\r\n";
        body += value.toUtf8();
        body += "\r\n";
    }
    // The closing delimiter ends with "--" and no line break after it.
    body += "--" + b + "--";
    return body;
}

} // namespace quobra::ReviewRules
