#pragma once

#include "platform/ConfinedFolder.h"

#include <QString>

#include <sys/stat.h>

namespace quobra {

// The local file a download writes, reached only through its folder's descriptor: a new file,
// an existing plain file continued at its end, or a replacement that is written beside the
// entry it replaces and takes its place only once it is complete.
class LocalTargetFile
{
public:
    enum class Mode { Create, Continue, Replace };

    LocalTargetFile() = default;
    LocalTargetFile(LocalTargetFile&& other) noexcept;
    LocalTargetFile& operator=(LocalTargetFile&& other) noexcept;
    // What was not put in place is taken away as Discard does.
    ~LocalTargetFile();

    // Opens name in folder by mode; false, with the reason in outcome (and errno), when it cannot
    // be. A replacement gets the permissions, owner and group of the file it replaces (the owner
    // and group as far as the system lets us give them), never a set-user or set-group bit. While
    // it is written it is noted in records (a folder of the program's own data; not noted when
    // empty), so that what a stopped one leaves is known later as ours (LeftoverReplacements).
    bool Open(const ConfinedFolder& folder, const QString& name, Mode mode, const QString& records,
              ConfinedFolder::Outcome* outcome);
    // The open file, for writing; it stays open (and a replacement locked, so that it is never
    // taken for a left-over) until the file is committed or discarded.
    int Descriptor() const { return OpenDescriptor; }

    // Once written: a replacement takes the place of what it replaces. False when it cannot
    // (errno tells why, "Is a directory" for a folder in its place); the replacement is then
    // removed.
    bool Commit();
    // When the file did not arrive: a replacement is removed, so that what it was to replace
    // stays as it was; a new file that received nothing is removed; a continued file or a new
    // one partly received stays, for a later resume.
    void Discard();

private:
    void CloseDescriptor();
    void ForgetRecord();

    ConfinedFolder Folder;
    QString Name;
    QString Temporary; // a replacement's own name beside Name
    QString Record; // the note of the replacement in the records folder, while it is written
    Mode OpenMode = Mode::Create;
    struct stat Identity {};
    int OpenDescriptor = -1;
    bool Pending = false; // opened, neither committed nor discarded
};

// The hidden files replacements are written to that a download stopped midway (the program
// ended) left in a folder. Only a file noted in the records as a replacement of ours is taken
// away, and only while it is still that file (device, inode, owner, no other name) and nobody
// holds it (a running download does); anything else only named like one stays.
class LeftoverReplacements
{
public:
    // Takes away what replacements of name in folder left there, by the notes in records.
    static void RemoveFor(const QString& records, const ConfinedFolder& folder, const QString& name);
};

} // namespace quobra
