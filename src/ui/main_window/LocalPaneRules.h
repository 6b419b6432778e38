#pragma once

#include "ui/navbar/PathCrumbs.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The local pane's decisions that need no widget: when a local action may run, the path tabs,
// which folder is shown, copy names, the delete question, the drag picture's place and the
// texts of the places menu and the move question.
namespace quobra::LocalPane {

// Kinds of local action the guard is asked about.
enum ActionKind : qint64 { kNavigation = 1, kActionMenu = 2, kDrop = 5, kDoubleClick = 6 };

// Whether a local action of this kind may run while the window's task is currentProcess and
// its progress bar is hidden (idle) or shown. Downloads, uploads and raw commands lock the whole
// pane; other tasks lock only drops and the action button's menu.
bool AllowAction(qint64 currentProcess, bool idle, qint64 kind);

// The tabs of a folder path: runs of "/" count as one and a trailing "/" is dropped; the root
// alone is one tab "/" with the path "/", and below it the root tab's path is "//" and every
// other tab's path its folder's path followed by "/".
PathCrumbs PathTabs(const QString& path);

// Answers whether a path names an existing, readable folder.
using FolderTest = std::function<bool(const QString& path)>;

// The folder a change to path shows: path itself when it is an absolute path to a readable
// folder; otherwise the folder already shown, or home when none is shown yet. No value when the
// path cannot name anything at all (it holds a NUL): then nothing changes.
std::optional<QString> FolderToShow(const QString& path, const QString& current, const QString& home,
                                    const FolderTest& isFolder);

// The first folder of a new window: the stored folder, as stored, when it is not blank and names
// a readable folder by an absolute path; home otherwise.
QString RestoredFolder(const QString& stored, const QString& home, const FolderTest& isFolder);

// True when path is folder itself or lies inside it, compared exactly and only at "/" borders
// ("/home/ann" holds "/home/ann/x", not "/home/anna").
bool IsInside(const QString& path, const QString& folder);

// The question of a Delete, from the selected rows in list order (name, is a folder).
QString DeleteMessage(const QList<std::pair<QString, bool>>& selected);

// A new name the file system can take as one item of a folder: not empty, not "." or "..", no
// "/" and no NUL.
bool IsUsableName(const QString& name);

// The drag picture of the local list: one row height per dragged row, at most the list's height;
// its top is the mouse's height in the window less half the picture, cut toward zero.
int DragPictureHeight(int rows, int rowHeight, int listHeight);
int DragPictureTop(int mouseY, int pictureHeight);

// The destination the move-or-copy question names: a folder inside the shown one by the rest of
// its path ("/Sub"), any other by its whole path.
QString MoveDestinationText(const QString& target, const QString& current);

// A favourite's caption in the places menu: "~" and the rest for the home folder and what lies
// inside it, the path itself otherwise.
QString FavoriteLabel(const QString& path, const QString& home);

// A volume's caption: its name, else the last part of its mount point, or "/" for the root.
QString VolumeLabel(const QString& name, const QString& mountPoint);

} // namespace quobra::LocalPane
