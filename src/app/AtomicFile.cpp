#include "app/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <QSaveFile>

namespace quobra::AtomicFile {

bool Write(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Applies to the temporary file, which the rename turns into the real one.
    // commit() alone would rename a file whose buffered write failed (full disk, size limit):
    // flush and check first.
    if (!file.setPermissions(permissions) || file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting(); // the destructor removes the temporary file
        return false;
    }
    return file.commit();
}

bool ReadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.exists() && !QFileInfo(path).isSymLink())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> pieces = file.readAll().split('\n');
    for (QByteArray line : pieces) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    // split() leaves an empty piece after the final line end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

} // namespace quobra::AtomicFile
