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

// 1 to 12 for an English three-letter month name in any letter case, else 0.
int EnglishMonth(QStringView text)
{
    if (text.size() != 3)
        return 0;
    static const char names[] = "janfebmaraprmayjunjulaugsepoctnovdec";
    const auto lower = [](QChar c) { return c.unicode() < 128 ? char(c.toLower().unicode()) : '\0'; };
    const char a = lower(text[0]), b = lower(text[1]), c = lower(text[2]);
    for (int m = 0; m < 12; ++m) {
        if (names[m * 3] == a && names[m * 3 + 1] == b && names[m * 3 + 2] == c)
            return m + 1;
    }
    return 0;
}

// The month a field names: what follows its first (case-blind) occurrence in the table
// "Jan1 Feb2 ... Dec12", read as a number up to the next blank.
int MonthFromTable(QStringView text)
{
    static const QString table = QStringLiteral("Jan1 Feb2 Mar3 Apr4 May5 Jun6 Jul7 Aug8 Sep9 Oct10 Nov11 Dec12");
    if (text.isEmpty())
        return 0;
    // The usual case: an English three-letter abbreviation.
    if (const int month = EnglishMonth(text))
        return month;
    const qsizetype at = QStringView(table).indexOf(text, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    QStringView rest = QStringView(table).mid(at + text.size());
    const qsizetype blank = rest.indexOf(kBlank);
    if (blank >= 0)
        rest = rest.left(blank);
    return ClampToInt(ValInt(rest));
}

// Enough fields for an owner and a group of several words each before the date.
constexpr int kMaxFields = 16;

// A field of a Unix line: [Start, End), End being the blank that ended it.
struct Field
{
    qsizetype Start = 0;
    qsizetype End = 0;
};

QStringView Text(QStringView line, const Field& field)
{
    return line.mid(field.Start, field.End - field.Start);
}

// Cuts a line into fields separated by runs of blanks. A field counts only once a blank ends
// it; a line that starts with a blank has an empty first field.
class FieldReader
{
public:
    explicit FieldReader(QStringView line) : Line(line) {}

    bool Next(Field& field)
    {
        const qsizetype size = Line.size();
        qsizetype i = Pos;
        if (i == 0 && size > 0 && Line[0] == kBlank) {
            field = {0, 0};
            Pos = 1;
            return true;
        }
        while (i < size && Line[i] == kBlank)
            ++i;
        const qsizetype start = i;
        while (i < size && Line[i] != kBlank)
            ++i;
        if (i >= size) {
            Pos = size;
            return false;
        }
        field = {start, i};
        Pos = i + 1;
        return true;
    }

private:
    QStringView Line;
    qsizetype Pos = 0;
};

bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsNumber(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

bool IsDay(QStringView text)
{
    if (text.size() > 2 || !IsNumber(text))
        return false;
    const int day = int(ValInt(text));
    return day >= 1 && day <= 31;
}

// "14:05", "9:05", "14:05:33" or "2019".
bool IsTimeOrYear(QStringView text)
{
    if (text.size() == 4 && IsNumber(text))
        return true;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || !IsNumber(text.left(colon)))
        return false;
    const QStringView rest = text.mid(colon + 1);
    return (rest.size() == 2 || (rest.size() == 5 && rest[2] == QLatin1Char(':') && IsNumber(rest.mid(3))))
        && IsNumber(rest.left(2));
}

bool IsDateAt(QStringView line, const Field* fields, int at)
{
    return EnglishMonth(Text(line, fields[at])) > 0 && IsDay(Text(line, fields[at + 1]))
        && IsTimeOrYear(Text(line, fields[at + 2]));
}

// The type letter and permissions.
void ReadType(QStringView text, FTP_DirectoryItem& item)
{
    if (text.isEmpty())
        return;
    item.Folder = IsLetter(text.front(), 'd');
    item.Linked = IsLetter(text.front(), 'l');
    item.Permissions = text.mid(1).toString();
}

// A time gives this year, or last year when month and day lie after today; a year gives the
// clock's time of day.
void ReadTimeOrYear(QStringView text, const Date& now, int month, int day, int& year, int& hour, int& minute)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        hour = ClampToInt(ValInt(text.left(colon)));
        QStringView afterColon = text.mid(colon + 1);
        const qsizetype second = afterColon.indexOf(QLatin1Char(':'));
        minute = ClampToInt(ValInt(second < 0 ? afterColon : afterColon.left(second)));
        year = now.Year;
        const qint64 listed = qint64(year) * 10000 + qint64(month) * 100 + day;
        const qint64 today = qint64(now.Year) * 10000 + now.Month * 100 + now.Day;
        if (listed > today)
            --year;
    } else {
        year = ClampToInt(ValInt(text));
        hour = now.Hour;
        minute = now.Minute;
    }
}

// The name, and for a link the target after " -> ".
void ReadName(QStringView name, FTP_DirectoryItem& item)
{
    if (!item.Linked) {
        item.Name = name.toString();
        return;
    }
    static const QString arrow = QStringLiteral(" -> ");
    const qsizetype first = name.indexOf(arrow);
    if (first < 0) {
        item.Name = name.toString();
        return;
    }
    item.Name = name.left(first).toString();
    const QStringView target = name.mid(first + arrow.size());
    const qsizetype second = target.indexOf(arrow);
    item.Link = (second < 0 ? target : target.left(second)).toString();
}

// Fields 0 to 7 by their place: type, links, owner, group, size, month, day, time or year;
// the name after the blank that ends field 7.
void ReadByPosition(QStringView line, const Field* fields, int count, const Date& now, FTP_DirectoryItem& item)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    for (int field = 0; field < count; ++field) {
        const QStringView text = Text(line, fields[field]);
        switch (field) {
        case 0:
            ReadType(text, item);
            break;
        case 1:
            item.Links = ValInt(text);
            break;
        case 2:
            item.Owner = text.toString();
            break;
        case 3:
            item.Group = text.toString();
            break;
        case 4:
            item.Size = ValUInt64(text);
            break;
        case 5:
            // A number here is the size, and the month is unknown.
            if (Val(text) > 0) {
                item.Size = ValUInt64(text);
                month = now.Month;
            } else {
                month = MonthFromTable(text);
            }
            break;
        case 6:
            day = ClampToInt(ValInt(text));
            break;
        case 7:
            ReadTimeOrYear(text, now, month, day, year, hour, minute);
            break;
        }
    }
    if (count == 8)
        ReadName(line.mid(fields[7].End + 1), item);
    item.ModificationDate = Date(year, month, day, hour, minute, 0);
}

// The date at fields at to at + 2, the size right before it, type and links first, owner and
// group between links and size, the name after the date.
void ReadAroundDate(QStringView line, const Field* fields, int at, const Date& now, FTP_DirectoryItem& item)
{
    ReadType(Text(line, fields[0]), item);
    item.Links = ValInt(Text(line, fields[1]));
    item.Size = ValUInt64(Text(line, fields[at - 1]));

    // A device's major number ("4,") stands before its minor one, which is taken as the size.
    int last = at - 2;
    const QStringView major = Text(line, fields[last]);
    if (last >= 2 && major.size() > 1 && major.back() == QLatin1Char(',') && IsNumber(major.chopped(1)))
        --last;
    const int words = last - 1;
    if (words == 1) {
        item.Owner = Text(line, fields[2]).toString();
    } else if (words >= 2) {
        // Between owner and group: the widest run of blanks, the first of equal ones.
        int split = 2;
        for (int k = 3; k < last; ++k) {
            if (fields[k + 1].Start - fields[k].End > fields[split + 1].Start - fields[split].End)
                split = k;
        }
        item.Owner = line.mid(fields[2].Start, fields[split].End - fields[2].Start).toString();
        item.Group = line.mid(fields[split + 1].Start, fields[last].End - fields[split + 1].Start).toString();
    }

    const int month = EnglishMonth(Text(line, fields[at]));
    const int day = ClampToInt(ValInt(Text(line, fields[at + 1])));
    int year = 0, hour = 0, minute = 0;
    ReadTimeOrYear(Text(line, fields[at + 2]), now, month, day, year, hour, minute);
    item.ModificationDate = Date(year, month, day, hour, minute, 0);
    ReadName(line.mid(fields[at + 2].End + 1), item);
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

    FieldReader reader(line);
    Field fields[kMaxFields];
    int count = 0;
    while (count < 8 && reader.Next(fields[count]))
        ++count;

    // Usually month, day and time or year are fields 5 to 7. When they are not (an owner or
    // group with a blank in it, no group column, a device's "major, minor"), the date is found
    // by its shape further on; a line without one is read field by field all the same.
    int at = 5;
    if (count < 8 || !IsDateAt(line, fields, 5)) {
        while (count < kMaxFields && reader.Next(fields[count]))
            ++count;
        at = -1;
        for (int k = 3; k + 2 < count; ++k) {
            if (IsDateAt(line, fields, k) && IsNumber(Text(line, fields[k - 1]))) {
                at = k;
                break;
            }
        }
    }
    if (at == 5 || at < 0)
        ReadByPosition(line, fields, std::min(count, 8), now, *item);
    else
        ReadAroundDate(line, fields, at, now, *item);

    if (item->Folder || item->Linked)
        item->Size = 0;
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

    // hh:mm, followed by AM or PM on a 12-hour clock and by nothing on a 24-hour one
    if (!scanTo(kBlank) || !scanPast(kBlank))
        return nullptr;
    int hour = ClampToInt(ValInt(line.mid(p)));
    if (!scanTo(QLatin1Char(':')) || !scanPast(QLatin1Char(':')))
        return nullptr;
    const int minute = ClampToInt(ValInt(line.mid(p)));
    while (p < size && (IsDigit(at(p)) || at(p) == QLatin1Char(':')))
        ++p;
    const qsizetype timeEnd = p;
    if (!scanPast(kBlank))
        return nullptr;
    const bool marker = IsLetter(at(p), 'a') || IsLetter(at(p), 'p');
    if (!marker && p == timeEnd)
        return nullptr;
    if (marker) {
        if (hour == 12)
            hour = 0;
        // An hour no clock shows must not overflow either.
        if (IsLetter(at(p), 'p'))
            hour = ClampToInt(qint64(hour) + 12);
        if (!step())
            return nullptr;
        if (IsLetter(at(p), 'm') && !step())
            return nullptr;
        if (!scanPast(kBlank))
            return nullptr;
    }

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
