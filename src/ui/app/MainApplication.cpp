#include "ui/app/MainApplication.h"

#include "app/Main.h"
#include "app/TLSAlerts.h"
#include "platform/CertificateTrust.h"
#include "texts/GenericMenus.h"
#include "texts/Catalogue.h"
#include "texts/kStandardButtons.h"
#include "ui/about/Dlg_About.h"
#include "ui/about/Dlg_Support_Chat.h"
#include "ui/about/ReviewPrompt.h"
#include "ui/app/WindowPlacement.h"
#include "ui/log_update/Dlg_VersionHistory.h"
#include "ui/log_update/cVersionChecker.h"
#include "ui/menus/cMenuBar.h"
#include "ui/prefs/Dlg_Prefs.h"
#include "ui/seams/Seams.h"
#include "util/gFileTypes.h"
#include "util/kyToolbox_Alert.h"

#include <QIcon>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include <sys/resource.h>

namespace quobra {

namespace {

// Set when this process switched the web engine's sandbox off; told in the error log once.
bool g_SandboxSwitchedOff = false;

// The web engine's sandbox refuses to run for the super-user and ends the whole process, with
// every open session, the moment the first page (the editor, what's new, support) is made.
// Without it the pages still work; the environment is read when the engine starts.
void AllowWebPagesAsRoot()
{
    static const char* const kDisableSandbox = "QTWEBENGINE_DISABLE_SANDBOX";
    if (!Seams::RunsAsRoot() || qEnvironmentVariableIsSet(kDisableSandbox))
        return;
    qputenv(kDisableSandbox, "1");
    g_SandboxSwitchedOff = true;
}

// What must be set before the Qt application object exists: the web engine of the editor's
// page shares its drawing contexts with the application's, and may have to run unsandboxed.
int& BeforeApplication(int& argc)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AllowWebPagesAsRoot();
    return argc;
}

// The process holds every account's password in memory: a core dump would put them on disk.
// The hard limit goes too, so nothing loaded later can turn them back on.
void DisableCoreDumps()
{
    const rlimit none {0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0)
        qWarning("Cannot turn core dumps off: %s", strerror(errno));
}

} // namespace

MainApplication::MainApplication(int& argc, char** argv)
    : QApplication(BeforeApplication(argc), argv)
{
    setApplicationName(QStringLiteral("Quobra"));
    setOrganizationName(QStringLiteral("Vendrel"));
    setApplicationVersion(QStringLiteral("1.5.4"));
    connect(this, &QCoreApplication::aboutToQuit, this, [] { App().Event_Closing(); });
    // Every window opens on screen, cascaded from its main window when it has no place of its own.
    installEventFilter(new WindowPlacement(
        {&Main::Document_IsMain, [](const QWidget* window) { return App().Document_Owning(window); }}, this));
    // The menus follow the focus: Copy is there while a list that copies has it.
    connect(this, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        if (auto* bar = now->window()->findChild<cMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->Refresh();
    });
}

void MainApplication::Start()
{
    DisableCoreDumps();
    Texts_InstallCatalogue();
    gFileTypes::AllTypes();
    App();
    BindApplicationHooks();
    App().AddMenuHandlers();
    App().Event_Opening();
    // The error log's folder exists now.
    if (std::exchange(g_SandboxSwitchedOff, false))
        App().Log_Exception(QStringLiteral("[Main] Opening (event)"),
                            QStringLiteral("Running as root: web pages run without the web engine's sandbox"));
    if (App().Prefs_AppIcon)
        setWindowIcon(*App().Prefs_AppIcon);
    App().Event_DocumentCreated();
}

int MainApplication::Run()
{
    for (;;) {
        try {
            return exec();
        } catch (...) {
            App().UnhandledException(std::current_exception());
        }
    }
}

bool MainApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        App().UnhandledException(std::current_exception());
        return false;
    }
}

bool MainApplication::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationActivate) {
        App().Event_Activated();
        // Coming back to one of the application's windows with no main window open is its
        // re-open request. An activation that arrives once the last window has gone is not:
        // the application is quitting.
        if (HasVisibleWindow())
            App().Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
    }
    return QApplication::event(event);
}

bool MainApplication::AskAboutCertificate(const CertificateQuestion& question)
{
    const QString where = question.Host + QLatin1Char(':') + QString::number(question.Port);
    const TLSAlerts::Alert text = TLSAlerts::CertificateQuestionText(question);
    return kyToolbox::Interface_ShowAlert(1, where, text.Message, text.Explanation, GenericMenus::kConnectMenu(),
                                          kStandardButtons::kCancelBtn(), QString(), true, false, nullptr, true)
        == 1;
}

bool MainApplication::HasVisibleWindow()
{
    const QWidgetList windows = topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip);
    });
}

void MainApplication::BindApplicationHooks()
{
    Main& app = App();
    app.Interface_MenuRefresher = [] { cMenuBar::RefreshAll(); };
    // Windows and checks made here; a hook bound already (a test's) stays.
    if (!app.VersionChecker_Check) {
        app.VersionChecker_Check = [](const QString& sku, const QString& name, bool manual) {
            (new cVersionChecker())->Check(sku, name, manual);
        };
    }
    if (!app.Window_VersionHistory) {
        app.Window_VersionHistory = [](const QString& title, const QString& sku, const QString& from,
                                       const QString& to) -> QWidget* {
            return new Dlg_VersionHistory(title, sku, from, to);
        };
    }
    if (!app.Window_Preferences)
        app.Window_Preferences = []() -> QWidget* { return Dlg_Prefs::Shared(); };
    if (!app.Window_About)
        app.Window_About = []() -> QWidget* { return Dlg_About::Shared(); };
    if (!app.Window_SupportChat)
        app.Window_SupportChat = []() -> QWidget* { return Dlg_Support_Chat::Shared(); };
    if (!app.Review_AskForReview)
        app.Review_AskForReview = [](QWidget* window) { kyReview::Ask_For_Review(window); };
    CertificateTrust::SetPrompt(&MainApplication::AskAboutCertificate);
    // May be called from any thread: the alert always opens on the main thread.
    app.Log_ShowFailure = [](const QString& message) {
        QMetaObject::invokeMethod(
            qApp,
            [message] {
                kyToolbox::Interface_ShowAlert(2, QString(), message, QString(), kStandardButtons::kOkBtn(),
                                               QString(), QString(), false, false, nullptr, true);
            },
            Qt::QueuedConnection);
    };
}

} // namespace quobra
