#pragma once

#include <QToolBar>

class QAction;

namespace quobra {

// The connection-log window's toolbar: Clear, Reload and Mark, told apart by their object names
// "ClearButton", "ReloadButton" and "MarkButton".
class Toolbar_Log : public QToolBar
{
    Q_OBJECT
public:
    explicit Toolbar_Log(QWidget* parent = nullptr);

    QAction* ClearButton = nullptr;
    QAction* ReloadButton = nullptr;
    QAction* MarkButton = nullptr;
};

} // namespace quobra
