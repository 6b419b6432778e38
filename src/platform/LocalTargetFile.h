#pragma once

#include "platform/ConfinedFolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
    // and group as far as the system lets us give them), never a set-user or set-group bit.
    bool Open(const ConfinedFolder& folder, const QString& name, Mode mode, ConfinedFolder::Outcome* outcome);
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

    ConfinedFolder Folder;
    QString Name;
    QString Temporary; // a replacement's own name beside Name
    Mode OpenMode = Mode::Create;
    struct stat Identity {};
    int OpenDescriptor = -1;
    bool Pending = false; // opened, neither committed nor discarded
};

// The hidden files replacements are written to that a download stopped midway (the program
// ended) left in a folder. Each folder is looked through once, at the first download into it;
// a download of a name then takes away what was left for that name there, but never a file a
// running download still writes to.
class LeftoverReplacements
{
public:
    void RemoveFor(const ConfinedFolder& folder, const QString& name);
    // Forgets what was found: the folders may have changed by the next batch.
    void Clear() { Found.clear(); }

private:
    // By the folder's path: the left-overs found there, by the name they were to replace.
    QHash<QString, QHash<QString, QStringList>> Found;
};

} // namespace quobra
