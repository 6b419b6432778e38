#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Whole-file writes that either replace the file completely or leave the old one untouched.
namespace quobra::AtomicFile {

inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes data to a temporary file beside path and renames it over path. False when any step
// fails; the old file then stays as it was and no temporary file is left behind.
bool Write(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = kOwnerOnly);

// Reads a UTF-8 text file as lines without their line ends (LF or CR LF). A missing file
// gives no lines; false only when an existing file cannot be read.
bool ReadLines(const QString& path, QStringList& lines);

} // namespace quobra::AtomicFile
