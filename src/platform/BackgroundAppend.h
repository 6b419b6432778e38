#pragma once

#include <QByteArray>
#include <QString>

// Appends blocks of bytes to files on a thread of its own, in the order they were handed over,
// so that a caller writing much (a large listing's log lines) does not wait for the file
// system. Files are made readable by their owner only; a block that cannot be written is
// dropped, as a direct write that fails would be.
namespace quobra::BackgroundAppend {

void Append(const QString& path, QByteArray bytes);
// Returns once every block handed over before the call is in its file.
void Wait();

} // namespace quobra::BackgroundAppend
