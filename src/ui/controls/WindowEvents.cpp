/*
 * Close lets cancelClosing veto a window's close, runs closing once and then sets closed, so later
 * close events are accepted without asking again. Activation ignores every event but
 * ActivationChange and then calls the callback matching the window's state.
 */
#include "ui/controls/WindowEvents.h"

#include <QCloseEvent>
#include <QWidget>

namespace quobra::WindowEvents {

void Close(QCloseEvent* event, bool& closed, const std::function<bool()>& cancelClosing,
           const std::function<void()>& closing)
{
    if (closed) {
        event->accept();
        return;
    }
    if (cancelClosing()) {
        event->ignore();
        return;
    }
    closing();
    closed = true;
    event->accept();
}

void Activation(QEvent* event, const QWidget* window, const std::function<void()>& activated,
                const std::function<void()>& deactivated)
{
    if (event->type() != QEvent::ActivationChange)
        return;
    if (window->isActiveWindow())
        activated();
    else
        deactivated();
}

} // namespace quobra::WindowEvents
