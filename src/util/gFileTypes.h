#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFileInfo;

// The kinds of dropped items the lists accept.
namespace quobra::gFileTypes {

struct FileType
{
    QString Name;
    QStringList Extensions;
    QString MacType;
    QString UTI;
    bool Imported = true;
};

// "special/any": any file.
const FileType& Any();
// "special/folder": any folder.
const FileType& SpecialFolder();
// Both, in that order.
const QList<FileType>& AllTypes();
// "special/any;special/folder": what the file lists and the server list accept.
QString All();

// Whether a local item is of one of the types named in a ";"-separated list.
bool Accepts(const QString& types, const QFileInfo& item);

} // namespace quobra::gFileTypes
