#include "ui/main_window/WindowLayout.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace quobra::WindowLayout {

int Splitter_Cap(int windowWidth, int splitterLeft)
{
    const double limit = double(windowWidth) / 3.0 * 2.0 - 25.0;
    if (double(splitterLeft) > limit)
        return int(std::trunc(limit));
    return splitterLeft;
}

int Splitter_Restore(qint64 saved)
{
    if (saved < kSplitterRestoreMin)
        return kSplitterRestoreMin;
    return int(qMin<qint64>(saved, 1000000));
}

LabelFit Label_FitBefore(int controlLeft, int textWidth, int fieldLeft)
{
    LabelFit fit;
    fit.LabelWidth = textWidth;
    fit.LabelLeft = controlLeft - textWidth - 3;
    fit.FieldWidth = fit.LabelLeft - fieldLeft - 5;
    return fit;
}

int Status_CharacterSize(int widthOfA, int widthOfI, int widthOfW)
{
    const double mean = (double(widthOfA) + double(widthOfI) + double(widthOfW)) / 3.0;
    return qMax(0, int(std::trunc(mean)));
}

QString Status_FitText(const QString& text, int labelWidth, int characterSize)
{
    if (qint64(labelWidth) >= qint64(text.size()) * characterSize)
        return text;
    const int n = int(std::trunc(double(labelWidth) / double(characterSize) - 3.0));
    if (n < 1)
        return QStringLiteral("...");
    return text.left(n) + QStringLiteral("...");
}

namespace {

// A width read from the preferences file, cut to what a width can hold ("1e300", "inf").
int ToWidth(double value)
{
    return value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(std::trunc(value));
}

} // namespace

QList<int> ColumnWidths_Resolve(const QString& text, int columnCount, int listWidth, int defaultWidth)
{
    QList<int> widths(columnCount, defaultWidth);
    const QStringList entries = text.split(QLatin1Char(','));
    QList<int> stars;
    qint64 used = 0;
    for (int column = 0; column < columnCount && column < entries.size(); ++column) {
        const QString entry = entries.at(column).trimmed();
        bool ok = false;
        if (entry == QLatin1String("*")) {
            stars.append(column);
            continue;
        }
        if (entry.endsWith(QLatin1Char('%'))) {
            const double percent = entry.chopped(1).trimmed().toDouble(&ok);
            if (ok && percent >= 0)
                widths[column] = ToWidth(double(listWidth) * percent / 100.0);
        } else {
            const double points = entry.toDouble(&ok);
            if (ok && points >= 0)
                widths[column] = ToWidth(points);
        }
        used += widths[column];
    }
    for (int column = int(qMin<qsizetype>(entries.size(), columnCount)); column < columnCount; ++column)
        used += widths[column];
    if (!stars.isEmpty()) {
        const int rest = int(qMax<qint64>(0, listWidth - used));
        const int share = rest / int(stars.size());
        for (int column : std::as_const(stars))
            widths[column] = share;
        // The first "*" takes what the division leaves over.
        widths[stars.first()] += rest - share * int(stars.size());
    }
    return widths;
}

QString ColumnWidths_Text(const QList<int>& widths)
{
    QStringList entries;
    entries.reserve(widths.size());
    for (int width : widths)
        entries.append(QString::number(qMax(0, width)));
    return entries.join(QLatin1Char(','));
}

int SortColumn_Restore(qint64 saved, int columnCount)
{
    if (saved < 0 || saved >= columnCount)
        return -1;
    return int(saved);
}

} // namespace quobra::WindowLayout
