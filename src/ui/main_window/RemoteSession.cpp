/*
 * Builds the texts and paths that the main window's remote sessions need, using only strings and
 * the small LostTask struct, and keeps no state between calls. StartsAtBoundary is the shared test
 * that both favourite-path functions apply before cutting a home folder or host off a path.
 * NavBarTabs builds the tabs' target path and the crumbs in one pass, and each crumb holds a
 * length of that path. The message functions pick a localised text by task kind or login stage and
 * fill its placeholders.
 */
#include "ui/main_window/RemoteSession.h"

#include "ftp/FTP_DataSocketProcess.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kErrors.h"
#include "ui/main_window/TransferProgressText.h"
#include "util/StringUtils.h"
#include "util/kyToolbox.h"

namespace quobra::RemoteSession {

namespace {

const QString kSlash = QStringLiteral("/");

// Only the first match is replaced, so a second "%1" in text stays, and text brought in by with is
// never searched again.
QString ReplaceFirst(QString text, QStringView what, const QString& with)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

QString ConnectionLostMessage(const QString& account, const LostTask& task)
{
    // Transfer fills four placeholders in order: account, file name, then the moved and total
    // sizes, each formatted by TransferProgress_Amount. Other leaves the switch and gets the
    // account-only message.
    switch (task.What) {
    case LostTask::None:
        return QString();
    case LostTask::Transfer:
        return kErrors::kError_ConnectionLostDuringTransfer().arg(account, task.Name,
                                                                  TransferProgress_Amount(task.Done),
                                                                  TransferProgress_Amount(task.Size));
    case LostTask::Listing:
        return kErrors::kError_ConnectionLostDuringListing().arg(account, task.Name);
    case LostTask::Other:
        break;
    }
    return kErrors::kError_ConnectionLost().arg(account);
}

bool StartsAtBoundary(const QString& path, const QString& prefix)
{
    if (prefix.isEmpty() || !path.startsWith(prefix))
        return false;
    // With prefix "/home/ann", "/home/ann" and "/home/ann/x" pass and "/home/anna" fails. With
    // prefix "/home/", "/home/anna" passes, because the boundary is already in the prefix.
    return path.size() == prefix.size() || prefix.endsWith(QLatin1Char('/')) || path.at(prefix.size()) == QLatin1Char('/');
}

QString SpecField(const QString& connectSpec, int field)
{
    // field counts from 1 but section counts from 0: "a\tb\tc" with field 2 gives "b".
    return connectSpec.section(QLatin1Char('\t'), field - 1, field - 1);
}

QString ConnectingLine(const QString& address, qint64 port)
{
    const QString target = address + QLatin1Char(' ') + GenericStrings::kPortLabel() + QLatin1Char(' ')
        + QString::number(port) + QLatin1Char(' ');
    // The target ends with a space so the text after "%1" stays apart from the port. Removing
    // every "'" afterwards also takes any out of the address.
    QString line = ReplaceFirst(GenericStatus::kStatus_ConnectingToCustom(), u"%1", target);
    line.remove(QLatin1Char('\''));
    return line + QLatin1Char('\n');
}

QString BannerLine()
{
    return QStringLiteral("Quobra ") + kyToolbox::Application_GetLongVersion() + QLatin1Char('\n');
}

PathCrumbs NavBarTabs(const QString& path, bool sftp)
{
    // Each tab's path is where the path built so far ends: it only ever grows at its end.
    PathCrumbs tabs;
    // Splitting "/" gives two empty parts, which the FTP branch below would turn into "//" with
    // two "/" tabs.
    if (path == kSlash) {
        tabs.Path = kSlash;
        tabs.Crumbs.append({kSlash, 1});
        return tabs;
    }
    QString& built = tabs.Path;
    // FTP "/home/user" splits into "", "home", "user" and gives "/" (1), "/home" (5), "/home/user"
    // (10). SFTP "host/~/www" gives "host" (4+1), "host/~" (6+1, labelled Home), "host/~/www"
    // (10+1). The +1 covers the "/" appended after the loop.
    for (const QStringView part : QStringView(path).split(QLatin1Char('/'))) {
        if (sftp) {
            // An empty part adds nothing; "~" is the home folder.
            if (part.isEmpty())
                continue;
            if (!built.isEmpty())
                built += kSlash;
            built += part;
            const QString label = part == u"~" ? QStringLiteral("Home") : part.toString();
            // A part of only spaces still extends the path but gets no tab of its own.
            if (!label.trimmed().isEmpty())
                tabs.Crumbs.append({label, built.size() + 1});
        } else {
            const QString field = part.isEmpty() ? kSlash : part.toString();
            if (!built.isEmpty() && built != kSlash)
                built += kSlash;
            built += field;
            tabs.Crumbs.append({field, built.size()});
        }
    }
    // An SFTP location ends with "/".
    if (sftp)
        built += kSlash;
    return tabs;
}

FTP_DirectoryItemPtr SFTP_ListingEntry(const FTP_DirectoryItemParser& parser, const QString& line)
{
    FTP_DirectoryItemPtr entry = parser.Parse(line);
    if (!entry || FTP_DataSocketProcess::IsUnsafeName(entry->Name))
        return nullptr;
    return entry;
}

QString JoinFolder(const QString& currentPath, const QString& name)
{
    if (currentPath.trimmed().endsWith(QLatin1Char('/')))
        return currentPath + name;
    return currentPath + kSlash + name;
}

QString SFTP_Location(const QString& path)
{
    const QString inner = StringUtils::Trim(path, kSlash);
    return inner.isEmpty() ? kSlash : inner + kSlash;
}

QString SFTP_LocationHost(const QString& location)
{
    return location.section(QLatin1Char('/'), 0, 0);
}

QString FTP_FavoritePath(const QString& p, const QString& home, const QString& removed)
{
    QString path = p;
    // With home "/home/ann" and p "/home/ann/www", path becomes "/www" and the result "www", or
    // "pub/www" with removed "pub". For p equal to home, path is empty: "/" without removed,
    // "pub/" with it.
    if (StartsAtBoundary(path, home))
        path = path.mid(home.size());
    QString result;
    if (!removed.isEmpty()) {
        const bool joined = removed.endsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('/'));
        result = joined ? QString(removed + path) : QString(removed + kSlash + path);
    } else {
        result = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    }
    return result.trimmed().isEmpty() ? kSlash : result;
}

QString SFTP_FavoritePath(const QString& p, const QString& address)
{
    QString path = p;
    if (StartsAtBoundary(path, address))
        path = path.mid(address.size());
    return kSlash + StringUtils::Trim(path, kSlash) + kSlash;
}

LoginError LoginErrorKind(QStringView stage)
{
    // Stages match without regard to case. "LOGIN-3", unlike "LOGIN-AUTH-3", is not listed and
    // gives Other, as an empty stage does.
    for (const char* authentication : {"LOGIN-AUTH-1", "LOGIN-AUTH-2", "LOGIN-AUTH-3", "LOGIN-1", "LOGIN-2"}) {
        if (stage.compare(QLatin1String(authentication), Qt::CaseInsensitive) == 0)
            return LoginError::Authentication;
    }
    if (stage.compare(QLatin1String("LOGIN-4"), Qt::CaseInsensitive) == 0)
        return LoginError::InitialFolder;
    return LoginError::Other;
}

} // namespace quobra::RemoteSession
