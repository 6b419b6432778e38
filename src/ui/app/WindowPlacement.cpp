#include "ui/app/WindowPlacement.h"

#include "util/kyToolbox_Screens.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quobra {

namespace {

// The least step of a cascade, for owners without a menu bar.
constexpr int kLeastStep = 25;

QMargins FrameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// The window's frame around its contents; before the window system has framed it, the owner's.
QMargins Decoration(const QWidget* window, const QWidget* owner)
{
    const QMargins own = FrameOf(window);
    if (!own.isNull() || !owner)
        return own;
    return FrameOf(owner);
}

// The main window a shown window was placed for.
const char* const kOwnerProperty = "quobraPlacementOwner";
// Set on a dialog that Qt is about to centre.
const char* const kCentringProperty = "quobraPlacementCentring";

QWidget* RecordedOwner(const QWidget* window)
{
    return window->property(kOwnerProperty).value<QPointer<QWidget>>();
}

} // namespace

WindowPlacement::WindowPlacement(MainWindows mainWindows, QObject* parent)
    : QObject(parent)
    , Known(std::move(mainWindows))
{
}

bool WindowPlacement::Placeable(const QWidget* window) const
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(Known.Is && Known.Is(window)) && !window->isFullScreen()
        && !window->isMaximized();
}

QWidget* WindowPlacement::OwnerOf(const QWidget* window) const
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    return Known.Owning ? Known.Owning(window) : nullptr;
}

void WindowPlacement::Cascade(QWidget* window, const QWidget* owner) const
{
    if (!window || !owner)
        return;
    const QRect ownerFrame = owner->frameGeometry();
    // Below the owner's title bar and menu bar, and as far in from its left edge.
    int below = owner->geometry().top();
    if (const auto* main = qobject_cast<const QMainWindow*>(owner)) {
        if (const QWidget* bar = main->menuWidget(); bar && bar->isVisible())
            below = bar->mapToGlobal(QPoint(0, bar->height())).y();
    }
    QList<QPoint> taken;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other != owner && other->isVisible() && Placeable(other))
            taken.append(other->frameGeometry().topLeft());
    }
    window->move(kyToolbox::Window_CascadeFrom(ownerFrame.topLeft(), qMax(kLeastStep, below - ownerFrame.top()), taken));
    KeepOnScreen(window, owner);
}

void WindowPlacement::StepPastOwnersWindows(QWidget* window, const QWidget* owner) const
{
    if (!owner)
        return;
    QList<QPoint> taken;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && Placeable(other) && RecordedOwner(other) == owner)
            taken.append(other->frameGeometry().topLeft());
    }
    window->move(kyToolbox::Window_CascadeFrom(window->pos(), 0, taken));
}

void WindowPlacement::KeepOnScreen(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    const QMargins decoration = Decoration(window, owner);
    // A window's position is its frame's.
    const QRect frame(window->pos(), window->size().grownBy(decoration));
    const QRect area = kyToolbox::Screen_UsableAreaFor(frame, owner ? owner->frameGeometry().center() : frame.center());
    if (area.isEmpty())
        return;
    const QRect fitted = kyToolbox::Window_FitIn(frame, area);
    if (fitted.size() != frame.size())
        window->resize(fitted.size().shrunkBy(decoration).expandedTo(window->minimumSize()));
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (watched->isWidgetType())
            Showing(static_cast<QWidget*>(watched));
        else if (watched->isWindowType())
            Shown(static_cast<const QWindow*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::Showing(QWidget* window)
{
    if (!window->isWindow() || !Placeable(window))
        return;
    QWidget* owner = OwnerOf(window);
    window->setProperty(kOwnerProperty, QVariant::fromValue(QPointer<QWidget>(owner)));
    const auto* dialog = qobject_cast<const QDialog*>(window);
    const bool placed = window->testAttribute(Qt::WA_Moved);
    // A dialog that was given no place is centred by Qt over its parent, or over the screen when
    // it has neither parent nor main window, once this event has reached it: it is kept on
    // screen after that (Shown). Any other window without a place is cascaded from its main
    // window.
    if (dialog && !placed && (dialog->parentWidget() || !owner)) {
        window->setProperty(kCentringProperty, true);
        return;
    }
    if (!placed) {
        Cascade(window, owner);
        return;
    }
    if (!(dialog && dialog->parentWidget()))
        StepPastOwnersWindows(window, owner);
    KeepOnScreen(window, owner);
}

void WindowPlacement::Shown(const QWindow* handle)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() != handle)
            continue;
        if (window->property(kCentringProperty).toBool()) {
            window->setProperty(kCentringProperty, QVariant());
            KeepOnScreen(window, RecordedOwner(window));
        }
        return;
    }
}

} // namespace quobra
