/*
 * Builds a recent-menu caption; a code outside 0 to 3 gets no protocol word, and SFTP (3) shows
 * the second path without the address.
 */
#include "app/cRecentMenuItem.h"

namespace quobra {

QString cRecentMenuItem::Caption(const QString& name, const QString& address, qint64 protocol, const QString& path2)
{
    static const char* const kWords[] = {"FTP", "FTPES", "FTPS", "SFTP"};
    const QString word = protocol >= 0 && protocol <= 3 ? QString::fromLatin1(kWords[protocol]) : QString();
    const QString where = protocol == 3 ? path2 : address + path2;
    return word + QStringLiteral(" > ") + name + QStringLiteral(" > ") + where;
}

} // namespace quobra
