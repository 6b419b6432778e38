// The application's menu commands and its part of every menu refresh.
#include "app/Main.h"

#include "platform/Exceptions.h"
#include "texts/kStandardButtons.h"
#include "ui/app/PrinterSetup.h"
#include "ui/log_update/VersionCheckRules.h"
#include "ui/menus/Menu.h"
#include "ui/menus/cMenuBar.h"
#include "ui/seams/Seams.h"
#include "util/AppVersion.h"

#include <QAction>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QUrl>
#include <QWidget>

namespace quobra {

namespace {

// Null is tolerated; raising and activating bring a window already open to the front.
void ShowWindow(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void Main::AddMenuHandlers()
{
    // Each handler reports the command as handled, whether or not its window or hook is bound.
    MenuHandlers.insert(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    MenuHandlers.insert(QStringLiteral("FilePageSetup"), [this] { return _FilePageSetup_Action(); });
    MenuHandlers.insert(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    MenuHandlers.insert(QStringLiteral("HelpAppMenu"), [this] { return _HelpAppMenu_Action(); });
    MenuHandlers.insert(QStringLiteral("HelpWhatsNewMenu"), [this] { return _HelpWhatsNewMenu_Action(); });
    MenuHandlers.insert(QStringLiteral("HelpHomePageMenu"), [this] { return _HelpHomePageMenu_Action(); });
    MenuHandlers.insert(QStringLiteral("HelpSupportMenu"), [this] { return _HelpSupportMenu_Action(); });
    MenuHandlers.insert(QStringLiteral("AppleAboutMenu"), [this] { return _AppleAboutMenu_Action(); });
    MenuHandlers.insert(QStringLiteral("AppleCheckForUpdatesMenu"),
                        [this] { return _AppleCheckForUpdatesMenu_Action(); });
}

void Main::Event_MenuBarSelected(cMenuBar& bar)
{
    Guard(QStringLiteral("[Main] EnableMenuItems (event)"), [&] {
        // The main windows' bar only: an editor window's bar decides its own items.
        for (const char* name : {"AppleAboutMenu", "FileNew", "EditPreferences"}) {
            // Only a bar that is a Menu gets these three items enabled; any other bar leaves them
            // as they are.
            QAction* item = qobject_cast<Menu*>(&bar) ? bar.Item(QString::fromLatin1(name)) : nullptr;
            if (item)
                item->setEnabled(true);
        }
        QAction* clear = bar.Item(QStringLiteral("RecentLocationsClearMenu"));
        QAction* separator = bar.Item(QStringLiteral("RecentLocationsSeparator"));
        QAction* none = bar.Item(QStringLiteral("RecentLocationNoneMenu"));
        // A bar without all three recent-location items keeps that part untouched.
        if (!clear || !separator || !none)
            return;
        // An empty list shows only the "none" item; otherwise Clear and its separator show, Clear
        // enabled.
        const bool empty = RecentMenuItem.isEmpty();
        clear->setVisible(!empty);
        separator->setVisible(!empty);
        none->setVisible(empty);
        if (!empty)
            clear->setEnabled(true);
    });
}

bool Main::_AppleAboutMenu_Action()
{
    if (Window_About)
        ShowWindow(Window_About());
    return true;
}

bool Main::_AppleCheckForUpdatesMenu_Action()
{
    if (VersionChecker_Check)
        VersionChecker_Check(QStringLiteral("11"), QStringLiteral("Quobra"), true);
    return true;
}

bool Main::_EditPreferences_Action()
{
    // Modal with no parent main window, so ShowDialog leaves it where it is.
    if (Window_Preferences)
        ShowDialog(Window_Preferences(), nullptr, true);
    return true;
}

bool Main::_FileNew_Action()
{
    Document_Create(QString());
    return true;
}

bool Main::_FilePageSetup_Action()
{
    QPrinter printer;
    QPageLayout layout = printer.pageLayout();
    // The saved settings apply only when PrinterSetup::Apply accepts them; otherwise the printer's
    // default layout is shown.
    if (PrinterSetup::Apply(Prefs_PrinterSettings, layout))
        printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer);
    // Cancelling keeps the saved settings unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // Stored as text and saved at once.
    Prefs_PrinterSettings = PrinterSetup::Text(printer.pageLayout());
    Prefs_Save();
    return true;
}

bool Main::_HelpAppMenu_Action()
{
    Help_Show();
    return true;
}

bool Main::_HelpHomePageMenu_Action()
{
    Seams::OpenUrl(QUrl(MakerSite_URL(QStringLiteral("/"))));
    return true;
}

bool Main::_HelpSupportMenu_Action()
{
    if (Window_SupportChat)
        ShowWindow(Window_SupportChat());
    return true;
}

bool Main::_HelpWhatsNewMenu_Action()
{
    ShowWhatsNew();
    return true;
}

void Main::Help_Show()
{
    Seams::OpenUrl(QUrl(MakerSite_URL(QStringLiteral("/forum/viewforum.php?f=19"))));
}

void Main::ShowWhatsNew()
{
    if (!Window_VersionHistory)
        return;
    // From an empty version up to the current one, so the whole history is shown.
    ShowWindow(Window_VersionHistory(kStandardButtons::kWhatsNewBtn(), QStringLiteral("11"), QString(),
                                     VersionCheckRules::VersionText()));
}

} // namespace quobra
