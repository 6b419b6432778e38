#include "ftp/FTP_FileTransferQueue.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <climits>
#include <unistd.h>

namespace quobra {

namespace {

// The folder at path with no link on the way (the user chose it), or path itself when it cannot
// be resolved: its turn then finds it gone.
QString RealFolder(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

// The folder (with no link on the way) and the name there that the link at path leads to, one
// step; false when it cannot be read.
bool LinkTarget(const QString& path, QString* folder, QString* name)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return false;
    QString target = QFile::decodeName(buffer.left(length));
    if (!target.startsWith(QLatin1Char('/')))
        target = Join(path.left(path.lastIndexOf(QLatin1Char('/'))), target);
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    QString last = target.mid(slash + 1);
    if (last.isEmpty() || last == u"." || last == u"..") {
        // A folder named by a path of its own: its real path's last part.
        target = RealFolder(target);
        last = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
        if (last.isEmpty())
            return false;
    }
    const qsizetype at = target.lastIndexOf(QLatin1Char('/'));
    *folder = RealFolder(at == 0 ? QStringLiteral("/") : target.left(at));
    *name = last;
    return true;
}

} // namespace

void FTP_FileTransferQueue::RaiseChange()
{
    if (Change)
        Change(Pointer);
}

void FTP_FileTransferQueue::RaiseCount()
{
    if (CountChanged)
        CountChanged(Count());
}

bool FTP_FileTransferQueue::SelectItem()
{
    if (isValid(Pointer)) {
        const Row& row = At(Pointer);
        FolderFile = row.FolderFile;
        ItemName = row.ItemName;
        RelativePath = row.RelativePath;
        AbsolutePath = row.AbsolutePath;
        TargetPath = row.TargetPath;
        Directory = row.Directory;
        Dredged = row.Dredged;
        ItemType = row.ItemType;
        ItemSize = row.ItemSize;
        ItemNewName = row.ItemNewName;
        ListedSize = row.ListedSize;
        Handed = row.Handed;
        Chosen = row.Chosen;
        Unreadable = row.Unreadable;
        LetGoOfHandedFolder();
        return true;
    }
    // ItemName, AbsolutePath and TargetPath keep the last row's values: error reports read them
    // after a list has been emptied.
    FolderFile = QFileInfo();
    RelativePath.clear();
    ItemType.clear();
    ItemNewName.clear();
    Directory = false;
    Dredged = false;
    ItemSize = 0;
    ListedSize = -1;
    Handed.reset();
    Chosen = {};
    Unreadable.clear();
    LetGoOfHandedFolder();
    return false;
}

void FTP_FileTransferQueue::LetGoOfHandedFolder()
{
    // Held only while the cursor is among the rows of its item.
    if (OpenedFor != Handed) {
        HandedFolder = ConfinedFolder();
        OpenedFor.reset();
    }
}

ConfinedFolder::Outcome FTP_FileTransferQueue::OpenHandedFolder(ConfinedFolder::Refusal* refusal)
{
    *refusal = ConfinedFolder::Refusal::NotOrdinary;
    if (HandedFolder.IsOpen() && OpenedFor == Handed)
        return ConfinedFolder::Outcome::Done;
    if (!Handed) {
        errno = ENOENT;
        return ConfinedFolder::Outcome::Failed;
    }
    OpenedFor = Handed;
    HandedFolder = ConfinedFolder();
    if (Handed->LinkOfAnotherUser) {
        *refusal = ConfinedFolder::Refusal::LinkOfAnotherUser;
        return ConfinedFolder::Outcome::Refused;
    }
    ConfinedFolder::Outcome outcome;
    HandedFolder = ConfinedFolder::OpenHanded(Handed->Path, Handed->Name, Handed->Identity, &outcome, refusal);
    return outcome;
}

int FTP_FileTransferQueue::OpenLocalFile(ConfinedFolder::Outcome* outcome, ConfinedFolder::Refusal* refusal)
{
    *outcome = ConfinedFolder::Outcome::Failed;
    *refusal = ConfinedFolder::Refusal::NotOrdinary;
    if (!Handed) {
        errno = ENOENT;
        return -1;
    }
    if (RelativePath.isEmpty()) {
        if (Handed->LinkOfAnotherUser) {
            *outcome = ConfinedFolder::Outcome::Refused;
            *refusal = ConfinedFolder::Refusal::LinkOfAnotherUser;
            return -1;
        }
        return ConfinedFolder::ReadHandedFile(Handed->Path, Handed->Name, Handed->Identity, outcome, refusal);
    }
    *outcome = OpenHandedFolder(refusal);
    if (*outcome != ConfinedFolder::Outcome::Done)
        return -1;
    // Its path below the handed folder: "/site/sub" holds "sub/name".
    return HandedFolder.ReadFile(RelativePath.split(QLatin1Char('/')).mid(2) << ItemName, outcome, &Chosen, refusal);
}

void FTP_FileTransferQueue::AddRow(Row row)
{
    Item.push_back(std::make_shared<const Row>(std::move(row)));
    RaiseCount();
}

const FTP_FileTransferQueue::Row& FTP_FileTransferQueue::At(qint64 index) const
{
    const size_t i = size_t(index);
    return *(i < GapStart ? Item[i] : Item[i + (GapEnd - GapStart)]);
}

void FTP_FileTransferQueue::MoveGap(size_t index)
{
    if (index < GapStart) {
        const size_t n = GapStart - index;
        std::move_backward(Item.begin() + qsizetype(index), Item.begin() + qsizetype(GapStart),
                           Item.begin() + qsizetype(GapEnd));
        GapStart = index;
        GapEnd -= n;
    } else if (index > GapStart) {
        const size_t n = index - GapStart;
        std::move(Item.begin() + qsizetype(GapEnd), Item.begin() + qsizetype(GapEnd + n),
                  Item.begin() + qsizetype(GapStart));
        GapStart = index;
        GapEnd += n;
    }
}

bool FTP_FileTransferQueue::InsertRow(Row row, qint64 position)
{
    if (isValid(position))
        InsertPosition = position;
    if (!isValid(InsertPosition))
        return false;
    MoveGap(size_t(InsertPosition));
    if (GapStart == GapEnd) {
        // As many empty places as there are rows: the moves of growing are paid once per row.
        const size_t grow = std::max<size_t>(16, size_t(Count()));
        Item.insert(Item.begin() + qsizetype(GapStart), grow, nullptr);
        GapEnd = GapStart + grow;
    }
    // The first row after the gap is the one at the insert position.
    Item[--GapEnd] = std::make_shared<const Row>(std::move(row));
    if (ExpandedRow == Pointer && InsertPosition == Pointer + 1)
        ++ExpansionRows;
    RaiseCount();
    return true;
}

FTP_FileTransferQueue::Row FTP_FileTransferQueue::ItemRow(const QFileInfo& item, const QString& relativePath,
                                                         const QString& type)
{
    Row row;
    row.FolderFile = item;
    row.ItemName = item.fileName();
    row.RelativePath = relativePath;
    row.Directory = item.isDir();
    row.ItemType = type;
    row.ItemSize = item.isDir() ? 0 : item.size();
    return row;
}

std::shared_ptr<const FTP_FileTransferQueue::HandedItem> FTP_FileTransferQueue::HandedItemOf(const QFileInfo& item)
{
    auto handed = std::make_shared<HandedItem>();
    handed->Path = RealFolder(item.absolutePath());
    handed->Name = item.fileName();
    struct stat info {};
    if (::lstat(QFile::encodeName(Join(handed->Path, handed->Name)).constData(), &info) != 0)
        return handed;
    // A link is followed only when the user running this program made it, as the system does in
    // folders that others may write to; one that leads nowhere stands for itself, and is refused
    // at its turn.
    for (int step = 0; S_ISLNK(info.st_mode) && step < 40; ++step) {
        if (info.st_uid != ::geteuid()) {
            handed->LinkOfAnotherUser = true;
            break;
        }
        QString folder;
        QString name;
        struct stat target {};
        if (!LinkTarget(Join(handed->Path, handed->Name), &folder, &name)
            || ::lstat(QFile::encodeName(Join(folder, name)).constData(), &target) != 0)
            break;
        handed->Path = folder;
        handed->Name = name;
        info = target;
    }
    handed->Identity = ConfinedFolder::Identity::Of(info);
    return handed;
}

std::vector<ConfinedFolder::Entry> FTP_FileTransferQueue::ReadFolder(const ConfinedFolder& folder, QString* unreadable)
{
    // errno still tells why a folder just looked for is not open.
    int error = folder.IsOpen() ? 0 : (errno != 0 ? errno : EBADF);
    std::vector<ConfinedFolder::Entry> entries;
    if (error == 0)
        entries = folder.Entries(&error);
    if (error != 0)
        *unreadable = qt_error_string(error);
    return entries;
}

void FTP_FileTransferQueue::AddItem(const QFileInfo& item, const QString& relativePath, const QString& type,
                                    std::shared_ptr<const HandedItem> handed)
{
    Row row = ItemRow(item, relativePath, type);
    row.Handed = std::move(handed);
    AddRow(std::move(row));
}

void FTP_FileTransferQueue::AddFolder(const QFileInfo& folder, const QString& relativePath, const QString& type,
                                      bool invisibleFiles, const std::shared_ptr<const HandedItem>& handedLink)
{
    // The folder is opened once (refused should a link have taken its place since), and
    // everything below it is reached from there, one real folder at a time.
    auto item = std::make_shared<HandedItem>();
    if (handedLink) {
        *item = *handedLink;
    } else {
        item->Path = RealFolder(folder.fileName().isEmpty() ? folder.absoluteFilePath() : folder.absolutePath());
        item->Name = folder.fileName();
    }
    ConfinedFolder::Outcome outcome;
    const ConfinedFolder handed = item->Name.isEmpty()
        ? ConfinedFolder::Open(item->Path)
        : ConfinedFolder::Open(item->Path).Folder({item->Name}, false, &outcome);
    QString unreadable;
    const std::vector<ConfinedFolder::Entry> entries = ReadFolder(handed, &unreadable);
    // Its turn takes it only while it is still the folder walked here (or one made again in its
    // place); nothing is held open until then.
    struct stat info {};
    if (handed.IsOpen() && ::fstat(handed.Descriptor(), &info) == 0)
        item->Identity = ConfinedFolder::Identity::Of(info);
    Row row = ItemRow(folder, relativePath, type);
    row.Directory = true;
    row.Unreadable = unreadable;
    row.Handed = item;
    AddRow(std::move(row));
    AddContent(item, handed, entries, folder.absoluteFilePath(), relativePath + QLatin1Char('/') + folder.fileName(), type,
               invisibleFiles);
}

void FTP_FileTransferQueue::AddContent(const std::shared_ptr<const HandedItem>& handed, const ConfinedFolder& folder,
                                       const std::vector<ConfinedFolder::Entry>& entries, const QString& path,
                                       const QString& relativePath, const QString& type, bool invisibleFiles)
{
    for (const ConfinedFolder::Entry& child : entries) {
        // A user's invisible files stay out; invisible folders do not.
        const bool passedOver = !invisibleFiles && !S_ISDIR(child.Info.st_mode) && child.Name.startsWith(QLatin1Char('.'));
        if (!child.RealName.isEmpty()) {
            // No path reaches it, and the server's names are text: named at the batch's end
            // (unless it is passed over anyway).
            if (!passedOver)
                NamesNotText << relativePath.mid(1) + QLatin1Char('/') + child.Name;
            continue;
        }
        if (passedOver)
            continue;
        Row row;
        row.FolderFile = QFileInfo(path + QLatin1Char('/') + child.Name);
        row.ItemName = child.Name;
        row.RelativePath = relativePath;
        row.ItemType = type;
        row.Handed = handed;
        row.Chosen = ConfinedFolder::Identity::Of(child.Info);
        if (S_ISDIR(child.Info.st_mode)) {
            ConfinedFolder::Outcome outcome;
            const ConfinedFolder sub = folder.Folder({child.Name}, false, &outcome);
            if (!sub.IsOpen() && errno == ENOENT)
                continue; // gone meanwhile
            // A link in its place since is never followed: like any link that does not lead to a
            // file inside, it is refused at its turn and named, whatever stands there by then.
            if (outcome == ConfinedFolder::Outcome::Refused) {
                row.Chosen = {0, 0, S_IFLNK, child.Info.st_uid};
            } else {
                row.Directory = true;
                const std::vector<ConfinedFolder::Entry> below = ReadFolder(sub, &row.Unreadable);
                AddRow(std::move(row));
                AddContent(handed, sub, below, path + QLatin1Char('/') + child.Name,
                           relativePath + QLatin1Char('/') + child.Name, type, invisibleFiles);
                continue;
            }
        }
        row.ItemSize = S_ISREG(child.Info.st_mode) ? qint64(child.Info.st_size) : 0;
        if (S_ISLNK(child.Info.st_mode)) {
            // A link stands for the file it leads to. One to a folder is not walked: it is
            // refused at its turn and named, as is one that leads nowhere.
            struct stat target {};
            if (folder.Inspect(child.Name, &target, true) && S_ISREG(target.st_mode))
                row.ItemSize = qint64(target.st_size);
        }
        AddRow(std::move(row));
    }
}

void FTP_FileTransferQueue::Append(const QFileInfo& item, const QString& type, const QString& relativePath,
                                   bool invisibleFiles)
{
    // Looked at by its own name, now. A link is taken for what it leads to only when it is the
    // user's own (a folder it leads to is walked as that folder); any other stands for itself and
    // is refused at its turn.
    struct stat info {};
    const bool link =
        ::lstat(QFile::encodeName(item.absoluteFilePath()).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    if (!link && item.isDir()) {
        AddFolder(item, relativePath, type, invisibleFiles);
        return;
    }
    std::shared_ptr<const HandedItem> handed = HandedItemOf(item);
    if (link && !handed->LinkOfAnotherUser && handed->Identity.Type == S_IFDIR)
        AddFolder(item, relativePath, type, invisibleFiles, handed);
    else
        AddItem(item, relativePath, type, std::move(handed));
}

FTP_FileTransferQueue::Row FTP_FileTransferQueue::RemoteRow(const QString& name, const QString& path, bool isFolder,
                                                           bool dredged, const QString& type, qint64 size,
                                                           const QString& newName)
{
    Row row;
    row.ItemName = name;
    row.AbsolutePath = path;
    row.Directory = isFolder;
    row.Dredged = dredged;
    row.ItemType = type;
    row.ItemSize = size;
    row.ItemNewName = newName;
    return row;
}

FTP_FileTransferQueue::Row FTP_FileTransferQueue::EntryRow(const FTP_DirectoryItem& entry, const QString& path,
                                                          bool dredged, const QString& type, const QString& newName)
{
    Row row = RemoteRow(entry.Name, path, entry.Folder, dredged, type, qint64(entry.Size), newName);
    // A link's listed size is that of the link, not of what it leads to.
    if (!entry.Folder && !entry.Linked)
        row.ListedSize = qint64(entry.Size);
    return row;
}

void FTP_FileTransferQueue::Append(const QString& name, const QString& path, bool isFolder, bool dredged,
                                   const QString& type, qint64 size)
{
    AddRow(RemoteRow(name, path, isFolder, dredged, type, size, QString()));
}

void FTP_FileTransferQueue::Append(const FTP_DirectoryItem& entry, const QString& path, bool dredged,
                                   const QString& type, const QString& newName)
{
    AddRow(EntryRow(entry, path, dredged, type, newName));
}

bool FTP_FileTransferQueue::Insert(const QString& name, const QString& path, bool isFolder, bool dredged,
                                   const QString& type, qint64 position)
{
    return InsertRow(RemoteRow(name, path, isFolder, dredged, type, 0, QString()), position);
}

bool FTP_FileTransferQueue::Insert(const FTP_DirectoryItem& entry, const QString& path, bool dredged,
                                   const QString& type, qint64 position, const QString& newName)
{
    return InsertRow(EntryRow(entry, path, dredged, type, newName), position);
}

bool FTP_FileTransferQueue::NextItem()
{
    if (!isValid(Pointer + 1))
        return false;
    ++Pointer;
    ExpandedRow = -1;
    RaiseChange();
    return SelectItem();
}

bool FTP_FileTransferQueue::PreviousItem()
{
    if (!isValid(Pointer - 1))
        return false;
    --Pointer;
    ExpandedRow = -1;
    RaiseChange();
    return SelectItem();
}

bool FTP_FileTransferQueue::Rewind()
{
    Pointer = Count() == 0 ? -1 : 0;
    ExpandedRow = -1;
    RaiseChange();
    return SelectItem();
}

void FTP_FileTransferQueue::DeleteAll()
{
    Item.clear();
    GapStart = GapEnd = 0;
    Pointer = -1;
    ExpandedRow = -1;
    SelectItem();
    RaiseChange();
    RaiseCount();
}

void FTP_FileTransferQueue::InsertDredgedCopy()
{
    if (!isValid(Pointer))
        return;
    const Row& current = At(Pointer);
    Row copy = RemoteRow(current.ItemName, current.AbsolutePath, current.Directory, true, QString(), 0, QString());
    InsertPosition = Pointer + 1;
    if (isValid(InsertPosition))
        InsertRow(std::move(copy), -1);
    else
        AddRow(std::move(copy));
    ExpandedRow = Pointer;
    ExpansionRows = 1;
}

void FTP_FileTransferQueue::DropDredgedCopy()
{
    if (ExpandedRow != Pointer || !isValid(Pointer))
        return;
    // The rows right behind the cursor: the listed entries, then the dredged copy.
    MoveGap(size_t(Pointer + 1));
    const size_t n = std::min(size_t(ExpansionRows), Item.size() - GapEnd);
    std::fill(Item.begin() + qsizetype(GapEnd), Item.begin() + qsizetype(GapEnd + n), nullptr);
    GapEnd += n;
    ExpandedRow = -1;
    ExpansionRows = 0;
    RaiseCount();
}

bool FTP_FileTransferQueue::isNextItemADredgedFolder() const
{
    if (!isValid(Pointer + 1))
        return false;
    const Row& next = At(Pointer + 1);
    return next.Directory && next.Dredged;
}

} // namespace quobra
