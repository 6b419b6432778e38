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
        uid_t Owner = 0;

        static Identity Of(const struct stat& info)
        {
            return {info.st_dev, info.st_ino, mode_t(info.st_mode & S_IFMT), info.st_uid};
        }
        bool Is(const struct stat& info) const
        {
            return Type != 0 && info.st_dev == Device && info.st_ino == Inode && mode_t(info.st_mode & S_IFMT) == Type;
        }
    };

    // Why an item chosen earlier is Refused when its turn comes. An item saved again meanwhile
    // (a new plain file of the same owner with no other name, or a new real folder of the same
    // owner) is taken as it is now; anything else that has taken its place is not.
    enum class Refusal {
        // It was no ordinary file already when it was chosen (a pipe, a link out of the folders
        // chosen or to nothing), or a link now stands on the way inside a chosen folder.
        NotOrdinary,
        ReplacedByLink,
        // By an item of another kind: a pipe, a socket, a device, a folder for a file, a file
        // for a folder.
        ReplacedByOtherKind,
        ReplacedByFileWithOtherNames,
        ReplacedByOtherOwner,
        // A link has taken the place of a folder on the way to it.
        FolderReplacedByLink,
        // It is a link that someone other than the user running this program made: never
        // followed.
        LinkOfAnotherUser,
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
    // (gone, no permission); errno then tells why. With chosen (what the file was when it was
    // chosen), a file whose entry has changed since is taken only as ReadHandedFile takes one,
    // and *refusal (when given) tells why anything is Refused.
    int ReadFile(const QStringList& parts, Outcome* outcome, const Identity* chosen = nullptr,
                 Refusal* refusal = nullptr) const;
    // The folder at path, a path with no link on it, reached from the root one real folder at a
    // time: Refused when a link stands on the way now. When the system says no, errno tells why.
    static ConfinedFolder OpenReal(const QString& path, Outcome* outcome);
    // The folder name in the folder at path (OpenReal), never through a link, while it is still
    // the folder identity describes or a real folder of the same owner made in its place;
    // anything else there is Refused, *refusal telling why. An empty name stands for the folder
    // at path itself. When the system says no, errno tells why.
    static ConfinedFolder OpenHanded(const QString& path, const QString& name, const Identity& identity,
                                     Outcome* outcome, Refusal* refusal);
    // The plain file name in the folder at path (OpenReal), open for reading, never through a
    // link, while it is still the file identity describes or a plain file saved in its place by
    // the same owner with no other name; anything else there is Refused, *refusal telling why.
    // Failed as for ReadFile.
    static int ReadHandedFile(const QString& path, const QString& name, const Identity& identity, Outcome* outcome,
                              Refusal* refusal);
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
    // ReadFile's work. A link met in the file's place is followed as ReadFile follows one only
    // when followLink is set, and refused otherwise.
    int ReadEntry(const QStringList& parts, const Identity* chosen, bool followLink, Outcome* outcome,
                  Refusal* refusal) const;
    // Calls each with every name here, "." and ".." too, in the order the file system gives
    // them, and the descriptor they are relative to; false, with errno telling why, when the
    // folder cannot be read.
    bool ReadNames(const std::function<void(int folder, const char* name)>& each) const;

    std::shared_ptr<const int> Handle; // the descriptor, closed with the last copy
    QString FolderPath;
};

} // namespace quobra
