#pragma once

#include "ui/main_window/WindowEnabling.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quobra {

class FTP_DirectoryItem;

// Decisions of the main window's commands that need no widget: which list a command acts on,
// which entries the context menus hold, the favourites menu's captions, check marks and targets,
// and the history list's order.
namespace CommandRules {

using Focus = EnablingSnapshot::Focus;

// What a command acts on.
enum class Target { None, Remote, Local, Servers };

// The Directory and Item menu commands (Get Info aside): the remote list while the remote page is
// shown and that list has the focus, the local list whenever it has the focus, nothing otherwise.
Target MenuTarget(int page, Focus focus);

// What is selected when the toolbar's Edit or Delete button is pressed.
struct Selection
{
    bool RemoteRow = false;
    bool LocalRow = false;
    bool ServerRow = false;
};
// Edit: on the remote page, or with the local list focused, the remote list when it has the
// focus, else the local list; on the server list page the selected account. A target whose list
// has no selected row is None.
Target EditTarget(int page, Focus focus, const Selection& selected);
// Delete: as Edit, but the local list only while it has the focus.
Target DeleteTarget(int page, Focus focus, const Selection& selected);

// ---- The remote list's context menu

enum class RemoteEntry {
    Download,
    GetInfo,
    CopyURL,
    CalculateSize,
    ShowEdit,
    OpenInBrowser,
    Rename,
    Duplicate,
    Move,
    Delete,
    NewFolder,
    NewFile,
    AddToFavorites,
    ShowInvisibleFiles,
    Refresh,
    Separator,
};
// The entries in menu order for that many selected rows, whether the lowest selected row is a
// folder and whether any selected row is.
QList<RemoteEntry> RemoteMenuEntries(qint64 selected, bool firstIsFolder, bool selectionHasFolder);
// True for the entries that send requests on the window's FTP connection (none in an SFTP session).
bool RemoteEntryNeedsFTP(RemoteEntry entry);
// A new folder or file name given through that menu: every "/" becomes a blank.
QString ContextMenuName(const QString& typed);

// ---- The server list's context menu

enum class ServerEntry { Connect, NewServer, Duplicate, Rename, Settings, Delete, Separator };
QList<ServerEntry> ServerMenuEntries(bool rowSelected);

// ---- The remote favourites menu

struct FavoritesSession
{
    // Over FTP the login folder without a trailing "/" ("" at the root); over SFTP the start
    // location, host + "/" + folder + "/".
    QString HomeDirectory;
    // FTP only: the part of the initial path cut off to find the home.
    QString RemovedFromPath;
    QString CurrentPath;
    bool SFTP = false;
    // The account's host (SFTP targets begin with it).
    QString Address;
};

struct FavoriteEntry
{
    enum class Kind { Home, Separator, Folder, Add };
    Kind EntryKind = Kind::Separator;
    QString Caption;
    // Where choosing it goes: an FTP path, or an SFTP location. Empty for the add entry.
    QString Target;
    bool Checked = false;
    friend bool operator==(const FavoriteEntry&, const FavoriteEntry&) = default;
};

// The menu for the account's saved folders in the order given: the home entry, a separator, one
// entry per saved folder and a separator after them when there are any, and the add entry.
QList<FavoriteEntry> FavoritesMenu(const QStringList& paths, const FavoritesSession& session);

// ---- The history list

// The order of two rows of the history list by a column, as the ascending sort reads it (the
// list reverses it for a descending sort): below 0 row 1 first, above 0 row 2 first. text is a
// row's column-0 text, item its entry. The parent-folder row "../" comes first in both
// directions when showParentLink is set. nullopt: the list's default order.
std::optional<int> History_RowComparison(const QString& text1, const FTP_DirectoryItem* item1, const QString& text2,
                                         const FTP_DirectoryItem* item2, int column, bool showParentLink,
                                         bool ascending);

} // namespace CommandRules

} // namespace quobra
