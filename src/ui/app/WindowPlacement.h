#pragma once

#include <QObject>

class QWidget;

namespace quobra {

// Every window opens wholly on the usable area of a screen, and one that was given no place of
// its own opens cascaded from its main window: below that window's menu bar, stepping past the
// windows that already stand there. Installed on the application, it places each window as it
// is shown; the main windows place themselves.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Puts window at the next step of the cascade from owner (nothing without one), on screen.
    static void Cascade(QWidget* window, const QWidget* owner);
    // Moves window, and makes it smaller where the screen is, so that its whole frame lies in the
    // usable area of the screen it is mostly on (or its owner's).
    static void KeepOnScreen(QWidget* window, const QWidget* owner);
    // The main window a window belongs to: its parent's window, else the main window that opened
    // a window last, else the frontmost main window; null when there is none.
    static QWidget* OwnerOf(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quobra
