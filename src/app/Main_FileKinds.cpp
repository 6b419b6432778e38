#include "app/Main.h"

#include "platform/Exceptions.h"

#include <QFileInfo>

namespace quobra {

namespace {

// The file's own name; an absent item is a nil object.
QString NameOf(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    if (name.isEmpty())
        throw NilObjectException(QStringLiteral("file"));
    return name;
}

// True when the extension after the last "." is an entry of the comma list (any case).
// withoutDot answers for a name that has no "." at all.
bool ExtensionIn(const QString& name, const QString& list, bool withoutDot)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return withoutDot;
    const QString extension = name.mid(dot + 1);
    if (extension.isEmpty())
        return false;
    const QString entries = QLatin1Char(',') + list + QLatin1Char(',');
    return entries.contains(QLatin1Char(',') + extension + QLatin1Char(','), Qt::CaseInsensitive);
}

} // namespace

bool Main::File_IsaPicture(const QString& file)
{
    bool result = false;
    Guard(QStringLiteral("[Main] File_IsaPicture (method)"),
          [&] { result = ExtensionIn(NameOf(file), Prefs_ImageFile_Ext, false); });
    return result;
}

bool Main::File_IsaTextFile(const QString& file)
{
    bool result = false;
    Guard(QStringLiteral("[Main] File_IsaTextFile (method)"),
          [&] { result = ExtensionIn(NameOf(file), Prefs_TextFile_Ext, true); });
    return result;
}

} // namespace quobra
