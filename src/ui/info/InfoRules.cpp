/*
 * Turns the remote list's selection and an entry's fields into what the Get Info window shows: a
 * Selection that counts rows and adds up sizes, texts for sizes, dates, titles and kinds, and a
 * name cut to fit a label. None of the functions touch widgets; FitName takes its measure as a
 * function, so the caller supplies the font.
 */
#include "ui/info/InfoRules.h"

#include "texts/GenericStrings.h"
#include "ui/main_window/ListTexts.h"
#include "util/kyToolbox.h"

#include <QDate>
#include <QTextBoundaryFinder>
#include <QTime>

#include <limits>

namespace quobra::InfoRules {

// ---- The selection

namespace {

// Sizes come from the server: a total they would carry past the 64-bit range stays at its end.
qint64 SaturatingAdd(qint64 total, quint64 size)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // Comparing with the room left before adding keeps the sum from overflowing: total 10 with
    // size max - 5 gives max.
    return size >= quint64(max - total) ? max : total + qint64(size);
}

} // namespace

Selection CheckSelection(const QList<SelectedRow>& rows)
{
    Selection selection;
    for (const SelectedRow& row : rows) {
        if (row.Parent || !row.Item)
            continue;
        ++selection.Count;
        // Overwritten on each counted row; the check below keeps it only when exactly one row was
        // counted.
        selection.Index = row.Row;
        selection.Entries.append(row.Item);
        if (row.Item->Folder || row.Item->Linked)
            selection.HasFolder = true;
        else
            selection.Size = SaturatingAdd(selection.Size, row.Item->Size);
    }
    if (selection.Count != 1)
        selection.Index = -1;
    return selection;
}

std::optional<QString> SharedValue(const QStringList& values)
{
    QString shared;
    for (const QString& value : values) {
        // With no values, or only empty ones, the result is an empty string rather than nullopt;
        // {"", "Bob", "BOB"} gives "Bob", {"Bob", ""} gives none.
        if (shared.isEmpty())
            shared = value;
        else if (value.compare(shared, Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    return shared;
}

// ---- Texts

QString SizeText(quint64 bytes, const QLocale& locale)
{
    const ListTexts::NumberMarks marks(locale);
    const ListTexts::SizeUnits units;
    const double n = double(bytes);
    const QString exact = QStringLiteral(" (") + ListTexts::Number(n, u"###,###,###,###,###", marks)
        + QLatin1Char(' ') + units.Bytes + QLatin1Char(')');
    auto scaled = [&](double unit, const QString& name) -> QString {
        return ListTexts::Number(n / unit, u"###,###.0", marks) + QLatin1Char(' ') + name + exact;
    };
    // GB needs more than 1024³ bytes while MB needs at least 1024², so exactly 1,073,741,824 bytes
    // reads as MB, and exactly 1024 bytes falls through to the plain byte count.
    if (n / 1073741824.0 > 1)
        return scaled(1073741824.0, units.GB);
    if (n / 1048576.0 >= 1)
        return scaled(1048576.0, units.MB);
    if (n / 1024.0 > 1)
        return scaled(1024.0, units.KB);
    // Below the KB threshold the exact count stands alone, without a bracketed repeat.
    return ListTexts::Number(n, u"###,###", marks) + QLatin1Char(' ') + units.Bytes;
}

DateTexts ModificationTexts(const Date& when, const QString& languageCode, const QLocale& locale)
{
    const QString label = GenericStrings::kFileModifiedLabel() + QLatin1Char(' ');
    const QDateTime moment = when.ToQDateTime();
    // A date that is no calendar date (a listing's month 0) has nothing to show.
    if (!moment.isValid())
        return {label + QStringLiteral("--"), QStringLiteral("--")};
    const QString time = locale.toString(moment.time(), QLocale::ShortFormat);
    const QString year = QString::number(when.Year);
    const QString month = QString::number(when.Month);
    const QString day = QString::number(when.Day);
    // The 年月日 form makes both JP texts and the CN value; the CN header uses dots instead.
    const QString written = year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    if (languageCode.compare(u"JP", Qt::CaseInsensitive) == 0) {
        const QString weekday = kyToolbox::Date_GetDayName(when.DayOfWeek()).left(1);
        return {label + written + QLatin1Char(' ') + time,
                written + QLatin1Char('(') + weekday + QStringLiteral(") ") + time};
    }
    if (languageCode.compare(u"CN", Qt::CaseInsensitive) == 0)
        return {label + year + QLatin1Char('.') + month + QLatin1Char('.') + day + QLatin1Char(' ') + time,
                written + QLatin1Char(' ') + time};
    // Other languages: the header takes the locale's short date on one line, the value its long
    // date with the time on a second line.
    return {label + locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time,
            locale.toString(moment.date(), QLocale::LongFormat) + QLatin1Char('\n') + time};
}

QString Title(const QString& name)
{
    return ListTexts::ReplaceFirst(GenericStrings::kFileInfo(), u"%1", name);
}

QString ItemsText(qint64 count, const QLocale& locale)
{
    return ListTexts::ReplaceFirst(GenericStrings::kItemsCustom(), u"%1",
                                   ListTexts::Number(double(count), u"###,###,###", locale));
}

QString KindText(bool several, bool folder, bool linked)
{
    if (several)
        return GenericStrings::kMiscellaneous();
    if (folder)
        return GenericStrings::kFolder();
    return linked ? GenericStrings::kAlias() : GenericStrings::kFile();
}

QString FitName(const QString& name, int width, const std::function<int(const QString&)>& textWidth)
{
    // Ten pixels of the label are kept free; the name must be narrower than what remains.
    const int room = width - 10;
    // Where the name may be cut: between whole characters (a letter with its marks, an emoji).
    QList<qsizetype> cuts {0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    while (finder.toNextBoundary() > 0)
        cuts.append(finder.position());
    // The end of the name is added when the finder did not report it, so the last cut is the full
    // length.
    if (cuts.last() != name.size())
        cuts.append(name.size());
    auto fits = [&](qsizetype cut) { return textWidth(name.left(cut)) < room; };
    if (fits(name.size()))
        return name;
    if (!fits(0))
        return QString();
    // The longest start that fits, found by halving: a longer start is never narrower. A name
    // from a server may be very long, and each measure costs its length.
    qsizetype low = 0;
    // Invariant: cuts[low] fits and cuts[high] does not; index 0 was checked to fit, and the last
    // index, the whole name, was checked not to.
    qsizetype high = cuts.size() - 1;
    while (high - low > 1) {
        const qsizetype middle = (low + high) / 2;
        if (fits(cuts[middle]))
            low = middle;
        else
            high = middle;
    }
    // One step back from the longest fit leaves room for the ellipsis: at low 4 the name keeps
    // cuts[3] characters; at low 0 or 1 only "…" remains.
    return name.left(cuts[qMax<qsizetype>(low - 1, 0)]) + QChar(0x2026);
}

} // namespace quobra::InfoRules
