/*
 * Builds the main window's toolbar in a fixed order of buttons, separators and one flexible space.
 * Every button is made through AddButton, which names it, sets its icon and starting enabled
 * state, hooks the tool-tip filter onto its tool button and routes its trigger to the Pressed
 * callback. Items returns the stored pointers in the same order, Item finds one by objectName, and
 * Press triggers an item only when it is an enabled non-separator.
 */
#include "ui/main_window/Toolbar_Main.h"

#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkMain.h"

#include <QAction>
#include <QEvent>
#include <QSizePolicy>

namespace quobra {

Toolbar_Main::Toolbar_Main(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolbarMain"));
    // Fixed in place; with PreventContextMenu a right click on the toolbar shows no menu, and the
    // request is not passed on to the parent.
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
    setContextMenuPolicy(Qt::PreventContextMenu);

    using namespace kStandardButtons;
    // Open, Close, Log, Help and Preferences start enabled; the transfer and item buttons start
    // disabled until the window enables them.
    OpenButton = AddButton("OpenButton", kOpenBtn(), "Btn_Run_Blue", true);
    CloseButton = AddButton("CloseButton", kCloseBtn(), "Btn_Stop_Red", true);
    Separator1 = AddSeparator("Separator1");
    DownloadButton = AddButton("DownloadButton", kDownloadBtn(), "Btn_Import_Green", false);
    UploadButton = AddButton("UploadButton", kUploadBtn(), "Btn_Export_Green", false);
    AbortButton = AddButton("AbortButton", kAbortBtn(), "Btn_Abort_Orange", false);
    Separator2 = AddSeparator("Separator2");
    EditButton = AddButton("EditButton", kEditBtn(), "Btn_Composing_lightblue", false);
    DeleteButton = AddButton("DeleteButton", kDeleteBtn(), "Btn_Delete_Red", false);
    GetInfoButton = AddButton("GetInfoButton", kGetInfoBtn_Alt1(), "Btn_GetInfo_Blue", false);
    Separator3 = AddSeparator("Separator3");
    LogButton = AddButton("LogButton", kLogBtn(), "Btn_ShowLog_LightGreen", true);

    // An expanding widget takes the spare width, pushing Help and Preferences to the right end;
    // its QAction is kept so Items and Item can reach it by name.
    auto* space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FlexibleSpace = addWidget(space);
    FlexibleSpace->setObjectName(QStringLiteral("FlexibleSpace"));

    HelpButton = AddButton("HelpButton", kHelpBtn(), "Btn_Support_Blue", true);
    PreferencesButton = AddButton("PreferencesButton", kPreferencesBtn(), "Btn_Prefs", true);
}

QAction* Toolbar_Main::AddButton(const char* name, const QString& caption, const char* icon, bool enabled)
{
    QAction* item = addAction(ArtworkMain::ToolbarIcon(QString::fromLatin1(icon)), caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setEnabled(enabled);
    // No item shows a tool tip.
    item->setToolTip(QString());
    // The filter goes on the tool button made for the action, since tool-tip events reach that
    // widget, not the action; no widget, no filter.
    if (QWidget* button = widgetForAction(item))
        button->installEventFilter(this);
    // Pressed is read at each trigger, so it may be set after construction or left empty, in which
    // case a press does nothing. The connection ends with the toolbar, the context object.
    connect(item, &QAction::triggered, this, [this, item] {
        if (Pressed)
            Pressed(item);
    });
    return item;
}

QAction* Toolbar_Main::AddSeparator(const char* name)
{
    QAction* item = addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

bool Toolbar_Main::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes every tool-tip event from the watched buttons; all other events go
    // on to QToolBar.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

QList<QAction*> Toolbar_Main::Items() const
{
    // Same order as the constructor: fifteen entries.
    return {OpenButton,   CloseButton,   Separator1, DownloadButton, UploadButton,
            AbortButton,  Separator2,    EditButton, DeleteButton,   GetInfoButton,
            Separator3,   LogButton,     FlexibleSpace, HelpButton,  PreferencesButton};
}

QAction* Toolbar_Main::Item(const QString& name) const
{
    for (QAction* item : Items()) {
        // Skips null entries, so it can be called before every member is set.
        if (item && item->objectName() == name)
            return item;
    }
    return nullptr;
}

void Toolbar_Main::Press(QAction* item)
{
    // Only AddButton items are connected to Pressed, so triggering the flexible space raises
    // nothing.
    if (item && item->isEnabled() && !item->isSeparator())
        item->trigger();
}

} // namespace quobra
