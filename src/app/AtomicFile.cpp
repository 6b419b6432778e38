#include "app/AtomicFile.h"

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

} // namespace quobra::AtomicFile
