#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace quobra {

// Every window opens wholly on the usable area of a screen, and one that was given no place of
// its own opens cascaded from its main window, below that window's menu bar. Wherever it opens,
// it covers the title bar of none of the application's other open windows: it steps right and
// down past them, at least a title bar's height at a time. Installed on the application, it
// places each window as it is shown; the main windows place themselves and then step the same
// way.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // What placement needs to know of the main windows.
    struct MainWindows
    {
        // Whether a window is a main window.
        std::function<bool(const QWidget* window)> Is;
        // The main window that a window without a parent belongs to (never the window itself);
        // null when there is none.
        std::function<QWidget*(const QWidget* window)> Owning;
    };

    explicit WindowPlacement(MainWindows mainWindows, QObject* parent = nullptr);

    // Moves window, and makes it smaller where the screen is, so that its whole frame lies in the
    // usable area of the screen it is mostly on (or its owner's).
    static void KeepOnScreen(QWidget* window, const QWidget* owner);
    // The next showing of window keeps it where its caller put it (centred on a window, say):
    // it is only kept on screen.
    static void PlacedByCaller(QWidget* window);
    // Steps window, not shown yet, right and down past the title bars of the application's other
    // windows on screen, so that it covers none of them; one that lies on a screen stays on it.
    // The frames are those the window manager drew; one not framed yet is taken to get a frame
    // like the others'.
    static void StepPastTitleBars(QWidget* window, const QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window is about to show: where it goes, unless Qt centres it.
    void Showing(QWidget* window);
    // Its window system window is about to show: a dialog that Qt has centred is kept on screen.
    void Shown(const QWindow* handle);
    // The window manager may have framed a window: the first time one placed as it showed reports
    // its frame, it is placed again by the frames as the manager drew them.
    void Framed(const QWindow* handle);
    // A window hidden or shown again is no longer waiting for its frame.
    void Unframed(const QWidget* window);
    bool Placeable(const QWidget* window) const;
    // The main window a window belongs to: its parent's window, else the main window that
    // MainWindows::Owning names.
    QWidget* OwnerOf(const QWidget* window) const;
    // Where the frame of a window cascaded from owner goes: below owner's title bar and menu bar.
    static QPoint CascadeFrom(const QWidget* owner);
    // frame moved, and made smaller where it must, to lie wholly on the usable area of its screen.
    static QRect OnScreen(const QRect& frame, const QWidget* owner);
    // The application's open windows other than window.
    static QList<QPointer<QWidget>> OpenBeside(const QWidget* window);
    // Where window's frame, now at frame, goes so that it covers the title bar of none of others
    // that is still open.
    static QRect PastTitleBars(const QWidget* window, const QRect& frame, const QWidget* owner,
                               const QList<QPointer<QWidget>>& others);

    MainWindows Known;
    // A window placed as it showed, until the window manager has framed it: whether it was
    // cascaded, where the window inside its frame was put, and the windows open beside it.
    struct Placed
    {
        QPointer<QWidget> Window;
        bool Cascaded = false;
        QPoint Given;
        QList<QPointer<QWidget>> Beside;
    };
    QList<Placed> AwaitingFrame;
};

} // namespace quobra
