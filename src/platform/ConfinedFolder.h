#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace quobra {

// A local folder opened once; everything below it is reached from its descriptor, one name at a
// time and never through a link. Someone who renames or links entries inside it meanwhile can
// make a step fail, but never lead it outside: a path is never looked up again.
class ConfinedFolder
{
public:
    enum class Outcome {
        Done,
        // A link, or something that came in the place looked at, stands where a folder or a
        // file of ours was to be: refused.
        Refused,
        // The system said no (no permission, no room, a plain file where a folder must be).
        Failed,
    };

    // What an item was when it was looked at. What is opened later is taken for it only while it
    // is still the same item, so that nothing put in its place meanwhile (a link above all) is.
    struct Identity
    {
        dev_t Device = 0;
        ino_t Inode = 0;
        mode_t Type = 0; // the kind bits of its mode; 0 when nothing was there

        static Identity Of(const struct stat& info) { return {info.st_dev, info.st_ino, mode_t(info.st_mode & S_IFMT)}; }
        bool Is(const struct stat& info) const
        {
            return Type != 0 && info.st_dev == Device && info.st_ino == Inode && mode_t(info.st_mode & S_IFMT) == Type;
        }
    };

    ConfinedFolder() = default;
    // The folder at path itself; a link to it is followed (the caller chose it). Not open when
    // it cannot be opened.
    static ConfinedFolder Open(const QString& path);

    bool IsOpen() const { return bool(Handle); }
    // The path this folder was reached by: for display and events only, never to open it again.
    const QString& Path() const { return FolderPath; }
    int Descriptor() const;

    // The folder below this one along parts (single names), each a real folder, made when
    // missing if create is set. When the system says no, errno tells why ("Not a directory" for
    // a file where a folder must be).
    ConfinedFolder Folder(const QStringList& parts, bool create, Outcome* outcome) const;
    // The entry name here, not followed when it is a link unless followLink is set (then what it
    // leads to, wherever that is; looked at, never opened); false when there is none.
    bool Inspect(const QString& name, struct stat* info, bool followLink = false) const;
    struct Entry
    {
        QString Name;
        // The name's own bytes when they are not UTF-8 text (Name then shows U+FFFD in their
        // place and names some other item or none); empty for every other name.
        QByteArray RealName;
        struct stat Info {}; // a link's own, not followed
    };
    // The entries here ("." and ".." never) in the order the file system gives them; none when
    // the folder cannot be read, and then *error (when given) tells why (0 when it could).
    std::vector<Entry> Entries(int* error = nullptr) const;
    // The plain file at parts (single names) below this folder, open for reading. The folders on
    // the way must be real folders; the file may be a link, followed only as far as it stays
    // below this folder. Anything else (a pipe, a socket, a device, a folder, a link on the way,
    // out of this folder or to nothing) is Refused without being opened; something swapped in
    // after the look is Refused after an open that cannot wait. Failed when the system says no
    // (gone, no permission); errno then tells why.
    int ReadFile(const QStringList& parts, Outcome* outcome) const;
    // The folder name in the folder at path (a link to that one is followed: the user chose it),
    // never through a link, and only while it is still the folder identity describes: anything
    // else in its place is Refused. An empty name stands for the folder at path itself. When the
    // system says no, errno tells why.
    static ConfinedFolder OpenHanded(const QString& path, const QString& name, const Identity& identity,
                                     Outcome* outcome);
    // The plain file name in the folder at path, open for reading, never through a link, and only
    // while it is still the file identity describes; Refused and Failed as for ReadFile.
    static int ReadHandedFile(const QString& path, const QString& name, const Identity& identity, Outcome* outcome);
    // A new file name here, open for writing (with mode, less the umask); Refused when anything
    // is already there. When the system says no, errno tells why.
    int CreateFile(const QString& name, mode_t mode, Outcome* outcome) const;
    // The plain file name here, open for writing at its end; Refused for a link, anything that
    // is not a plain file, and a file that HasOtherNames.
    int AppendFile(const QString& name, Outcome* outcome) const;
    // A plain file with other names too (a hard link to it, which may lie outside this folder):
    // never continued, since writing to it changes what every name holds. The path's own entry
    // is looked at, a link not followed.
    static bool HasOtherNames(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink > 1; }
    static bool HasOtherNames(const QString& path);
    bool Rename(const QString& from, const QString& to) const;
    // Removes name when it is still the file identity describes (device and inode), and, when
    // onlyEmpty is set, still empty.
    bool RemoveFile(const QString& name, const struct stat& identity, bool onlyEmpty) const;
    // Removes name when it is still the plain file identity describes (device, inode and owner)
    // with no other name, unless someone holds a lock on it (as a file still being written does).
    bool RemoveUnlocked(const QString& name, const struct stat& identity) const;

private:
    ConfinedFolder(int descriptor, const QString& path);
    // Calls each with every name here, "." and ".." too, in the order the file system gives
    // them, and the descriptor they are relative to; false, with errno telling why, when the
    // folder cannot be read.
    bool ReadNames(const std::function<void(int folder, const char* name)>& each) const;

    std::shared_ptr<const int> Handle; // the descriptor, closed with the last copy
    QString FolderPath;
};

} // namespace quobra
