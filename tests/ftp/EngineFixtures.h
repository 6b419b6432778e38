#pragma once

#include "model/FTP_DirectoryItem.h"
#include "model/FTP_Server.h"
#include "platform/Date.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quobra::test {

// An FTP account of the scripted server on port: user "ann", the password given.
inline FTP_ServerPtr FakeAccount(quint16 port, const QString& initialPath = QString(), bool passive = true,
                                 bool stayConnected = false, const QString& password = QStringLiteral("secret"))
{
    return std::make_shared<FTP_Server>(QStringLiteral("fake"), QStringLiteral("127.0.0.1"), port, QString(),
                                        initialPath, passive, QStringLiteral("ann"), password,
                                        qint64(FTP_Server::ProtocolFTP), qint64(0), QString(),
                                        std::make_shared<Date>(Date::Now()), false, stayConnected,
                                        qint64(FTP_Server::LoginPassword), QString());
}

// A remote entry as a listing would give it: its name, whether it is a folder, its size.
inline FTP_DirectoryItemPtr Entry(const QString& name, bool folder, qint64 size = 0)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = name;
    item->Folder = folder;
    item->Size = quint64(size);
    return item;
}

// A fresh local folder for each download, all inside one temporary folder.
class LocalFolders
{
public:
    bool IsValid() const { return Dir.isValid(); }
    QString Next()
    {
        const QString path = Dir.filePath(QStringLiteral("f%1").arg(++Made));
        QDir().mkpath(path);
        return path;
    }

private:
    QTemporaryDir Dir;
    int Made = 0;
};

} // namespace quobra::test
