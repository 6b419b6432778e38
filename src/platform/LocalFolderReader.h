#pragma once

#include <QByteArray>
#include <QString>

#include <dirent.h>

class QFileInfo;

namespace quobra {

// What a file list needs of one local entry, from one look at it (and one more through a link).
struct LocalEntry
{
    QString Name;
    QString Path;
    // The name's own bytes when they are not UTF-8 text: Name then shows U+FFFD in their place,
    // and Path leads to some other item or to nothing. Empty for every other name.
    QByteArray RealName;
    bool Link = false;
    bool Folder = false; // a folder, also through a link
    qint64 Size = 0;     // of what it leads to; 0 for a link to nothing
    bool HasModified = false; // false for a link to nothing
    qint64 Modified = 0;      // seconds since the epoch, of what it leads to

    // The same facts from a QFileInfo (a few items; a listing reads with LocalFolderReader).
    static LocalEntry From(const QFileInfo& item);
    // The same facts of the item at an absolute path in the file system's own bytes, which need
    // not be text.
    static LocalEntry At(const QByteArray& path);
};

// The bytes of a name read from the file system when the text Qt makes of them does not give
// them back (they are not UTF-8): those bytes; otherwise empty.
QByteArray LocalRealName(const char* name);

// "." or "..": a folder's entries for itself and its parent, never an item of its own.
inline bool IsSelfOrParentEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads a local folder's entries in the order the file system gives them, each looked at relative
// to the open folder. Reading the time zone costs the system a look at its zone file: a reader
// reads it once when it opens, so that dates of the whole folder (Date::FromEpochSeconds) need no
// look of their own.
class LocalFolderReader
{
public:
    explicit LocalFolderReader(const QString& path);
    ~LocalFolderReader();
    LocalFolderReader(const LocalFolderReader&) = delete;
    LocalFolderReader& operator=(const LocalFolderReader&) = delete;

    // False for a folder that cannot be read.
    bool IsOpen() const { return Folder != nullptr; }
    // The next entry ("." and ".." never); false at the end. An entry gone before it could be
    // looked at is a plain entry with no date.
    bool Next(LocalEntry* entry);
    // Whether no entry is left (without looking at the next one).
    bool AtEnd();

private:
    const struct dirent* ReadName();

    DIR* Folder = nullptr;
    const struct dirent* Ahead = nullptr; // read by AtEnd, not yet handed out
    QString Prefix; // the folder's path with its "/"
};

} // namespace quobra
