/*
 * Keeps a small remote file system in memory and serves it through a FakeFtpServer. The
 * constructor registers handlers for the folder, file, rename and transfer commands; each one
 * resolves its argument with Abs against the server's Cwd, then reads or changes Folders and
 * Files. Folders is a set of absolute paths, and Files maps absolute paths to their content. Each
 * LIST builds its listing from these through Children and ListingOf. The public fields after the
 * constructor are settings a test changes to refuse, slow, cut or end a command; Restart and
 * VanishAt are used once and then reset.
 */
#pragma once

#include "FakeFtpServer.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <utility>

namespace quobra::test {

// A remote tree kept in memory behind the scripted server: folders and files by absolute path,
// with the commands that walk and change it. A folder's listing may carry extra raw lines.
class RemoteTree
{
public:
    explicit RemoteTree(FakeFtpServer& server)
        : Server(server)
    {
        // The root always exists: AddFolder stops before "/", and CWD, LIST and Children rely on
        // it being there.
        Folders.insert(QStringLiteral("/"));
        Server.On(QStringLiteral("CWD"), [this](const QString& a) {
            const QString path = Abs(a);
            // Refusals are checked before existence, so a test can refuse a folder that exists; a
            // refused CWD leaves Cwd unchanged.
            if (CwdRefusals.contains(path))
                return Server.Send(CwdRefusals.value(path));
            if (!Folders.contains(path))
                return Server.Send("550 Failed to change directory.\r\n");
            Server.Cwd = path;
            // SlowCwd is compared with the raw argument, not the absolute path; a match delays the
            // reply by 300 ms, after Cwd has already changed.
            Server.Send("250 Directory successfully changed.\r\n", a == SlowCwd ? 300 : 0);
        });
        Server.On(QStringLiteral("MKD"), [this](const QString& a) {
            const QString path = Abs(a);
            if (Folders.contains(path) || Files.contains(path))
                return Server.Send("550 Create directory operation failed.\r\n");
            Folders.insert(path);
            // The reply quotes the absolute path: MKD "b" while in "/a" gives 257 "/a/b".
            Server.Send("257 \"" + path.toUtf8() + "\" created\r\n");
        });
        Server.On(QStringLiteral("RMD"), [this](const QString& a) {
            const QString path = Abs(a);
            // Only an empty folder is removed; Children counts both the files and the folders
            // directly below it.
            if (!Folders.contains(path) || !Children(path).isEmpty())
                return Server.Send("550 Remove directory operation failed.\r\n");
            Folders.remove(path);
            Server.Send("250 Remove directory operation successful.\r\n");
        });
        Server.On(QStringLiteral("DELE"), [this](const QString& a) {
            // A folder path is never a key of Files, so DELE of a folder gets 550.
            if (!Files.remove(Abs(a)))
                return Server.Send("550 Delete operation failed.\r\n");
            Server.Send("250 Delete operation successful.\r\n");
        });
        Server.On(QStringLiteral("SIZE"), [this](const QString& a) {
            const QString path = Abs(a);
            if (!Files.contains(path))
                return Server.Send("550 Could not get file size.\r\n");
            Server.Send("213 " + QByteArray::number(Files.value(path).size()) + "\r\n");
        });
        Server.On(QStringLiteral("REST"), [this](const QString& a) {
            // A non-numeric argument gives 0. The offset waits for the next RETR or STOR, which
            // resets it to 0.
            Restart = a.toLongLong();
            Server.Send("350 Restart position accepted.\r\n");
        });
        Server.On(QStringLiteral("RNFR"), [this](const QString& a) {
            // This is answered 350 even for a missing path; the existence check comes with RNTO,
            // which only moves entries of Files.
            RenameFrom = Abs(a);
            Server.Send("350 Ready for RNTO.\r\n");
        });
        Server.On(QStringLiteral("RNTO"), [this](const QString& a) {
            if (!Files.contains(RenameFrom))
                return Server.Send("550 Rename failed.\r\n");
            Files.insert(Abs(a), Files.take(RenameFrom));
            Server.Send("250 Rename successful.\r\n");
        });
        Server.On(QStringLiteral("SITE"), [this](const QString&) { Server.Send("200 SITE command ok.\r\n"); });
        Server.On(QStringLiteral("LIST"), [this](const QString&) {
            // The argument is ignored: the current folder is listed, with its own ending when
            // ListingEnds names it.
            if (ListRefusals.contains(Server.Cwd))
                return Server.Send(ListRefusals.value(Server.Cwd));
            Server.Listing = ListingOf(Server.Cwd);
            Server.SendListing(ListingEnds.value(Server.Cwd, Server.ListEnd));
        });
        Server.On(QStringLiteral("RETR"), [this](const QString& a) {
            const QString path = Abs(a);
            // The file is checked before TakeDataRequest, so a 550 leaves an answered PASV or PORT
            // unused; when TakeDataRequest returns false it has already answered 425.
            if (!Files.contains(path))
                return Server.Send("550 Failed to open file.\r\n");
            if (!Server.TakeDataRequest())
                return;
            // Example: a 10-byte file after REST 4 sends its last 6 bytes; an offset past the end
            // sends nothing.
            const QByteArray content = Files.value(path).mid(std::exchange(Restart, 0));
            Server.Send("150 Opening BINARY mode data connection.\r\n");
            Server.WithDataConnection([this, content](QTcpSocket* data) {
                // No 226 is sent here; the 426 goes out only when the client closes the data
                // connection.
                if (HoldDownload) {
                    // A slow transfer: a first piece, then nothing until the client gives up.
                    data->write(content.left(1000));
                    QObject::connect(data, &QTcpSocket::disconnected, data,
                                     [this] { Server.Send("426 Connection closed; transfer aborted.\r\n"); });
                    return;
                }
                // VanishAt is reset to -1 as its bytes are written, and Vanish runs 150 ms after
                // the flush.
                if (VanishAt >= 0) {
                    // The server goes away once this much has gone out.
                    data->write(content.left(std::exchange(VanishAt, -1)));
                    data->flush();
                    QTimer::singleShot(150, &Server, [this] { Server.Vanish(VanishWithReset); });
                    return;
                }
                // With 5000 bytes and CutDownloadAt 2000, only 2000 bytes go, yet the reply is
                // still 226, sent 30 ms after the data connection is closed.
                const qsizetype sent = CutDownloadAt >= 0 ? qMin<qsizetype>(CutDownloadAt, content.size()) : content.size();
                data->write(content.left(sent));
                data->flush();
                data->disconnectFromHost();
                Server.Send("226 Transfer complete.\r\n", 30);
            });
        });
        Server.On(QStringLiteral("STOR"), [this](const QString& a) {
            // The data request is used up before Storing runs and before 150 is sent.
            if (!Server.TakeDataRequest())
                return;
            const QString path = Abs(a);
            if (Storing)
                Storing(path);
            // Bytes before the offset are kept: a 10-byte file after REST 4 that then receives 3
            // bytes becomes 7 bytes long.
            const qint64 offset = std::exchange(Restart, 0);
            Server.Send("150 Ok to send data.\r\n");
            Server.WithDataConnection([this, path, offset](QTcpSocket* data) {
                auto received = std::make_shared<QByteArray>();
                // Shared so that finish stores only once, although readyRead, disconnected and the
                // state check below can each call it.
                auto done = std::make_shared<bool>(false);
                auto finish = [this, path, offset, received, done, data] {
                    if (*done)
                        return;
                    *done = true;
                    // Bytes still buffered when the connection ended are taken in before the file
                    // is stored.
                    received->append(data->readAll());
                    Files.insert(path, Files.value(path).left(offset) + *received);
                    Server.Send("226 Transfer complete.\r\n");
                };
                QObject::connect(data, &QTcpSocket::readyRead, data, [this, data, received, done, finish] {
                    received->append(data->readAll());
                    // The threshold counts every byte received so far; setting done keeps the
                    // later disconnect from storing anything, and no 226 follows.
                    if (VanishAt >= 0 && received->size() >= VanishAt) {
                        // Gone with the file half received: nothing is stored.
                        VanishAt = -1;
                        *done = true;
                        Server.Vanish(VanishWithReset);
                        return;
                    }
                    // The upload is stored cut to exactly CutUploadAt bytes and is still answered
                    // 226.
                    if (CutUploadAt >= 0 && received->size() >= CutUploadAt) {
                        received->truncate(CutUploadAt);
                        data->abort();
                        finish();
                    }
                });
                QObject::connect(data, &QTcpSocket::disconnected, data, finish);
                // When the client has already gone by the time the connection is handed over, no
                // disconnected signal will come, so the upload is finished at once.
                if (data->state() != QAbstractSocket::ConnectedState)
                    finish();
            });
        });
    }

    // Relative paths are joined to Cwd; doubled slashes collapse, and a trailing slash is dropped
    // except on the root. Example: with Cwd "/a", "b/" gives "/a/b" and "" gives "/a".
    QString Abs(const QString& argument) const
    {
        QString path = argument.startsWith(QLatin1Char('/')) ? argument
                     : (Server.Cwd == QStringLiteral("/") ? QStringLiteral("/") : Server.Cwd + QLatin1Char('/')) + argument;
        while (path.contains(QStringLiteral("//")))
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
        if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path;
    }

    // Returns the names, not the paths, of the files and folders right below folder, sorted. For
    // "/a", the path "/a/b" gives "b", while "/a/b/c" is skipped.
    QStringList Children(const QString& folder) const
    {
        const QString prefix = folder == QStringLiteral("/") ? folder : folder + QLatin1Char('/');
        QStringList out;
        for (const QString& path : Folders.values() + Files.keys()) {
            if (path != folder && path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/')))
                out << path.mid(prefix.size());
        }
        out.sort();
        return out;
    }

    QByteArray ListingOf(const QString& folder) const
    {
        const QString prefix = folder == QStringLiteral("/") ? folder : folder + QLatin1Char('/');
        // Every listing starts with "." and ".." and then has one ls -l style line per child, with
        // file sizes right-justified to 12 columns.
        QByteArray listing = "drwxr-xr-x    2 1000     1000         4096 Jan 02  2020 .\r\n"
                             "drwxr-xr-x    2 1000     1000         4096 Jan 02  2020 ..\r\n";
        for (const QString& name : Children(folder)) {
            const QString path = prefix + name;
            if (Folders.contains(path))
                listing += "drwxr-xr-x    2 1000     1000         4096 Jan 02  2020 " + name.toUtf8() + "\r\n";
            else
                listing += "-rw-r--r--    1 1000     1000 " + QByteArray::number(Files.value(path).size()).rightJustified(12)
                           + " Jan 02  2020 " + name.toUtf8() + "\r\n";
        }
        // Raw extra lines follow the generated ones, for entries the tree itself does not hold.
        return listing + ExtraListing.value(folder);
    }

    void AddFile(const QString& path, const QByteArray& content)
    {
        Files.insert(path, content);
        // Parent folders are added too: "/x/y/f" adds "/x/y" and "/x".
        AddFolder(QFileInfo(path).path());
    }

    void AddFolder(const QString& path)
    {
        // Walks up with QFileInfo::path until it reaches "/", which the constructor inserted.
        for (QString folder = path; folder != QStringLiteral("/"); folder = QFileInfo(folder).path())
            Folders.insert(folder);
    }

    FakeFtpServer& Server;
    QSet<QString> Folders;
    QMap<QString, QByteArray> Files;
    QHash<QString, QByteArray> ExtraListing;
    // Folders whose listing ends otherwise than the server's listings do.
    QHash<QString, FakeFtpServer::DataEnd> ListingEnds;
    // Folders the server will not enter, or list, with the reply it gives instead.
    QHash<QString, QByteArray> CwdRefusals;
    QHash<QString, QByteArray> ListRefusals;
    // The offset from the last REST, used by the next RETR or STOR.
    qint64 Restart = 0;
    // The source of the last RNFR; RNTO does not clear it.
    QString RenameFrom;
    qint64 CutDownloadAt = -1; // the data connection ends after this many bytes
    qint64 CutUploadAt = -1;
    bool HoldDownload = false;
    // The next download or upload makes the server go away once this many bytes have passed
    // (with a reset when VanishWithReset); once.
    qint64 VanishAt = -1;
    bool VanishWithReset = false;
    QString SlowCwd; // its change of folder is answered late
    // Runs when an upload's "STOR" arrives, before it is answered.
    std::function<void(const QString& path)> Storing;
};

} // namespace quobra::test
