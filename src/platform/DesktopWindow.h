#pragma once

#include <QObject>
#include <QPointer>

namespace quobra {

// A window handed through the engines (the caller of an operation, an editor window). A window
// that has been closed reads as null.
using DesktopWindow = QPointer<QObject>;

} // namespace quobra
