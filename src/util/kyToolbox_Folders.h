#pragma once

#include <QString>

// The user's standard folders, and the sandbox mode with its bookmarks, which is switched off:
// Sandbox_isSandboxed answers false and the folders come straight from the system.
namespace quobra::kyToolbox {

QString GetSpecialFolder_Home();
QString GetSpecialFolder_Desktop();
QString GetSpecialFolder_Documents();
// The home folder's child "Downloads", whether or not it exists.
QString GetSpecialFolder_Downloads();

bool Sandbox_isSandboxed();

// The folder above a sandbox container's "Library" (its child name when given and present);
// the folder itself when that does not exist; empty, with a system-log report, when the path
// has no "Library" piece.
QString Sandbox_GetSpecialFolder(const QString& folder, const QString& name);

// Security-scoped bookmarks do not exist here: no bookmark is made and none opens a folder.
QByteArray Sandbox_Bookmark_Create(const QString& item);
QString Sandbox_Bookmark_Access_Start(const QByteArray& bookmark);
void Sandbox_Bookmark_Access_Stop(const QByteArray& bookmark);

} // namespace quobra::kyToolbox
