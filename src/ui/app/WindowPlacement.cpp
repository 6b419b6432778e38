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

#include <algorithm>
#include <utility>

namespace quobra {

namespace {

// The least step of a cascade, for owners without a menu bar.
constexpr int kLeastStep = 25;

// The frame the window manager put around a window, as it reports it: none while the window is
// hidden, before the manager has framed and shown it, and where no manager draws frames.
QMargins ReportedFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible() || !handle->isExposed())
        return {};
    // While the manager is still building the frame, what Qt reads of it can be nonsense.
    const QMargins frame = handle->frameMargins();
    return frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0 ? QMargins() : frame;
}

// An open window that placement keeps clear of: shown, neither full screen nor minimised.
bool IsOpen(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->isVisible() && !window->isFullScreen() && !window->isMinimized()
        && (type == Qt::Window || type == Qt::Dialog);
}

// The frame a window has, or will have once the window manager frames it as it framed the
// application's other open windows; none where none has a frame.
QMargins FrameOf(const QWidget* window)
{
    const QMargins own = ReportedFrame(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !IsOpen(other))
            continue;
        if (const QMargins frame = ReportedFrame(other); !frame.isNull())
            return frame;
    }
    return {};
}

// A window's frame on the screen: where the window manager reports it, or, before it has framed
// the window, where its frame goes (a window's position is its frame's).
QRect FrameRect(const QWidget* window)
{
    if (!ReportedFrame(window).isNull())
        return window->windowHandle()->frameGeometry();
    return QRect(window->pos(), window->size().grownBy(FrameOf(window)));
}

// An open window's title bar: the top of its frame, as tall as the window manager made it, and
// never less than a title bar of the style (where the window system draws none, none is known
// yet, or it is thinner).
QRect TitleBarOf(const QWidget* window)
{
    const int height = qMax(FrameOf(window).top(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect outer = FrameRect(window);
    return QRect(outer.topLeft(), QSize(outer.width(), height));
}

// Puts window's frame at frame's top-left, with the window inside as large as frame less the
// window's frame. A window Qt has not made yet opens with its frame where move() put it. Once Qt
// has made it, move() places the window inside the frame until the window manager has framed it,
// and the frame after: the place is then given for the window inside, which means the same
// either way.
void PutFrame(QWidget* window, const QRect& frame, const QMargins& margins)
{
    const QSize size = frame.size().shrunkBy(margins).expandedTo(window->minimumSize());
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        if (size != window->size())
            window->resize(size);
        if (frame.topLeft() != window->pos())
            window->move(frame.topLeft());
        return;
    }
    window->setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), size));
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

QPoint WindowPlacement::CascadeFrom(const QWidget* owner)
{
    const QRect ownerFrame = FrameRect(owner);
    // Below the owner's title bar and menu bar, and as far in from its left edge.
    int below = ownerFrame.top() + FrameOf(owner).top();
    if (const auto* main = qobject_cast<const QMainWindow*>(owner)) {
        if (const QWidget* bar = main->menuWidget(); bar && bar->isVisible())
            below = qMax(below, bar->mapToGlobal(QPoint(0, bar->height())).y());
    }
    const int step = qMax(kLeastStep, below - ownerFrame.top());
    return ownerFrame.topLeft() + QPoint(step, step);
}

QList<QPointer<QWidget>> WindowPlacement::OpenBeside(const QWidget* window)
{
    QList<QPointer<QWidget>> open;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && IsOpen(other))
            open.append(other);
    }
    return open;
}

QRect WindowPlacement::PastTitleBars(const QWidget* window, const QRect& frame, const QWidget* owner,
                                     const QList<QPointer<QWidget>>& others)
{
    // Each step uncovers a whole title bar, and is never smaller than a cascade's.
    int step = kLeastStep;
    QList<QRect> titleBars;
    for (const QWidget* other : others) {
        if (!other || !IsOpen(other))
            continue;
        const QRect bar = TitleBarOf(other);
        titleBars.append(bar);
        step = qMax(step, bar.height());
    }
    const QRect area = kyToolbox::Screen_UsableAreaFor(frame, owner ? FrameRect(owner).center() : frame.center());
    return kyToolbox::Window_PastTitleBars(frame, window->minimumSize().grownBy(FrameOf(window)), area, titleBars,
                                           step);
}

void WindowPlacement::StepPastTitleBars(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    const QMargins frame = FrameOf(window);
    PutFrame(window,
             PastTitleBars(window, QRect(window->pos(), window->size().grownBy(frame)), owner, OpenBeside(window)),
             frame);
}

QRect WindowPlacement::OnScreen(const QRect& frame, const QWidget* owner)
{
    const QRect area = kyToolbox::Screen_UsableAreaFor(frame, owner ? FrameRect(owner).center() : frame.center());
    return area.isEmpty() ? frame : kyToolbox::Window_FitIn(frame, area);
}

void WindowPlacement::KeepOnScreen(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    const QMargins decoration = FrameOf(window);
    // A window's position is its frame's.
    const QRect frame(window->pos(), window->size().grownBy(decoration));
    const QRect fitted = OnScreen(frame, owner);
    if (fitted.size() != frame.size())
        window->resize(fitted.size().shrunkBy(decoration).expandedTo(window->minimumSize()));
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType())
            Showing(static_cast<QWidget*>(watched));
        else if (watched->isWindowType())
            Shown(static_cast<const QWindow*>(watched));
        break;
    case QEvent::Expose:
        if (watched->isWindowType())
            Framed(static_cast<const QWindow*>(watched));
        break;
    case QEvent::Hide:
        if (watched->isWidgetType())
            Unframed(static_cast<const QWidget*>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::Showing(QWidget* window)
{
    if (!window->isWindow() || !Placeable(window))
        return;
    QWidget* owner = OwnerOf(window);
    window->setProperty(kOwnerProperty, QVariant::fromValue(QPointer<QWidget>(owner)));
    Unframed(window);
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
    // A window its caller placed (centred on a window), or a dialog over its parent, stays.
    if (placed && (byCaller || (dialog && dialog->parentWidget()))) {
        KeepOnScreen(window, owner);
        return;
    }
    const bool cascaded = !placed && owner;
    const QMargins frame = FrameOf(window);
    const QRect at(window->pos(), window->size().grownBy(frame));
    QRect from = at;
    if (cascaded)
        from = OnScreen(QRect(CascadeFrom(owner), at.size()), owner);
    else if (placed)
        from = OnScreen(at, owner);
    const QList<QPointer<QWidget>> others = OpenBeside(window);
    const QRect target = PastTitleBars(window, from, owner, others);
    if (target != at)
        PutFrame(window, target, frame);
    // Where it lands, and how large the frames are, is known for certain only once the window
    // manager has framed this window too.
    AwaitingFrame.append({window, cascaded, window->geometry().topLeft(), others});
}

void WindowPlacement::Unframed(const QWidget* window)
{
    AwaitingFrame.removeIf([window](const Placed& one) { return !one.Window || one.Window == window; });
}

void WindowPlacement::Framed(const QWindow* handle)
{
    const auto found = std::find_if(AwaitingFrame.cbegin(), AwaitingFrame.cend(), [handle](const Placed& one) {
        return one.Window && one.Window->windowHandle() == handle;
    });
    if (found == AwaitingFrame.cend())
        return;
    QWidget* window = found->Window;
    const QMargins frame = ReportedFrame(window);
    if (frame.isNull())
        return;
    const Placed placing = *found;
    AwaitingFrame.erase(found);
    if (window->isFullScreen() || window->isMaximized() || window->isMinimized())
        return;
    // Moved since by anyone but the window manager as it put its frame around it: that stands.
    const QPoint inside = window->geometry().topLeft();
    if (inside != placing.Given && inside != placing.Given + QPoint(frame.left(), frame.top()))
        return;
    // Placed again from where its frame is, among the windows that were open when it opened.
    const QWidget* owner = RecordedOwner(window);
    const QRect landed = handle->frameGeometry();
    const QRect from = placing.Cascaded && owner ? OnScreen(QRect(CascadeFrom(owner), landed.size()), owner)
                                                 : OnScreen(landed, owner);
    const QRect target = PastTitleBars(window, from, owner, placing.Beside);
    if (target != landed)
        PutFrame(window, target, frame);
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
