// The main window's handlers of the FTP engine's rename, folder-size, attribute-batch and
// deletion events: the busy state, the remote list's row (found by its entry), the Get Info
// window that asked, and the alerts of refusals. Only the window's live browsing connection
// drives the window.
#include "ui/main_window/Dlg_Main.h"

#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kErrors.h"
#include "texts/kGenericAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_System.h"

#include <QLabel>

namespace quobra {

namespace {

// The Get Info window a request came from; null for none (or one closed meanwhile).
Dlg_Info* InfoWindow(const DesktopWindow& caller)
{
    return qobject_cast<Dlg_Info*>(caller.data());
}

// The Get Info window's Size field: text, colour and underline; the busy wheel hidden.
void ShowInfoSize(Dlg_Info* info, const QString& text, const QColor& colour, bool underline)
{
    if (!info || !info->ST_Size)
        return;
    if (info->ProgressWheel_Size)
        info->ProgressWheel_Size->hide();
    QFont font = info->ST_Size->font();
    font.setUnderline(underline);
    info->ST_Size->setFont(font);
    QPalette palette = info->ST_Size->palette();
    palette.setColor(QPalette::WindowText, colour);
    info->ST_Size->setPalette(palette);
    info->ST_Size->setText(text);
}

// A deletion or an attribute batch began or ended: the process activity is held while it runs,
// and the window is busy with its task code, or idle again with text.
void BeginHeldRun(Dlg_Main& window, FTP_CommandSocket* source, qint64 task)
{
    kyToolbox::Application_SetAppNapStatus(false, window.gProcess_Activity, window.gProcess_Info);
    window.Interface_ProcessInitiated(true, task, source);
}

void EndHeldRun(Dlg_Main& window, FTP_CommandSocket* source, const QString& text)
{
    kyToolbox::Application_SetAppNapStatus(true, window.gProcess_Activity, window.gProcess_Info);
    window.Interface_ProcessComplete(text, false, source);
}

} // namespace

void Dlg_Main::FTP_Handler_BindFileEvents(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection)
{
    FTP_CommandSocket* const c = connection;
    handler.FileRenamingInitiated = [this, c](const QString& o, const QString& n, qint64 row, const DesktopWindow& w) {
        FTP_Handler_FileRenamingInitiated(c, o, n, row, w);
    };
    handler.FileRenamingComplete = [this, c](const QString& o, const QString& n, qint64 row, const DesktopWindow& w) {
        FTP_Handler_FileRenamingComplete(c, o, n, row, w);
    };
    handler.FileRenamingOverwrite = [this, c](const QString& o, const QString& n, qint64 row, const DesktopWindow& w) {
        return FTP_Handler_FileRenamingOverwrite(c, o, n, row, w);
    };
    handler.FileRenamingCancelled = [this, c](const QString& o, const QString& n, qint64 row, const DesktopWindow& w) {
        FTP_Handler_FileRenamingCancelled(c, o, n, row, w);
    };
    handler.FileRenamingError = [this, c](const QString& name, const QString& text, const DesktopWindow& w) {
        FTP_Handler_FileRenamingError(c, name, text, w);
    };
    handler.FolderSizeInitiated = [this, c] { FTP_Handler_FolderSizeInitiated(c); };
    handler.FolderSizeComplete = [this, c](qint64 total, const DesktopWindow& w, qint64 index) {
        FTP_Handler_FolderSizeComplete(c, total, w, index);
    };
    handler.FolderSizeCancelled = [this, c](const DesktopWindow& w) { FTP_Handler_FolderSizeCancelled(c, w); };
    handler.FolderSizeError = [this, c](const DesktopWindow& w, qint64 index) { FTP_Handler_FolderSizeError(c, w, index); };
    handler.BatchProcessInitiated = [this, c](const QString& process) { FTP_Handler_BatchProcessInitiated(c, process); };
    handler.FileBatchProcessComplete = [this, c](const QString& process, const QString& name, bool folder,
                                                 const QString& path, bool ok) {
        FTP_Handler_FileBatchProcessComplete(c, process, name, folder, path, ok);
    };
    handler.BatchProcessComplete = [this, c] { FTP_Handler_BatchProcessComplete(c); };
    handler.BatchProcessCancelled = [this, c] { FTP_Handler_BatchProcessCancelled(c); };
    handler.DeletionProcessInitiated = [this, c] { FTP_Handler_DeletionProcessInitiated(c); };
    handler.DeletionProcessComplete = [this, c] { FTP_Handler_DeletionProcessComplete(c); };
    handler.DeletionProcessCancelled = [this, c] { FTP_Handler_DeletionProcessCancelled(c); };
    handler.FileDeletionError = [this, c](const QString& name, const QString& text) {
        FTP_Handler_FileDeletionError(c, name, text);
    };
}

// ---- Rename

namespace {

// A rename in a folder of its own names its entry by full paths: the rows, the Get Info window
// and the alerts keep bare names.
QString BareName(const QString& name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// The new name without the old one's folder, as it was asked for (a "/" typed into it stays).
QString BareNewName(const QString& oldName, const QString& newName)
{
    const qsizetype cut = oldName.lastIndexOf(QLatin1Char('/')) + 1;
    return cut > 0 && newName.startsWith(oldName.left(cut)) ? newName.mid(cut) : newName;
}

// The row a rename's answer is about: the requested entry's row while it is listed; without a
// request, the first row whose entry is named oldName and whose cell was typed over with newName.
int RenamedRow(const RemoteFilesModel& rows, const FTP_DirectoryItemPtr& requested, qint64 request,
               const QString& oldName, const QString& newName)
{
    if (request != -1)
        return requested ? rows.RowOf(requested.get()) : -1;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.Row(row).Name == newName && rows.NameAt(row) == oldName)
            return row;
    }
    return -1;
}

} // namespace

void Dlg_Main::FTP_Handler_FileRenamingInitiated(FTP_CommandSocket* source, const QString&, const QString&, qint64,
                                                 const DesktopWindow&)
{
    if (!Session_IsBrowsing(source))
        return;
    // A rename cannot be aborted.
    Interface_ProcessInitiated(false, 12, source);
}

void Dlg_Main::FTP_Handler_FileRenamingComplete(FTP_CommandSocket* source, const QString& oldPath,
                                                const QString& newPath, qint64 row, const DesktopWindow& caller)
{
    if (!Session_IsBrowsing(source))
        return;
    const QString oldName = BareName(oldPath);
    const QString newName = BareNewName(oldPath, newPath);
    const int shown = RenamedRow(*RemoteFiles, File_RequestItem(row), row, oldName, newName);
    File_RequestAnswered(row);
    if (const FTP_DirectoryItemPtr item = File_ItemAt(shown)) {
        item->Name = newName;
        RemoteFiles->UpdateRow(item.get());
    }
    if (Dlg_Info* info = InfoWindow(caller))
        info->Update_SelectedItemName(newName);
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    RemoteFiles->SortRows();
}

bool Dlg_Main::FTP_Handler_FileRenamingOverwrite(FTP_CommandSocket* source, const QString& oldPath,
                                                 const QString& newPath, qint64, const DesktopWindow& caller)
{
    if (!Session_IsBrowsing(source))
        return false;
    // The existing entry is never replaced: the engine cancels the rename, and hears so at once.
    kyToolbox::AlertRequest alert = Session_ErrorAlert(3, kGenericAlerts::kAlert_FileAlreadyExists().arg(BareNewName(oldPath, newPath)), QString());
    alert.Title = GenericStrings::kWarning();
    alert.Beep = false;
    if (Dlg_Info* info = InfoWindow(caller))
        alert.Parent = info;
    Session_QueueAlert(alert);
    return false;
}

void Dlg_Main::FTP_Handler_FileRenamingCancelled(FTP_CommandSocket* source, const QString& oldPath,
                                                 const QString& newPath, qint64 row, const DesktopWindow& caller)
{
    if (!Session_IsBrowsing(source))
        return;
    const QString oldName = BareName(oldPath);
    const QString newName = BareNewName(oldPath, newPath);
    const int shown = RenamedRow(*RemoteFiles, File_RequestItem(row), row, oldName, newName);
    File_RequestAnswered(row);
    // The entry still carries its old name: its row shows it again.
    if (const FTP_DirectoryItemPtr item = File_ItemAt(shown))
        RemoteFiles->UpdateRow(item.get());
    if (Dlg_Info* info = InfoWindow(caller))
        info->Update_SelectedItemName(oldName);
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
}

void Dlg_Main::FTP_Handler_FileRenamingError(FTP_CommandSocket* source, const QString& name, const QString& message,
                                             const DesktopWindow& caller)
{
    if (!Session_IsBrowsing(source))
        return;
    LB_Files->setEnabled(true);
    Interface_ShowProgressBar(false);
    Status_CurrentProcess = -1;
    kyToolbox::AlertRequest alert = Session_ErrorAlert(2, kErrors::kError_FileRenamingFailure().arg(BareName(name)), message);
    if (Dlg_Info* info = InfoWindow(caller))
        alert.Parent = info;
    Session_QueueAlert(alert);
    Interface_UpdateStatus(GenericStatus::kStatus_Idle(), false);
}

// ---- Folder size

void Dlg_Main::FTP_Handler_FolderSizeInitiated(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessInitiated(true, 15, source);
}

void Dlg_Main::FTP_Handler_FolderSizeComplete(FTP_CommandSocket* source, qint64 total, const DesktopWindow& caller,
                                              qint64 index)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    Interface_PlayTaskCompleteSound();
    const QString text = ListTexts::Size(quint64(qMax<qint64>(total, 0)));
    ShowInfoSize(InfoWindow(caller), text, Qt::black, false);
    // The folder's row shows it, while the folder is listed.
    if (const FTP_DirectoryItemPtr item = File_RequestItem(index))
        RemoteFiles->ShowSize(item.get(), text);
    File_RequestAnswered(index);
}

void Dlg_Main::FTP_Handler_FolderSizeCancelled(FTP_CommandSocket* source, const DesktopWindow& caller)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessComplete(kAlerts::kAlert_FolderSizeCancelled(), false, source);
    // The Size field offers its "Calculate" link again.
    ShowInfoSize(InfoWindow(caller), kStandardButtons::kCalculateBtn(), QColor(0x39, 0x6D, 0x84), true);
}

void Dlg_Main::FTP_Handler_FolderSizeError(FTP_CommandSocket* source, const DesktopWindow& caller, qint64 index)
{
    if (!Session_IsBrowsing(source))
        return;
    Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    const FTP_DirectoryItemPtr item = File_RequestItem(index);
    File_RequestAnswered(index);
    // The count went on past folders it could not read; those are what the explanation names.
    const QList<std::pair<QString, QString>> unread = source->TakeSkippedFolders();
    if (Dlg_Info* info = InfoWindow(caller)) {
        ShowInfoSize(info, GenericStrings::kError(), Qt::red, false);
    } else if (qobject_cast<Dlg_Main*>(caller.data())) {
        QStringList lines;
        if (unread.isEmpty()) {
            lines << source->FailureReason();
        } else {
            lines << ListTexts::ReplaceFirst(kAlerts::kAlert_FoldersNotRead(), u"%1", QString::number(unread.size()));
            for (const auto& [path, why] : unread)
                lines << path + QStringLiteral(": ") + why;
        }
        // The folder named by its entry, whatever its row shows now.
        Session_Alert(2, kErrors::kError_FolderSizeFailure().arg(item ? item->Name : QString()), lines.join(QLatin1Char('\n')));
    }
}

// ---- Attribute batches and deletions

void Dlg_Main::FTP_Handler_BatchProcessInitiated(FTP_CommandSocket* source, const QString& process)
{
    if (!Session_IsBrowsing(source))
        return;
    m_BatchProcess = process;
    m_BatchFailures.clear();
    BeginHeldRun(*this, source, 18);
}

void Dlg_Main::FTP_Handler_FileBatchProcessComplete(FTP_CommandSocket* source, const QString& process,
                                                   const QString& name, bool, const QString&, bool ok)
{
    // Told with the folders the batch passed over, at its end.
    if (ok || !Session_IsBrowsing(source))
        return;
    m_BatchProcess = process;
    m_BatchFailures.append({name, source->FailureReason()});
}

void Dlg_Main::FTP_Handler_BatchProcessComplete(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    EndHeldRun(*this, source, GenericStatus::kStatus_Idle());
    // The batch's own end says nothing of how it went: one alert tells what it could not change.
    const bool permissions = m_BatchProcess == u"Permissions";
    const QString first = permissions ? kErrors::kError_PermissionsFailure() : kErrors::kError_OwnershipFailure();
    QString message;
    QStringList lines;
    Session_AddFailures(&message, &lines, std::exchange(m_BatchFailures, {}), first,
                        permissions ? kAlerts::kAlert_ItemsPermissionsNotChanged() : kAlerts::kAlert_ItemsOwnershipNotChanged());
    Session_AddFailures(&message, &lines, source->TakeSkippedFolders(), first,
                        permissions ? kAlerts::kAlert_FoldersPermissionsNotChanged()
                                    : kAlerts::kAlert_FoldersOwnershipNotChanged());
    if (!message.isEmpty())
        Session_Alert(2, message, lines.join(QLatin1Char('\n')));
}

void Dlg_Main::FTP_Handler_BatchProcessCancelled(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    m_BatchFailures.clear();
    source->TakeSkippedFolders();
    EndHeldRun(*this, source, kAlerts::kAlert_BatchProcessCancelled());
}

void Dlg_Main::FTP_Handler_DeletionProcessInitiated(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    m_DeletionFailures.clear();
    BeginHeldRun(*this, source, 11);
}

void Dlg_Main::FTP_Handler_DeletionProcessComplete(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    EndHeldRun(*this, source, GenericStatus::kStatus_Idle());
    // One alert for what stayed: the file whose deletion was refused, the folders passed over,
    // and the originals a move kept because their copies did not go up.
    QString message;
    QStringList lines;
    Session_AddFailures(&message, &lines, std::exchange(m_DeletionFailures, {}), kErrors::kError_FileDeletionFailure(),
                        kAlerts::kAlert_AlsoNotDeleted());
    Session_AddFailures(&message, &lines, source->TakeSkippedFolders(), kAlerts::kAlert_FolderNotDeleted(),
                        kAlerts::kAlert_FoldersNotDeleted());
    const QStringList notMoved = source->TakeNotMoved();
    const bool warning = message.isEmpty();
    if (!notMoved.isEmpty()) {
        if (warning)
            message = kGenericAlerts::kAlert_ItemsNotMoved();
        else
            lines << QString() << kGenericAlerts::kAlert_ItemsNotMoved();
        lines << notMoved;
    }
    if (message.isEmpty())
        return;
    kyToolbox::AlertRequest request = Session_ErrorAlert(warning ? 1 : 2, message, lines.join(QLatin1Char('\n')));
    if (warning)
        request.Title = GenericStrings::kWarning();
    Session_QueueAlert(request);
}

void Dlg_Main::FTP_Handler_DeletionProcessCancelled(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    m_DeletionFailures.clear();
    source->TakeSkippedFolders();
    source->TakeNotMoved();
    EndHeldRun(*this, source, kAlerts::kAlert_DeletionCancelled());
}

void Dlg_Main::FTP_Handler_FileDeletionError(FTP_CommandSocket* source, const QString& name, const QString& message)
{
    if (!Session_IsBrowsing(source))
        return;
    // The run goes on past a file refused, and ends with its own end, which tells it.
    m_DeletionFailures.append({name, message});
}

} // namespace quobra
