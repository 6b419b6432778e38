#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QUrl;
class QWidget;

// What a test cannot click, in one replaceable place each: pop-up menus, file and folder
// choosers, modal dialogs, opening files and addresses, sounds, editor windows and the Get Info
// window. Production code always goes through these functions; tests install scripted answers.
// An empty replacement restores the real behaviour.
namespace quobra {
class Dlg_Edit;
class Dlg_Info;
class Dlg_Main;
} // namespace quobra

namespace quobra::Seams {

// ---- Pop-up and context menus

// Shows the menu at a global position and returns the chosen action, or nullptr when the menu
// was dismissed. Callers dispatch by the action's identity, never by its caption.
QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos);
using MenuChooser = std::function<QAction*(QMenu* menu, const QPoint& globalPos)>;
void SetMenuChooser(MenuChooser chooser);

// ---- File and folder choosers

struct FileRequest
{
    enum Kind { OpenFile, OpenFiles, Folder, SaveFile };
    Kind kind = OpenFiles;
    QWidget* parent = nullptr;
    QString caption;
    // The folder (or, for SaveFile, the suggested file path) the chooser starts at.
    QString start;
    QString filter;
    // The action button's caption; empty for the platform's own.
    QString action;
    // The label before the file name field; empty for the platform's own.
    QString prompt;
    // SaveFile: the chooser asks before an existing file is replaced; off where the caller asks
    // a question of its own about that file.
    bool confirmOverwrite = true;
};
// Absolute paths of what was chosen; empty when cancelled. OpenFile, Folder and SaveFile give
// at most one path.
using FileChooser = std::function<QStringList(const FileRequest& request)>;
QStringList ChooseFiles(const FileRequest& request);
void SetFileChooser(FileChooser chooser);
// The single path of an OpenFile, Folder or SaveFile request, or "" when cancelled.
QString ChooseOne(const FileRequest& request);

// ---- Modal dialogs

// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected). The default is
// QDialog::exec(); a test's runner fills in the dialog's fields and accepts or rejects it.
int ExecDialog(QDialog* dialog);
using DialogRunner = std::function<int(QDialog* dialog)>;
void SetDialogRunner(DialogRunner runner);

// ---- Opening files and addresses

// Hands a file or web address to the desktop's opener (xdg-open, started with none of our
// descriptors beyond the standard three): nothing is ever executed here.
bool OpenUrl(const QUrl& url);
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

// ---- Editor windows

// One downloaded remote file to show: its remote name and folder, its local copy, the window
// that opened it and the index it gets in that window's editors.
struct EditorRequest
{
    Dlg_Main* parent = nullptr;
    QString name;
    QString folder;
    QString file;
    qint64 windowID = 0;
};
// Makes the editor window for it (not shown yet); null when the file cannot be shown.
Dlg_Edit* CreateEditor(const EditorRequest& request);
using EditorFactory = std::function<Dlg_Edit*(const EditorRequest& request)>;
void SetEditorFactory(EditorFactory factory);

// ---- Sounds

// Plays a sound file once, without waiting; an empty path plays the system beep.
void PlaySound(const QString& path);
using SoundPlayer = std::function<void(const QString& path)>;
void SetSoundPlayer(SoundPlayer player);

// ---- Quitting

// Quits as the application's Quit command does: every window closes the way its close box
// closes it (a main window asks its questions and saves its state), and the application ends
// once none is left open; a window that stays open keeps it running.
void QuitApplication();
using ApplicationQuitter = std::function<void()>;
void SetApplicationQuitter(ApplicationQuitter quitter);
// The closing part of that: closes every window; true when none is left open.
bool CloseAllWindows();

// ---- Get Info windows

// Makes a Get Info window with that id (its index in the opening main window's Dialog_Info); the
// opener has set App().ParentWindow and shows it. The default makes a Dlg_Info.
Dlg_Info* CreateInfoWindow(qint64 id);
using InfoWindowFactory = std::function<Dlg_Info*(qint64 id)>;
void SetInfoWindowFactory(InfoWindowFactory factory);

// ---- The user the application runs as

// Whether the process runs with the super-user's rights. Asked before the Qt application
// object exists, so a test sets its answer first thing in main().
bool RunsAsRoot();
using RootCheck = std::function<bool()>;
void SetRootCheck(RootCheck check);

} // namespace quobra::Seams
