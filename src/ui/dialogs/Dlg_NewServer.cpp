#include "ui/dialogs/Dlg_NewServer.h"

namespace quobra {

// The title is fixed in the window's design and not translated.
Dlg_NewServer::Dlg_NewServer(QWidget* parent)
    : cNamePrompt(QStringLiteral("Untitled"), parent)
{
}

} // namespace quobra
