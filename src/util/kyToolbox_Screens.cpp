/*
 * Works out screen areas and window placement. Screens comes from a replaceable provider or, by
 * default, from Qt with the primary screen first; every other call here reads that list afresh, so
 * a test provider changes them all. Which falls back to index 0 when no screen holds a point, so
 * the first screen is the default for restoring frames.
 */
#include "util/kyToolbox_Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quobra::kyToolbox {

namespace {

std::function<QList<ScreenArea>()>& Provider()
{
    static std::function<QList<ScreenArea>()> provider;
    return provider;
}

QList<ScreenArea> PlatformScreens()
{
    QList<ScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    if (primary) {
        screens.removeAll(primary);
        screens.prepend(const_cast<QScreen*>(primary));
    }
    for (const QScreen* screen : std::as_const(screens)) {
        const QRect frame = screen->geometry();
        const QRect usable = screen->availableGeometry();
        areas.append({frame.left(), frame.top(), usable.left(), usable.top(), usable.width(), usable.height()});
    }
    return areas;
}

// The right and bottom bounds add the usable size to the full frame's edge, as stored frames
// have always been checked.
bool Holds(const ScreenArea& s, int x, int y)
{
    // With Left 0, AvailableLeft 0 and AvailableWidth 1920, x runs from 0 to 1919; with Top 0,
    // AvailableTop 25 and AvailableHeight 1055, y runs from 25 to 1054.
    return s.AvailableLeft <= x && x < s.Left + s.AvailableWidth && s.AvailableTop <= y
        && y < s.Top + s.AvailableHeight;
}

int Which(const QList<ScreenArea>& screens, int left, int top)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (Holds(screens.at(i), left, top))
            return int(i);
    }
    return 0;
}

} // namespace

QList<ScreenArea> Screens()
{
    return Provider() ? Provider()() : PlatformScreens();
}

void SetScreensProvider(std::function<QList<ScreenArea>()> provider)
{
    Provider() = std::move(provider);
}

int Screen_Which(int left, int top)
{
    return Which(Screens(), left, top);
}

bool Screen_ValidCoordinates(int& left, int& top)
{
    const QList<ScreenArea> screens = Screens();
    if (screens.isEmpty())
        return false;
    const ScreenArea& s = screens.at(Which(screens, left, top));
    // Only raises left and top to the chosen screen's usable origin; a point past the right or
    // bottom edge stays as it is and then fails the check below.
    if (left < s.AvailableLeft)
        left = s.AvailableLeft;
    if (top < s.AvailableTop)
        top = s.AvailableTop;
    for (const ScreenArea& screen : screens) {
        if (Holds(screen, left, top))
            return true;
    }
    return false;
}

void Screen_RestoreFrame(QWidget* window, qint64& left, qint64& top, qint64& width, qint64& height,
                         const QSize& minimum)
{
    // Stored values come from a file: anything beyond a screen's reach is clamped first.
    auto coordinate = [](qint64 value) { return int(std::clamp<qint64>(value, -32000, 32000)); };
    int x = coordinate(left);
    int y = coordinate(top);
    // A window never placed (0 for both) takes the place the opening gives it, at its size.
    const bool placed = x != 0 || y != 0;
    // Coordinates that fail the check leave both the window and all four arguments untouched.
    if (placed && !Screen_ValidCoordinates(x, y))
        return;
    int w = std::max(coordinate(width), minimum.width());
    int h = std::max(coordinate(height), minimum.height());
    const QList<ScreenArea> screens = Screens();
    const int which = Which(screens, x, y);
    if (which < screens.size()) {
        const ScreenArea& screen = screens.at(which);
        // Compares the window's current size, not the stored one, and falls back to the minimum in
        // that direction; the values actually used are written back to the arguments.
        if (screen.AvailableHeight < window->height())
            h = minimum.height();
        if (screen.AvailableWidth < window->width())
            w = minimum.width();
    }
    // The position is the outer frame's, the size the window's own, as the windows store them.
    if (placed)
        window->move(x, y);
    window->resize(w, h);
    left = x;
    top = y;
    width = w;
    height = h;
}

QPoint Window_CentredOn(const QRect& parent, const QSize& dialog)
{
    // Parent (100, 50, 800, 600) and a 300 x 200 dialog give top trunc(300 + 50 - 100) = 250 and
    // left trunc(400 + 100 - 150) = 350.
    const int top = int(std::trunc(parent.height() / 2.0 + parent.top() - dialog.height() / 2.0));
    const int left = int(std::trunc(parent.width() / 2.0 + parent.left() - dialog.width() / 2.0));
    return QPoint(left, top);
}

QRect Screen_UsableAreaFor(const QRect& frame, const QPoint& near)
{
    const QList<ScreenArea> screens = Screens();
    QRect best;
    qint64 most = 0;
    QRect holdingNear;
    for (const ScreenArea& screen : screens) {
        const QRect usable(screen.AvailableLeft, screen.AvailableTop, screen.AvailableWidth, screen.AvailableHeight);
        const QRect common = usable.intersected(frame);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > most) {
            most = area;
            best = usable;
        }
        if (holdingNear.isNull() && usable.contains(near))
            holdingNear = usable;
    }
    // Fallbacks in order: most overlap (the first screen among equal overlaps), then the first
    // screen holding near, then the first screen, then an empty rectangle when there are no
    // screens.
    if (!best.isNull())
        return best;
    if (!holdingNear.isNull())
        return holdingNear;
    if (screens.isEmpty())
        return QRect();
    const ScreenArea& main = screens.first();
    return QRect(main.AvailableLeft, main.AvailableTop, main.AvailableWidth, main.AvailableHeight);
}

QRect Window_FitIn(const QRect& frame, const QRect& area)
{
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // The frame is first cut to the area's size and then slid inside it: frame (1900, 10, 400,
    // 300) in area (0, 25, 1920, 1055) becomes (1520, 25, 400, 300).
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}

QRect Window_PastTitleBars(const QRect& frame, const QSize& least, const QRect& area, const QList<QRect>& titleBars,
                           int step)
{
    // Enough for a screen's worth of cascades.
    constexpr int kMostSteps = 400;
    // How bad a place is: the title bars it covers, and worse than any number of them, standing
    // exactly over another window.
    auto cost = [&](const QRect& candidate) {
        int covered = 0;
        for (const QRect& bar : titleBars) {
            if (bar.topLeft() == candidate.topLeft())
                covered += kMostSteps;
            else if (candidate.intersects(bar))
                ++covered;
        }
        return covered;
    };
    QRect best = frame;
    int bestCost = cost(frame);
    // A frame that already covers no title bar, or a step of 0 or less, is returned as it is.
    if (bestCost == 0 || step <= 0)
        return frame;
    // Only a frame that starts inside the area is kept inside it while cascading; otherwise
    // candidates simply run down and to the right.
    const bool keepInArea = area.contains(frame);
    const int bottom = area.top() + area.height();
    const int right = area.left() + area.width();
    QPoint at = frame.topLeft();
    int runStart = at.x();
    for (int i = 0; i < kMostSteps; ++i) {
        at += QPoint(step, step);
        QRect candidate(at, frame.size());
        if (keepInArea) {
            // When too little of the window (least, or the whole frame if that is smaller) would
            // fit above the bottom, the cascade restarts at the area's top, one step right of the
            // last run's start; past the right edge it returns to the area's left.
            if (at.y() + qMin(least.height(), frame.height()) > bottom) {
                runStart += step;
                at = QPoint(runStart, area.top());
            }
            if (at.x() + qMin(least.width(), frame.width()) > right) {
                runStart = area.left();
                at.setX(runStart);
            }
            // Candidates near the edges are cut to the room left, so they may be smaller than the
            // frame.
            candidate = QRect(at, QSize(qMin(frame.width(), right - at.x()), qMin(frame.height(), bottom - at.y())));
        }
        const int covered = cost(candidate);
        if (covered < bestCost) {
            best = candidate;
            bestCost = covered;
            // Stops at the first place covering nothing; otherwise the least-covering place within
            // kMostSteps wins, ties keeping the earlier one.
            if (covered == 0)
                break;
        }
    }
    return best;
}

} // namespace quobra::kyToolbox
