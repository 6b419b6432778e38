#pragma once

#include <QString>

namespace quobra {

// The folder under the temporary folder that mirrors a remote folder for files opened from it:
// a folder named like the server's address, then one folder per part of the remote path (blanks
// around a part taken off; empty parts, "." and ".." skipped). Empty when no such folder can lie
// inside the temporary folder (no temporary folder, an address that is not a plain name).
QString Transfer_TemporaryMirror(const QString& temporaryFolder, const QString& address, const QString& remotePath);

// The remote file an editor shows and the one asked for are the same: folder and name compared
// exactly, as "folder/name".
bool Transfer_SameRemoteFile(const QString& folder, const QString& name, const QString& otherFolder,
                             const QString& otherName);

} // namespace quobra
