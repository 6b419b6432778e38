/*
 * Defines the two built-in drop types, any file and any folder, as function-local statics built on
 * first use, and matches a local item against a ";"-separated list of their names. Accepts picks
 * the one name that fits the item, folder or file, and looks for it in the list.
 */
#include "util/gFileTypes.h"

#include <QFileInfo>

namespace quobra::gFileTypes {

const FileType& Any()
{
    static const FileType type {QStringLiteral("special/any"), {QStringLiteral(".*")}, QStringLiteral("????"),
                                QStringLiteral("public.data"), true};
    return type;
}

const FileType& SpecialFolder()
{
    static const FileType type {QStringLiteral("special/folder"), {}, QStringLiteral("fold"), QString(), true};
    return type;
}

const QList<FileType>& AllTypes()
{
    static const QList<FileType> types {Any(), SpecialFolder()};
    return types;
}

QString All()
{
    return Any().Name + QLatin1Char(';') + SpecialFolder().Name;
}

bool Accepts(const QString& types, const QFileInfo& item)
{
    if (!item.exists())
        return false;
    const QString wanted = item.isDir() ? SpecialFolder().Name : Any().Name;
    // Empty pieces are skipped, and the rest are trimmed and compared ignoring case; a list naming
    // only "special/any" never accepts a folder.
    const QStringList names = types.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace quobra::gFileTypes
