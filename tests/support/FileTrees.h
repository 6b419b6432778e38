#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quobra::test {

// Files and trees of the transfer tests: content, digests, ownership and modes.
QByteArray RandomBytes(qint64 size, quint32 seed);
QByteArray Sha256(const QString& path);

// Every entry below root by relative path: a file's SHA-256, a folder's "<folder>". Links are
// listed by what they are, never followed.
QMap<QString, QByteArray> TreeHashes(const QString& root);

// Hands path (and everything below it) to owner and group of reference: the fixtures' server
// writes as its own user.
bool GiveOwnership(const QString& path, const QString& reference);

// Unix mode bits (0777) of path.
int ModeOf(const QString& path);

} // namespace quobra::test
