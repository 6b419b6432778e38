#pragma once

// Window frames as the window manager drew them, measured on the X server itself: the frame
// window the manager put around each of our windows, and where inside it the window sits. Only
// for tests that run on an X display with a window manager (Qt's xcb platform).
#include <QGuiApplication>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quobra::test {

struct WmFrame
{
    // The frame window's rectangle on the root window, its border included; null when the window
    // is not framed (not shown, or no window manager).
    QRect Frame;
    // Where the window itself begins, on the root window.
    QPoint Client;
    // The frame is mapped and so on screen.
    bool Viewable = false;

    bool IsFramed() const { return !Frame.isNull(); }
    // The strip of the frame above the window: its title bar.
    QRect TitleBar() const { return QRect(Frame.topLeft(), QSize(Frame.width(), Client.y() - Frame.y())); }
};

inline xcb_connection_t* XConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> Owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

// Asks the X server where window's frame is: the ancestor of window just below the root.
inline WmFrame MeasureFrame(const QWidget* window)
{
    WmFrame measured;
    xcb_connection_t* connection = XConnection();
    if (!connection || !window || !window->windowHandle() || !window->testAttribute(Qt::WA_WState_Created))
        return measured;
    const auto client = xcb_window_t(window->winId());
    xcb_window_t top = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        if (!tree)
            return measured;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    if (top == client)
        return measured;
    const auto geometry = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, top), nullptr));
    const xcb_translate_coordinates_cookie_t where = xcb_translate_coordinates(connection, client, root, 0, 0);
    const auto at = Owned(xcb_translate_coordinates_reply(connection, where, nullptr));
    if (!geometry || !attributes || !at)
        return measured;
    measured.Frame = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                           geometry->height + 2 * geometry->border_width);
    measured.Client = QPoint(at->dst_x, at->dst_y);
    measured.Viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    return measured;
}

// True once the window manager has framed window and shown it, the window has been told so, and
// it knows where it is: the frame Qt reports is the one measured, so every move asked for so far
// has been carried out.
inline bool IsSettled(const QWidget* window)
{
    const WmFrame measured = MeasureFrame(window);
    return measured.IsFramed() && measured.Viewable && window->testAttribute(Qt::WA_Mapped)
        && window->windowHandle()->frameGeometry() == measured.Frame;
}

inline QString Describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// For each window opened after another, the title bar of the earlier one that its frame covers,
// as "later at frame over earlier's title bar at rectangle"; names name the windows.
inline QStringList WmTitleBarsCovered(const QList<const QWidget*>& windows, const QStringList& names)
{
    QStringList covered;
    for (qsizetype later = 0; later < windows.size(); ++later) {
        const QRect frame = MeasureFrame(windows.at(later)).Frame;
        for (qsizetype earlier = 0; earlier < later; ++earlier) {
            const QRect bar = MeasureFrame(windows.at(earlier)).TitleBar();
            if (frame.intersects(bar))
                covered << QStringLiteral("%1 at %2 over the title bar of %3 at %4")
                               .arg(names.value(later), Describe(frame), names.value(earlier), Describe(bar));
        }
    }
    return covered;
}

} // namespace quobra::test
