#pragma once

#include <QString>

namespace quobra {

// One entry of the recent-locations list. The GUI shows every visible entry as an item of the
// "Open Recent" submenu; an entry replaced by a newer one of the same location stays in the
// list, hidden, until it falls off the end.
class cRecentMenuItem
{
public:
    // "FTP > Office > ftp.example.com/pub"; for SFTP (code 3) the second path alone follows
    // the name.
    static QString Caption(const QString& name, const QString& address, qint64 protocol, const QString& path2);

    QString Text;
    // The connect spec: name, address, path, second path and protocol code, joined by TAB.
    QString Tag;
    bool Visible = true;
};

} // namespace quobra
