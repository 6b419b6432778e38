/*
 * Works out the print header's title and page text and the sequence of pages sent to the printer,
 * with no printer involved.
 */
#include "ui/editor/EditorPrinting.h"

#include "texts/GenericStrings.h"

#include <algorithm>

namespace quobra::EditorPrinting {

namespace {

constexpr int kLongestTitle = 80;
constexpr int kLongestTail = 77;

} // namespace

QString HeaderTitle(const QString& title)
{
    if (title.size() <= kLongestTitle)
        return title;
    QString tail = title;
    if (title.contains(QLatin1Char('/'))) {
        tail = title.right(1);
        // Longest first, so the first match is kept: a 100-character title whose earliest "/"
        // among its last 77 characters begins a 70-character tail gives "..." plus those 70
        // characters.
        for (int length = kLongestTail; length >= 2; --length) {
            const QString candidate = title.right(length);
            if (candidate.startsWith(QLatin1Char('/'))) {
                tail = candidate;
                break;
            }
        }
    }
    return QStringLiteral("...") + tail;
}

QString PageText(int page)
{
    return QString(GenericStrings::kPage() + QStringLiteral(" %1")).arg(page);
}

QList<int> PagesToPrint(int pageCount, int firstPage, int lastPage, int copies)
{
    QList<int> once;
    const int first = std::max(firstPage, 1);
    const int last = lastPage > 0 ? std::min(lastPage, pageCount) : pageCount;
    for (int page = first; page <= last; ++page)
        once << page;
    QList<int> pages;
    // Copies of 0 or less print once: 5 pages with firstPage 2, lastPage 0 and 2 copies give 2, 3,
    // 4, 5, 2, 3, 4, 5.
    for (int copy = 0; copy < std::max(copies, 1); ++copy)
        pages << once;
    return pages;
}

} // namespace quobra::EditorPrinting
