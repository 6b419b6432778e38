/*
 * Path rules for transfers that need no widget. Builds the local folder that mirrors a remote
 * folder under the temporary folder, rejecting any result that would leave it, and compares two
 * remote file locations as joined strings.
 */
#include "ui/main_window/TransferRules.h"

#include <QDir>
#include <QStringList>

namespace quobra {

namespace {

// A name that stays one folder below its parent.
bool IsPlainName(const QString& name)
{
    // Rejects names that would climb, stay put or split into levels: empty, ".", "..", any slash,
    // any NUL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QString Transfer_TemporaryMirror(const QString& temporaryFolder, const QString& address, const QString& remotePath)
{
    if (temporaryFolder.isEmpty() || !IsPlainName(address))
        return QString();
    const QString root = QDir::cleanPath(temporaryFolder);
    QString mirror = root + QLatin1Char('/') + address;
    for (const QString& field : remotePath.split(QLatin1Char('/'))) {
        const QString level = field.trimmed();
        // An unusable part is dropped, not fatal. Example: temporary "/tmp/x/", address "host",
        // remote "/a/../b " gives "/tmp/x/host/a/b".
        if (!IsPlainName(level))
            continue;
        mirror += QLatin1Char('/') + level;
    }
    mirror = QDir::cleanPath(mirror);
    // Final check after cleaning: the result must lie strictly below the root, or it is empty.
    return mirror.startsWith(root + QLatin1Char('/')) ? mirror : QString();
}

bool Transfer_SameRemoteFile(const QString& folder, const QString& name, const QString& otherFolder,
                             const QString& otherName)
{
    // No normalizing: folder "a/" with name "b" makes "a//b" and does not equal "a" with "b".
    return folder + QLatin1Char('/') + name == otherFolder + QLatin1Char('/') + otherName;
}

} // namespace quobra
