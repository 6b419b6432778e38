#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// What the tests make and check on disk, theirs and a test server's (defined with the transfer
// tests' helpers).
namespace quobra::test {

// Bytes that are the same for the same seed.
QByteArray RandomBytes(qint64 size, quint32 seed);
// A file's SHA-256 in hexadecimal; empty when it cannot be read.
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
