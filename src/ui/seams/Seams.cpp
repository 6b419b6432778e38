/*
 * Puts each action a test cannot click behind a replaceable std::function. Each function is kept
 * in a function-local static and reached through its Slot accessor. Each public function calls the
 * installed function when it is non-empty and otherwise does the real work, such as a Qt dialog,
 * exec(), xdg-open, a QSoundEffect or geteuid(). Each Set function moves in a new function, and an
 * empty one restores the real behaviour. The slots are shared by the whole process and have no
 * locking.
 */
#include "ui/seams/Seams.h"

#include "platform/DetachedProcess.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/info/Dlg_Info.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

namespace quobra::Seams {

namespace {

// A function-local static is built on its first call, so a seam can be set or read before any
// other static is ready. RunsAsRoot, for example, is asked before QApplication exists.
MenuChooser& MenuChooserSlot()
{
    static MenuChooser slot;
    return slot;
}

FileChooser& FileChooserSlot()
{
    static FileChooser slot;
    return slot;
}

DialogRunner& DialogRunnerSlot()
{
    static DialogRunner slot;
    return slot;
}

UrlOpener& UrlOpenerSlot()
{
    static UrlOpener slot;
    return slot;
}

EditorFactory& EditorFactorySlot()
{
    static EditorFactory slot;
    return slot;
}

SoundPlayer& SoundPlayerSlot()
{
    static SoundPlayer slot;
    return slot;
}

InfoWindowFactory& InfoWindowFactorySlot()
{
    static InfoWindowFactory slot;
    return slot;
}

ApplicationQuitter& ApplicationQuitterSlot()
{
    static ApplicationQuitter slot;
    return slot;
}

// Custom captions for the accept button or the name field need a QFileDialog instance, for example
// OpenFile with action "Upload". Folder requests always use the static directory chooser and
// ignore both captions.
QStringList RealFileChooser(const FileRequest& request)
{
    if ((!request.action.isEmpty() || !request.prompt.isEmpty()) && request.kind != FileRequest::Folder) {
        // Captions of its own for the action button or the name field need the dialog itself.
        QFileDialog dialog(request.parent, request.caption, request.start, request.filter);
        if (!request.action.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, request.action);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, request.prompt);
        switch (request.kind) {
        case FileRequest::OpenFile:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileRequest::OpenFiles:
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        // Only SaveFile reaches this branch, because Folder requests never enter the
        // instance-dialog path.
        default:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
            break;
        }
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }
    switch (request.kind) {
    case FileRequest::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(request.parent, request.caption, request.start, request.filter);
        // A cancelled chooser returns an empty path, which becomes an empty list, so callers only
        // need to test for emptiness.
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    case FileRequest::OpenFiles:
        return QFileDialog::getOpenFileNames(request.parent, request.caption, request.start, request.filter);
    case FileRequest::Folder: {
        const QString path = QFileDialog::getExistingDirectory(request.parent, request.caption, request.start);
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    case FileRequest::SaveFile: {
        const QFileDialog::Options options =
            request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
        const QString path =
            QFileDialog::getSaveFileName(request.parent, request.caption, request.start, request.filter, nullptr, options);
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    }
    // This line is reached by none of the four kinds. It only gives the function a return on every
    // path.
    return {};
}

void RealSoundPlayer(const QString& path)
{
    // An empty path plays the system beep instead of a file.
    if (path.isEmpty()) {
        QApplication::beep();
        return;
    }
    // One effect at a time is enough for a completion sound; it lives until the next one.
    static QSoundEffect* effect = nullptr;
    if (!effect)
        effect = new QSoundEffect(qApp);
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

} // namespace

QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos)
{
    // A null menu returns nullptr, the same as a dismissed menu, and the installed chooser is not
    // consulted.
    if (!menu)
        return nullptr;
    // An empty std::function converts to false, so the real menu runs unless a chooser is
    // installed.
    if (const auto& chooser = MenuChooserSlot())
        return chooser(menu, globalPos);
    return menu->exec(globalPos);
}

void SetMenuChooser(MenuChooser chooser)
{
    MenuChooserSlot() = std::move(chooser);
}

QStringList ChooseFiles(const FileRequest& request)
{
    if (const auto& chooser = FileChooserSlot())
        return chooser(request);
    return RealFileChooser(request);
}

void SetFileChooser(FileChooser chooser)
{
    FileChooserSlot() = std::move(chooser);
}

QString ChooseOne(const FileRequest& request)
{
    const QStringList paths = ChooseFiles(request);
    // Only the first path is kept, so any further paths of an OpenFiles request are dropped.
    return paths.isEmpty() ? QString() : paths.first();
}

int ExecDialog(QDialog* dialog)
{
    // A null dialog counts as Rejected, and the runner is not called.
    if (!dialog)
        return QDialog::Rejected;
    if (const auto& runner = DialogRunnerSlot())
        return runner(dialog);
    return dialog->exec();
}

void SetDialogRunner(DialogRunner runner)
{
    DialogRunnerSlot() = std::move(runner);
}

bool OpenUrl(const QUrl& url)
{
    if (const auto& opener = UrlOpenerSlot())
        return opener(url);
    // Qt's desktop services start xdg-open with every descriptor of ours that lacks close-on-exec
    // (libcurl's socket pair during an SFTP request); without xdg-open, Qt's own search for a
    // browser is all there is.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return DetachedProcess::Start(opener, {QString::fromLatin1(url.toEncoded())});
    // This is reached only when xdg-open is not found on the PATH.
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener)
{
    UrlOpenerSlot() = std::move(opener);
}

Dlg_Edit* CreateEditor(const EditorRequest& request)
{
    if (const auto& factory = EditorFactorySlot())
        return factory(request);
    return Dlg_Edit::Create(request.parent, request.name, request.folder, request.file, request.windowID);
}

void SetEditorFactory(EditorFactory factory)
{
    EditorFactorySlot() = std::move(factory);
}

void PlaySound(const QString& path)
{
    if (const auto& player = SoundPlayerSlot())
        player(path);
    else
        RealSoundPlayer(path);
}

void SetSoundPlayer(SoundPlayer player)
{
    SoundPlayerSlot() = std::move(player);
}

void QuitApplication()
{
    // An installed quitter replaces the whole sequence, including CloseAllWindows.
    if (const auto& quitter = ApplicationQuitterSlot()) {
        quitter();
        return;
    }
    // The application ends only when every window agreed to close. A window that ignored its close
    // event keeps it running.
    if (CloseAllWindows())
        QCoreApplication::quit();
}

void SetApplicationQuitter(ApplicationQuitter quitter)
{
    ApplicationQuitterSlot() = std::move(quitter);
}

bool CloseAllWindows()
{
    QApplication::closeAllWindows();
    // The top-level widgets are checked again after closing, because closeAllWindows does not
    // report whether every window closed.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(), [](const QWidget* widget) {
        // Menus are left out of the count, so a pop-up that is still visible does not count as an
        // open window.
        return widget->isVisible() && widget->isWindow() && !qobject_cast<const QMenu*>(widget);
    });
}

Dlg_Info* CreateInfoWindow(qint64 id)
{
    if (const auto& factory = InfoWindowFactorySlot())
        return factory(id);
    return new Dlg_Info(id);
}

void SetInfoWindowFactory(InfoWindowFactory factory)
{
    InfoWindowFactorySlot() = std::move(factory);
}

namespace {

RootCheck& RootCheckSlot()
{
    static RootCheck slot;
    return slot;
}

} // namespace

bool RunsAsRoot()
{
    if (const auto& check = RootCheckSlot())
        return check();
    // The effective user id is checked, so a set-uid run to root counts as root.
    return geteuid() == 0;
}

void SetRootCheck(RootCheck check)
{
    RootCheckSlot() = std::move(check);
}

} // namespace quobra::Seams
