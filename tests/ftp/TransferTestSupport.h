#pragma once

#include "ftp/ServerDisk.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quobra::test {

// Local file helpers of the transfer tests.
QByteArray RandomBytes(qint64 size, quint32 seed);
bool WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);
QByteArray Sha256(const QString& path);

} // namespace quobra::test
