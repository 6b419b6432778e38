#include "ui/app/WindowPlacement.h"

#include "util/kyToolbox_Screens.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quobra {

namespace {

// The least step of a cascade, for owners without a menu bar.
constexpr int kLeastStep = 25;

// The height of a window's title bar: the window system's, or where it draws none or has not
// framed the window yet, the style's.
int TitleBarHeight(const QWidget* window)
{
    return qMax(window->geometry().top() - window->frameGeometry().top(),
                QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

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
// Set on a window whose caller placed it for its next showing.
const char* const kByCallerProperty = "quobraPlacementByCaller";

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
    const int step = qMax(kLeastStep, below - ownerFrame.top());
    window->move(ownerFrame.topLeft() + QPoint(step, step));
    KeepOnScreen(window, owner);
}

void WindowPlacement::StepPastTitleBars(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    // Each step uncovers a whole title bar, and is never smaller than a cascade's.
    int step = kLeastStep;
    QList<QRect> titleBars;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other == window || !other->isVisible() || other->isFullScreen() || other->isMinimized()
            || (type != Qt::Window && type != Qt::Dialog))
            continue;
        const QRect frame = other->frameGeometry();
        const int height = TitleBarHeight(other);
        titleBars.append(QRect(frame.topLeft(), QSize(frame.width(), height)));
        step = qMax(step, height);
    }
    const QMargins decoration = Decoration(window, owner);
    const QRect frame(window->pos(), window->size().grownBy(decoration));
    const QRect area = kyToolbox::Screen_UsableAreaFor(frame, owner ? owner->frameGeometry().center() : frame.center());
    const QRect placed = kyToolbox::Window_PastTitleBars(frame, window->minimumSize().grownBy(decoration), area,
                                                         titleBars, step);
    if (placed.size() != frame.size())
        window->resize(placed.size().shrunkBy(decoration).expandedTo(window->minimumSize()));
    if (placed.topLeft() != frame.topLeft())
        window->move(placed.topLeft());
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
    const bool byCaller = window->property(kByCallerProperty).toBool();
    window->setProperty(kByCallerProperty, QVariant());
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
    } else {
        KeepOnScreen(window, owner);
        // A window its caller placed (centred on a window), or a dialog over its parent, stays.
        if (byCaller || (dialog && dialog->parentWidget()))
            return;
    }
    StepPastTitleBars(window, owner);
}

void WindowPlacement::PlacedByCaller(QWidget* window)
{
    if (window)
        window->setProperty(kByCallerProperty, true);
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
