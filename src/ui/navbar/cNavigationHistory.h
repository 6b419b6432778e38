#pragma once

#include <QString>
#include <QStringList>

namespace quobra {

// The folders one pane has visited, behind its Back and Forward buttons.
// Not a browser stack: it keeps only places on one path line (of any two places, one
// starts with the other, ignoring case), in the order they were added. Reading never
// moves the pointer; only an arrival (AddPlace) does, including arrivals caused by
// Back and Forward.
class cNavigationHistory
{
public:
    cNavigationHistory();

    // Makes path the current place and returns its index (the new pointer).
    qint64 AddPlace(const QString& path);

    // The places in index order, joined by TAB.
    QString GetList() const;
    qint64 Count() const;
    // "" when index is out of range.
    QString GetPlace(qint64 index) const;
    qint64 GetPointer() const;
    QString GetCurrent() const;
    QString GetPrevious() const;
    QString GetNext() const;
    void Reset();

private:
    QStringList Place;
    qint64 Pointer = -1;
};

} // namespace quobra
