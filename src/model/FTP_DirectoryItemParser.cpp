#include "model/FTP_DirectoryItemParser.h"

#include "platform/TextValue.h"

#include <ctime>
#include <limits>

namespace quobra {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

int ClampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

bool IsLetter(QChar c, char lower)
{
    return c.unicode() == ushort(lower) || c.unicode() == ushort(lower - 'a' + 'A');
}

// The month a field names: what follows its first (case-blind) occurrence in the table
// "Jan1 Feb2 ... Dec12", read as a number up to the next blank.
int MonthFromTable(QStringView text)
{
    static const QString table = QStringLiteral("Jan1 Feb2 Mar3 Apr4 May5 Jun6 Jul7 Aug8 Sep9 Oct10 Nov11 Dec12");
    if (text.isEmpty())
        return 0;
    if (text.size() == 3 && text[0].unicode() < 128 && text[1].unicode() < 128 && text[2].unicode() < 128) {
        // The usual case: an English three-letter abbreviation.
        static const char names[] = "janfebmaraprmayjunjulaugsepoctnovdec";
        const auto lower = [](QChar c) { return char(c.toLower().unicode()); };
        const char a = lower(text[0]), b = lower(text[1]), c = lower(text[2]);
        for (int m = 0; m < 12; ++m) {
            if (names[m * 3] == a && names[m * 3 + 1] == b && names[m * 3 + 2] == c)
                return m + 1;
        }
    }
    const qsizetype at = QStringView(table).indexOf(text, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    QStringView rest = QStringView(table).mid(at + text.size());
    const qsizetype blank = rest.indexOf(kBlank);
    if (blank >= 0)
        rest = rest.left(blank);
    return ClampToInt(ValInt(rest));
}

} // namespace

Date FTP_DirectoryItemParser::CurrentDate() const
{
    if (Now)
        return Now();
    // The clock is read once a line; the local-time conversion only once a second.
    timespec ts {};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    if (ts.tv_sec != CachedSecond) {
        const std::time_t t = ts.tv_sec;
        std::tm local {};
        localtime_r(&t, &local);
        CachedNow = Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        CachedSecond = ts.tv_sec;
    }
    return CachedNow;
}

FTP_DirectoryItemPtr FTP_DirectoryItemParser::Parse(QStringView line) const
{
    if (!line.isEmpty() && line.front().unicode() >= '0' && line.front().unicode() <= '9')
        return Parse_MSDOS(line);
    return Parse_Unix(line);
}

FTP_DirectoryItemPtr FTP_DirectoryItemParser::Parse_Unix(QStringView line) const
{
    auto item = std::make_shared<FTP_DirectoryItem>(FTP_DirectoryItem::NoDate {});
    const Date now = CurrentDate();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;

    int field = 0;
    qsizetype fieldStart = -1;     // first non-blank character of the field being read
    bool previousBlank = false;    // no previous character counts as not blank
    const qsizetype size = line.size();

    for (qsizetype i = 0; i < size; ++i) {
        if (field == 8) {
            // The name: everything after the blank that ended the time or year.
            const QStringView name = line.mid(i);
            if (!item->Linked) {
                item->Name = name.toString();
            } else {
                static const QString arrow = QStringLiteral(" -> ");
                const qsizetype first = name.indexOf(arrow);
                if (first < 0) {
                    item->Name = name.toString();
                } else {
                    item->Name = name.left(first).toString();
                    const QStringView target = name.mid(first + arrow.size());
                    const qsizetype second = target.indexOf(arrow);
                    item->Link = (second < 0 ? target : target.left(second)).toString();
                }
            }
            break;
        }

        const bool blank = line[i] == kBlank;
        if (!blank && fieldStart < 0)
            fieldStart = i;
        if (!blank || previousBlank) {
            previousBlank = blank;
            continue;
        }
        previousBlank = true;

        const QStringView text = fieldStart < 0 ? QStringView() : line.mid(fieldStart, i - fieldStart);
        fieldStart = -1;
        switch (field) {
        case 0:
            if (!text.isEmpty()) {
                item->Folder = IsLetter(text.front(), 'd');
                item->Linked = IsLetter(text.front(), 'l');
                item->Permissions = text.mid(1).toString();
            }
            break;
        case 1:
            item->Links = ValInt(text);
            break;
        case 2:
            item->Owner = text.toString();
            break;
        case 3:
            item->Group = text.toString();
            break;
        case 4:
            item->Size = ValUInt64(text);
            break;
        case 5:
            // A number here means the owner or group held a blank (or a device line):
            // it is the size, and the month is unknown.
            if (Val(text) > 0) {
                item->Size = ValUInt64(text);
                month = now.Month;
            } else {
                month = MonthFromTable(text);
            }
            break;
        case 6:
            day = ClampToInt(ValInt(text));
            break;
        case 7: {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                hour = ClampToInt(ValInt(text.left(colon)));
                QStringView afterColon = text.mid(colon + 1);
                const qsizetype second = afterColon.indexOf(QLatin1Char(':'));
                minute = ClampToInt(ValInt(second < 0 ? afterColon : afterColon.left(second)));
                year = now.Year;
                // No year given: the date lies within the last twelve months.
                const qint64 listed = qint64(year) * 10000 + qint64(month) * 100 + day;
                const qint64 today = qint64(now.Year) * 10000 + now.Month * 100 + now.Day;
                if (listed > today)
                    --year;
            } else {
                year = ClampToInt(ValInt(text));
                hour = now.Hour;
                minute = now.Minute;
            }
            break;
        }
        }
        ++field;
    }

    if (item->Folder || item->Linked)
        item->Size = 0;
    item->ModificationDate = Date(year, month, day, hour, minute, 0);
    return item;
}

FTP_DirectoryItemPtr FTP_DirectoryItemParser::Parse_MSDOS(QStringView line) const
{
    const qsizetype size = line.size();
    qsizetype p = 0;
    auto at = [&](qsizetype i) { return line[i]; };
    // Each helper moves p and answers false when it ran past the end of the line.
    auto scanTo = [&](QChar c) {
        while (p < size && at(p) != c)
            ++p;
        return p < size;
    };
    auto scanPast = [&](QChar c) {
        while (p < size && at(p) == c)
            ++p;
        return p < size;
    };
    auto step = [&]() { return ++p < size; };

    // Month-day-year
    if (!scanTo(QLatin1Char('-')))
        return nullptr;
    const int month = ClampToInt(ValInt(line));
    if (!scanPast(QLatin1Char('-')))
        return nullptr;
    const int day = ClampToInt(ValInt(line.mid(p)));
    if (!scanTo(QLatin1Char('-')) || !scanPast(QLatin1Char('-')))
        return nullptr;
    int year = ClampToInt(ValInt(line.mid(p)));
    if (year < 50)
        year += 2000;
    else if (year < 1000)
        year += 1900;

    // hh:mm followed by AM or PM
    if (!scanTo(kBlank) || !scanPast(kBlank))
        return nullptr;
    int hour = ClampToInt(ValInt(line.mid(p)));
    if (!scanTo(QLatin1Char(':')) || !scanPast(QLatin1Char(':')))
        return nullptr;
    const qsizetype minuteStart = p;
    while (p < size && !IsLetter(at(p), 'a') && !IsLetter(at(p), 'p'))
        ++p;
    if (p >= size)
        return nullptr;
    const int minute = ClampToInt(ValInt(line.mid(minuteStart)));
    if (hour == 12)
        hour = 0;
    if (IsLetter(at(p), 'a') && !step())
        return nullptr;
    if (IsLetter(at(p), 'p')) {
        if (!step())
            return nullptr;
        hour += 12;
    }
    if (IsLetter(at(p), 'm') && !step())
        return nullptr;
    if (!scanPast(kBlank))
        return nullptr;

    auto item = std::make_shared<FTP_DirectoryItem>(FTP_DirectoryItem::NoDate {});
    item->ModificationDate = Date(year, month, day, hour, minute, 0);

    // <DIR> or the size, with any digit-group separators
    if (at(p) == QLatin1Char('<')) {
        item->Folder = true;
        if (!scanTo(kBlank))
            return nullptr;
    } else {
        const qsizetype sizeStart = p;
        if (!scanTo(kBlank))
            return nullptr;
        QString digits = line.mid(sizeStart, p - sizeStart).toString();
        digits.remove(QLatin1Char('.')).remove(QLatin1Char(',')).remove(QLatin1Char('\''));
        item->Size = ValUInt64(digits);
    }
    if (!scanPast(kBlank))
        return nullptr;
    item->Name = line.mid(p).toString();
    return item;
}

} // namespace quobra
