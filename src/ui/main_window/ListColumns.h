#pragma once

#include <QStringList>

#include <functional>

class QFontMetrics;

namespace quobra {
struct Date;
}

// The texts a list column shows at its widest, and how wide they are in a font, so that the
// Size, Date Modified and Kind columns open wide enough for their texts in the list's own font.
namespace quobra::ListColumns {

// The longest size text of each unit as the lists word sizes ("1,024 Bytes" up to "1,024.00 GB")
// and the folders' "--".
QStringList SizeTexts();
// The dates a list words relative to now: the named days ("Today", "Three Days ago") and the
// 28th of each month of an earlier year, each in the morning and in the evening.
QStringList DateTexts(const std::function<QString(const Date&)>& word, const Date& now);
// Width in pixels of the widest text in that font, every digit counted as the font's widest one.
int WidestText(const QFontMetrics& metrics, const QStringList& texts);

} // namespace quobra::ListColumns
