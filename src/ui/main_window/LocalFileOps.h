#pragma once

#include <QByteArray>
#include <QString>

// The local pane's changes to the user's disk. None of them ever replaces an item that is there
// or follows a link into a folder, and a move across file systems deletes its source only after
// the copy is complete.
namespace quobra::LocalFileOps {

// The user's Trash ("Trash" in the user's data folder).
QString TrashFolder();

// Moves the item (a link as the link) whole into the user's Trash. False when it did not arrive
// there; an item the platform put anywhere else is moved back to where it was.
bool MoveToTrash(const QString& path);

// True when something (a dangling link included) is at path.
bool Exists(const QString& path);

enum class Outcome {
    Done,
    // Something of that name is already in the destination: nothing was changed.
    Exists,
    // The destination is the item itself or lies inside it.
    IntoItself,
    // The file system refused, or the item is of a kind that is not copied (a device, a pipe).
    Failed,
};

// Moves the item into folder under its own name. Across file systems the item is copied and the
// source removed only once its copy is complete; a copy that fails is removed again.
Outcome MoveItem(const QString& source, const QString& folder);

// Copies the item (a folder with everything in it, links as links) to destination, which must not
// exist. Modification times and permissions go with it. A copy that fails is removed again.
Outcome CopyItem(const QString& source, const QString& destination);

// Gives the item another name in its folder; a change of letter case alone renames the item even
// where the file system finds the new name to be the item itself.
Outcome RenameItem(const QString& path, const QString& newName);
// The same for an item given by its absolute path in the file system's own bytes (a name that is
// not UTF-8 text has no other path that reaches it).
Outcome RenameItem(const QByteArray& path, const QString& newName);

// A new empty file at path. An existing file or link there is removed first (a link, never what
// it points to); an existing folder is left alone and the answer is false.
bool CreateEmptyFile(const QString& path);

// The bytes of every file inside a folder at any depth; a file counts its own length. A link to a
// file counts that file; links to folders inside are not followed.
qint64 FolderSize(const QString& path);

} // namespace quobra::LocalFileOps
