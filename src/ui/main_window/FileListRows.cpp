#include "ui/main_window/FileListRows.h"

#include "texts/GenericStrings.h"

#include <algorithm>
#include <numeric>

namespace quobra {

namespace {

template <class T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

FileKindTexts::FileKindTexts()
    : FileKindTexts(GenericStrings::kFolder(), GenericStrings::kAlias(), GenericStrings::kFile())
{
}

FileKindTexts::FileKindTexts(const QString& folder, const QString& alias, const QString& file)
    : Texts {folder, alias, file}
{
    // Kind sorts by its cell text, so each kind ranks by how many words fold before its own.
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        for (std::size_t j = 0; j < Texts.size(); ++j) {
            if (QString::compare(Texts[j], Texts[i], Qt::CaseInsensitive) < 0)
                ++Ranks[i];
        }
    }
}

const QString& FileRow_NoSize()
{
    static const QString text = QStringLiteral("--");
    return text;
}

void FileRow_SetName(FileRow& row, const QString& name)
{
    row.Name = name;
    row.NameKey = name.toCaseFolded();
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
    case kFileColumnName:
        return Order(QString::compare(a.NameKey, b.NameKey, Qt::CaseSensitive), 0);
    case kFileColumnDate:
        return Order(a.Minute, b.Minute);
    case kFileColumnSize:
        return Order(a.Bytes, b.Bytes);
    default:
        return Order(kinds.Rank(a.Kind), kinds.Rank(b.Kind));
    }
}

std::vector<int> FileRow_SortedOrder(const std::vector<FileRow>& rows, int column, Qt::SortOrder order,
                                     const FileKindTexts& kinds)
{
    std::vector<int> indices(rows.size());
    std::iota(indices.begin(), indices.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
        const int c = FileRow_Compare(rows[std::size_t(a)], rows[std::size_t(b)], column, order, kinds);
        return descending ? c > 0 : c < 0;
    });
    return indices;
}

} // namespace quobra
