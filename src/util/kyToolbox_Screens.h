#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace quobra::kyToolbox {

// One screen as placement sees it: its full frame's left and top edges and its usable area
// (without panels and docks). Screen 0 is the main screen.
struct ScreenArea
{
    int Left = 0;
    int Top = 0;
    int AvailableLeft = 0;
    int AvailableTop = 0;
    int AvailableWidth = 0;
    int AvailableHeight = 0;
};

// The screens in the platform's order, the primary screen first.
QList<ScreenArea> Screens();
// Replaces the list of screens (tests inject rectangles); an empty provider restores the
// platform's screens.
void SetScreensProvider(std::function<QList<ScreenArea>()> provider);

// The index of the first screen holding the point, or 0.
int Screen_Which(int left, int top);
// Raises left and top to the usable area's edges of the screen holding the point (or of the
// main screen), then answers whether the adjusted point lies on a screen. The adjustment
// stays in the caller's variables either way.
bool Screen_ValidCoordinates(int& left, int& top);

// A window's remembered frame, put back: nothing when its place is on no screen; otherwise the
// window goes there, at the remembered size but never under minimum, and at minimum where the
// screen is too small for the window as it stands. A window never placed (left and top both 0)
// only gets the size. The values become what was applied.
void Screen_RestoreFrame(QWidget* window, qint64& left, qint64& top, qint64& width, qint64& height,
                         const QSize& minimum);

// Where a window of size dialog stands centred on the frame parent: each half-size offset is
// computed exactly and the result cut toward zero. The screens are not consulted.
QPoint Window_CentredOn(const QRect& parent, const QSize& dialog);

// The usable area of the screen that holds the most of frame; when none holds any of it, of the
// screen that holds the point near (a window's owner, say), else of the main screen. An empty
// rectangle when there is no screen.
QRect Screen_UsableAreaFor(const QRect& frame, const QPoint& near);
// The frame moved, and cut down where it is larger than the area, so that it lies wholly in area.
QRect Window_FitIn(const QRect& frame, const QRect& area);
// Where a window whose frame is frame goes so that it covers none of the title bars (the other
// windows' frames' top strips): where it stands when it covers none; otherwise stepped step pixels
// right and down until it covers none. A frame that lies in area stays in it, made shorter or
// narrower where it must but never smaller than least: where a step down would take it out, the
// next run starts at the area's top, one step right of the last run's start, and where a step
// right would, at the area's left. Where every place covers some, the one covering the fewest,
// and never one standing exactly where a title bar begins while another does not.
QRect Window_PastTitleBars(const QRect& frame, const QSize& least, const QRect& area, const QList<QRect>& titleBars,
                           int step);

} // namespace quobra::kyToolbox
