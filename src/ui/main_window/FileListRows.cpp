#include "ui/main_window/FileListRows.h"

#include "texts/GenericStrings.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace quobra {

namespace {

template <class T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNames(const QString& a, const QString& b)
{
    return Order(QString::compare(a, b, Qt::CaseInsensitive), 0);
}

// The first letters of a name, case-folded the way a case-insensitive comparison folds them (each
// UTF-16 unit, a low surrogate as part of its pair), four to a number; missing letters are 0,
// below every letter, as a shorter name sorts first.
constexpr qsizetype kPrefixParts = 3;
using NamePrefix = std::array<quint64, kPrefixParts>;

NamePrefix PrefixOf(const QString& name)
{
    NamePrefix prefix {};
    char16_t last = 0;
    for (qsizetype i = 0; i < 4 * kPrefixParts; ++i) {
        char16_t unit = 0;
        if (i < name.size()) {
            const char16_t c = name[i].unicode();
            if (c < 0x80) // ASCII folds as lower case, without the table look-up
                unit = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last))
                unit = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, c)));
            else if (QChar::isSurrogate(c))
                unit = c;
            else
                unit = QChar::toCaseFolded(c);
            last = c;
        }
        quint64& part = prefix[std::size_t(i / 4)];
        part = part << 16 | unit;
    }
    return prefix;
}

} // namespace

FileKindTexts::FileKindTexts()
    : FileKindTexts(GenericStrings::kFolder(), GenericStrings::kAlias(), GenericStrings::kFile())
{
}

FileKindTexts::FileKindTexts(const QString& folder, const QString& alias, const QString& file)
    : Texts {folder, alias, file}
{
    // Kind sorts by its cell text, so each kind ranks by how many words come before its own.
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        for (std::size_t j = 0; j < Texts.size(); ++j)
            Ranks[i] += CompareNames(Texts[j], Texts[i]) < 0 ? 1 : 0;
    }
}

const QString& FileRow_NoSize()
{
    static const QString text = QStringLiteral("--");
    return text;
}

int FileRow_Compare(const FileRow& a, const FileRow& b, int column, Qt::SortOrder order, const FileKindTexts& kinds)
{
    if (column < kFileColumnName || column > kFileColumnKind)
        return 0;
    if (a.Parent != b.Parent) {
        // The list inverts results for a descending column; the parent row stays first anyway.
        const int direction = order == Qt::AscendingOrder ? 1 : -1;
        return a.Parent ? -direction : direction;
    }
    switch (column) {
    case kFileColumnName: return CompareNames(a.Name, b.Name);
    case kFileColumnDate: return Order(a.Minute, b.Minute);
    case kFileColumnSize: return Order(a.Bytes, b.Bytes);
    default: return Order(kinds.Rank(a.Kind), kinds.Rank(b.Kind));
    }
}

std::vector<int> FileRow_SortedOrder(const std::deque<FileRow>& rows, int column, Qt::SortOrder order,
                                     const FileKindTexts& kinds)
{
    std::vector<int> sorted(rows.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    if (column < kFileColumnName || column > kFileColumnKind)
        return sorted;

    // Contiguous keys, so most comparisons never touch the rows: names compare their first
    // twelve letters as three numbers, and only ties compare whole names.
    struct Entry
    {
        NamePrefix key;
        int index;
    };
    auto entryOf = [&](std::size_t i) {
        const FileRow& row = rows[i];
        NamePrefix key {};
        switch (column) {
        case kFileColumnName: key = PrefixOf(row.Name); break;
        case kFileColumnDate: key[0] = row.Minute; break;
        case kFileColumnSize: key[0] = row.Bytes; break;
        default: key[0] = quint64(kinds.Rank(row.Kind)); break;
        }
        return Entry {key, int(i)};
    };
    const bool byName = column == kFileColumnName;
    auto less = [&](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return byName && CompareNames(rows[std::size_t(a.index)].Name, rows[std::size_t(b.index)].Name) < 0;
    };
    auto before = [&](const Entry& a, const Entry& b) { return order == Qt::DescendingOrder ? less(b, a) : less(a, b); };

    // Servers mostly list a folder in name order already: one pass finds that, and then the
    // order stays as it is (a stable sort would not change it either).
    bool inOrder = true;
    std::optional<Entry> previous;
    for (std::size_t i = 0; i < rows.size() && inOrder; ++i) {
        if (rows[i].Parent) {
            inOrder = !previous; // parent rows lead
            continue;
        }
        const Entry entry = entryOf(i);
        inOrder = !previous || !before(entry, *previous);
        previous = entry;
    }
    if (inOrder)
        return sorted;

    std::vector<Entry> entries;
    entries.reserve(rows.size());
    sorted.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Parent)
            sorted.push_back(int(i)); // first, in their order, whatever the direction
        else
            entries.push_back(entryOf(i));
    }
    std::stable_sort(entries.begin(), entries.end(), before);
    for (const Entry& entry : entries)
        sorted.push_back(entry.index);
    return sorted;
}

} // namespace quobra
