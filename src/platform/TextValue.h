#pragma once

#include <QStringView>

namespace quobra {

// The numeric value of a text: the value of the number it starts with (after leading blanks),
// 0 when it does not start with one. A number is an optional sign, digits and an optional
// fraction after a "."; nothing else is read: "12abc" is 12, "3.9" is 3.9, "2e3" is 2 and
// "x1", "nan" and "inf" are 0.
double Val(QStringView text);

// The integer part of Val. A text that does not start with a number, or whose integer part
// lies outside the 64-bit range, reads as 0 with *ok false.
qint64 ValInt(QStringView text, bool* ok = nullptr);

// The integer part of Val as an unsigned 64-bit number, exact for any digit string that fits.
// A text that does not start with a number, a negative one and one beyond the range read as 0
// with *ok false.
quint64 ValUInt64(QStringView text, bool* ok = nullptr);

} // namespace quobra
