#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Whole-file writes that either replace the file completely or leave the old one untouched.
namespace quobra::AtomicFile {

inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes data to a temporary file beside path and renames it over path. False when any step
// fails; the old file then stays as it was and no temporary file is left behind.
bool Write(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = kOwnerOnly);

} // namespace quobra::AtomicFile
