#pragma once

#include <functional>

class QCloseEvent;
class QEvent;
class QWidget;

// The framework's window events as our windows see them, in one place.
namespace quobra::WindowEvents {

// A close request: cancelClosing may keep the window open (true); otherwise closing runs, once
// for the window's life (closed remembers it), and the window closes.
void Close(QCloseEvent* event, bool& closed, const std::function<bool()>& cancelClosing,
           const std::function<void()>& closing);

// An activation change of window: activated or deactivated runs by its new state; any other
// event runs neither.
void Activation(QEvent* event, const QWidget* window, const std::function<void()>& activated,
                const std::function<void()>& deactivated);

} // namespace quobra::WindowEvents
