#pragma once

#include "model/FTP_DirectoryItem.h"
#include "platform/ConfinedFolder.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quobra {

// A batch's work list: rows of ten values (the item, its names and paths, flags, type, size)
// and a cursor. The public fields are a copy of the current row; writing them never changes
// the stored row. A remote folder is expanded while the list is walked: its listed entries are
// inserted right behind it, in front of its already-listed ("dredged") second row, so a walk
// handles every folder's content before the folder itself.
class FTP_FileTransferQueue
{
public:
    FTP_FileTransferQueue() = default;

    // A local file gives one row; a local folder its own row and then, depth first, the rows of
    // its content, read from the folder opened once and never through a link to a folder. A link
    // of the user's own is taken for what it leads to: a folder it leads to is walked and goes up
    // under the link's name. What the item is is noted, and nothing of it is held open.
    // Invisible files inside are skipped unless invisibleFiles is set (a copy of a server's
    // folder, which carries them). A folder that cannot be read has no content rows; its own row
    // says why (Unreadable). A link inside to a folder gets a row of its own, not a folder's. An
    // item inside whose name is not UTF-8 text gets no row (no path reaches it): it is kept for
    // TakeNamesNotText, by its path below the folder's parent ("site/caf\uFFFD.txt").
    void Append(const QFileInfo& item, const QString& type, const QString& relativePath, bool invisibleFiles = false);
    // The items Append left out for their names since the last call; taking them empties the list.
    QStringList TakeNamesNotText() { return std::exchange(NamesNotText, {}); }
    // One remote row at the end.
    void Append(const QString& name, const QString& path, bool isFolder, bool dredged, const QString& type, qint64 size);
    // One row for a listed remote entry at the end.
    void Append(const FTP_DirectoryItem& entry, const QString& path, bool dredged, const QString& type,
                const QString& newName);
    // Inserts one remote row (size 0) at the insert position, which a valid position argument
    // moves there first. False, with nothing changed, when there is no valid insert position.
    bool Insert(const QString& name, const QString& path, bool isFolder, bool dredged, const QString& type,
                qint64 position);
    bool Insert(const FTP_DirectoryItem& entry, const QString& path, bool dredged, const QString& type,
                qint64 position, const QString& newName);

    bool NextItem();
    bool PreviousItem();
    bool Rewind();
    void DeleteAll();
    // Index of the last row, -1 when empty.
    qint64 Last() const { return Count() - 1; }
    qint64 Count() const { return qint64(Item.size() - (GapEnd - GapStart)); }
    // The cursor; -1 when no row is current.
    qint64 Position() const { return Pointer; }
    bool Exists() const { return isValid(Pointer); }
    // Unchecked.
    void SetInsertPosition(qint64 position) { InsertPosition = position; }
    // The row after the cursor exists, is a folder and is dredged.
    bool isNextItemADredgedFolder() const;
    // The current row's local file, open for reading: one handed over by itself from the folder
    // that held it, one inside a handed folder from that folder; either only while the item is
    // still what it was then, or the same owner's ordinary file saved again in its place (not
    // for what a link handed over led to: that must be the same file). Refused, *refusal telling
    // why, and Failed as ConfinedFolder::ReadFile (errno tells why); -1 unless Done.
    int OpenLocalFile(ConfinedFolder::Outcome* outcome, ConfinedFolder::Refusal* refusal);
    // The current row's handed folder, opened from the folder that held it while it is still the
    // folder that was handed and walked, or the same owner's real folder made again in its place
    // (Done). It stays open for the rows of its content and is let go once the cursor moves on
    // to another item or the list is emptied. Refused, *refusal telling why, when something else
    // stands in its place; Failed, errno telling why, when it cannot be opened.
    ConfinedFolder::Outcome OpenHandedFolder(ConfinedFolder::Refusal* refusal);

    // Inserts the current folder row's second (dredged) row right behind it; the entries its
    // listing inserts go in front of that row.
    void InsertDredgedCopy();
    // Takes out again what InsertDredgedCopy and the listing put behind the current row, so that
    // the walk passes the folder over; nothing when the current row was not expanded.
    void DropDredgedCopy();

    // Current-row values.
    QString RelativePath;
    bool Directory = false;
    QFileInfo FolderFile;
    QString ItemName;
    QString AbsolutePath;
    QString TargetPath;
    bool Dredged = false;
    QString ItemType;
    qint64 ItemSize = 0;
    QString ItemNewName;
    // The size a listing gave for a remote file; -1 when none did (a folder, a link, a local
    // item): a download of it that receives less is not whole.
    qint64 ListedSize = -1;
    // For a local folder that could not be opened or read: why, in the system's words; nothing
    // below it is in the list. Empty for every other row.
    QString Unreadable;

    // Notifications: the new cursor, the new number of rows.
    std::function<void(qint64 position)> Change;
    std::function<void(qint64 count)> CountChanged;

private:
    // A local item handed to the list, as it was then: the folder that held it (by its path, with
    // no link on it), its name there (for a link of the user's own handed over, those of what it
    // led to) and what it was. The rows of a handed folder's content share it.
    struct HandedItem
    {
        QString Path;
        QString Name;
        ConfinedFolder::Identity Identity;
        // A link someone else made stood on the way: never followed, refused at its turn.
        bool LinkOfAnotherUser = false;
    };

    struct Row
    {
        QFileInfo FolderFile;
        QString ItemName;
        QString RelativePath;
        QString AbsolutePath;
        QString TargetPath;
        bool Directory = false;
        bool Dredged = false;
        QString ItemType;
        qint64 ItemSize = 0;
        QString ItemNewName;
        qint64 ListedSize = -1;
        std::shared_ptr<const HandedItem> Handed;
        // What an item found inside a handed folder was when the folder was walked.
        ConfinedFolder::Identity Chosen;
        QString Unreadable;
    };

    // A row naming a remote item (no local file).
    static Row RemoteRow(const QString& name, const QString& path, bool isFolder, bool dredged,
                         const QString& type, qint64 size, const QString& newName);
    static Row EntryRow(const FTP_DirectoryItem& entry, const QString& path, bool dredged, const QString& type,
                        const QString& newName);
    bool SelectItem();
    bool isValid(qint64 index) const { return index >= 0 && index < Count(); }
    const Row& At(qint64 index) const;
    // Puts the gap in front of row index.
    void MoveGap(size_t index);
    static Row ItemRow(const QFileInfo& item, const QString& relativePath, const QString& type);
    // What item is now, looked at by its own name: for a link of the user's own, what it leads
    // to (the user chose it); a link anyone else made is never followed.
    static std::shared_ptr<const HandedItem> HandedItemOf(const QFileInfo& item);
    // What lies in folder, looked for just before (errno tells why it is not open); none, and
    // why in *unreadable, when it is not open or cannot be read.
    static std::vector<ConfinedFolder::Entry> ReadFolder(const ConfinedFolder& folder, QString* unreadable);
    void AddItem(const QFileInfo& item, const QString& relativePath, const QString& type,
                 std::shared_ptr<const HandedItem> handed);
    // handed: what a link of the user's own led to (none: the folder at its own path).
    void AddFolder(const QFileInfo& folder, const QString& relativePath, const QString& type, bool invisibleFiles,
                   const std::shared_ptr<const HandedItem>& handed = nullptr);
    // The rows of entries, what lies in folder (at path, below handed), depth first.
    void AddContent(const std::shared_ptr<const HandedItem>& handed, const ConfinedFolder& folder,
                    const std::vector<ConfinedFolder::Entry>& entries, const QString& path,
                    const QString& relativePath, const QString& type, bool invisibleFiles);
    void AddRow(Row row);
    bool InsertRow(Row row, qint64 position);
    // Lets the handed folder go once the current row belongs to another item.
    void LetGoOfHandedFolder();
    void RaiseChange();
    void RaiseCount();

    // The rows in order, with a gap of empty places at GapStart: row i is Item[i] before the gap
    // and Item[i + its length] after it. A row goes in at the gap, which first moves to where
    // the row is to go. A folder's listing is inserted at one place, so each of its entries
    // costs the same however long the list is, and the walk moves the gap one row at a time.
    // A stored row never changes, so a copy of the list may share it.
    std::vector<std::shared_ptr<const Row>> Item;
    size_t GapStart = 0;
    size_t GapEnd = 0;
    qint64 Pointer = -1;
    qint64 InsertPosition = 0;
    QStringList NamesNotText;
    // The current row's handed item; a handed folder held open, and the item it was opened for.
    std::shared_ptr<const HandedItem> Handed;
    ConfinedFolder::Identity Chosen;
    ConfinedFolder HandedFolder;
    std::shared_ptr<const HandedItem> OpenedFor;
    // The row whose dredged copy and listed entries were inserted behind it, and how many rows
    // that made; -1 once the cursor has moved on.
    qint64 ExpandedRow = -1;
    qint64 ExpansionRows = 0;
};

} // namespace quobra
