#include "ui/navbar/cNavigationHistory.h"

namespace quobra {

namespace {

bool SamePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Plain text test, not path components: "/public" starts with "/pub".
bool StartsWith(const QString& path, const QString& prefix)
{
    return path.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

cNavigationHistory::cNavigationHistory() = default;

qint64 cNavigationHistory::AddPlace(const QString& path)
{
    // From the end backwards: a place equal to path becomes current (nothing below it is
    // examined); places off path's line are dropped on the way.
    for (qsizetype i = Place.size() - 1; i >= 0; --i) {
        if (SamePath(Place.at(i), path)) {
            Pointer = i;
            return Pointer;
        }
        if (!StartsWith(path, Place.at(i)) && !StartsWith(Place.at(i), path))
            Place.removeAt(i);
    }
    Place.append(path);
    Pointer = Place.size() - 1;
    return Pointer;
}

QString cNavigationHistory::GetList() const
{
    QString list;
    for (const QString& place : Place) {
        if (!list.isEmpty())
            list += QLatin1Char('\t');
        list += place;
    }
    return list;
}

qint64 cNavigationHistory::Count() const
{
    return Place.size();
}

QString cNavigationHistory::GetPlace(qint64 index) const
{
    if (index < 0 || index >= Place.size())
        return QString();
    return Place.at(index);
}

qint64 cNavigationHistory::GetPointer() const
{
    return Pointer;
}

QString cNavigationHistory::GetCurrent() const
{
    return GetPlace(Pointer);
}

QString cNavigationHistory::GetPrevious() const
{
    return GetPlace(Pointer - 1);
}

QString cNavigationHistory::GetNext() const
{
    return GetPlace(Pointer + 1);
}

void cNavigationHistory::Reset()
{
    Place.clear();
    Pointer = -1;
}

} // namespace quobra
