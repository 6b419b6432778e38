/*
 * Builds the sample texts a list column must fit and measures the widest of them in a given font.
 * The size and date samples are worded by the same ListTexts code the rows use, so a column sized
 * from them fits the real rows. WidestText then counts every digit as the font's widest digit, so
 * any real value with the same number of digits fits too.
 */
#include "ui/main_window/ListColumns.h"

#include "platform/Date.h"
#include "ui/main_window/FileListRows.h"
#include "ui/main_window/ListTexts.h"

#include <QDate>
#include <QFontMetrics>

namespace quobra::ListColumns {

QStringList SizeTexts()
{
    const ListTexts::RowTexts texts;
    // The largest count each unit shows before the next unit takes over.
    constexpr quint64 kMB = quint64(1) << 20;
    constexpr quint64 kGB = quint64(1) << 30;
    // Each sample is the longest count its unit shows. 1024 is still worded in Bytes ("1,024
    // Bytes"), 2^20 - 1 rounds to "1,024 KB", 2^30 is still "1,024.00 MB", and 2^40 - 1 rounds to
    // "1,024.00 GB".
    return {texts.SizeText(1024), texts.SizeText(kMB - 1), texts.SizeText(kGB), texts.SizeText(kGB * 1024 - 1),
            FileRow_NoSize()};
}

QStringList DateTexts(const std::function<QString(const Date&)>& word, const Date& now)
{
    QStringList out;
    const QDate today(now.Year, now.Month, now.Day);
    if (!today.isValid())
        return out;
    // Each day and month is worded once with a morning hour and once with an evening hour, so both
    // time forms are measured.
    for (int hour : {10, 22}) {
        for (int back = 0; back <= 3; ++back) {
            const QDate day = today.addDays(-back);
            out << word(Date(day.year(), day.month(), day.day(), hour, 58));
        }
        for (int month = 1; month <= 12; ++month)
            out << word(Date(today.year() - 1, month, 28, hour, 58));
    }
    return out;
}

int WidestText(const QFontMetrics& metrics, const QStringList& texts)
{
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    int widest = 0;
    // The text is taken by value, so digits can be swapped in this copy without touching the
    // caller's list.
    for (QString text : texts) {
        for (QChar& c : text) {
            if (c.isDigit())
                c = widestDigit;
        }
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

} // namespace quobra::ListColumns
