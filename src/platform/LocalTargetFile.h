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
    // be.
    bool Open(const ConfinedFolder& folder, const QString& name, Mode mode, ConfinedFolder::Outcome* outcome);
    // The open file; -1 once handed over with Release (the new owner closes it).
    int Descriptor() const { return OpenDescriptor; }
    void Release() { OpenDescriptor = -1; }

    // Once written and closed: a replacement takes the place of what it replaces. False when it
    // cannot (errno tells why, "Is a directory" for a folder in its place); the replacement is
    // then removed.
    bool Commit();
    // Once closed, when the file did not arrive: a replacement is removed, so that what it was
    // to replace stays as it was; a new file that received nothing is removed; a continued file
    // or a new one partly received stays, for a later resume.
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

} // namespace quobra
