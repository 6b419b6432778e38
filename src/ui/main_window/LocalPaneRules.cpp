/*
 * Decisions of the local pane computed from strings and numbers alone; folder existence comes only
 * through the FolderTest callback. IsInside is the shared "/"-bordered containment test that
 * MoveDestinationText and FavoriteLabel build on.
 */
#include "ui/main_window/LocalPaneRules.h"

#include "texts/kAlerts.h"
#include "util/StringUtils.h"

#include <cmath>

namespace quobra::LocalPane {

bool AllowAction(qint64 currentProcess, bool idle, qint64 kind)
{
    // -1 means no task; with the progress bar hidden every kind is allowed.
    if (currentProcess == -1 || idle)
        return true;
    switch (currentProcess) {
    case 0:  // download
    case 5:  // upload
    case 19: // raw command
        return false;
    case 1: case 2: case 3: case 4: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17:
    case 18: case 20:
        // E.g. task 3 allows kNavigation (1) and kDoubleClick (6) but refuses kActionMenu (2) and
        // kDrop (5); task numbers not listed allow every kind.
        return kind != kActionMenu && kind != kDrop;
    default:
        return true;
    }
}

PathCrumbs PathTabs(const QString& path)
{
    // E.g. "/a//b/" squeezes to "/a/b/", chops to "/a/b" and splits into "", "a", "b": built
    // becomes "/", "/a", "/a/b", so the crumbs keep lengths 1, 2 and 4, and with Suffix the tab
    // paths are "//", "/a/" and "/a/b/".
    const QString squeezed = StringUtils::Squeeze(path, QStringLiteral("/"));
    PathCrumbs tabs;
    if (squeezed == QLatin1String("/")) {
        tabs.Path = squeezed;
        tabs.Crumbs.append({squeezed, 1});
        return tabs;
    }
    // Every tab's path is the path up to its folder, then "/": the root's is "//".
    tabs.Suffix = QStringLiteral("/");
    const QString chopped = StringUtils::Chop(squeezed, QStringLiteral("/"));
    QString& built = tabs.Path;
    for (const QStringView field : QStringView(chopped).split(QLatin1Char('/'))) {
        const QString label = field.isEmpty() ? QStringLiteral("/") : field.toString();
        if (!built.isEmpty() && built != QLatin1String("/"))
            built += QLatin1Char('/');
        built += label;
        tabs.Crumbs.append({label, built.size()});
    }
    return tabs;
}

std::optional<QString> FolderToShow(const QString& path, const QString& current, const QString& home,
                                    const FolderTest& isFolder)
{
    if (path.contains(QChar(0)))
        return std::nullopt;
    // A relative path is never passed to isFolder.
    if (path.startsWith(QLatin1Char('/')) && isFolder(path))
        return path;
    return current.isEmpty() ? home : current;
}

QString RestoredFolder(const QString& stored, const QString& home, const FolderTest& isFolder)
{
    // trimmed only decides blankness; the stored text is returned untrimmed.
    if (!stored.trimmed().isEmpty() && stored.startsWith(QLatin1Char('/')) && !stored.contains(QChar(0))
        && isFolder(stored))
        return stored;
    return home;
}

bool IsInside(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || !path.startsWith(folder))
        return false;
    // E.g. folder "/home/ann": "/home/ann/x" has "/" at index 9 and is inside, "/home/anna" has
    // "a" there and is not; a folder ending in "/", such as "/", contains everything that starts
    // with it.
    return path.size() == folder.size() || folder.endsWith(QLatin1Char('/')) || path.at(folder.size()) == QLatin1Char('/');
}

QString DeleteMessage(const QList<std::pair<QString, bool>>& selected)
{
    // Two or more rows get the general question without names; no rows give an empty text.
    if (selected.size() >= 2)
        return kAlerts::kAlert_DeleteSelectedItems();
    if (selected.isEmpty())
        return QString();
    const QString message = selected.first().second ? kAlerts::kAlert_DeleteFolder() : kAlerts::kAlert_DeleteFile();
    // Every "%1" in the question takes the one row's name.
    return QString(message).replace(QLatin1String("%1"), selected.first().first);
}

bool IsUsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

int DragPictureHeight(int rows, int rowHeight, int listHeight)
{
    int height = 0;
    // E.g. 10 rows of 20 with a list height of 150: 20, 40 … 140, then 160 reaches the limit and
    // the height is 150; zero or negative rows give 0.
    for (int i = 0; i < rows; ++i) {
        height += rowHeight;
        if (height >= listHeight) {
            height = listHeight;
            break;
        }
    }
    return height;
}

int DragPictureTop(int mouseY, int pictureHeight)
{
    // E.g. mouseY 5 and height 15 give -2.5, cut to -2 rather than floored to -3.
    return int(std::trunc(double(mouseY) - double(pictureHeight) / 2.0));
}

QString MoveDestinationText(const QString& target, const QString& current)
{
    // Being inside with the same length means target is current itself, which is named by its
    // whole path.
    if (current.isEmpty() || !IsInside(target, current) || target.size() == current.size())
        return target;
    QString rest = target.mid(current.size());
    // Outer ":" are dropped and inner ones become "/": current "/Users" and target "/Users/Sub"
    // give "/Sub".
    rest = StringUtils::Trim(rest, QStringLiteral(":"));
    return rest.replace(QLatin1Char(':'), QLatin1Char('/'));
}

QString FavoriteLabel(const QString& path, const QString& home)
{
    // A home of "/" would put "~" before every path, so it never shortens one; path equal to home
    // gives "~".
    if (home.isEmpty() || home == QLatin1String("/") || !IsInside(path, home))
        return path;
    return QLatin1Char('~') + path.mid(home.size());
}

QString VolumeLabel(const QString& name, const QString& mountPoint)
{
    if (!name.isEmpty())
        return name;
    // E.g. "/Volumes/Disk" gives "Disk"; "/" has no non-empty parts and gives "/".
    const QStringList parts = mountPoint.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("/") : parts.last();
}

} // namespace quobra::LocalPane
