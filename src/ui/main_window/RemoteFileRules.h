#pragma once

#include <QString>
#include <QStringList>

// Decisions of the remote file commands that need no widget: the web address of an entry, the
// folder an SFTP location names, and the wording of the move-or-copy question.
namespace quobra::RemoteFileRules {

// The web address of the entry name listed in location, for an account published at baseURL
// (may be empty, may end with "/") whose session's home folder is home ("" for "/", no trailing
// "/"): the home folder at the start of location becomes the address of baseURL, and an address
// that does not begin with baseURL gets it in front, with one "/" between them. removed is the
// part of the path the session reported taken off with the home folder ("" for none).
QString WebAddress(const QString& baseURL, const QString& location, const QString& name, const QString& home,
                   const QString& removed);

// The server folder of an SFTP location (host, "/", folder path, "/"): "host/var/www/" gives
// "/var/www", "host/" and "host" give "/".
QString SFTP_ServerFolder(const QString& location);

// How the move-or-copy question names the folder rows were dropped on: a folder inside the
// current one by the rest of its path without outer "/" ("docs"), any other by its whole path.
QString MoveTargetLabel(const QString& target, const QString& current);

// The move-or-copy question for the dragged entries' names and the target's label.
QString MoveQuestion(const QStringList& names, const QString& label);

} // namespace quobra::RemoteFileRules
