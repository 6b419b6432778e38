#include "ui/app/WindowPlacement.h"

#include "app/Main.h"
#include "ui/main_window/Dlg_Main.h"
#include "util/kyToolbox_Screens.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMargins>
#include <QWidget>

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

bool Placeable(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !qobject_cast<const Dlg_Main*>(window)
        && !window->isFullScreen() && !window->isMaximized();
}

} // namespace

QWidget* WindowPlacement::OwnerOf(const QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    Main& app = App();
    if (app.ParentWindow && app.ParentWindow != window && app.ParentWindow->isVisible())
        return app.ParentWindow;
    for (auto it = app.OpenedDoc.crbegin(); it != app.OpenedDoc.crend(); ++it) {
        if (*it && it->data() != window && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void WindowPlacement::Cascade(QWidget* window, const QWidget* owner)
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
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && Placeable(window)) {
            QWidget* owner = OwnerOf(window);
            // A dialog that was given no place stands where Qt centred it over its parent.
            if (!window->testAttribute(Qt::WA_Moved) && !qobject_cast<QDialog*>(window))
                Cascade(window, owner);
            else
                KeepOnScreen(window, owner);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quobra
