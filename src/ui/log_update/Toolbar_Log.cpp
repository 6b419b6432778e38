/*
 * Builds the log window's fixed toolbar of three actions, each with a 24-point icon above its
 * caption. The window tells a pressed action apart by the object name set here.
 */
#include "ui/log_update/Toolbar_Log.h"

#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkControls.h"

#include <QAction>

namespace quobra {

Toolbar_Log::Toolbar_Log(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
    auto button = [this](const char* name, const QString& caption, const char* icon) {
        // Each action gets its icon by name from ArtworkControls and keeps the name it is added
        // under.
        QAction* action = addAction(ArtworkControls::Icon(QString::fromLatin1(icon)), caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    ClearButton = button("ClearButton", kStandardButtons::kClearBtn(), "Btn_ClearLog_Orange");
    ReloadButton = button("ReloadButton", kStandardButtons::kReloadBtn(), "Btn_Reset_Blue");
    MarkButton = button("MarkButton", kStandardButtons::kMarkBtn(), "Btn_MarkAsFlagged_Red");
}

} // namespace quobra
