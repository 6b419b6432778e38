#include "platform/LocalFolderReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace quobra {

namespace {

// The facts of name in folder (a descriptor, or AT_FDCWD for a path): what a link leads to, and
// a plain entry with no date when it is gone.
void LookAt(int folder, const char* name, LocalEntry* entry)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    entry->Link = S_ISLNK(info.st_mode);
    // A link stands for what it leads to, when it leads anywhere.
    if (entry->Link && ::fstatat(folder, name, &info, 0) != 0)
        return;
    entry->Folder = S_ISDIR(info.st_mode);
    entry->Size = qint64(info.st_size);
    entry->HasModified = true;
    entry->Modified = qint64(info.st_mtim.tv_sec);
}

} // namespace

LocalEntry LocalEntry::At(const QByteArray& path)
{
    LocalEntry entry;
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    entry.Name = QFile::decodeName(name);
    entry.Path = QFile::decodeName(path);
    entry.RealName = LocalRealName(name.constData());
    LookAt(AT_FDCWD, path.constData(), &entry);
    return entry;
}

LocalEntry LocalEntry::From(const QFileInfo& item)
{
    LocalEntry entry;
    entry.Name = item.fileName();
    entry.Path = item.absoluteFilePath();
    entry.Link = item.isSymLink();
    entry.Folder = item.isDir();
    entry.Size = item.size();
    const QDateTime modified = item.lastModified();
    entry.HasModified = modified.isValid();
    if (entry.HasModified)
        entry.Modified = modified.toSecsSinceEpoch();
    return entry;
}

QByteArray LocalRealName(const char* name)
{
    // Plain ASCII, most names, always comes back.
    const char* c = name;
    while (*c && static_cast<unsigned char>(*c) < 0x80)
        ++c;
    if (!*c)
        return QByteArray();
    const QByteArray bytes(name);
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes ? QByteArray() : bytes;
}

LocalFolderReader::LocalFolderReader(const QString& path)
{
    // "//" and a trailing "/" name the same folder as the clean path; entries get clean paths.
    const QString clean = QDir::cleanPath(path);
    Prefix = clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
    Folder = ::opendir(QFile::encodeName(clean).constData());
    // Once for the whole folder: the zone as it is now.
    ::tzset();
}

LocalFolderReader::~LocalFolderReader()
{
    if (Folder)
        ::closedir(Folder);
}

const struct dirent* LocalFolderReader::ReadName()
{
    if (!Folder)
        return nullptr;
    for (;;) {
        const struct dirent* child = ::readdir(Folder);
        if (!child)
            return nullptr;
        if (!IsSelfOrParentEntry(child->d_name))
            return child;
    }
}

bool LocalFolderReader::AtEnd()
{
    if (!Ahead)
        Ahead = ReadName();
    return !Ahead;
}

bool LocalFolderReader::Next(LocalEntry* entry)
{
    const struct dirent* child = Ahead ? std::exchange(Ahead, nullptr) : ReadName();
    if (!child)
        return false;
    *entry = LocalEntry();
    entry->Name = QFile::decodeName(child->d_name);
    entry->Path = Prefix + entry->Name;
    entry->RealName = LocalRealName(child->d_name);
    LookAt(::dirfd(Folder), child->d_name, entry);
    return true;
}

} // namespace quobra
