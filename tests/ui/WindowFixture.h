#pragma once

// What the window tests share: the application started offscreen in the test's own home with
// a large screen, alerts, prompts and menus recorded and answered by the test, accounts for the
// server fixtures written before the start, the test servers' certificates trusted through the
// pinning store, waiting until a window is idle, and screenshots saved under the build folder
// for a person to look at.
#include "ui/app/ShellFixture.h"

#include "app/AccountsFile.h"
#include "app/TrustedCertificates.h"
#include "model/FTP_Server.h"
#include "platform/CertificateTrust.h"
#include "sftp/SFTP_SendCommand.h"
#include "support/TestSupport.h"
#include "ui/dialogs/Dlg_FileExistWithResume.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Screens.h"

#include <QCheckBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace quobra::test {

struct AlertScript
{
    // Every alert shown, in order.
    QList<kyToolbox::AlertRequest> Shown;
    // Answers given in order; once they run out, Default answers.
    QList<int> Answers;
    int Default = 0;
};

inline AlertScript& Alerts()
{
    static AlertScript script;
    return script;
}

// Every alert shown so far, one a line ("message / explanation"), for a failure's message.
inline QString AlertTexts()
{
    QStringList texts;
    for (const kyToolbox::AlertRequest& alert : Alerts().Shown)
        texts << alert.Message + QStringLiteral(" / ") + alert.Explanation;
    return texts.join(QLatin1Char('\n'));
}

// The modal prompts (name, command...) a window opens, answered by the test: each is shown,
// its first text field typed into as a user types (so the field's own rules apply) and then
// pressed OK; an answer of nullopt closes it with Escape. Once the answers run out, Escape.
struct PromptScript
{
    struct Shown
    {
        QString Title;
        // The field's text when the prompt opened.
        QString FieldAtOpening;
    };
    QList<Shown> Opened;
    QList<std::optional<QString>> Answers;
};

inline PromptScript& Prompts()
{
    static PromptScript script;
    return script;
}

// The pop-up and context menus a window opens: each is recorded, then answered by Choose
// (nothing chosen when unset).
struct MenuScript
{
    struct Entry
    {
        QString Caption;
        bool Separator = false;
        bool Checked = false;
        QIcon Icon;
        bool Enabled = true;
    };
    QList<QList<Entry>> Opened;
    // Where each menu was asked to open, in global coordinates.
    QList<QPoint> Positions;
    std::function<QAction*(QMenu*)> Choose;
};

inline MenuScript& Menus()
{
    static MenuScript script;
    return script;
}

// The entry of a menu whose caption (as shown, without "&" marks) is caption.
inline QAction* MenuEntry(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&")) == caption)
            return action;
    }
    return nullptr;
}

inline void InstallScripts()
{
    Prompts() = PromptScript();
    Menus() = MenuScript();
    Seams::SetDialogRunner([](QDialog* shown) {
        const QPointer<QDialog> dialog(shown);
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        Prompts().Opened.append({dialog->windowTitle(), field ? field->text() : QString()});
        dialog->show();
        const std::optional<QString> answer = Prompts().Answers.isEmpty() ? std::nullopt : Prompts().Answers.takeFirst();
        if (answer && field) {
            field->setFocus();
            QTest::keyClicks(field, *answer);
        }
        if (answer) {
            // Return presses the default button.
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->isDefault()) {
                    button->click();
                    break;
                }
            }
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->hide();
        return dialog->result();
    });
    Seams::SetMenuChooser([](QMenu* menu, const QPoint& at) -> QAction* {
        QList<MenuScript::Entry> entries;
        for (const QAction* action : menu->actions())
            entries.append({QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&")),
                            action->isSeparator(), action->isChecked(), action->icon(), action->isEnabled()});
        Menus().Opened.append(entries);
        Menus().Positions.append(at);
        return Menus().Choose ? Menus().Choose(menu) : nullptr;
    });
}

// Starts the application in the test's home as it was left: settings, accounts and data stay.
// beforeStart runs on the new application object just before it starts.
inline void RelaunchApplication(const std::function<void()>& beforeStart = {})
{
    CloseEverything();
    ResetAppForTesting();
    Menu::ResetForTesting();
    kyToolbox::SetScreensProvider([] { return QList<kyToolbox::ScreenArea> {{0, 0, 0, 0, 1920, 1080}}; });
    InstallScripts();
    if (beforeStart)
        beforeStart();
    Application().Start();
}

// Back to a first launch with the scripted alerts and the large screen; nothing started yet.
inline void BeginFreshLaunch()
{
    Alerts() = AlertScript();
    FreshLaunch([](const kyToolbox::AlertRequest& request) {
        AlertScript& script = Alerts();
        script.Shown.append(request);
        return script.Answers.isEmpty() ? script.Default : script.Answers.takeFirst();
    });
    kyToolbox::SetScreensProvider([] { return QList<kyToolbox::ScreenArea> {{0, 0, 0, 0, 1920, 1080}}; });
}

inline QString AccountsPath()
{
    return ConfigFolder() + "/Accounts";
}

// A fresh launch with this preferences file (and this Accounts file, when given); the first
// main window is open when it returns.
inline void StartApplication(const QByteArray& prefs = QuietPrefs(), const QByteArray& accounts = QByteArray())
{
    BeginFreshLaunch();
    WriteFile(PrefsPath(), prefs);
    if (!accounts.isNull())
        WriteFile(AccountsPath(), accounts);
    InstallScripts();
    Application().Start();
}

// What a launch finds on disk besides the preferences file.
struct LaunchSetup
{
    QByteArray Prefs = QuietPrefs();
    // Written as the Accounts file.
    QList<FTP_ServerPtr> Accounts;
    // Server fixtures whose certificate is pinned in "Trusted Certificates" for their host and
    // port, as a user who accepted it once would have it.
    QStringList TrustedFixtures;
    // Runs on the new application object just before it starts (after the scripts are in).
    std::function<void()> BeforeStart;
};

// The fingerprint the pinning store keeps of the certificate in a PEM file; empty when it cannot
// be read.
inline QString FingerprintOf(const QString& certificatePath)
{
    QFile file(certificatePath);
    return file.open(QIODevice::ReadOnly) ? TrustedCertificates::Fingerprint(QSslCertificate(file.readAll())) : QString();
}

// Pins a certificate for host and port, as a user who accepted it once would have it.
inline bool Pin(const QString& host, quint16 port, const QString& fingerprint)
{
    TrustedCertificates store(ConfigFolder() + QStringLiteral("/Trusted Certificates"));
    return store.Load() && store.Add(host, port, fingerprint);
}

// Pins the server certificate of a vsftpd fixture for its host and port.
inline bool TrustFixtureCertificate(const QString& fixture)
{
    const QString fingerprint = FingerprintOf(ServerValue(fixture, QStringLiteral("SERVER_CERT")));
    return !fingerprint.isEmpty()
        && Pin(ServerValue(fixture, QStringLiteral("HOST")), quint16(ServerValue(fixture, QStringLiteral("PORT")).toUInt()),
               fingerprint);
}

// A fresh launch with accounts and trusted certificates on disk.
inline void StartApplication(const LaunchSetup& setup)
{
    BeginFreshLaunch();
    CertificateTrust::ForgetRunPins();
    WriteFile(PrefsPath(), setup.Prefs);
    WriteFile(AccountsPath(), AccountsFile::Text(setup.Accounts));
    for (const QString& fixture : setup.TrustedFixtures)
        TrustFixtureCertificate(fixture);
    InstallScripts();
    if (setup.BeforeStart)
        setup.BeforeStart();
    Application().Start();
}

inline void StartWithAccounts(const QList<FTP_ServerPtr>& accounts, const QByteArray& prefs = QuietPrefs())
{
    // No accounts: an empty file.
    const QByteArray text = AccountsFile::Text(accounts);
    StartApplication(prefs, text.isEmpty() ? QByteArray("") : text);
}

// An account for a test server fixture ("vsftpd_ftpes", "vsftpd_ftps", "sshd_sftp"): its
// address, port, user and password, with the protocol given.
inline FTP_ServerPtr FixtureAccount(const QString& fixture, const QString& name, qint64 protocol,
                                    qint64 security = 99)
{
    return std::make_shared<FTP_Server>(
        name, ServerValue(fixture, QStringLiteral("HOST")), ServerValue(fixture, QStringLiteral("PORT")).toLongLong(),
        QString(), QString(), true, ServerValue(fixture, QStringLiteral("USER")),
        ServerValue(fixture, QStringLiteral("PASSWORD")), protocol, protocol == 0 ? 0 : security, QString(),
        std::make_shared<Date>(Date::Now()), false, false, 0, FTP_Server::CreateUniqueID());
}

inline Dlg_Main* FirstWindow()
{
    const QList<Dlg_Main*> windows = OpenWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

// An account for a server on 127.0.0.1 (a scripted server of the test's own).
inline FTP_ServerPtr LocalAccount(const QString& name, quint16 port, qint64 protocol = 0,
                                  const QString& initialPath = QString())
{
    auto account = std::make_shared<FTP_Server>(
        name, QStringLiteral("127.0.0.1"), qint64(port), QString(), initialPath, true, QStringLiteral("ann"),
        QStringLiteral("s3cret-word"), protocol, qint64(0), QString(), std::make_shared<Date>(2020, 1, 2, 3, 4, 5),
        false, false, qint64(FTP_Server::LoginPassword), FTP_Server::CreateUniqueID());
    return account;
}

// Runs the event loop until done() holds or timeoutMs pass; true when it held.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The window has no task running: no progress bar, no task code, and no SFTP request pending.
inline bool IsIdle(const Dlg_Main* window)
{
    return window->Status_Idle && window->Status_CurrentProcess == -1 && SFTP_SendCommand::RunningCount() == 0;
}

inline bool WaitUntilIdle(const Dlg_Main* window, int timeoutMs = 30000)
{
    return WaitFor([window] { return IsIdle(window); }, timeoutMs);
}

// The server list's row of the account with that name; -1 when none.
inline int ServerRow(const Dlg_Main* window, const QString& name)
{
    const QAbstractItemModel* model = window->LB_Servers->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// Selects the account's row and double-clicks it, as a user opens a session.
inline bool DoubleClickServer(Dlg_Main* window, const QString& name)
{
    const int row = ServerRow(window, name);
    if (row < 0)
        return false;
    QTreeView* list = window->LB_Servers;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Starts with these accounts and opens the first one's session from the server list, as a user
// does; null when its listing does not arrive.
inline Dlg_Main* StartSession(const QList<FTP_ServerPtr>& accounts)
{
    LaunchSetup setup;
    setup.Accounts = accounts;
    StartApplication(setup);
    Dlg_Main* window = FirstWindow();
    if (!window || !QTest::qWaitForWindowExposed(window) || !DoubleClickServer(window, accounts.first()->Name))
        return nullptr;
    if (!WaitFor([window] { return IsIdle(window) && window->PagePanel1->currentIndex() == 2; }))
        return nullptr;
    return window;
}

// ---- Transfers

// Shows folder in the local pane and waits until it is listed.
inline bool ShowLocalFolder(Dlg_Main* window, const QString& folder)
{
    if (!window->Local_Directory_Change(folder, window->LB_Files_Local, window->NavBar_Local,
                                        window->NavigationHistory_Local.get()))
        return false;
    return WaitFor([window] { return !window->Local_ListingInProgress(); });
}

// Selects exactly the local rows of these names and gives the local list the focus, as a user
// clicks them; false when one is not listed.
inline bool SelectLocalRows(Dlg_Main* window, const QStringList& names)
{
    QItemSelectionModel* selection = window->LB_Files_Local->selectionModel();
    selection->clearSelection();
    for (const QString& name : names) {
        const int row = window->LB_Files_Local_Model->RowOf(window->Status_CurrentPath_Local + QLatin1Char('/') + name);
        if (row < 0)
            return false;
        selection->select(window->LB_Files_Local_Model->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    window->LB_Files_Local->setFocus();
    window->Interface_SetFocusedControl(window->LB_Files_Local);
    return true;
}

// The names the remote list shows, in row order.
inline QStringList RemoteRowNames(const Dlg_Main* window)
{
    QStringList names;
    const QAbstractItemModel* model = window->LB_Files->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// The remote list's row that shows name; -1 when none.
inline int RemoteRowOf(const Dlg_Main* window, const QString& name)
{
    return int(RemoteRowNames(window).indexOf(name));
}

// Clicks the remote list's row of that name and double-clicks it, with the keys held that the
// user holds (Shift opens a file on the window's inline page).
inline void DoubleClickRemoteRow(Dlg_Main* window, const QString& name, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    cListBox* list = window->LB_Files;
    const QModelIndex index = list->model()->index(RemoteRowOf(window, name), 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, keys, at);
}

// Exactly the remote rows that show these names are selected, and the remote list has the
// focus, as a user clicks them.
inline void SelectRemoteRows(Dlg_Main* window, const QStringList& names)
{
    QItemSelectionModel* selection = window->LB_Files->selectionModel();
    selection->clearSelection();
    for (const QString& name : names)
        selection->select(window->LB_Files->model()->index(RemoteRowOf(window, name), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->LB_Files->setFocus();
    window->Interface_SetFocusedControl(window->LB_Files);
}

// A window acts on a drop once the drop event is over: runs what the drops sent so far asked for.
inline void FinishDrop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The selected remote row dragged onto the local list's row of folder and dropped there, as the
// remote list's drag records it and the local list takes it; what the drop asked for started.
inline void DropRemoteRowOnLocalFolder(Dlg_Main* window, const QString& folder)
{
    window->Status_DraggedItems = {window->File_ItemAt(window->LB_Files_SelectedRowIndex())};
    cListBox* localList = window->LB_Files_Local;
    const QPoint at =
        localList->visualRect(window->LB_Files_Local_Model->index(window->LB_Files_Local_Model->RowOf(folder), 0)).center();
    window->LB_Files_Local_DragOver(localList, at.x(), at.y());
    QMimeData rows;
    rows.setData(QLatin1String(ListRoles::kRowsFlavour), QByteArray());
    window->LB_Files_Local_DropObject(localList, &rows, window->LB_Files);
    FinishDrop();
}

// What another application dragged over a point of a widget and dropped there, the drop event
// only; true when the widget took the drop.
inline bool SendMimeDrop(QWidget* viewport, const QMimeData& data, const QPoint& at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

// Items dragged from a file manager over a point of a list's viewport and dropped there, the drop
// event only; true when the list took the drop.
inline bool SendUrlDrop(QWidget* viewport, const QList<QUrl>& urls, const QPoint& at)
{
    QMimeData data;
    data.setUrls(urls);
    return SendMimeDrop(viewport, data, at);
}

// The same for local files.
inline bool SendFileDrop(QWidget* viewport, const QStringList& files, const QPoint& at)
{
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    return SendUrlDrop(viewport, urls, at);
}

// Local files dropped on a point of the server list, and what the drop asked for started;
// true when the list took the drop.
inline bool DropFilesOnServerList(Dlg_Main* window, const QStringList& files, const QPoint& at)
{
    const bool taken = SendFileDrop(window->LB_Servers->viewport(), files, at);
    FinishDrop();
    return taken;
}

// The middle of the server list's row of the account with that name.
inline QPoint ServerRowCentre(Dlg_Main* window, const QString& name)
{
    const QModelIndex index = window->LB_Servers->model()->index(ServerRow(window, name), 0);
    return window->LB_Servers->visualRect(index).center();
}

// Chooses a menu bar item as the user does: the menus are brought up to date as they open, and
// the item acts only when it can be chosen. False when it could not.
inline bool ChooseMenuItem(cMenuBar* bar, const QString& name)
{
    QAction* item = bar->Item(name);
    if (!item)
        return false;
    bar->Refresh();
    if (!item->isEnabled())
        return false;
    item->trigger();
    return true;
}

inline bool ChooseMenuItem(Dlg_Main* window, const QString& name)
{
    return ChooseMenuItem(window->MenuBar, name);
}

// The file-exists questions a window asks, answered in order by the test (a button code with or
// without "apply to all"; nullopt closes the question); every question's file name is recorded,
// and Shown (when set) sees each question on screen before it is answered.
struct FileExistsScript
{
    struct Answer
    {
        int Button = Dlg_FileExistWithResume::kStop;
        bool ApplyToAll = false;
    };
    QStringList Asked;
    QList<std::optional<Answer>> Answers;
    std::function<void(Dlg_FileExistWithResume*)> Shown;
};

inline FileExistsScript& FileExistsQuestions()
{
    static FileExistsScript script;
    return script;
}

// Answers every file-exists question from FileExistsQuestions(); other dialogs go to the usual
// prompt script.
inline void AnswerFileExistsQuestions()
{
    FileExistsQuestions() = FileExistsScript();
    Seams::SetDialogRunner([](QDialog* shown) {
        auto* question = qobject_cast<Dlg_FileExistWithResume*>(shown);
        if (!question)
            return int(QDialog::Rejected);
        FileExistsScript& script = FileExistsQuestions();
        script.Asked << question->StaticText1->text();
        const std::optional<FileExistsScript::Answer> answer =
            script.Answers.isEmpty() ? std::nullopt : script.Answers.takeFirst();
        question->show();
        if (script.Shown)
            script.Shown(question);
        if (!answer) {
            question->reject();
        } else {
            question->CK_ApplyToAll->setChecked(answer->ApplyToAll);
            switch (answer->Button) {
            case Dlg_FileExistWithResume::kReplace: question->PB_Replace->click(); break;
            case Dlg_FileExistWithResume::kSkip: question->PB_Skip->click(); break;
            case Dlg_FileExistWithResume::kResume: question->PB_Resume->click(); break;
            default: question->PB_Stop->click(); break;
            }
        }
        question->hide();
        return question->result();
    });
}

// The file and folder choosers a window opens: each request is recorded and answered with the
// next path of Answers ("" or none left: cancelled).
struct ChooserScript
{
    QList<Seams::FileRequest> Asked;
    QStringList Answers;
};

inline ChooserScript& Choosers()
{
    static ChooserScript script;
    return script;
}

inline void AnswerChoosers(const QStringList& answers)
{
    Choosers() = ChooserScript {{}, answers};
    Seams::SetFileChooser([](const Seams::FileRequest& request) {
        ChooserScript& script = Choosers();
        script.Asked << request;
        const QString answer = script.Answers.isEmpty() ? QString() : script.Answers.takeFirst();
        return answer.isEmpty() ? QStringList() : QStringList {answer};
    });
}

// The sounds a window plays and the addresses it opens, recorded instead of played and opened.
struct SoundsAndAddresses
{
    QStringList Beeps;
    QList<QUrl> Opened;

    void Record()
    {
        Beeps.clear();
        Opened.clear();
        Seams::SetSoundPlayer([this](const QString& path) { Beeps << path; });
        Seams::SetUrlOpener([this](const QUrl& url) {
            Opened << url;
            return true;
        });
    }
    static void Stop()
    {
        Seams::SetSoundPlayer({});
        Seams::SetUrlOpener({});
    }
};

// A test's own folder on a server fixture's disk: the root the fixture serves, paths inside the
// folder, and files written there (their folders made as needed).
struct FixtureFolder
{
    QString Fixture;
    QString Name;

    QString Root() const { return QFileInfo(ServerValue(Fixture, QStringLiteral("LOCAL_ROOT"))).canonicalFilePath(); }
    QString Path(const QString& relative = QString()) const
    {
        const QString base = Root() + QLatin1Char('/') + Name;
        return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
    }
    bool Put(const QString& relative, const QByteArray& content) const { return WriteFile(Path(relative), content); }
};

// Saves what the widget shows now as a PNG under the build folder's "screenshots".
inline bool SaveScreenshot(QWidget* widget, const QString& name)
{
    QCoreApplication::processEvents();
    return widget->grab().save(ScreenshotPath(name));
}

// The real message box of an alert the window asked for, kept as a picture.
inline void SaveAlertPicture(const kyToolbox::AlertRequest& request, const QString& name)
{
    QTimer::singleShot(0, [name] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            SaveScreenshot(box, name);
            box->done(-1);
        }
    });
    kyToolbox::AlertRequest shown = request;
    shown.Beep = false;
    kyToolbox::ShowAlertMessageBox(shown);
}

} // namespace quobra::test
