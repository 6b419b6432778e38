#pragma once

#include <QStringView>

namespace quobra {

// The numeric value of a text: the value of the number it starts with (after leading
// blanks), 0 when it does not start with one. "12abc" is 12, "3.9" is 3.9, "x1" is 0.
double Val(QStringView text);

// The integer part of Val, saturated to the 64-bit range.
qint64 ValInt(QStringView text);

// The integer part of Val as an unsigned 64-bit number, exact for any digit string that
// fits; negative values give 0 and larger ones saturate.
quint64 ValUInt64(QStringView text);

} // namespace quobra
