#pragma once

#include "platform/Date.h"

#include <QString>

#include <memory>

namespace quobra {

// One remote file, folder or link as a listing line describes it.
class FTP_DirectoryItem
{
public:
    FTP_DirectoryItem() : ModificationDate(Date::Now()) {}
    // For the parser, which always sets the date itself.
    struct NoDate {};
    explicit FTP_DirectoryItem(NoDate) {}

    Date ModificationDate;
    QString Link;
    QString Name;
    quint64 Size = 0;
    bool Folder = false;
    bool Linked = false;
    QString Permissions;
    qint64 Links = 0;
    QString Owner;
    QString Group;
    QString Location;
};

using FTP_DirectoryItemPtr = std::shared_ptr<FTP_DirectoryItem>;

} // namespace quobra
