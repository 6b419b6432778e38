#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The review window's decisions that need no widget: the rating reply and its labels, the star
// strings, the character counter's markup, the buttons' widths and the multipart posting body.
namespace quobra::ReviewRules {

// The advisory length of a review, in characters.
constexpr qint64 kReviewLength = 1024;

// "★" for each of the first stars (0 to 5), "☆" for the rest.
QString StarString(int filled);
// The stars of the thank-you alert: 1 to 4 by their number, any other rating five.
QString RatingStars(qint64 rating);

struct RatingData
{
    double Average = 0;
    qint64 Count = 0;
};
// The reply "average;count": each field read as the number it begins with (0 when it does not),
// the count's fraction cut toward zero; anything after a second ";" is ignored.
RatingData ParseRatingReply(const QString& body);

struct RatingLabels
{
    QString Rating;
    QString Count;
};
// What the two labels show for a reply: "☆☆☆☆☆" and "No Reviews" for a count of 0; otherwise
// the average with one decimal and its stars (by the unrounded average), and the count.
RatingLabels LabelsFor(const QString& body);

// The number of characters (code points) of text.
qint64 CharacterCount(const QString& text);
// The counter's markup for a review of that many characters, from the localized text with its
// "%1": the words before and after in grey, the remaining count in blue (red at 0 or below).
QString CounterMarkup(qint64 characters, const QString& localizedText);

// A button's width for a caption measured textWidth pixels wide: 20 more, at least 100.
int ButtonWidth(int textWidth);
struct ButtonFrames
{
    int SubmitLeft = 0;
    int SubmitWidth = 0;
    int CancelLeft = 0;
    int CancelWidth = 0;
};
// Submit outermost, 20 inside the right edge; Not yet 21 to its left.
ButtonFrames PlaceButtons(int windowWidth, int submitTextWidth, int cancelTextWidth);

// "----FormBoundary" and 22 letters and digits drawn at random.
QString NewBoundary();
// The multipart form body: for each part "--" boundary CR LF, its Content-Disposition line,
// an empty line, the value as it stands and CR LF; then "--" boundary "--" and nothing more.
QByteArray PostingBody(const QString& boundary, const QList<QPair<QString, QString>>& parts);

} // namespace quobra::ReviewRules
