#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QTemporaryFile;

namespace quobra {

class Toolbar_Log;

// One main window's connection log: everything the main window logs, as plain text, with Clear,
// Reload (the whole connection log file) and Mark (a numbered separator line). Created hidden
// when its main window is set up; its close box only hides it, and it ends with its main window.
// All log windows share one frame, kept in App().Prefs_LogWindow_*: the frame's top-left corner
// and the content's size.
class Dlg_Log : public QMainWindow
{
    Q_OBJECT
public:
    // What the log window uses of its main window.
    struct Host
    {
        // The main window (ParentWindow): the log's title follows its title (the account while
        // connected), and when it goes the log window closes for good. Nothing below is called
        // once it has gone.
        QPointer<QWidget> Window;
        // Sets the main window's Status_Window_Log.
        std::function<void(bool)> SetStatus_Window_Log;
        // The main window's Status_LogMark_Count, raised by each Mark.
        std::function<qint64&()> Status_LogMark_Count;
        // The main window's ConnectionLogFile: the file of its latest entry, "" before the first.
        std::function<QString()> ConnectionLogFile;
        // The main window's log sink Interface_UpdateLog(text, tag, flag).
        std::function<void(const QString& text, const QString& tag, bool flag)> Interface_UpdateLog;
    };

    explicit Dlg_Log(Host host);
    ~Dlg_Log() override;

    QPointer<QWidget> ParentWindow;
    Toolbar_Log* ToolbarLog = nullptr;
    QPlainTextEdit* ED_Log = nullptr;

    // Appends text at the end of ED_Log, whatever the caret, and scrolls to the last line. The
    // main window's Interface_UpdateLog calls it; CR LF and CR become line ends as LF does.
    // Everything appended during one turn of the event loop goes in at its end (or at once when
    // the window shows, a command of the window runs, or Text() is read); while the window is
    // hidden, the text waits until it shows or is read.
    void AppendText(const QString& text);
    // The same for text in UTF-8 whose line ends are LF already.
    void AppendUtf8(QByteArrayView text);
    // The whole text of the log, everything appended so far included.
    QString Text();

    // The toolbar's commands, by item name.
    void ToolbarLog_Pressed(QAction* item);

    // Takes the shared frame, checked against the screens; a stored place that lies on no screen
    // leaves the window where it is.
    void Interface_RestoreState();
    // Stores the window's frame in the shared values and rewrites the preferences file.
    void Interface_SaveState();
    // Restores the frame and shows the last line.
    void Interface_Init();

    // The close box: saves the frame and hides the window, which keeps collecting (true: the
    // close is cancelled), unless the application is quitting.
    bool Event_CancelClosing(bool appQuitting);
    // The window ends: the main window's Status_Window_Log goes false and the frame is saved.
    void Event_Closing();
    // Closes the window for good (its main window closes); it is deleted afterwards.
    void CloseForGood();

    bool _EditSelectAllMenu_Action();
    bool _EditSelectNoneMenu_Action();

    // 72 hyphens, "[", the count with at least two digits, "]" and a line end.
    static QString MarkLine(qint64 count);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Event_Opening();
    // "Log - " and the main window's title.
    void ShowParentTitle();
    void FlushPending();
    // Moves the waiting text out of memory into the window's own temporary file.
    void SpillPending();
    void DropPending();
    void AddMenuHandlers();
    void Reload();
    void Mark();

    Host Parent;
    // Text not in the text area yet, as UTF-8: the latest in Pending, and while the window is
    // hidden, all before it in Spill, so a hidden window of a huge listing keeps little memory.
    QByteArray Pending;
    std::unique_ptr<QTemporaryFile> Spill;
    bool FlushQueued = false;
    bool ClosingForGood = false;
    bool Closed = false;
};

} // namespace quobra
