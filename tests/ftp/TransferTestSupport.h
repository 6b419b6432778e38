#pragma once

#include "ftp/ServerDisk.h"

#include <QByteArray>
#include <QString>

namespace quobra::test {

// Local file helpers of the transfer tests.
bool WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);

} // namespace quobra::test
