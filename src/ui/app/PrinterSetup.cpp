/*
 * Turns a page layout into the one-line text the preferences keep, and back. Text writes the paper
 * size, orientation and margins in points; Apply splits such a text into key=value parts, checks
 * every number, and replaces the layout only when all of them pass.
 */
#include "ui/app/PrinterSetup.h"

#include <QHash>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>

#include <cmath>

namespace quobra {

// "size=595.3x841.9;orientation=0;margins=20,20,20,20", in points.
QByteArray PrinterSetup::Text(const QPageLayout& layout)
{
    // Both size and margins are read in points whatever unit the layout uses, so Apply can rebuild
    // them with QPageSize::Point and QPageLayout::Point.
    const QSizeF size = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return QStringLiteral("size=%1x%2;orientation=%3;margins=%4,%5,%6,%7")
        .arg(size.width())
        .arg(size.height())
        .arg(int(layout.orientation()))
        .arg(margins.left())
        .arg(margins.top())
        .arg(margins.right())
        .arg(margins.bottom())
        .toUtf8();
}

bool PrinterSetup::Apply(const QByteArray& text, QPageLayout& layout)
{
    // A part without '=' or starting with it (equals 0) is dropped; a repeated key keeps its last
    // value, since insert replaces.
    QHash<QString, QString> values;
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(part.left(equals), part.mid(equals + 1));
    }
    // A missing key gives an empty string, which splits into one empty element, so the count check
    // below fails.
    const QStringList size = values.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const QStringList margins = values.value(QStringLiteral("margins")).split(QLatin1Char(','));
    bool ok = size.size() == 2 && margins.size() == 4 && values.contains(QStringLiteral("orientation"));
    double numbers[6] = {};
    // numbers holds width and height, then left, top, right and bottom margins; the loop stops at
    // the first text that is not a number.
    for (int i = 0; ok && i < 6; ++i)
        numbers[i] = (i < 2 ? size.at(i) : margins.at(i - 2)).toDouble(&ok);
    // Read only when everything so far parsed, because toInt sets ok to true on success and would
    // hide an earlier failure.
    const int orientation = ok ? values.value(QStringLiteral("orientation")).toInt(&ok) : 0;
    // No paper is more than a few thousand points wide: "nan", "inf" or "1e300" from the file
    // would reach the page-size arithmetic, which rounds them to whole numbers.
    constexpr double kMostPoints = 1e6;
    for (const double number : numbers) {
        // Written as a negation so that NaN, for which every comparison is false, also fails.
        if (!(std::abs(number) <= kMostPoints))
            ok = false;
    }
    if (!ok || numbers[0] <= 0 || numbers[1] <= 0 || orientation < 0 || orientation > 1)
        return false;
    // The new layout is built apart, so every false return leaves the caller's layout as it was.
    QPageLayout result(QPageSize(QSizeF(numbers[0], numbers[1]), QPageSize::Point),
                       QPageLayout::Orientation(orientation),
                       QMarginsF(numbers[2], numbers[3], numbers[4], numbers[5]), QPageLayout::Point);
    if (!result.isValid())
        return false;
    layout = result;
    return true;
}

} // namespace quobra
