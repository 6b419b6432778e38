#pragma once

#include <QList>
#include <QString>

namespace quobra {

// Where a navigation-bar tab leads: the first End characters of Base followed by Suffix, or Base
// itself when End is -1. The tabs of one deep path share one copy of it and build their own
// path only when asked: a copy per tab would grow with the square of the path's length.
struct TabPath
{
    QString Base;
    qsizetype End = -1;
    QString Suffix;

    QString Text() const { return End < 0 ? Base : Base.left(End) + Suffix; }
};

// A path cut into navigation-bar tabs: each tab's label and where its path ends in Path.
struct PathCrumbs
{
    struct Crumb
    {
        QString Label;
        qsizetype End = 0;
    };

    QString Path;
    QString Suffix;
    QList<Crumb> Crumbs;

    TabPath PathOf(qsizetype index) const { return {Path, Crumbs.at(index).End, Suffix}; }
};

} // namespace quobra
