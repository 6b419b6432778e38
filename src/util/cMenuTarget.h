#pragma once

#include <QString>

class QWidget;

namespace quobra {

// A control that answers some menu items itself while it has the keyboard focus, before its
// window and the application do (Copy in a list, the edit commands in a text editor).
class cMenuTarget
{
public:
    virtual ~cMenuTarget() = default;
    // Whether the control answers the item of that name.
    virtual bool HandlesMenuItem(const QString& name) const = 0;
    // Runs the control's handler; true when it handled the item.
    virtual bool RunMenuHandler(const QString& name) = 0;

    // The control that holds the focus in window (itself, or through its focus proxy as a web
    // view does), when it is a menu target; null otherwise.
    static cMenuTarget* Focused(QWidget* window);
};

} // namespace quobra
