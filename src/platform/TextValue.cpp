#include "platform/TextValue.h"

#include <cmath>
#include <limits>

namespace quobra {

namespace {

struct Number
{
    bool Negative = false;
    quint64 Integer = 0;     // saturated integer part
    bool Saturated = false;
    double Approximate = 0.0; // integer part as a double, beyond the 64-bit range too
    double Fraction = 0.0;   // 0 <= Fraction < 1
    int Exponent = 0;
    bool HasExponent = false;
};

bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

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
    bool anyDigit = false;
    constexpr quint64 max = std::numeric_limits<quint64>::max();
    while (i < size && IsDigit(text[i])) {
        const quint64 digit = text[i].unicode() - '0';
        n.Approximate = n.Approximate * 10 + double(digit);
        if (!n.Saturated) {
            if (n.Integer > (max - digit) / 10) {
                n.Saturated = true;
                n.Integer = max;
            } else {
                n.Integer = n.Integer * 10 + digit;
            }
        }
        anyDigit = true;
        ++i;
    }
    if (i < size && text[i] == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < size && IsDigit(text[i])) {
            n.Fraction += (text[i].unicode() - '0') * scale;
            scale /= 10;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return Number {};
    if (i + 1 < size && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        bool negative = false;
        if (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')) {
            negative = text[j] == QLatin1Char('-');
            ++j;
        }
        if (j < size && IsDigit(text[j])) {
            int exponent = 0;
            while (j < size && IsDigit(text[j])) {
                exponent = std::min(exponent * 10 + (text[j].unicode() - '0'), 400);
                ++j;
            }
            n.HasExponent = true;
            n.Exponent = negative ? -exponent : exponent;
        }
    }
    return n;
}

double ToDouble(const Number& n)
{
    double value = n.Approximate + n.Fraction;
    if (n.HasExponent)
        value *= std::pow(10.0, n.Exponent);
    return n.Negative ? -value : value;
}

} // namespace

double Val(QStringView text)
{
    return ToDouble(Scan(text));
}

qint64 ValInt(QStringView text)
{
    const Number n = Scan(text);
    if (n.HasExponent) {
        const double value = std::trunc(ToDouble(n));
        if (value >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (value <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(value);
    }
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    if (n.Negative)
        return n.Integer > limit ? std::numeric_limits<qint64>::min() : -qint64(n.Integer);
    return n.Integer > limit ? std::numeric_limits<qint64>::max() : qint64(n.Integer);
}

quint64 ValUInt64(QStringView text)
{
    const Number n = Scan(text);
    if (n.Negative)
        return 0;
    if (n.HasExponent) {
        const double value = std::trunc(ToDouble(n));
        if (value >= 1.8e19)
            return std::numeric_limits<quint64>::max();
        return value <= 0 ? 0 : quint64(value);
    }
    return n.Integer;
}

} // namespace quobra
