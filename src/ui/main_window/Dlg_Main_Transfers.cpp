// The main window's handlers of the FTP engine's transfer events: uploads, downloads, opening
// downloaded files, the file-exists question and the transfer mode, and the progress they show.
// The browsing connection drives the status row; a background upload only its own server row;
// a connection the window closed or replaced changes nothing.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "ftp/cTransferProgressData.h"
#include "platform/Clock.h"
#include "platform/ConfinedFolder.h"
#include "platform/SSLSocket.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kErrors.h"
#include "ui/dialogs/Dlg_FileExistWithResume.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/RemoteSession.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_System.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

namespace quobra {

namespace {

// How often the progress of a running transfer is drawn: a chunk only counts, so that drawing
// never slows a fast transfer down.
constexpr int kProgressRepaintMs = 100;

QString NameOrUnknown(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("????") : name;
}

} // namespace

// ---- Binding

void Dlg_Main::Transfer_Bind(FTP_InterfaceHandler& handler, FTP_CommandSocket* connection)
{
    // Each engine event is forwarded with the connection it came from, so the handlers below can
    // tell a background upload, the browsing session and a connection the window no longer uses
    // apart from one another.
    FTP_CommandSocket* const c = connection;
    // The engine's row argument is passed on but not used by the handler; only item number and
    // count reach the progress text.
    handler.DataTransferProgress = [this, c](const QString& name, qint64 bytes, qint64 size, const QString& task,
                                             qint64 row, qint64 item, qint64 count) {
        FTP_Handler_DataTransferProgress(c, name, bytes, size, task, row, item, count);
    };
    handler.UploadProcessInitiated = [this, c] { FTP_Handler_UploadProcessInitiated(c); };
    handler.FileUploadInitiated = [this, c](const QFileInfo& file, qint64 row) { FTP_Handler_FileUploadInitiated(c, file, row); };
    handler.FileUploadOverwrite = [this, c](const QFileInfo& file) { return FTP_Handler_FileUploadOverwrite(c, file); };
    handler.FileUploadAccepted = [this, c](const QFileInfo& file) { FTP_Handler_FileUploadAccepted(c, file); };
    handler.FileUploadCancelled = [this, c](const QFileInfo& file, const QString& folder) {
        FTP_Handler_FileUploadCancelled(c, file, folder);
    };
    handler.FileUploadComplete = [this, c](const QFileInfo& file, const QString& folder, bool ok, const QString& message,
                                           const DesktopWindow& editWindow) {
        FTP_Handler_FileUploadComplete(c, file, folder, ok, message, editWindow);
    };
    handler.UploadProcessComplete = [this, c](bool ok) { FTP_Handler_UploadProcessComplete(c, ok); };
    handler.UploadProcessCancelled = [this, c] { FTP_Handler_UploadProcessCancelled(c); };
    handler.TransferType = [this, c] { return FTP_Handler_TransferType(c); };
    handler.DownloadProcessInitiated = [this, c] { FTP_Handler_DownloadProcessInitiated(c); };
    handler.FileDownloadInitiated = [this, c](const QString& name, qint64 size) { FTP_Handler_FileDownloadInitiated(c, name, size); };
    handler.FileDownloadOverwrite = [this, c](const QFileInfo& file) { return FTP_Handler_FileDownloadOverwrite(c, file); };
    handler.FileDownloadAccepted = [this, c](const QString& name) { FTP_Handler_FileDownloadAccepted(c, name); };
    handler.FileDownloadSkipped = [this, c](const QString& name) { FTP_Handler_FileDownloadSkipped(c, name); };
    handler.FileDownloadComplete = [this, c](const QString& name, const QString& folder, const QFileInfo& file, bool ok) {
        FTP_Handler_FileDownloadComplete(c, name, folder, file, ok);
    };
    handler.DownloadProcessComplete = [this, c](bool ok) { FTP_Handler_DownloadProcessComplete(c, ok); };
    handler.DownloadProcessCancelled = [this, c] { FTP_Handler_DownloadProcessCancelled(c); };
    handler.FileOpen = [this, c](const QString& name, const QString& folder, const QFileInfo& file) {
        return FTP_Handler_FileOpen(c, name, folder, file);
    };
}

// ---- Progress

void Dlg_Main::FTP_Handler_DataTransferProgress(FTP_CommandSocket* source, const QString& name, qint64 bytes,
                                                qint64 size, const QString& task, qint64, qint64 itemNumber,
                                                qint64 itemCount)
{
    // One reading of the clock serves both the stored record and the state to be drawn, so their
    // times agree.
    const qint64 now = Ticks();
    TransferProgressState state;
    state.FileName = name;
    state.FileSize = size;
    state.Task = task;
    state.ItemNumber = itemNumber;
    state.ItemCount = itemCount;
    state.NowTicks = now;
    // Background connections are checked first. Their progress is kept per server row, keyed by
    // the account's UniqueID; insert replaces an undrawn state for that row, so only the latest
    // one is drawn.
    if (const FTP_ServerPtr account = m_BackgroundAccounts.value(source)) {
        const std::shared_ptr<cTransferProgressData> record = Background_Record(source);
        // The account's row is gone from the list: the chunk is dropped and nothing is drawn.
        if (!record)
            return;
        // bytes is the size of one chunk, not a running total. For example, chunks of 4096 and
        // then 2048 bytes give a row total of 6144.
        record->SetTransfered(record->GetTransfered() + bytes);
        record->SetTransferLastTicks(now);
        state.Transferred = record->GetTransfered();
        state.StartTicks = record->GetTransferStartTicks();
        // A background upload is an upload, whatever the browsing session is doing.
        state.ProcessType = 0;
        m_RowProgress.insert(account->UniqueID, state);
    } else if (Session_IsBrowsing(source)) {
        Transfered += bytes;
        Status_TransferLast = now;
        state.Transferred = Transfered;
        state.StartTicks = Status_TransferStart;
        state.ProcessType = Status_ProcessType;
        // Only the latest state is kept; the flag tells Transfer_ShowProgress that there is a
        // status line to draw.
        m_SessionProgress = state;
        m_SessionProgressWaiting = true;
    } else {
        return;
    }
    // The timer is made once, on the first chunk, and is parented to the window. Because it is
    // single-shot, it fires once for each start.
    if (!m_ProgressTimer) {
        m_ProgressTimer = new QTimer(this);
        m_ProgressTimer->setSingleShot(true);
        m_ProgressTimer->setInterval(kProgressRepaintMs);
        connect(m_ProgressTimer, &QTimer::timeout, this, [this] { Transfer_ShowProgress(); });
    }
    // A running timer is not restarted, so a stream of chunks cannot keep pushing the draw back.
    // For example, chunks at 0, 30 and 60 ms give one draw at about 100 ms, and it shows the
    // totals from 60 ms.
    if (!m_ProgressTimer->isActive())
        m_ProgressTimer->start();
}

// Draws whatever progress is pending: first the session's status line and bar, then each pending
// server row. It runs from the timer and is also called directly when a file ends, so that the
// file's last figures show.
void Dlg_Main::Transfer_ShowProgress()
{
    if (m_SessionProgressWaiting) {
        // The flag is cleared before drawing, so a second call with no new chunk in between draws
        // the status line only once.
        m_SessionProgressWaiting = false;
        const TransferProgressText text = TransferProgress_Compose(m_SessionProgress);
        Interface_UpdateStatus(text.StatusLine, false);
        ProgressBar1->setValue(int(text.Percent));
    }
    if (m_RowProgress.isEmpty())
        return;
    // Rows are not redrawn while a press on a stop button is held.
    if (Server_Delegate() && Server_Delegate()->StopButton.Status_Upload_AbortBtnMouseDown) {
        if (m_ProgressTimer)
            m_ProgressTimer->start();
        return;
    }
    ServerListModel* model = Server_Model();
    // The pending rows are taken out and the map is left empty before drawing, so progress that
    // arrives during the loop waits for the next round.
    const QHash<QString, TransferProgressState> rows = std::exchange(m_RowProgress, {});
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // A row removed since its progress arrived has no record and is skipped.
        const std::shared_ptr<cTransferProgressData> record = model ? model->Progress(it.key()) : nullptr;
        if (!record)
            continue;
        const TransferProgressText text = TransferProgress_Compose(it.value());
        record->SetStatusString(text.RowText);
        record->SetProgress(text.Percent);
        model->RefreshProgress(it.key());
    }
}

// Throws away progress not yet drawn, so that a later timer tick cannot overwrite the status that
// a cancelled or finished transfer has just set.
void Dlg_Main::Transfer_DropProgress(FTP_CommandSocket* source)
{
    if (const FTP_ServerPtr account = m_BackgroundAccounts.value(source))
        m_RowProgress.remove(account->UniqueID);
    else
        m_SessionProgressWaiting = false;
}

// ---- The file-exists question

qint64 Dlg_Main::Transfer_AskFileExists(FTP_CommandSocket* source, const QFileInfo& file, bool resumable)
{
    // A background connection keeps its own answer in m_BackgroundTransfers; the browsing session
    // keeps its answer in Status_ApplyToAll and Status_TransferType.
    const bool background = m_BackgroundAccounts.contains(source);
    // A batch of a connection the window gave up asks nobody: it stops.
    if (!background && !Session_IsBrowsing(source))
        return Dlg_FileExistWithResume::kStop;
    // An answer given "for all" earlier in the batch is returned without asking, unless the
    // exception below applies.
    const bool applyToAll = background ? m_BackgroundTransfers[source].ApplyToAll : Status_ApplyToAll;
    const qint64 answer = background ? m_BackgroundTransfers[source].Answer : Status_TransferType;
    // "Resume" for all holds for every file that can be resumed; one that cannot is asked about.
    const bool askedDespiteAll = applyToAll && answer == Dlg_FileExistWithResume::kResume && !resumable;
    if (applyToAll && !askedDespiteAll)
        return answer;
    // One question per asking transfer: its answer goes back to this batch alone, even when
    // another connection's question is answered meanwhile.
    App().Transfer_FolderItem = file.absoluteFilePath();
    const Dlg_FileExistWithResume::Answer given = Dlg_FileExistWithResume::Ask(file.absoluteFilePath(), this, resumable);
    // The answer is also left in the application-wide ActionResult and ActionApplyToAll fields.
    App().ActionResult = given.ActionResult;
    App().ActionApplyToAll = given.ActionApplyToAll;
    // Answered for this file alone: the other files keep the batch's "Resume".
    if (askedDespiteAll && !given.ActionApplyToAll)
        return given.ActionResult;
    // The answer is written back to the same store it was read from: the connection's own for a
    // background batch, the window's for the session.
    bool& applyNow = background ? m_BackgroundTransfers[source].ApplyToAll : Status_ApplyToAll;
    qint64& answerNow = background ? m_BackgroundTransfers[source].Answer : Status_TransferType;
    applyNow = given.ActionApplyToAll;
    answerNow = given.ActionResult;
    return given.ActionResult;
}

// Clears the "apply to all" answer so it cannot carry into another batch. A background connection
// also loses its stored answer; for the session only the flag is reset and Status_TransferType
// stays.
void Dlg_Main::Transfer_ForgetAnswer(FTP_CommandSocket* source)
{
    if (m_BackgroundAccounts.contains(source)) {
        BackgroundTransfer& transfer = m_BackgroundTransfers[source];
        transfer.ApplyToAll = false;
        transfer.Answer = 0;
    } else if (Session_IsBrowsing(source)) {
        Status_ApplyToAll = false;
    }
}

// ---- Uploads

void Dlg_Main::FTP_Handler_UploadProcessInitiated(FTP_CommandSocket* source)
{
    // Each batch starts with no standing answer and no failures left over from an earlier batch on
    // this connection.
    Transfer_ForgetAnswer(source);
    m_UploadFailures.remove(source);
    if (m_BackgroundAccounts.contains(source)) {
        BackgroundTransfer& transfer = m_BackgroundTransfers[source];
        // A background upload uses its own Activity and Info, so its start and end calls stay
        // paired even while the session runs its own process.
        kyToolbox::Application_SetAppNapStatus(false, transfer.Activity, transfer.Info);
        return;
    }
    if (!Session_IsBrowsing(source))
        return;
    kyToolbox::Application_SetAppNapStatus(false, gProcess_Activity, gProcess_Info);
    // Only the browsing session drives the status row and the progress bar.
    Interface_ProcessInitiated(true, 5, source);
}

// Resets the counters for a new file. The engine's row argument is not used here.
void Dlg_Main::FTP_Handler_FileUploadInitiated(FTP_CommandSocket* source, const QFileInfo& file, qint64)
{
    if (m_BackgroundAccounts.contains(source)) {
        const std::shared_ptr<cTransferProgressData> record = Background_Record(source);
        if (!record)
            return;
        BackgroundTransfer& transfer = m_BackgroundTransfers[source];
        // The name and size are kept so that a lost connection can say which file was going up.
        transfer.Name = file.fileName();
        transfer.Size = file.size();
        // Start, last and transferred restart from zero, so the progress text is worked out for
        // this file alone.
        record->SetTransferStartTicks(Ticks());
        record->SetTransferLastTicks(Ticks());
        record->SetTransfered(0);
        return;
    }
    if (!Session_IsBrowsing(source))
        return;
    // The same reset for the browsing session, which uses the window's own fields.
    m_TransferName = file.fileName();
    m_TransferSize = file.size();
    Transfered = 0;
    Status_TransferStart = Ticks();
    Status_TransferLast = Ticks();
}

// Only saves made from an editor and sent through the browsing session skip the question; any
// other file is asked about.
qint64 Dlg_Main::FTP_Handler_FileUploadOverwrite(FTP_CommandSocket* source, const QFileInfo& file)
{
    // An editor's save replaces the server's copy without changing the batch's answer.
    if (Session_IsBrowsing(source) && m_EditorSaves.contains(file.absoluteFilePath()))
        return Dlg_FileExistWithResume::kReplace;
    return Transfer_AskFileExists(source, file);
}

// A range of 0 to 100 makes the bar show a percentage again once the file is accepted.
void Dlg_Main::FTP_Handler_FileUploadAccepted(FTP_CommandSocket* source, const QFileInfo&)
{
    if (!Session_IsBrowsing(source))
        return;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

// Cancelling one file clears its name and its undrawn progress. With a range of 0 to 0, the bar
// shows Qt's busy indicator instead of a percentage.
void Dlg_Main::FTP_Handler_FileUploadCancelled(FTP_CommandSocket* source, const QFileInfo&, const QString&)
{
    if (!Session_IsBrowsing(source))
        return;
    m_TransferName.clear();
    Transfer_DropProgress(source);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    Interface_UpdateStatus(kAlerts::kAlert_UploadCancelled(), false);
}

// Ends one uploaded file. The folder and editor-window arguments are not used.
void Dlg_Main::FTP_Handler_FileUploadComplete(FTP_CommandSocket* source, const QFileInfo& file, const QString&,
                                              bool ok, const QString& message, const DesktopWindow&)
{
    const bool background = m_BackgroundAccounts.contains(source);
    if (!background && !Session_IsBrowsing(source))
        return;
    // The file's last figures, before what follows replaces them.
    Transfer_ShowProgress();
    if (!background) {
        m_TransferName.clear();
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(100);
    }
    // The editor hears how its save went: one that did not arrive leaves it changed, so that
    // closing it asks again; one that did may let it close.
    const QPointer<Dlg_Edit> editor = background ? nullptr : m_EditorSaves.take(file.absoluteFilePath());
    if (editor)
        editor->Upload_Complete(ok);
    // Told with the others at the batch's end, in one alert.
    if (!ok)
        m_UploadFailures[source].append({NameOrUnknown(file.fileName()), message, source->UploadFailedOnThisComputer()});
}

// Keeps only the name and reason of each failure, in order, for Session_AddFailures; the Here flag
// is dropped.
QList<std::pair<QString, QString>> Dlg_Main::NamesAndReasons(const QList<TransferFailure>& failures)
{
    QList<std::pair<QString, QString>> named;
    for (const TransferFailure& failure : failures)
        named.append({failure.Name, failure.Reason});
    return named;
}

// Builds and queues one alert at a batch's end. Returns true only when it queued an error alert;
// it returns false when nothing was queued or the alert is only a warning.
bool Dlg_Main::Transfer_ReportEnd(FTP_CommandSocket* source, bool download, bool failed)
{
    // One alert for the batch: the file (or else the folder) that failed first and why, the
    // others that failed with theirs, and what was left out for want of a safe counterpart on
    // the other side.
    const QStringList leftOut = source->TakeLeftOut();
    const QStringList notText = download ? QStringList() : source->TakeNamesNotText();
    // Download failures are kept in one list for the session; upload failures are kept per
    // connection and removed here.
    const QList<TransferFailure> failures =
        download ? std::exchange(m_DownloadFailures, {}) : m_UploadFailures.take(source);
    // The first failure's Here flag picks the wording: "not saved" or "not uploaded" when it
    // happened on this computer, "failed" otherwise.
    const bool firstHere = !failures.isEmpty() && failures.first().Here;
    const QString first = download ? (firstHere ? kErrors::kError_FileNotSaved() : kErrors::kError_FailedDownload())
                                   : (firstHere ? kErrors::kError_FileNotUploaded() : kErrors::kError_FailedUpload());
    const QList<std::pair<QString, QString>> named = NamesAndReasons(failures);
    const QList<std::pair<QString, QString>> folders = source->TakeSkippedFolders();
    QString message;
    QStringList lines;
    Session_AddFailures(&message, &lines, named, first,
                        download ? kAlerts::kAlert_AlsoNotDownloaded() : kAlerts::kAlert_AlsoNotUploaded());
    Session_AddFailures(&message, &lines, folders,
                        download ? kAlerts::kAlert_FolderNotDownloaded() : kAlerts::kAlert_FolderNotUploaded(),
                        download ? kAlerts::kAlert_FoldersNotDownloaded() : kAlerts::kAlert_FoldersNotUploaded());
    // When nothing named failed but the batch failed, a download gets a generic error headed by
    // the connection's failure reason; for an upload the message stays empty.
    if (message.isEmpty() && failed) {
        message = download ? kErrors::kError_DownloadError() : QString();
        lines << source->FailureReason();
    }
    // Adds a counted heading and its items. If there is no message yet, the heading becomes the
    // message and earlier lines are cleared; otherwise a blank line separates it from what comes
    // before.
    auto tellLeftOut = [&](const QString& text, const QStringList& items) {
        if (items.isEmpty())
            return;
        const QString heading = Transfer_LeftOutHeading(text, items);
        if (message.isEmpty()) {
            message = heading;
            lines.clear();
        } else {
            lines << QString() << heading;
        }
        lines << items;
    };
    tellLeftOut(download ? kAlerts::kAlert_ItemsNotDownloaded() : kAlerts::kAlert_ItemsNotUploaded(), leftOut);
    tellLeftOut(kAlerts::kAlert_NamesNotTextNotUploaded(), notText);
    if (message.isEmpty())
        return false;
    // Leading empty lines are removed, so the details do not open with a gap.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    // Left-out items alone make a warning. For example, 2 items left out and nothing failed give a
    // warning titled "Warning", and the call returns false.
    const bool warning = named.isEmpty() && folders.isEmpty() && !failed;
    Transfer_QueueEndAlert(warning, message, lines);
    return !warning;
}

// Puts the count in place of the first "%1". For example, 3 items give "3".
QString Dlg_Main::Transfer_LeftOutHeading(const QString& text, const QStringList& items)
{
    return ListTexts::ReplaceFirst(text, u"%1", QString::number(items.size()));
}

void Dlg_Main::Transfer_QueueEndAlert(bool warning, const QString& message, const QStringList& lines)
{
    // Level 1 is used for a warning and level 2 for an error; the detail lines are joined with
    // newlines.
    kyToolbox::AlertRequest request = Session_ErrorAlert(warning ? 1 : 2, message, lines.join(QLatin1Char('\n')));
    if (warning)
        request.Title = GenericStrings::kWarning();
    Session_QueueAlert(request);
}

void Dlg_Main::Transfer_LeaveOutNamesNotText(FTP_CommandSocket* connection, const QStringList& names)
{
    // The connection may accept the names to report at its batch's end; only when there is no
    // connection, or it refuses them, is the warning queued now.
    if (names.isEmpty() || (connection && connection->Upload_LeaveOutNamesNotText(names)))
        return;
    Transfer_QueueEndAlert(true, Transfer_LeftOutHeading(kAlerts::kAlert_NamesNotTextNotUploaded(), names), names);
}

void Dlg_Main::FTP_Handler_UploadProcessComplete(FTP_CommandSocket* source, bool ok)
{
    // The report comes before Background_End; told stops a second, generic upload error when a
    // named one was already queued.
    Transfer_ForgetAnswer(source);
    // Folders the batch passed over are told by name, in place of the bare failure.
    bool told = false;
    if (m_BackgroundAccounts.contains(source) || Session_IsBrowsing(source))
        told = Transfer_ReportEnd(source, false, false);
    if (m_BackgroundAccounts.contains(source)) {
        BackgroundTransfer& transfer = m_BackgroundTransfers[source];
        // Ended is set first, so when the engine later closes this connection,
        // Background_ConnectionLost stays silent.
        transfer.Ended = true;
        kyToolbox::Application_SetAppNapStatus(true, transfer.Activity, transfer.Info);
        Background_End(source);
        if (ok)
            Interface_PlayTaskCompleteSound();
        else if (!told)
            Session_Alert(2, kErrors::kError_UploadError(), QString());
        return;
    }
    if (!Session_IsBrowsing(source))
        return;
    kyToolbox::Application_SetAppNapStatus(true, gProcess_Activity, gProcess_Info);
    Transfer_DropProgress(source);
    m_TransferName.clear();
    // The closing flag is read before the status calls below.
    const bool closing = Status_WindowIsClosing;
    if (ok) {
        // When Status_ProcessType is 3, no idle status is set; when it is 1, no sound plays. An
        // upload that fails while it is 1 puts the error in the status row instead of an alert.
        if (Status_ProcessType != 3) {
            Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
            if (Status_ProcessType != 1)
                Interface_PlayTaskCompleteSound();
        }
    } else if (Status_ProcessType == 1) {
        Interface_ProcessComplete(kErrors::kError_UploadError(), true, source);
    } else {
        Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
        if (!told)
            Session_Alert(2, kErrors::kError_UploadError(), QString());
    }
    // A close that waited for this upload goes on only when it arrived; otherwise the window stays.
    if (closing) {
        if (ok) {
            Interface_ResumeClose();
        } else {
            // The close is given up, and every editor still waiting is told its save failed, so
            // closing it asks again.
            Status_WindowIsClosing = false;
            for (const QPointer<Dlg_Edit>& editor : std::as_const(m_EditorSaves)) {
                if (editor)
                    editor->Upload_Complete(false);
            }
        }
    }
    // After a failed batch no save is waited for any longer.
    if (!ok)
        m_EditorSaves.clear();
}

// Warns about an upload stopped partway. An empty path means no file was cut off.
void Dlg_Main::Transfer_ReportStoppedUpload(FTP_CommandSocket* source)
{
    const QString path = source->TakeCutUpload();
    if (path.isEmpty())
        return;
    kyToolbox::AlertRequest request =
        Session_ErrorAlert(1, ListTexts::ReplaceFirst(kAlerts::kAlert_UploadStoppedIncomplete(), u"%1", path),
                           kAlerts::kAlert_UploadStoppedIncomplete_Explanation());
    request.Title = GenericStrings::kWarning();
    Session_QueueAlert(request);
}

void Dlg_Main::FTP_Handler_UploadProcessCancelled(FTP_CommandSocket* source)
{
    Transfer_ForgetAnswer(source);
    // The return value of Transfer_ReportEnd is not used: a cancel sets its own status and adds no
    // generic error.
    if (m_BackgroundAccounts.contains(source) || Session_IsBrowsing(source)) {
        Transfer_ReportEnd(source, false, false);
        Transfer_ReportStoppedUpload(source);
    }
    if (m_BackgroundAccounts.contains(source)) {
        BackgroundTransfer& transfer = m_BackgroundTransfers[source];
        // As on completion, Ended keeps the closing of the connection from being reported as a
        // loss.
        transfer.Ended = true;
        kyToolbox::Application_SetAppNapStatus(true, transfer.Activity, transfer.Info);
        Background_End(source);
        return;
    }
    if (!Session_IsBrowsing(source))
        return;
    kyToolbox::Application_SetAppNapStatus(true, gProcess_Activity, gProcess_Info);
    Transfer_DropProgress(source);
    m_TransferName.clear();
    // Saves that did not go up leave their editors changed.
    for (const QPointer<Dlg_Edit>& editor : std::as_const(m_EditorSaves)) {
        if (editor)
            editor->Upload_Complete(false);
    }
    m_EditorSaves.clear();
    // A close that waited for these saves does not go on.
    if (Status_WindowIsClosing)
        Status_WindowIsClosing = false;
    Interface_ProcessComplete(kAlerts::kAlert_UploadCancelled(), false, source);
}

QString Dlg_Main::FTP_Handler_TransferType(FTP_CommandSocket*)
{
    // The application's one choice of the three Transfer > Mode items.
    return App().Transfer_TypeAnswer();
}

// Finds or makes the progress record of the account's server row. A new record is tagged with this
// connection, so Background_End and Background_ConnectionLost can tell it apart from a later
// upload's record.
std::shared_ptr<cTransferProgressData> Dlg_Main::Background_Record(FTP_CommandSocket* source)
{
    // The row of the account the upload is for, wherever it is now; none once it is gone.
    const FTP_ServerPtr account = m_BackgroundAccounts.value(source);
    ServerListModel* model = Server_Model();
    // RowOf below 0 means the row is no longer in the list.
    if (!account || !model || model->RowOf(account->UniqueID) < 0)
        return nullptr;
    std::shared_ptr<cTransferProgressData> record = model->Progress(account->UniqueID);
    if (!record) {
        record = std::make_shared<cTransferProgressData>();
        record->FTPCommandSocket = source;
        model->SetProgress(account->UniqueID, record);
    }
    return record;
}

void Dlg_Main::Background_End(FTP_CommandSocket* source)
{
    // Drops pending progress and removes the row's record, but only when this connection owns it.
    Transfer_DropProgress(source);
    const FTP_ServerPtr account = m_BackgroundAccounts.value(source);
    if (ServerListModel* model = Server_Model(); model && account) {
        // Only the record of this connection: a later upload into the row keeps its own.
        const std::shared_ptr<cTransferProgressData> record = model->Progress(account->UniqueID);
        if (record && record->FTPCommandSocket == source)
            model->RemoveProgress(account->UniqueID);
    }
}

// Handles a socket error on a background connection; an unknown connection is ignored.
void Dlg_Main::Background_SocketError(FTP_CommandSocket* source, qint64 code)
{
    const FTP_ServerPtr account = m_BackgroundAccounts.value(source);
    if (!account)
        return;
    // One that had logged in reached its server: it lost it.
    if (m_LoggedInConnections.contains(source)) {
        if (source->IsConnected())
            source->CloseConnection(true);
        return Background_ConnectionLost(source);
    }
    m_BackgroundTransfers[source].Ended = true;
    // The TLS failure is read before the teardown and passed on with the account.
    const TLSFailure failure = source->LastTLSFailure();
    Background_End(source);
    // Its files are dropped again once the new certificate is trusted.
    Session_ConnectionRefused(code, failure, account, false);
}

// Reports a background connection that dropped while it was still working.
void Dlg_Main::Background_ConnectionLost(FTP_CommandSocket* source)
{
    const FTP_ServerPtr account = m_BackgroundAccounts.value(source);
    if (!account)
        return;
    m_LoggedInConnections.remove(source);
    BackgroundTransfer& transfer = m_BackgroundTransfers[source];
    // After its batch the engine closes the connection itself: that end says nothing.
    if (std::exchange(transfer.Ended, true)) {
        Background_End(source);
        return;
    }
    RemoteSession::LostTask task;
    // With no file under way the loss is told as another task; otherwise it names the file and its
    // size.
    task.What = transfer.Name.isEmpty() ? RemoteSession::LostTask::Other : RemoteSession::LostTask::Transfer;
    task.Name = transfer.Name;
    task.Size = transfer.Size;
    if (ServerListModel* model = Server_Model()) {
        const std::shared_ptr<cTransferProgressData> record = model->Progress(account->UniqueID);
        // The bytes done come only from this connection's own record.
        if (record && record->FTPCommandSocket == source)
            task.Done = record->GetTransfered();
    }
    kyToolbox::Application_SetAppNapStatus(true, transfer.Activity, transfer.Info);
    Background_End(source);
    Session_Alert(2, RemoteSession::ConnectionLostMessage(account->Name, task), Session_LostExplanation(source));
}

// Ends a background upload whose login failed and tells why, according to the stage that failed.
void Dlg_Main::Background_LoginError(FTP_CommandSocket* source, const QString& text, const QString& stage,
                                     const QString& initialPath)
{
    if (!m_BackgroundAccounts.contains(source))
        return;
    // Nothing goes up: not without a login, and not into another folder than the row's.
    m_BackgroundTransfers[source].Ended = true;
    // The engine is reset and the row cleared before the connection is closed.
    source->Reset();
    Background_End(source);
    source->CloseConnection(true);
    switch (RemoteSession::LoginErrorKind(stage)) {
    case RemoteSession::LoginError::Authentication:
        Session_Alert(2, kErrors::kError_AuthenticationFailure(), kErrors::kError_AuthenticationFailureComment());
        break;
    case RemoteSession::LoginError::InitialFolder:
        // Every "%1" is replaced by the initial path, not only the first one.
        Session_Alert(2, QString(kErrors::kError_DirectoryNotFound()).replace(QLatin1String("%1"), initialPath), text);
        break;
    case RemoteSession::LoginError::Other:
        Session_Alert(2, kErrors::kError_CommandError(), text);
        break;
    }
}

// Stops a background upload on request; a null connection does nothing.
void Dlg_Main::Background_Stop(FTP_CommandSocket* source)
{
    if (!source)
        return;
    // A transfer is aborted; a connection still logging in is ended before anything goes up.
    if (source->IsLoggedIn() && source->GetCurrentTask().compare(u"STOR", Qt::CaseInsensitive) == 0) {
        source->AbortProcess();
        return;
    }
    // Any other state is torn down at once, in the same order as after a login error.
    m_BackgroundTransfers[source].Ended = true;
    source->Reset();
    Background_End(source);
    source->CloseConnection(true);
}

// ---- Downloads and opening

void Dlg_Main::FTP_Handler_DownloadProcessInitiated(FTP_CommandSocket* source)
{
    // Downloads belong only to the browsing session.
    if (!Session_IsBrowsing(source))
        return;
    Transfer_ForgetAnswer(source);
    // The shared download failure list is cleared for the new batch.
    m_DownloadFailures.clear();
    kyToolbox::Application_SetAppNapStatus(false, gProcess_Activity, gProcess_Info);
    Interface_ProcessInitiated(true, 0, source);
}

void Dlg_Main::FTP_Handler_FileDownloadInitiated(FTP_CommandSocket* source, const QString& name, qint64 size)
{
    if (!Session_IsBrowsing(source))
        return;
    // Resets the session counters so the progress text is worked out for this file alone.
    m_TransferName = name;
    m_TransferSize = size;
    Transfered = 0;
    Status_TransferStart = Ticks();
    Status_TransferLast = Ticks();
}

// Decides what happens when a downloaded file already exists locally.
qint64 Dlg_Main::FTP_Handler_FileDownloadOverwrite(FTP_CommandSocket* source, const QFileInfo& file)
{
    // A file opened again replaces its earlier copy in the temporary mirror.
    if (Session_IsBrowsing(source) && Status_ProcessType == 1)
        return Dlg_FileExistWithResume::kReplace;
    // A file with other names is never continued (the engine replaces it instead): Resume is
    // not offered for it.
    return Transfer_AskFileExists(source, file, !ConfinedFolder::HasOtherNames(file.absoluteFilePath()));
}

void Dlg_Main::FTP_Handler_FileDownloadAccepted(FTP_CommandSocket* source, const QString&)
{
    if (!Session_IsBrowsing(source))
        return;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

// A skipped file clears its name and undrawn progress, and the bar shows the busy indicator, as
// for a cancelled upload.
void Dlg_Main::FTP_Handler_FileDownloadSkipped(FTP_CommandSocket* source, const QString&)
{
    if (!Session_IsBrowsing(source))
        return;
    m_TransferName.clear();
    Transfer_DropProgress(source);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
}

void Dlg_Main::FTP_Handler_FileDownloadComplete(FTP_CommandSocket* source, const QString& name, const QString&,
                                                const QFileInfo&, bool ok)
{
    if (!Session_IsBrowsing(source))
        return;
    m_TransferName.clear();
    // The file's last figures are drawn before the bar is set to full.
    Transfer_ShowProgress();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(100);
    // Told with the others at the batch's end, in one alert.
    if (!ok)
        m_DownloadFailures.append({NameOrUnknown(name), source->FailureReason(), source->FailedOnThisComputer()});
}

// Ends a download batch: it sets the status first, then reports failures, and only then drops the
// standing answer.
void Dlg_Main::FTP_Handler_DownloadProcessComplete(FTP_CommandSocket* source, bool ok)
{
    if (!Session_IsBrowsing(source))
        return;
    // An inline open that brought no file down leaves no loading indicator behind.
    if (Status_EditInline && GSE_Edit)
        GSE_Edit->LoaderHide();
    kyToolbox::Application_SetAppNapStatus(true, gProcess_Activity, gProcess_Info);
    Transfer_DropProgress(source);
    m_TransferName.clear();
    if (ok) {
        // When Status_ProcessType is 3 or 4, a successful batch leaves the status as it is; when
        // it is 1, no sound plays.
        if (Status_ProcessType != 3 && Status_ProcessType != 4) {
            Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
            if (Status_ProcessType != 1)
                Interface_PlayTaskCompleteSound();
        }
    } else {
        Interface_ProcessComplete(GenericStatus::kStatus_Idle(), false, source);
    }
    // failed is !ok, so a failed batch with no named file still gets the generic download error.
    Transfer_ReportEnd(source, true, !ok);
    Transfer_ForgetAnswer(source);
    // The local list is refreshed to show what arrived, whether or not the batch succeeded.
    Local_File_Refresh(LB_Files_Local);
}

void Dlg_Main::FTP_Handler_DownloadProcessCancelled(FTP_CommandSocket* source)
{
    if (!Session_IsBrowsing(source))
        return;
    if (Status_EditInline && GSE_Edit)
        GSE_Edit->LoaderHide();
    kyToolbox::Application_SetAppNapStatus(true, gProcess_Activity, gProcess_Info);
    Transfer_DropProgress(source);
    m_TransferName.clear();
    // A cancelled batch reports nothing. Its failures and left-out items are thrown away, so they
    // cannot appear in the next batch's alert.
    m_DownloadFailures.clear();
    source->TakeLeftOut();
    Transfer_ForgetAnswer(source);
    Interface_ProcessComplete(kAlerts::kAlert_DownloadCancelled(), false, source);
}

// Opens a downloaded file. It returns no window when the file goes to the desktop or cannot be
// shown, the main window for an inline edit, and the new editor otherwise.
DesktopWindow Dlg_Main::FTP_Handler_FileOpen(FTP_CommandSocket* source, const QString& name, const QString& folder,
                                             const QFileInfo& file)
{
    if (!Session_IsBrowsing(source))
        return {};
    m_TransferName.clear();
    Transfer_ShowProgress();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(100);
    Interface_UpdateStatus(ListTexts::ReplaceFirst(GenericStatus::kStatus_LoadingCustom(), u"%1", name), false);
    // The current process is set to -1 before the file opens.
    Status_CurrentProcess = -1;
    // Shown before the file opens, without handing the engine's turn to other events.
    ST_Status->repaint();

    const QString path = file.absoluteFilePath();
    Main& app = App();
    // Only pictures and text files are shown in this program; any other file is handed to the
    // desktop.
    const bool viewable = app.File_IsaPicture(path) || app.File_IsaTextFile(path);
    if (!viewable) {
        if (Status_EditInline && GSE_Edit)
            GSE_Edit->LoaderHide();
        // Handed to the desktop to open with its application; nothing downloaded is run here.
        Seams::OpenUrl(QUrl::fromLocalFile(path));
        return {};
    }
    if (Status_EditInline) {
        File_Edit_Inline_Open(path);
        return this;
    }
    app.ParentWindow = this;
    // The new editor's index is its position in Dialog_Edit, where it is appended just below.
    const qint64 index = Dialog_Edit.size();
    // Seams::CreateEditor may return null; then no editor is added to Dialog_Edit.
    Dlg_Edit* editor = Seams::CreateEditor({this, name, folder, path, index});
    if (!editor) {
        // A file that cannot be read or shown opens no window.
        Session_Alert(2, ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotOpened(), u"%1", name), QString());
        return {};
    }
    Dialog_Edit.append(editor);
    // The editor is bound to the session before it is shown, raised and given focus.
    Session_BindWindow(editor);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace quobra
