/*
 * Converts Unix permissions between nine booleans, three octal digits and nine rwx letters; each
 * function reads or builds a whole Boxes array, so the window can rebuild the other two forms from
 * whichever one changed.
 */
#include "ui/info/InfoPermissions.h"

namespace quobra::InfoPermissions {

namespace {

// The letter of each right, by its index within a triad; parsing and writing both use it, so they
// agree.
constexpr char16_t kLetters[3] = {u'r', u'w', u'x'};

bool Checks(QChar c, int right)
{
    const QChar lower = c.toLower();
    if (lower == QChar(kLetters[right]))
        return true;
    // Set-id and sticky bits stand on the execute place, lower case when execute is set too.
    return right == 2 && (c == u's' || c == u't');
}

} // namespace

Boxes FromString(QStringView text)
{
    Boxes boxes {};
    for (int i = 0; i < 9 && i < text.size(); ++i)
        boxes[i] = Checks(text[i], i % 3);
    return boxes;
}

Boxes FromOctal(QStringView text, const Boxes& current)
{
    Boxes boxes = current;
    for (int triad = 0; triad < 3; ++triad) {
        const QChar c = triad < text.size() ? text[triad] : QChar(u'0');
        // Example "7a5": '7' sets the owner's rwx, 'a' becomes 0 and clears the group, '5' gives
        // the others r-x.
        const int digit = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
        if (digit > 7)
            continue;
        boxes[3 * triad] = digit & 4;
        boxes[3 * triad + 1] = digit & 2;
        boxes[3 * triad + 2] = digit & 1;
    }
    return boxes;
}

QString Padded(QStringView fieldText)
{
    // Appending "000" before cutting to three fills a short field: "7" becomes "700", "" becomes
    // "000".
    const QString padded = fieldText.left(3).toString() + QStringLiteral("000");
    return padded.left(3);
}

QString ToOctal(const Boxes& boxes)
{
    QString digits;
    for (int triad = 0; triad < 3; ++triad)
        digits += QChar(u'0' + 4 * boxes[3 * triad] + 2 * boxes[3 * triad + 1] + boxes[3 * triad + 2]);
    return digits;
}

QString ToString(const Boxes& boxes)
{
    QString text;
    for (int i = 0; i < 9; ++i)
        text += boxes[i] ? QChar(kLetters[i % 3]) : QChar(u'-');
    return text;
}

} // namespace quobra::InfoPermissions
