/*
 * Wording and paths for the remote file commands: WebAddress maps a server path onto a web address
 * under baseURL, SFTP_ServerFolder cuts the host off a location, and MoveTargetLabel with
 * MoveQuestion word the move-or-copy question. Containment is tested with LocalPane::IsInside, so
 * only "/" borders count.
 */
#include "ui/main_window/RemoteFileRules.h"

#include "texts/kAlerts.h"
#include "ui/main_window/LocalPaneRules.h"
#include "util/StringUtils.h"

namespace quobra::RemoteFileRules {

namespace {

const QString kSlash = QStringLiteral("/");

} // namespace

QString WebAddress(const QString& baseURL, const QString& location, const QString& name, const QString& homeFolder,
                   const QString& removed)
{
    // The root as home folder is the empty one.
    const QString home = homeFolder == kSlash ? QString() : homeFolder;
    // Only one trailing "/" is taken off, for joining with paths that begin with "/".
    const QString base = baseURL.endsWith(kSlash) ? baseURL.chopped(1) : baseURL;
    // The home folder becomes the base only where it is the start of the folder.
    QString address = location;
    if (!home.isEmpty() && LocalPane::IsInside(location, home))
        address = base + location.mid(home.size());
    address += address.endsWith(kSlash) ? name : kSlash + name;
    if (!removed.isEmpty()) {
        const QString part = home + kSlash + removed + kSlash;
        if (address.startsWith(part))
            address = home + kSlash + address.mid(part.size());
    }
    // Compared without case, so a base differing only in letter case is not added twice; an empty
    // baseURL never adds anything.
    if (!address.startsWith(baseURL, Qt::CaseInsensitive)) {
        if (baseURL.endsWith(kSlash) && address.startsWith(kSlash))
            address = base + address;
        else
            address = baseURL + address;
    }
    return address;
}

QString SFTP_ServerFolder(const QString& location)
{
    const qsizetype slash = location.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return kSlash;
    // E.g. "host/var/www/" gives "/var/www/", trimmed to "var/www" and returned as "/var/www".
    const QString folder = StringUtils::Trim(location.mid(slash), kSlash);
    return kSlash + folder;
}

QString MoveTargetLabel(const QString& target, const QString& current)
{
    if (current.isEmpty() || target == current || !LocalPane::IsInside(target, current))
        return target;
    // E.g. current "/a" and target "/a/docs" give "docs".
    return StringUtils::Trim(target.mid(current.size()), kSlash);
}

QString MoveQuestion(const QStringList& names, const QString& label)
{
    // One name fills both placeholders; more names give a question that names only the target.
    if (names.size() == 1)
        return kAlerts::kAlert_MoveCopySelectedItem().arg(names.first(), label);
    return kAlerts::kAlert_MoveCopySelectedItems().arg(label);
}

} // namespace quobra::RemoteFileRules
