#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The three forms of Unix permissions the Get Info window keeps in step: nine boxes, three octal
// digits and nine rwx letters.
namespace quobra::InfoPermissions {

// Index 3 x class + right: classes owner, group, others; rights read, write, execute.
using Boxes = std::array<bool, 9>;

// The boxes a listing's permission text checks: "r", "w" and "x" in their places, letter case
// ignored; "s" and "t" also stand for execute ("S" and "T" do not). Characters after the
// ninth are ignored; missing ones check nothing.
Boxes FromString(QStringView text);

// The boxes after three typed characters: owner from the first, group from the second, others
// from the third. A digit 0 to 7 sets its triad, "8" and "9" keep it as it is in current, any
// other character clears it.
Boxes FromOctal(QStringView text, const Boxes& current);

// What a typed field stands for: its first three characters, padded on the right with "0".
QString Padded(QStringView fieldText);

// "750" and "rwxr-x---".
QString ToOctal(const Boxes& boxes);
QString ToString(const Boxes& boxes);

} // namespace quobra::InfoPermissions
