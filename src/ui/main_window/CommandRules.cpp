/*
 * Decides what the main window's commands act on and what its menus hold, without touching a
 * widget. Each function takes plain values (the shown page, which list has the focus, what is
 * selected, the session's paths) and returns a target, a list of menu entries or an order, so the
 * window only has to build or apply the result. Page 0 is the server list and page 2 the remote
 * file list.
 */
#include "ui/main_window/CommandRules.h"

#include "model/FTP_DirectoryItem.h"
#include "ui/main_window/RemoteSession.h"
#include "util/StringUtils.h"
#include "util/kyToolbox.h"

namespace quobra::CommandRules {

namespace {

const QString kSlash = QStringLiteral("/");

template <typename T>
int Order(const T& a, const T& b)
{
    // Reduces any two comparable values to -1, 0 or 1, the form the history list's comparison
    // returns.
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

Target MenuTarget(int page, Focus focus)
{
    // The remote list counts only on the remote page; the local list counts whenever it has the
    // focus, whatever page is shown.
    if (page == 2 && focus == Focus::Files)
        return Target::Remote;
    if (focus == Focus::Local)
        return Target::Local;
    return Target::None;
}

Target EditTarget(int page, Focus focus, const Selection& selected)
{
    // On the remote page, or with the local list focused, any focus other than the remote list
    // falls to the local list. For example, page 2 with neither list focused gives Local when a
    // local row is selected.
    if (page == 2 || focus == Focus::Local) {
        if (focus == Focus::Files)
            return selected.RemoteRow ? Target::Remote : Target::None;
        return selected.LocalRow ? Target::Local : Target::None;
    }
    if (page == 0 && selected.ServerRow)
        return Target::Servers;
    return Target::None;
}

Target DeleteTarget(int page, Focus focus, const Selection& selected)
{
    if (page == 2 || focus == Focus::Local) {
        if (focus == Focus::Files)
            return selected.RemoteRow ? Target::Remote : Target::None;
        // Unlike Edit, a focus on neither file list here gives None even on the remote page.
        if (focus == Focus::Local)
            return selected.LocalRow ? Target::Local : Target::None;
        return Target::None;
    }
    if (page == 0 && selected.ServerRow)
        return Target::Servers;
    return Target::None;
}

QList<RemoteEntry> RemoteMenuEntries(qint64 selected, bool firstIsFolder, bool selectionHasFolder)
{
    using E = RemoteEntry;
    QList<E> entries;
    // With no rows selected only the trailing New, favourites and view entries remain.
    if (selected >= 1) {
        entries << E::Download << E::Separator << E::GetInfo;
        // CopyURL, OpenInBrowser and Rename appear only for exactly one selected row. For example,
        // two plain files give Download, Separator, GetInfo, Separator, ShowEdit, Duplicate, Move,
        // Delete, Separator, then the trailing block.
        if (selected == 1)
            entries << E::CopyURL;
        if (firstIsFolder)
            entries << E::CalculateSize;
        entries << E::Separator;
        if (!selectionHasFolder) {
            entries << E::ShowEdit;
            if (selected == 1)
                entries << E::OpenInBrowser;
        }
        if (selected == 1)
            entries << E::Rename;
        entries << E::Duplicate << E::Move << E::Delete << E::Separator;
    }
    entries << E::NewFolder << E::NewFile << E::Separator << E::AddToFavorites << E::Separator
            << E::ShowInvisibleFiles << E::Refresh;
    return entries;
}

bool RemoteEntryNeedsFTP(RemoteEntry entry)
{
    switch (entry) {
    case RemoteEntry::Download:
    case RemoteEntry::GetInfo:
    case RemoteEntry::CalculateSize:
    case RemoteEntry::ShowEdit:
    case RemoteEntry::Rename:
    case RemoteEntry::Duplicate:
    case RemoteEntry::Move:
    case RemoteEntry::Delete:
    case RemoteEntry::NewFolder:
    case RemoteEntry::NewFile:
        return true;
    // CopyURL, OpenInBrowser, AddToFavorites, ShowInvisibleFiles, Refresh and separators need no
    // connection.
    default:
        return false;
    }
}

QString ContextMenuName(const QString& typed)
{
    // A copy, since replace changes the string it is called on; "a/b" becomes "a b".
    QString name = typed;
    return name.replace(QLatin1Char('/'), QLatin1Char(' '));
}

QList<ServerEntry> ServerMenuEntries(bool rowSelected)
{
    using E = ServerEntry;
    if (!rowSelected)
        return {E::NewServer};
    return {E::Connect, E::Separator, E::NewServer, E::Duplicate, E::Separator,
            E::Rename,  E::Settings,  E::Separator, E::Delete};
}

QList<FavoriteEntry> FavoritesMenu(const QStringList& paths, const FavoritesSession& session)
{
    using Kind = FavoriteEntry::Kind;
    const QString& home = session.HomeDirectory;
    QList<FavoriteEntry> entries;

    FavoriteEntry homeEntry;
    homeEntry.EntryKind = Kind::Home;
    // Over FTP a blank home goes to "/" instead of an empty path.
    homeEntry.Target = session.SFTP || !home.trimmed().isEmpty() ? home : kSlash;
    homeEntry.Checked = session.CurrentPath == home;
    // A default FavoriteEntry is a separator.
    entries << homeEntry << FavoriteEntry();

    for (const QString& path : paths) {
        FavoriteEntry entry;
        entry.EntryKind = Kind::Folder;
        if (session.SFTP) {
            // Saved below the host: the location is the host and that folder.
            entry.Caption = path;
            entry.Target = session.Address + kSlash + StringUtils::Trim(path, kSlash) + kSlash;
            entry.Checked = RemoteSession::SFTP_Location(session.CurrentPath) == RemoteSession::SFTP_Location(entry.Target);
        } else {
            const QString& removed = session.RemovedFromPath;
            QString caption = path;
            // The part cut off to find the home is dropped from the caption. For example, with
            // "/home/u" removed, "/home/u/docs" shows as "/docs" and, with an empty home, targets
            // "/docs".
            if (RemoteSession::StartsAtBoundary(path, removed)) {
                caption = path.mid(removed.size());
                if (caption.isEmpty())
                    caption = kSlash;
            }
            entry.Caption = caption;
            // "/" is the home folder itself.
            if (caption == kSlash)
                entry.Target = homeEntry.Target;
            else if (home.endsWith(QLatin1Char('/')) || caption.startsWith(QLatin1Char('/')))
                entry.Target = home + caption;
            else
                entry.Target = home + kSlash + caption;
            // Both joins are checked so a current path matches whether or not a "/" separates home
            // and caption.
            entry.Checked = session.CurrentPath == home + caption || session.CurrentPath == home + kSlash + caption;
        }
        entries << entry;
    }
    if (!paths.isEmpty())
        entries << FavoriteEntry();

    FavoriteEntry add;
    add.EntryKind = Kind::Add;
    entries << add;
    return entries;
}

std::optional<int> History_RowComparison(const QString& text1, const FTP_DirectoryItem* item1, const QString& text2,
                                         const FTP_DirectoryItem* item2, int column, bool showParentLink,
                                         bool ascending)
{
    const QString parent = QStringLiteral("../");
    if (showParentLink && (text1 == parent || text2 == parent)) {
        if (text1 == text2)
            return 0;
        // First whichever way the list is sorted.
        const int first = text1 == parent ? -1 : 1;
        // Descending, the list reverses this result, so returning the opposite sign keeps "../" on
        // top either way.
        return ascending ? first : -first;
    }
    switch (column) {
    case 0: {
        const int order = text1.compare(text2, Qt::CaseInsensitive);
        // Case-insensitive, reduced to -1, 0 or 1.
        return order > 0 ? 1 : (order < 0 ? -1 : 0);
    }
    case 1:
        // Dates and sizes need both entries; without them the list keeps its default order.
        if (!item1 || !item2)
            return std::nullopt;
        // Dates are compared as numbers built from year, month, day, hour and minute.
        return Order(kyToolbox::Date_ConvertToNumber_YMDHM(item1->ModificationDate),
                     kyToolbox::Date_ConvertToNumber_YMDHM(item2->ModificationDate));
    case 2:
        if (!item1 || !item2)
            return std::nullopt;
        return Order(item1->Size, item2->Size);
    default:
        return std::nullopt;
    }
}

} // namespace quobra::CommandRules
