// The editor window's saving (the local copy, then the upload through the main window), Save
// As, the close question and what closing remembers and tells the main window.
#include "ui/editor/Dlg_Edit.h"

#include "app/AtomicFile.h"
#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kGenericAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/controls/WindowEvents.h"
#include "ui/dialogs/Dlg_SaveAs.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/UndoableEditField.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/ListTexts.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Alert.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

namespace quobra {

namespace {

// A local file may take this name in its folder: not empty, ".", ".." or with a "/" or NUL.
bool UsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

} // namespace

// ---- Saving

bool Dlg_Edit::ShownText(QString& text)
{
    if (App().Prefs_UseHTMLSyntaxEditor == 1) {
        bool ok = false;
        text = GSE_Edit->Text(&ok);
        return ok;
    }
    text = PlainTextLines::Text(*ED_Text->document());
    return true;
}

void Dlg_Edit::Save_Alert(const QString& message, const QString& explanation)
{
    kyToolbox::Interface_ShowAlert(2, GenericStrings::kError(), message, explanation, kStandardButtons::kOkBtn(),
                                   QString(), QString(), false, false, this, false);
}

bool Dlg_Edit::SaveText(const QString& newName)
{
    if (ItemType == 1)
        return false;
    const QString shownName = QFileInfo(ItemFile).fileName();
    // The edits counted before the text is read: any later one makes the window changed again.
    const qint64 edits = PP_ViewEdit->currentIndex() == 2 ? GSE_Edit->Edits() : 0;
    QString text;
    if (!ShownText(text)) {
        Save_Alert(ListTexts::ReplaceFirst(kAlerts::kAlert_TextNotRead(), u"%1", shownName), QString());
        return false;
    }
    if (ItemEncoding.IsNone())
        ItemEncoding = {TextEncoding::Utf8, false};
    // Never a silent change to bytes the user did not touch: Cancel leaves the file as it is.
    if (!ItemEncoding.Lossless) {
        const int answer = kyToolbox::Interface_ShowAlert(
            1, GenericStrings::kCaution(), ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotKeptExactly(), u"%1", shownName),
            ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotKeptExactly_Explanation(), u"%1", ItemEncoding.Name()),
            kStandardButtons::kSaveBtn(), kStandardButtons::kCancelBtn(), QString(), true, false, this, false);
        if (answer != 1)
            return false;
    }
    std::optional<QByteArray> bytes = TextFileCodec::Encode(text, ItemEncoding);
    if (!bytes) {
        // Never a lossy file: the user chooses UTF-8 or goes on editing.
        const int answer = kyToolbox::Interface_ShowAlert(
            1, GenericStrings::kCaution(),
            ListTexts::ReplaceFirst(kAlerts::kAlert_EncodingCannotHold(), u"%1", ItemEncoding.Name()),
            kAlerts::kAlert_EncodingCannotHold_Explanation(), kStandardButtons::kSaveAsUTF8Btn(),
            kStandardButtons::kCancelBtn(), QString(), true, false, this, false);
        if (answer != 1)
            return false;
        ItemEncoding = {TextEncoding::Utf8, false};
        bytes = TextFileCodec::Encode(text, ItemEncoding);
        // An unpaired surrogate: UTF-8 cannot hold it either.
        if (!bytes) {
            Save_Alert(ListTexts::ReplaceFirst(kAlerts::kAlert_EncodingCannotHold(), u"%1", ItemEncoding.Name()),
                       QString());
            return false;
        }
    }
    // A failed write keeps the copy as it was.
    if (!AtomicFile::Write(ItemFile, *bytes)) {
        Save_Alert(ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotWritten(), u"%1", shownName), QString());
        return false;
    }
    // The copy now holds what the text reads back as.
    ItemEncoding.Lossless = true;
    if (!newName.trimmed().isEmpty() && newName != shownName) {
        const QString renamed = QFileInfo(ItemFile).dir().filePath(newName);
        if (!UsableName(newName)) {
            Save_Alert(ListTexts::ReplaceFirst(kGenericAlerts::kAlert_NameNotUsable(), u"%1", newName), QString());
            return false;
        }
        // Another file of the mirror is never replaced.
        if (QFileInfo::exists(renamed) || QFileInfo(renamed).isSymLink() || !QFile::rename(ItemFile, renamed)) {
            Save_Alert(ListTexts::ReplaceFirst(
                           ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotRenamed(), u"%1", shownName), u"%2", newName),
                       QString());
            return false;
        }
        ItemFile = renamed;
    }
    if (!newName.trimmed().isEmpty())
        setWindowTitle(ItemPath + (ItemPath.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + newName);

    const QString sentName = QFileInfo(ItemFile).fileName();
    Dlg_Main* parent = ParentWindow;
    if (!parent) {
        Save_Alert(ListTexts::ReplaceFirst(kAlerts::kAlert_SaveNotConnected(), u"%1", sentName), QString());
        return false;
    }
    // The main window sends it to the file's own server only, and not while a task runs there.
    if (!parent->File_UploadEditedFile(this)) {
        Save_Alert(ListTexts::ReplaceFirst(parent->Transfer_ConnectionBusy() ? kAlerts::kAlert_SaveWhileBusy()
                                                                             : kAlerts::kAlert_SaveNotConnected(),
                                           u"%1", sentName),
                   QString());
        return false;
    }
    Changed = false;
    m_SavedEdits = edits;
    m_UploadPending = true;
    return true;
}

bool Dlg_Edit::_FileSave_Action()
{
    SaveText(QString());
    return true;
}

bool Dlg_Edit::_FileSaveAs_Action()
{
    Main& app = App();
    app.Transfer_Str_Data = QFileInfo(ItemFile).fileName();
    Dlg_SaveAs dialog(this);
    ShowDialog(&dialog, true);
    if (app.Transfer_Str_Data.trimmed().isEmpty())
        return true;
    app.Transfer_Str_Data.replace(QLatin1Char('/'), QLatin1Char(' '));
    SaveText(app.Transfer_Str_Data);
    return true;
}

bool Dlg_Edit::_FileClose_Action()
{
    close();
    return true;
}

void Dlg_Edit::Upload_Complete(bool ok)
{
    m_UploadPending = false;
    if (!ok) {
        Changed = true;
        m_CloseAfterUpload = false;
        return;
    }
    if (!m_CloseAfterUpload)
        return;
    m_CloseAfterUpload = false;
    // After the engine's event is over.
    QTimer::singleShot(0, this, [this] { close(); });
}

// ---- Closing

void Dlg_Edit::closeEvent(QCloseEvent* event)
{
    WindowEvents::Close(event, m_Closed, [this] { return Event_CancelClosing(false); }, [this] { Event_Closing(); });
}

bool Dlg_Edit::Event_CancelClosing(bool)
{
    const QScopedValueRollback<bool> deciding(m_Deciding, true);
    const int page = PP_ViewEdit->currentIndex();
    const bool textPage = page == 0 || (page == 2 && App().Prefs_UseHTMLSyntaxEditor == 1);
    // A save still on its way (its main window is busy with it) closes the window when it has
    // arrived; one that fails keeps the window open with its changes.
    if (m_UploadPending && !Changed && ParentWindow && !ParentWindow->Status_Idle) {
        m_CloseAfterUpload = true;
        return true;
    }
    // An edit whose notice has not arrived yet counts.
    if (!Changed && page == 2 && textPage) {
        const qint64 edits = GSE_Edit->Edits();
        if (edits >= 0 && edits != m_SavedEdits)
            Changed = true;
    }
    if (!Changed || !textPage) {
        Changed = false;
        return false;
    }
    const QPointer<Dlg_Main> parent = ParentWindow;
    const int answer = kyToolbox::Interface_ShowAlert(
        3, GenericStrings::kCaution(), kGenericAlerts::kAlert_SaveChangesBeforeClosing(),
        kGenericAlerts::kAlert_SaveChangesBeforeClosing_Explanation(), kStandardButtons::kSaveBtn(),
        kStandardButtons::kCancelBtn(), QStringLiteral("&") + kStandardButtons::kDoNotSaveBtn(), true, true, this,
        false);
    switch (answer) {
    case 1:
        // The window closes once the upload has arrived; until then it stays, and a save that
        // could not be sent keeps it open with its changes.
        if (SaveText(QString())) {
            m_CloseAfterUpload = true;
            return true;
        }
        Changed = true;
        if (parent)
            parent->Status_WindowIsClosing = false;
        return true;
    case 2:
        // The main window's close goes on once this window has closed (Event_Closing).
        Changed = false;
        return false;
    default:
        if (parent)
            parent->Status_WindowIsClosing = false;
        Changed = true;
        return true;
    }
}

void Dlg_Edit::Event_Closing()
{
    Interface_SaveState();
    if (Dlg_Main* parent = ParentWindow) {
        if (WindowID >= 0 && WindowID < parent->Dialog_Edit.size() && parent->Dialog_Edit.at(WindowID) == this)
            parent->Dialog_Edit[WindowID] = nullptr;
        parent->Interface_EnableMenuItems();
        // A close of the main window that waited for this one goes on.
        parent->Interface_ResumeClose();
    }
}

void Dlg_Edit::Interface_SaveState()
{
    Main& app = App();
    app.Prefs_EditWindow_Top = pos().y();
    app.Prefs_EditWindow_Left = pos().x();
    // A picture window fits its picture and leaves the remembered size alone.
    if (ItemType == 0) {
        app.Prefs_EditWindow_Width = width();
        app.Prefs_EditWindow_Height = height();
    }
    app.Prefs_Save();
}

void Dlg_Edit::ShowDialog(QWidget* window, bool modal)
{
    const QRect over = frameGeometry();
    const QRect frame = window->frameGeometry();
    const int top = int(std::trunc(over.top() + over.height() / 2.0 - frame.height() / 2.0));
    const int left = int(std::trunc(over.left() + over.width() / 2.0 - frame.width() / 2.0));
    window->move(left, top);
    if (!modal) {
        window->show();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        Seams::ExecDialog(dialog);
    else
        App().ShowModal(window);
}

} // namespace quobra
