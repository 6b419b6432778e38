#include "util/cMenuTarget.h"

#include <QWidget>

namespace quobra {

cMenuTarget* cMenuTarget::Focused(QWidget* window)
{
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused)
        return nullptr;
    if (auto* target = dynamic_cast<cMenuTarget*>(focused))
        return target;
    // A control whose focus goes to a widget of its own; a field editing inside a list is not
    // the list.
    for (QWidget* widget = focused->parentWidget(); widget; widget = widget->parentWidget()) {
        auto* target = dynamic_cast<cMenuTarget*>(widget);
        if (target && widget->focusProxy() == focused)
            return target;
        if (widget == window)
            break;
    }
    return nullptr;
}

} // namespace quobra
