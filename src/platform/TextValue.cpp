#include "platform/TextValue.h"

#include <limits>

namespace quobra {

namespace {

struct Number
{
    bool Found = false;      // the text starts with a number
    bool Negative = false;
    quint64 Integer = 0;     // the integer part, when it fits
    bool TooLarge = false;   // the integer part does not fit in 64 bits
    double Approximate = 0.0; // the integer part as a double, beyond the 64-bit range too
    double Fraction = 0.0;   // 0 <= Fraction < 1
};

bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Digits only: an exponent, "nan" or "inf" would turn a few characters from a server into a
// value no integer can hold.
Number Scan(QStringView text)
{
    Number n;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < size && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        n.Negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr quint64 max = std::numeric_limits<quint64>::max();
    while (i < size && IsDigit(text[i])) {
        const quint64 digit = text[i].unicode() - '0';
        n.Approximate = n.Approximate * 10 + double(digit);
        if (n.Integer > (max - digit) / 10)
            n.TooLarge = true;
        else if (!n.TooLarge)
            n.Integer = n.Integer * 10 + digit;
        n.Found = true;
        ++i;
    }
    if (i < size && text[i] == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < size && IsDigit(text[i])) {
            n.Fraction += (text[i].unicode() - '0') * scale;
            scale /= 10;
            n.Found = true;
            ++i;
        }
    }
    return n.Found ? n : Number {};
}

template<typename T>
T Answer(bool fits, T value, bool* ok)
{
    if (ok)
        *ok = fits;
    return fits ? value : T(0);
}

} // namespace

double Val(QStringView text)
{
    const Number n = Scan(text);
    const double value = n.Approximate + n.Fraction;
    return n.Negative ? -value : value;
}

qint64 ValInt(QStringView text, bool* ok)
{
    const Number n = Scan(text);
    // The most negative value has no positive counterpart.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (n.Negative ? 1 : 0);
    const bool fits = n.Found && !n.TooLarge && n.Integer <= limit;
    const qint64 value = n.Negative ? qint64(0 - n.Integer) : qint64(n.Integer);
    return Answer(fits, value, ok);
}

quint64 ValUInt64(QStringView text, bool* ok)
{
    const Number n = Scan(text);
    const bool fits = n.Found && !n.TooLarge && (!n.Negative || n.Integer == 0);
    return Answer(fits, n.Integer, ok);
}

} // namespace quobra
