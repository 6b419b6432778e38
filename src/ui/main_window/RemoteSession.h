#pragma once

#include "model/FTP_DirectoryItemParser.h"
#include "ui/navbar/PathCrumbs.h"

#include <QList>
#include <QString>
#include <QStringView>

// Decisions of the window's remote sessions that need no widget: the connecting line of the
// log, the navigation bar's tabs for a remote path, the folder a double-click opens, the SFTP
// location of a folder, the form a favourite folder is saved in, and which alert a refused
// login step gets.
namespace quobra::RemoteSession {

// The fields of a connect spec (a recent location's tag), TAB-separated and counted from 1;
// "" when it has fewer.
QString SpecField(const QString& connectSpec, int field);

// "Connecting to HOST Port: 21 ..." and a line end: the connecting text with every "'" taken out.
QString ConnectingLine(const QString& address, qint64 port);

// "Quobra" and the version, then a line end: the first line of every session's log.
QString BannerLine();

// The remote navigation bar's tabs for path: one per folder level. FTP paths are the server's
// own ("/home/user": "/", "home", "user"); SFTP paths are "host/folder/" with their outer
// slashes taken off ("host/~/www": "host", "Home", "www", each leading to "host/.../").
PathCrumbs NavBarTabs(const QString& path, bool sftp);

// The entry of one line of an SFTP listing, or none: a line the parser cannot read, and names
// no folder can hold (empty, ".", "..", or with "/", NUL, CR or LF), as in an FTP listing.
FTP_DirectoryItemPtr SFTP_ListingEntry(const FTP_DirectoryItemParser& parser, const QString& line);

// The folder a double-click on a folder entry named name opens from currentPath: one "/" between
// them unless currentPath (trimmed) already ends with one. SFTP locations end with "/" already.
QString JoinFolder(const QString& currentPath, const QString& name);

// An SFTP location: the text without its outer slashes, followed by one "/" ("/" when empty).
QString SFTP_Location(const QString& path);
// The first field of an SFTP location: its host.
QString SFTP_LocationHost(const QString& location);

// path begins with prefix and goes on (if at all) with a "/": "/home/ann" is no prefix of
// "/home/anna". Exact case; an empty prefix is no prefix.
bool StartsAtBoundary(const QString& path, const QString& prefix);

// The saved-folder form of an FTP folder p: relative to the home folder (taken off only at a
// "/" boundary), prefixed by removed when that is not empty, without a leading "/"; "/" for the
// home folder itself.
QString FTP_FavoritePath(const QString& p, const QString& home, const QString& removed);
// The saved-folder form of an SFTP location p: the folder after the host, with one "/" at each end.
QString SFTP_FavoritePath(const QString& p, const QString& address);

// What a session's task was doing when its connection was lost.
struct LostTask
{
    enum Kind { None, Other, Transfer, Listing };
    Kind What = None;
    QString Name;    // the file being transferred, or the folder being listed
    qint64 Done = 0; // bytes of the file moved so far
    qint64 Size = 0; // the file's size
};
// The message of the alert about the lost connection to the account: the file and how much of it
// was moved, the folder that was being listed, or only the account; empty for None (a session
// that ended itself, as a raw "QUIT" does).
QString ConnectionLostMessage(const QString& account, const LostTask& task);

// The alert a refused login step gets.
enum class LoginError { Authentication, InitialFolder, Other };
LoginError LoginErrorKind(QStringView stage);

} // namespace quobra::RemoteSession
